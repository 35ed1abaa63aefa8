// Mr Dance: the buttons' pushes and jumps, the puppet's firing rule and cool-down, the switch and
// the door, and what the kinds do without the puppet or door they act on.
#include <gtest/gtest.h>

#include "../elements/enemy_rooms.hpp"
#include "minigames/dance_boss.hpp"
#include "minigames/mr_dance.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// The snail stands on a button; the puppet stands far to the right. The floor's surface is 1020.
struct PuppetRoom : EnemyRoom {
    explicit PuppetRoom(int difficulty = 0, std::vector<PlacedInstance> extra = {})
        : EnemyRoom(with(std::move(extra)), difficulty) {}
    static std::vector<PlacedInstance> with(std::vector<PlacedInstance> extra) {
        std::vector<PlacedInstance> v = {placed("mr_dance", 1200, 960), placed("mr_dance_button", 120, 960, 1, 1, 0, "Instances"),
                                         placed("player", 150, 1000, 1, 1, 0, "Player")};
        for (auto& e : extra) v.push_back(e);
        return v;
    }
    mr_dance& puppet() { return *g.first<mr_dance>(); }
    mr_dance_button& button() { return *g.first<mr_dance_button>(); }
};

TEST(MrDance, ASideButtonDrivesThePuppetAtSixPixelsAFrame) {
    PuppetRoom r;
    r.button().effect_xmove = 2;
    r.frames(120);
    EXPECT_NEAR(r.puppet().hspeed, 6, 1e-6);
    EXPECT_EQ(r.button().image_index, 1);
}

TEST(MrDance, AJumpButtonActsOnlyWhileThePuppetStands) {
    PuppetRoom r;
    r.frames(30);
    ASSERT_TRUE(r.puppet().grounded);
    r.puppet().vspeed = 0;
    r.button().effect_ymove = -20;
    r.frames(1);
    EXPECT_LT(r.puppet().vspeed, -15) << "standing: it jumps";
    r.frames(5);
    ASSERT_FALSE(r.puppet().grounded);
    const double v = r.puppet().vspeed;
    r.button().effect_xmove = 2;
    r.frames(1);
    EXPECT_NEAR(r.puppet().vspeed, v + 0.4, 1e-9) << "in the air the jump does nothing";
    EXPECT_GT(r.puppet().hspeed, 0) << "a side push still acts";
}

TEST(MrDance, ThePuppetFiresOnlyWhileMovingFasterThanAFifthOfAPixelByDifficulty) {
    const struct {
        int d;
        int cooldown;
    } cases[] = {{0, 70}, {1, 70}, {2, 50}, {3, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(mr_dance_fire_cooldown(c.d), c.cooldown);
        PuppetRoom r(c.d);
        r.gl().save_difficulty = c.d;  // as the save holds it; the room starts again with it
        r.frames(2);
        ASSERT_EQ(r.gl().save_difficulty, c.d);
        r.button().effect_xmove = 2;
        std::vector<int64_t> shots;
        for (int f = 0; f < 200; ++f) {
            const int before = r.count("missile");
            r.frames(1);
            if (r.count("missile") > before) shots.push_back(r.g.frame_number());
            r.g.each<missile>([](missile& m) { m.instance_destroy(); });
        }
        ASSERT_GE(shots.size(), 2u) << c.d;
        EXPECT_EQ(shots[1] - shots[0], c.cooldown) << "difficulty " << c.d;
    }
    // Slow, dark or done: no missile.
    PuppetRoom slow;
    for (int f = 0; f < 100; ++f) {
        slow.puppet().hspeed = 0.2 / 0.75;  // 0.2 after the step's damping
        slow.frames(1);
    }
    EXPECT_EQ(slow.count("missile"), 0);
    PuppetRoom dark(0, {placed("dark_level", 0, 0, 1, 1, 0, "Instances")});
    dark.button().effect_xmove = 2;
    dark.frames(100);
    EXPECT_EQ(dark.count("missile"), 0);
    PuppetRoom done;
    done.puppet().enabled = false;
    done.puppet().hspeed = 5;
    done.frames(100);
    EXPECT_EQ(done.count("missile"), 0);
}

TEST(MrDance, TheSwitchStopsThePuppetOpensTheDoorAndTheDoorWins) {
    PuppetRoom r(0, {placed("mr_boss_switch", 1230, 960), placed("door_mr_dance", 1800, 900, 1, 2, 0, "Walls")});
    r.frames(3);
    EXPECT_FALSE(r.puppet().enabled);
    auto* door = r.g.first<door_mr_dance>();
    EXPECT_TRUE(door->open);
    EXPECT_GE(r.p()->victory, 0);
    r.frames(30);
    EXPECT_EQ(door->image_yscale, 0) << "the door shrinks away";
    // A death before the switch puts the puppet back; buttons, switch and door stay.
    PuppetRoom again(0, {placed("door_mr_dance", 1800, 900, 1, 2, 0, "Walls")});
    again.button().effect_xmove = 2;
    again.frames(60);
    again.g.create<missile>(500, 500, "Traps");
    again.p()->dead = 0;
    room_reset(again.g);
    EXPECT_DOUBLE_EQ(again.puppet().x, 1200);
    EXPECT_EQ(again.count("missile"), 0);
    EXPECT_EQ(again.button().effect_xmove, 2);
}

TEST(MrDance, ButtonsAndSwitchesWithoutAPuppetOrDoorDoNothing) {
    EnemyRoom r({placed("mr_dance_button", 120, 960, 1, 1, 0, "Instances"), placed("mr_boss_switch", 600, 960),
                 placed("player", 150, 1000, 1, 1, 0, "Player")},
                0);
    r.frames(30);
    EXPECT_EQ(r.p()->dead, -1);
    EXPECT_EQ(r.p()->victory, -1);
    EXPECT_EQ(r.g.first<mr_dance_button>()->image_index, 0);
}

}  // namespace
}  // namespace vk
