#pragma once
// The game's music: each piece composed from a style (a key, chords, a drum pattern and its
// instruments) or scored note by note, registered as a sound by its track name with its timing,
// which `music_track_info` reads.

namespace vk {

class Game;

// Registers every piece (runtime/sound_recipes.hpp). Runs at the start of the game's setup, with
// the other owners' sounds.
void register_music_pieces(Game& g);

}  // namespace vk
