// Render check: a small room of walls styled by each shipped colour scheme, drawn by the real GL
// renderer offscreen and saved as PNGs beside the test executable (render/styling_*.png) for a
// person to look at; a few pixels are checked against the palette.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling/lights.hpp"
#include "styling/styling_globals.hpp"
#include "styling/wall_shader.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::string output_dir() { return test::render_output_dir(); }

// Stand-ins drawn in palette colours, so that the pictures show the snail and a hazard against
// each scheme's walls.
class stand_in_snail : public Instance {
public:
    void draw() override {
        levelstyler* s = find_levelstyler(game());
        if (!s) return;
        Draw& d = game().draw();
        d.set_alpha(1);
        d.set_colour(s->col_snail_outline);
        d.ellipse(x - 34, y - 4, x + 34, y + 22, false);
        d.set_colour(s->col_snail_body);
        d.ellipse(x - 31, y - 1, x + 31, y + 19, false);
        d.set_colour(s->col_snail_outline);
        d.circle(x - 6, y - 14, 24, false);
        d.set_colour(s->col_snail_shell);
        d.circle(x - 6, y - 14, 21, false);
        d.set_colour(s->col_snail);
        d.circle(x - 6, y - 14, 9, true);
        d.set_colour(s->col_snail_eye);
        d.circle(x + 26, y - 20, 6, false);
    }
};

class stand_in_spikes : public Instance {
public:
    void draw() override {
        levelstyler* s = find_levelstyler(game());
        if (!s) return;
        Draw& d = game().draw();
        d.set_alpha(1);
        for (int k = 0; k < 3; ++k) {
            double x0 = x + 20.0 * k;
            d.set_colour(s->col_traps);
            d.triangle(x0, y + 60, x0 + 20, y + 60, x0 + 10, y + 28, false);
        }
        d.set_colour(s->col_spike_warning);
        d.line_width(x + 150, y + 58, x + 210, y + 58, 4);
    }
};

// 32 x 18 cells: a frame of walls with a pit, platforms, a step, a B-wall block, a transparent
// wall and a brain-wall patch.
RoomDef test_level(const char* styler) {
    RoomDef r = test::styled_room("render_level", 32, 18);
    auto w = [&](const char* kind, double i, double j, double sx, double sy) { test::place(r, kind, i, j, sx, sy); };
    w("wall", 0, 0, 32, 2);    // ceiling
    w("wall", 0, 2, 2, 16);    // left wall
    w("wall", 30, 2, 2, 16);   // right wall
    w("wall", 2, 15, 10, 3);   // floor, left of the pit
    w("wall", 15, 15, 15, 3);  // floor, right of the pit
    w("wall", 12, 17, 3, 1);   // the pit's bottom
    w("wall", 6, 10, 5, 1);    // a platform
    w("wall", 2, 12, 2, 3);    // a step in the corner
    w("wallB", 15, 9, 4, 2);   // a B-wall block
    w("wall_transparent", 21, 11, 3, 1);
    w("wall_brain", 25, 6, 3, 3);
    w("wall", 26, 12, 4, 3);   // a ledge on the right
    w("wall", 14, 2, 1, 4);    // a column from the ceiling
    test::place(r, styler, 0, 0);
    test::place(r, "wall_shader", 0, 0);
    r.instances.back().layer = "Walls";
    return r;
}

struct StylingRender : ::testing::Test {
    std::unique_ptr<Game> game;
    std::shared_ptr<Renderer> renderer;
    static constexpr int fw = 960, fh = 540;
    std::string user_dir;  // the fresh user folder the backends made

    void TearDown() override {
        game.reset();
        std::error_code ec;
        if (!user_dir.empty()) std::filesystem::remove_all(user_dir, ec);
    }

