#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the kinds of the fades and exits and installs core's own progress operations into the
// hooks the persistent controller and the level table call: the save-slot index, the new game, the
// settings file, the level table, the auto-difficulty time limit, the speedrun timers, the fade and
// the level table's save. Runs once per Game from register_core; a test or a subsystem may replace
// any hook afterwards.
void register_progress(Game& g);

}  // namespace vk
