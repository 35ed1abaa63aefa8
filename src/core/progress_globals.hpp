#pragma once
#include "core/globals.hpp"
#include "runtime/game.hpp"

namespace vk {

// The level table and the automatic difficulty read and write these globals of the run.
using ProgressGlobals = Globals;

inline ProgressGlobals& progress_globals(Game& g) { return g.state<Globals>(); }

}  // namespace vk
