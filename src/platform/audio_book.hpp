#pragma once
#include <array>
#include <map>

#include "runtime/audio.hpp"

namespace vk {

// A gain that moves linearly to a target over a time. Advanced by the device's update().
struct GainRamp {
    double value = 1, from = 1, target = 1;
    double elapsed_s = 0, duration_s = 0;

    // A ramp of 0 ms (or less) jumps at once; a new target during a ramp starts from where the
    // ramp stands.
    void set(double new_target, double ramp_ms);
    void advance(double seconds);
    bool ramping() const { return elapsed_s < duration_s; }
};

// What the audio devices keep of one playing voice, whatever plays it.
struct VoiceState {
    VoiceId id = -1;
    SoundId sound = -1;
    SoundGroup group = SoundGroup::fx;
    double priority = 0;
    bool loop = false;
    bool paused = false;
    double pitch = 1;
    double position_s = 0;  // the headless clock; the real device asks its source instead
    GainRamp gain;
    bool positional = false;
    Emitter emitter;
};

// The bookkeeping shared by the real device and its headless twin: voices in start order, group
// gains with ramps, the master gain and the listener. The two devices agree on every gain because
// both compute them here.
class AudioBook {
public:
    static constexpr int group_count = 3;

    std::map<VoiceId, VoiceState> voices;  // ordered by id, which is start order
    std::array<GainRamp, group_count> groups{};
    double master = 1;
    double listener_x = 0, listener_y = 0;

    VoiceState* find(VoiceId v);
    const VoiceState* find(VoiceId v) const;
    // Adds a voice with a fresh id; the caller fills in the rest.
    VoiceState& add(SoundId s, double priority, bool loop, SoundGroup g);
    // With `limit` voices taken: the voice a newcomer of this priority replaces, or -1 when the
    // newcomer loses (every voice has a higher priority). -2 when a voice is free.
    VoiceId victim_for(double priority, size_t limit) const;

    static size_t group_index(SoundGroup g);
    GainRamp& group(SoundGroup g) { return groups[group_index(g)]; }
    const GainRamp& group(SoundGroup g) const { return groups[group_index(g)]; }

    // Voice gain x group gain (the part a source's own gain carries).
    double source_gain(const VoiceState& v) const;
    double heard_gain(const VoiceState& v) const;
    // Ramps of every voice and group.
    void advance_ramps(double seconds);

private:
    VoiceId next_id_ = 1;
};

// Gains and pitches from callers: NaN and infinities are refused, gains stay at or above 0 and
// pitches within a range every device can play.
bool finite_number(double v);
double clamp_pitch(double p);

}  // namespace vk
