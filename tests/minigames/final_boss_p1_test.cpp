// Squid's drone: its tuning, its pattern cycle, the thefts of the gun and the reset.
#include <gtest/gtest.h>

#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "core/music.hpp"
#include "minigames/final_boss_p1.hpp"
#include "player/room_reset.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(FinalBossP1, TuningByDifficultyAndWaterRun) {
    const struct {
        int d;
        bool water;
        double hp, laser, projectiles, chase;
    } cases[] = {{0, false, 1000, 120, 0.3, 0.5}, {1, false, 1250, 90, 0.5, 0.7}, {2, false, 1500, 60, 0.7, 0.8},
                 {3, false, 2500, 30, 0.9, 0.9},  {3, true, 500, 30, 0.9, 0.9},    {0, true, 200, 120, 0.3, 0.5}};
    // The water run cuts only the hit points, to a fifth: 2500 becomes 500 at difficulty 3 and
    // 1000 becomes 200 at difficulty 0. The other three values stay as the difficulty sets them.
    for (const auto& c : cases) {
        const FinalBossP1Tuning t = final_boss_p1_tuning(c.d, c.water);
        EXPECT_EQ(t.hp, c.hp) << c.d;
        EXPECT_EQ(t.laser_reaction_time, c.laser) << c.d;
        EXPECT_EQ(t.projectile_amount, c.projectiles) << c.d;
        EXPECT_EQ(t.chase_speed_multi, c.chase) << c.d;
    }
}

