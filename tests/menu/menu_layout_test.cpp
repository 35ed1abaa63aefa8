// Every screen fits in every language: the pause menu's pages and tabs, the list menu's pages and
// the start-up screens are laid out in each of the eight text languages with the real fonts'
// measure, and the texts they draw are checked as boxes: none may leave the screen (or the pause
// menu's frame) and no two different texts may overlap. Long languages (Russian, French, Arabic,
// Persian) are where a layout made for English breaks first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "frontend/login_control.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "menu/list_menu.hpp"
#include "menu/pause_menu.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

const char* const eight_languages[] = {"English", "Simplified Chinese", "Russian", "French",
                                       "Portuguese (Brazil)", "Spanish (Spain)", "Arabic", "Persian"};

struct Box {
    double x1, y1, x2, y2;
    std::string text;
};

// The boxes of the texts drawn in the last recorded frame that a player can see.
std::vector<Box> drawn_boxes(Game& g) {
    std::vector<Box> out;
    for (const LocaDrawCall& c : loca(g).drawn) {
        if (c.kind != LocaDrawCall::block || c.alpha < 0.05 || c.text.empty() || c.angle != 0) continue;
        if (c.text.find_first_not_of(" \n") == std::string::npos) continue;
        const double w = c.width * c.xscale, h = c.height * c.yscale;
        const double x = c.x - (c.halign == TextHAlign::center ? w / 2 : c.halign == TextHAlign::right ? w : 0);
        const double y = c.y - (c.valign == TextVAlign::middle ? h / 2 : c.valign == TextVAlign::bottom ? h : 0);
        out.push_back({x, y, x + w, y + h, c.text});
    }
    return out;
}

// What is wrong with a screen's texts: a box out of bounds, or two different texts overlapping by
// more than `slack` units both ways (a shadow or outline drawn under its own text is the same text).
std::vector<std::string> layout_faults(const std::vector<Box>& boxes, double l, double t, double r, double b,
                                       double slack = 2) {
    std::vector<std::string> faults;
    for (const Box& x : boxes)
        if (x.x1 < l - slack || x.y1 < t - slack || x.x2 > r + slack || x.y2 > b + slack)
            faults.push_back("\"" + x.text + "\" leaves its bounds (" + std::to_string(int(x.x1)) + "," +
                             std::to_string(int(x.y1)) + " to " + std::to_string(int(x.x2)) + "," +
                             std::to_string(int(x.y2)) + ")");
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &c = boxes[j];
            if (a.text == c.text) continue;
            const double ox = std::min(a.x2, c.x2) - std::max(a.x1, c.x1);
            const double oy = std::min(a.y2, c.y2) - std::max(a.y1, c.y1);
            if (ox > slack && oy > slack) faults.push_back("\"" + a.text + "\" overlaps \"" + c.text + "\"");
        }
    return faults;
}

std::string listed(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += "\n  " + f;
    return s;
}

struct World {
    Game g{make_headless_backends()};
    World(const char* language, const char* room = "demo_room") {
        setup_game(g);
        start_run(g, g.room_id(room));
        Globals& gl = g.state<Globals>();
        gl.setting_loca_text = language;
        services(g).loca_text_load(g);
        gl.save_difficulty_selection_unlocked = true;
        gl.save_difficulty = 1;
        for (int f = 0; f < 5; ++f) g.frame(false);
    }
    std::vector<Box> recorded_frame() {
        g.frame(true);
        loca(g).drawn.clear();
        loca(g).record_drawn = true;
        g.frame(true);
        loca(g).record_drawn = false;
        return drawn_boxes(g);
    }
};

TEST(MenuLayout, TheCheckFindsOverlapsAndTextsOutOfBounds) {
    const std::vector<Box> fine = {{10, 10, 100, 40, "a"}, {10, 40, 100, 70, "b"}, {12, 12, 102, 42, "a"}};
    EXPECT_TRUE(layout_faults(fine, 0, 0, 200, 200).empty()) << listed(layout_faults(fine, 0, 0, 200, 200));
    const std::vector<Box> bad = {{10, 10, 100, 40, "a"}, {90, 20, 150, 50, "b"}, {180, 10, 230, 30, "c"}};
    EXPECT_EQ(layout_faults(bad, 0, 0, 200, 200),
              (std::vector<std::string>{"\"c\" leaves its bounds (180,10 to 230,30)", "\"a\" overlaps \"b\""}));
}

