#pragma once
#include "runtime/game.hpp"

namespace vk {

// Hazards of the glitching boss, all lethal on touch: a drifting shot that lurches at the snail,
// fragments that grow and speed off, fragments that tear holes into walls, and the holes, which
// flicker and close again after 1200 frames or five plain shots.

class glitchy_projectile : public Instance {
public:
    double hp = 1;
    void create() override;
    void step() override;
    void hit_by_shot(Instance& shot);
};

class glitchy_thing : public Instance {
public:
    double timer = 0;
    double difficulty = 0.4;
    bool landed_kill = false;
    void create() override;
    void step() override;
    void outside_room() override;
};

// Tears a `destroyed_wall` into the first wall it touches (not the in-level difficulty display)
// and becomes a plain glitch thing.
class glitchy_thing_destroy_walls : public glitchy_thing {
public:
    void touch_wall(Instance& w);
};

class destroyed_wall : public Instance {
public:
    double hp = 5;
    double alpha = 1;  // flicker strength, settling toward 0.4; 3 right after a shot
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    // A plain shot flashes it, strengthens the shot and costs the hole a hit point.
    void hit_by_shot(Instance& shot);

private:
    void close();
    double drawn_alpha_ = 1;
};

}  // namespace vk
