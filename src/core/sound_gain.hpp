#pragma once
#include "runtime/game.hpp"
#include "runtime/sounds.hpp"

namespace vk {

// The three gain channels. Every sound the game starts gets its gain through one of them, right
// after it starts and whenever the gain changes; the ramp time (milliseconds) passes on unchanged.
// A voice of -1 (nothing played) or a game without an audio device is ignored.
//
// What is heard, with the group and master gains of audio_set_group_gains:
//   music:   asked x 0.4 x setting_volue_music^2 x setting_volume_master^2
//   effects: asked x setting_volue_fx^2 x setting_volume_master^2
//   voice:   asked x setting_volue_voice^2 x 0.93 x setting_volume_master^2
// Voice lines play in the voice group, whose group gain stays 1: the voice volume is applied
// here, per sound, so a line already playing keeps its gain until it is set again.
void audio_sound_gain_music(Game& g, VoiceId v, double gain, double ramp_ms);
void audio_sound_gain_fx(Game& g, VoiceId v, double gain, double ramp_ms);
void audio_sound_gain_voice(Game& g, VoiceId v, double gain, double ramp_ms);

// The master gain and the music and effects group gains from the squared volume settings, at
// once. Run after the settings file has been read and whenever a volume changes in the menus.
void audio_set_group_gains(Game& g);

// Plays a sound at room position (x, y), height 0: full gain within 400 pixels, beyond that the
// gain times (distance / 400) ^ -1.25 without end (1500 pixels is kept as the maximum distance,
// which does not stop the falloff). Returns the voice, -1 when nothing plays.
VoiceId play_sound_at(Game& g, SoundAsset sound, double x, double y, bool loop, double priority);

// The menus' confirmation sound: the order beep once, priority 0.8, effects gain 1, pitch 0.5.
VoiceId play_beep_sound(Game& g);

// One per room while conveyors are present (conveyors create it when none exists). Its loop
// follows `conveyor_belt_direction` every step: effects gain |direction| x 0.1, pitch
// 1 + direction x 0.1. Created silent; its clean-up (removal or room end) stops the loop.
class conveyor_belt_sound_handler : public Instance {
public:
    conveyor_belt_sound_handler() { visible = false; }
    VoiceId sound = -1;

    void create() override;
    void step() override;
    void clean_up() override;
};

// Sound names shared by the helpers above.
inline constexpr const char* snd_order_beep = "snd_beep";
inline constexpr const char* snd_conveyor_loop = "snd_conveyor";

}  // namespace vk
