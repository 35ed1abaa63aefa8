/*
 * Turns the volume settings into gains for the audio device, and plays placed sounds, the menu
 * beep and the conveyor loop. Volumes are squared on the way: a setting of 0.5 gives a gain of
 * 0.25, and 1.5 gives 2.25. Calls for a single voice get their device through device_for, whose
 * null result covers both a negative voice and a missing device, so callers check just that
 * pointer.
 */
#include "core/sound_gain.hpp"

#include <cmath>

#include "core/globals.hpp"

namespace vk {

namespace {

AudioDevice* device_for(Game& g, VoiceId v) { return v >= 0 ? g.sounds().device() : nullptr; }

// Music is mixed well under the effects, whatever the settings.
constexpr double music_channel_factor = 0.4;
constexpr double voice_channel_factor = 0.93;

// Positional sounds: the falloff every placed sound of the game shares.
constexpr double falloff_reference_px = 400;
constexpr double falloff_maximum_px = 1500;
// At 800 pixels the gain is 2 ^ -1.25, about 0.42 of the full one.
constexpr double falloff_factor = 1.25;

}  // namespace

void audio_sound_gain_music(Game& g, VoiceId v, double gain, double ramp_ms) {
    if (AudioDevice* dev = device_for(g, v)) dev->set_gain(v, gain * music_channel_factor, ramp_ms);
}

void audio_sound_gain_fx(Game& g, VoiceId v, double gain, double ramp_ms) {
    if (AudioDevice* dev = device_for(g, v)) dev->set_gain(v, gain, ramp_ms);
}

void audio_sound_gain_voice(Game& g, VoiceId v, double gain, double ramp_ms) {
    AudioDevice* dev = device_for(g, v);
    if (!dev) return;
    const double volume = g.state<Globals>().setting_volue_voice;
    // Asked 1 at a voice volume of 0.5 gives 0.5 x 0.5 x 0.93 = 0.2325, before the master gain.
    dev->set_gain(v, gain * volume * volume * voice_channel_factor, ramp_ms);
}

void audio_set_group_gains(Game& g) {
    AudioDevice* dev = g.sounds().device();
    if (!dev) return;
    const Globals& gl = g.state<Globals>();
    dev->set_master_gain(gl.setting_volume_master * gl.setting_volume_master);
    dev->set_group_gain(SoundGroup::music, gl.setting_volue_music * gl.setting_volue_music, 0);
    dev->set_group_gain(SoundGroup::fx, gl.setting_volue_fx * gl.setting_volue_fx, 0);
    // Voice lines carry their volume in their own gain.
    dev->set_group_gain(SoundGroup::voice, 1, 0);
}

VoiceId play_sound_at(Game& g, SoundAsset sound, double x, double y, bool loop, double priority) {
    return g.sounds().play_at(sound, x, y, falloff_reference_px, falloff_maximum_px, falloff_factor, priority, loop);
}

VoiceId play_beep_sound(Game& g) {
    VoiceId v = g.sounds().play(g.sounds().find(snd_order_beep), 0.8, false);
    audio_sound_gain_fx(g, v, 1, 0);
    if (AudioDevice* dev = device_for(g, v)) dev->set_pitch(v, 0.5);
    return v;
}

// ---------------------------------------------------------------- conveyor_belt_sound_handler

void conveyor_belt_sound_handler::create() {
    sound = game().sounds().play(game().sounds().find(snd_conveyor_loop), 0.95, true);
    audio_sound_gain_fx(game(), sound, 0, 0);
}

void conveyor_belt_sound_handler::step() {
    Game& g = game();
    const double direction = g.state<Globals>().conveyor_belt_direction;
    // Directions 1 and -1 are equally loud at 0.1 and differ in pitch, 1.1 against 0.9. At 0 the
    // loop goes on silently, so it need not be restarted.
    audio_sound_gain_fx(g, sound, std::abs(direction) * 0.1, 0.16);
    if (AudioDevice* dev = device_for(g, sound)) dev->set_pitch(sound, 1 + direction * 0.1);
}

void conveyor_belt_sound_handler::clean_up() {
    if (AudioDevice* dev = device_for(game(), sound)) dev->stop(sound);
    // With -1 stored, device_for returns null and a repeated clean-up does nothing.
    sound = -1;
}

}  // namespace vk
