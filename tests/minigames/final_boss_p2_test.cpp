// Squid's core: its multipliers, its damage, the mortar's blast window and its waiting for a gun.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/final_boss_p2.hpp"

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

}  // namespace
}  // namespace vk
