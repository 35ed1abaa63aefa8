#pragma once
// The synthesiser's building blocks, shared by its music and the effects' recipes: the mix bus,
// filters, instruments and the final level.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/random.hpp"
#include "runtime/synth.hpp"

namespace vk::synth {

constexpr double two_pi = 6.283185307179586;

inline double mtof(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A mono mix. A looping bus wraps: what is written past its end lands at its start, so tails of
// the last notes ring on into the first beat and the loop has no seam.
struct Bus {
    std::vector<double> s;
    int rate;
    bool wrap;
    Bus(double seconds, int r, bool w) : s(static_cast<size_t>(std::llround(seconds * r)), 0.0), rate(r), wrap(w) {}
    size_t start_of(double t) const { return static_cast<size_t>(std::llround(std::max(0.0, t) * rate)); }
    size_t len(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * rate); }
    void add(size_t start, size_t k, double v) {
        size_t i = start + k;
        if (wrap) i %= s.size();
        else if (i >= s.size()) return;
        s[i] += v;
    }
};

struct OnePole {
    double a = 1, z = 0;
    void cutoff(double hz, int rate) { a = 1.0 - std::exp(-two_pi * std::min(hz, rate * 0.45) / rate); }
    double lp(double x) { return z += a * (x - z); }
    double hp(double x) { return x - lp(x); }
};

inline double white(Rng& r) { return r.random(2.0) - 1.0; }

// ---------------------------------------------------------------- instruments
// Each starts its attack exactly at t0, so onsets sit where the score puts them.

void kick(Bus& b, double t0, double vel, Rng& rng);
void snare(Bus& b, double t0, double vel, Rng& rng);
void hat(Bus& b, double t0, double vel, bool open, Rng& rng);
// A sawtooth through two one-pole filters whose cutoff falls after the attack.
void bass(Bus& b, double t0, double dur, double freq, double vel, double bright);
// Soft detuned saws with a slow attack: harmony without a sharp onset of its own.
void pad(Bus& b, double t0, double dur, const std::vector<double>& freqs, double vel, double cutoff);
// A plucked string (a delay line with an averaging filter), bright at once and fading.
void pluck(Bus& b, double t0, double dur, double freq, double vel, Rng& rng);
// Two-operator FM with an inharmonic ratio: a soft bell.
void bell(Bus& b, double t0, double dur, double freq, double vel);
void lead(Bus& b, double t0, double dur, double freq, double vel);
void bubble(Bus& b, double t0, double freq, double vel);

// ---------------------------------------------------------------- bus processing

void lowpass_loop(std::vector<double>& s, double hz, int rate);
// Feedback echo around the loop. A delay of whole beats keeps every echo on the beat grid.
void echo_loop(std::vector<double>& s, size_t delay, double feedback);
// The same echo for a piece that plays once: nothing wraps round to its start.
void echo_line(std::vector<double>& s, size_t delay, double feedback);
// Fades the last `seconds` out to silence, for pieces that play once.
void fade_end(std::vector<double>& s, int rate, double seconds);
// Gain toward a loudness, held under a peak, then 16-bit.
Pcm finish(const std::vector<double>& s, int rate, double target_rms, double max_peak);
// Samples clipped to -1..1 and scaled to `full_scale`, as they are (no gain), then 16-bit mono.
Pcm clipped(const std::vector<double>& s, int rate, double full_scale);

}  // namespace vk::synth
