/*
 * Synthesises the level start chime in code, so no audio file is needed. A low swell and four
 * overlapping bells are summed in a floating-point buffer, faded at the end, scaled to a fixed
 * peak and converted to 16-bit samples. The sound must be registered before it is played.
 */
#include "styling/level_start_sound.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/sound_gain.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;

double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A bell: the fundamental and an inharmonic partial, a quick attack, an exponential fall.
void bell(std::vector<double>& s, int rate, double t0, double freq, double vel, double decay_s) {
    const size_t start = static_cast<size_t>(t0 * rate);
    // After five decay times under 1% of the level is left, so cutting there is barely audible.
    const size_t len = static_cast<size_t>(decay_s * 5 * rate);
    for (size_t k = 0; k < len && start + k < s.size(); ++k) {
        const double t = static_cast<double>(k) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double env = attack * std::exp(-t / decay_s);
        // Added to the phase, and falling 2.5 times faster than the loudness: the strike is bright
        // and the tail nearly a pure sine.
        const double mod = 0.8 * std::exp(-t / (decay_s * 0.4)) * std::sin(two_pi * freq * 2.76 * t);
        s[start + k] += vel * env * std::sin(two_pi * freq * t + mod);
    }
}

}  // namespace

Pcm make_level_start_sound(int rate) {
    const double length_s = 1.1;
    std::vector<double> s(static_cast<size_t>(length_s * rate), 0.0);
    // A low swell under the chime, rising and falling with the notes.
    for (size_t k = 0; k < s.size(); ++k) {
        const double t = static_cast<double>(k) / rate;
        const double env = std::sin(std::min(1.0, t / length_s) * two_pi / 2);
        s[k] += 0.12 * env * env * std::sin(two_pi * note(50) * t);
    }
    const double notes[] = {62, 66, 69, 74};
    // The last bell starts at 0.21 s and would ring for 1.1 s, past the buffer's end, which is why
    // the fade below is needed.
    for (int i = 0; i < 4; ++i) bell(s, rate, 0.07 * i, note(notes[i]), i == 3 ? 0.55 : 0.4, i == 3 ? 0.22 : 0.1);
    // A short fade at the end so the last sample is silent.
    const size_t fade = static_cast<size_t>(0.05 * rate);
    for (size_t k = 0; k < fade && k < s.size(); ++k) s[s.size() - 1 - k] *= static_cast<double>(k) / fade;
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // Scales the loudest sample to 0.7 of full range, which fits int16_t; a silent buffer avoids
    // the division by zero.
    const double scale = peak > 0 ? 0.7 / peak : 0;
    Pcm pcm;
    pcm.rate = rate;
    pcm.samples.reserve(s.size());
    for (double v : s) pcm.samples.push_back(static_cast<int16_t>(std::lround(v * scale * 32767)));
    return pcm;
}

void register_level_start_sound(Game& g) {
    g.sounds().add_generated(snd_level_start, [] { return make_level_start_sound(); });
}

void play_level_start_sound(Game& g) {
    const VoiceId v = g.sounds().play(snd_level_start, 0.75, false);
    // A negative voice means nothing is playing, so there is no gain to set.
    if (v >= 0) audio_sound_gain_fx(g, v, 0.75, 0);
}

}  // namespace vk
