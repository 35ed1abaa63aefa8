// What the room tests ask of a room's configured entries and its power puzzles: the entry placed
// with configuration number n, one of its named fields, an antenna at its placed point, and whether a
// wire could be laid between two antennas.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "core/maths.hpp"
#include "elements/power_antenna.hpp"
#include "runtime/game.hpp"
#include "runtime/kind.hpp"

namespace vk::test {

inline Instance* entry(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    ADD_FAILURE() << "no entry " << n;
    return nullptr;
}

inline Value field(Game& g, int n, const char* name) {
    Instance* i = entry(g, n);
    if (!i) return {};
    const FieldDesc* f = g.kinds.find_field(i->kind(), name);
    if (!f) {
        ADD_FAILURE() << "entry " << n << " has no field " << name;
        return {};
    }
    return f->get(*i);
}

// An antenna or generator placed at (x, y) (floating ones bob, so their start is compared).
inline antenna* antenna_at(Game& g, double x, double y) {
    antenna* found = nullptr;
    g.each<antenna>([&](antenna& a) {
        if (std::abs(a.xstart - x) < 1 && std::abs(a.ystart - y) < 1) found = &a;
    });
    EXPECT_NE(found, nullptr) << "no antenna at " << x << ", " << y;
    return found;
}

// Whether a wire could be laid between two antennas: in range of the first and in clear sight.
inline bool wire_fits(Game& g, antenna& from, antenna& to) {
    return std::hypot(from.wire_x() - to.wire_x(), from.wire_y() - to.wire_y()) < from.dragging_range &&
           validate_line(g, from.wire_x(), from.wire_y(), to.wire_x(), to.wire_y());
}

}  // namespace vk::test
