// The ball boss in rooms built by the test with the whole game set up: its battery, its charger,
// where it drives for a ball, the laser against a snail on its side, and its defeat.
#include <gtest/gtest.h>

#include <cmath>

#include "../elements/enemy_rooms.hpp"
#include "minigames/ball_boss.hpp"
#include "minigames/ball_game.hpp"
#include "minigames/minigames.hpp"
#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// The robot on the floor at the right end, standing on its charger; the snail at `player_x`.
struct RobotRoom : EnemyRoom {
    explicit RobotRoom(int difficulty, double player_x = 200, std::vector<PlacedInstance> extra = {})
        : EnemyRoom(with_robot(player_x, std::move(extra)), difficulty) {
        gl().save_difficulty = difficulty;
        g.restart_room();
        frames(2);
    }
    static std::vector<PlacedInstance> with_robot(double px, std::vector<PlacedInstance> extra) {
        extra.insert(extra.begin(), placed("player", px, 1000, 1, 1, 0, "Player"));
        extra.push_back(placed("basketboss_charger", 1800, 960));
        extra.push_back(placed("basketboss", 1700, 940));
        return extra;
    }
    basketboss& robot() { return *first<basketboss>(); }
};

TEST(BallBossTuning, SpeedBatteryAndLaserFollowTheDifficulty) {
    const struct {
        int difficulty;
        bool water;
        double top_speed, battery_px, laser_frames;
    } cases[] = {
        {0, false, 8, 3000, 200},  {1, false, 10, 4000, 133.3}, {2, false, 15, 5500, 100},
        {3, false, 20, 7000, 50},  {0, true, 8, 2000, 200},     {3, true, 20, 5600, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << (c.water ? " water" : ""));
        const BasketbossTuning t = basketboss_tuning(c.difficulty, c.water);
        // The drive adds at most movespeed a frame and keeps 0.9 of the speed: its fixed point.
        EXPECT_NEAR(t.movespeed / (1 - 0.9), c.top_speed, 1e-9);
        EXPECT_NEAR(100 * t.energy_efficiency / 0.02, c.battery_px, 1e-6);
        EXPECT_NEAR(1 / (0.01 * t.punishment_speed), c.laser_frames, 0.1);
    }
}

TEST(BallBossTuning, TheRobotWaitsUnderItsOwnSideAndChargesWhenTheBallIsAway) {
    const double w = 1920;
    const struct {
        double predicted, energy;
        bool charging, water;
        double target;
    } cases[] = {
        {1500, 10, false, false, 1540},  // the ball comes down on its side: under it
        {500, 84, false, false, w},      // away and low on charge: to the charger
        {500, 85, false, false, w * 0.75},
        {500, 99, true, false, w},       // once charging it fills up
        {500, 10, false, true, w * 0.75},  // no charging in the water run
    };
    for (const auto& c : cases)
        EXPECT_EQ(basketboss_target_x(c.predicted, w, c.energy, c.charging, c.water), c.target)
            << c.predicted << " " << c.energy;
}

TEST(BallBossPrediction, TheFlightBouncesInsideTheCourtAndEndsBelow720) {
    // Straight down: where it is.
    EXPECT_EQ(basketboss_predict_x(1000, 300, 0, 0, 1920, 0.7, 0.95, false), 1000);
    // Fast to the right: turned back by the wall 170 px inside the edge.
    const double x = basketboss_predict_x(1600, 300, 30, -2, 1920, 0.7, 0.95, false);
    EXPECT_LT(x, 1750);
    EXPECT_GT(x, 170);
    // Underwater the ball sinks slower, so it travels further before it drops below the line.
    EXPECT_GT(basketboss_predict_x(300, 300, 3, 0, 1920, 0.7, 0.95, true),
              basketboss_predict_x(300, 300, 3, 0, 1920, 0.7, 0.95, false));
}

TEST(BallBossCharger, EmptyToFullTakesTheWornChargersFrames) {
    const struct {
        int difficulty, frames;
    } cases[] = {{0, 2027}, {3, 529}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        RobotRoom r(c.difficulty);
        basketboss& b = r.robot();
        b.energy = 0;
        b.energy_lowpoint = 0;
        r.frames(1);
        ASSERT_TRUE(b.charging) << "the robot stands on its charger below y 875";
        int n = 1;
        while (b.energy < 100 && n < 5000) {
            r.frames(1);
            ++n;
        }
        EXPECT_NEAR(n, c.frames, 1);
        EXPECT_LT(b.charging_speed, b.charging_speed_max);
        r.frames(1);
        EXPECT_FALSE(b.charging);
        room_reset(r.g);
        EXPECT_EQ(b.charging_speed, b.charging_speed_max) << "the reset freshens the charger";
    }
}

TEST(BallBossLaser, GraceThenChargeThenTheKill) {
    const struct {
        int difficulty;
        double player_x;
        int safe_frames, dead_by;
    } cases[] = {
        {0, 950, 290, 310},  // 100 frames of grace, then 200 of charging
        {3, 950, 140, 160},  // 100 of grace, then 50
        {3, 1200, 7, 10},    // past the fast line: nine frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " at " << c.player_x);
        RobotRoom r(c.difficulty, c.player_x);
        r.frames(c.safe_frames - 2);
        EXPECT_EQ(r.p()->dead, -1);
        r.frames(c.dead_by - c.safe_frames);
        EXPECT_NE(r.p()->dead, -1);
        EXPECT_TRUE(r.robot().laserkill);
        EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("basketboss"));
    }
}

