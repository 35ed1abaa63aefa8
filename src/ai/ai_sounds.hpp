#pragma once
// The sounds of what Squid places and fires.
#include "runtime/synth.hpp"

namespace vk {

class Game;

namespace ai_sounds {
// The gun's hollow pop with a hiss.
extern const Effect badball_shot;
}  // namespace ai_sounds

// Registers the sounds above under their names. Runs at the start of the game's setup, with the
// other owners' sounds.
void register_ai_sounds(Game& g);

}  // namespace vk
