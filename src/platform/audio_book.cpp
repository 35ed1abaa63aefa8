/*
 * Keeps the state of playing voices and works out their gains, without touching any audio output.
 * A device adds voices, asks which one must give way when all places are taken, and calls
 * advance_ramps() as time passes; the gain functions then read whatever value the ramps have
 * reached.
 */
#include "platform/audio_book.hpp"

#include <algorithm>
#include <cmath>

namespace vk {

void GainRamp::set(double new_target, double ramp_ms) {
    if (!finite_number(new_target)) return;
    new_target = std::max(0.0, new_target);
    if (!(ramp_ms > 0) || !finite_number(ramp_ms)) {
        value = from = target = new_target;
        elapsed_s = duration_s = 0;
        return;
    }
    from = value;
    target = new_target;
    elapsed_s = 0;
    duration_s = ramp_ms / 1000.0;
}

void GainRamp::advance(double seconds) {
    if (!ramping() || !(seconds > 0)) return;
    elapsed_s = std::min(duration_s, elapsed_s + seconds);
    // Going from 1 to 0 over 500 ms, 0.2 s in: 1 + (0 - 1) x (0.2 / 0.5) = 0.6. At the end the
    // target itself is assigned, so no rounding error remains.
    value = elapsed_s >= duration_s ? target : from + (target - from) * (elapsed_s / duration_s);
}

VoiceState* AudioBook::find(VoiceId v) {
    auto it = voices.find(v);
    return it == voices.end() ? nullptr : &it->second;
}

const VoiceState* AudioBook::find(VoiceId v) const {
    auto it = voices.find(v);
    return it == voices.end() ? nullptr : &it->second;
}

VoiceState& AudioBook::add(SoundId s, double priority, bool loop, SoundGroup g) {
    VoiceState v;
    v.id = next_id_++;
    v.sound = s;
    v.priority = finite_number(priority) ? priority : 0;
    v.loop = loop;
    v.group = g;
    return voices.emplace(v.id, v).first->second;
}

VoiceId AudioBook::victim_for(double priority, size_t limit) const {
    if (voices.size() < limit) return -2;
    // Lowest priority first; among equals the oldest, which the id order gives.
    const VoiceState* low = nullptr;
    for (const auto& [id, v] : voices)
        if (!low || v.priority < low->priority) low = &v;
    // At equal priority the newcomer wins. An empty book with a limit of 0 also gives -1.
    if (!low || low->priority > priority) return -1;
    return low->id;
}

size_t AudioBook::group_index(SoundGroup g) {
    auto i = static_cast<size_t>(g);
    // A value outside the range falls back to the first group, which keeps the index inside
    // groups.
    return i < group_count ? i : 0;
}

double AudioBook::source_gain(const VoiceState& v) const { return v.gain.value * group(v.group).value; }

double AudioBook::heard_gain(const VoiceState& v) const {
    if (v.paused) return 0;
    double g = source_gain(v) * master;
    if (v.positional) g *= distance_gain(v.emitter, listener_x, listener_y);
    return g;
}

void AudioBook::advance_ramps(double seconds) {
    for (auto& g : groups) g.advance(seconds);
    for (auto& [id, v] : voices) v.gain.advance(seconds);
}

bool finite_number(double v) { return std::isfinite(v); }

double clamp_pitch(double p) { return std::clamp(p, 1.0 / 64, 16.0); }

}  // namespace vk
