// The wall shader, its outline wave, the dark level and the lights.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/wall.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling/lights.hpp"
#include "styling/wall_lines.hpp"
#include "styling/wall_shader.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::rgb;
using test::StylingGame;

// Runs small styled rooms and checks how walls, outlines and lights get their colours, by reading
// instance fields, layer elements or recorded draw calls. A room is built as data, started in a
// StylingGame and stepped in frames; a test then changes a global or a styler colour and steps
// again, since the effect arrives with a frame. Recording has to be on before the frame it should
// catch. The shared level_flicker goes from 0, fully lit, to 1, fully dark. Tests that need a
// snail first register the empty fake_snail as the kind "player".
class fake_snail : public Instance {};

RoomDef floor_room(bool styler = true) {
    RoomDef r = test::styled_room("r", 6, 4);
    // No pattern background, whose own shader would stand among the recorded shader switches.
    for (LayerDef& l : r.layers)
        if (l.name == "BackPatterns") l.visible = false;
    test::place(r, "wall", 0, 3, 6, 1);
    if (styler) test::place(r, "levelstyler", 0, 0);
    return r;
}

std::vector<wall_shader*> shaders(Game& g) { return g.all<wall_shader>(); }

// One create call yields two instances. The opener's depth is 301 and the closer's 299, one step
// either side of 300. Larger depths draw first, so the pair brackets what its layer draws.
TEST(WallShader, SplitsIntoOpenerAndCloserAroundItsLayer) {
    StylingGame sg;
    sg.start(floor_room());
    sg.g().create<wall_shader>(0, 0, "Walls");
    std::vector<wall_shader*> all = shaders(sg.g());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->mode, 1);
    EXPECT_EQ(all[0]->depth, 301);
    EXPECT_EQ(all[1]->mode, -1);
    EXPECT_EQ(all[1]->depth, 299);
}

TEST(WallShader, OnADepthThatIsNoMultipleOfAHundredItStaysSingleAndOnlySwitchesOff) {
    StylingGame sg;
    sg.start(floor_room());
    sg.g().add_layer("Odd", 250);
    sg.g().create<wall_shader>(0, 0, "Odd");
    ASSERT_EQ(shaders(sg.g()).size(), 1u);
    EXPECT_EQ(shaders(sg.g())[0]->mode, 0);
    sg.g().draw().record(true);
    sg.h->frames(1, true);
    int sets = 0, resets = 0;
    for (const DrawRecord& r : sg.g().draw().records()) {
        sets += r.kind == DrawCall::shader_set;
        resets += r.kind == DrawCall::shader_reset;
    }
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(resets, 1);
}

TEST(WallShader, TakesThePaletteWithinTwoFramesOnceAStylerExists) {
    StylingGame sg;
    sg.start(floor_room(false));
    sg.g().create<wall_shader>(0, 0, "Walls");
    wall_shader* opener = shaders(sg.g())[0];
    // More frames than the two a palette needs, so zeros here mean a missing styler and not a late
    // one.
    sg.h->frames(5);
    EXPECT_EQ(opener->uniform_vCol_A_r, 0) << "no styler yet: all inputs zero";
    EXPECT_EQ(opener->uniform_vCol_B_g, 0);
    levelstyler* s = sg.g().create<levelstyler>(0, 0, "Instances");
    s->col_wall_A = rgb(255, 0, 51);
    s->col_wall_B_dark = rgb(0, 102, 0);
    sg.h->frames(2);
    // Colour channels are divided by 255: 51 / 255 gives 0.2 and 102 / 255 gives 0.4.
    EXPECT_FLOAT_EQ(opener->uniform_vCol_A_r, 1.f);
    EXPECT_FLOAT_EQ(opener->uniform_vCol_A_b, 0.2f);
    EXPECT_FLOAT_EQ(opener->uniform_vCol_B_Dark_g, 0.4f);
    EXPECT_EQ(opener->col_wall_A, rgb(255, 0, 51));
}

TEST(WallShader, WallsAreDrawnBetweenTheOpenerAndTheCloser) {
    StylingGame sg;
    sg.start(floor_room());
    sg.g().create<wall_shader>(0, 0, "Walls");
    sg.h->frames(3);
    sg.g().draw().record(true);
    sg.h->frames(1, true);
    const auto& recs = sg.g().draw().records();
    // This relies on floor_room hiding the pattern layer: the first shader_set of the frame must
    // be the one for the walls.
    auto set = std::find_if(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.kind == DrawCall::shader_set; });
    ASSERT_NE(set, recs.end());
    EXPECT_EQ(set->name, "two_gradients");
    auto reset = std::find_if(set, recs.end(), [](const DrawRecord& r) { return r.kind == DrawCall::shader_reset; });
    ASSERT_NE(reset, recs.end());
    // Walls are told by their sprite name prefix. spr_wall_line shares that prefix, so it is left
    // out of both counts. Comparing iterators compares draw order, because the records stand in
    // the order of the calls.
    int walls_inside = 0, walls_outside = 0;
    for (auto it = recs.begin(); it != recs.end(); ++it)
        if (it->kind == DrawCall::sprite && it->name.rfind("spr_wall_", 0) == 0 && it->name != "spr_wall_line")
            (it > set && it < reset ? walls_inside : walls_outside) += 1;
    EXPECT_EQ(walls_inside, 2) << "the 6-cell floor in its two split blocks";
    EXPECT_EQ(walls_outside, 0);
    auto line = std::find_if(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.name == "spr_wall_line"; });
    ASSERT_NE(line, recs.end());
    EXPECT_GT(line, reset) << "lines are drawn after the walls, with the plain shader";
}

