// The sounds of the hazards and enemies, made in memory on first play: takes of the synthesiser's
// effects where one fits the role, and a few sweeps, hums and crunches of our own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/enemies.hpp"
#include "runtime/random.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"
#include "core/core_sounds.hpp"
#include "elements/element_sounds.hpp"
#include "player/player_sounds.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;

Pcm to_pcm(const std::vector<double>& s, double peak) {
    double m = 1e-9;
    for (double v : s) m = std::max(m, std::fabs(v));
    Pcm p;
    p.rate = synth_rate;
    p.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        p.samples[i] = static_cast<int16_t>(std::lround(s[i] / m * peak * 32767));
    return p;
}

// Noise through a one-pole low-pass whose cutoff glides from f0 to f1, under an envelope that rises
// for `attack` of the length and falls for the rest: a whoosh.
Pcm whoosh(double seconds, double f0, double f1, double attack, uint64_t seed) {
    Rng rng(seed);
    const size_t n = static_cast<size_t>(seconds * synth_rate);
    std::vector<double> s(n);
    double z = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double f = f0 * std::pow(f1 / f0, t);
        const double a = 1 - std::exp(-two_pi * f / synth_rate);
        z += a * ((rng.random(2) - 1) - z);
        const double env = t < attack ? t / attack : std::pow(1 - (t - attack) / (1 - attack), 2);
        s[i] = z * env;
    }
    return to_pcm(s, 0.7);
}

// A seamless one-second loop: a buzzing saw with a slow wobble (a drone's rotors) or rushing noise
// over a low rumble (a thruster).
Pcm loop(bool buzzing, uint64_t seed) {
    Rng rng(seed);
    const size_t n = synth_rate;
    std::vector<double> s(n);
    double z = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / synth_rate;
        if (buzzing) {
            // Whole cycles per second keep the loop seamless.
            const double ph = std::fmod(t * 96, 1.0), ph2 = std::fmod(t * 97, 1.0);
            s[i] = (ph - 0.5 + 0.6 * (ph2 - 0.5)) * (0.8 + 0.2 * std::sin(two_pi * 6 * t));
        } else {
            z += 0.08 * ((rng.random(2) - 1) - z);
            s[i] = z * 3 + 0.4 * std::sin(two_pi * 55 * t);
        }
    }
    return to_pcm(s, 0.5);
}

// A few short clicks of noise: teeth snapping.
Pcm crunch(uint64_t seed) {
    Rng rng(seed);
    const size_t n = static_cast<size_t>(0.25 * synth_rate);
    std::vector<double> s(n, 0);
    const int bites = 2 + static_cast<int>(rng.irandom(2));
    for (int b = 0; b < bites; ++b) {
        const size_t at = static_cast<size_t>((0.02 + 0.07 * b + rng.random(0.02)) * synth_rate);
        for (size_t k = 0; k < 900 && at + k < n; ++k)
            s[at + k] += (rng.random(2) - 1) * std::exp(-static_cast<double>(k) / 150);
    }
    return to_pcm(s, 0.7);
}

void takes(Sounds& s, const std::string& base, int n, const Effect& effect, uint64_t seed0) {
    for (int i = 1; i <= n; ++i) {
        const uint64_t seed = seed0 + static_cast<uint64_t>(i) * 7919;
        s.add_generated(base + "_" + std::to_string(i), [effect, seed] { return synth_effect(effect, seed); });
    }
}

}  // namespace

void register_enemy_sounds(Game& g) {
    Sounds& s = g.sounds();
    if (s.find("snd_enemy_hit_1") != no_sound_asset) return;
    takes(s, "snd_enemy_hit", 3, core_sounds::click, 101);
    takes(s, "snd_shot_hit_underwater", 3, player_sounds::bubble_pop, 111);
    takes(s, "snd_laser_hit", 3, element_sounds::laser, 121);
    takes(s, "snd_plop", 4, player_sounds::bubble_pop, 131);
    takes(s, "snd_pop_underwater", 4, player_sounds::splash, 141);
    takes(s, "snd_spit", 2, player_sounds::splash, 151);
    takes(s, "snd_squasher_bounce", 3, element_sounds::bounce, 161);
    takes(s, "snd_squish", 1, player_sounds::land, 171);
    takes(s, "snd_evil_hop", 3, player_sounds::jump, 181);
    takes(s, "snd_evil_land", 3, player_sounds::land, 191);
    takes(s, "snd_drone_spawn", 4, core_sounds::beep, 201);
    s.add_generated("snd_whoosh_accelerate", [] { return whoosh(0.5, 300, 4000, 0.8, 211); });
    s.add_generated("snd_whoosh_decelerate", [] { return whoosh(0.5, 3000, 250, 0.15, 212); });
    s.add_generated("snd_drone_hum", [] { return loop(true, 221); });
    s.add_generated("snd_protector_thruster", [] { return loop(false, 222); });
    s.add_generated("snd_evil_crawl", [] { return loop(false, 223); });
    for (int i = 1; i <= 8; ++i) {
        const uint64_t seed = 300 + static_cast<uint64_t>(i);
        s.add_generated("snd_piranha_crunch_" + std::to_string(i), [seed] { return crunch(seed); });
    }
}

}  // namespace vk
