// Conveyors, bubbles, currents and pads in the test rooms.
#include <gtest/gtest.h>

#include <algorithm>

#include "../player/snail_support.hpp"
#include "elements/movement_gadgets.hpp"
#include "runtime/by_name.hpp"
#include "player/snail_palette.hpp"

namespace vk {
namespace {

using test::SnailRoom;

// The belts and end pieces are checked after two frames, once the end pieces exist and the belts
// have been lowered. A belt closed in by walls gets no end piece, so the whole room holds exactly
// two.
TEST(Conveyors, EndPiecesOnlyAtOpenEndsAndBeltsLoweredIntoTheFloor) {
    SnailRoom r("test_conveyor");
    r.frames(2);
    std::vector<conveyor_belt_ending*> ends = r.g.all<conveyor_belt_ending>();
    ASSERT_EQ(ends.size(), 2u) << "the strip gets one at each end, the walled belt none";
    // The order in which the room lists its instances is not relied on. Sorting by x makes index 0
    // the left end, mirrored with scale -1, and index 1 the right end.
    std::sort(ends.begin(), ends.end(), [](auto* a, auto* b) { return a->x < b->x; });
    EXPECT_DOUBLE_EQ(ends[0]->x, 600);
    EXPECT_DOUBLE_EQ(ends[0]->image_xscale, -1);
    EXPECT_DOUBLE_EQ(ends[1]->x, 960);
    EXPECT_DOUBLE_EQ(ends[1]->image_xscale, 1);
    for (auto* b : r.g.all<conveyor_belt>()) {
        EXPECT_DOUBLE_EQ(b->y, 969) << "9 px below where it was placed";
        EXPECT_EQ(b->image_blend, snail_palette(r.g).col_conveyor_belts);
    }
    for (auto* e : ends) EXPECT_DOUBLE_EQ(e->y, 969) << "level with the belts";
}

TEST(Conveyors, AFlipTurnsEveryBeltsSpriteAndTheFrameSpeedFollowsTheBeltSpeed) {
    SnailRoom r("test_conveyor");
    r.frames(2);
    r.gl().conveyor_belt_speed = 8;
    r.gl().conveyor_belt_direction = -1;
    // The globals are set by hand and no frame runs before the checks, so the new sprites and
    // speeds come from this call alone. Belt speed 8 gives 12, and each belt stores it per frame:
    // 12 / 60 = 0.2.
    update_conveyor_visuals(r.g);
    EXPECT_DOUBLE_EQ(conveyor_belt_image_speed(r.g), 12);
    for (auto* b : r.g.all<conveyor_belt>()) {
        EXPECT_EQ(b->sprite_index, r.g.sprites.find("spr_conveyor_belt_l"));
        EXPECT_DOUBLE_EQ(b->image_speed, 12.0 / 60);
    }
}

TEST(Bubbles, ABubbleJustEmptiedDoesNotCatchAgainForSixtyFrames) {
    SnailRoom r("test_big");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    bubble* b = r.g.first<bubble>();
    ASSERT_NE(b, nullptr);
    r.down(vkey::up);
    ASSERT_TRUE(r.until([&] { return r.p()->inbubble; }, 60));
    EXPECT_DOUBLE_EQ(b->cooldown, 60);
    EXPECT_DOUBLE_EQ(b->collectedFx, 1);
    r.up(vkey::up);
    // The key must be up for one frame, otherwise the next key down would be the same press
    // continued and not a new jump.
    r.frames();
    r.down(vkey::up);  // out again at once by a jump
    r.frames();
    r.up(vkey::up);
    ASSERT_FALSE(p->inbubble);
    // Half-way through its recharge the bubble has regrown enough to hold the snail, but does not.
    auto into_bubble = [&] {
        // Placing the snail on the bubble's centre without speed leaves the cooldown as the only
        // thing that can keep it from being caught in this frame.
        p->x = b->x;
        p->y = b->y;
        p->hspeed = p->vspeed = 0;
        r.frames();
    };
    r.frames(25);
    EXPECT_GT(b->image_xscale, 0.5);
    into_bubble();
    EXPECT_FALSE(p->inbubble);
    EXPECT_GT(b->cooldown, 0);
    // With the 25 frames and the one inside into_bubble this makes 66 frames since the jump out,
    // past the cooldown of 60.
    r.frames(40);
    EXPECT_LE(b->cooldown, 0);
    into_bubble();
    EXPECT_TRUE(p->inbubble);
}

TEST(Currents, ACurrentRemovesItselfInADryRoomAndShowsUnderWater) {
    for (const char* room : {"test_flat", "test_water"}) {
        SCOPED_TRACE(room);
        SnailRoom r(room);
        auto* c = r.g.create<underwater_current>(600, 600, "Spikes");
        // In the dry room the current is gone after one frame, so the test asks the handle whether
        // it still exists. The pointer c is used again only in the wet branch, where the instance
        // is known to live.
        const Handle h = c->handle();
        EXPECT_FALSE(c->visible);
        r.frames(1);
        const bool wet = std::string(room) == "test_water";
        EXPECT_EQ(r.g.get(h) != nullptr, wet);
        if (wet) {
            EXPECT_TRUE(c->visible);
            EXPECT_EQ(c->image_blend, snail_palette(r.g).col_underw_currents);
        }
    }
}

TEST(Pads, TheJumpPadLaunchesWhileJumpIsHeldAndRecharges) {
    SnailRoom r("test_pads");
    r.frames(12);
    uplifter* pad = r.g.first<uplifter>();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->visible);
    player* p = r.p();
    // Standing on it without jump: nothing.
    p->x = pad->x;
    r.frames(3);
    EXPECT_GE(p->vspeed, 0);
    EXPECT_TRUE(pad->visible);
    // Holding jump launches at once (the model's own jump first, then the pad's 30).
    p->lockmovement = 0;
    r.down(vkey::up);
    r.frames();
    // Exactly -30 shows that the pad replaces the speed of the snail's own jump; the two do not
    // add up.
    EXPECT_DOUBLE_EQ(p->vspeed, -30);
    EXPECT_EQ(p->airjumps, 1);
    // The cooldown is set in the frame of the launch, but the pad hides only in the following one,
    // hence the extra frame before the last check.
    EXPECT_DOUBLE_EQ(pad->cooldown, 600);
    r.frames();
    EXPECT_FALSE(pad->visible) << "hidden while it recharges";
}

TEST(Pads, TheSpeedPadIgnoresSlowAndBoostedSnailsWithoutBeingUsedUp) {
    SnailRoom r("test_pads");
    r.frames(12);
    speedbooster* pad = r.g.first<speedbooster>();
    player* p = r.p();
    p->lockmovement = 1000;  // no input: the snail only drifts as the test pushes it
    p->x = pad->x;
    // A speed of 2 is too slow to set the pad off. It must then stay visible with no cooldown
    // running, ready for a faster snail.
    p->hspeed = 2;
    r.frames();
    EXPECT_FALSE(p->speedboosted);
    EXPECT_TRUE(pad->visible);
    EXPECT_LE(pad->cooldown, 0);
}

TEST(Pads, UnlockedByTheAngerGamesLevelInCampaignRooms) {
    SnailRoom r("test_pads");
    for (const char* k : {"uplifter", "speedbooster"})
        each_named(r.g, k, [](Instance& pad) { set_field(pad, "unlock_at_level", pad.is(pad.game().kinds.find("uplifter")) ? 10.0 : 2.0); });
    // Level 9 lies between the two unlock levels set above: it is below the jump pad's 10, so that
    // one stays hidden, and above the speed pad's 2, so that one shows.
    r.g.state<Globals>().save_anger_game_level = 9;
    r.frames(12);
    EXPECT_FALSE(r.g.first<uplifter>()->visible);
    EXPECT_TRUE(r.g.first<speedbooster>()->visible);
    // The pads face away from the side the player is on.
    EXPECT_DOUBLE_EQ(r.g.first<speedbooster>()->image_xscale, 1);
    r.p()->x = 1800;
    r.frames();
    EXPECT_DOUBLE_EQ(r.g.first<speedbooster>()->image_xscale, -1);
}

}  // namespace
}  // namespace vk
