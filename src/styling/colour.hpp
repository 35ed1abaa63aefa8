#pragma once
#include <cstdint>

namespace vk {

// Colours are 24-bit values with red in the low byte and blue in the high byte (white 0xFFFFFF).
// Hue, saturation and value lie on a 0..255 scale, a hue of 255 being a full turn.

inline constexpr uint32_t c_black = 0x000000;
inline constexpr uint32_t c_white = 0xFFFFFF;

inline int colour_red(uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int colour_green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int colour_blue(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// Channels are rounded to the nearest whole number and kept within 0..255.
uint32_t make_colour_rgb(double r, double g, double b);
uint32_t make_colour_hsv(double h, double s, double v);

// Hue in [0, 255), saturation and value in [0, 255], as reals.
double colour_get_hue(uint32_t c);
double colour_get_saturation(uint32_t c);
double colour_get_value(uint32_t c);

// The per-channel blend that takes the share t of b (t = 0 gives a, t = 1 gives b).
uint32_t colour_mix(uint32_t a, uint32_t b, double t);

// The colour with its hue turned by amount; saturation and value stay. The new hue is
// (hue + amount + 25600) modulo 256 as a real remainder, so amounts down to -25600 wrap.
uint32_t get_color_hueshifted(uint32_t colour, double amount);

// Brightness as (red + green + blue) / 3 / 255, from 0 to 1.
double get_color_value_avg(uint32_t colour);

}  // namespace vk
