/*
 * Builds the snail palette by reading colour fields off the level styler by name, starting from
 * the struct defaults, and mixes packed colours channel by channel. Both palette queries go
 * through one lookup cache held in the game's state, which finds the styler kind and its field
 * descriptors and refreshes them when the registry or the declared fields change. Colour values
 * themselves are not cached, so a styler that changes a colour is seen at the next call.
 */
#include "player/snail_palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace vk {

namespace {

// The order must match the `into` array in snail_palette, since both are walked with one index.
constexpr const char* palette_fields[] = {
    "col_snail",        "col_snail_death",     "col_snail_body",     "col_snail_outline", "col_snail_shell",
    "col_snail_eye",    "col_player_trail",    "col_traps",          "col_bubbles",       "col_underw_currents",
    "col_conveyor_belts", "col_wall",          "col_wall_outline",
};
constexpr size_t palette_size = std::size(palette_fields);
// Index of "col_snail_body" above; it must move with that entry.
constexpr size_t body_field = 2;

// The styler kind and its palette fields, looked up by name once: again whenever the registry has
// grown, the styler is of another kind, or a field was declared on its kind or an ancestor since.
struct PaletteLookups {
    // SIZE_MAX differs from a real registry size, so the first call does the lookup.
    size_t registry_size = SIZE_MAX;
    KindId styler = no_kind;
    KindId fields_of = no_kind;
    size_t fields_seen = 0;
    const FieldDesc* fields[palette_size] = {};
};

// Sums over the whole parent chain, because a field added to an ancestor changes what find_field
// can return without changing the kind.
size_t declared_fields(const KindRegistry& kinds, KindId k) {
    size_t n = 0;
    for (; k >= 0; k = kinds.info(k).parent) n += kinds.info(k).fields.size();
    return n;
}

// The level styler and its palette fields (entries null where its kind declares none).
Instance* styler(Game& g, const PaletteLookups*& out) {
    PaletteLookups& l = g.state<PaletteLookups>();
    if (l.registry_size != g.kinds.size()) {
        l.registry_size = g.kinds.size();
        l.styler = g.kinds.find("levelstyler");
        // Forgetting the kind forces the descriptors to be looked up again below.
        l.fields_of = no_kind;
    }
    Instance* s = l.styler == no_kind ? nullptr : g.first(l.styler);
    if (!s) return nullptr;
    const size_t seen = declared_fields(g.kinds, s->kind());
    if (l.fields_of != s->kind() || l.fields_seen != seen) {
        l.fields_of = s->kind();
        l.fields_seen = seen;
        for (size_t k = 0; k < palette_size; ++k) l.fields[k] = g.kinds.find_field(s->kind(), palette_fields[k]);
    }
    out = &l;
    return s;
}

void take(const Instance& s, const FieldDesc* f, uint32_t& into) {
    // A null descriptor keeps the default. Clamping comes before the cast because converting a
    // negative or too large double to uint32_t is undefined.
    if (f) into = static_cast<uint32_t>(std::clamp(f->get(s).real(), 0.0, 16777215.0)) & 0xFFFFFF;
}

}  // namespace

SnailPalette snail_palette(Game& g) {
    SnailPalette p;
    const PaletteLookups* l = nullptr;
    Instance* s = styler(g, l);
    if (!s) return p;
    uint32_t* into[palette_size] = {
        &p.col_snail,        &p.col_snail_death,     &p.col_snail_body,     &p.col_snail_outline, &p.col_snail_shell,
        &p.col_snail_eye,    &p.col_player_trail,    &p.col_traps,          &p.col_bubbles,       &p.col_underw_currents,
        &p.col_conveyor_belts, &p.col_wall,          &p.col_wall_outline,
    };
    for (size_t k = 0; k < palette_size; ++k) take(*s, l->fields[k], *into[k]);
    return p;
}

bool styler_palette_ready(Game& g) {
    const PaletteLookups* l = nullptr;
    Instance* s = styler(g, l);
    if (!s) return false;
    const FieldDesc* f = l->fields[body_field];
    return f && f->get(*s).real() != 0;
}

uint32_t merge_colour(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        // Rounds to nearest: 0 and 255 at t = 0.5 give 127.5, stored as 128. The clamp keeps a t
        // outside 0..1 from spilling into the next channel.
        auto c = static_cast<uint32_t>(std::clamp(std::lround(ca + (cb - ca) * t), 0L, 255L));
        out |= c << sh;
    }
    return out;
}

}  // namespace vk
