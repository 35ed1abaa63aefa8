// The races: the squid's speed along its path, the race rooms' tables, and the finish line that
// decides the race, in the shipped race room and in rooms built by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../elements/enemy_rooms.hpp"
#include "core/globals.hpp"
#include "harness.hpp"
#include "minigames/races.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_globals.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(Races, TheSquidSlowsFromSixFifthsToFourFifthsOfItsSpeedAlongThePath) {
    const double top = race_room_speed("C_05_race_tutorial", 3, false);
    EXPECT_EQ(top, 12.5);
    EXPECT_DOUBLE_EQ(race_squid_speed(top, 0), 15);
    EXPECT_DOUBLE_EQ(race_squid_speed(top, 0.5), 12.5);
    EXPECT_DOUBLE_EQ(race_squid_speed(top, 1), 10);
}

TEST(Races, TheWaterRunSlowsTheSquidOnlyInTheLongRace) {
    for (const char* room : {"C_05_race_tutorial", "C_06_long_race", "C_09_danger_race", "C_12_shooter_race"})
        for (int d = 0; d <= 3; ++d) {
            const double normal = race_room_speed(room, d, false), water = race_room_speed(room, d, true);
            ASSERT_GT(normal, 0) << room;
            if (std::string(room) == "C_06_long_race") EXPECT_LT(water, normal) << room << " " << d;
            else EXPECT_GT(water, normal) << room << " " << d;
        }
    EXPECT_EQ(race_room_speed("A_03_hello_spikes", 0, false), 0);
}

// The shipped tutorial race at a difficulty: the squid waits for the snail's first move and then
// runs at its room's speed.
struct TutorialRace {
    test::Harness h{true};
    Game& g = h.g();
    explicit TutorialRace(int difficulty) {
        g.start(g.room_id("C_05_race_tutorial"));
        g.state<Globals>().save_difficulty = difficulty;
        g.restart_room();
        h.frames(1);
    }
    r_squid& squid() { return *g.first<r_squid>(); }
};

TEST(Races, TheTutorialSquidWaitsForTheFirstMoveThenRunsAtItsDifficultysSpeed) {
    TutorialRace r(3);
    EXPECT_EQ(r.squid().path_speedy, 12.5);
    r.h.frames(60);
    EXPECT_FALSE(r.squid().enabled);
    EXPECT_EQ(r.squid().x, r.squid().xstart) << "no move, no race";
    r.h.input->key_down(r.h.next_frame(), 39);
    r.h.frames(3);
    ASSERT_TRUE(r.squid().enabled);
    r.h.frames(2);
    EXPECT_NEAR(r.squid().path_speed, 15, 0.2) << "fast at the start";
}

TEST(Races, TheLineDecidesOnceAndAKilledRaceRecordsTheRaceLostCode) {
    // The squid reaches the line: the snail dies with the race-lost code.
    {
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("r_finish_line", 1000, 0, 1, 18)}, 0);
        r.frames(45);
        auto* s = r.g.create<r_squid>(900, 500, "Player");
        s->hspeed = 10;
        r.frames(15);
        EXPECT_TRUE(player_globals(r.g).race_ended);
        EXPECT_EQ(r.gl().last_death_by, death_by_race_lost);
        EXPECT_NE(r.p()->dead, -1);
    }
    // The snail reaches it first: the squid pops and a later squid finds the race over.
    {
        EnemyRoom r({placed("player", 990, 1000, 1, 1, 0, "Player"), placed("r_finish_line", 1000, 0, 1, 18)}, 0);
        auto* s = r.g.create<r_squid>(200, 500, "Player");
        r.frames(1);
        EXPECT_TRUE(player_globals(r.g).race_ended);
        EXPECT_FALSE(s->visible);
        EXPECT_EQ(s->x, -10000);
        auto* late = r.g.create<r_squid>(1000, 500, "Player");
        r.frames(2);
        (void)late;
        EXPECT_EQ(r.p()->dead, -1) << "a second touch after the end does nothing";
    }
}

TEST(Races, BothTouchingTheLineInOneFrameTheFirstHandledDecides) {
    EnemyRoom r({placed("player", 990, 1000, 1, 1, 0, "Player"), placed("r_finish_line", 1000, 0, 1, 18)}, 0);
    auto* s = r.g.create<r_squid>(1000, 990, "Player");
    r.frames(1);
    EXPECT_TRUE(player_globals(r.g).race_ended);
    // The player's collision is registered first, so the snail won and nobody died.
    EXPECT_EQ(r.p()->dead, -1);
    EXPECT_FALSE(s->visible);
}

TEST(Races, ASelfDestructDuringARaceKeepsItsOwnCode) {
    EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("r_finish_line", 3000, 0, 1, 18)}, 0);
    r.frames(45);
    r.g.create<r_squid>(400, 500, "Player");
    r.gl().last_death_by = death_by_self_destruct;
    player_death(*r.p(), 0, 0);
    r.frames(5);
    EXPECT_EQ(r.gl().last_death_by, death_by_self_destruct);
    EXPECT_FALSE(player_globals(r.g).race_ended);
}

TEST(Races, TheResetPutsTheSquidBackToWaitForTheNewSnail) {
    TutorialRace r(0);
    r.h.frames(45);
    r.h.input->key_down(r.h.next_frame(), 39);
    r.h.frames(30);
    ASSERT_TRUE(r.squid().enabled);
    ASSERT_GT(r.squid().x, r.squid().xstart + 50);
    room_reset(r.g);
    r.h.input->key_up(r.h.next_frame(), 39);
    r.h.frames(2);
    EXPECT_FALSE(r.squid().enabled);
    EXPECT_EQ(r.squid().x, r.squid().xstart);
    EXPECT_FALSE(player_globals(r.g).race_ended);
}

}  // namespace
}  // namespace vk
