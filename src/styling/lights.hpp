#pragma once
#include "runtime/game.hpp"

namespace vk {

// The snail's lights and the floor light stripes of dark rooms. Each reads the room's snail (any
// instance of the kind `player`) when one exists.

// The soft additive light on every snail, in mix(`col_player_spotlight`,
// `col_player_spotlight_dark`, `level_flicker`) at the strength `spotlight_alpha` (set to 1 at its
// creation). Draws nothing at visual detail 0, at a strength of 0.01 or less, or when the mixed
// colour is black.
class spotlight_drawer : public Instance {
public:
    void create() override;
    void draw() override;
};

// The flare that follows the snail in dark rooms: every step it moves to the snail and takes
// `col_snail_flare` at scale 2.5 and opacity 0.1; drawn additively.
class darkFollowFlare : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

// A light stripe over a run of open floor cells, x scale = cells covered. Placed at the top-left
// corner of its first cell by create_floor_lights, which widens it in the same frame; countdown 0
// (one frame later) centres its range on the whole run. Every step it takes `col_snail` and an
// opacity that fades with the snail's distance from its middle, with a slight flicker.
class light_stripe : public Instance {
public:
    double centerx = 0;  // x of the stripe's middle
    double range = 600;  // distance of full fade, px
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

void register_lights(Game& g);

}  // namespace vk
