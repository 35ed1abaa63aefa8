#pragma once
#include <array>

#include "styling/levelstyler.hpp"

namespace vk {

// The disco style. At creation (after the water-run swap and the plain creation, whose palette step
// runs the disco defaults and reads "Disco.txt") it takes hue, saturation and value of 26 colours
// (the stems below, in this order), turns every hue by one random start turn, and sets `hue` to the
// turned outline hue. Every begin step, after the beat clock, it turns `hue` and the 26 hues by
// `hue_shift_speed` (modulo 255) and rebuilds the colours marked as following the turn, so walls,
// traps, snail, background and the post-processing overlay cycle through the wheel together. With
// `color_rotation_allowed` false nothing turns (the start turn is 0).
class levelstyler_disco : public levelstyler {
public:
    static constexpr int stem_count = 26;
    // The stems in the order in which they are taken.
    static const std::array<const char*, stem_count>& stems();

    double hue_shift_speed = 0.05;  // hue units per frame
    std::array<double, stem_count> hue_{}, sat_{}, val_{};

    void create() override;
    void begin_step() override;
    void palette_defaults() override;
    void on_darkness_applied() override;

    // The index of a stem by name, or -1.
    static int stem_index(const char* stem);
    double hue_of(const char* stem) const { return hue_[static_cast<size_t>(stem_index(stem))]; }

    // Takes hue, saturation and value of every stem from the colours as they stand.
    void take_components();
    // Rebuilds the colours from their components: those that follow the turn (every frame), or
    // all of them (`all`, at creation).
    void rebuild_colours(bool all);
};

// The glitchy disco style: the disco style turning at 1 hue unit per frame, glitchy.
class levelstyler_disco_glitchy : public levelstyler_disco {
public:
    void create() override;
};

// (a + b) modulo 255 for hues on the 0..255 scale, as a real remainder in [0, 255).
double hue_wrap(double h);

void register_levelstyler_disco(Game& g);

}  // namespace vk
