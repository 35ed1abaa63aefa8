#pragma once
// The Mr Dance rooms: push puzzles in which the snail moves a puppet by standing on floor
// buttons. The puppet fires homing missiles while it moves; brought within 50 px of the switch it
// stops for good and the exit door opens, which declares the snail's victory.
#include "minigames/minigames.hpp"

namespace vk {

// Frames between two of the puppet's missiles, by difficulty.
int mr_dance_fire_cooldown(int difficulty);

class mr_dance : public Instance {
public:
    bool enabled = true, grounded = false;
    double shoot_cooldown = 0, drone_spawn_cooldown = 0;

    void create() override;
    void step() override;
    void draw() override;
};

class mr_dance_button : public Instance {
public:
    double effect_xmove = 0, effect_ymove = 0;
    bool stood_on = false;  // the snail overlaps it this frame, for the drawing

    void create() override;
    void begin_step() override;
    void draw() override;

private:
    bool told_missing_ = false;
};

class mr_boss_switch : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

private:
    bool told_missing_ = false;
};

class door_mr_dance : public Instance {
public:
    bool open = false;
    double yscale = 1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

void register_mr_dance(Game& g);

}  // namespace vk
