#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// What one in-place reset knows while its steps run: the dying player, and the player created in
// its place (from the step at phase 43 on; before that, none).
struct RoomResetContext {
    Game& game;
    Handle old_player;
    Handle new_player;
    Instance* fresh() const { return game.get(new_player); }  // the new player, or nullptr
};

// One step of the in-place reset. Steps run by their phase (`order`: the numbers 2 to 60 of the
// reset's table, fractions between them), steps of equal phase in the order they were added.
struct RoomResetStep {
    double order = 0;
    std::string name;
    std::function<void(RoomResetContext&)> run;
};

// The reset's table. Every subsystem adds the steps for the kinds it owns at setup, each at the
// phase its kind has in the table (add_room_reset_step); the player subsystem runs the table when
// the snail dies (player/room_reset.hpp) and adds the steps of the snail itself.
struct RoomResetRegistry {
    std::vector<RoomResetStep> steps;  // kept sorted by phase, stable
};

void add_room_reset_step(Game& g, double order, std::string name, std::function<void(RoomResetContext&)> run);
// Every instance of each named kind is removed (kinds not registered are skipped), at `order`.
void add_room_reset_removal(Game& g, double order, std::vector<std::string> kinds);
// A step over every instance of one named kind (named as the kind), at `order`.
void add_room_reset_each(Game& g, double order, const char* kind, std::function<void(Instance&, RoomResetContext&)> fn);
const std::vector<RoomResetStep>& room_reset_steps(Game& g);

// What the table's steps often do to an instance: back to its start position; motion stopped.
inline void reset_to_start(Instance& i) {
    i.x = i.xstart;
    i.y = i.ystart;
}
inline void reset_stop(Instance& i) { i.hspeed = i.vspeed = 0; }

}  // namespace vk
