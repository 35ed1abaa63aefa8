/*
 * Builds the per-game table of reset steps and hands it out for reading. The removal and per-kind
 * forms only wrap a sweep over named instances in a closure; they go through the same sorted
 * insertion.
 */
#include "core/room_reset_steps.hpp"

#include <algorithm>

#include "runtime/by_name.hpp"

namespace vk {

void add_room_reset_step(Game& g, double order, std::string name, std::function<void(RoomResetContext&)> run) {
    auto& steps = g.state<RoomResetRegistry>().steps;
    // Finds the first step with a greater phase, so ties keep their adding order: a new 5 among 2,
    // 5, 5, 9 lands just before the 9.
    auto at = std::upper_bound(steps.begin(), steps.end(), order,
                               [](double o, const RoomResetStep& s) { return o < s.order; });
    steps.insert(at, RoomResetStep{order, std::move(name), std::move(run)});
}

void add_room_reset_removal(Game& g, double order, std::vector<std::string> kinds) {
    std::string name = "remove";
    for (const auto& k : kinds) name += " " + k;
    // The step name is complete by now, because this move empties `kinds`.
    add_room_reset_step(g, order, name, [kinds = std::move(kinds)](RoomResetContext& c) {
        for (const auto& k : kinds) destroy_all_named(c.game, k);
    });
}

void add_room_reset_each(Game& g, double order, const char* kind, std::function<void(Instance&, RoomResetContext&)> fn) {
    // Only the pointer is captured, so the text of `kind` must outlive the table, as a string
    // literal does.
    add_room_reset_step(g, order, kind, [kind, fn = std::move(fn)](RoomResetContext& c) {
        each_named(c.game, kind, [&](Instance& i) { fn(i, c); });
    });
}

const std::vector<RoomResetStep>& room_reset_steps(Game& g) { return g.state<RoomResetRegistry>().steps; }

}  // namespace vk
