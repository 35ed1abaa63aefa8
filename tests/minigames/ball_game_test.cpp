// The ball game in rooms built by the test with the whole game set up: the basket's catch rule and
// score, the ball's touches, bounces and pops, and the swarm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../elements/enemy_rooms.hpp"
#include "minigames/ball_game.hpp"
#include "player/player_globals.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// A room with a basket hanging at (960, 600) and, away from it, the snail on the floor at x 200.
struct BasketRoom : EnemyRoom {
    explicit BasketRoom(int difficulty, std::vector<PlacedInstance> extra = {})
        : EnemyRoom(with_basket(std::move(extra)), difficulty) {
        // The controller the snail makes sets the save's defaults: start the room again at the
        // difficulty asked for, so that the basket is made at it.
        gl().save_difficulty = difficulty;
        g.restart_room();
        frames(2);
    }
    static std::vector<PlacedInstance> with_basket(std::vector<PlacedInstance> extra) {
        extra.insert(extra.begin(), placed("player", 200, 1000, 1, 1, 0, "Player"));
        extra.push_back(placed("basket", 960, 600));
        return extra;
    }
    basket& k() { return *first<basket>(); }
    // A ball in flight at (x, y) moving at (h, v), whose flight's apex was at `apex`.
    ball& drop(double x, double y, double h, double v, double apex) {
        ball* b = g.create<ball>(400, 300, "MiniGames");
        frames(1);  // the creation's own record and hold counter settle, away from the basket
        b->x = x;
        b->y = y;
        b->hspeed = h;
        b->vspeed = v;
        b->highesty = apex;
        b->caught_ball_timer = -1;
        return *b;
    }
    bool held(const ball& b) const { return b.caught_ball_timer >= 1; }
};

TEST(BallGameBasket, TheCatchRuleAsTheBallArrives) {
    const struct {
        const char* what;
        int difficulty;
        double dx, v, apex_above;
        bool caught;
    } cases[] = {
        {"straight down from high up", 0, 0, 4, 300, true},
        {"an apex 105 px above the basket is not enough", 0, 0, 4, 105, false},
        {"an apex 106 px above is", 0, 0, 4, 106, true},
        {"rising through the basket", 0, 0, -6, 300, false},
        {"60 px aside at difficulty 0 (range 70)", 0, 60, 4, 300, true},
        {"60 px aside at difficulty 1 (range 60, strict)", 1, 60, 4, 300, false},
        {"60 px aside at difficulty 2", 2, 60, 4, 300, false},
        {"60 px aside at difficulty 3", 3, 60, 4, 300, false},
        {"45 px aside at difficulty 3", 3, 45, 4, 300, true},
    };
    for (const auto& c : cases) {
        BasketRoom r(c.difficulty);
        ball& b = r.drop(960 + c.dx, 520, 0, c.v, 600 - c.apex_above);
        r.frames(1);
        EXPECT_EQ(r.held(b), c.caught) << c.what;
    }
    EXPECT_EQ(basket_droprange(0), 70);
    EXPECT_EQ(basket_droprange(1), 60);
    EXPECT_EQ(basket_droprange(3), 50);
}

TEST(BallGameBasket, ADropThroughScoresTwoFramesAfterTheHoldAndOpensTheNearestDoor) {
    BasketRoom r(0, {placed("manual_door", 1500, 720, 1, 5, 0, "Walls"), placed("manual_door", 100, 120, 1, 2, 0, "Walls")});
    auto* near_door = r.g.all(r.g.kinds.find("manual_door"))[0];
    auto* far_door = r.g.all(r.g.kinds.find("manual_door"))[1];
    ball& b = r.drop(960, 500, 0, 3, 200);
    int last_hold = -1, opened_at = -1;
    for (int f = 0; f < 120 && opened_at < 0; ++f) {
        r.frames(1);
        if (b.caught_ball_timer == 2) last_hold = f;
        if (field_bool(*near_door, "open")) opened_at = f;
    }
    ASSERT_GE(last_hold, 0) << "the ball was never held";
    EXPECT_EQ(opened_at, last_hold + 2);
    EXPECT_FALSE(field_bool(*far_door, "open"));
    EXPECT_GT(b.y, 600) << "the ball dropped through";
    EXPECT_EQ(player_globals(r.g).ball_last_touched_entity_was, ball_toucher_none);

    room_reset(r.g);
    EXPECT_FALSE(field_bool(*near_door, "open")) << "the reset closes the door again";
}

