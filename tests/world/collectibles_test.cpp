// Exploration points and smiley coins, played in test_flat with the whole game set up: the snail
// touches them by standing on them, so the collision wiring is part of every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "core/globals.hpp"
#include "core/progress_hooks.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "world/collectibles.hpp"
#include "world/level_select.hpp"

namespace vk {
namespace {

// Brings exploration points and smiley coins onto the snail and checks what the touch changes:
// saved names, written saves, reported achievements and powered counters. The fixture swaps the
// achievement hook for one that records the ids, and keeps the save id it started from. Items are
// created away from the snail, given frames to settle, then moved onto it so that the game's own
// collision step collects them. The coin tests build on this with counters, which need a few
// frames to learn the room's coin total before coins are taken.
struct CollectRoom : test::SnailRoom {
    std::vector<std::string> achievements;
    // Saves written to the slot since the fixture was made (each write takes the next save id).
    int64_t saves_before = 0;
    CollectRoom() : SnailRoom("test_flat") {
        auto& hooks = progress_hooks(g);
        // The hook holds a pointer to this fixture, so the fixture must stay in place while the
        // game can still report achievements.
        hooks.set_achievement = [this](const std::string& id) { achievements.push_back(id); };
        // Read after the base has set up the room, so saves written during setup are not counted.
        saves_before = g.state<Globals>().save_id;
    }
    int saves() { return static_cast<int>(g.state<Globals>().save_id - saves_before); }
    std::vector<std::string>& names() { return gl().save_collected_exploration_points; }
    // A point away from the snail, settled past its first frame.
    exploration_point* point(const std::string& name, double dx = 600) {
        // The name has to be set before the two frames run: by the time the point is returned, it
        // has found out whether that name is already saved.
        auto* e = g.create<exploration_point>(p()->x + dx, p()->y, "Goal");
        e->name = name;
        frames(2);
        return e;
    }
    // Moves an instance onto the snail and runs a frame.
    void onto_snail(Instance& i) {
        // The item moves and the snail stays, so the snail touches nothing else on the way.
        i.x = p()->x;
        i.y = p()->y;
        frames();
    }
};

TEST(ExplorationPoint, CollectingStoresTheNameOnceAndSavesAtOnce) {
    CollectRoom r;
    exploration_point* e = r.point("Cave");
    EXPECT_TRUE(e->collectable);
    r.onto_snail(*e);
    EXPECT_EQ(r.names(), std::vector<std::string>{"Cave"});
    EXPECT_GE(r.saves(), 1) << "the save is written on the touch, so a death right after keeps the name";
    EXPECT_FALSE(e->collectable);
    const int saves = r.saves();
    r.frames(5);
    EXPECT_EQ(r.names().size(), 1u) << "standing on it longer adds nothing";
    EXPECT_EQ(r.saves(), saves);
    // 0x64 is 100 in each of the three channels, so the colour is the same grey in either channel
    // order.
    EXPECT_EQ(e->image_blend, 0x646464u) << "it turns grey one frame after the touch";
    EXPECT_DOUBLE_EQ(e->image_alpha, 0.5);

    // The snail dies right away: the name stays in the save and a new point of that name is grey.
    room_reset(r.g);
    r.frames(2);
    EXPECT_EQ(r.names(), std::vector<std::string>{"Cave"});
    exploration_point* again = r.point("Cave");
    EXPECT_FALSE(again->collectable);
    EXPECT_DOUBLE_EQ(again->time, 0) << "a known point rests";
    r.onto_snail(*again);
    EXPECT_EQ(r.names().size(), 1u);
}

TEST(ExplorationPoint, APointCollectedInTheHubRaisesItsTotalAtOnce) {
    CollectRoom r;
    auto* hub = r.g.create<level_selection>(-20000, r.p()->y, "Goal");  // its line far from the snail
    // The hub's own starting total is the baseline, so the test does not depend on what that
    // number is.
    const int before = hub->collected_exploration_points;
    exploration_point* e = r.point("LearnToFly");
    r.onto_snail(*e);
    EXPECT_EQ(hub->collected_exploration_points, before + 1);
    r.frames(3);
    EXPECT_EQ(hub->collected_exploration_points, before + 1) << "once";
}

TEST(ExplorationPoint, TheAchievementsComeAtFifteenThirtyAndFortySix) {
    // The touch adds one name: 13 becomes 14 and reports nothing, 14 becomes 15 and reports the
    // first, 45 becomes 46 and reports all three. Lower steps are reported again along with the
    // one just reached.
    struct Case {
        int before;  // names saved before the touch
        std::vector<std::string> reported;
    } cases[] = {
            {13, {}},
            {14, {"EXPLORATION_POINTS_1"}},
            {29, {"EXPLORATION_POINTS_1", "EXPLORATION_POINTS_2"}},
            {45, {"EXPLORATION_POINTS_1", "EXPLORATION_POINTS_2", "EXPLORATION_POINTS_3"}},
    };
    for (const auto& c : cases) {
        CollectRoom r;
        // The number in front keeps the names distinct from each other and from "Last", so the
        // touch adds exactly one more.
        for (int i = 0; i < c.before; ++i) r.names().push_back(std::to_string(i) + "_seen");
        exploration_point* e = r.point("Last");
        r.onto_snail(*e);
        EXPECT_EQ(r.achievements, c.reported) << c.before << " names before";
    }
}

TEST(ExplorationPoint, ARangedPointShowsOnlyNearTheSnail) {
    CollectRoom r;
    auto* e = r.g.create<exploration_point_ranged>(r.p()->x + 600, r.p()->y, "Goal");
    EXPECT_FALSE(e->can_trigger_squid_vl);
    EXPECT_DOUBLE_EQ(e->range, 400);
    // The point fades in over the last 100 units inside its range: at 350 of 400 it is (400 - 350)
    // / 100 = 0.5, and from 300 inwards it is fully shown. With a range of 250 the same half falls
    // at 200.
    struct Case {
        double distance, alpha;
    } cases[] = {{500, 0}, {400, 0}, {350, 0.5}, {300, 1}, {10, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(e->visibility(c.distance), c.alpha) << c.distance;
    e->range = 250;
    EXPECT_DOUBLE_EQ(e->visibility(200), 0.5) << "the range is the point's own";
}

TEST(ExplorationPoint, TheExtraPointsAddThreeToTheTotals) {
    CollectRoom r;
    // The available total gains all three extras whether or not they were found, 43 + 3 = 46. The
    // collected one gains only FinalDialogFile, 2 + 1 = 3.
    int available = 43, collected = 2;
    r.names() = {"FinalDialogFile", "SomeRowPoint"};
    add_exploration_pints_that_are_not_in_main_levels(r.g, available, collected);
    EXPECT_EQ(available, 46);
    EXPECT_EQ(collected, 3) << "only the extra names count, not a row's";
}

TEST(ExplorationPoint, TheStoryLibraryHoldsARealPoint) {
    test::SnailRoom r("story_library");
    r.frames(2);
    exploration_point* found = nullptr;
    // The name is one of the extras counted in the test before, so it must belong to a point the
    // player can really collect.
    for (auto* e : r.g.all<exploration_point>())
        if (e->name == "FinalDialogFile") found = e;
    ASSERT_NE(found, nullptr) << "the library's point is an exploration point, not a placeholder";
    EXPECT_TRUE(found->collectable);
}

// ---- smiley coins and counters ----

struct CoinRoom : CollectRoom {
    std::vector<smiley_collectable_coin*> coins;
    // The coins hang 200 above the snail, from 300 to its right and 60 apart, so none is collected
    // until take() moves it.
    void place_coins(int n) {
        for (int i = 0; i < n; ++i)
            coins.push_back(g.create<smiley_collectable_coin>(p()->x + 300 + 60 * i, p()->y - 200, "MiniGames"));
    }
    // The goal is set before any frame runs, because the counter compares it with the room's coins
    // a few frames in.
    smiley_counter* counter(double goal, double dx = -400) {
        auto* c = g.create<smiley_counter>(p()->x + dx, p()->y - 300, "Traps");
        c->smiley_goal = goal;
        return c;
    }
    // onto_snail runs the frame of the touch and 11 more outlast the flight, so the coin is
    // counted when this returns.
    void take(smiley_collectable_coin& c) {
        onto_snail(c);
        frames(11);  // the flight ends within 10 frames
    }
};

TEST(SmileyCoins, ACounterAboveTheRoomsCoinsActivatesOnTheLastOne) {
    CoinRoom r;
    r.place_coins(4);
    smiley_counter* c = r.counter(10);
    r.frames(4);
    EXPECT_DOUBLE_EQ(c->smiley_goal, 4) << "lowered to the room's coins three frames in";
    EXPECT_DOUBLE_EQ(r.p()->max_smilies, 4);
    // The goal is now 4 and not 10, so three coins leave the counter one short.
    for (int i = 0; i < 3; ++i) r.take(*r.coins[i]);
    EXPECT_DOUBLE_EQ(r.p()->collected_smilies, 3);
    EXPECT_FALSE(c->activated);
    EXPECT_FALSE(c->power_generator);
    r.take(*r.coins[3]);
    EXPECT_TRUE(c->activated);
    EXPECT_TRUE(c->power_generator);
    EXPECT_TRUE(c->powered) << "the grid was recomputed";
    EXPECT_EQ(r.coins[3]->x, -1000) << "a taken coin is out of play";
}

TEST(SmileyCoins, ACounterInARoomWithoutCoinsActivatesOnItsThirdFrame) {
    CoinRoom r;
    // With no coins the goal drops from 10 to 0, which zero collected coins already meet, so the
    // counter turns on with no touch at all.
    smiley_counter* c = r.counter(10);
    r.frames(2);
    EXPECT_FALSE(c->activated);
    r.frames(2);
    EXPECT_TRUE(c->activated);
    EXPECT_DOUBLE_EQ(c->smiley_goal, 0);
}

TEST(SmileyCoins, TheResetPutsTheCoinsBackAndTurnsTheCounterOff) {
    CoinRoom r;
    r.place_coins(2);
    smiley_counter* c = r.counter(2);
    r.frames(4);
    // Noted before the coins are taken, since a taken coin is moved away and the reset has to
    // bring it back to this spot.
    const double x0 = r.coins[0]->x, y0 = r.coins[0]->y;
    r.take(*r.coins[0]);
    r.take(*r.coins[1]);
    ASSERT_TRUE(c->activated);
    // The reset keeps the coins and the counter, so their pointers stay good, but it replaces the
    // snail, which is why r.p() is asked for again afterwards.
    room_reset(r.g);
    r.frames(4);
    EXPECT_FALSE(c->activated);
    EXPECT_FALSE(c->power_generator);
    EXPECT_FALSE(r.coins[0]->collected);
    EXPECT_EQ(r.coins[0]->x, x0);
    EXPECT_EQ(r.coins[0]->y, y0);
    ASSERT_NE(r.p(), nullptr);
    EXPECT_DOUBLE_EQ(r.p()->collected_smilies, 0) << "the new snail starts with no coins";
    r.take(*r.coins[0]);
    r.take(*r.coins[1]);
    EXPECT_TRUE(c->activated) << "earned again in the new attempt";
}

TEST(SmileyCoins, TwoCountersCountTheirLevelUps) {
    CoinRoom r;
    r.place_coins(2);
    // Both goals lie within the room's two coins, so neither is lowered, and each coin completes
    // one counter: the first at 1, the second at 2.
    smiley_counter* one = r.counter(1, -400);
    smiley_counter* two = r.counter(2, -700);
    r.frames(4);
    r.take(*r.coins[0]);
    EXPECT_TRUE(one->activated);
    EXPECT_FALSE(two->activated);
    EXPECT_DOUBLE_EQ(r.p()->smilie_counters_played, 1);
    r.take(*r.coins[1]);
    EXPECT_TRUE(two->activated);
    EXPECT_DOUBLE_EQ(r.p()->smilie_counters_played, 2) << "the second plays the next level-up sound";
}

}  // namespace
}  // namespace vk
