#pragma once
#include "elements/enemy_common.hpp"
#include "player/snail_move.hpp"
#include "runtime/game.hpp"

namespace vk {

// The enemies that walk the floors: the jumping enemy, its glitchy variant and the evil snail that
// mirrors the player's input. All kill the snail on touch (the player's rows for `enemy` and
// `evil_snail`); buttons may count them as pressers, which is why they stay plain kinds under
// `enemy` and `evil_snail`.

// Sleeps in standby until the snail comes within `activation_range` horizontally (and 600 px
// vertically), then hops at it while below it and, after `move_timer` frames within 200 px, walks
// toward it. Can be shot dead only while awake; a dead one is parked at (-99, -99) until the room
// reset. Its look shows its state: the standby sprite or the awake one.
class enemy : public Instance, public Wobble {
public:
    double activation_range = 300;
    double jump_force = 20;
    double jump_probability = 20;
    double gravityy = 0.8;
    double movespeed = 6;
    double hp = 36, hp_max = 36;
    bool dead = false;
    double flash = 0;
    bool last_active = false;
    double move_timer_base = 30, move_timer = 30;
    bool winter_mode = false;
    bool wrapped_in_present_paper = true;
    bool landed_kill = false;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    // In a winter level an awake enemy unwraps its present once.
    void end_step() override;
    // Dies when out of health.
    void user(int n) override;
    void draw() override;

    bool awake() const;
    void hit_by_shot(Instance& shot);

protected:
    // Steps 3 to 5 shared with the glitchy variant: awake or not, with the hop and the walk.
    bool in_range() const;
    double conveyor_push() const;
    bool hop_roll();
    // Within 200 px of the snail the walking delay counts down; once used up it walks at the
    // snail unless within 10 px of it (replacing whatever push it had).
    void walk_toward(const Instance* snail);
    void take_look(bool awake_now);
    SpriteId awake_look_ = no_sprite, standby_look_ = no_sprite;
};

// The glitchy variant: its hops also teleport it up to 100 px each way, without effects.
class enemy_gritchy : public enemy {
public:
    void step() override;
};

// The editor's hand-over for a jumping enemy: hopping 0 to 100 (more hops) becomes the 1-in-N
// chance 100 - value; the walking delay in seconds becomes frames, rounded up; `hp_max` = `hp`.
void prepforplay_enemy(enemy& e, double jump_probability_property, double move_timer_seconds);

// An enemy snail: it runs the snail movement model (type 1) with the player's input, the
// horizontal part reversed, while within `copy_distance`; beyond it only the jumps when
// `copyjumpalw`. Shots push it.
class evil_snail : public Instance, public SnailMotion, public Wobble {
public:
    evil_snail();
    double lookdir = 1;
    double copy_distance = 400;
    bool copyjumpalw = true;
    double vspeedprev = 0;
    uint32_t outside_col = 0, inside_col = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;

    void hit_by_shot(Instance& shot);

private:
    bool wall_below(double px) const;
    LoopVoice movesound;
};

}  // namespace vk
