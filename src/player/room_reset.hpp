#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

class player;

// What one reset knows while its steps run: the dying player, and the player created in its place
// (from the step at order 43 on; before that, none).
struct RoomResetContext {
    Game& game;
    Handle old_player;
    Handle new_player;
    player* fresh() const;  // the new player, or nullptr
};

// One step of the in-place reset. Steps run by `order` (the numbers 2 to 60 of the reset's table;
// fractions fit between them), steps of equal order in the order they were added.
struct RoomResetStep {
    double order = 0;
    std::string name;
    std::function<void(RoomResetContext&)> run;
};

// The reset's table. The player subsystem adds its own steps at setup (removals of transient kinds
// by name, the exit marker, the pads, the new player and its respawn effects); the subsystems of
// the hazards, bosses, AI and world add theirs with add_room_reset_step, at the order their kind
// has in the table.
struct RoomResetRegistry {
    std::vector<RoomResetStep> steps;  // kept sorted by order, stable
};

void add_room_reset_step(Game& g, double order, std::string name, std::function<void(RoomResetContext&)> run);
// Every instance of each named kind is removed (kinds not registered are skipped), at `order`.
void add_room_reset_removal(Game& g, double order, std::vector<std::string> kinds);
const std::vector<RoomResetStep>& room_reset_steps(Game& g);

// Puts the room back in place after a death (`room_reset`), run by the dying player's step: nothing
// when a victory is under way; otherwise every step of the table in order. The step at 43 removes
// the dying player and creates the new one at the old one's start position, facing its
// `lookdir_start`, with its input unlocked. The caller must not touch the old player afterwards.
void room_reset(Game& g);

// The player's own steps of the table.
void register_room_reset_steps(Game& g);

}  // namespace vk
