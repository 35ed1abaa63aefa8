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

void register_levelstyler_underwater(Game& g);

}  // namespace vk
