#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The palette colours the snail, its effects and the movement gadgets draw with (24-bit, red in
// the low byte). Read fresh whenever needed: each field is the level styler's `col_*` field of the
// same name while a styler exists that declares it, and the default below otherwise.
struct SnailPalette {
    uint32_t col_snail = 0x3CAAFF;          // warm orange (255, 170, 60)
    uint32_t col_snail_death = 0x3C5AFF;    // (255, 90, 60)
    uint32_t col_snail_body = 0x8CD2FF;     // (255, 210, 140)
    uint32_t col_snail_outline = 0x28141E;  // (30, 20, 40)
    uint32_t col_snail_shell = 0x3278E6;    // (230, 120, 50)
    uint32_t col_snail_eye = 0xFFFFFF;
    uint32_t col_player_trail = 0x96D2FF;   // (255, 210, 150)
    uint32_t col_traps = 0x5A3CFF;          // (255, 60, 90)
    uint32_t col_bubbles = 0xFFDC96;        // (150, 220, 255)
    uint32_t col_underw_currents = 0xFFA050; // (80, 160, 255)
    uint32_t col_conveyor_belts = 0x50D2DC;  // (220, 210, 80)
    uint32_t col_wall = 0x785646;            // (70, 86, 120)
    uint32_t col_wall_outline = 0xDCAA8C;    // (140, 170, 220)
};

// The palette as it stands now: the styler's values where it has them.
SnailPalette snail_palette(Game& g);

// True when a level styler exists that already holds its snail body colour (the palette is ready).
bool styler_palette_ready(Game& g);

// Per-channel mix: t = 0 gives a, 1 gives b.
uint32_t merge_colour(uint32_t a, uint32_t b, double t);

}  // namespace vk
