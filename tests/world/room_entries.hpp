// What the room tests ask of a room's configured entries and its power puzzles: the entry placed
// with configuration number n, one of its named fields, an antenna at its placed point, whether a
// wire could be laid between two antennas, and the checks every power puzzle gets (its doors bound to
// the antennas meant, each line laid link by link, each corruption's hiding place).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/maths.hpp"
#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "harness.hpp"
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

struct Point {
    double x, y;
};
// A corrupted antenna, the clean one its corruption can be left on, and the antenna that hiding
// place must not see (so the corruption cannot be handed on toward the door).
struct Dump {
    Point corrupted, dump, kept_from;
};

// The value an entry's field must hold: a number, or a text (a room field is named by its room).
using EntryValue = std::variant<double, const char*>;

// The entry placed with configuration number n holds `value` in `field`.
inline void expect_entry_value(Game& g, Instance* i, const char* field, const EntryValue& value) {
    ASSERT_NE(i, nullptr) << "not placed";
    const FieldDesc* f = g.kinds.find_field(i->kind(), field);
    ASSERT_NE(f, nullptr) << "its kind has no such field";
    const Value v = f->get(*i);
    if (const double* d = std::get_if<double>(&value)) {
        EXPECT_EQ(v.real(), *d);
        return;
    }
    const char* want = std::get<const char*>(value);
    if (v.is_string()) {
        EXPECT_EQ(v.text(), want);
    } else {
        EXPECT_EQ(static_cast<RoomId>(v.real()), g.room_id(want));
    }
}

// The room as the game's own setup starts it at a difficulty, dry or in the water run (started again
// after its first frame, the way the pause menu's change does), and `frames` frames run.
inline void start_room_at(Harness& h, const char* room, int difficulty, bool water, int frames) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_difficulty = difficulty;
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(frames);
}
inline void start_room(Harness& h, const char* room, bool water) { start_room_at(h, room, 0, water, 3); }

// The configuration numbers of the entries standing in the room.
inline std::set<int> entries_present(Game& g) {
    std::set<int> out;
    for (Instance* i : g.instances())
        if (i->alive() && i->config >= 0) out.insert(i->config);
    return out;
}

// Each door (in creation order) stands at its x and follows the antenna at its point, unpowered: a
// door binds to the nearest antenna, so a moved part silently rewires a puzzle.
inline void expect_doors_follow(Game& g, const std::vector<double>& door_x, const std::vector<Point>& antennas) {
    std::vector<door*> doors;
    g.each<door>([&](door& d) { doors.push_back(&d); });
    ASSERT_EQ(doors.size(), door_x.size());
    for (size_t k = 0; k < doors.size(); ++k) {
        SCOPED_TRACE("door at " + std::to_string(doors[k]->x));
        EXPECT_EQ(doors[k]->x, door_x[k]);
        powerable_parent* a = doors[k]->antenna_of();
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->x, antennas[k].x, 4);
        EXPECT_NEAR(a->y, antennas[k].y, 4);
        EXPECT_FALSE(a->powered) << "nothing is wired at the start";
        EXPECT_FALSE(doors[k]->fully_open());
    }
}

// A line (generator, the antennas in turn, the door's antenna) is laid one link after another: each
// link fits and no antenna can be skipped (or the puzzle solves itself).
inline void expect_line_link_by_link(Game& g, const std::vector<Point>& line) {
    SCOPED_TRACE("the line from the generator at " + std::to_string(line.front().x));
    std::vector<antenna*> nodes;
    for (const Point& q : line) nodes.push_back(antenna_at(g, q.x, q.y));
    ASSERT_EQ(std::count(nodes.begin(), nodes.end(), nullptr), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            SCOPED_TRACE("from " + std::to_string(i) + " to " + std::to_string(j));
            if (j == i + 1)
                EXPECT_TRUE(wire_fits(g, *nodes[i], *nodes[j])) << "each link of the line fits";
            else
                EXPECT_FALSE(wire_fits(g, *nodes[i], *nodes[j])) << "no antenna can be skipped";
        }
}

// Exactly the antennas listed start corrupted, and each corruption has its hiding place; with
// `cleaned_wires_on`, the cleaned antenna then reaches the one the hiding place cannot.
inline void expect_corruption(Game& g, const std::vector<Point>& corrupted, const std::vector<Dump>& dumps,
                              bool cleaned_wires_on) {
    size_t n = 0;
    g.each<antenna>([&](antenna& a) { n += a.corrupted ? 1 : 0; });
    EXPECT_EQ(n, corrupted.size()) << "only the configured antennas start corrupted";
    for (const Point& c : corrupted) {
        antenna* a = antenna_at(g, c.x, c.y);
        if (a) {
            EXPECT_TRUE(a->corrupted) << c.x;
        }
    }
    for (const Dump& d : dumps) {
        SCOPED_TRACE("the corruption of the antenna at " + std::to_string(d.corrupted.x));
        antenna* from = antenna_at(g, d.corrupted.x, d.corrupted.y);
        antenna* dump = antenna_at(g, d.dump.x, d.dump.y);
        antenna* kept = antenna_at(g, d.kept_from.x, d.kept_from.y);
        if (!from || !dump || !kept) continue;
        EXPECT_TRUE(wire_fits(g, *from, *dump)) << "its wire reaches the hiding place";
        EXPECT_FALSE(wire_fits(g, *dump, *kept)) << "the hiding place cannot hand it on";
        if (cleaned_wires_on) {
            EXPECT_TRUE(wire_fits(g, *from, *kept)) << "cleaned, it wires on toward the door";
        }
    }
}

}  // namespace vk::test
