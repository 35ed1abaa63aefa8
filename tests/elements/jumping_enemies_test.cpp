// The jumping enemy, its glitchy variant, the evil snail and the wobble springs.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/enemies_jumping.hpp"
#include "elements/enemy_rooms.hpp"
#include "elements/hazards_standing.hpp"
#include "player/room_reset.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

TEST(JumpingEnemy, TakesItsDifficultyRowAndTheUnderwaterFactors) {
    struct Row {
        int difficulty;
        double range, force, prob, grav, move;
    };
    const Row rows[] = {{0, 375, 8, 30, 0.15, 1}, {1, 350, 12, 25, 0.3, 2}, {2, 325, 16.5, 22, 0.6, 4},
                        {3, 300, 20, 20, 0.8, 6}};
    for (const Row& row : rows) {
        EnemyRoom r({placed("enemy", 900, 990)}, row.difficulty);
        auto* e = r.first<enemy>();
        EXPECT_DOUBLE_EQ(e->activation_range, row.range);
        EXPECT_DOUBLE_EQ(e->jump_force, row.force);
        EXPECT_DOUBLE_EQ(e->jump_probability, row.prob);
        EXPECT_DOUBLE_EQ(e->gravityy, row.grav);
        EXPECT_DOUBLE_EQ(e->movespeed, row.move);
        EXPECT_DOUBLE_EQ(e->hp_max, 36);
    }
    // Editor values: the hop property counts up (100 - value), seconds round up to frames.
    EnemyRoom r({placed("enemy", 900, 990)});
    auto* e = r.first<enemy>();
    e->hp = 5;
    prepforplay_enemy(*e, 80, 0.51);
    EXPECT_DOUBLE_EQ(e->jump_probability, 20);
    EXPECT_DOUBLE_EQ(e->move_timer, 31);
    EXPECT_DOUBLE_EQ(e->move_timer_base, 31);
    EXPECT_DOUBLE_EQ(e->hp_max, 5);
}

// The snail held `dy` px below (+) or above (-) the enemy, within its range.
TEST(JumpingEnemy, HopsOnlyWhileBelowTheSnailWithOneChanceInN) {
    struct Case {
        double dy;
        double jump_probability;
        int min_hops, max_hops;
    };
    const Case cases[] = {
        {-300, 1, 200, 200},   // 1 in 1: every frame, in mid-air too
        {-300, 0.5, 200, 200}, // up to 1 still every frame
        {-300, 0, 0, 0},       // 0 disables hopping
        {0, 1, 0, 0},          // level with the snail: never
        {100, 1, 0, 0},        // above the snail: never
        {-300, 20, 3, 40},     // 1 in 20: now and then
    };
    for (const Case& c : cases) {
        // The enemy stands on a ledge in the middle of the room, so a snail held below it is
        // still inside the room.
        EnemyRoom r({test::wall_at(780, 700, 4, 1), placed("enemy", 900, 670),
                     placed("player", 1000, 300, 1, 1, 0, "Player")});
        auto* e = r.first<enemy>();
        e->jump_probability = c.jump_probability;
        int hops = 0;
        for (int i = 0; i < 200; ++i) {
            // Hopping every frame climbs past the room's top, and the snail held above it would
            // leave the room (a win, which starts the room again): the enemy is put back on its ledge.
            if (e->y < 400) e->y = 670;
            r.p()->y = e->y + c.dy;
            r.p()->vspeed = 0;
            const double before = e->vspeed;
            r.frames();
            ASSERT_EQ(r.first<enemy>(), e) << "the room started again";
            // Without a hop the speed only gains the gravity (or stops on the floor).
            if (e->vspeed < 0 && std::fabs(e->vspeed - (before + e->gravityy)) > 1e-9) ++hops;
        }
        EXPECT_GE(hops, c.min_hops) << c.dy << " " << c.jump_probability;
        EXPECT_LE(hops, c.max_hops) << c.dy << " " << c.jump_probability;
    }
}

TEST(JumpingEnemy, WalksAfterItsTimerWithinTwoHundredPixelsAndNotWhenAlmostLevel) {
    EnemyRoom r({placed("enemy", 900, 990), placed("player", 1050, 700, 1, 1, 0, "Player")});
    auto* e = r.first<enemy>();
    e->jump_probability = 0;
    auto hold_snail = [&](double dx) {
        r.p()->x = e->x + dx;
        r.p()->y = e->y - 150;
        r.p()->vspeed = 0;
        r.frames();
    };
    for (int i = 0; i < 29; ++i) hold_snail(150);
    EXPECT_DOUBLE_EQ(e->hspeed, 0) << "still counting down";
    hold_snail(150);
    EXPECT_DOUBLE_EQ(e->hspeed, 6) << "walking toward the snail";
    hold_snail(-150);
    EXPECT_DOUBLE_EQ(e->hspeed, -6) << "the timer stays used up";
    hold_snail(8);
    EXPECT_DOUBLE_EQ(e->hspeed, 0) << "within 10 px it stands";
    room_reset(r.g);
    EXPECT_DOUBLE_EQ(e->move_timer, 30) << "only the reset restores the timer";
}

