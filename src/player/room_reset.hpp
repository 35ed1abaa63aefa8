#pragma once
#include "core/room_reset_steps.hpp"
#include "runtime/game.hpp"

namespace vk {

// Puts the room back in place after a death (`room_reset`), run by the dying player's step: nothing
// when a victory is under way; otherwise every step of the table in order. The step at 43 removes
// the dying player and creates the new one at the old one's start position, facing its
// `lookdir_start`, with its input unlocked. The caller must not touch the old player afterwards.
void room_reset(Game& g);

// The player's own steps of the table (the snail anew, its respawn sound and effects, its globals
// and camera), and those of kinds whose subsystems are not built yet; each of those moves to its
// owner when the owner is built.
void register_room_reset_steps(Game& g);

}  // namespace vk
