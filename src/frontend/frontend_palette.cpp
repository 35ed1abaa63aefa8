/*
 * Supplies the start screen's colours and blends packed colours one 8-bit channel at a time.
 */
#include "frontend/frontend_palette.hpp"

#include <algorithm>

#include "styling/levelstyler.hpp"

namespace vk {

FrontendPalette frontend_palette(Game& g) {
    FrontendPalette p;
    // Without a registered levelstyler kind the instance lookup is skipped and the defaults are
    // returned.
    if (g.kinds.id_of<levelstyler>() == no_kind) return p;
    if (const levelstyler* s = g.first<levelstyler>()) {
        p.col_ai = s->col_ai;
        p.col_ai2 = s->col_ai2;
        p.col_snail = s->col_snail;
        p.col_snail_body = s->col_snail_body;
        p.col_snail_outline = s->col_snail_outline;
        p.col_snail_eye = s->col_snail_eye;
        p.col_traps = s->col_traps;
    }
    return p;
}

uint32_t darken(uint32_t c, double share) {
    const double k = std::clamp(1 - share, 0.0, 1.0);
    // Truncates: 0xff darkened by 0.3 gives 178, from 178.5.
    auto ch = [&](int sh) { return static_cast<uint32_t>(((c >> sh) & 0xff) * k) << sh; };
    return ch(16) | ch(8) | ch(0);
}

uint32_t blend_colour(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int sh) {
        const double x = ((a >> sh) & 0xff) * (1 - t) + ((b >> sh) & 0xff) * t;
        // Adding 0.5 rounds to nearest: halfway between 0 and 255 is 127.5, stored as 128.
        return static_cast<uint32_t>(x + 0.5) << sh;
    };
    return ch(16) | ch(8) | ch(0);
}

}  // namespace vk
