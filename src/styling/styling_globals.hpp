#pragma once
#include "core/globals.hpp"

namespace vk {

// Level styling reads and writes the run's globals.
using StylingGlobals = Globals;

}  // namespace vk
