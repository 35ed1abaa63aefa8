#pragma once
#include "runtime/audio.hpp"
#include "runtime/game.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace voice_sounds {
extern const Effect text_typing;
}  // namespace voice_sounds

// One babble clip of a row of the babble table (0-based, table order) and clip number (from 1):
// a few syllables in the speaker's voice and mood. The same row and clip always give the same
// samples; the babble tool writes them as the clips the dialog reader plays.
Pcm make_babble_clip(int row, int clip, int rate);

// Registers "snd_text_typing", the notes' typing tick.
void register_voice_sounds(Game& g);

}  // namespace vk
