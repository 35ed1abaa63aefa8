// Squid's core: its multipliers, its damage, the mortar's blast window and its waiting for a gun.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/final_boss_p2.hpp"
#include "player/room_reset.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(FinalBossP2, MultipliersRunFromAFifteenthToTwiceTheDifficulty) {
    const struct {
        int d;
        double hp, multi;
    } cases[] = {{0, 2000, 0.15}, {0, 1000, 0.3}, {0, 0, 0.6}, {3, 2000, 0.5}, {3, 1000, 1}, {3, 0, 2}};
    for (const auto& c : cases)
        EXPECT_NEAR(final_boss_p2_multi(c.hp, 2000, final_boss_p2_tuning(c.d, false).difficulty), c.multi, 1e-12)
            << c.d << " " << c.hp;
    EXPECT_NEAR(final_boss_p2_tuning(0, true).difficulty, 0.21, 1e-12);
    EXPECT_EQ(final_boss_p2_tuning(0, true).setting_dash_charge_time, 130);
    // The teleport's wait at difficulty 0 and full hit points, and at difficulty 3 with none.
    EXPECT_NEAR(20 + 40 / final_boss_p2_multi(2000, 2000, 0.3), 286.67, 0.01);
    EXPECT_NEAR(20 + 40 / final_boss_p2_multi(0, 2000, 1), 40, 1e-12);
}

TEST(FinalBossP2, ShotDamageWithAndWithoutTheGlitchAboveAndBelowAThird) {
    const struct {
        double stronger, hp, damage;
    } cases[] = {{0, 2000, 10}, {1, 2000, 30}, {0, 2000.0 / 3, 7.5}, {1, 600, 22.5}, {0, 700, 10}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(final_boss_p2_shot_damage(c.stronger, c.hp, 2000), c.damage) << c.hp;
}

TEST(FinalBossP2, TheMortarKillsWithinItsRangeForItsFirstTenBlastFrames) {
    const struct {
        double delay, distance;
        bool kills;
    } cases[] = {{0, 59, true}, {-9, 59, true}, {0, 60, false}, {-10, 59, false}, {1, 10, false}, {-5, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(boss_mortar_kills(c.delay, c.distance, 60), c.kills) << c.delay << " " << c.distance;

    // In the room: a snail 59 px from the point dies in the blast, one 60 px away lives.
    for (double dist : {59.0, 60.0}) {
        EnemyRoom r({placed("player", 500, 1000, 1, 1, 0, "Player")}, 0);
        r.frames(1);
        auto* m = static_cast<boss_mortar*>(r.g.create_kind(r.g.kinds.find("boss_mortar"), r.p()->x + dist, r.p()->y,
                                                            r.g.find_layer("Fx"), 0, true));
        m->delay = m->delay_max = 3;
        r.frames(14);
        EXPECT_EQ(r.p()->dead >= 0, dist < 60) << dist;
    }
}

TEST(FinalBossP2, WithoutAGunTheCoreNeitherMovesNorAttacks) {
    EnemyRoom r({placed("boss_p2", 960, 400), placed("player", 150, 1000, 1, 1, 0, "Player")}, 3);
    boss_p2* b = r.first<boss_p2>();
    ASSERT_NE(b, nullptr);
    b->hp = 500;
    r.frames(300);
    EXPECT_DOUBLE_EQ(b->x, 960);
    EXPECT_DOUBLE_EQ(b->y, 400);
    EXPECT_EQ(r.count("boss_mortar"), 0);
    EXPECT_EQ(b->movement_pattern_time, 0);
    r.p()->gun_equipped = 4;
    r.frames(2);
    EXPECT_GT(b->movement_pattern_time, 0);
    EXPECT_NEAR(b->movespeed_multi, final_boss_p2_multi(500, 2000, 1), 1e-12);
}

TEST(FinalBossP2, TheResetAfterADeathBringsAFreshCoreAndTheGhostOfThisTry) {
    EnemyRoom r({placed("boss_p2", 960, 400), placed("player", 150, 1000, 1, 1, 0, "Player")}, 3);
    boss_p2* b = r.first<boss_p2>();
    ASSERT_NE(b, nullptr);
    r.p()->gun_equipped = 4;
    r.frames(5);
    // An earlier try left another share on the bar; this try took the core down to 40%.
    r.gl().last_boss_hp = 0.123;
    b->hp = 0.4 * b->hp_max;
    b->x = 500;
    b->image_xscale = 1.5;
    b->image_yscale = 1.25;
    r.g.create_by_name("boss_mortar", 700, 900, "Fx");
    r.p()->dead = 0;
    room_reset(r.g);
    boss_p2* fresh = r.first<boss_p2>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, b);
    EXPECT_EQ(r.count("boss_p2"), 1);
    EXPECT_DOUBLE_EQ(fresh->x, 960);
    EXPECT_DOUBLE_EQ(fresh->y, 400);
    EXPECT_EQ(fresh->hp, fresh->hp_max);
    EXPECT_EQ(fresh->new_try_timer, 200);
    EXPECT_DOUBLE_EQ(fresh->image_xscale, 1.5);
    EXPECT_DOUBLE_EQ(fresh->image_yscale, 1.25);
    EXPECT_NEAR(r.gl().last_boss_hp, 0.4, 1e-9) << "the ghost shows the hit points of the try just lost";
    EXPECT_EQ(r.count("boss_mortar"), 0);
}

TEST(FinalBossP2, AMortarAimedAtTheRoomsEdgeIsDroppedWithoutASound) {
    const struct {
        const char* name;
        double player_x;
        bool strikes;
    } cases[] = {{"the middle of the room", 960, true}, {"within 20 px of the left edge", 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRoom r({placed("boss_p2", 960, 200), placed("player", c.player_x, 1000, 1, 1, 0, "Player")}, 3);
        boss_p2* b = r.first<boss_p2>();
        ASSERT_NE(b, nullptr);
        const SoundAsset launch = r.g.sounds().find("snd_mg_shot_2");
        ASSERT_NE(launch, no_sound_asset);
        // A gun that fires only on a jump wakes the core, and no shot of it sounds the same.
        r.p()->gun_equipped = 1;
        int mortars = 0, launches = 0;
        for (int f = 0; f < 150; ++f) {
            b->attack_pattern = 0;
            b->attack_pattern_time = 0;
            b->movement_pattern = 0;
            b->x = 960;
            b->y = 200;
            r.frames(1);
            mortars += r.count("boss_mortar") > 0;
            // The same sound is a shot's at pitch 1; a launch takes a pitch of 0.8 to 1.2.
            for (VoiceId v : r.g.sounds().voices(launch))
                if (std::fabs(r.g.sounds().device()->pitch(v) - 1) > 1e-9) ++launches;
        }
        EXPECT_EQ(mortars > 0, c.strikes);
        EXPECT_EQ(launches > 0, c.strikes);
    }
}

}  // namespace
}  // namespace vk
