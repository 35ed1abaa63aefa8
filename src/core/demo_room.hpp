#pragma once
#include "runtime/game.hpp"

namespace vk {

// A small room that shows the whole stack at work: walls, a block steered with keys, mouse or
// gamepad, text in several scripts, a particle burst and a sound.
void register_demo(Game& g);

}  // namespace vk
