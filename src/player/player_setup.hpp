#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the player subsystem: the snail shape and sprites, `player` and its eye stalks, the
// death effects, the victory delay, the input overriders and the gravity zone, the reset's own
// steps, and the collision grid as the persistent controller's grid hooks. Runs once per Game,
// after core and input. The player's collision operations against kinds of later subsystems are
// bound by bind_player_collisions at the end of setup.
void register_player(Game& g);

}  // namespace vk
