#pragma once
#include "runtime/game.hpp"

namespace vk {

// Adds the play globals (difficulty, deaths, the conveyor direction and speed, the difficulty
// bookkeeping, the speedrun timers and the like) to the state hash.
void register_play_state_hash(Game& g);

}  // namespace vk
