#pragma once
// The game's common effects: the interface's beeps and clicks, pickups, explosions and failures,
// the logo's sweep, the ambience loops and the room changes. Other subsystems make takes of them
// (`synth_effect(core_sounds::click, seed)`).
#include "runtime/synth.hpp"

namespace vk {

class Game;

namespace core_sounds {
extern const Effect beep, click, pickup, explosion, failure, logo_effect;
// Eight-second loops: deep water (a swell, a drone and bubbles) and a warm drone over a slow
// heartbeat.
extern const Effect ambience_underwater, ambience_brain;
// The room changes: a soft whoosh, a sparkling arpeggio into a secret, a quick double blip for a
// shortcut, and a bright swelling chord when a game starts.
extern const Effect level_transition, entering_secret, shortcut, game_start;
}  // namespace core_sounds

// Registers the sounds above under their names (runtime/sound_recipes.hpp). Runs at the start of
// the game's setup, with the other owners' sounds.
void register_core_sounds(Game& g);

}  // namespace vk
