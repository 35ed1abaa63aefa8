#pragma once
// The snail's own sounds: its jump and landing, its death, the bubbles and splashes of the water it
// swims in, and the hum it hears near a live laser.
#include "runtime/synth.hpp"

namespace vk {

class Game;

namespace player_sounds {
extern const Effect jump, land, death_burst, bubble_pop, splash;
// Two seconds of a humming tone that loops without a seam.
extern const Effect hum;
}  // namespace player_sounds

// Registers the sounds above under their names. Runs at the start of the game's setup, with the
// other owners' sounds, whether or not the snail is registered (the menus play its jump).
void register_player_sounds(Game& g);

}  // namespace vk
