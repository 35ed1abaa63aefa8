#pragma once
// A room of play with the whole game set up, where the power tests place their nodes in open air
// (above test_flat's floor, away from the snail).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_buttons.hpp"
#include "elements/power_grid.hpp"
#include "elements/power_targets.hpp"
#include "elements/power_wires.hpp"

namespace vk::test {

struct PowerRoom : SnailRoom {
    explicit PowerRoom(const std::string& room = "test_flat") : SnailRoom(room) {}

    template <class K>
    K* make(double x, double y, const char* layer = "Traps") {
        K* k = g.create<K>(x, y, layer);
        EXPECT_NE(k, nullptr);
        return k;
    }
    // An and-gate with its requirement.
    and_gate* gate(double x, double y, int required) {
        and_gate* a = make<and_gate>(x, y);
        a->required_power = required;
        return a;
    }
    PowerGridState& grid() { return power_grid_state(g); }
    void update() { update_power_grid(g); }
};

// Links a chain of nodes in order.
inline void chain(std::initializer_list<powerable_parent*> nodes) {
    powerable_parent* last = nullptr;
    for (powerable_parent* n : nodes) {
        if (last) link_nodes(*last, *n);
        last = n;
    }
}

}  // namespace vk::test
