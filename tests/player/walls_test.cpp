// The wall kinds: their flicker, visibility, masks and the kinds that come and go.
#include <gtest/gtest.h>

#include <set>

#include "player/wall.hpp"
#include "core/level_table.hpp"
#include "player/wall_brain.hpp"
#include "runtime/collision.hpp"
#include "styling/colour.hpp"
#include "../styling/styling_rooms.hpp"

namespace vk {
namespace {

using test::rgb;
using test::StylingGame;

// Each test starts a fresh headless game on a 5 x 5 room, usually holding a single block, then
// steps whole frames and reads the live instance's fields. The helper builds the room, places the
// block, starts the game and returns the first instance of K, which belongs to that game, so the
// StylingGame must outlive the pointer. Globals and the random seed that shape a wall's creation
// are set before the helper runs, because the room start already creates the wall and arms its
// first update.
template <class K>
K* one(StylingGame& sg, const std::string& kind, double i = 1, double j = 1, double angle = 0,
       const std::string& room = "r") {
    RoomDef r = test::styled_room(room, 5, 5);
    test::place(r, kind, i, j, 1, 1, angle);
    sg.start(r);
    return sg.g().first<K>();
}

TEST(Walls, PulseBetweenNinetyFiveAndAHundredPercentWhileLit) {
    StylingGame sg;
    sg.globals().level_flicker = 0;
    wall* w = one<wall>(sg, "wall");
    std::vector<uint32_t> seen;
    for (int f = 0; f < 300; ++f) {
        sg.h->frames(1);
        seen.push_back(w->image_blend);
    }
    std::set<int> reds;
    // The first 20 samples are left out because a wall's first update may come as late as the
    // tenth frame.
    for (size_t f = 20; f < seen.size(); ++f) {
        EXPECT_EQ(colour_green(seen[f]), 0);
        EXPECT_EQ(colour_blue(seen[f]), 0);
        reds.insert(colour_red(seen[f]));
        EXPECT_GE(colour_red(seen[f]), 242);
        // With 300 samples this compares frames 20 to 199 with frames 120 to 299.
        if (f + 100 < seen.size()) {
            EXPECT_EQ(seen[f], seen[f + 100]) << "a period of 100 frames";
        }
    }
    // More than five shades prove that the colour moves, since a constant 255 would pass all the
    // range checks above.
    EXPECT_GT(reds.size(), 5u);
    EXPECT_TRUE(reds.count(255));
    EXPECT_TRUE(w->on);
}

TEST(Walls, WithTheLightsOutEveryUpdateIsDark) {
    StylingGame sg;
    sg.globals().level_flicker = 1;
    wall* w = one<wall>(sg, "wall");
    sg.h->frames(1);
    sg.styling().walls_brightness_when_lights_are_out = 0.5;
    for (int f = 0; f < 60; ++f) {
        sg.h->frames(1);
        // The alarm reads 10 when an update has just rearmed it, so only those frames are judged.
        // Any update in the frame before the brightness was set has already counted down to 9 by
        // the first look.
        if (w->alarm[0] == 10) {
            // Half of 255 is 127.5, which rounds up to 128.
            EXPECT_EQ(w->image_blend, rgb(128, 0, 0));
            EXPECT_FALSE(w->on);
        }
    }
}

// At one update every ten frames, 2000 frames give about 200 updates. Asking for more than 50 of
// each outcome leaves wide room for chance around an even split.
TEST(Walls, FlickeringLightsGoOutSomeOfTheTime) {
    StylingGame sg;
    sg.globals().level_flicker = 0.5;
    wall* w = one<wall>(sg, "wall");
    int dark = 0, lit = 0;
    for (int f = 0; f < 2000; ++f) {
        sg.h->frames(1);
        // The conditional picks which counter to raise, once per update rather than once per
        // frame.
        if (w->alarm[0] == 10) (w->on ? lit : dark) += 1;
    }
    EXPECT_GT(dark, 50);
    EXPECT_GT(lit, 50);
}

TEST(Walls, WallBCarriesItsBrightnessInGreenWithFullBlue) {
    StylingGame sg;
    sg.globals().level_flicker = 0;
    wallB* w = one<wallB>(sg, "wallB");
    // Twelve frames take the wall past its first update, which comes by the tenth.
    sg.h->frames(12);
    EXPECT_EQ(colour_red(w->image_blend), 0);
    EXPECT_EQ(colour_blue(w->image_blend), 255);
    EXPECT_GE(colour_green(w->image_blend), 242);
    // With red in the low byte, 16776960 is 0xFFFF00, full green and blue, and 16711680 is
    // 0xFF0000, blue alone. Between dark and lit only green therefore changes.
    EXPECT_EQ(w->base_col, 16776960u);
    EXPECT_EQ(w->base_col_dark, 16711680u);
}

TEST(Walls, OutsideTheRoomAPlainWallHidesButStillBlocksAndWallBStaysVisible) {
    // Cells run from 0 to 4 on both axes, so -1 and 5 lie one step beyond each of the four sides;
    // the check after the loop takes 4, 4 as the last cell inside.
    for (auto [i, j] : {std::pair{-1.0, 1.0}, {1.0, -1.0}, {5.0, 1.0}, {1.0, 5.0}}) {
        StylingGame a, b;
        wall* w = one<wall>(a, "wall", i, j);
        EXPECT_FALSE(w->visible);
        EXPECT_TRUE(w->solid);
        EXPECT_TRUE(one<wallB>(b, "wallB", i, j)->visible);
    }
    StylingGame c;
    EXPECT_TRUE(one<wall>(c, "wall", 4, 4)->visible);
}

// The turn is measured as the shortest way to 0, so 359 counts as -1 and stays plain. The limit
// lies between 2 and 2.5 degrees on the positive side.
TEST(Walls, TurnedBlocksTakeTheRotatableMask) {
    for (auto [angle, rotatable] : {std::pair{0.0, false}, {2.0, false}, {-2.0, false}, {2.5, true}, {45.0, true},
                                    {359.0, false}, {180.0, true}}) {
        StylingGame sg;
        wall* w = one<wall>(sg, "wall", 1, 1, angle);
        sg.h->frames(1);
        EXPECT_EQ(w->mask_index, no_sprite) << "not before its second frame";
        sg.h->frames(1);
        EXPECT_EQ(w->mask_index == sg.g().sprites.find("spr_wall_mask_rotatable"), rotatable) << angle;
    }
}

TEST(Walls, ABlockTurnedByAHairCollidesAsThePlainSquare) {
    // Just inside the plain square's bottom-left corner: a turn about the top-left corner moves
    // that corner 60 x sin(angle) px to the right, so only an unturned square holds the point.
    struct Case {
        double angle;
        bool holds_corner;
    };
    for (Case c : {Case{0, true}, Case{2, true}, Case{-2, true}, Case{10, false}, Case{45, false}}) {
        SCOPED_TRACE(c.angle);
        StylingGame sg;
        wall* w = one<wall>(sg, "wall", 1, 1, c.angle);
        sg.h->frames(2);  // the turned mask, when it comes, comes on the second frame
        // The block spans 60 to 120 px, so the point is half a pixel inside its corner. A real
        // turn of 2 degrees would shift the corner by 60 x sin(2) = 2.1 px and lose the point;
        // holding it shows that the plain square is used.
        EXPECT_EQ(sg.g().collision().collision_point(60.5, 119.5, *w, true), c.holds_corner);
        EXPECT_TRUE(sg.g().collision().collision_point(90, 90, *w, true)) << "the middle is always inside";
    }
}

// The alarm is read before any frame runs, so it is the delay given at creation. Forty seeds must
// spread it within 1 to 10, while the elevator room and a running restart timer replace the random
// delay with 1 and 2.
TEST(Walls, FirstUpdateTimings) {
    std::set<int> firsts;
    for (int k = 0; k < 40; ++k) {
        StylingGame sg;
        // Seeding has to come before the wall is created, since the delay is drawn then; adding 1
        // avoids a seed of 0.
        sg.g().fx_rng.set_seed(static_cast<uint64_t>(k) + 1);
        firsts.insert(one<wall>(sg, "wall")->alarm[0]);
    }
    EXPECT_GT(firsts.size(), 3u);
    EXPECT_GE(*firsts.begin(), 1);
    EXPECT_LE(*firsts.rbegin(), 10);
    StylingGame elevator;
    EXPECT_EQ(one<wall>(elevator, "wall", 1, 1, 0, "the_elevator")->alarm[0], 1);
    StylingGame debug;
    debug.globals().testing_restart_level_timer = 30;
    EXPECT_EQ(one<wall>(debug, "wall")->alarm[0], 2);
}

TEST(Walls, WalkthroughBlocksForTenFramesThenNeverAgain) {
    StylingGame sg;
    wall_walkthrough* w = one<wall_walkthrough>(sg, "wall_walkthrough");
    // Frames 1 to 9 must still block; the tenth, run after the loop, opens the wall.
    for (int f = 1; f < 10; ++f) {
        sg.h->frames(1);
        EXPECT_TRUE(w->solid) << f;
    }
    sg.h->frames(1);
    EXPECT_FALSE(w->solid);
    sg.h->frames(30);
    EXPECT_FALSE(w->solid);
    EXPECT_NE(w->image_blend, 0u) << "it flickers like a wall";

    StylingGame sg2;
    wall_walkthrough2* w2 = one<wall_walkthrough2>(sg2, "wall_walkthrough2");
    EXPECT_TRUE(w2->solid);
    sg2.h->frames(1);
    EXPECT_FALSE(w2->solid);
}

TEST(Walls, ComeBackLaterGoesOnceTheRoomIsBeaten) {
    struct Case {
        // A value of -1 means the room was never beaten, while 0 is already a difficulty it was
        // beaten on.
        int beaten_on;
        bool exploration;
        bool present;
    };
    // The room's row in the level table, as the game's setup fills it, says whether it was beaten.
    for (Case c : {Case{-1, false, true}, Case{0, false, false}, Case{2, false, false}, Case{3, false, false},
                   Case{-1, true, false}}) {
        StylingGame sg;
        RoomDef r = test::styled_room("r", 5, 5);
        test::place(r, "wall_come_back_later", 1, 1);
        // The room is registered by hand instead of through the helper because its level row needs
        // the room id and must be filled before the start, which decides whether the wall stays.
        sg.g().add_room(r);
        const RoomId id = sg.g().room_id("r");
        level_dat_add(sg.g(), id, 1, "", "001", {}, false, 1, {});
        if (c.beaten_on >= 0) level_dat_set_beaten_on_diff(sg.g(), id, c.beaten_on);
        sg.globals().save_exploration_mode = c.exploration;
        sg.g().start(id);
        EXPECT_EQ(sg.g().first<wall_come_back_later>() != nullptr, c.present) << c.beaten_on << " " << c.exploration;
    }
}

TEST(Walls, TransparentWallsAreFaint) {
    StylingGame sg;
    wall_transparent* w = one<wall_transparent>(sg, "wall_transparent");
    EXPECT_EQ(w->image_alpha, 0.3);
    EXPECT_TRUE(w->solid);
    EXPECT_TRUE(w->is<wall>());
}

TEST(Walls, TestwallTakesWallBAndHides) {
    StylingGame sg;
    RoomDef r = test::styled_room("r", 5, 5);
    test::place(r, "levelstyler", 0, 0);
    test::place(r, "testwall", 1, 1);
    sg.start(r);
    testwall* t = sg.g().first<testwall>();
    EXPECT_TRUE(t->visible);
    // The first frame both hides the block and gives it the styler's colour, so the visibility
    // check has to come before it.
    sg.h->frames(1);
    EXPECT_FALSE(t->visible);
    EXPECT_EQ(t->image_blend, sg.styler()->col_wall_B);
}

// The blue share is drawn once per wall from the seeded generator. It stays the same in the lit,
// dark and current colours, while red and green move together as the brightness.
TEST(BrainWall, MixesBothGradientsByItsOwnShare) {
    std::set<int> shares;
    for (int k = 0; k < 20; ++k) {
        StylingGame sg;
        sg.g().fx_rng.set_seed(static_cast<uint64_t>(k) * 7 + 3);
        sg.globals().level_flicker = 0;
        wall_brain* w = one<wall_brain>(sg, "wall_brain");
        int b = colour_blue(w->base_col);
        shares.insert(b);
        EXPECT_EQ(w->base_col, rgb(255, 255, b));
        EXPECT_EQ(w->base_col_dark, rgb(0, 0, b));
        for (int f = 0; f < 120; ++f) {
            sg.h->frames(1);
            // A blend of 0 carries no share to compare, so such frames are skipped.
            if (w->image_blend == 0) continue;
            EXPECT_EQ(colour_blue(w->image_blend), b);
            EXPECT_EQ(colour_red(w->image_blend), colour_green(w->image_blend));
            // 0.8 x 255 = 204 is the floor with the flicker off.
            EXPECT_GE(colour_red(w->image_blend), 204) << "80 % of full in a lit room";
        }
    }
    EXPECT_GT(shares.size(), 10u);
}

}  // namespace
}  // namespace vk
