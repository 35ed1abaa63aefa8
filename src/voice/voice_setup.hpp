#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the voice-line object, the trigger regions and packages, and installs the voice lines
// and the death, win and level-start comments into the hooks of the player, the fade and the level
// styler. Runs once per Game, after register_player and register_styling.
void register_voice(Game& g);

}  // namespace vk
