#pragma once
#include "core/globals.hpp"
#include "runtime/game.hpp"

namespace vk {

// The level table and the automatic difficulty read and write the game's globals: the difficulty
// values (`save_difficulty`, `save_auto_difficulty`, the levels-till-increase count, the unlock,
// exploration and water-run flags), the difficulty clock and its record of the last change,
// `reduce_difficulty_after` and `conveyor_belt_speed`.
inline Globals& progress_globals(Game& g) { return g.state<Globals>(); }

}  // namespace vk
