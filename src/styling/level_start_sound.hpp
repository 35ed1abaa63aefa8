#pragma once
#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

inline constexpr const char* snd_level_start = "snd_level_start";

// A short rising chime of three soft bell notes over a low swell: a room has begun.
Pcm make_level_start_sound(int rate = 44100);

// Registers the sound (made in memory on first play).
void register_level_start_sound(Game& g);
// Plays it once at priority 0.75 with the effect gain 0.75.
void play_level_start_sound(Game& g);

}  // namespace vk
