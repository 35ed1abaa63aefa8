#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// A colour written as 0xRRGGBB, in the drawing module's order (red in the low byte).
constexpr uint32_t hex(uint32_t rrggbb) {
    return ((rrggbb >> 16) & 0xff) | (rrggbb & 0xff00) | ((rrggbb & 0xff) << 16);
}

// The colours the start screen draws in: the room's level styler's when one exists, else the
// start screen's own dark scheme.
struct FrontendPalette {
    uint32_t col_ai = hex(0x8040ff), col_ai2 = hex(0xff40a0), col_snail = hex(0xf0b040), col_snail_body = hex(0xe0a060),
             col_snail_outline = hex(0x402010), col_snail_eye = 0xffffff, col_traps = hex(0xff3030);
};
FrontendPalette frontend_palette(Game& g);

// The colour with each channel lowered by the share (0.3: 30 % darker).
uint32_t darken(uint32_t c, double share);
// The colour between a and b at t (0 a, 1 b).
uint32_t blend_colour(uint32_t a, uint32_t b, double t);

}  // namespace vk
