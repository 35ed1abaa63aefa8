/*
 * Converts packed colours to and from hue, saturation and value, and blends or turns them. The
 * arithmetic runs in doubles, and results are packed through `make_colour_rgb`, whose `channel`
 * helper rounds and limits them. Callers may therefore pass values outside the range.
 */
#include "styling/colour.hpp"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

uint32_t channel(double v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 255) return 255;
    return static_cast<uint32_t>(std::lround(v));
}

struct Hsv {
    double h, s, v;
};

Hsv to_hsv(uint32_t c) {
    double r = colour_red(c), g = colour_green(c), b = colour_blue(c);
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double d = mx - mn;
    Hsv out{0, mx > 0 ? d / mx * 255.0 : 0, mx};
    // A grey has no spread between its channels, so its hue stays 0 and the division by `d` is
    // avoided.
    if (d > 0) {
        double h;  // in sixths of a turn
        if (mx == r) h = (g - b) / d;
        else if (mx == g) h = 2 + (b - r) / d;
        else h = 4 + (r - g) / d;
        if (h < 0) h += 6;
        out.h = h / 6.0 * 255.0;
        if (out.h >= 255) out.h -= 255;
    }
    return out;
}

}  // namespace

// Red takes the low byte: 255, 155, 155 packs to 0x9B9BFF.
uint32_t make_colour_rgb(double r, double g, double b) { return channel(r) | channel(g) << 8 | channel(b) << 16; }

uint32_t make_colour_hsv(double h, double s, double v) {
    s = std::clamp(s, 0.0, 255.0) / 255.0;
    v = std::clamp(v, 0.0, 255.0);
    // A hue of 255 is a full turn; any real hue wraps into one turn.
    double turns = h / 255.0;
    turns -= std::floor(turns);
    double sector = turns * 6.0;
    // A tiny negative hue can round `turns` up to exactly 1 and the sector to 6; the remainder
    // brings it back to 0.
    int i = static_cast<int>(std::floor(sector)) % 6;
    double f = sector - std::floor(sector);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return make_colour_rgb(v, t, p);
        case 1: return make_colour_rgb(q, v, p);
        case 2: return make_colour_rgb(p, v, t);
        case 3: return make_colour_rgb(p, q, v);
        case 4: return make_colour_rgb(t, p, v);
        default: return make_colour_rgb(v, p, q);
    }
}

double colour_get_hue(uint32_t c) { return to_hsv(c).h; }
double colour_get_saturation(uint32_t c) { return to_hsv(c).s; }
double colour_get_value(uint32_t c) { return to_hsv(c).v; }

uint32_t colour_mix(uint32_t a, uint32_t b, double t) {
    auto one = [t](int ca, int cb) { return ca + (cb - ca) * t; };
    return make_colour_rgb(one(colour_red(a), colour_red(b)), one(colour_green(a), colour_green(b)),
                           one(colour_blue(a), colour_blue(b)));
}

uint32_t get_color_hueshifted(uint32_t colour, double amount) {
    Hsv h = to_hsv(colour);
    // A hue of 200 turned by 100 gives 44. The added 25600 is 100 times 256, so it leaves the
    // remainder unchanged.
    double hue = std::fmod(h.h + amount + 25600.0, 256.0);
    if (hue < 0) hue += 256.0;
    return make_colour_hsv(hue, h.s, h.v);
}

double get_color_value_avg(uint32_t colour) {
    return (colour_red(colour) + colour_green(colour) + colour_blue(colour)) / 3.0 / 255.0;
}

}  // namespace vk
