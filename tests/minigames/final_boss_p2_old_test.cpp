// The older core: its difficulty, its circle of balls and the balls following the boss that made them.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/final_boss_p2_old.hpp"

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

}  // namespace
}  // namespace vk
