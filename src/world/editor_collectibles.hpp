#pragma once
// The smiley power-up of editor levels and the coins of its burst.
#include "world/collectibles.hpp"

namespace vk {

// The smiley power-up: it grows in, bobs, and bursts at the touch of the snail or a ball into a
// ring of `smile_count` coins, once per room visit (a respawn does not bring it back). Its coins
// count toward the level's coins from the start, so a smiley counter can wait for them.
class cashcow_powerup_editor : public Instance {
public:
    cashcow_powerup_editor();
    double cooldown = 0;
    double smile_count = 21;
    double scale = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    bool shown() const { return cooldown <= 0; }
    void burst();
};

// A coin of a power-up's burst: it flies out along its direction, slows to a stop (or stops at a
// wall) and is from then on a smiley coin like a placed one: collected by the snail, counted by
// the smiley counters, and back where it came to rest after a respawn.
class smiley_coin_scatter : public smiley_collectable_coin {
public:
    double fly_speed = 8, fly_dir = 0;
    void step() override;
    // Not while it still flies fast out of the burst.
    void touch(Instance& snail) override;
};

// The power-up and its coins; registered after every other kind (the level editor's included).
void register_level_collectibles(Game& g);

}  // namespace vk
