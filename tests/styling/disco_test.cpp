// The disco styler's turning hues and the disco lights.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/disco_lights.hpp"
#include "styling/levelstyler_disco.hpp"
#include "styling/wall_shader.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// A running room with a disco styler. The detail level and any extra pieces are settled before the
// room starts, so they are already there when the instances are created.
struct DiscoRoom {
    StylingGame sg;
    explicit DiscoRoom(int detail = 3, std::function<void(RoomDef&)> more = {}) {
        sg.globals().setting_visual_details = detail;
        RoomDef r = test::styled_room("A_01", 12, 8);
        test::place(r, "levelstyler_disco", 0, 0);
        // The callback may be empty, and calling an empty std::function throws, so it is tested
        // first.
        if (more) more(r);
        sg.start(r);
    }
    levelstyler_disco& disco() { return *sg.g().first<levelstyler_disco>(); }
};

// Wrapping works in both directions: 254.98 + 0.05 = 255.03 becomes 0.03, and -5 becomes 250. The
// stem list links names to places in the hue, saturation and value arrays, so its size and both
// ends are pinned.
TEST(Disco, HuesWrapModulo255) {
    EXPECT_NEAR(hue_wrap(254.98 + 0.05), 0.03, 1e-9);
    EXPECT_NEAR(hue_wrap(255), 0, 1e-12);
    EXPECT_NEAR(hue_wrap(-5), 250, 1e-12);
    EXPECT_EQ(levelstyler_disco::stems().size(), 26u);
    EXPECT_EQ(levelstyler_disco::stem_index("wall_outline"), 0);
    EXPECT_EQ(levelstyler_disco::stem_index("col_dialog_files"), 25);
}

// Each hue moves by 0.05 a frame, which makes 5 after 100 frames. All of them move by the same
// amount, so the distances between the colours stay the same.
TEST(Disco, EveryFrameTheHuesTurnTogether) {
    DiscoRoom w;
    levelstyler_disco& d = w.disco();
    EXPECT_TRUE(d.rythmic_changes_enabled);
    // The styler's single hue is that of stem 0, the wall outline.
    EXPECT_NEAR(d.hue, d.hue_[0], 1e-9);
    const double hue0 = d.hue, traps0 = d.hue_of("traps"), dark0 = d.hue_of("background_in_darkness");
    const uint32_t pattern_dark = d.col_back_pattern_in_darkness;
    w.sg.h->frames(100);
    EXPECT_NEAR(d.hue, hue_wrap(hue0 + 5), 1e-6);
    EXPECT_NEAR(d.hue_of("traps"), hue_wrap(traps0 + 5), 1e-6);
    EXPECT_NEAR(d.hue_of("background_in_darkness"), hue_wrap(dark0 + 5), 1e-6);
    // Rebuilt every frame: the outline; only at creation: the darkness colours.
    EXPECT_EQ(d.col_wall_outline, make_colour_hsv(d.hue_[0], d.sat_[0], d.val_[0]));
    // The hue for darkness has turned with the rest, but the colour made from it at creation has
    // not been built again.
    EXPECT_EQ(d.col_back_pattern_in_darkness, pattern_dark);
    // The overlay colours are written back as channels 0 to 1.
    const size_t top = static_cast<size_t>(levelstyler_disco::stem_index("ol_top"));
    const uint32_t c = make_colour_hsv(d.hue_[top], d.sat_[top], d.val_[top]);
    EXPECT_DOUBLE_EQ(w.sg.globals().pp_curve_ol_top_r, colour_red(c) / 255.0);
    EXPECT_EQ(w.sg.g().layer("OutsideRoom")->bg_colour, d.col_back);
}

TEST(Disco, NoRotationAllowedFreezesThePalette) {
    StylingGame sg;
    sg.write("Colors/2/Disco.txt", "ColorRotationAllowed\n0\n");
    RoomDef r = test::styled_room("A_01", 6, 6);
    test::place(r, "levelstyler_disco", 0, 0);
    sg.start(r);
    auto* d = sg.g().first<levelstyler_disco>();
    // An assertion that stops the test, because the checks below say nothing if the file was not
    // read.
    ASSERT_FALSE(d->color_rotation_allowed);
    // No start turn: the outline keeps the hue of the colour it was given.
    EXPECT_NEAR(d->hue, colour_get_hue(d->col_wall_outline), 1e-9);
    const uint32_t outline = d->col_wall_outline, traps = d->col_traps;
    sg.h->frames(50);
    EXPECT_EQ(d->col_wall_outline, outline);
    EXPECT_EQ(d->col_traps, traps);
}

// The shader pieces keep their own copies of the wall colours, so the styler has to pass the new
// ones on while the hues turn.
TEST(Disco, TheWallShaderOpenersFollowTheTurn) {
    DiscoRoom w(3, [](RoomDef& r) { test::place(r, "wall_shader", 0, 0); r.instances.back().layer = "Walls"; });
    w.sg.h->frames(30);
    bool any = false;
    for (wall_shader* s : w.sg.g().all<wall_shader>()) {
        // Only pieces in mode 1 are compared with the styler; the others are passed over.
        if (s->mode != 1) continue;
        any = true;
        EXPECT_EQ(s->col_wall_A, w.disco().col_wall_A);
        // The uniform is a float from 0 to 1, so the expected value is narrowed to float before
        // comparing.
        EXPECT_FLOAT_EQ(s->uniform_vCol_B_r, static_cast<float>(colour_red(w.disco().col_wall_B) / 255.0));
    }
    // Without this the test would pass even if no piece were in mode 1 and nothing had been
    // compared.
    EXPECT_TRUE(any);
}

