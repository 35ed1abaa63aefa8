// The power grid's sounds, made in memory at first play. Each is a few lines of additive and
// noise synthesis on the game's effects rate; the same name always gives the same samples.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/power_grid.hpp"
#include "runtime/random.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr int rate = synth_rate;

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * rate), 0.0); }

// Normalised to a peak below full scale, with short fades so nothing clicks.
Pcm to_pcm(Samples s, double peak = 0.85, bool loop = false) {
    double m = 1e-9;
    for (double v : s) m = std::max(m, std::abs(v));
    const size_t fade = loop ? 0 : std::min<size_t>(s.size() / 4, rate / 200);
    for (size_t i = 0; i < fade; ++i) {
        const double k = static_cast<double>(i) / fade;
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
    Pcm p;
    p.rate = rate;
    p.channels = 1;
    p.samples.reserve(s.size());
    for (double v : s) p.samples.push_back(static_cast<int16_t>(std::lround(v / m * peak * 32767)));
    return p;
}

// A sine whose frequency glides from f0 to f1, under an exponential decay.
void add_glide(Samples& s, double t0, double dur, double f0, double f1, double amp, double decay) {
    double phase = 0;
    const size_t a = static_cast<size_t>(t0 * rate), n = static_cast<size_t>(dur * rate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate, k = static_cast<double>(i) / n;
        phase += two_pi * (f0 + (f1 - f0) * k) / rate;
        const double attack = std::min(1.0, t / 0.004);
        s[a + i] += amp * attack * std::exp(-decay * t) * std::sin(phase);
    }
}

// Filtered noise (one-pole low-pass at `hz`) under an exponential decay.
void add_noise(Samples& s, double t0, double dur, double hz, double amp, double decay, uint64_t seed) {
    Rng r(seed);
    double z = 0;
    const double alpha = 1 - std::exp(-two_pi * hz / rate);
    const size_t a = static_cast<size_t>(t0 * rate), n = static_cast<size_t>(dur * rate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        z += alpha * ((r.random(2.0) - 1) - z);
        s[a + i] += amp * std::exp(-decay * static_cast<double>(i) / rate) * z;
    }
}

// An electric hum that loops without a seam: whole cycles of a base and its odd partials, with a
// slow beat between two detuned layers (both whole numbers of cycles over the loop).
Pcm hum(double base, double buzz, double seconds) {
    Samples s = silence(seconds);
    const double f = std::round(base * seconds) / seconds;
    const double f2 = (std::round(base * seconds) + 2) / seconds;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (int h = 1; h <= 7; h += 2) v += std::sin(two_pi * f * h * t) / (h * (1 + buzz * (7 - h)));
        v += 0.6 * std::sin(two_pi * f2 * t) + buzz * 0.3 * std::sin(two_pi * f2 * 3 * t);
        s[i] = v;
    }
    return to_pcm(std::move(s), 0.7, true);
}

Pcm activation() {
    // A bright rising zap with a shimmer; played high (pitch up to 6) by the grid, low on touches.
    Samples s = silence(0.35);
    add_glide(s, 0, 0.3, 180, 520, 0.8, 9);
    add_glide(s, 0, 0.3, 362, 1046, 0.35, 12);
    add_noise(s, 0, 0.08, 3000, 0.25, 40, 7);
    return to_pcm(std::move(s));
}

Pcm hiss_underwater() {
    Samples s = silence(0.4);
    add_noise(s, 0, 0.4, 900, 0.8, 8, 11);
    add_glide(s, 0, 0.35, 120, 200, 0.3, 10);
    return to_pcm(std::move(s));
}

Pcm link() {
    // A wire clicking home: a sharp strike and a short ring.
    Samples s = silence(0.3);
    add_noise(s, 0, 0.03, 6000, 0.9, 90, 3);
    add_glide(s, 0, 0.28, 880, 840, 0.5, 14);
    add_glide(s, 0, 0.28, 1320, 1290, 0.25, 18);
    return to_pcm(std::move(s));
}

Pcm plop(bool underwater) {
    Samples s = silence(0.25);
    add_glide(s, 0, 0.2, underwater ? 260 : 420, underwater ? 110 : 160, 0.9, underwater ? 14 : 22);
    if (underwater) add_noise(s, 0, 0.2, 700, 0.3, 18, 5);
    return to_pcm(std::move(s));
}

Pcm snap() {
    Samples s = silence(0.12);
    add_noise(s, 0, 0.05, 8000, 1, 120, 9);
    add_glide(s, 0, 0.06, 500, 300, 0.4, 60);
    return to_pcm(std::move(s));
}

Pcm button_beep() {
    Samples s = silence(0.16);
    add_glide(s, 0, 0.15, 1175, 1175, 0.7, 20);
    add_glide(s, 0, 0.15, 2350, 2350, 0.2, 30);
    return to_pcm(std::move(s));
}

Pcm door_slam() {
    // A heavy block dropping shut: a thud, a metallic clang and rattling grit.
    Samples s = silence(0.6);
    add_glide(s, 0, 0.4, 90, 45, 1, 9);
    add_glide(s, 0, 0.5, 310, 300, 0.35, 8);
    add_glide(s, 0, 0.5, 517, 505, 0.2, 10);
    add_noise(s, 0, 0.3, 1800, 0.6, 14, 13);
    return to_pcm(std::move(s));
}

Pcm target_hit(int take, bool underwater) {
    Samples s = silence(0.2);
    const double f = 520 + 90 * take;
    add_glide(s, 0, 0.16, underwater ? f * 0.5 : f, underwater ? f * 0.35 : f * 0.7, 0.7, underwater ? 18 : 26);
    add_noise(s, 0, 0.06, underwater ? 900 : 4500, 0.6, 60, 20 + static_cast<uint64_t>(take));
    return to_pcm(std::move(s));
}

}  // namespace

void register_power_sounds(Game& g) {
    Sounds& s = g.sounds();
    s.add_generated("snd_puzzle_activation", activation);
    s.add_generated("snd_power_hiss_underwater", hiss_underwater);
    s.add_generated("snd_power_link", link);
    s.add_generated("snd_power_plop", [] { return plop(false); });
    s.add_generated("snd_power_pop_underwater", [] { return plop(true); });
    s.add_generated("snd_power_snap", snap);
    s.add_generated("snd_power_drag_hum", [] { return hum(110, 0.2, 1.0); });
    s.add_generated("snd_power_drag_hum_corrupted", [] { return hum(73, 1.0, 1.0); });
    s.add_generated("snd_power_blocked_hum", [] { return hum(150, 0.6, 0.5); });
    s.add_generated("snd_power_button", button_beep);
    s.add_generated("snd_power_door_slam", door_slam);
    for (int take = 1; take <= 3; ++take) {
        s.add_generated("snd_target_hit_" + std::to_string(take), [take] { return target_hit(take, false); });
        s.add_generated("snd_target_hit_underwater_" + std::to_string(take), [take] { return target_hit(take, true); });
    }
}

}  // namespace vk
