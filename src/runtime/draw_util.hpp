#pragma once
#include <cmath>
#include <cstdint>

namespace vk::draw_detail {

inline constexpr double deg = 3.14159265358979323846 / 180.0;

// A 24-bit colour and an alpha of 0 to 1 as one vertex colour (alpha in the high byte).
inline uint32_t pack(uint32_t colour, double alpha) {
    double a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    return (colour & 0xFFFFFF) | (static_cast<uint32_t>(std::lround(a * 255)) << 24);
}

// The per-channel blend of two 24-bit colours taking the share t of b.
inline uint32_t mix_rgb(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= (static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) & 0xFF) << s;
    }
    return out;
}

}  // namespace vk::draw_detail
