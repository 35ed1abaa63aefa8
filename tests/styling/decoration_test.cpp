// Palette-tinted decoration: which colour each kind takes and when.
#include <gtest/gtest.h>

#include "styling/colour.hpp"
#include "styling/decoration.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// Each kind gets a room of its own with a styler, runs one frame and is compared with a colour
// worked out from that same styler.
TEST(Decoration, EachKindTakesItsPaletteColourFromItsFirstFrame) {
    struct Case {
        const char* kind;
        // Works out the expected tint from the live palette, so the table stays valid when a
        // default colour changes.
        std::function<uint32_t(const levelstyler&)> colour;
    };
    const Case cases[] = {
        {"connection_cable", [](const levelstyler& s) { return colour_mix(s.col_wall_outline2, c_white, 0.4); }},
        {"arrow_tooltip", [](const levelstyler& s) { return colour_mix(s.col_wall_outline2, c_white, 0.3); }},
        {"goal_gradient", [](const levelstyler& s) { return s.col_snail; }},
        {"secret_gradient", [](const levelstyler&) { return make_colour_rgb(128, 128, 128); }},
        {"antigoal_gradient1", [](const levelstyler& s) { return s.col_traps; }},
        {"laser_wire", [](const levelstyler& s) { return s.col_traps; }},
        {"cat_sticker", [](const levelstyler& s) { return s.col_snail; }},
        {"justBlack", [](const levelstyler& s) { return s.col_back_in_darkness; }},
        {"cage_tile", [](const levelstyler& s) { return colour_mix(s.col_snail, make_colour_rgb(64, 64, 64), 0.5); }},
    };
    for (const Case& c : cases) {
        StylingGame sg;
        RoomDef r = test::styled_room("A_01", 6, 4);
        test::place(r, "levelstyler", 0, 0);
        test::place(r, c.kind, 2, 2);
        sg.start(r);
        Instance* d = sg.g().first(sg.g().kinds.find(c.kind));
        ASSERT_NE(d, nullptr) << c.kind;
        EXPECT_NE(d->sprite_index, no_sprite) << c.kind;
        sg.h->frames(1);
        uint32_t want = c.colour(*sg.styler());
        // Compares one byte at a time and allows a difference of 1, because mixing rounds. On the
        // whole number, a difference of 1 in the top byte would look like 65536.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR((d->image_blend >> (8 * ch)) & 0xFF, (want >> (8 * ch)) & 0xFF, 1) << c.kind;
    }
}

// Changes the palette after the first tint has been taken. Some kinds look again and follow, while
// others keep what they took first.
TEST(Decoration, WhichColoursFollowThePalette) {
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 6, 4);
    test::place(r, "levelstyler", 0, 0);
    for (const char* k : {"goal_gradient", "cat_sticker", "laser_wire", "arrow_tooltip"}) test::place(r, k, 2, 2);
    test::place(r, "laser_wire", 3, 2);
    // On this layer the wire is drawn at half opacity; the wire on the default layer stays at 1.
    r.instances.back().layer = "BackDecoration";
    test::place(r, "connection_cable", 4, 2);
    // The cable must keep this green and not take its usual mix of the outline colour and white.
    r.instances.back().blend = 0x00FF00;  // a tint given by the room
    sg.start(r);
    // One frame lets every piece take its first colour before the palette is changed below.
    sg.h->frames(1);
    levelstyler* s = sg.styler();
    s->col_snail = 0x010203;
    s->col_traps = 0x040506;
    s->col_wall_outline2 = 0x070809;
    // Sixty frames span a full refresh period, so a piece that looks once per period has done so
    // wherever in the period it stood.
    sg.h->frames(60);
    Game& g = sg.g();
    EXPECT_EQ(g.first<goal_gradient>()->image_blend, 0x010203u);  // every 60 frames
    EXPECT_NE(g.first<cat_sticker>()->image_blend, 0x010203u);    // once
    EXPECT_EQ(g.first<arrow_tooltip>()->image_blend, colour_mix(0x070809, c_white, 0.3));
    // The wires are told apart by the order in which they were placed: index 1 is the one on
    // BackDecoration.
    auto wires = g.all<laser_wire>();
    EXPECT_EQ(wires[0]->image_blend, 0x040506u);
    EXPECT_EQ(wires[0]->image_alpha, 1);
    EXPECT_EQ(wires[1]->image_alpha, 0.5);
    EXPECT_EQ(g.first<connection_cable>()->image_blend, 0x00FF00u);
}

// The pulse repeats every 200 frames: highest at 0, lowest at 100 and halfway between them at 50,
// where the opacity is 0.225.
TEST(Decoration, TheGradientsPulseBetweenTwentyAndTwentyFivePercent) {
    EXPECT_DOUBLE_EQ(gradient_alpha(0), 0.25);
    EXPECT_DOUBLE_EQ(gradient_alpha(100), 0.2);
    EXPECT_DOUBLE_EQ(gradient_alpha(200), 0.25);
    EXPECT_DOUBLE_EQ(gradient_alpha(50), 0.225);
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 6, 4);
    test::place(r, "secret_gradient", 1, 1);
    test::place(r, "make_screen_black", 1, 1);
    r.instances.back().layer = "Walls";
    sg.start(r);
    // Stops at the low point of the pulse, where the opacity differs most from its starting value.
    sg.h->frames(100);
    EXPECT_DOUBLE_EQ(sg.g().first<secret_gradient>()->image_alpha, 0.2);
    EXPECT_EQ(sg.g().first<make_screen_black>()->depth, 301);
}

TEST(Decoration, TechPiecesTurnByQuarterTurns) {
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 6, 4);
    test::place(r, "levelstyler", 0, 0);
    // A dozen pieces are checked, as each may end up with a different turn.
    for (int k = 0; k < 12; ++k) test::place(r, "tech_01", 1, 1);
    sg.start(r);
    sg.h->frames(1);
    for (tech_01* t : sg.g().all<tech_01>()) {
        // A remainder of 0 accepts 0, 90, 180 and 270 alike, so the test does not depend on which
        // turn a piece gets.
        EXPECT_EQ(std::fmod(t->image_angle, 90.0), 0);
        EXPECT_EQ(t->rotation_speed, 0);
        EXPECT_NE(t->image_blend, c_white);
    }
}

}  // namespace
}  // namespace vk
