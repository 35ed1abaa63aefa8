#pragma once
#include <vector>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// Hazards that need no trigger: lava, rusty lava, rising deadly bubbles and shuttling squashers;
// the difficulty zones that thin out a room's hazards on the lower difficulties; the lava pulse
// keeper. The room reset leaves all of them as they are.

// A block of 60-px lava tiles, as many across and down as its scales say. Lethal to the snail (its
// own row in the lethal table, recorded as `lava`). Drawn in the trap colour, glowing.
class lava : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};
// Top-left corners of the tiles a lava block draws: itself once at scale 1 by 1, else one
// unscaled tile per whole xx < xscale and yy < yscale.
struct LavaTile {
    double x, y;
};
std::vector<LavaTile> lava_tiles(const Instance& block);

// The lava of dark levels: no animation, fading with the distance to the snail as the rusty spike
// does.
class rusty_lava : public lava {
public:
    void create() override;
    void step() override;
};

// A bubble that rises, sways, swells under shots and wraps round to the room's bottom. Lethal
// unless the snail floats in a bubble of its own (the player's row handles that).
class deadly_bubble : public Instance {
public:
    double fakediff = 0;
    bool has_fakediff = false;  // editor levels only
    double xbasebos = 0;
    double time = 0;
    double wigglewuggle = 0.015;
    double scale_add = 0;
    double kill = 0;
    double lethal = 1;  // 0 while the respawn grace spares the snail

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    // The spit of a player's shot: it swells; the shot goes without its removal effects.
    void hit_by_shot(Instance& shot);
};
// The editor's hand-over of the property "speed" (0 to 6): 0 stops the rise, otherwise the
// vertical speed is scaled by 0.5 + (speed - 1) x 0.166 and `fakediff` is speed - 1.
void prepforplay_deadly_bubble(deadly_bubble& b, double speed);

// A block that moves along its image angle and reverses at solid and walk-through walls.
class squasher : public Instance, public Wobble {
public:
    double mspeed = 5;  // editor levels: its speed, given one frame after creation
    double lethal = 1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    // Reverse, stepping out of a solid it is caught in (a bounded number of steps).
    void user(int n) override;
    void draw() override;
    void hit_by_shot(Instance& shot);
};
// The most steps a squasher takes to get out of a solid after reversing.
int squasher_step_out_limit(const Game& g, double speed);

// A region that removes the hazards and enemies under it in the room's first frame when
// `save_difficulty` is below `check_difficulty_below`, then itself in the second.
class only_on_4 : public Instance {
public:
    only_on_4() { visible = false; }
    double check_difficulty_below = 3;
    void create() override;
    void on_alarm(int n) override;
    void end_step() override;
};
class only_on_3 : public only_on_4 {
public:
    only_on_3() { check_difficulty_below = 2; }
};
class only_on_2 : public only_on_4 {
public:
    only_on_2() { check_difficulty_below = 1; }
};
// The kinds a difficulty zone removes (their descendants too).
const std::vector<const char*>& difficulty_zone_kinds();

// Keeps a list of fading pulses: one new every 60 frames, each x 0.99 per frame, gone below 0.02.
class lava_anim_manager : public Instance {
public:
    lava_anim_manager() { visible = false; }
    std::vector<double> outline_muls;
    void create() override;
    void step() override;
    void clean_up() override;

private:
    int frames_ = 0;
};


}  // namespace vk
