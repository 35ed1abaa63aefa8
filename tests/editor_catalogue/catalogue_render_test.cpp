// The property window and the tool buttons drawn by the real renderer offscreen, as the editor will
// show them: saved as PNGs beside the test executable (render/catalogue_*.png) for a person to look
// at, with a few pixels checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "editor_catalogue/catalogue_showcase.hpp"
#include "game_setup.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::string output_dir() { return test::render_output_dir(); }

TEST(CatalogueRender, PropertyWindowsAndToolButtonsAreDrawn) {
    std::string error;
    auto b = make_offscreen_backends({}, 1920, 1080, error);
    if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
    std::shared_ptr<Renderer> renderer = b->renderer;
    const std::string user_dir = b->user_dir;
    {
        Game g(std::move(*b));
        setup_game(g);
        RoomDef r;
        r.name = "catalogue_render";
        r.width = 1920;
        r.height = 1080;
        r.layers = {{"Background", 1000, true, true, 0x302018}, {"Player", 0}};
        g.add_room(r);
        g.start(g.room_id("catalogue_render"));
        ASSERT_NE(g.create_by_name("levelstyler", 0, 0, "Player"), nullptr);
        ASSERT_NE(g.create_by_name("catalogue_showcase", 0, 0, "Player"), nullptr);
        // Five pairs of windows, 60 frames each: numbers and options, a flag and a rotation, a wall
        // texture and a help row, a camera offset and a path setting, a number beside the entries'
        // placement previews.
        for (int shot = 0; shot < 5; ++shot) {
            // Halfway through each pair's 60 frames.
            for (int f = 0; f < (shot == 0 ? 30 : 60); ++f) g.frame(true);
            const std::string path = output_dir() + "/catalogue_" + std::to_string(shot) + ".png";
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            EXPECT_GT(fs::file_size(path), 10000u) << path;
        }
        int w = 0, h = 0;
        std::vector<uint8_t> px = renderer->read_pixels(0, w, h);
        ASSERT_EQ(w, 1920);
        // The bar's dark grey (64, 64, 64) at the value row's right end, under the left window (the
        // right one shows the placement previews in the last pair).
        const uint8_t* p = &px[(static_cast<size_t>(1080 - 1 - 250) * w + 850) * 4];
        const uint8_t* q = &px[(static_cast<size_t>(250) * w + 850) * 4];
        const bool dark = (p[0] == 64 && p[1] == 64 && p[2] == 64) || (q[0] == 64 && q[1] == 64 && q[2] == 64);
        EXPECT_TRUE(dark);
    }
    std::error_code ec;
    fs::remove_all(user_dir, ec);
}

}  // namespace
}  // namespace vk
