#pragma once
#include "styling/levelstyler.hpp"
#include "styling/levelstyler_underwater.hpp"

namespace vk {

// The winter style: white walls, "Winter.txt", no background object, and snow on two layers. Its
// creation makes the two snow systems first (so that a swapped-away winter styler still frees
// them in its clean-up), then swaps, then runs the plain creation, then makes the flakes.
//
// Every step, after the plain step: a dark room dims both flake kinds to 0.2; new flakes fall in
// from above the room; both systems advance and draw twice a frame (once in `menu`).
class levelstyler_winter : public levelstyler {
public:
    PartSystemId partsys_snow_front = -1, partsys_snow_back = -1;
    PartTypeId part_type_snow_front = -1, part_type_snow_back = -1;

    void create() override;
    void step() override;
    void room_end() override;
    void clean_up() override;
    void palette_defaults() override;

private:
    void advance_snow();
};

// The bubblegum style: pink hues from a base hue of 217, "Bubblegum.txt". Its countdown 1 slows the
// background to 0.6 instead of switching it to the glitch streaks.
class levelstyler_bubblegum : public levelstyler {
public:
    void create() override;
    void palette_defaults() override;
    void on_alarm(int n) override;
};

// The brain style: "Brain.txt" and the fire that the fire walls throw outside
// (`part_type_fire_outside`).
class levelstyler_brain : public levelstyler {
public:
    void create() override;
    void palette_defaults() override;
    void create_particle_types() override;
};

// The glitchy forms: `glitchy` set after the creation of the style they extend.
class levelstyler_glitchy : public levelstyler {
public:
    void create() override;
};

class levelstyler_bubblegum_glitchy : public levelstyler_bubblegum {
public:
    void create() override;
};

// Under water and glitchy: softer, longer enemy bursts, a stronger water wave.
class levelstyler_underwater_glitchy : public levelstyler_underwater {
public:
    void create() override;
    void create_particle_types() override;
};

// Fixed colours for the disclaimer screens: no colour file is read.
class levelstyler_disclaimer : public levelstyler {
public:
    void read_colour_files() override;
};

// Registers the variants above (after the plain and underwater stylers) with their named fields.
void register_levelstyler_variants(Game& g);

}  // namespace vk