    bool make(std::string& error) {
        TearDown();  // a test may make several games in turn
        HeadlessOptions o;  // the shipped data, colour files included
        auto b = make_offscreen_backends(o, fw, fh, error);
        if (!b) return false;
        renderer = b->renderer;
        user_dir = b->user_dir;
        game = std::make_unique<Game>(std::move(*b));
        SetupOptions setup;
        setup.player = false;  // the stand-in below is the snail
        setup_game(*game, setup);
        game->kinds.add<stand_in_snail>("player");
        game->kinds.add<stand_in_spikes>("stand_in_spikes");
        return true;
    }
    // Runs the room until the lines are coloured and draws one frame.
    void run(RoomDef r, bool dark) {
        // The pattern background stays out, so that open space shows the plain background colour.
        for (LayerDef& l : r.layers)
            if (l.name == "BackPatterns") l.visible = false;
        test::place(r, "player", 9, 14);
        r.instances.back().x = 9 * 60 + 30;
        r.instances.back().y = 14 * 60 + 36;
        test::place(r, "stand_in_spikes", 20, 14);
        if (dark) {
            test::place(r, "dark_level", 0, 0);
            r.instances.back().layer = "PostProcessing";
            test::place(r, "spotlight_drawer", 0, 0);
            r.instances.back().layer = "Spots";
            test::place(r, "darkFollowFlare", 0, 0);
        }
        game->add_room(r);
        game->state<Globals>().level_flicker = dark ? 1 : 0;
        game->start(game->room_id(r.name));
        for (int f = 0; f < 45; ++f) game->frame(false);
        game->frame(true);
    }
    std::array<int, 3> pixel(const std::vector<uint8_t>& px, double room_x, double room_y) {
        int x = static_cast<int>(room_x / 2), y = static_cast<int>(room_y / 2);
        const uint8_t* p = &px[(static_cast<size_t>(y) * fw + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

void expect_colour(std::array<int, 3> got, uint32_t want, int tol, const std::string& what) {
    EXPECT_NEAR(got[0], colour_red(want), tol) << what;
    EXPECT_NEAR(got[1], colour_green(want), tol) << what;
    EXPECT_NEAR(got[2], colour_blue(want), tol) << what;
}

TEST_F(StylingRender, EachColourSchemeLitAndDark) {
    struct Look {
        const char* suffix;
        const char* styler;
        bool dark;
    };
    const Look looks[] = {{"", "levelstyler", false}, {"_dark", "levelstyler", true},
                          {"_underwater", "levelstyler_underwater", false}};
    for (int scheme = 1; scheme <= 5; ++scheme)
        for (const Look& look : looks) {
            bool dark = look.dark;
            std::string error;
            if (!make(error)) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
            game->state<Globals>().setting_color_scheme = scheme;
            run(test_level(look.styler), dark);
            std::string name = "styling_scheme" + std::to_string(scheme) + look.suffix + ".png";
            std::string path = output_dir() + "/" + name;
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            ASSERT_NE(two_gradients_shader(*game), 0u) << game->draw().shader_error();

            int w = 0, h = 0;
            std::vector<uint8_t> px = renderer->read_pixels(0, w, h);
            ASSERT_EQ(w, fw);
            levelstyler* s = find_levelstyler(*game);
            ASSERT_NE(s, nullptr);
            // Open space shows the background colour (in the dark one, its darkness colour).
            expect_colour(pixel(px, 1400, 400), dark ? s->col_back_in_darkness : s->col_back, 3, name + " background");
            if (!dark) {
                // Inside a block: gradient A at the wall's brightness times the image's tone.
                uint32_t lo = colour_mix(s->col_wall_A_dark, s->col_wall_A, 0.95 * 0.84);
                uint32_t hi = colour_mix(s->col_wall_A_dark, s->col_wall_A, 0.96);
                auto got = pixel(px, 1700, 1000);
                for (int c = 0; c < 3; ++c) {
                    int l = std::min((lo >> (8 * c)) & 0xFF, (hi >> (8 * c)) & 0xFF);
                    int u = std::max((lo >> (8 * c)) & 0xFF, (hi >> (8 * c)) & 0xFF);
                    EXPECT_GE(got[c], l - 4) << name << " wall channel " << c;
                    EXPECT_LE(got[c], u + 4) << name << " wall channel " << c;
                }
                // The floor line, on the edge between open space and the floor.
                auto line = pixel(px, 1300, 900);
                uint32_t a = s->col_wall_outline, b = s->col_wall_outline2;
                auto between = [&](int c) {
                    int ca = (a >> (8 * c)) & 0xFF, cb = (b >> (8 * c)) & 0xFF;
                    return line[c] >= std::min(ca, cb) * 0.75 - 6 && line[c] <= std::max(ca, cb) + 6;
                };
                EXPECT_TRUE(between(0) && between(1) && between(2))
                    << name << " line pixel " << line[0] << "," << line[1] << "," << line[2];
            }
            game.reset();
            renderer.reset();
        }
}

}  // namespace
}  // namespace vk
