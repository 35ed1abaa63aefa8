// The shark chase and the remote dodge: the submarine's tables and waking, the torpedoes' turn,
// the baby sharks' launch and the remote dodge's avatar, spawner and killer record.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/shark_chase.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(SharkChase, TheSalvoRoundsHalvesToTheEvenNeighbour) {
    // Both arrays are indexed by difficulty, 0 to 3: the first holds the dry counts, the second
    // those for the water run, which are larger at the same difficulty.
    const int normal[4] = {20, 32, 42, 50}, water[4] = {25, 41, 53, 62};
    for (int d = 0; d <= 3; ++d) {
        EXPECT_EQ(shark_salvo_count(shark_tuning(d, false).torpedo_count_multi), normal[d]) << d;
        EXPECT_EQ(shark_salvo_count(shark_tuning(d, true).torpedo_count_multi), water[d]) << d;
    }
}

TEST(SharkChase, TheSubmarineSlowsInProportionToItsDistance) {
    // At difficulty 3 the ratio is 3 / 600 = 0.005 of speed per pixel, so 100 px must give 0.5. A
    // constant speed or a fixed offset would pass one of these two lines but not both.
    EXPECT_DOUBLE_EQ(shark_speed(600, shark_tuning(3, false).movespeed), 3);
    EXPECT_DOUBLE_EQ(shark_speed(100, shark_tuning(3, false).movespeed), 0.5);
    EXPECT_DOUBLE_EQ(shark_speed(600, shark_tuning(0, false).movespeed), 2.1);
}

TEST(SharkChase, AStillSnailWakesNothing) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("shark_submarine", 1500, 400)}, 3);
    r.frames(120);
    auto* s = r.first<shark_submarine>();
    EXPECT_FALSE(s->enabled);
    EXPECT_EQ(s->x, s->xstart);
    EXPECT_EQ(r.count("torpedo"), 0);
    EXPECT_EQ(r.count("baby_shark"), 0);
}

TEST(SharkChase, TheFirstMoveFiresTheSalvoAndTheChaseBegins) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("shark_submarine", 1500, 400)}, 0);
    r.frames(45);
    // Key 37 is the left arrow. It is never released, so the snail keeps moving while the loop
    // below waits up to 30 frames for the submarine to wake.
    r.h.input->key_down(r.h.next_frame(), 37);
    ASSERT_TRUE(r.until([&] { return r.first<shark_submarine>()->enabled; }, 30));
    // Twenty is the dry salvo for difficulty 0 in the first test's table. The check is a lower
    // bound, so further torpedoes do not fail it.
    EXPECT_GE(r.count("torpedo"), 20);
    r.frames(10);
    EXPECT_LT(r.first<shark_submarine>()->x, 1500) << "it homes in on the snail";
}

TEST(SharkChase, ATorpedoWithinFiveDegreesFliesStraightAndTurnsOtherwise) {
    const struct {
        double heading, rotation_speed;
        // The snail lies at 2 degrees, so the gaps are 4, 3, 18 and 88 degrees; the first also
        // crosses the wrap from 358 to 0. The negative rotation speed covers a turn the other way.
        bool turns;
    } cases[] = {{358, 1, false}, {5, 1, false}, {20, -1, true}, {90, 1, true}};
    for (const auto& c : cases) {
        // The snail lies at 2 degrees from the torpedo.
        EnemyRoom r({placed("player", 1700, 1000, 1, 1, 0, "Player")}, 0);
        r.frames(2);
        player& p = *r.p();
        // Screen y grows downwards, so adding the sine puts the torpedo below the snail and the
        // snail at +2 degrees. At 1000 px and speed 1, one frame of movement hardly changes that
        // bearing.
        auto* t = r.g.create<torpedo>(p.x - 1000 * std::cos(2 * enemy_pi / 180), p.y + 1000 * std::sin(2 * enemy_pi / 180), "Spikes");
        t->rotation_speed = c.rotation_speed;
        t->acceleration = 0;
        t->motion_set(c.heading, 1);
        r.frames(1);
        const double turned = angle_between(t->direction(), c.heading);
        // The size of the turn is compared, not its side, so a rotation speed of -1 also has to
        // give 1 degree.
        if (c.turns) EXPECT_NEAR(turned, 1, 1e-6) << c.heading;
        else EXPECT_NEAR(turned, 0, 1e-6) << c.heading;
    }
    // The result is the unsigned shorter way round: 358 to 2 is 4, not 356. A signed difference
    // would make one of these two lines negative.
    EXPECT_DOUBLE_EQ(angle_between(358, 2), 4);
    EXPECT_DOUBLE_EQ(angle_between(10, 350), 20);
}

