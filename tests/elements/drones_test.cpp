// Drones, piranhas, their spawners and marker, and the protector.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_general.hpp"
#include "elements/drones.hpp"
#include "elements/enemy_rooms.hpp"
#include "player/room_reset.hpp"
#include "player/snail_support.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// Squid enabled without predicting: enemies read only its position and `enabled`.
void enable_ai(ai_general& ai) {
    ai.setting_combletely_disabled = true;
    ai.enabled = true;
}

// Each difficulty gets its own room, because the EnemyRoom constructor stores the difficulty
// before it starts the room. The rate is checked before any frame has run, so it must already be
// set by the time the room is up.
TEST(DroneSpawner, ReleasesWhenSquidStartsAndTheNextSpawnRateFramesAfterTheLastDied) {
    for (int diff = 0; diff < 4; ++diff) {
        static constexpr int rates[4] = {80, 40, 20, 10};
        EnemyRoom r({placed("drone_spawner", 600, 200), placed("ai_general", 1200, 900, 1, 1, 0, "Player")}, diff,
                    false);
        auto* s = r.first<drone_spawner>();
        EXPECT_DOUBLE_EQ(s->spawn_rate, rates[diff]);
        r.frames(30);
        EXPECT_EQ(r.count("enemy_drone"), 0) << "no drone while Squid waits";
        enable_ai(*r.first<ai_general>());
        r.frames(1);
        // An assert rather than an expect, since the drone is dereferenced a few lines on.
        ASSERT_EQ(r.count("enemy_drone"), 1);
        // Fifty frames outlast the rates 40, 20 and 10, so a countdown that kept running beside a
        // living drone would show up here as a second one.
        r.frames(50);
        EXPECT_EQ(r.count("enemy_drone"), 1) << "one at a time";
        auto* d = r.first<enemy_drone>();
        d->hp = 0;
        // The drone has to be gone as soon as this call returns. If it were still counted, the
        // loop below would not run at all and `waited` would stay 0.
        d->user(0);
        int waited = 0;
        // The limit of 200 lies well above the slowest rate of 80, so a spawner that never
        // releases fails the comparison instead of hanging the test. The frame that brings the new
        // drone is counted too: on difficulty 3 it appears in the tenth frame.
        while (r.count("enemy_drone") == 0 && waited < 200) {
            r.frames(1);
            ++waited;
        }
        EXPECT_EQ(waited, rates[diff]) << "difficulty " << diff;
    }
}

TEST(DroneSpawner, TheResetRemovesTheDroneAndAFreshOneLeavesWhenSquidIsBack) {
    EnemyRoom r({placed("drone_spawner", 600, 200), placed("ai_general", 1200, 900, 1, 1, 0, "Player"),
                 placed("player", 300, 1000, 1, 1, 0, "Player")});
    auto* ai = r.first<ai_general>();
    enable_ai(*ai);
    r.frames(2);
    ASSERT_EQ(r.count("enemy_drone"), 1);
    // The count is read with no frame in between, so the reset itself must remove the drone. `ai`
    // is used again afterwards, which relies on the reset keeping that same Squid instance.
    room_reset(r.g);
    EXPECT_EQ(r.count("enemy_drone"), 0);
    r.frames(5);
    EXPECT_EQ(r.count("enemy_drone"), 0) << "Squid waits for the snail's first move";
    enable_ai(*ai);
    r.frames(1);
    EXPECT_EQ(r.count("enemy_drone"), 1);
}

// What stands between the chaser at x 500 and Squid at x 1100: a full-height column at x 780.
TEST(Chasers, ThePiranhaSeesThroughGlassAndDoorsTheDroneThroughNothing) {
    // `blocker` is the kind name of the column, and an empty string leaves the line of sight open.
    // That first case shows that both chasers can see this far, so a false in a later row is down
    // to the column.
    struct Case {
        const char* blocker;
        bool piranha_sees, drone_sees;
    };
    const Case cases[] = {{"", true, true},
                          {"wall", false, false},
                          {"glass", true, false},
                          {"manual_door", true, false},
                          {"door_leveleditor", true, false}};
    for (const Case& c : cases)
        for (const char* chaser : {"enemy_piranha", "enemy_drone"}) {
            EnemyRoom r({placed(chaser, 500, 500), placed("ai_general", 1100, 500, 1, 1, 0, "Player")}, 3, false);
            const std::string b = c.blocker;
            Instance* col = nullptr;
            if (b == "door_leveleditor") {
                KindId k = test::ensure_box_kind<12>(r.g, "door_leveleditor");
                // The doors are placed at x 810, half a 60 px tile to the right of the 780 used
                // for wall and glass.
                col = r.g.create_kind(k, 810, 540, r.g.find_layer("Walls"), 0, true);
                col->solid = true;
            } else if (b == "manual_door") {
                col = create_named(r.g, b, 810, 0, "Walls");
                set_field(*col, "yscale", 18.0);
            } else if (!b.empty()) {
                col = create_named(r.g, b, 780, 0, "Walls");
            }
            // A wall tile is 60 px high, so a scale of 18 gives 1080 px, the whole height of the
            // room, and leaves no gap to look through above or below.
            if (col) col->image_yscale = 18;
            // The editor door holds its full length in `yscale` and would shut to it.
            if (col && b == "door_leveleditor" && has_field(*col, "yscale")) set_field(*col, "yscale", 18.0);
            Instance* e = r.first(chaser);
            const bool expected = std::string(chaser) == "enemy_piranha" ? c.piranha_sees : c.drone_sees;
            // The flag is polled before each of the 120 frames and once after them, so even a
            // brief sighting counts. A blocked chaser has to keep it false the whole time.
            const bool saw = r.until([&] { return field_bool(*e, "target_player"); }, 120);
            EXPECT_EQ(saw, expected) << chaser << " behind " << (b.empty() ? "nothing" : b);
        }
}