TEST(BallBossLaser, AnEmptyRobotNeitherChargesNorKills) {
    RobotRoom r(3, 1200);
    basketboss& b = r.robot();
    b.anticheat_charge = 0.5;
    b.energy = 0;
    b.x = 1500;  // off its charger, so it stays empty
    b.lastx = 1500;
    r.frames(60);
    EXPECT_EQ(r.p()->dead, -1);
    EXPECT_NEAR(b.anticheat_charge, 0.5 - 60 * 0.005, 0.006);
}

TEST(BallBossLaser, AWallBlocksTheKillButNotTheCharge) {
    RobotRoom r(3, 1200, {test::wall_at(1300, 500, 2, 16)});
    r.frames(40);
    EXPECT_EQ(r.p()->dead, -1);
    EXPECT_EQ(r.robot().anticheat_charge, 1);
    EXPECT_FALSE(r.robot().in_line_of_sight);
}

TEST(BallBossDefeat, TheSwarmEndsTheMatchOnceAndParksTheRobot) {
    RobotRoom r(0);
    basketboss& b = r.robot();
    b.user(2);
    EXPECT_LT(b.x, 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
    EXPECT_EQ(r.count("destroyed_boss_part"), 4);
    EXPECT_GE(r.p()->victory, 0);
    b.user(2);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 1) << "once only";
    // A parked robot does nothing, and the reset leaves a won room alone.
    const double e = b.energy;
    r.frames(30);
    EXPECT_EQ(b.energy, e);
}

TEST(BallBossDefeat, NothingForADeadSnail) {
    RobotRoom r(0);
    r.p()->dead = 0;
    r.robot().user(2);
    EXPECT_GT(r.robot().x, 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 0);
}

TEST(BallBossVoice, TheDribblingCountRunsLeftOfTheMiddleAndRestartsRightOfIt) {
    const struct {
        double ball_x, expected;
    } cases[] = {{300, 510}, {930, 500}, {990, 500}, {1100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ball_x);
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("aivl_volleyball", 0, 0)}, 0);
        auto* v = r.first<aivl_volleyball>();
        ball* b = r.g.create<ball>(c.ball_x, 900, "MiniGames");
        r.frames(1);
        v->ball_on_player_side_timer = 500;
        b->x = c.ball_x;
        r.frames(10);
        EXPECT_NEAR(v->ball_on_player_side_timer, c.expected, 1);
    }
    // Past 900 frames the comment is offered and the count starts again.
    EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("aivl_volleyball", 0, 0)}, 0);
    auto* v = r.first<aivl_volleyball>();
    r.g.create<ball>(300, 900, "MiniGames");
    v->ball_on_player_side_timer = 899;
    r.frames(3);
    EXPECT_LT(v->ball_on_player_side_timer, 3);
}

// The ball boss's own room as the game sets it up: its intro, and the victory line chosen by the
// robot's battery 30 frames after the swarm reaches it.
TEST(BallBossRoom, TheVictoryLineFollowsTheBattery) {
    const struct {
        double energy;
        const char* line;
        const char* other;
    } cases[] = {{0, "helpy_destroyed_battery", "helpy_destroyed_skillshot"},
                 {60, "helpy_destroyed_skillshot", "helpy_destroyed_battery"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        test::Harness h{true};
        Game& g = h.g();
        g.start(g.room_id("test_flat"));
        h.frames(1);
        g.goto_room(g.room_id("D_14_ball_boss"));
        h.frames(2);
        Instance* pkg = first_named(g, "aivl_basics_package");
        ASSERT_NE(pkg, nullptr);
        EXPECT_EQ(field_value(*pkg, "vl_intro").text(), "volleyball_boss");
        basketboss* r = g.first<basketboss>();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(g.first<aivl_volleyball>(), nullptr);
        r->energy = c.energy;
        r->user(2);
        h.frames(29);
        EXPECT_FALSE(aivl_has_played(g, c.line)) << "not before its 30th frame";
        h.frames(2);
        EXPECT_TRUE(aivl_has_played(g, c.line));
        EXPECT_FALSE(aivl_has_played(g, c.other));
    }
}

// The water run drains the court: the charger goes, an adversary AI that looks 20 frames further
// ahead comes, and the snail's ledge takes spikes (the second from difficulty 1 on).
TEST(BallBossRoom, TheWaterRunsGates) {
    const struct {
        bool water;
        int difficulty, ai, chargers, spikes;
    } cases[] = {{false, 0, 0, 1, 4}, {false, 1, 0, 1, 4}, {true, 0, 1, 0, 5}, {true, 1, 1, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.water ? "water " : "") << c.difficulty);
        test::Harness h{true};
        Game& g = h.g();
        g.start(g.room_id("test_flat"));
        h.frames(1);
        g.state<Globals>().save_pump_is_inverted = c.water;
        g.state<Globals>().save_difficulty = c.difficulty;
        h.frames(1);
        g.goto_room(g.room_id("D_14_ball_boss"));
        h.frames(2);
        ASSERT_EQ(g.room_name(), "D_14_ball_boss");
        EXPECT_EQ(g.count(g.kinds.find("ai_general")), c.ai);
        EXPECT_EQ(g.count(g.kinds.find("basketboss_charger")), c.chargers);
        EXPECT_EQ(g.count(g.kinds.find("spike_permanent")), c.spikes);
        if (c.ai) {
            // A fresh AI at the same difficulty shows the horizon without the room's setting.
            const int room_horizon = g.first<ai_general>()->setting_calculate_frames_ahead;
            EXPECT_EQ(room_horizon, g.create<ai_general>(100, 100, "Player")->setting_calculate_frames_ahead + 20);
        }
    }
}

}  // namespace
}  // namespace vk
