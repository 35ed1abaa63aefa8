#pragma once
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The nineteen preset kinds of the adversary, children of `ai_general` (which must be registered
// first), each tuning the trap chances, the horizon and the imagined inputs for a kind of room.
void register_ai_presets(Game& g);
// Their kind names, in the table's order.
std::vector<std::string> ai_preset_names();

}  // namespace vk
