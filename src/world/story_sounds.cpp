/*
 * Synthesises the story sounds as sample buffers and registers their generators by name. Most are
 * layers of sweep mixed into a blank buffer, some with Noise added, and each ends in
 * samples_to_pcm, whose flag marks the looping ones. play_loop_at starts a looping voice at a
 * position for other code, which keeps the returned id to stop it.
 */
#include "world/story_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/sound_gain.hpp"
#include "player/player_fx.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;
using Samples = std::vector<double>;


Samples blank(double seconds) { return Samples(static_cast<size_t>(seconds * synth_rate), 0.0); }

// A sweep from f0 to f1 with a decaying envelope; `buzz` adds odd harmonics.
void sweep(Samples& s, double t0, double dur, double f0, double f1, double amp, double decay, double buzz = 0) {
    // Samples past the end of the buffer are dropped, so a layer may be asked to run longer than
    // the sound.
    const size_t a = static_cast<size_t>(t0 * synth_rate), n = static_cast<size_t>(dur * synth_rate);
    double ph = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate, k = t / dur;
        // The phase is summed sample by sample, so the wave stays continuous while its frequency
        // changes.
        ph += two_pi * (f0 + (f1 - f0) * k) / synth_rate;
        const double v = std::sin(ph) + buzz * (std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5);
        // Adds to what is there, so layers mix in any order.
        s[a + i] += amp * std::exp(-decay * t) * v;
    }
}

// Cheap deterministic noise.
struct Noise {
    // The fixed start value makes each generator's noise the same every time. It must not be 0,
    // which the shifts would never leave.
    uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto the range -1 to 1.
        return static_cast<double>(state) / 4294967295.0 * 2 - 1;
    }
};

Pcm teleport() {
    Samples s = blank(0.45);
    sweep(s, 0, 0.45, 300, 1800, 0.8, 5, 0.3);
    sweep(s, 0.03, 0.42, 450, 2400, 0.4, 6);
    return samples_to_pcm(std::move(s), false);
}

// Mains hum with a crackle: one whole second, whose cycles close on themselves, so it loops.
Pcm electric_hum() {
    Samples s = blank(1.0);
    Noise n;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate;
        double v = std::sin(two_pi * 100 * t) + 0.5 * std::sin(two_pi * 200 * t) + 0.25 * std::sin(two_pi * 300 * t);
        // The crackle swells three times a second; three whole cycles bring its level back to the
        // start at the loop point.
        v += 0.08 * n.next() * (0.5 + 0.5 * std::sin(two_pi * 3 * t));
        s[i] = v;
    }
    return samples_to_pcm(std::move(s), true);
}

// A long rising chord that opens into a shimmer.
Pcm heart_fix() {
    Samples s = blank(3.0);
    const double chord[] = {261.63, 329.63, 392.0, 523.25, 659.25};
    // Each note enters 0.12 s after the one before and is shortened by as much, so all five end at
    // 3 s. Each glides up an octave, the first from about 131 to 262 Hz.
    for (int i = 0; i < 5; ++i) sweep(s, i * 0.12, 3.0 - i * 0.12, chord[i] * 0.5, chord[i], 0.5, 0.9, 0.15);
    // Twelve short notes cycle through three pitches. The last begins at 2.45 s and would end at
    // 3.05 s, so sweep cuts it at the buffer's end.
    for (int i = 0; i < 12; ++i) sweep(s, 0.8 + i * 0.15, 0.6, 1046.5 * (1 + (i % 3) * 0.25), 1046.5 * (1 + (i % 3) * 0.25), 0.15, 6);
    return samples_to_pcm(std::move(s), false);
}

// Two low hits and a held tone: a question that matters.
Pcm big_decision() {
    Samples s = blank(1.6);
    sweep(s, 0, 0.5, 110, 70, 1, 5, 0.4);
    sweep(s, 0.25, 0.5, 98, 60, 0.9, 5, 0.4);
    // Equal start and end frequencies make sweep hold a steady tone.
    sweep(s, 0.4, 1.2, 220, 220, 0.35, 2);
    sweep(s, 0.4, 1.2, 277.18, 277.18, 0.25, 2);
    return samples_to_pcm(std::move(s), false);
}

// A snap, a crackle of sparks and a falling zap.
Pcm fuse_break() {
    Samples s = blank(0.7);
    Noise n;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate;
        // The second draw exceeds 0.6 about one time in five, so scattered samples stand out as
        // sparks over a quieter hiss.
        s[i] += n.next() * std::exp(-9 * t) * (n.next() > 0.6 ? 1.0 : 0.3);
    }
    sweep(s, 0, 0.5, 1600, 120, 0.7, 6, 0.6);
    return samples_to_pcm(std::move(s), false);
}

// A steady turbine whine over rumbling noise, one looping second.
Pcm pump_thruster() {
    Samples s = blank(1.0);
    Noise n;
    double lp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate;
        // A low-pass filter: lp moves 2% towards each noise value, which leaves the rumble. The
        // factor 6 below makes up for the lost level.
        lp += 0.02 * (n.next() - lp);
        // 80 and 640 whole cycles fit the second, so both tones meet at the loop point.
        s[i] = 6 * lp + 0.4 * std::sin(two_pi * 80 * t) + 0.15 * std::sin(two_pi * 640 * t);
    }
    return samples_to_pcm(std::move(s), true);
}

}  // namespace

VoiceId play_loop_at(Game& g, const char* sound, double x, double y, double reference, double maximum,
                     double factor, double gain, double pitch) {
    SoundAsset a = g.sounds().find(sound);
    if (a == no_sound_asset) return -1;
    VoiceId v = g.sounds().play_at(a, x, y, reference, maximum, factor, 0.5, true);
    // A failed start returns before gain and pitch are applied, as there is no voice to set them
    // on.
    if (v < 0) return v;
    audio_sound_gain_fx(g, v, gain, 0);
    audio_sound_pitch(g, v, pitch);
    return v;
}

void register_story_sounds(Game& g) {
    Sounds& s = g.sounds();
    s.add_generated(story_sounds::teleport, teleport);
    s.add_generated(story_sounds::electric_hum, electric_hum);
    s.add_generated(story_sounds::heart_fix, heart_fix);
    s.add_generated(story_sounds::big_decision, big_decision);
    s.add_generated(story_sounds::fuse_break, fuse_break);
    s.add_generated(story_sounds::pump_thruster, pump_thruster);
}

}  // namespace vk
