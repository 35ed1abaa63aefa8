// The final event horizon: the storm's rise with the snail's closeness, the push back, the
// crossing into the credits with and without the heart, and its absence after the second ending.
#include <gtest/gtest.h>

#include "../player/snail_support.hpp"
#include "core/music.hpp"
#include "core/room_transition.hpp"
#include "runtime/by_name.hpp"
#include "world/event_horizon.hpp"

namespace vk {
namespace {

// Each test builds a fresh flat room, puts a horizon or prop at a chosen place beside the snail
// and steps whole frames, so the objects' own updates do the work. What happened is then read from
// the shared globals, from the horizon's fields or from which instances exist. Flags that decide
// an ending are set before the object they affect is created, so that both its creation and its
// first update see them.
struct HorizonRoom : test::SnailRoom {
    HorizonRoom() : SnailRoom("test_flat") { unlock(); }
    // A horizon whose line (x + 30) lies `ahead` px right of the snail.
    event_horizon_final* place(double ahead) {
        return g.create<event_horizon_final>(p()->x + ahead - 30, p()->y, "Instances");
    }
};

TEST(EventHorizonFinal, ClosenessRisesOverTheLast4000Px) {
    EXPECT_DOUBLE_EQ(horizon_closeness(5000, 1000), 0);
    EXPECT_DOUBLE_EQ(horizon_closeness(5000, 0), 0);
    // Halfway through the range: the snail at 3000 is 2000 px short of the line at 5000, so 1 -
    // 2000 / 4000 = 0.5. Outside the range the value is held at 0 or 1.
    EXPECT_DOUBLE_EQ(horizon_closeness(5000, 3000), 0.5);
    EXPECT_DOUBLE_EQ(horizon_closeness(5000, 5000), 1);
    EXPECT_DOUBLE_EQ(horizon_closeness(5000, 6000), 1);
}

TEST(EventHorizonFinal, FarAwayNothingAtTheLineFullStormAndPush) {
    {
        HorizonRoom r;
        r.place(4000);
        r.frames(1);
        EXPECT_DOUBLE_EQ(r.g.state<MusicGlobals>().music_pitch, 1);
        EXPECT_DOUBLE_EQ(r.gl().screenshake, 0);
    }
    {
        HorizonRoom r;
        // One px short leaves closeness at 3999 / 4000, hence the tolerances below instead of
        // exact values.
        auto* h = r.place(1);
        const double x0 = r.p()->x;
        r.frames(1);
        EXPECT_NEAR(r.g.state<MusicGlobals>().music_pitch, 5, 0.01);
        EXPECT_NEAR(r.gl().screenshake, 40, 0.5);
        EXPECT_NEAR(x0 - r.p()->x, 9, 0.5) << "pushed back 9 px";
        EXPECT_FALSE(h->crossed);
    }
}

TEST(EventHorizonFinal, CrossingSavesForTheLevelSelectAndFadesIntoTheCredits) {
    for (bool heart : {false, true}) {
        HorizonRoom r;
        r.gl().save_heart_fixed = heart;
        auto* h = r.place(-20);  // the snail already beyond the line
        r.frames(1);
        EXPECT_TRUE(h->crossed);
        EXPECT_TRUE(h->persistent);
        EXPECT_EQ(r.gl().credits_mode, heart ? 2 : 1);
        EXPECT_EQ(r.gl().save_final_final_credits_reached, heart);
        auto* t = r.g.first<level_transition>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->target_room, r.g.room_id("EndGameCredits"));
    }
}

TEST(EventHorizonFinal, GoneAfterTheSecondEnding) {
    HorizonRoom r;
    r.gl().save_final_final_credits_reached = true;
    r.place(100);
    r.frames(1);
    EXPECT_FALSE(r.g.exists<event_horizon_final>());
    EXPECT_EQ(r.g.first<level_transition>(), nullptr);
}

TEST(EventHorizon, StandingAtTheLineRevealsTheRewardOnce) {
    HorizonRoom r;
    auto* h = r.g.create<event_horizon>(r.p()->x, r.p()->y, "Instances");
    r.frames(200);
    EXPECT_GT(h->player_on_horizon_time, 150);
    h->x = r.p()->x + 500;  // away from the line: the count starts again
    r.frames(1);
    EXPECT_EQ(h->player_on_horizon_time, 0);
    h->x = r.p()->x;
    // Counting from 0, 352 frames are enough for the reveal; the count then becomes -1, which
    // marks it as done.
    r.frames(352);
    EXPECT_EQ(h->player_on_horizon_time, -1);
    EXPECT_TRUE(exists_named(r.g, "dialog_file_pedestal"));
    EXPECT_EQ(r.g.count(r.g.kinds.find("exploration_point")), 1);
    // This wait is longer than the 352 frames that gave the first reveal, so a count that started
    // over would show as a second point.
    r.frames(400);
    EXPECT_EQ(r.g.count(r.g.kinds.find("exploration_point")), 1) << "once per visit";
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(EndingProps, GoneAfterTheSecondEndingAndTheSparkWithTheHeart) {
    struct Case {
        bool final_credits, heart, flame_stays, sparkly_stays;
    };
    // The flame depends on the final credits alone; the spark also goes when the heart is fixed.
    const Case cases[] = {
        {false, false, true, true},
        {true, false, false, false},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        test::SnailRoom r("test_flat");
        r.gl().save_final_final_credits_reached = c.final_credits;
        r.gl().save_heart_fixed = c.heart;
        r.g.create<end_flame>(r.p()->x, r.p()->y, "Instances");
        r.g.create<end_sparkly>(r.p()->x, r.p()->y, "Instances");
        r.frames(3);
        SCOPED_TRACE(testing::Message() << c.final_credits << c.heart);
        EXPECT_EQ(r.g.exists<end_flame>(), c.flame_stays);
        EXPECT_EQ(r.g.exists<end_sparkly>(), c.sparkly_stays);
    }
}

}  // namespace
}  // namespace vk