TEST(SharkChase, BabySharksLaunchAtTheirDifficultysSpeed) {
    EXPECT_EQ(baby_shark_speed(0, true), 9);
    EXPECT_EQ(baby_shark_speed(3, false), 17);
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player")}, 3);
    r.gl().save_difficulty = 3;
    // The difficulty is written before the restart, so the room begins again with it already in
    // place.
    r.g.restart_room();
    r.frames(2);
    // The shark is kept as a handle and looked up after each run of frames, so a shark that has
    // gone shows as null instead of a stale pointer.
    const Handle h = r.g.create<baby_shark>(1500, 500, "Spikes")->handle();
    EXPECT_EQ(r.g.get<baby_shark>(h)->timer, 40);
    // The timer starts at 40: after 39 frames the shark must still stand, and the 40th launches it
    // at 17, the dry speed for difficulty 3.
    r.frames(39);
    ASSERT_NE(r.g.get<baby_shark>(h), nullptr);
    EXPECT_EQ(r.g.get<baby_shark>(h)->speed(), 0) << "still winding up";
    r.frames(1);
    ASSERT_NE(r.g.get<baby_shark>(h), nullptr);
    EXPECT_EQ(r.g.get<baby_shark>(h)->speed(), 17);
}

// The remote dodge: the controller on the floor at (960, 980), the avatar at (960, 420), the
// spawner at (630, 280) and the room's AI.
struct DodgeRoom : EnemyRoom {
    explicit DodgeRoom(double snail_x)
        : EnemyRoom({placed("player", snail_x, 1000, 1, 1, 0, "Player"), placed("ai_general", snail_x, 1000, 1, 1, 0, "Player"),
                     placed("sd_controller", 960, 980), placed("sd_player", 960, 420), placed("sd_enemie_spawner", 630, 280)},
                    0) {
        frames(2);
    }
    void enable_ai() { set_field(*first("ai_general"), "enabled", true); }
};

TEST(RemoteDodge, TheAvatarFollowsTheSnailsOffsetFromTheControllerOnlyWhileTheAiRuns) {
    {
        // The snail stands at 1360 and the controller at 960, an offset of 400. Speed is offset /
        // 400, which gives 1 across and, for the 20 px between 1000 and 980, 0.05 down.
        DodgeRoom r(1360);
        r.frames(10);
        EXPECT_EQ(r.first("sd_player")->x, 960) << "paused while the AI waits";
        r.enable_ai();
        r.frames(1);
        // 400 px right of the controller and 20 px above it: about 1 px per frame to the right.
        EXPECT_NEAR(r.first("sd_player")->hspeed, 1, 1e-9);
        EXPECT_NEAR(r.first("sd_player")->vspeed, 20 / 400.0, 1e-9);
    }
    {
        DodgeRoom r(960);
        r.enable_ai();
        const double start = r.first("sd_player")->x;
        r.frames(10);
        EXPECT_NEAR(r.first("sd_player")->x, start, 1e-9) << "the snail on the controller: no move";
    }
}

TEST(RemoteDodge, EveryThirdEnemyFallsStraightAtTheAvatarAndItsHitNamesTheKiller) {
    DodgeRoom r(1200);
    r.enable_ai();
    auto* spawner = r.first<sd_enemie_spawner>();
    // One step short of the due time, so the single frame below spawns the enemy.
    spawner->time = 359;
    // Moved off its placed x of 960, so the enemy's x can only match if it was taken from the
    // avatar. The avatar also moves in that frame, hence the comparison with its previous x.
    r.first("sd_player")->x = 1111;
    r.frames(1);
    ASSERT_EQ(r.count("sd_enemy"), 1);
    Instance* e = r.first("sd_enemy");
    EXPECT_NEAR(e->x, r.first("sd_player")->xprevious, 2);
    EXPECT_NEAR(e->y, 200, 1 + 1e-9) << "80 px above the spawner, then falling 1 px a frame";
    // The enemy meets the avatar: the avatar goes, the snail dies, the killer is the enemy.
    r.gl().last_death_by = r.g.kinds.find("nanobots");
    e->x = r.first("sd_player")->x;
    e->y = r.first("sd_player")->y;
    r.frames(1);
    EXPECT_FALSE(r.first("sd_player")->visible);
    EXPECT_NE(r.p()->dead, -1);
    // The record was preset to another kind above, so this passes only if the hit itself wrote the
    // killer.
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("sd_enemy"));
}

}  // namespace
}  // namespace vk
