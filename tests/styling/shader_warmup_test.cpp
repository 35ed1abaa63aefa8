// The game's own setup has the styling programs and the death flash's warmed: once the first frame
// is shown they are compiled and drawn once each, though the room in hand draws none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/null_renderer.hpp"

namespace vk {
namespace {

// Counts draw calls by the program that is set at the time. Program 0 stands for none and is not
// counted, and a program seen for the first time starts at 0 in the map.
class ShaderCountingRenderer : public NullRenderer {
public:
    ShaderId shader = 0;
    std::map<ShaderId, int> draws;
    void set_shader(ShaderId s) override { shader = s; }
    void draw_triangles(TextureId t, const Vertex* v, int count) override {
        NullRenderer::draw_triangles(t, v, count);
        if (shader != 0) ++draws[shader];
    }
};

// The warming must wait until a frame has been shown, then work through its list without repeating
// a program. The lists are sorted before they are compared, so the order of warming is left open.
TEST(ShaderWarmup, TheSetupWarmsEveryProgramOnceAfterTheFirstFrame) {
    const std::vector<std::string> programs = {"two_gradients", "backdraw_layers",     "parallax",
                                               "tiled_from_center", "blur_s",        "pp_curve",
                                               "pp_curve_glitchy",  "pp_curve_underwater", "sh_alpha_only"};
    auto renderer = std::make_shared<ShaderCountingRenderer>();
    Backends b = make_headless_backends();
    b.renderer = renderer;
    // Copied before the backends are moved away. The inner block ends the game before its user
    // folder is deleted.
    const std::string user_dir = b.user_dir;
    {
        Game g(std::move(b));
        setup_game(g);
        std::vector<std::string> asked = g.draw().shaders_to_warm();
        std::sort(asked.begin(), asked.end());
        std::vector<std::string> expected = programs;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(asked, expected);

        RoomDef r;
        r.name = "plain";
        r.width = 64;
        r.height = 64;
        r.layers = {{"Instances", 0}};
        g.add_room(r);
        g.start(g.room_id("plain"));
        g.frame(true);
        for (const std::string& p : programs) EXPECT_EQ(g.draw().shader_find(p), 0u) << p << " before the first frame was shown";
        // Nine programs give 27 frames, so the warming may spread over up to three frames per
        // program and still has to be finished here.
        for (int k = 0; k < 3 * static_cast<int>(programs.size()); ++k) g.frame(true);
        EXPECT_TRUE(g.draw().shaders_to_warm().empty());
        for (const std::string& p : programs) {
            const ShaderId s = g.draw().shader_find(p);
            ASSERT_NE(s, 0u) << p;
            // A count of 0 would mean compiled but never drawn, and 2 would mean warmed twice.
            EXPECT_EQ(renderer->draws[s], 1) << p << " is drawn once, by the warming alone";
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(user_dir, ec);
}

}  // namespace
}  // namespace vk
