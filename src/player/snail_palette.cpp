#include "player/snail_palette.hpp"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

Instance* styler(Game& g) {
    KindId k = g.kinds.find("levelstyler");
    return k == no_kind ? nullptr : g.first(k);
}

void take(Game& g, const Instance& s, const char* name, uint32_t& into) {
    if (const FieldDesc* f = g.kinds.find_field(s.kind(), name))
        into = static_cast<uint32_t>(std::clamp(f->get(s).real(), 0.0, 16777215.0)) & 0xFFFFFF;
}

}  // namespace

SnailPalette snail_palette(Game& g) {
    SnailPalette p;
    Instance* s = styler(g);
    if (!s) return p;
    take(g, *s, "col_snail", p.col_snail);
    take(g, *s, "col_snail_death", p.col_snail_death);
    take(g, *s, "col_snail_body", p.col_snail_body);
    take(g, *s, "col_snail_outline", p.col_snail_outline);
    take(g, *s, "col_snail_shell", p.col_snail_shell);
    take(g, *s, "col_snail_eye", p.col_snail_eye);
    take(g, *s, "col_player_trail", p.col_player_trail);
    take(g, *s, "col_traps", p.col_traps);
    take(g, *s, "col_bubbles", p.col_bubbles);
    take(g, *s, "col_underw_currents", p.col_underw_currents);
    take(g, *s, "col_conveyor_belts", p.col_conveyor_belts);
    take(g, *s, "col_wall", p.col_wall);
    take(g, *s, "col_wall_outline", p.col_wall_outline);
    return p;
}

bool styler_palette_ready(Game& g) {
    Instance* s = styler(g);
    if (!s) return false;
    const FieldDesc* f = g.kinds.find_field(s->kind(), "col_snail_body");
    return f && f->get(*s).real() != 0;
}

uint32_t merge_colour(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        auto c = static_cast<uint32_t>(std::clamp(std::lround(ca + (cb - ca) * t), 0L, 255L));
        out |= c << sh;
    }
    return out;
}

}  // namespace vk
