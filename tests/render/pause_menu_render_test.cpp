// Render check of the pause menu: every page and settings tab drawn by the real GL renderer
// offscreen in English, Simplified Chinese and Arabic (the game tab also in Russian and Spanish),
// saved as render/pause_menu_*.png beside the test executable for a person to look at; each frame
// is checked to hold the menu's texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/globals.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "menu/pause_menu.hpp"
#include "platform/egl_offscreen.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::string output_dir() { return test::render_output_dir(); }

struct Page {
    const char* name;
    int entry, tab;
    bool note = false, editor = false;
};

TEST(PauseMenuRender, EveryPageAndTabAndTheLongLanguagesGameTab) {
    const Page pages[] = {{"default", -1, 0},        {"level_select", 1, 0, true}, {"difficulty", 2, 0},
                          {"game", 3, 0},            {"graphics", 3, 1},           {"sound", 3, 2},
                          {"other", 3, 3},           {"layout_editor", 3, 0, false, true}};
    const std::pair<const char*, const char*> languages[] = {
        {"English", "english"}, {"Simplified Chinese", "chinese"}, {"Arabic", "arabic"}, {"Russian", "russian"},
        {"Spanish (Spain)", "spanish"}};
    for (const auto& [language, tag] : languages) {
        for (const Page& p : pages) {
            // The long languages only for the tab whose rows they stretch most.
            const bool long_language = std::string(tag) == "russian" || std::string(tag) == "spanish";
            if (long_language && std::string(p.name) != "game") continue;
            SCOPED_TRACE(std::string(tag) + " " + p.name);
            std::string error;
            HeadlessOptions o;
            auto b = make_offscreen_backends(o, 1920, 1080, error);
            if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
            std::shared_ptr<Renderer> renderer = b->renderer;
            Game g(std::move(*b));
            setup_game(g);
            Globals& gl = g.state<Globals>();
            start_run(g, g.room_id("demo_room"));
            // The controller read the settings as the run started; the language is chosen after.
            gl.setting_loca_text = language;
            services(g).loca_text_load(g);
            gl.save_difficulty_selection_unlocked = true;
            gl.save_difficulty = 1;
            for (int f = 0; f < 5; ++f) g.frame(false);
            menu_seam(g).open_close_pause_menu(g);
            g.frame(false);
            newMenu_Main* mm = g.first<newMenu_Main>();
            ASSERT_NE(mm, nullptr);
            if (p.entry >= 0) {
                mm->selectedIndex = p.entry;
                mm->itemList[static_cast<size_t>(p.entry)].isSelected = true;
            }
            mm->systemSettingTabIndex = p.tab;
            mm->beTouchLevelSelectAndNotAllow = p.note;
            if (p.editor) custom_key_editor_open(g, mm->custom_key);
            g.frame(true);  // the on-screen controls place themselves, which the layout editor shows
            loca(g).record_drawn = true;
            g.frame(true);
            const std::string path = output_dir() + "/pause_menu_" + tag + "_" + p.name + ".png";
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            // The side list's entries were drawn in the language, unless the editor covers them.
            bool side = false;
            for (const auto& d : loca(g).drawn) side = side || d.text == mm->itemList[0].name;
            EXPECT_EQ(side, !p.editor);
        }
    }
}

}  // namespace
}  // namespace vk