TEST(Piranha, WaitsForSquidThenHuntsAndDiesFromItsHealthInShots) {
    for (int diff : {2, 3}) {
        EnemyRoom r({placed("enemy_piranha", 500, 500), placed("ai_general", 1100, 500, 1, 1, 0, "Player")}, diff,
                    false);
        auto* p = r.first<enemy_piranha>();
        r.frames(60);
        EXPECT_NEAR(p->x, 500, 1e-9) << "idle until Squid is enabled";
        enable_ai(*r.first<ai_general>());
        r.frames(30);
        EXPECT_GT(p->x, 505) << "then it hunts";
        // Difficulty 3 takes one more hit than difficulty 2, and the assert at the top of each
        // round also catches a piranha that dies too early.
        const int shots_to_kill = diff == 3 ? 3 : 2;
        for (int i = 0; i < shots_to_kill; ++i) {
            ASSERT_EQ(r.count("enemy_piranha"), 1) << "shot " << i;
            // The shot is created at rest on the piranha's current position, so the hit does not
            // depend on where the hunt has taken it.
            r.shoot(p->x, p->y, 0, 0);
            r.frames(1);
            // The order of the two operands matters: after the last shot the piranha is gone, and
            // `p` may only be read while the count says it still exists.
            EXPECT_TRUE(r.count("enemy_piranha") == 0 || p->scared) << "scared from the first hit on";
        }
        EXPECT_EQ(r.count("enemy_piranha"), 0);
    }
}

TEST(Piranha, EachTakingOfGunThreeReleasesOneUpToTheCap) {
    EnemyRoom r({placed("spawn_piranhia_when_down_collected", 900, 500), placed("player", 300, 1000, 1, 1, 0, "Player")});
    r.frames(1);
    player* p = r.p();
    p->gun_equipped = 3;
    r.frames(1);
    EXPECT_EQ(r.count("enemy_piranha"), 1);
    r.frames(5);
    EXPECT_EQ(r.count("enemy_piranha"), 1) << "holding the gun releases no more";
    p->gun_equipped = 2;
    r.frames(1);
    p->gun_equipped = 3;
    r.frames(1);
    EXPECT_EQ(r.count("enemy_piranha"), 2) << "taking it up again releases a second";
    // Odd rounds take gun 3 and even rounds put it away, which makes ten more takings. With the
    // two piranhas already out that would be 12 without a limit, so the check needs a cap no
    // higher than that.
    for (int i = 0; i < 20; ++i) {
        p->gun_equipped = i % 2 ? 3 : 0;
        r.frames(1);
    }
    EXPECT_EQ(r.count("enemy_piranha"), piranhas_alive_cap);
}

TEST(Protector, ChasesBySnailDistanceFromItsStartNotFromItself) {
    struct Case {
        double snail_x, snail_y;
        double protector_x;
        bool follows;
    };
    const Case cases[] = {
        {700, 700, 400, true},     // 316 px from the start: it chases
        {1650, 500, 1600, false},  // right next to it, but 1250 px from its start: it heads home
    };
    for (const Case& c : cases) {
        EnemyRoom r({placed("protector", 400, 400), placed("player", c.snail_x, c.snail_y, 1, 1, 0, "Player")}, 3, false);
        auto* pr = r.first<protector>();
        // Only the current position moves and the start stays at 400, 400, which pulls the two
        // distances apart. In the second case the snail is 50 px away horizontally from the
        // protector but 1250 px from its start, so measuring from the wrong point would flip the
        // result.
        pr->x = c.protector_x;
        const double x0 = pr->x;
        r.p()->y = c.snail_y;
        r.frames(1);
        EXPECT_EQ(pr->following, c.follows) << c.snail_x;
        if (!c.follows) EXPECT_LT(pr->x, x0) << "on its way home";
    }
    // Shots only take 5 % off its speed.
    EnemyRoom r({placed("protector", 400, 400)}, 3, false);
    auto* pr = r.first<protector>();
    r.frames(3);
    pr->hspeed = 10;
    pr->vspeed = 0;
    // The shot waits 10 px ahead, exactly one frame of travel at `hspeed` 10, so the two meet
    // within the single frame that follows. The protector must survive the hit and the shot must
    // be used up.
    r.shoot(pr->x + 10, pr->y, 0, 0);
    r.frames(1);
    EXPECT_EQ(r.count("protector"), 1);
    EXPECT_EQ(r.count("sh_projectile"), 0);
}

}  // namespace
}  // namespace vk
