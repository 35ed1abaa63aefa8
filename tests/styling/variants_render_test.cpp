// Render check: one room drawn by the real GL renderer offscreen in every style variant and at
// each post-processing level, saved beside the test executable (render/variant_*.png,
// render/pp_level_*.png) for a person to look at. The shader programs must build on the real GL.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"
#include "styling/post_processing.hpp"
#include "styling/styling_globals.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::string output_dir() { return test::render_output_dir(); }

RoomDef showcase(const char* styler) {
    RoomDef r = test::styled_room("A_01", 32, 18);
    auto w = [&](double i, double j, double sx, double sy) { test::place(r, "wall", i, j, sx, sy); };
    w(0, 0, 32, 2);
    w(0, 2, 2, 16);
    w(30, 2, 2, 16);
    w(2, 15, 10, 3);
    w(15, 15, 15, 3);
    w(6, 11, 5, 1);
    w(18, 9, 6, 1);
    w(24, 12, 2, 3);
    test::place(r, styler, 0, 0);
    test::place(r, "wall_shader", 0, 0);
    r.instances.back().layer = "Walls";
    test::place(r, "post_processing_draw", 0, 0);
    r.instances.back().layer = "PostProcessing";
    for (auto [i, j, angle] : {std::tuple{5.0, 2.2, 300.0}, {16.0, 2.2, 270.0}, {27.0, 2.2, 240.0}}) {
        test::place(r, "disco_light", i, j, 1, 1, angle);
        r.instances.back().layer = "Spots";
    }
    test::place(r, "goal_gradient", 28, 11, 1, 1);
    test::place(r, "tech_01", 9, 7);
    test::place(r, "cat_sticker", 21, 7);
    test::place(r, "difficulty_shower", 3, 11);
    return r;
}

struct VariantRender : ::testing::Test {
    std::unique_ptr<Game> game;
    std::shared_ptr<Renderer> renderer;
    static constexpr int fw = 960, fh = 540;

    bool make(std::string& error) {
        HeadlessOptions o;  // the shipped data, colour files included
        auto b = make_offscreen_backends(o, fw, fh, error);
        if (!b) return false;
        renderer = b->renderer;
        game = std::make_unique<Game>(std::move(*b));
        SetupOptions setup;
        setup.player = false;
        setup_game(*game, setup);
        return true;
    }
    double last_mean = 0;  // mean channel value of the last frame shot, 0 to 255
    void shoot(const char* styler, int level, const std::string& name, const char* background = nullptr) {
        std::string error;
        if (!make(error)) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
        Globals& gl = game->state<Globals>();
        gl.setting_post_processing = level;
        gl.setting_visual_details = 3;
        RoomDef room = showcase(styler);
        if (background) {
            test::place(room, "camera_control", 0, 0);
            test::place(room, background, 0, 0);
            room.instances.back().layer = "BackPatterns";
            for (int k = 0; k < 12; ++k) test::place(room, "light", 3 + 2 * k, 4 + (k * 5) % 9);
        }
        game->add_room(room);
        game->start(game->room_id("A_01"));
        for (int f = 0; f < 45; ++f) game->frame(f > 40);
        game->frame(true);
        const std::string path = output_dir() + "/" + name + ".png";
        ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
        for (const char* shader : {"blur_s", "pp_curve", "pp_curve_glitchy", "pp_curve_underwater", "parallax",
                                   "tiled_from_center", "backdraw_layers"})
            EXPECT_NE(styling_shader(*game, shader), 0u) << shader << ": " << game->draw().shader_error();
        int w = 0, h = 0;
        std::vector<uint8_t> px = renderer->read_pixels(0, w, h);
        ASSERT_EQ(w, fw);
        // Something was drawn: the frame is not one flat colour.
        bool varied = false;
        for (size_t k = 4; k < px.size() && !varied; k += 4 * 97) varied = px[k] != px[0] || px[k + 1] != px[1];
        EXPECT_TRUE(varied) << name;
        double sum = 0;
        for (size_t k = 0; k < px.size(); k += 4) sum += px[k] + px[k + 1] + px[k + 2];
        last_mean = sum / (3.0 * (px.size() / 4));
        game.reset();
        renderer.reset();
    }
};

TEST_F(VariantRender, EveryVariant) {
    for (const char* styler : {"levelstyler", "levelstyler_winter", "levelstyler_bubblegum", "levelstyler_brain",
                               "levelstyler_underwater", "levelstyler_glitchy", "levelstyler_disco",
                               "levelstyler_disco_glitchy", "levelstyler_bubblegum_glitchy",
                               "levelstyler_underwater_glitchy", "levelstyler_disclaimer"}) {
        SCOPED_TRACE(styler);
        shoot(styler, 1, std::string("variant_") + styler);
    }
}

TEST_F(VariantRender, EachPostProcessingLevel) {
    double mean[4] = {};
    for (int level = 0; level <= 3; ++level) {
        shoot("levelstyler", level, "pp_level_" + std::to_string(level));
        if (HasFatalFailure() || IsSkipped()) return;
        mean[level] = last_mean;
    }
    // Level 1 grades at a brightness of 1.8; the bloom of 2 and 3 lights the frame further than
    // the grading alone at brightness 1 would, and the finer pair changes the picture again.
    EXPECT_GT(mean[1], mean[0] + 5);
    EXPECT_GT(mean[2], mean[0] + 5);
    EXPECT_NE(mean[3], mean[2]);
}

TEST_F(VariantRender, TheLightOceanBackgrounds) {
    for (const char* kind : {"light_ocean_background", "light_stars_background", "light_ocean_background_zoom_out"})
        shoot("levelstyler", 1, std::string("background_") + kind, kind);
}

}  // namespace
}  // namespace vk
