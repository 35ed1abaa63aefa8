#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

using SoundId = int32_t;   // a loaded or streamed sound; -1 none
using VoiceId = int64_t;   // one playing copy of a sound; -1 none

// Sound groups: effects and music, each with its own gain, under the master gain.
enum class SoundGroup { fx = 0, music = 1, voice = 2 };

// A sound's place in the room (z is its height in front of the room's plane, toward the listener's
// side) and its distance falloff. Within `reference` the sound plays at full gain; beyond it the gain
// is multiplied by (distance / reference) ^ -factor, without end: `maximum` is kept for callers but
// does not stop the falloff.
struct Emitter {
    double x = 0, y = 0, z = 0;
    double reference = 100, maximum = 1000, factor = 1;
};

// The distance factor of an emitter heard from a listener at (lx, ly, 0): 1 within the reference
// distance, (distance / reference) ^ -factor beyond it. A reference of 0 or less, or a negative
// factor, count as no falloff.
double distance_gain(const Emitter& e, double lx, double ly);

// 16-bit PCM, interleaved when channels is 2.
struct Pcm {
    std::vector<int16_t> samples;
    int channels = 1;
    int rate = 44100;
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

// Audio playback. A voice's gain, pitch and position are set and read through its id; an id of a
// sound that ended reads as not playing. The headless twin (NullAudio) keeps the same bookkeeping
// and advances track positions by the frame time passed to update(), so beat-driven objects run
// the same with and without a sound card.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // 16-bit PCM, interleaved when channels is 2.
    virtual SoundId load_pcm(const std::vector<int16_t>& samples, int channels, int rate) = 0;
    // An .ogg file opened on first play, decoded as it plays. Opening only checks that the file can
    // be read and starts like a sound file (-1 otherwise), so thousands of streams are cheap.
    virtual SoundId open_stream(const std::string& path) = 0;
    // Stops the sound's voices and frees it; its id then names no sound.
    virtual void release(SoundId s) = 0;
    // A stream's length is read from its file header on first ask; 0 for an unknown sound.
    virtual double length_seconds(SoundId s) = 0;

    // Priority 0 to 1: when every voice is taken, the newcomer stops the lowest-priority voice
    // (the oldest among equals) if that one's priority is not above its own, else it is not played
    // and -1 is returned.
    virtual VoiceId play(SoundId s, double priority, bool loop, SoundGroup g) = 0;
    // A sound at a room position, heard from the listener under the emitter's distance model.
    virtual VoiceId play_at(SoundId s, const Emitter& e, double priority, bool loop, SoundGroup g) = 0;
    virtual void move_voice(VoiceId v, double x, double y) = 0;

    virtual void set_gain(VoiceId v, double gain, double ramp_ms) = 0;
    virtual double gain(VoiceId v) const = 0;
    virtual void set_pitch(VoiceId v, double pitch) = 0;
    virtual double pitch(VoiceId v) const = 0;
    virtual double position(VoiceId v) const = 0;  // seconds
    virtual void set_position(VoiceId v, double seconds) = 0;
    virtual bool is_playing(VoiceId v) const = 0;  // paused counts as playing
    virtual bool is_paused(VoiceId v) const = 0;
    virtual SoundId sound_of(VoiceId v) const = 0;
    virtual void pause(VoiceId v) = 0;
    virtual void resume(VoiceId v) = 0;
    virtual void stop(VoiceId v) = 0;
    virtual void pause_all() = 0;
    virtual void resume_all() = 0;
    virtual void stop_all() = 0;
    // Voices currently playing this sound.
    virtual std::vector<VoiceId> voices_of(SoundId s) const = 0;

    virtual void set_group_gain(SoundGroup g, double gain, double ramp_ms) = 0;
    virtual double group_gain(SoundGroup g) const = 0;
    virtual void set_master_gain(double gain) = 0;
    virtual double master_gain() const = 0;
    virtual void set_listener(double x, double y) = 0;

    // Once per frame: ramps, ended voices, and (headless) the clock of the tracks.
    virtual void update(double seconds) = 0;

    // The gain a voice is heard at: its own, times its group's, master and distance; 0 while paused
    // or when the voice has ended.
    virtual double heard_gain(VoiceId v) const = 0;
};

}  // namespace vk
