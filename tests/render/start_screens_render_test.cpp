// Render check of the start screen and the login screen in Arabic and Simplified Chinese, drawn by
// the real GL renderer offscreen and saved as render/start_*.png beside the test executable for a
// person to look at; each frame is checked to have drawn something over the background.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "frontend/login_control.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

TEST(StartScreensRender, TheStartAndLoginScreensInArabicAndChinese) {
    const std::pair<const char*, const char*> languages[] = {{"Arabic", "arabic"}, {"Simplified Chinese", "chinese"}};
    const std::pair<const char*, int> rooms[] = {{"main_menu_dark", 40}, {"login_room", 20}};
    for (const auto& [language, tag] : languages) {
        for (const auto& [room, frames] : rooms) {
            SCOPED_TRACE(std::string(tag) + " " + room);
            std::string error;
            HeadlessOptions o;
            auto b = make_offscreen_backends(o, 1920, 1080, error);
            if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
            std::shared_ptr<Renderer> renderer = b->renderer;
            Game g(std::move(*b));
            setup_game(g);
            start_run(g, g.room_id("qelt_room"));
            Globals& gl = g.state<Globals>();
            gl.setting_loca_text = language;
            services(g).loca_text_load(g);
            g.goto_room(g.room_id(room));
            for (int f = 0; f < frames; ++f) g.frame(true);
            g.draw().record(true);
            g.draw().clear_records();
            g.frame(true);
            const std::string path = test::render_output_dir() + "/start_" + tag + "_" + room + ".png";
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            size_t texts = 0;
            for (const DrawRecord& r : g.draw().records()) texts += r.kind == DrawCall::text;
            g.draw().record(false);
            EXPECT_GE(texts, 2u) << "the screen's texts were drawn";
        }
    }
}

}  // namespace
}  // namespace vk
