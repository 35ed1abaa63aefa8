#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The squash-and-wobble of a bouncing thing, driven by the change of its displacement from frame
// to frame: a sudden sideways push widens, flattens and tilts it, a vertical one stretches it, and
// both settle in a few frames. The owner multiplies `out_xscale`, `out_yscale` and `out_angle`
// into its drawing.
struct BombWobble {
    double out_xscale = 1, out_yscale = 1, out_angle = 0;
    double x_last = 0, y_last = 0, hspeed_last = 0, vspeed_last = 0;
    double xscale = 1, xscale_speed = 0, angle = 0, angle_speed = 0;
    double strength = 0.01;

    void ini(const Instance& i);
    // Once per step of the owner.
    void update(const Instance& i);
};

// A bomb: falls (`setting_gravity` on land; slow and damped under water), rides conveyors and
// currents, stops at walls and bursts when it meets another bomb. Lethal to the snail on touch.
// A player's shot pushes it; a bomb that leaves the room is removed. The room reset keeps bombs
// (their spawners remove the last bomb of a kind that spawns one at a time).
//
// Countdown 0 (one frame after creation) takes the trap colour and, when an underwater styler
// exists, the underwater physics.
class bomb : public Instance {
public:
    double setting_gravity = 0.4;
    bool underwater = false;
    double age = 0;
    BombWobble wobble;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void outside_room() override;
    void draw() override;

    // Two bombs meet (the collision operation, once per pair: both are gone afterwards).
    void collide_bomb(bomb& other);
    // A player's shot pushes the bomb and is removed.
    void collide_shot(Instance& shot);
};

// Drops a bomb every `spawn_rate` frames (`bomb_spawn_type` 0), one bomb per life of the snail
// (1), or one bomb at a time, the next once the last is gone (2). Draws a gauge that fills until
// the next bomb.
class bomb_spawner : public Instance {
public:
    double spawn_rate = 300;
    double spawn_in = 20;
    int bomb_spawn_type = 0;
    bool spawn_bombs = true;
    Handle last_bomb;      // the last bomb it made (resolves to nothing once it is gone)
    bool made_bomb = false;  // it made one since its last reset

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// The burst where two bombs met: a random quarter turn and mirroring every frame, removed when
// its animation ends. Harmless.
class bomb_explosion : public Instance {
public:
    void create() override;
    void step() override;
    void animation_end() override { instance_destroy(); }
};

// The blast an exploding wall or a falling block leaves: while it touches a destructible wall
// below 100 hit points it breaks that wall, dropping its block along `dir`. Removed when its
// animation ends, and by the room reset. Harmless to the snail.
class explosion : public Instance {
public:
    double dir = 0;

    void create() override;
    void animation_end() override { instance_destroy(); }
};

// The gravity of a bomb made now: 0.4 + 0.2 x difficulty, or in editor levels the level's
// `bomb_p_grav` / 10.
double bomb_gravity(Game& g);

}  // namespace vk