TEST(FinalBossP1, MusicSpeedsUpOnlyInTheLastQuarter) {
    // The pitch holds at 1 down to a quarter of the full hit points, then climbs in a straight
    // line to 1.5 at none. 125 of 1000 is halfway through that last quarter, hence 1.25, and hit
    // points below 0 count as 0.
    const struct {
        double hp, target;
    } cases[] = {{1000, 1}, {250, 1}, {125, 1.25}, {0, 1.5}, {-50, 1.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(final_boss_music_pitch_target(c.hp, 1000), c.target) << c.hp;
}

TEST(FinalBossP1, WaitsForTheFirstMoveThenRunsItsPatternsInTheirTimes) {
    EnemyRoom r({placed("boss", 960, 260)}, 0);
    boss* b = r.first<boss>();
    ASSERT_NE(b, nullptr);
    // Asleep, the drone's pattern clock stands still, so these 100 frames add nothing to the first
    // pattern's time measured below.
    r.frames(100);
    EXPECT_FALSE(b->enabled);
    EXPECT_EQ(b->pattern_active_for, 0);
    EXPECT_DOUBLE_EQ(b->x, 960);
    b->enabled = true;
    // Frames spent in each pattern, from the first: 4, 0, 1, 2, 3 and 4 again.
    std::vector<std::pair<int, int>> seen;
    int current = b->attack_pattern, frames = 0;
    // The frame count starts again at each change of pattern, so the limit of 5000 applies to one
    // pattern. It ends the test if the drone gets stuck in one.
    while (seen.size() < 5 && frames < 5000) {
        r.frames(1);
        ++frames;
        if (b->attack_pattern != current) {
            // The pair holds the pattern just left and its frames, counting the frame in which the
            // change showed.
            seen.push_back({current, frames});
            current = b->attack_pattern;
            frames = 0;
        }
    }
    const std::vector<std::pair<int, int>> expected{{4, 421}, {0, 301}, {1, 181}, {2, 421}, {3, 241}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(b->attack_pattern, 4);
}

// Both variants share the drone and the snail; the two markers tell the drone where to drop the
// replacement guns. The drone is woken in the constructor because no snail moves here to do it.
struct TheftRoom : EnemyRoom {
    explicit TheftRoom(bool markers)
        : EnemyRoom(markers ? std::vector<PlacedInstance>{placed("boss", 960, 260), placed("player", 150, 1000, 1, 1, 0, "Player"),
                                                          placed("boss_gun_spawn_1", 1600, 990), placed("boss_gun_spawn_2", 300, 990)}
                            : std::vector<PlacedInstance>{placed("boss", 960, 260), placed("player", 150, 1000, 1, 1, 0, "Player")},
                    0) {
        first<boss>()->enabled = true;  // as after the snail's first move
    }
};

TEST(FinalBossP1, StealsGunOneBelowTwoThirdsAndGunTwoBelowOneThirdNotAtThem) {
    TheftRoom r(true);
    boss* b = r.first<boss>();
    r.p()->gun_equipped = 1;
    // The comparison is strict and the share is 0.66: with 1000 full hit points, 660 steals
    // nothing and 650 does.
    b->hp = 0.66 * b->hp_max;  // exactly two thirds: nothing is stolen
    r.frames(2);
    EXPECT_EQ(r.p()->gun_equipped, 1);
    EXPECT_EQ(r.count("stolen_gun"), 0);
    b->hp = 0.66 * b->hp_max - 10;
    r.frames(1);
    EXPECT_EQ(r.p()->gun_equipped, -1);
    EXPECT_EQ(r.count("stolen_gun"), 1);
    // The theft of gun 1 leaves the pickup for gun 2 at the first marker, x 1600. The theft of gun
    // 2 further down leaves gun 3 at the second, x 300.
    Instance* gun2 = r.first("sh_gun2");
    ASSERT_NE(gun2, nullptr);
    EXPECT_DOUBLE_EQ(gun2->x, 1600);
    EXPECT_TRUE(field_bool(*gun2, "destroy_after_collection"));

    // The gun is handed over directly, so the second theft doesn't depend on the snail reaching
    // the pickup.
    r.p()->gun_equipped = 2;
    b->hp = 0.33 * b->hp_max;
    r.frames(1);
    EXPECT_EQ(r.p()->gun_equipped, 2);
    b->hp = 0.33 * b->hp_max - 10;
    r.frames(1);
    EXPECT_EQ(r.p()->gun_equipped, -1);
    Instance* gun3 = r.first("sh_gun3");
    ASSERT_NE(gun3, nullptr);
    EXPECT_DOUBLE_EQ(gun3->x, 300);
}

TEST(FinalBossP1, ARoomWithoutMarkersDropsTheGunAtAFixedSpot) {
    TheftRoom r(false);
    boss* b = r.first<boss>();
    r.p()->gun_equipped = 1;
    // Half the hit points lies between the two thresholds, so only the first theft is due and only
    // one gun drops.
    b->hp = 0.5 * b->hp_max;
    r.frames(1);
    Instance* gun2 = r.first("sh_gun2");
    ASSERT_NE(gun2, nullptr);
    EXPECT_DOUBLE_EQ(gun2->x, 960);
    EXPECT_DOUBLE_EQ(gun2->y, 200);
}

TEST(FinalBossP1, TheResetRecreatesTheDroneWithTheGhostOfItsHitPoints) {
    TheftRoom r(true);
    boss* b = r.first<boss>();
    // 0.4 is below the first threshold and above the second, so one theft leaves a pickup and a
    // stolen gun for the reset to clear away.
    b->hp = 0.4 * b->hp_max;
    b->x = 500;
    r.p()->gun_equipped = 1;
    r.frames(1);
    ASSERT_EQ(r.count("sh_gun2"), 1);
    // A value of 0 or more in dead marks the snail as dead; the reset is then called directly,
    // without playing the death out.
    r.p()->dead = 0;
    room_reset(r.g);
    // The drone is looked up again because the reset replaces it. The old pointer serves only for
    // comparing addresses and must not be read through.
    boss* fresh = r.first<boss>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, b);
    EXPECT_DOUBLE_EQ(fresh->x, 960);
    EXPECT_EQ(fresh->hp, fresh->hp_max);
    EXPECT_EQ(fresh->new_try_timer, 200);
    EXPECT_EQ(fresh->attack_pattern, 4);
    // The ghost is stored as a share of the full hit points, not as points.
    EXPECT_NEAR(r.gl().last_boss_hp, 0.4, 1e-9);
    EXPECT_EQ(r.count("sh_gun2"), 0);
    EXPECT_EQ(r.count("stolen_gun"), 0);
}

TEST(FinalBossP1, MusicPitchIsRestoredOnLeavingTheRoom) {
    EnemyRoom r({placed("boss", 960, 260)}, 0);
    boss* b = r.first<boss>();
    b->hp = 0;
    b->enabled = true;
    // The target with no hit points is 1.5, but the pitch moves there over several frames, so the
    // check asks only for more than 1.3.
    r.frames(30);
    EXPECT_GT(music_globals(r.g).music_pitch, 1.3);
    r.g.goto_room(r.g.room_id("test_flat"));
    r.frames(2);
    EXPECT_DOUBLE_EQ(music_globals(r.g).music_pitch, 1);
}

// Beaten, the boss is gone before the room ends; the pitch it raised still comes back to 1 (the
// older core plays no jingle, whose music controller would have set it back).
TEST(FinalBossP1, MusicPitchIsRestoredAfterEachPhaseIsBeaten) {
    for (const char* kind : {"boss", "boss_p2", "boss_p2_old"}) {
        EnemyRoom r({placed(kind, 960, 400), placed("player", 150, 1000, 1, 1, 0, "Player")}, 0);
        Instance* b = r.first(kind);
        ASSERT_NE(b, nullptr);
        // One hit point keeps the boss alive while bringing the pitch's target close to its
        // highest; the fight is ended further down by setting 0.
        set_field(*b, "hp", 1.0);
        set_field(*b, "enabled", true);
        r.p()->gun_equipped = 4;
        r.frames(40);
        EXPECT_GT(music_globals(r.g).music_pitch, 1.3) << kind;
        set_field(*b, "hp", 0.0);
        r.frames(2);
        EXPECT_EQ(r.first(kind), nullptr) << kind << " is beaten";
        // The room after the final fight has no music controller of its own to set the pitch.
        r.g.goto_room(r.g.room_id("S_15_after_final_boss"));
        r.frames(2);
        EXPECT_DOUBLE_EQ(music_globals(r.g).music_pitch, 1) << kind;
    }
}

// The drone's lasers honour the warning's veto: a warning whose end would leave the room is
// removed at once and never fires; with walls at both ends they stand and fire.
TEST(FinalBossP1, VetoedLaserWarningsAreRemovedAndNeverFire) {
    for (const bool ceiling : {false, true}) {
        std::vector<PlacedInstance> room{placed("boss", 960, 260), placed("player", 150, 1000, 1, 1, 0, "Player")};
        if (ceiling) room.push_back(test::wall_at(0, 0, 32, 1));
        EnemyRoom r(room, 0);
        boss* b = r.first<boss>();
        b->enabled = true;
        b->attack_pattern = 3;
        // The test enters pattern 3 part way through, at frame 121, instead of playing the
        // patterns before it.
        b->pattern_active_for = 121;
        int warned = 0, fired = 0;
        for (int f = 0; f < 110; ++f) {
            // Pattern 3 gives way to the next after about 241 frames. Holding its clock at 200 or
            // less keeps the drone in it for all 110 frames.
            b->pattern_active_for = std::min(b->pattern_active_for, 200.0);
            r.frames(1);
            // Warnings and beams come and go, so the highest count seen is kept, not the count at
            // the end.
            warned = std::max(warned, r.count("ai_laser_warning"));
            fired = std::max(fired, r.count("ai_laser"));
        }
        // The clock is no longer held, and these frames give the warnings still standing time to
        // turn into beams.
        for (int f = 0; f < 200; ++f) {
            r.frames(1);
            fired = std::max(fired, r.count("ai_laser"));
        }
        if (ceiling) {
            EXPECT_GT(warned, 0);
            EXPECT_GT(fired, 0);
        } else {
            // Counts are taken after each frame, so 0 means a vetoed warning was gone by the end
            // of the frame that made it.
            EXPECT_EQ(warned, 0) << "the way back leaves through the open top";
            EXPECT_EQ(fired, 0);
        }
    }
}

}  // namespace
}  // namespace vk
