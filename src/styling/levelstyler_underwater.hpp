#pragma once
#include "styling/levelstyler.hpp"

namespace vk {

// The underwater style: blue palette, "Underwater.txt", the room plays under water and follows the
// music's beat. In the water run it turns into a dry plain styler (outside the four rooms where no
// styler swaps).
class levelstyler_underwater : public levelstyler {
public:
    void create() override;
    // The beat clock, then now and then a bubble rises from the top of two random walls: more
    // often in larger rooms, never at visual detail 0.
    void begin_step() override;
    void palette_defaults() override;
    // The shared types, then under water: enemy bursts live longer and fly slower, boss crumbs sink
    // more gently.
    void create_particle_types() override;
};

// The cold palette of the underwater and winter styles over the plain defaults: black background,
// walls and outline in `wall`, the AI, snail and trail colours of the cold styles, and the wall
// mixes taken from the new outline.
void cold_palette(levelstyler& s, uint32_t wall, uint32_t outline2, uint32_t traps, uint32_t pattern);

void register_levelstyler_underwater(Game& g);

}  // namespace vk