TEST(WallShader, LinesAreColouredWithinFortyFramesAndBlackWhenTheLightsFail) {
    StylingGame sg;
    sg.globals().level_flicker = 0;
    RoomDef r = test::styled_room("r", 60, 6);
    test::place(r, "wall", 0, 5, 60, 1);
    test::place(r, "wall", 0, 0, 1, 5);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    sg.g().create<wall_shader>(0, 0, "Walls");
    const auto& els = sg.g().layer("WallLines")->elements;
    // With more than 40 lines, colouring one line per frame could not finish within 40 frames, so
    // the pass has to handle several at a time.
    ASSERT_GT(els.size(), 40u);
    for (const LayerElement& e : els) EXPECT_EQ(e.blend, 0u);
    sg.h->frames(39);
    // A line still black after 39 frames pins the full pass at 40 frames and not at some smaller
    // number.
    EXPECT_TRUE(std::any_of(els.begin(), els.end(), [](const LayerElement& e) { return e.blend == 0; }));
    sg.h->frames(1);
    for (const LayerElement& e : els) EXPECT_NE(e.blend, 0u);
    sg.globals().level_flicker = 1;
    sg.h->frames(40);
    for (const LayerElement& e : els) EXPECT_EQ(e.blend, 0u);
}

TEST(WallShader, TheOutlineWave) {
    // After the two colours come time, x, y and darkness. The phase is time + (y - x) / 20, modulo
    // 100: the point (100, 300) adds 10 and (2100, 4300) adds 110, which is the same place in the
    // wave.
    const uint32_t a = rgb(255, 160, 0), b = rgb(0, 100, 255);
    // At whole phases the wave is at the second colour, halfway at the first.
    EXPECT_EQ(wall_line_colour(a, b, 10000, 0, 0, 0), b);
    EXPECT_EQ(wall_line_colour(a, b, 10050, 0, 0, 0), a);
    EXPECT_EQ(wall_line_colour(a, b, 10000, 0, 0, 0), wall_line_colour(a, b, 10100, 0, 0, 0)) << "100-frame period";
    for (int64_t t : {10000, 10013, 10077})
        EXPECT_EQ(wall_line_colour(a, b, t, 100, 300, 0), wall_line_colour(a, b, t, 2100, 4300, 0))
            << "2000 px apart in y - x: the same phase";
    EXPECT_EQ(wall_line_colour(a, b, 10000, 0, 200, 0), wall_line_colour(a, b, 10010, 0, 0, 0)) << "20 px is a frame";
    // The second colour darkens as the light fails; from 0.75 every line is black.
    EXPECT_EQ(wall_line_colour(a, b, 10050, 0, 0, 0.2), a) << "below 0.25 the first colour stays";
    // At this darkness only the second colour has begun to fade, so this phase changes while the
    // one above keeps its colour.
    EXPECT_NE(wall_line_colour(a, b, 10000, 0, 0, 0.2), b);
    EXPECT_EQ(wall_line_colour(a, b, 10050, 0, 0, 0.75), 0u);
    EXPECT_EQ(wall_line_colour(a, b, 10013, 0, 0, 1), 0u);
}

TEST(DarkLevel, AppliesItsDarknessAndLaysTheStripesOnce) {
    StylingGame sg;
    sg.write("Colors/2/Normal.txt", "BackgroundInDarkness\nRGB: 1, 2, 3\nBackgroundPatternInDarkness\nRGB: 4, 5, 6\n");
    RoomDef r = floor_room();
    test::place(r, "dark_level", 0, 0);
    sg.start(r);
    sg.h->frames(1);  // the styler's countdown 3
    levelstyler* s = sg.styler();
    EXPECT_EQ(s->col_back, rgb(1, 2, 3));
    EXPECT_EQ(s->col_back_pattern, rgb(4, 5, 6));
    EXPECT_EQ(sg.g().layer("OutsideRoom")->bg_colour, rgb(1, 2, 3));
    EXPECT_EQ(sg.g().count<light_stripe>(), 1);
    // One stripe spans the whole run of six cells, although the styler cuts this floor into two
    // blocks.
    EXPECT_EQ(sg.g().first<light_stripe>()->image_xscale, 6);
    // The reload takes the palette afresh, which would bring back the normal background if the
    // darkness were not laid over it again.
    sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    sg.h->frames(2);
    EXPECT_EQ(sg.g().count<light_stripe>(), 1) << "stripes are laid once per dark room";
    EXPECT_EQ(s->col_back, rgb(1, 2, 3)) << "the reload applies the darkness again";
}