TEST(MenuLayout, EveryPauseMenuPageAndTabFitsInTheEightLanguages) {
    struct Page {
        const char* name;
        int entry, tab;
    } pages[] = {{"default", -1, 0}, {"difficulty", 2, 0}, {"game", 3, 0},
                 {"graphics", 3, 1}, {"sound", 3, 2},      {"other", 3, 3}};
    for (const char* language : eight_languages)
        for (const Page& p : pages) {
            SCOPED_TRACE(std::string(language) + ", " + p.name);
            World w(language);
            menu_seam(w.g).open_close_pause_menu(w.g);
            w.g.frame(false);
            newMenu_Main* mm = w.g.first<newMenu_Main>();
            ASSERT_NE(mm, nullptr);
            if (p.entry >= 0) {
                mm->selectedIndex = p.entry;
                mm->itemList[static_cast<size_t>(p.entry)].isSelected = true;
            }
            mm->systemSettingTabIndex = p.tab;
            const std::vector<Box> boxes = w.recorded_frame();
            EXPECT_GT(boxes.size(), 3u);
            const std::vector<std::string> faults =
                layout_faults(boxes, mm->frameL, mm->frameT, mm->frameL + mm->frameW, mm->frameT + mm->frameH);
            EXPECT_TRUE(faults.empty()) << listed(faults);
        }
}

// The game tab's switch rows, closer than the overlap check: each state text keeps clear of the
// panel's edge and of the next column's label, and no label is narrowed past reading.
TEST(MenuLayout, TheGameTabSwitchRowsKeepTheirDistanceInTheEightLanguages) {
    for (const char* language : eight_languages) {
        SCOPED_TRACE(language);
        World w(language);
        menu_seam(w.g).open_close_pause_menu(w.g);
        w.g.frame(false);
        newMenu_Main* mm = w.g.first<newMenu_Main>();
        ASSERT_NE(mm, nullptr);
        mm->selectedIndex = 3;
        mm->itemList[3].isSelected = true;
        mm->systemSettingTabIndex = 0;
        const std::vector<Box> boxes = w.recorded_frame();
        // The box of text nearest to (near_x, near_y): the rows repeat their state texts.
        auto find = [&boxes](const std::string& text, double near_y, double near_x) -> const Box* {
            const Box* best = nullptr;
            double best_d = 0;
            for (const Box& b : boxes) {
                const double d = std::abs((b.y1 + b.y2) / 2 - near_y) * 4 + std::abs(b.x1 - near_x);
                if (b.text == text && (!best || d < best_d)) best = &b, best_d = d;
            }
            return best;
        };
        // The frame's border is drawn inside its edge: a text must end short of it.
        const double panel_right = mm->frameL + mm->frameW - 18;
        const double gap = 12;
        for (const Box& b : boxes) EXPECT_LE(b.x2, panel_right) << "\"" << b.text << "\" runs under the frame's border";
        for (size_t k = 0; k < mm->sysGame_switches.size(); ++k) {
            const auto& sw = mm->sysGame_switches[k];
            SCOPED_TRACE(sw.label);
            const Box* label = find(sw.label, sw.y, sw.x);
            ASSERT_NE(label, nullptr);
            const double lines = 1 + static_cast<double>(std::count(sw.label.begin(), sw.label.end(), '\n'));
            EXPECT_LE(lines, 2);
            EXPECT_GE((label->y2 - label->y1) / lines, 0.7 * mm->row_h) << "the label is narrowed past reading";
            // Both state texts are measured where the row draws them: on, then off.
            for (const std::string& state : {mm->switch_text_on, mm->switch_text_off}) {
                const Box* st = find(state, sw.y, sw.x + mm->switch_w + 25);
                if (!st || std::abs((st->y1 + st->y2) / 2 - sw.y) > mm->row_h || std::abs(st->x1 - (sw.x + mm->switch_w + 25)) > 40)
                    continue;  // the row shows its other state
                EXPECT_LE(st->x2, panel_right - gap) << "\"" << state << "\" touches the panel's edge";
                if (k % 2 == 0) {
                    const Box* next = find(mm->sysGame_switches[k + 1].label, sw.y, mm->sysGame_switches[k + 1].x);
                    ASSERT_NE(next, nullptr);
                    EXPECT_LE(st->x2 + gap, next->x1) << "\"" << state << "\" runs into \"" << next->text << "\"";
                }
            }
        }
    }
}

