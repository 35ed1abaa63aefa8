#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the input kinds (the touch controls). Runs once per Game, after register_core.
void register_input(Game& g);

}  // namespace vk
