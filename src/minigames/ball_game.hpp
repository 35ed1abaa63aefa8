#pragma once
#include <cstdint>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// The ball game: a ball the snail moves with its own body, a basket that opens the room's door
// when the ball drops through it, and the swarm a popped ball lets out. The touch record of the
// ball (`ball_last_touched_entity_was` and its companions) lives in PlayerGlobals, where the death
// comments and the room reset read it.

// Who touched the ball last, as the touch record keeps it.
inline constexpr double ball_toucher_player = 1;
inline constexpr double ball_toucher_boss = -1;
inline constexpr double ball_toucher_enemy = 2;
inline constexpr double ball_toucher_none = 0;

// Where a popped ball waits, out of play, until the room reset.
inline constexpr double ball_parked_at = -10000;

class ball : public Instance, public Wobble {
public:
    double bouncefactor = 0.7;        // kept of the component toward a wall (reversed)
    double bouncefactorother = 0.95;  // kept of the component along the wall
    double highesty = 0;              // y on the last rising frame: the apex of a fall
    double caught_ball_timer = 0;     // a basket renews it to 2 while it holds the ball
    double scale = 1;
    double sound_cooldown = 0;
    bool playervictory = false;       // popped on the player's tiny spikes (the ball boss)
    Handle coll_object;               // a pending touch by an enemy or a falling block
    double ballx_prev1 = 0, bally_prev1 = 0, ballx_prev2 = 0, bally_prev2 = 0;
    uint32_t col = 0xFFFFFF;

    void create() override;
    void on_alarm(int n) override;
    void begin_step() override;
    void end_step() override;
    void user(int n) override;  // 0: pop
    void draw() override;

    // A touch by the player (kind 1) or an enemy (kind 2) from (from_x, from_y) moving at
    // (vx, vy): the new aim, the repeat-touch rule, the push-out and the record.
    void reaim(double kind, const Instance& toucher, double from_x, double from_y, double vx, double vy);
    // The ball boss sends the ball back from its centre (cx, cy) moving down at boss_v.
    void robot_return(const Instance& boss, double cx, double cy, double boss_v);
    // Moves the ball out of `toucher` by half velocity steps; returns the steps taken. Ends when
    // the overlap ends, the next half step is blocked, the half step is too short to make
    // progress, or after push_out_step_limit steps.
    int push_out(const Instance& toucher);
    void hit_by_shot(Instance& shot);
    void in_current(Instance& current);
    bool parked() const { return x <= -500; }
};

// The push-out never takes more half steps than this, and none shorter than the length below.
inline constexpr int push_out_step_limit = 60;
inline constexpr double push_out_min_half_step = 0.05;

// A push of an underwater current per frame of overlap, by difficulty (community levels 0.1).
double ball_current_push(int difficulty, bool community_level);
// The basket's horizontal catch range by difficulty.
double basket_droprange(int difficulty);
// The catch rule: a ball at (bx, by) falling at bv with its apex at `highesty` is taken by a basket
// at (kx, ky) of range `droprange`, or when it is already held (caught_timer >= 0).
bool basket_takes(double kx, double ky, double droprange, double bx, double by, double bv, double highesty,
                  double caught_timer);
// The corner bounce's factors, doubled on a conveyor frame and capped at 0.99.
double ball_corner_factor(double factor, bool conveyor_frame);

class basket : public Instance {
public:
    double droprange = 50;
    Handle mydoor;
    double track_vertical_distance_to_ball = 1000000;
    double flash = 0;
    uint32_t col = 0xFFFFFF;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    // Each frame the basket overlaps a ball.
    void catch_ball(ball& b);
};

class nanobots : public Instance {
public:
    Handle seekobj;
    double time = 0;
    double scale = 0.5;
    double volume = 0;
    double pitch = 2;
    double prev_x = 0, prev_y = 0;
    uint32_t col = 0xFFFFFF;
    LoopVoice loop;

    void create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void clean_up() override;
};

// How far along its approach a swarm is after `time` frames: time² / 10000, held at 1 from the
// 100th frame on (past 1 the swarm would overshoot its target and fly off).
double nanobots_approach(double time);
// The distance within which the swarm reaches its target, and the frames it needs first.
inline constexpr double nanobots_reach_px = 60;
inline constexpr double nanobots_arming_frames = 30;

void register_ball_game(Game& g);

}  // namespace vk
