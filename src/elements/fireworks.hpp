#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// A firework strike planted at a spot: a warning that grows and a rocket that rises from 1000 px
// below for `delay` frames, then a burst that kills the snail within `range` px of the spot for 10
// frames (`delay` 0 to -9), then its glow fades until countdown 0 removes it.
//
// The countdown and the kill run in the step, once per frame, so play never depends on drawing;
// the draw operation only reads `delay` and `time`. A creator sets `delay` and `delay_max` to the
// lead time and countdown 0 to the lead time + 60 (plant_firework), so the burst is never cut
// short however long the lead. Created within 20 px of a room edge it removes itself at once.
class firework_explosion : public Instance {
public:
    double delay = 60;
    double delay_max = 60;
    double range = 90;
    double time = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

    // True while the burst kills: the 10 frames from `delay` 0 to -9.
    bool lethal() const { return delay <= 0 && delay > -10; }
};

// Creates a firework at (x, y) on "Fx" timed to burst `delay` frames from now (at least 1), with
// its removal `delay` + 60 frames from now. nullptr when it removed itself at the room edge.
firework_explosion* plant_firework(Game& g, double x, double y, int delay);

// A hostile ball flying straight at the direction and speed its creator gives it, pulsing toward
// white every 10 frames; removed when it leaves the room (and by the room reset). Lethal to the
// snail on touch (the player's lethal table reads `tower_defense_mode`).
class badball : public Instance {
public:
    double time = 0;
    bool tower_defense_mode = false;
    uint32_t base_colour = 0xFFFFFF;

    void create() override;
    void step() override;
    void outside_room() override;
    void draw() override;
};

}  // namespace vk
