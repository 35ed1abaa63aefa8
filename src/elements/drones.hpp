#pragma once
#include <cstdint>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// Flying and swimming chasers that steer by thrust and damping, and what puts them in a room:
// drones and their spawner, piranhas with their spawner and their gun-3 marker, and the protector
// tied to its post. All kill the snail on touch.

// What a drone and a piranha share: heading for the predicted spot while they see it, flying on to
// the last seen spot, then wandering within 100 px.
struct Chaser {
    double acceleration = 0, damping = 0.93;
    double hp = 10, hp_max = 10;
    double target_x = 0, target_y = 0;
    bool target_player = false;
    Handle spawner;
};

// Heads for Squid's predicted spot (sight blocked by walls, editor doors, glass and manual doors),
// wanders otherwise; one shot or the ball destroys it, which frees its spawner.
class enemy_drone : public Instance, public Chaser {
public:
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;
    void clean_up() override;

    void hit_by_shot(Instance& shot);
    void hit_by_ball(Instance& ball);

private:
    LoopVoice hum_;
};

// Keeps one drone alive: releases one when the AI is enabled, waits while it lives, and the next
// `spawn_rate` frames after it was destroyed. Its gauge shows the wait.
class drone_spawner : public Instance {
public:
    double spawn_rate = 10;
    double spawn_in = 0;
    bool paussed = false;
    double drone_acceleration_multi = 1;
    double acceleration = -1;  // editor levels: handed to each drone (below 0: none of its own)
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// Hunts the predicted spot (only walls block its sight) once the AI has first been enabled; shots
// and falling blocks hurt it. The room reset leaves it hunting.
class enemy_piranha : public Instance, public Chaser {
public:
    bool enabled = false;
    double flip = 1;
    double flash = 0;
    bool scared = false;
    double lethal = 1;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    // The facing follows the speed (drawn as the horizontal scale).
    void end_step() override;
    void draw() override;
    void user(int n) override;
    void clean_up() override;

    void hit_by_shot(Instance& shot);
    void hit_by_block(Instance& block);

private:
    LoopVoice voice_;
};
// At most this many piranhas swim at once: markers and spawners release none while so many live.
inline constexpr int piranhas_alive_cap = 6;

// Releases one piranha in its second step and the next one only 600000 frames after it died.
class drone_piranha_spawner : public Instance {
public:
    double spawn_rate = 600000;
    double spawn_in = 2;
    bool paussed = false;
    double hp = -1, acceleration = 0;  // editor levels: handed to the piranha (hp below 0: none)
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// Releases a piranha at its place each time the player takes up gun 3.
class spawn_piranhia_when_down_collected : public Instance {
public:
    spawn_piranhia_when_down_collected() { visible = false; }
    double player_weapon_prev = -100;
    void step() override;
};

// A thruster guard: chases the snail while the snail is within `detection_range` of the guard's
// start point, flies home and bobs there otherwise. Shots only slow it.
class protector : public Instance {
public:
    double acceleration = 0, damping = 0.92, acceleration_home = 0;
    double detection_range = 500;
    bool following = false;
    double eye_dir = -1;
    double booster_x = 0, booster_y = 0, booster_angle = 0, booster_power = 0;
    uint32_t booster_col = 0xFFFFFF;
    double time = 0;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    // The flame's flicker for this frame's drawing.
    void end_step() override;
    void draw() override;
    void clean_up() override;

    void hit_by_shot(Instance& shot);

private:
    LoopVoice thruster_;
    double flame_flicker_ = 1, flame_alpha_ = 0.9;
};

}  // namespace vk
