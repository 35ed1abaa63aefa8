// The Christmas tree: how many baubles it needs, which baubles count, and its fade.
#include <gtest/gtest.h>

#include <algorithm>

#include "../player/snail_support.hpp"
#include "core/level_table.hpp"
#include "runtime/by_name.hpp"
#include "player/player_death.hpp"
#include "world/christmas_tree.hpp"

namespace vk {
namespace {

// Drives the tree and its baubles frame by frame and checks the tree's count, a bauble's swing and
// the fade to the next room. The fixture sets the difficulty before it creates the tree, because
// the needed number is read right after creation with no frame run. Baubles are then put on or off
// the needles, and one frame lets them decide whether they hang and add to balls_on_tree. The last
// test uses the hat room's own tree instead, where a death hangs the bauble.
struct TreeRoom : test::SnailRoom {
    explicit TreeRoom(int difficulty = 0, const char* room = "test_flat") : SnailRoom(room) {
        gl().save_difficulty = difficulty;
        destroy_all_named(g, "christmas_tree");  // a room's own tree gives way to the test's
        tree = g.create<christmas_tree>(p()->x + 600, p()->y - 200, "Goal");
    }
    christmas_tree* tree = nullptr;
    // A bauble on the tree's needles, or well off it.
    bauble* ball(bool on) { return g.create<bauble>(tree->x + (on ? 0 : 700), tree->y - 150, "Goal"); }
};

TEST(ChristmasTree, TheBaublesNeededFollowTheDifficulty) {
    // Indexed by difficulty: 0 and 1 both need five baubles, 2 needs two and 3 needs one.
    const int needed[] = {5, 5, 2, 1};
    for (int d = 0; d < 4; ++d) {
        TreeRoom r(d);
        EXPECT_EQ(r.tree->required_balls_on_tree, needed[d]) << "difficulty " << d;
        EXPECT_EQ(r.tree->balls_on_tree, 0);
    }
}

TEST(ChristmasTree, OnlyABaubleOnTheTreeAtItsFirstStepCounts) {
    TreeRoom r(0);
    bauble* on = r.ball(true);
    bauble* off = r.ball(false);
    r.frames(1);
    EXPECT_EQ(on->on_tree, 1);
    EXPECT_EQ(off->on_tree, 0);
    EXPECT_EQ(r.tree->balls_on_tree, 1);
    off->x = r.tree->x;  // moved onto the tree later: it decided already
    r.frames(3);
    EXPECT_EQ(r.tree->balls_on_tree, 1);
    bauble* gone = r.ball(true);
    // It never joined the count, so its removal must not take one off: the total stays 1, from the
    // first bauble.
    gone->instance_destroy();  // before its first step
    r.frames(1);
    EXPECT_EQ(r.tree->balls_on_tree, 1);
    on->instance_destroy();
    EXPECT_EQ(r.tree->balls_on_tree, 0) << "a hanging bauble taken away no longer counts";
    // This one stands at the tree's x by now but was never counted, so destroying it must leave 0
    // and not -1.
    off->instance_destroy();
    EXPECT_EQ(r.tree->balls_on_tree, 0);
}

TEST(ChristmasTree, ABaubleSwingsBetweenItsStartAndTheMirroredAngle) {
    TreeRoom r(0);
    bauble* b = r.ball(true);
    const double a0 = b->image_angle;
    EXPECT_GE(a0, -20);
    EXPECT_LE(a0, -10);
    // Both extremes open at the starting angle and widen with the swing: a start of -15 must reach
    // about 15 and fall back to about -15.
    double lo = a0, hi = a0;
    for (int i = 0; i < 400; ++i) {
        r.frames(1);
        lo = std::min(lo, static_cast<double>(b->image_angle));
        hi = std::max(hi, static_cast<double>(b->image_angle));
    }
    EXPECT_NEAR(hi, -a0, 1.0) << "no damping";
    EXPECT_NEAR(lo, a0, 1.0);
}

TEST(ChristmasTree, ACompleteTreeFadesToTheNextRoomAfter360FramesWithoutAWin) {
    TreeRoom r(0, "RoomOfHats");  // the room's own difficulty: nothing restarts it
    const RoomId hats = r.g.room();
    for (int i = 0; i < 5; ++i) r.ball(true);
    r.frames(1);
    ASSERT_TRUE(r.tree->complete());
    EXPECT_EQ(r.tree->next_level_timer, 0) << "the tree stepped before its baubles decided";
    // The timer runs one frame behind the baubles: 1 + 359 frames leave it at 359, and one frame
    // more starts the transition.
    r.frames(359);
    EXPECT_EQ(r.tree->next_level_timer, 359);
    EXPECT_FALSE(exists_named(r.g, "level_transition"));
    r.frames(1);
    EXPECT_TRUE(exists_named(r.g, "level_transition"));
    const RoomId next = room_after_in_order(r.g, hats);
    // Stops when the room changes or after 200 frames, so a fade that never ends fails the next
    // check instead of hanging the test.
    for (int i = 0; i < 200 && r.g.room() == hats; ++i) r.frames(1);
    EXPECT_EQ(r.g.room(), next);
    EXPECT_EQ(level_dat_get_beaten_on_diff(r.g, hats), -1) << "the tree's fade is no win";
}

TEST(ChristmasTree, ABaubleTakenAwayAfterItsTreeIsGoneCountsOnNothing) {
    TreeRoom r(0);
    bauble* b = r.ball(true);
    r.frames(1);
    ASSERT_EQ(b->on_tree, 1);
    r.tree->instance_destroy();
    r.frames(1);
    ASSERT_FALSE(r.g.exists<christmas_tree>());
    b->instance_destroy();  // no tree to count down on: nothing happens
    r.frames(1);
    EXPECT_FALSE(r.g.exists<bauble>());
    christmas_tree* fresh = r.g.create<christmas_tree>(r.p()->x + 600, r.p()->y - 200, "Goal");
    r.frames(1);
    EXPECT_EQ(fresh->balls_on_tree, 0) << "a new tree starts from none";
}

TEST(ChristmasTree, ADeathOnTheHatRoomsTreeHangsABaubleAndOneElsewhereDoesNot) {
    // A plain SnailRoom keeps the tree the room places itself; TreeRoom would destroy it and put
    // in its own.
    test::SnailRoom r("RoomOfHats");
    r.frames(2);
    christmas_tree* tree = r.g.first<christmas_tree>();
    ASSERT_NE(tree, nullptr) << "the hat room has its tree";
    EXPECT_EQ(tree->balls_on_tree, 0);
    // A death away from the tree hangs nothing.
    r.unlock();
    player_death(r.g, 90, 10);
    // p() is tested before dead is read, so a frame without a snail is not dereferenced.
    ASSERT_TRUE(r.until([&] { return r.p() && r.p()->dead == -1; }, 400));
    EXPECT_FALSE(r.g.exists<bauble>());
    // One on its needles does.
    r.p()->x = tree->x;
    // The same height above the tree that TreeRoom::ball uses for a bauble on the needles.
    r.p()->y = tree->y - 150;
    player_death(r.g, 90, 10);
    r.frames(3);
    EXPECT_TRUE(r.g.exists<bauble>());
    EXPECT_EQ(tree->balls_on_tree, 1);
    ASSERT_TRUE(r.until([&] { return r.p() && r.p()->dead == -1; }, 400));
    EXPECT_EQ(tree->balls_on_tree, 1) << "the bauble stays through the room's reset";
}

}  // namespace
}  // namespace vk
