#pragma once

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// The sounds of the story switches (hats, the heart, the pump and the fuses), made in memory on
// their first play.
namespace story_sounds {
inline constexpr const char* teleport = "snd_teleport";
inline constexpr const char* respawn = "snd_respawn";  // the start screen's, played by name
inline constexpr const char* electric_hum = "snd_electric_hum";  // loops
inline constexpr const char* heart_fix = "snd_heart_fix";
inline constexpr const char* big_decision = "snd_big_decision_popup";
inline constexpr const char* fuse_break = "snd_fuse_break";
inline constexpr const char* pump_thruster = "snd_pump_thruster";  // loops
}  // namespace story_sounds

// A looping sound at a room position with the given falloff, at gain and pitch; -1 when nothing
// plays.
VoiceId play_loop_at(Game& g, const char* sound, double x, double y, double reference, double maximum,
                     double factor, double gain, double pitch);

void register_story_sounds(Game& g);

}  // namespace vk