TEST(JumpingEnemy, ShotsHurtItOnlyAwakeAndTheResetBringsItBack) {
    EnemyRoom r({placed("enemy", 900, 990), placed("player", 300, 1000, 1, 1, 0, "Player")});
    auto* e = r.first<enemy>();
    r.frames(2);
    ASSERT_FALSE(e->awake()) << "the snail is 600 px away";
    r.shoot(e->x, e->y, 20, 0);
    r.frames(1);
    EXPECT_DOUBLE_EQ(e->hp, 36) << "no damage in standby";
    EXPECT_GT(e->flash, 0.3);
    EXPECT_EQ(r.count("sh_projectile"), 0);

    e->activation_range = 1000;
    e->jump_probability = 0;
    r.frames(1);
    ASSERT_TRUE(e->awake());
    e->hp = 2;
    for (int i = 0; i < 2; ++i) {
        r.shoot(e->x, e->y, 20, 0);
        r.frames(1);
    }
    EXPECT_TRUE(e->dead);
    EXPECT_DOUBLE_EQ(e->x, -99);
    r.frames(5);
    EXPECT_DOUBLE_EQ(e->x, -99) << "inert until the reset";
    room_reset(r.g);
    EXPECT_FALSE(e->dead);
    EXPECT_DOUBLE_EQ(e->hp, e->hp_max);
    EXPECT_DOUBLE_EQ(e->x, 900);
    EXPECT_DOUBLE_EQ(e->aw_OUT_xscale, 1);
}

TEST(Wobble, KeepsTheDrawnAreaAndSettlesAfterAKick) {
    EnemyRoom r({placed("squasher", 600, 500)}, 3, false);
    auto* q = r.first<squasher>();
    for (double kick : {0.3, -0.3, 0.8}) {
        q->aw_target_xscale_speed = kick;
        for (int i = 0; i < 30; ++i) {
            r.frames();
            ASSERT_NEAR(q->aw_OUT_xscale * q->aw_OUT_yscale, 1, 1e-12);
        }
    }
    // A sudden horizontal acceleration widens the drawing, a vertical one narrows it.
    Wobble w;
    Instance& self = *q;
    autowhobble_ini(self, w);
    const double x0 = self.x, y0 = self.y;
    self.x = x0 + 10;
    autowhobble_update(self, w);
    EXPECT_GT(w.aw_OUT_xscale, 1);
    autowhobble_ini(self, w);
    self.y = y0 + 10;
    autowhobble_update(self, w);
    EXPECT_LT(w.aw_OUT_xscale, 1);
    self.x = x0;
    self.y = y0;
}

// The evil snail on the floor at x 1000 with the snail at a given distance, right held.
TEST(EvilSnail, MirrorsTheInputWithinCopyDistanceOnly) {
    struct Case {
        double snail_x;
        bool copyjumpalw;
        bool mirrors;
        bool jumps;
    };
    const Case cases[] = {
        {700, true, true, true},     // 300 px: copies everything, mirrored
        {599, true, false, true},    // beyond 400: only the jumps
        {599, false, false, false},  // and not even those
    };
    for (const Case& c : cases) {
        EnemyRoom r({placed("evil_snail", 1000, 1000), placed("player", c.snail_x, 1000, 1, 1, 0, "Player")});
        auto* e = r.first<evil_snail>();
        e->copyjumpalw = c.copyjumpalw;
        r.frames(2);
        r.p()->lockmovement = 0;
        r.h.input->key_down(r.h.next_frame(), 37);
        r.frames(10);
        if (c.mirrors) {
            EXPECT_GT(e->x, 1000 + 20) << "it crawls the other way";
            EXPECT_DOUBLE_EQ(e->lookdir, 1);
        } else {
            EXPECT_NEAR(e->x, 1000, 1) << c.snail_x;
        }
        r.h.input->key_down(r.h.next_frame(), 38);
        bool rose = false;
        for (int i = 0; i < 10; ++i) {
            r.frames();
            rose |= e->vspeed < -1;
        }
        EXPECT_EQ(rose, c.jumps) << c.snail_x << " " << c.copyjumpalw;
    }
}

TEST(EvilSnail, ShotsOnlyPushIt) {
    EnemyRoom r({placed("evil_snail", 1000, 900)}, 3, false);
    auto* e = r.first<evil_snail>();
    r.frames(1);
    const double h0 = e->hspeed;
    r.shoot(e->x, e->y, 16, 0);
    r.frames(1);
    EXPECT_EQ(r.count("evil_snail"), 1);
    EXPECT_EQ(r.count("sh_projectile"), 0);
    EXPECT_NE(e->hspeed, h0);
}

}  // namespace
}  // namespace vk
