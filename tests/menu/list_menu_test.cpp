// The list menu in the game as set up for play: how the pause action reaches it, its three page
// patterns, taps, cancels, cooldowns, rebuilds and the lock; the root page's variants; the colour,
// language, font and rebinding pages; and the whole way from the start screen by keys or a pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/seams.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "input/keybindings.hpp"
#include "input/touch_controls.hpp"
#include "input/touch_sprites.hpp"
#include "loca/loca.hpp"
#include "menu/list_menu.hpp"
#include "menu/list_menu_pages.hpp"
#include "menu/settings_scripts.hpp"
#include "menu/pause_menu.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

// Letter keys go through the same calls as plain character literals, so 'K' reaches the game as
// 75, the number the keybindings check further down looks for.
constexpr int key_escape = 27, key_enter = 13, key_up = 38, key_down = 40;

// Each test builds one of these as a local, so every object starts its own game and a test can run
// several set-ups one after another. The references g and gl point into the harness h, so h has to
// stay the first member: members are initialised in the order they are declared.
struct ListMenu {
    test::Harness h;
    Game& g = h.g();
    Globals& gl = g.state<Globals>();

    // Starts a run straight in the given room and steps three frames, so a test begins with the
    // room already running. The options pass through to the harness; the restart test uses them to
    // reopen an earlier user folder.
    explicit ListMenu(const std::string& room = "demo_room", HeadlessOptions o = {}) : h(true, o) {
        start_run(g, g.room_id(room));
        h.frames(3);
    }
    // Dereferences the controller without a check, so it may only be called while the controller
    // exists.
    persistent& ctl() { return *controller(g); }
    // A key down in one frame and up in the next, then frames for the menu to settle (a parent
    // takes input again three frames after its child closed).
    void press(int code, int settle = 4) {
        // Events are queued for frame numbers before those frames run. With the default settle of
        // 4 the key goes down in frame f, up in f + 1, and two quiet frames follow. A settle of 1
        // runs only the down frame and leaves the release queued for the next call that steps
        // frames.
        const int f = h.next_frame();
        h.input->key_down(f, code);
        h.input->key_up(f + 1, code);
        h.frames(settle);
    }
    void pad(int code, int settle = 4) {
        const int f = h.next_frame();
        h.input->add({f, ScriptedInput::Event::pad_down, code});
        h.input->add({f + 1, ScriptedInput::Event::pad_up, code});
        h.frames(settle);
    }
    // By default only the touch-down frame is run; the release stays queued for the next frame.
    // That lets a test look at the page between registering, selecting and confirming. Pass 3 to
    // run all of those steps.
    void tap(double x, double y, int settle = 1) {
        const int f = h.next_frame();
        h.input->add({f, ScriptedInput::Event::touch_down, 0, x, y});
        h.input->add({f + 1, ScriptedInput::Event::touch_up, 0, x, y});
        h.frames(settle);
    }
    // The ASSERTs return only from this helper, not from the test that called it. Tests notice a
    // failure through HasFatalFailure, usually after the go() that follows.
    void open() {
        press(key_escape);
        ASSERT_TRUE(in_room(g, "menu"));
        ASSERT_NE(root(), nullptr);
    }
    // Null when no object of that name exists or it is not a menu_instance.
    menu_instance* root() { return dynamic_cast<menu_instance*>(first_named(g, "menu_MAIN")); }
    menu_manager* manager() { return g.first<menu_manager>(); }
    // The one page that takes input.
    menu_instance* active() {
        // While a child page is open its parent is frozen, so normally one page qualifies. If
        // several did, the last in the order of list_menu_pages would win; with none the result is
        // null.
        menu_instance* out = nullptr;
        for (menu_instance* p : list_menu_pages(g))
            if (!p->frozen && p->currEnable) out = p;
        return out;
    }
    std::string kind_name(menu_instance* p) { return p ? g.kinds.info(p->kind()).name : std::string(); }
    std::string selected_label() {
        menu_instance* p = active();
        // An empty string stands for no active page or a selection out of range, so choose() can
        // compare labels without checking either case itself.
        if (!p || p->selectedItem < 0 || static_cast<size_t>(p->selectedItem) >= p->count()) return {};
        return p->liMenuItemNames[static_cast<size_t>(p->selectedItem)].str;
    }
    // Moves down on the active page until the entry of the text key is selected, then confirms.
    void choose(const std::string& key, bool by_pad = false) {
        // Compares the translated text with the selected label, so it works in whichever language
        // is loaded. The loop stops after 20 moves, which turns a missing entry into a failed
        // ASSERT rather than an endless wrap round the list. Each move is a real key or pad press,
        // so on pages where moving applies a value this would change settings on the way.
        const std::string want = loca_text(g, key);
        for (int i = 0; i < 20 && selected_label() != want; ++i) by_pad ? pad(gp::padd) : press(key_down);
        ASSERT_EQ(selected_label(), want) << key;
        by_pad ? pad(gp::face1) : press(key_enter);
    }
    // Confirms each key on the page the previous one opened. It has to check for a fatal failure
    // itself, because the ASSERT inside choose() ends only choose(); without the check the
    // remaining keys would be pressed on the wrong page.
    void go(const std::vector<std::string>& keys) {
        for (const auto& k : keys) {
            choose(k);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Picture entries have no text to compare, so they become a fixed word. texts() lets the same
    // word through untranslated, which allows whole lists to be compared at once.
    std::vector<std::string> labels(menu_instance* p) {
        std::vector<std::string> out;
        for (const MenuLabel& l : p->liMenuItemNames) out.push_back(l.is_text() ? l.str : "<picture>");
        return out;
    }
    // Needs a page that takes input, since active() is dereferenced unchecked.
    std::string tooltip() { return active()->tooltip_now().str; }
};

std::vector<std::string> texts(Game& g, const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k == "<picture>" ? k : loca_text(g, k));
    return out;
}

// ---------------------------------------------------------------- reachability

TEST(ListMenuReach, KeysAndPadsOpenTheListRootTheOnScreenKeyTheTouchRootAndNeverBoth) {
    {
        SCOPED_TRACE("Escape in play");
        ListMenu m;
        // open() has already checked the room and the root page; the lines below tell the list
        // menu apart from the newMenu_ objects that the on-screen key brings up. The second
        // Escape, pressed on the root, closes the menu and takes the manager with it.
        m.open();
        EXPECT_TRUE(exists_named(m.g, "menu_manager"));
        EXPECT_TRUE(exists_named(m.g, "levelstyler"));
        EXPECT_FALSE(m.g.exists<newMenu_controller>());
        EXPECT_FALSE(m.g.exists<newMenu_Main>());
        m.press(key_escape);
        EXPECT_TRUE(in_room(m.g, "demo_room"));
        EXPECT_FALSE(exists_named(m.g, "menu_manager"));
    }
    {
        SCOPED_TRACE("the pad's start button on the start screen");
        ListMenu m("main_menu_dark");
        m.h.frames(30);
        m.pad(gp::start);
        ASSERT_TRUE(in_room(m.g, "menu"));
        EXPECT_NE(m.root(), nullptr);
        EXPECT_FALSE(m.g.exists<newMenu_controller>());
    }
    {
        SCOPED_TRACE("the on-screen menu key, tapped or clicked");
        ListMenu m;
        m.h.frames(2, true);  // the on-screen keys are placed by their first drawing
        const KeyMap* k = m.g.first<KeyMap>();
        ASSERT_NE(k, nullptr);
        const int f = m.h.next_frame();
        // The centre of the key's rectangle, taken from the corners that the drawn frames filled
        // in.
        const double x = (k->menuKeyX1 + k->menuKeyX2) / 2, y = (k->menuKeyY1 + k->menuKeyY2) / 2;
        m.h.input->add({f, ScriptedInput::Event::touch_down, 0, x, y});
        m.h.input->add({f + 1, ScriptedInput::Event::touch_up, 0, x, y});
        m.h.frames(3, true);
        ASSERT_TRUE(in_room(m.g, "menu"));
        // The same pause from the on-screen key gives newMenu_controller and no list page at all,
        // the reverse of the Escape case.
        EXPECT_TRUE(m.g.exists<newMenu_controller>());
        EXPECT_FALSE(exists_named(m.g, "menu_manager"));
        EXPECT_FALSE(exists_named(m.g, "menu_instance"));
        // Closing and opening again by key gives the list root this time.
        m.press(key_escape);
        ASSERT_TRUE(in_room(m.g, "demo_room"));
        m.press(key_escape);
        EXPECT_TRUE(exists_named(m.g, "menu_manager"));
        EXPECT_FALSE(m.g.exists<newMenu_controller>());
    }
    {
        SCOPED_TRACE("over the list menu the on-screen menu key is neither drawn nor tapped");
        ListMenu m;
        m.open();
        ASSERT_TRUE(exists_named(m.g, "menu_manager"));
        const KeyMap* k = m.g.first<KeyMap>();
        ASSERT_NE(k, nullptr);
        // Worked out before the touch from the position the KeyMap holds, so the tap lands where
        // the menu key would be.
        const double x = (k->menuKeyX1 + k->menuKeyX2) / 2, y = (k->menuKeyY1 + k->menuKeyY2) / 2;
        // A touch shows the on-screen controls again; on the menu key's place it would close the menu.
        const int f = m.h.next_frame();
        m.h.input->add({f, ScriptedInput::Event::touch_down, 0, x, y});
        m.h.input->add({f + 1, ScriptedInput::Event::touch_up, 0, x, y});
        m.h.frames(3, true);
        // Shows that the touch did arrive and bring the on-screen controls back. Without this the
        // checks below could pass simply because no controls were shown.
        EXPECT_TRUE(m.g.state<InputGlobals>().onscreen_controls_shown);
        EXPECT_TRUE(in_room(m.g, "menu"));
        EXPECT_TRUE(exists_named(m.g, "menu_manager"));
        // Old records are cleared and recording is on for one drawn frame only, so the loop sees
        // just what is drawn while the list menu is open.
        m.g.draw().clear_records();
        m.g.draw().record(true);
        m.h.frames(1, true);
        m.g.draw().record(false);
        for (const DrawRecord& r : m.g.draw().records())
            EXPECT_NE(r.name, touch_sprite::menu_key) << "the menu key is drawn over the list menu";
    }
}

// ---------------------------------------------------------------- the framework

TEST(ListMenuFramework, TheThreePatterns) {
    // path is walked from the root with go(), and run then starts with the page at its end active.
    // Confirming or moving inside run acts on that page.
    struct Case {
        const char* name;
        std::vector<std::string> path;
        std::function<void(ListMenu&)> run;
    };
    const std::vector<Case> cases = {
        {"stepper: up always [+], down always [-], stops at the ends",
         {"menu_settings", "menu_sound", "menu_master"},
         [](ListMenu& m) {
             // Written straight into the setting while the page is open, to give a known start.
             // Each step is 0.05: two downs give 0.45 and 0.40, the first up moves to [+] and
             // gives 0.45, the second gives 0.50, and the confirm 0.55. The checks allow 1e-9
             // because repeated steps of 0.05 are not exact in floating point.
             m.gl.setting_volume_master = 0.5;
             m.press(key_down);  // [-] from [+]
             EXPECT_NEAR(m.gl.setting_volume_master, 0.45, 1e-9);
             m.press(key_down);  // past the end: [-] again
             EXPECT_NEAR(m.gl.setting_volume_master, 0.40, 1e-9);
             // Entry 0 is [+] and entry 1 is [-]. The second down could not move any further, yet
             // it still applied its step.
             EXPECT_EQ(m.active()->selectedItem, 1);
             m.press(key_up);
             m.press(key_up);  // [+] while [+] is selected runs [+] again
             EXPECT_NEAR(m.gl.setting_volume_master, 0.5, 1e-9);
             EXPECT_EQ(m.tooltip(), return_volume_master(m.g)) << "the value shows on the same frame";
             m.press(key_enter);  // confirm applies the selected step again and stays
             EXPECT_NEAR(m.gl.setting_volume_master, 0.55, 1e-9);
             EXPECT_EQ(m.kind_name(m.active()), "menu_VolumeMaster");
         }},
        {"choice: every move applies, wraps, cancel keeps the value",
         {"menu_settings", "menu_graphics", "menu_post-processing"},
         [](ListMenu& m) {
             const int start = m.gl.setting_post_processing;
             EXPECT_EQ(m.active()->selectedItem, start) << "the current value is preselected";
             m.press(key_up);
             // Adding 3 modulo 4 is one step back with wrapping: from 0 it gives 3, from 2 it
             // gives 1. The four downs that follow pass through every choice and end on the same
             // value.
             const int after_up = (start + 3) % 4;
             EXPECT_EQ(m.gl.setting_post_processing, after_up);
             for (int k = 0; k < 4; ++k) m.press(key_down);  // all the way round
             EXPECT_EQ(m.gl.setting_post_processing, after_up);
             m.press(key_escape);  // the pause key on a child page only leaves it
             EXPECT_TRUE(in_room(m.g, "menu"));
             EXPECT_EQ(m.kind_name(m.active()), "menu_Graphics");
             EXPECT_EQ(m.gl.setting_post_processing, after_up);
         }},
        {"list: wraps, confirm opens the child, cancel returns",
         {"menu_settings"},
         [](ListMenu& m) {
             menu_instance* p = m.active();
             // The page starts on entry 0, so one up has to land on the last entry and one down
             // has to come back. The confirm then opens the child of entry 0, and the parent
             // freezes while that child is open.
             const int n = static_cast<int>(p->count());
             m.press(key_up);
             EXPECT_EQ(p->selectedItem, n - 1);
             m.press(key_down);
             EXPECT_EQ(p->selectedItem, 0);
             m.press(key_enter);
             EXPECT_EQ(m.kind_name(m.active()), "menu_Sound");
             EXPECT_TRUE(p->frozen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case, so volume or graphics values changed by one cannot reach the
        // next.
        ListMenu m;
        m.open();
        m.go(c.path);
        if (HasFatalFailure()) return;
        c.run(m);
    }
}

TEST(ListMenuFramework, ATapSelectsAnUnselectedEntryAndConfirmsItOneFrameLater) {
    ListMenu m;
    m.open();
    menu_instance* root = m.root();
    const std::string settings = loca_text(m.g, "menu_settings");
    size_t i = 0;
    while (i < root->count() && root->liMenuItemNames[i].str != settings) ++i;
    // The search loop stops at count() when nothing matches, so this guards the uses of i below.
    // The next check makes sure the entry is not selected yet, since the test is about tapping an
    // unselected one.
    ASSERT_LT(i, root->count());
    ASSERT_NE(root->selectedItem, static_cast<int>(i));
    m.h.frames(30);  // the columns have come to rest
    const menu_instance::Rect r = root->entry_rect(i);
    // Three frames are traced one at a time: the touch-down sets tapItemNum, the next frame moves
    // the selection, and the one after confirms, which freezes the root and opens the settings
    // page. The queued release falls in the second frame.
    m.tap((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, 1);  // registered in this frame
    EXPECT_EQ(root->tapItemNum, static_cast<int>(i));
    EXPECT_NE(root->selectedItem, static_cast<int>(i));
    m.h.frames(1);  // selected
    EXPECT_EQ(root->selectedItem, static_cast<int>(i));
    EXPECT_FALSE(root->frozen);
    m.h.frames(1);  // confirmed
    EXPECT_TRUE(root->frozen);
    EXPECT_EQ(m.kind_name(m.active()), "menu_Settings");
}

TEST(ListMenuFramework, CancelOnTheRootDoesNothingAndAParentIsDeafForTwoFramesAfterItsChildCloses) {
    ListMenu m;
    // Gives cancel a key of its own. Escape would not do here, because as the pause key it closes
    // the menu when pressed on the root.
    m.gl.inputaction_navigate_cancel.AddTrigger(Value('C'), trigger_kind::key);
    m.open();
    const int sel = m.root()->selectedItem;
    m.press('C');
    EXPECT_TRUE(in_room(m.g, "menu"));
    EXPECT_EQ(m.active(), m.root());
    EXPECT_EQ(m.root()->selectedItem, sel);

    m.go({"menu_settings"});
    if (HasFatalFailure()) return;
    menu_instance* root = m.root();
    const int before = root->selectedItem;
    // The child closes in one frame; a move in each of the next two frames is ignored.
    const int f = m.h.next_frame();
    // Frame f closes the child. Frame f + 1 releases C and presses down; frame f + 2 releases down
    // and presses it again, which makes a second separate press. Both must be ignored, so the
    // selection is unchanged after frame f + 3. The press after that comes in frame f + 4 and must
    // move it.
    m.h.input->key_down(f, 'C');
    m.h.input->key_up(f + 1, 'C');
    m.h.input->key_down(f + 1, key_down);
    m.h.input->key_up(f + 2, key_down);
    m.h.input->key_down(f + 2, key_down);
    m.h.input->key_up(f + 3, key_down);
    m.h.frames(4);
    EXPECT_EQ(m.active(), root);
    EXPECT_EQ(root->selectedItem, before);
    m.press(key_down);
    EXPECT_NE(root->selectedItem, before) << "from the third frame on it listens again";
}

TEST(ListMenuFramework, AnOnOffTooltipIsFreshRightAfterTheChildCloses) {
    ListMenu m;
    // Set before the menu opens, so the page starts from a known Off whatever the default is.
    m.gl.setting_squid_stay_in_background = false;
    m.open();
    m.go({"menu_settings", "menu_graphics", "menu_squid_visuals"});
    if (HasFatalFailure()) return;
    // Moves to the second entry, whose tooltip shows the state of this setting. After its on/off
    // child closes, the tooltip is read again without moving the selection, so an old text kept
    // from before would be caught.
    m.press(key_down);
    EXPECT_EQ(m.tooltip(), loca_text(m.g, "menu_off"));
    m.press(key_enter);
    m.press(key_down);  // on: applied at once
    EXPECT_TRUE(m.gl.setting_squid_stay_in_background);
    m.press(key_enter);  // closes and keeps it
    ASSERT_EQ(m.kind_name(m.active()), "menu_SquidVisuals");
    EXPECT_EQ(m.tooltip(), loca_text(m.g, "menu_on"));
}

TEST(ListMenuFramework, LongLabelsShrinkTo935UnitsAndShortOnesDrawAt1Point7) {
    ListMenu m;
    m.open();
    menu_instance* root = m.root();
    const std::string longer(60, 'W'), shorter = "Go";
    // The two labels are appended to the live root page, so they are its last entries: count() - 2
    // is the long one and count() - 1 the short one.
    root->add(MenuLabel(longer));
    root->add(MenuLabel(shorter));
    // The widths have to be measured in the menu's own font, so it is selected before string_width
    // is called.
    loca_use_font(m.g);
    const double wl = m.g.draw().string_width(longer), ws = m.g.draw().string_width(shorter);
    // 550 times 1.7 is 935, so a label wider than 550 no longer fits at the normal scale. One 1100
    // wide, for example, would be drawn at 0.85.
    ASSERT_GT(wl, 550);
    EXPECT_NEAR(root->label_scale(root->count() - 2) * wl, 935, 1e-6);
    EXPECT_DOUBLE_EQ(root->label_scale(root->count() - 1), 1.7);
    EXPECT_LT(ws * 1.7, 935);
}

TEST(ListMenuFramework, NothingActsWhileTheManagerIsLocked) {
    ListMenu m;
    m.open();
    m.go({"menu_settings"});
    if (HasFatalFailure()) return;
    menu_instance* p = m.active();
    // Set by hand on the manager, the same flag the rebinding page holds while it listens for a
    // key.
    m.manager()->menu_not_interactable_or_quittable = true;
    const int sel = p->selectedItem;
    m.press(key_down);
    m.press(key_enter);
    m.press(key_escape);
    m.h.frames(30);
    const menu_instance::Rect r = p->entry_rect(2);
    // Three frames are enough for a tap to be registered, selected and confirmed, so an unlocked
    // page would have acted on entry 2 by now.
    m.tap((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, 3);
    EXPECT_TRUE(in_room(m.g, "menu"));
    EXPECT_EQ(m.active(), p);
    EXPECT_EQ(p->selectedItem, sel);
    m.manager()->menu_not_interactable_or_quittable = false;
    // The same key works once the flag is cleared, which shows that the lock was what kept the
    // page still.
    m.press(key_down);
    EXPECT_NE(p->selectedItem, sel);
}

// ---------------------------------------------------------------- the root page

TEST(ListMenuRoot, VariantsByThePausedRoom) {
    // unicorn_light is the value given to collected_light_with_unicorn_power, and exits says
    // whether exits stay available in the level. want lists text keys in page order, without the
    // three picture links, which are added for every variant.
    struct Case {
        const char* room;
        bool campaign, unicorn_light, exits;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"level_editor_play_mode", false, true, true,
         {"menu_editor", "menu_continue", "menu_level_select", "menu_settings", "menu_exit"}},
        {"level_editor_play_mode", true, true, true,
         {"menu_continue", "menu_editor", "menu_level_select", "menu_settings", "menu_exit"}},
        {"demo_room", false, true, true,
         {"menu_continue", "menu_difficulty", "menu_level_select", "menu_settings", "menu_exit"}},
        {"S_BeforeFinalBoss", false, false, true,
         {"menu_continue", "menu_sqoption_01", "menu_sqoption_02", "menu_sqoption_03", "menu_sqoption_04", "menu_exit"}},
        {"main_menu_dark", false, true, true, {"menu_continue", "menu_difficulty", "menu_settings", "menu_exit"}},
        {"SecretPump", false, true, false,
         {"menu_continue", "menu_difficulty", "menu_level_select", "menu_settings", "menu_exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + (c.campaign ? " campaign" : ""));
        ListMenu m;
        m.gl.save_difficulty_selection_unlocked = true;
        m.open();
        // The menu is opened from demo_room and then told that another room was paused, so the
        // variants are tested without visiting those rooms. The entries were built when the page
        // opened, so nothing changes until rebuild() runs after all the flags are set.
        m.ctl().roomBeforeMenu = m.g.room_id(c.room);
        m.gl.inCustomCampaignPlayMode = c.campaign;
        m.gl.collected_light_with_unicorn_power = c.unicorn_light;
        // Only ever switches the exits off; the other cases keep the value the game set up.
        if (!c.exits) m.gl.exits_in_this_level_are_available = false;
        menu_instance* root = m.root();
        root->rebuild();
        std::vector<std::string> want = texts(m.g, c.want);
        for (int k = 0; k < 3; ++k) want.push_back("<picture>");  // the three links
        EXPECT_EQ(m.labels(root), want);
        const std::string no_exit = loca_text(m.g, "menu_option_no_exit_tooltip");
        for (size_t i = 0; i < root->count(); ++i) {
            if (root->liMenuItemNames[i].str != loca_text(m.g, "menu_level_select")) continue;
            root->selectedItem = static_cast<int>(i);
            // Checks both directions: the tooltip must be the no-exit text when exits are off and
            // must not be when they are on. Only the level select entry is looked at, so variants
            // without it pass through the loop untested here.
            EXPECT_EQ(root->tooltip_now().str == no_exit, !c.exits);
        }
        // This root has five text entries and three pictures, eight in all, so count() - 4 is 4,
        // the exit entry just before the pictures.
        if (std::string(c.room) == "SecretPump") {
            // The exit page's frustration entry only beeps there as well.
            root->selectedItem = static_cast<int>(root->count()) - 4;
            m.press(key_enter);
            menu_instance* ex = m.active();
            ASSERT_EQ(m.kind_name(ex), "menu_Exit");
            // The selection is set directly, so the tooltip and the confirm can be tried without
            // moving there by key. Staying in the menu after Enter shows that the entry did not
            // act.
            ex->selectedItem = 2;
            EXPECT_EQ(ex->tooltip_now().str, no_exit);
            m.press(key_enter);
            EXPECT_TRUE(in_room(m.g, "menu"));
        }
    }
}

TEST(ListMenuRoot, TheDifficultyPageWrapsFromTheHardestToTheEasiestAndSetsItAtOnce) {
    ListMenu m;
    m.gl.save_difficulty_selection_unlocked = true;
    m.gl.save_difficulty = 3;
    m.h.frames(10);  // the room restarts for the new difficulty
    m.open();
    m.go({"menu_difficulty"});
    if (HasFatalFailure()) return;
    // Difficulty 3 sits at entry 0 and difficulty 0 at entry 3, so at its ends the page runs
    // opposite to the stored number. Going up from entry 0 therefore wraps to entry 3 and stores 0
    // at once.
    EXPECT_EQ(m.active()->selectedItem, 0);
    m.press(key_up);
    EXPECT_EQ(m.gl.save_difficulty, 0);
    EXPECT_EQ(m.active()->selectedItem, 3);
    m.press(key_escape);  // cancel keeps the difficulty last shown
    EXPECT_EQ(m.gl.save_difficulty, 0);
}

TEST(ListMenuRoot, ContinueResumesThePausedRoom) {
    ListMenu m;
    m.open();
    m.choose("menu_continue");
    EXPECT_TRUE(in_room(m.g, "demo_room"));
    // Being back in the room is not enough: the controller must also have left its menu state.
    EXPECT_FALSE(m.ctl().inMainMenu);
}

// ---------------------------------------------------------------- colours, languages, font

TEST(ListMenuPages, ColourSchemesWrapFrom5To1AndFrom1To5) {
    ListMenu m;
    // Starting on the highest scheme makes the very first down a wrap. The steps then go 5, 1, 5,
    // 4, so both directions over the seam are covered, and the last is an ordinary step.
    m.gl.setting_color_scheme = 5;
    m.open();
    m.go({"menu_settings", "menu_graphics", "menu_colors"});
    if (HasFatalFailure()) return;
    ASSERT_EQ(m.kind_name(m.active()), "menu_Colors");
    m.press(key_down);
    EXPECT_EQ(m.gl.setting_color_scheme, 1);
    EXPECT_EQ(m.active()->selectedItem, 1);
    m.press(key_up);
    EXPECT_EQ(m.gl.setting_color_scheme, 5);
    m.press(key_up);
    EXPECT_EQ(m.gl.setting_color_scheme, 4);
    EXPECT_EQ(m.selected_label(), "4");
}

TEST(ListMenuPages, VoiceLanguageCancelKeepsSavesAndReloads) {
    ListMenu m;
    const auto& voices = loca(m.g).loca_list_available_audio;
    // With a single voice language a step would lead back to the same one, and the comparisons
    // below would mean nothing.
    ASSERT_GE(voices.size(), 2u) << "the English and Chinese voice folders are installed";
    m.open();
    m.go({"menu_settings", "menu_language", "menu_audio-language"});
    if (HasFatalFailure()) return;
    ASSERT_EQ(m.kind_name(m.active()), "menu_LanguageVoice");
    const std::string before = m.gl.setting_loca_voice;
    m.press(key_down);
    const std::string after = m.gl.setting_loca_voice;
    EXPECT_NE(after, before) << "the voice language follows every step";
    // Two values are kept apart here: setting_loca_voice changes with each move, while
    // voice_streams_language changes only when the page is left. Cancel counts as leaving and does
    // not restore the old value.
    EXPECT_NE(loca(m.g).voice_streams_language, after) << "the streams wait for the choice";
    m.press(key_escape);
    EXPECT_EQ(m.kind_name(m.active()), "menu_Language");
    EXPECT_EQ(m.gl.setting_loca_voice, after);
    EXPECT_EQ(loca(m.g).voice_streams_language, after);
    auto* lang = dynamic_cast<menu_Language*>(m.active());
    ASSERT_NE(lang, nullptr);
    // The parent page has its own pending voice. It must follow the choice made on the child, or
    // the parent would go on working with the old language.
    EXPECT_EQ(lang->voice.pending, after);
}

TEST(ListMenuPages, HiddenTextLanguagesAreSkippedUntilUnlocked) {
    ListMenu m;
    LocaState& s = loca(m.g);
    ASSERT_GE(s.loca_list_available_text.size(), 3u);
    // Hides the second language before the pages are opened. The list itself still contains it, so
    // the stepping has to pass over it.
    s.loca_list_available_text_states[1] = "HIDDEN";
    m.open();
    m.go({"menu_settings", "menu_language", "menu_text-language"});
    if (HasFatalFailure()) return;
    auto* page = dynamic_cast<menu_LanguageText*>(m.active());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->text.pending, s.loca_list_available_text[0]);
    m.press(key_down);  // onto the badge, which steps forward
    // The step goes from language 0 to 2 because 1 is hidden, while the selection is at entry 1.
    // An entry number is therefore not an index into the language list. The pending language has
    // moved but the setting has not.
    EXPECT_EQ(page->text.pending, s.loca_list_available_text[2]);
    EXPECT_EQ(m.gl.setting_loca_text, s.loca_list_available_text[0]) << "applied only on leaving";
    EXPECT_EQ(page->selectedItem, 1);
}

TEST(ListMenuPages, FontTwoWithoutAnAccessibilityFontStaysAt25WithTheSettingAt1) {
    ListMenu m;
    // Removes the font path from the loaded texts before the font page is reached. The step must
    // still store 1, while the font in use stays at size 25 and is not marked as the accessibility
    // one.
    loca(m.g).loca_map_text_translations.erase("font_path_accessibility");
    m.open();
    m.go({"menu_settings", "menu_language", "menu_font"});
    if (HasFatalFailure()) return;
    m.press(key_down);
    EXPECT_EQ(m.gl.setting_font_nr, 1);
    EXPECT_EQ(loca(m.g).font_aiTalk.size_px, 25);
    EXPECT_FALSE(loca(m.g).font_aiTalk.accessibility);
}

// ---------------------------------------------------------------- rebinding

struct Rebind : ListMenu {
    menu_ControlAddRemove* page = nullptr;
    void open_page(const char* action_key) {
        open();
        go({"menu_settings", "menu_controls", action_key});
        page = dynamic_cast<menu_ControlAddRemove*>(active());
        ASSERT_NE(page, nullptr);
    }
    // Confirms add (true) or remove, keeping Enter held for `hold` frames.
    void start(bool add, int hold = 1) {
        // Entry 0 adds and the entry below it removes. Removing is reached by one down, so the add
        // entry has to be selected when start(false) is called.
        if (!add) press(key_down);
        else if (page->selectedItem != 0) press(key_up);
        const int f = h.next_frame();
        h.input->key_down(f, key_enter);
        h.input->key_up(f + hold, key_enter);
        // Runs through the release frame: with hold 40 the key goes down in frame f, up in f + 40,
        // and 41 frames are stepped. The page must be listening by then, with Enter just let go.
        h.frames(hold + 1);
        ASSERT_TRUE(page->waiting_for_buttonInput);
    }
    std::string keybinds() {
        // Reads at most 1 << 20 bytes. A missing or unreadable file gives an empty string, so a
        // test can tell from a non-empty result that the file was written.
        ReadResult r = g.files().read_bounded(keybindings_file, 1 << 20);
        return r.ok() ? r.bytes : std::string();
    }
};

TEST(ListMenuRebind, TheStartingConfirmIsNeverBoundAndSixIdleFramesAreNeeded) {
    Rebind m;
    m.open_page("keybinding_restart");
    m.start(true, 40);  // Enter held long after it started listening
    // The lock goes on when listening starts, so the keys being tried cannot move or close the
    // menu at the same time.
    EXPECT_TRUE(m.manager()->menu_not_interactable_or_quittable);
    EXPECT_EQ(m.gl.inputaction_self_destruct.FindTriggerIndex(Value(key_enter), trigger_kind::key), -1);
    // Idle frames count in total: Enter was let go one frame ago; K now is too early.
    const int f = m.h.next_frame();
    m.h.input->key_down(f + 2, 'K');
    m.h.input->key_up(f + 3, 'K');
    m.h.frames(4);
    EXPECT_TRUE(m.page->waiting_for_buttonInput);
    EXPECT_EQ(m.gl.inputaction_self_destruct.FindTriggerIndex(Value('K'), trigger_kind::key), -1);
    // Only three frames follow the one in which the early K went down, fewer than six. The next K
    // is accepted because the idle frames before the early press still count; a press in between
    // does not start the count again.
    m.h.frames(2);  // six idle frames in all now
    const int f2 = m.h.next_frame();
    m.h.input->key_down(f2, 'K');
    m.h.input->key_up(f2 + 1, 'K');
    // Only the frame with K down is run, so the binding has to be made on the press and not on the
    // release. The release comes in the next frame, while the menu is still locked.
    m.h.frames(1);
    EXPECT_GE(m.gl.inputaction_self_destruct.FindTriggerIndex(Value('K'), trigger_kind::key), 0);
    EXPECT_FALSE(m.page->waiting_for_buttonInput);
    EXPECT_TRUE(m.manager()->menu_not_interactable_or_quittable) << "the lock lasts two frames more";
    m.h.frames(1);
    EXPECT_TRUE(m.manager()->menu_not_interactable_or_quittable);
    m.h.frames(1);
    EXPECT_FALSE(m.manager()->menu_not_interactable_or_quittable);
    // 82 is the code of 'R' and 75 that of 'K', each followed by 0 as both are keys. The new
    // binding is written after the ones the action already had.
    EXPECT_NE(m.keybinds().find("input_action_restart\n82\n0\n32771\n3\n75\n0\n"), std::string::npos) << m.keybinds();
}

TEST(ListMenuRebind, AnExistingBindingIsNotDoubledAndAMissingOneRemovedStillWritesTheFile) {
    Rebind m;
    m.open_page("keybinding_restart");
    const size_t n = m.gl.inputaction_self_destruct.li_triggers.size();
    m.start(true);
    // Eight frames are more than the six idle ones needed, so the next key is taken at once.
    m.h.frames(8);
    m.press('R');
    EXPECT_EQ(m.gl.inputaction_self_destruct.li_triggers.size(), n);
    // Deleted so that a file found at the end can only come from the removal below, even though
    // removing the unbound 'J' changes nothing in the list.
    m.g.files().remove(keybindings_file);
    m.start(false);
    m.h.frames(8);
    m.press('J');
    EXPECT_EQ(m.gl.inputaction_self_destruct.li_triggers.size(), n);
    EXPECT_FALSE(m.keybinds().empty());
}

TEST(ListMenuRebind, ThePauseKeyCannotLeaveWhileListeningAndCleanUpLiftsTheLock) {
    Rebind m;
    m.open_page("keybinding_skip_vl");
    m.start(true);
    m.press(key_escape, 1);  // taken as the binding only after enough idle frames; here too early
    EXPECT_TRUE(in_room(m.g, "menu"));
    EXPECT_EQ(m.active(), m.page);
    EXPECT_TRUE(m.manager()->menu_not_interactable_or_quittable);
    // Destroys the page while it is still listening. Its clean-up must lift the manager's lock, or
    // the menu would stay dead with no page left to release it. The page pointer must not be used
    // after this.
    m.g.destroy(m.page);
    m.h.frames(1);
    EXPECT_FALSE(m.manager()->menu_not_interactable_or_quittable);
}

TEST(ListMenuRebind, TheLastConfirmOrPauseBindingIsRefused) {
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "pause");
        Rebind m;
        InputAction& a = confirm ? m.gl.inputaction_navigate_confirm : m.gl.inputaction_pause_menu;
        const int last = confirm ? key_enter : key_escape;
        // The triggers and their types are two lists matched by position, so both are replaced
        // together. The one key left is the very key the helpers press, so the menu can still be
        // opened and walked.
        a.li_triggers = {Value(last)};
        a.li_trigger_types = {trigger_kind::key};
        m.open_page(confirm ? "keybinding_menu_confirm" : "keybinding_pause");
        m.start(false);
        m.h.frames(8);
        // Pressing the key would normally remove it. As it is the last one of its action, the list
        // stays as it was and the page explains why in its notice, which also appears in the
        // tooltip.
        m.press(last);
        EXPECT_EQ(a.li_triggers.size(), 1u);
        EXPECT_EQ(a.FindTriggerIndex(Value(last), trigger_kind::key), 0);
        EXPECT_EQ(m.page->notice, loca_text(m.g, "keybinding_last_binding_refused"));
        EXPECT_NE(m.tooltip().find(m.page->notice), std::string::npos);
    }
}

TEST(ListMenuRebind, AFailedWriteIsReportedAndTheBindingsInForceStay) {
    Rebind m;
    m.open_page("keybinding_jump");
    // A folder where the file should go: the atomic write cannot replace it.
    std::filesystem::create_directories(std::filesystem::path(m.g.files().user_dir()) / keybindings_file / "x");
    m.start(true);
    m.h.frames(8);
    m.press('K');
    // The new key works in the running game although it could not be saved; only the notice tells
    // the player.
    EXPECT_GE(m.gl.inputaction_jump.FindTriggerIndex(Value('K'), trigger_kind::key), 0);
    EXPECT_EQ(m.page->notice, loca_text(m.g, "keybinding_save_failed"));
}

// ---------------------------------------------------------------- the whole way

// From the start screen by keys only, or by a pad only: Chinese text, Chinese voice, jump rebound,
// closed; the game started again keeps all three.
TEST(ListMenuEndToEnd, ChineseTextChineseVoiceAndJumpReboundSurviveARestart) {
    for (bool by_pad : {false, true}) {
        SCOPED_TRACE(by_pad ? "pad" : "keyboard");
        // Declared outside the block because the folder has to outlive the first game and be
        // handed to the second.
        std::string user_dir;
        {
            ListMenu m("main_menu_dark");
            user_dir = m.g.files().user_dir();
            if (by_pad) m.h.input->add({1, ScriptedInput::Event::pad_connect, 0});
            m.h.frames(30);
            // Sends the same step by whichever device this round uses, so both rounds share one
            // script. The page helpers take by_pad for the same reason.
            auto press = [&](int key, int button) { by_pad ? m.pad(button) : m.press(key); };
            press(key_escape, gp::start);
            ASSERT_TRUE(in_room(m.g, "menu"));
            ASSERT_NE(m.root(), nullptr);
            m.choose("menu_settings", by_pad);
            m.choose("menu_language", by_pad);
            m.choose("menu_text-language", by_pad);
            press(key_down, gp::padd);  // English to Simplified Chinese
            press(key_enter, gp::face1);
            ASSERT_EQ(m.gl.setting_loca_text, "Simplified Chinese");
            m.choose("menu_audio-language", by_pad);
            auto* voice = dynamic_cast<menu_LanguageVoice*>(m.active());
            ASSERT_NE(voice, nullptr);
            // Steps until the wanted voice is pending, so the order of the voice list does not
            // matter. The limit of five leaves a missing voice to the ASSERT below.
            for (int i = 0; i < 5 && voice->voice.pending != "Simplified Chinese"; ++i) press(key_down, gp::padd);
            press(key_enter, gp::face1);
            ASSERT_EQ(m.gl.setting_loca_voice, "Simplified Chinese");
            press(key_escape, gp::start);  // back to the settings page
            m.choose("menu_controls", by_pad);
            m.choose("keybinding_jump", by_pad);
            m.choose("keybinding_add_key", by_pad);
            // Passes the idle frames the page wants before it accepts a key, counted after the
            // confirm that started it has been let go.
            m.h.frames(8);
            if (by_pad) m.pad(gp::stickr);
            else m.press('K');
            ASSERT_FALSE(dynamic_cast<menu_ControlAddRemove*>(m.active())->waiting_for_buttonInput);
            // Four pages are open at most: the binding page, the controls, the settings and the
            // root. Each press leaves one, and the loop ends as soon as the menu room is gone.
            for (int i = 0; i < 4 && in_room(m.g, "menu"); ++i) press(key_escape, gp::start);
            EXPECT_TRUE(in_room(m.g, "main_menu_dark"));
            m.h.temp_user_dir.clear();  // kept for the second run
        }
        // The first game has been destroyed at the end of its block before the second opens the
        // same folder, so what is checked next was read back from disk.
        HeadlessOptions o;
        o.user_dir = user_dir;
        {
            ListMenu again("main_menu_dark", o);
            EXPECT_EQ(again.gl.setting_loca_text, "Simplified Chinese");
            EXPECT_EQ(again.gl.setting_loca_voice, "Simplified Chinese");
            const bool bound = by_pad ? again.gl.inputaction_jump.FindTriggerIndex(Value(gp::stickr), trigger_kind::pad_button) >= 0
                                      : again.gl.inputaction_jump.FindTriggerIndex(Value('K'), trigger_kind::key) >= 0;
            EXPECT_TRUE(bound);
            // Goes beyond the stored setting: the Chinese texts must really have been loaded at
            // start-up.
            EXPECT_EQ(loca_text(again.g, "menu_settings"), "设置");
        }
        std::error_code ec;
        // The harness no longer removes this folder, so the test does it. With the error code a
        // failed removal does not throw.
        std::filesystem::remove_all(user_dir, ec);
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// Every page of the tree, built in each of the eight languages: no label and no tooltip falls back
// to the missing-key text.
TEST(ListMenuTexts, EveryPageIsInEveryLanguage) {
    ListMenu m;
    m.gl.save_difficulty_selection_unlocked = true;
    m.open();
    const KindId base = m.g.kinds.find("menu_instance");
    // A copy, so the references taken in the loop do not depend on the list inside the loca state
    // while texts are loaded again.
    const std::vector<std::string> languages = loca(m.g).loca_list_available_text;
    ASSERT_EQ(languages.size(), 8u);
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        // lang refers into languages, so the difference of the two addresses is its index, which
        // also finds its entry in the list of states.
        EXPECT_EQ(loca(m.g).loca_list_available_text_states[&lang - &languages[0]], "OFFICIAL_TRANSLATION");
        m.gl.setting_loca_text = lang;
        // Has to run before the pages are created, since their labels are taken from the loaded
        // texts when they are built.
        loca_text_load(m.g);
        for (KindId k : m.g.kinds.self_and_descendants(base)) {
            // Leaves out the base kind itself and the rebinding page; every other kind derived
            // from menu_instance is created by itself, without a walk through its parents.
            if (k == base || m.g.kinds.info(k).name == "menu_ControlAddRemove") continue;
            const std::string name = m.g.kinds.info(k).name;
            auto* p = dynamic_cast<menu_instance*>(m.g.create_kind(k, 0, 0, -1, -100, false));
            ASSERT_NE(p, nullptr) << name;
            for (size_t i = 0; i < p->count(); ++i) {
                const MenuLabel& l = p->liMenuItemNames[i];
                if (l.is_text()) EXPECT_EQ(l.str.find("!!! "), std::string::npos) << name << ": " << l.str;
                // Set directly, so each tooltip can be read without key presses, which on some
                // pages would apply a value. Pictures carry no text and are passed over.
                p->selectedItem = static_cast<int>(i);
                const MenuLabel t = p->tooltip_now();
                if (t.is_text()) EXPECT_EQ(t.str.find("!!! "), std::string::npos) << name << ": " << t.str;
                if (t.is_text()) EXPECT_EQ(t.str.find("Icon Missing"), std::string::npos) << name << ": " << t.str;
            }
            // Removed at once so that pages do not pile up over the kinds and languages.
            m.g.destroy(p);
        }
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(ListMenuRoot, BeforeTheLastFightAnyOfTheFourAnswersLeadsToTheUnicornsPower) {
    ListMenu m;
    m.open();
    // Makes the open root believe that the room before the last fight was paused. With the light
    // not yet collected, the rebuild replaces the usual entries with the four answers.
    m.ctl().roomBeforeMenu = m.g.room_id("S_BeforeFinalBoss");
    m.gl.collected_light_with_unicorn_power = false;
    m.root()->rebuild();
    // Confirms the third answer and then the entry on the page it opens. That second confirm must
    // set the flag and leave the menu.
    m.go({"menu_sqoption_03", "menu_sqsubmenu"});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(m.gl.collected_light_with_unicorn_power);
    EXPECT_FALSE(m.ctl().inMainMenu);
    EXPECT_FALSE(in_room(m.g, "menu"));
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(ListMenuRoot, TheExitsToTheStartScreenAndTheEditorGoBackThroughThePausedRoom) {
    struct Case {
        const char* paused;
        std::vector<std::string> path;
        const char* target;
    };
    const std::vector<Case> cases = {
        {"demo_room", {"menu_exit", "menu_switch_account"}, "main_menu_dark"},
        {"level_editor_play_mode", {"menu_editor"}, "level_editor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ListMenu m;
        // Set for both cases. In the editor case it puts menu_editor second, below menu_continue,
        // so go() has to move to it first.
        m.gl.inCustomCampaignPlayMode = true;
        m.open();
        m.ctl().roomBeforeMenu = m.g.room_id(c.paused);
        m.root()->rebuild();
        // The last confirm is followed by a few settling frames, so the change of room may have
        // got to different points. The check below accepts the target still waiting in
        // go_to_room_after_menu, the target room itself, or a running transition.
        m.go(c.path);
        if (HasFatalFailure()) return;
        // The paused room's styler takes the target up on its next step and fades there.
        EXPECT_TRUE(m.gl.go_to_room_after_menu == m.g.room_id(c.target) || in_room(m.g, c.target) ||
                    exists_named(m.g, "level_transition"));
        EXPECT_FALSE(m.ctl().inMainMenu);
        // Leaving the menu must also forget the paused room.
        EXPECT_EQ(m.ctl().roomBeforeMenu, no_room);
        EXPECT_FALSE(in_room(m.g, "menu"));
    }
}

}  // namespace
}  // namespace vk