TEST(DarkLevel, WithoutAStylerOnlyTheStripes) {
    StylingGame sg;
    sg.start(floor_room(false));
    dark_level* d = sg.g().create<dark_level>(0, 0, "PostProcessing");
    d->user(0);
    EXPECT_EQ(sg.g().count<light_stripe>(), 1);
    EXPECT_EQ(sg.g().layer("OutsideRoom")->bg_colour, 0x102030u);
}

TEST(LightStripe, RangeFollowsTheRunAndOpacityTheSnail) {
    StylingGame sg;
    sg.g().kinds.add<fake_snail>("player");
    RoomDef r = test::styled_room("r", 30, 4);
    test::place(r, "wall", 0, 3, 3, 1);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    create_floor_lights(sg.g());
    light_stripe* s = sg.g().first<light_stripe>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->range, 600);
    // The 600 is only the value at creation; the first frame replaces it. Three cells of 60 px
    // from x = 0 put the centre at 90.
    sg.h->frames(1);
    EXPECT_EQ(s->range, 590);
    EXPECT_EQ(s->centerx, 90);
    for (int k = 0; k < 20; ++k) {
        sg.h->frames(1);
        EXPECT_GE(s->image_alpha, 0.8) << "no snail";
        EXPECT_LT(s->image_alpha, 1.0);
    }
    EXPECT_EQ(s->image_blend, sg.styler()->col_snail);
    Instance* snail = sg.g().create<fake_snail>(90, 120, "Instances");
    for (int k = 0; k < 20; ++k) {
        sg.h->frames(1);
        EXPECT_GE(s->image_alpha, 0.8) << "the snail at the stripe's middle";
        EXPECT_LT(s->image_alpha, 1.0);
    }
    snail->x = 90 + 590;
    snail->y = 120;
    sg.h->frames(1);
    EXPECT_EQ(s->image_alpha, 0);
    // Opacity falls with the snail's distance: at 295 of 590 px half of it is left, so the band of
    // 0.8 to 1 becomes 0.4 to 0.5. The tiny tolerance below covers rounding at the lower end.
    snail->x = 90 + 295;
    sg.h->frames(1);
    EXPECT_GE(s->image_alpha, 0.4 - 1e-9);
    EXPECT_LT(s->image_alpha, 0.5);
}

TEST(Spotlight, MixesTowardItsDarkColourAndSkipsBlack) {
    StylingGame sg;
    sg.g().kinds.add<fake_snail>("player");
    sg.start(floor_room());
    sg.g().create<fake_snail>(100, 100, "Instances");
    sg.g().create<spotlight_drawer>(0, 0, "Spots");
    levelstyler* s = sg.styler();
    s->col_player_spotlight = rgb(0, 50, 100);
    s->col_player_spotlight_dark = rgb(100, 0, 0);
    // Draws one frame into an emptied record and returns the first flare in it, or nothing if none
    // was drawn. The record is returned as a copy, because the next call clears the list.
    auto drawn = [&]() -> std::optional<DrawRecord> {
        sg.g().draw().clear_records();
        sg.g().draw().record(true);
        sg.h->frames(1, true);
        sg.g().draw().record(false);
        for (const DrawRecord& r : sg.g().draw().records())
            if (r.name == "spr_flare") return r;
        return std::nullopt;
    };
    sg.globals().level_flicker = 0;
    auto lit = drawn();
    ASSERT_TRUE(lit.has_value());
    EXPECT_EQ(lit->colour, rgb(0, 50, 100));
    EXPECT_EQ(lit->xscale, 0.8);
    sg.globals().level_flicker = 1;
    EXPECT_EQ(drawn()->colour, rgb(100, 0, 0));
    sg.styling().spotlight_alpha = 0.5;
    auto half = drawn();
    // spotlight_alpha counts twice: it scales the colour, 100 * 0.5 = 50, and is also passed on as
    // the alpha.
    EXPECT_EQ(half->colour, rgb(50, 0, 0));
    EXPECT_EQ(half->alpha, 0.5);
    s->col_player_spotlight_dark = 0;
    EXPECT_FALSE(drawn().has_value()) << "a black spotlight is not drawn";
    // Restored so that the missing flare below can only come from the detail setting.
    s->col_player_spotlight_dark = rgb(100, 0, 0);
    sg.globals().setting_visual_details = 0;
    EXPECT_FALSE(drawn().has_value());
}

TEST(DarkFollowFlare, FollowsTheSnailInItsFlareColour) {
    StylingGame sg;
    sg.g().kinds.add<fake_snail>("player");
    sg.start(floor_room());
    Instance* snail = sg.g().create<fake_snail>(100, 100, "Instances");
    auto* f = sg.g().create<darkFollowFlare>(0, 0, "Instances");
    // Moved after the flare exists, so a match shows that the position is taken during the frame
    // and not at creation.
    snail->x = 222;
    sg.h->frames(1);
    EXPECT_EQ(f->x, 222);
    EXPECT_EQ(f->image_blend, sg.styler()->col_snail_flare);
    EXPECT_EQ(f->image_xscale, 2.5);
    EXPECT_EQ(f->image_alpha, 0.1);
}

}  // namespace
}  // namespace vk
