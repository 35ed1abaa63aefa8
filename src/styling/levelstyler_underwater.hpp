#pragma once
#include "styling/levelstyler.hpp"

namespace vk {

// The underwater style: blue palette, "Underwater.txt", the room plays under water and follows the
// music's beat. In the water run it turns into a dry plain styler (outside the four rooms where no
// styler swaps).
class levelstyler_underwater : public levelstyler {
public:
    void create() override;
    void palette_defaults() override;
    // When the shared particle types exist, this style also gives enemy bursts a longer, slower
    // life and boss crumbs a lighter fall (an override of create_particle_types).
};

void register_levelstyler_underwater(Game& g);

}  // namespace vk
