// Render check of the level editor's screens through the game's own setup: the quick bar with a
// hovered action button, the tools window's catalogue and properties tabs, the side bar's two tabs,
// the keyboard screen and the upload tags screen, drawn by the real GL renderer offscreen in
// English and Arabic and saved as render/editor_screen_*.png beside the test executable for a
// person to look at. Each frame must hold the texts of its screen in the language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/side_bar.hpp"
#include "editor/tags_screen.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

struct Screen {
    const char* name;
    std::function<void(Game&, level_editor&)> show;
    double mouse_x, mouse_y;
    const char* text_field;  // a text of the editor's `locas` that the frame must show, or empty
};

TEST(EditorScreensRender, EveryScreenInEnglishAndArabic) {
    const Screen screens[] = {
        {"buttons", [](Game&, level_editor&) {}, 1859, 140, "loca_play"},
        {"catalogue",
         [](Game&, level_editor& ed) {
             ed.select_quick_slot(3);
             ed.tools_window_tab = 0;
             ed.tools_widnow_open = true;
         },
         700, 500, "loca_tab_catalogue"},
        {"properties",
         [](Game& g, level_editor& ed) {
             ed.li_quicktool_slots[7] = get_leveleditor_database_element(g, "trigg_ai");
             ed.select_quick_slot(7);
             ed.li_quicktool_slots[7]->selected_property = 2;
             ed.tools_window_tab = 1;
             ed.tools_widnow_open = true;
         },
         500, 500, "loca_tab_properties"},
        {"side_bar_levels",
         [](Game& g, level_editor& ed) {
             ed.level_select_window_open = true;
             ed.level_select_tab = 0;
             level_editor_populate_level_list(g, ed);
         },
         1000, 222.5, "loca_sb_down"},
        {"side_bar_campaigns",
         [](Game& g, level_editor& ed) {
             ed.level_select_window_open = true;
             ed.level_select_tab = 1;
             level_editor_populate_campaign_list(g, ed);
         },
         1000, 336.5, "loca_sb_new"},
        {"keyboard",
         [](Game& g, level_editor& ed) {
             open_editor_keyboard(g, ed, "rename_level", rename_character_limit, "Spike Gardens");
             ed.keyboard_last_error = ed.locas["loca_kb_empty"];
             ed.alarm[1] = 200;
         },
         1420, 799, "loca_kb_empty"},
        {"tags",
         [](Game& g, level_editor& ed) {
             editor_open_tags_screen(g, ed);
             upload_tags(g).current_upload_tags = {"Experts", "Puzzle Solving", "", "Short (20 Min or Less)", "Fun"};
             ed.keyboard_last_error = loca_text(g, incomplete_tags_key);
             ed.alarm[1] = 100;
         },
         1600, 510, "loca_upload_confirm"},
    };
    const std::pair<const char*, const char*> languages[] = {{"English", "english"}, {"Arabic", "arabic"}};
    for (const auto& [language, tag] : languages) {
        std::string error;
        HeadlessOptions o;
        auto b = make_offscreen_backends(o, 1920, 1080, error);
        if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
        std::shared_ptr<Renderer> renderer = b->renderer;
        auto input = std::static_pointer_cast<ScriptedInput>(b->input);
        const std::string user_dir = b->user_dir;
        Game g(std::move(*b));
        setup_game(g);
        Globals& gl = g.state<Globals>();
        start_run(g, g.room_id("level_editor"));
        gl.setting_loca_text = language;
        services(g).loca_text_load(g);
        for (int f = 0; f < 20 && (f < 5 || level_job_running(g)); ++f) g.frame(false);
        level_editor* ed = the_level_editor(g);
        ASSERT_NE(ed, nullptr);
        ed->user(1);  // the interface texts in the new language
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(tag) + " " + s.name);
            ed->tools_widnow_open = ed->level_select_window_open = false;
            ed->menu_mode = 0;
            gl.onscreen_keyboard_enabled = gl.editor_input_disabled = false;
            s.show(g, *ed);
            input->add({static_cast<int>(g.frame_number()) + 1, ScriptedInput::Event::mouse_move, 0, s.mouse_x, s.mouse_y});
            for (int f = 0; f < 20; ++f) g.frame(f >= 18);
            loca(g).drawn.clear();
            loca(g).record_drawn = true;
            g.frame(true);
            loca(g).record_drawn = false;
            const std::string path = test::render_output_dir() + "/editor_screen_" + tag + "_" + s.name + ".png";
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            const std::string want = ed->locas[s.text_field];
            ASSERT_FALSE(want.empty());
            const bool shown = std::any_of(loca(g).drawn.begin(), loca(g).drawn.end(),
                                           [&](const LocaDrawCall& d) { return d.text.find(want) != std::string::npos; });
            EXPECT_TRUE(shown) << "\"" << want << "\" not drawn";
        }
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
}

}  // namespace
}  // namespace vk