TEST(BallGameBasket, ATrickshotIsTheLongFlightIntoTheFirstBasketOnly) {
    // Two baskets one under the other: the flight reaches the second after the first has held it.
    BasketRoom r(0, {placed("basket", 960, 860)});
    voice_hooks(r.g).face_exists = [](Game&) { return true; };
    auto trickshot_played = [&] {
        for (int n = 1; n <= 3; ++n)
            if (aivl_has_played(r.g, voice_variant_key("basketball_basket_trickshot", n, 3))) return true;
        return false;
    };
    ball& b = r.drop(960, 480, 0, 3, 200);
    player_globals(r.g).ball_distance_since_touching_sb = 1500;
    ASSERT_TRUE(r.until([&] { return r.held(b); }, 30));
    EXPECT_TRUE(trickshot_played());
    EXPECT_EQ(player_globals(r.g).ball_distance_since_touching_sb, 0);

    reset_squids_voice_lines(r.g);
    r.g.each(r.g.kinds.find("aivl_parent"), [](Instance& i) { i.instance_destroy(); });
    ASSERT_TRUE(r.until([&] { return b.y > 700 && r.held(b); }, 120)) << "the second basket holds it";
    EXPECT_FALSE(trickshot_played());
}

// A room with the snail standing on the floor and a ball resting against it.
struct TouchRoom : EnemyRoom {
    TouchRoom() : EnemyRoom({placed("player", 600, 1000, 1, 1, 0, "Player")}, 0) { frames(45); }
    ball& ball_at(double x, double y) {
        ball* b = g.create<ball>(x, y, "MiniGames");
        return *b;
    }
};

TEST(BallGameTouches, NothingTouchesAHeldBall) {
    TouchRoom r;
    ball& b = r.ball_at(r.p()->x + 20, r.p()->y - 20);
    b.caught_ball_timer = 3;
    b.hspeed = 0;
    b.vspeed = 0;
    r.frames(1);
    EXPECT_NEAR(b.hspeed, 0, 1e-9) << "a held ball keeps its motion";
    EXPECT_NEAR(b.vspeed, 0.2, 0.25);
    r.frames(3);
    EXPECT_GT(std::hypot(b.hspeed, b.vspeed), 2) << "once free, the snail's touch sends it off";
}

TEST(BallGameTouches, ATouchWithinTwentyFramesOfTheLastNeverSlowsTheBall) {
    const struct {
        double last_kind, frames_since;
        bool kept_old;
    } cases[] = {{ball_toucher_player, 5, true},  {ball_toucher_player, 20, true}, {ball_toucher_player, 21, false},
                 {ball_toucher_enemy, 5, false}, {ball_toucher_none, 5, false}};
    for (const auto& c : cases) {
        TouchRoom r;
        ball& b = r.ball_at(300, 500);
        b.hspeed = 12;
        b.vspeed = -3;
        PlayerGlobals& pg = player_globals(r.g);
        pg.ball_last_touched_entity_was = c.last_kind;
        pg.ball_time_since_touching_sb = c.frames_since;
        // The toucher stands to the left and is still: the new aim is 6 px per frame to the right.
        b.reaim(ball_toucher_player, *r.p(), 200, 500, 0, 0);
        if (c.kept_old) {
            EXPECT_EQ(b.hspeed, 12) << c.frames_since;
            EXPECT_EQ(b.vspeed, -3);
        } else {
            EXPECT_NEAR(b.hspeed, 6, 1e-9) << c.last_kind << " " << c.frames_since;
            EXPECT_NEAR(b.vspeed, 0, 1e-9);
        }
        EXPECT_EQ(pg.ball_last_touched_entity_was, ball_toucher_player);
        EXPECT_EQ(pg.ball_time_since_touching_sb, 0) << "every touch keeps the window open";
    }
}

TEST(BallGameTouches, APushOutEndsAtZeroVelocityAndIsBounded) {
    TouchRoom r;
    player& p = *r.p();
    ball& b = r.ball_at(p.x, p.y - 10);
    // The toucher's own velocity cancels the aim exactly: the new velocity is zero.
    const double a = std::atan2(b.bally_prev1 - p.y, b.ballx_prev1 - p.x);
    b.reaim(ball_toucher_player, p, p.x, p.y, -10 * std::cos(a), -10 * std::sin(a));
    EXPECT_NEAR(b.speed(), 0, 1e-9);
    EXPECT_EQ(b.x, p.x) << "no progress is possible, so none is tried";
    // A slow push inside the snail takes at most the step limit.
    b.x = p.x;
    b.y = p.y - 10;
    b.hspeed = 0.2;
    b.vspeed = 0;
    EXPECT_LE(b.push_out(p), push_out_step_limit);
}

TEST(BallGameBounces, CornerFactorsDoubleOnABeltUpToNinetyNineHundredths) {
    const struct {
        double factor;
        bool belt;
        double expect;
    } cases[] = {{0.7, false, 0.7}, {0.95, false, 0.95}, {0.3, true, 0.6}, {0.7, true, 0.99}, {0.95, true, 0.99}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ball_corner_factor(c.factor, c.belt), c.expect) << c.factor;
}

