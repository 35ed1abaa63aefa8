// The older core: its difficulty, its circle of balls and the balls following the boss that made them.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/final_boss_p2_old.hpp"
#include "player/room_reset.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(OlderFinalBoss, DifficultyGrowsAsItsHitPointsFall) {
    const struct {
        double hp;
        int d;
        double difficulty;
    } cases[] = {{1375, 0, 0.2}, {1375, 3, 0.5}, {0, 0, 0.6}, {0, 3, 1}, {687.5, 3, 1}};
    for (const auto& c : cases) EXPECT_NEAR(boss_p2_old_difficulty(c.hp, 1375, c.d), c.difficulty, 1e-12) << c.hp << " " << c.d;
}

TEST(OlderFinalBoss, ItsBallsCircleThePlayerAndFollowTheBossThatMadeThem) {
    EXPECT_EQ(boss_p2_old_ball_count(boss_p2_old_difficulty(1375, 1375, 0)), 4);
    EXPECT_EQ(boss_p2_old_ball_count(boss_p2_old_difficulty(1375, 1375, 3)), 10);
    EnemyRoom r({placed("boss_p2_old", 960, 300), placed("player", 900, 1000, 1, 1, 0, "Player")}, 0);
    boss_p2_old* b = r.first<boss_p2_old>();
    ASSERT_NE(b, nullptr);
    b->attack_pattern = 2;
    r.frames(5);
    ASSERT_EQ(r.count("badball_boss_p2"), 4);
    r.frames(40);
    // With no current core in the room the balls still live, heading for the older boss's target.
    EXPECT_EQ(r.count("badball_boss_p2"), 4);
    auto* ball = r.first<badball_boss_p2>();
    EXPECT_NEAR(ball->speed(), 10, 1e-9);
    const double to_target = std::atan2(-(b->jump_to_y - ball->y), b->jump_to_x - ball->x) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(std::remainder(ball->direction() - to_target, 360), 0, 1);
    r.frames(150);
    EXPECT_EQ(r.count("badball_boss_p2"), 0) << "gone after 190 frames";
}

TEST(OlderFinalBoss, RunsItsSixPatternsInOrder) {
    EnemyRoom r({placed("boss_p2_old", 960, 300)}, 0);
    boss_p2_old* b = r.first<boss_p2_old>();
    std::vector<std::pair<int, int>> seen;
    int current = b->attack_pattern, frames = 0;
    while (seen.size() < 6 && frames < 5000) {
        r.frames(1);
        ++frames;
        if (b->attack_pattern != current) {
            seen.push_back({current, frames});
            current = b->attack_pattern;
            frames = 0;
        }
    }
    const std::vector<std::pair<int, int>> expected{{0, 301}, {1, 301}, {2, 201}, {3, 301}, {4, 501}, {5, 301}};
    EXPECT_EQ(seen, expected);
}

// Its snails move as snails do (standing on the floor, hopping now and then) and burst into a
// firework when shot; the room reset takes them and the balls away but leaves the boss as it is.
TEST(OlderFinalBoss, ItsSnailsWalkTheFloorAndBurstWhenShot) {
    EnemyRoom r({placed("player", 150, 1000, 1, 1, 0, "Player")}, 0);
    Game& g = r.g;
    auto* s = dynamic_cast<enemy_snail*>(g.create_kind(g.kinds.find("enemy_snail"), 960, 900, g.find_layer("Traps"), 0, true));
    ASSERT_NE(s, nullptr);
    double lowest = 0, highest = 2000;
    const Handle h = s->handle();
    for (int f = 0; f < 400; ++f) {
        r.frames(1);
        ASSERT_NE(g.get(h), nullptr);
        if (f > 60) {
            lowest = std::max(lowest, s->y.get());
            highest = std::min(highest, s->y.get());
        }
    }
    EXPECT_LE(lowest, 1001) << "it stands on the floor";
    EXPECT_LT(highest, 990) << "and hops";
    const Handle shot = r.shoot(s->x, s->y, 0, 0)->handle();
    r.frames(1);
    EXPECT_EQ(g.get(h), nullptr);
    EXPECT_EQ(g.get(shot), nullptr);
    EXPECT_GT(r.count("firework_explosion"), 0);

    auto* boss = dynamic_cast<boss_p2_old*>(g.create_kind(g.kinds.find("boss_p2_old"), 700, 300, g.find_layer("Traps"), 0, true));
    ASSERT_NE(boss, nullptr);
    boss->hp = 600;
    g.create_kind(g.kinds.find("enemy_snail"), 900, 900, g.find_layer("Traps"), 0, true);
    g.create_kind(g.kinds.find("badball_boss_p2"), 900, 500, g.find_layer("Traps"), 0, true);
    r.p()->dead = 0;
    room_reset(g);
    EXPECT_EQ(r.count("enemy_snail"), 0);
    EXPECT_EQ(r.count("badball_boss_p2"), 0);
    ASSERT_EQ(r.first<boss_p2_old>(), boss) << "the older boss is not recreated";
    EXPECT_EQ(boss->hp, 600);
    EXPECT_DOUBLE_EQ(boss->x, 700);
}

}  // namespace
}  // namespace vk