TEST(DiscoLights, TheDetailHashIsFixedAndSpreadsOverThreeLevels) {
    struct Case {
        double x, y;
        int required;
    };
    // k = round((x 2234 - y 1231 + x y 1.2) / 79); required = |k| mod 3 + 1.
    const Case cases[] = {{0, 0, 1}, {120, 120, 3}, {60, 0, 3}, {0, 60, 3}, {600, 300, 1}};
    // For (120, 120) the sum is 268080 - 147720 + 17280 = 137640. Divided by 79 and rounded this
    // is 1742, which leaves 2 modulo 3, so detail 3 is required. For (0, 60) k is -935; its
    // absolute value also leaves 2.
    for (const Case& c : cases) EXPECT_EQ(light_required_visual_detail(c.x, c.y), c.required) << c.x << "," << c.y;
    // Index 0 stays unused, as the levels are 1 to 3. The grid has 60 x 30 = 1800 points, so an
    // even spread puts about 600 on each level.
    int counts[4] = {};
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 30; ++j) ++counts[light_required_visual_detail(i * 37.0, j * 41.0)];
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(counts[d], 600, 90) << "detail " << d;
}

TEST(DiscoLights, ABeatTakesAHueNearTheStylersHue) {
    DiscoRoom w(3, [](RoomDef& r) { test::place(r, "disco_light", 2, 2); });
    levelstyler_disco& d = w.disco();
    auto* light = w.sg.g().first<disco_light>();
    w.sg.h->frames(1);
    EXPECT_DOUBLE_EQ(light->image_alpha, 0.3);  // its own first beat
    int shown = 0;
    for (int k = 0; k < 400; ++k) {
        // Set again before every beat, so that all 400 beats are measured against the same hue.
        d.hue = 10;
        d.user(1);
        EXPECT_EQ(light->h, 10);
        const double hue = colour_get_hue(light->image_blend);
        // The hue may lie up to 50 to either side of 10. The lower end, -40, wraps to 215, which
        // splits the range in two; the extra half step allows for rounding to whole colour
        // channels.
        EXPECT_TRUE(hue >= 214.5 || hue < 60.5) << hue;
        EXPECT_NEAR(colour_get_saturation(light->image_blend), 155, 1);
        shown += light->visible;
    }
    // The light shows on about half of its beats. The margin is wide because each beat is left to
    // chance.
    EXPECT_NEAR(shown, 200, 50);
    // In the water run the light keeps its own hue.
    w.sg.globals().save_pump_is_inverted = true;
    d.hue = 100;
    d.user(1);
    // The styler is at 100 now, but the light still holds the 10 from the last beat before the
    // water run.
    EXPECT_EQ(light->h, 10);
}

TEST(DiscoLights, AtDetailZeroNothingShows) {
    DiscoRoom w(0, [](RoomDef& r) {
        test::place(r, "disco_light", 2, 2);
        test::place(r, "disco_light_unreactive", 3, 2);
        test::place(r, "disco_light_performance_test", 4, 2);
        test::place(r, "disco_light_flicker", 5, 2);
        test::place(r, "disco_lights", 6, 2);
    });
    Draw& dr = w.sg.g().draw();
    dr.record(true);
    for (int k = 0; k < 120; ++k) {
        // Beats are when a light may switch itself on, so they are sent regularly to give every
        // light the chance to do so.
        if (k % 10 == 0) w.disco().user(1);
        w.sg.h->frames(1, true);
        for (disco_light* l : w.sg.g().all<disco_light>()) EXPECT_FALSE(l->visible) << k;
    }
    for (const DrawRecord& r : dr.records())
        EXPECT_NE(r.name, "spr_disco_lights");
    // At detail 2 the flying lights draw, additively.
    w.sg.globals().setting_visual_details = 2;
    // Drops the earlier records, so that what is found below was drawn after the setting changed.
    // The same instance starts to draw, so the setting is read while running and not only at
    // creation.
    dr.clear_records();
    w.sg.h->frames(1, true);
    bool drawn = false;
    for (const DrawRecord& r : dr.records()) drawn |= r.name == "spr_disco_lights";
    EXPECT_TRUE(drawn);
}

TEST(DiscoLights, TheFlyingLightsBounceOffTheRoomsEdges) {
    // The light starts in the last cell of a room of 12 by 8, close to the right and bottom edges.
    // After 30 frames both speeds must point back into the room.
    DiscoRoom w(3, [](RoomDef& r) { test::place(r, "disco_lights", 11, 7); });
    auto* l = w.sg.g().first<disco_lights>();
    w.sg.h->frames(30);
    EXPECT_LT(l->hspeed, 0);
    EXPECT_LT(l->vspeed, 0);
    EXPECT_NEAR(l->image_angle, 30, 1e-9);
    EXPECT_DOUBLE_EQ(l->image_alpha, 0.15);
}

}  // namespace
}  // namespace vk