TEST(BallGameBounces, SpikesPopTheBallOnlyOnABounce) {
    // A spike standing in mid-air: the ball flies through it without touching a wall.
    {
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("spike_permanent", 960, 560, 1, 1, 0, "Spikes")}, 0);
        r.frames(2);
        ball* b = r.g.create<ball>(760, 500, "MiniGames");
        b->hspeed = 12;
        b->vspeed = -2;
        for (int f = 0; f < 30; ++f) r.frames(1);
        EXPECT_FALSE(b->parked()) << "passing the spike without a bounce";
        EXPECT_GT(b->x, 1100);
        EXPECT_EQ(r.count("nanobots"), 0);
    }
    // A spike on the floor: the ball bounces onto it and pops.
    {
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("spike_permanent", 990, 1020, 1, 1, 0, "Spikes")}, 0);
        r.frames(2);
        ball* b = r.g.create<ball>(990, 900, "MiniGames");
        ASSERT_TRUE(r.until([&] { return b->parked(); }, 60));
        EXPECT_EQ(r.count("nanobots"), 1);
        EXPECT_EQ(b->x, ball_parked_at);
    }
}

TEST(BallGameBall, UnderWaterItSinksSlowlyAndLosesOnePercentAFrame) {
    EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player")}, 0);
    r.frames(2);
    set_field(*first_named(r.g, "levelstyler"), "underwater", true);
    ball* b = r.g.create<ball>(960, 400, "MiniGames");
    b->hspeed = 5;
    b->vspeed = 1;
    r.frames(1);
    EXPECT_NEAR(b->hspeed, 5 * 0.99, 1e-9);
    EXPECT_NEAR(b->vspeed, (1 + 0.2) * 0.99 - 0.18, 1e-9);
}

TEST(BallGameNanobots, TheApproachIsHeldAtOneSoTheSwarmNeverOvershoots) {
    const struct {
        double time, expect;
    } cases[] = {{10, 0.01}, {50, 0.25}, {100, 1}, {141, 1}, {200, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(nanobots_approach(c.time), c.expect) << c.time;

    // A swarm 1200 px from a snail that it has already killed (kept from its reset, so the swarm
    // hunts on past its 141st frame) closes in from one side and never passes it.
    EnemyRoom r({placed("player", 1500, 1000, 1, 1, 0, "Player")}, 0);
    r.frames(45);
    player& p = *r.p();
    const Handle swarm = r.g.create_by_name("nanobots", 300, 1000, "Spikes")->handle();
    const double target = p.x;
    for (int f = 0; f < 200; ++f) {
        p.dead = 1;
        r.frames(1);
        Instance* s = r.g.get(swarm);
        ASSERT_NE(s, nullptr) << "frame " << f;
        ASSERT_LE(s->x, target + 1e-9) << "frame " << f;
    }
    EXPECT_NEAR(r.g.get(swarm)->x, target, 1e-9);
}

TEST(BallGameNanobots, TheSwarmKillsFromItsThirtyFirstFrameWithinSixtyPixels) {
    EnemyRoom r({placed("player", 960, 1000, 1, 1, 0, "Player")}, 0);
    r.frames(45);
    player& p = *r.p();
    r.g.create_by_name("nanobots", p.x, p.y, "Spikes");
    r.frames(30);
    EXPECT_EQ(p.dead, -1) << "not before its 31st frame";
    r.frames(1);
    EXPECT_NE(p.dead, -1);
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("nanobots"));
}

TEST(BallGameNanobots, AfterAWinTheSwarmSlowsAndFallsSilent) {
    EnemyRoom r({placed("player", 1800, 1000, 1, 1, 0, "Player")}, 0);
    r.frames(45);
    auto* s = static_cast<nanobots*>(r.g.create_by_name("nanobots", 200, 300, "Spikes"));
    r.frames(5);
    r.p()->victory = 0;
    s->hspeed = 4;
    s->volume = 0.2;
    r.frames(10);
    EXPECT_NEAR(s->hspeed, 4 * std::pow(0.95, 10), 1e-9);
    EXPECT_LT(s->volume, 0.2 * std::pow(0.95, 9));
}

TEST(BallGameRoom, ThePopParksTheBallAndTheResetBringsItBack) {
    BasketRoom r(0);
    ball* b = r.g.create<ball>(700, 400, "MiniGames");
    r.frames(1);
    b->user(0);
    EXPECT_TRUE(b->parked());
    EXPECT_EQ(r.count("nanobots"), 1);
    EXPECT_EQ(r.k().track_vertical_distance_to_ball, 1000000) << "no wrong-direction comment for a parked ball";
    room_reset(r.g);
    EXPECT_EQ(b->x, 700);
    EXPECT_EQ(b->y, 400);
    EXPECT_EQ(r.count("nanobots"), 0);
}

}  // namespace
}  // namespace vk