TEST(MenuLayout, TheLoginScreenFitsInTheEightLanguages) {
    for (const char* language : eight_languages)
        for (bool consent : {false, true}) {
            SCOPED_TRACE(std::string(language) + (consent ? ", the agreement line" : ", the consent dialog"));
            World w(language);
            if (consent) {
                set_game_user_info_save_dialog(w.g, 1);
                set_first_start(w.g);
            }
            w.g.goto_room(w.g.room_id("login_room"));
            for (int f = 0; f < 30; ++f) w.g.frame(false);
            loginControl* screen = w.g.first<loginControl>();
            ASSERT_NE(screen, nullptr);
            ASSERT_EQ(screen->bDrawUserInfoSave, !consent);
            const std::vector<Box> boxes = w.recorded_frame();
            EXPECT_GE(boxes.size(), consent ? 7u : 5u);
            const std::vector<std::string> faults = layout_faults(boxes, 0, 0, 1920, 1080);
            EXPECT_TRUE(faults.empty()) << listed(faults);
        }
}

menu_instance* active_page(Game& g) {
    menu_instance* out = nullptr;
    for (menu_instance* p : list_menu_pages(g))
        if (!p->frozen && p->currEnable) out = p;
    return out;
}

// Opens the child of the active page whose entry names `kind`, as a tap on it does.
bool open_child(Game& g, const char* kind) {
    menu_instance* p = active_page(g);
    if (!p) return false;
    const KindId k = g.kinds.find(kind);
    for (size_t i = 0; i < p->count(); ++i)
        if (p->liMenuItemInstances[i] == k) {
            p->selectedItem = static_cast<int>(i);
            p->tapItemNum = static_cast<int>(i);
            for (int f = 0; f < 2; ++f) g.frame(false);
            return active_page(g) && g.kinds.info(active_page(g)->kind()).name == kind;
        }
    return false;
}

TEST(MenuLayout, EveryListMenuPageFitsInTheEightLanguages) {
    const std::vector<std::vector<const char*>> paths = {
        {},
        {"menu_Settings"},
        {"menu_Settings", "menu_Sound"},
        {"menu_Settings", "menu_Graphics"},
        {"menu_Settings", "menu_Graphics", "menu_GraphicsAdv"},
        {"menu_Settings", "menu_Gameplay"},
        {"menu_Settings", "menu_Language"},
        {"menu_Settings", "menu_Language", "menu_LanguageText"},
        {"menu_Settings", "menu_Language", "menu_Subtitles"},
        {"menu_Settings", "menu_Controls"},
        {"menu_Settings", "menu_Controls", "menu_cJump"},
        {"menu_Difficulty"},
        {"menu_Exit"},
    };
    for (const char* language : eight_languages)
        for (const auto& path : paths) {
            std::string name = "root";
            for (const char* k : path) name += std::string(" > ") + k;
            SCOPED_TRACE(std::string(language) + ", " + name);
            World w(language);
            menu_seam(w.g).open_close_pause_menu(w.g);
            set_pause_menu_root(w.g, MenuRoot::list);
            for (int f = 0; f < 2; ++f) w.g.frame(false);
            ASSERT_NE(active_page(w.g), nullptr);
            for (const char* k : path) ASSERT_TRUE(open_child(w.g, k)) << k;
            for (int f = 0; f < 40; ++f) w.g.frame(false);  // the columns come to rest
            const std::vector<Box> boxes = w.recorded_frame();
            EXPECT_GT(boxes.size(), 1u);
            // The parent pages slide out of view to the left as their children open, so the left
            // edge cuts texts there on purpose; the other three edges bound every text.
            const std::vector<std::string> faults = layout_faults(boxes, -1e9, 0, 1920, 1080);
            EXPECT_TRUE(faults.empty()) << listed(faults);
        }
}

}  // namespace
}  // namespace vk
