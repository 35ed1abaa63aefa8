// The sounds of the icicles, fireworks, bombs and placed lasers, made in memory on first play.
// Each take is the same generator with another seed, so takes differ a little in their noise and
// pitch; the underwater takes are lower, muffled and bubbling.
#include "elements/squid_traps.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/random.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr int rate = synth_rate;

struct Lowpass {
    double a = 1, z = 0;
    void cutoff(double hz) { a = 1.0 - std::exp(-two_pi * std::min(hz, rate * 0.45) / rate); }
    double operator()(double x) { return z += a * (x - z); }
};

// Normalised to a peak of 0.8 of full scale and turned into 16-bit mono.
Pcm finish(std::vector<double> s) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    Pcm p;
    p.rate = rate;
    p.samples.reserve(s.size());
    for (double v : s) p.samples.push_back(static_cast<int16_t>(std::lround(v / peak * 0.8 * 32767)));
    return p;
}

std::vector<double> buffer(double seconds) { return std::vector<double>(static_cast<size_t>(seconds * rate), 0.0); }

// A boom with a crackling tail: the firework's burst.
Pcm firework(uint64_t seed) {
    Rng rng(seed * 7919 + 3);
    auto s = buffer(1.2);
    Lowpass boom, crackle;
    boom.cutoff(220 + 40 * static_cast<double>(seed));
    crackle.cutoff(6000);
    const double vary = 0.9 + 0.1 * static_cast<double>(seed);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * vary * (70 + 90 * std::exp(-t * 12)) / rate;
        const double thump = (std::sin(ph) * 0.7 + boom(rng.random(2) - 1) * 1.6) * std::exp(-t * 7);
        // Sparks: short clicks that thin out as the burst fades.
        const double spark_chance = 0.02 * std::exp(-t * 2.5);
        const double spark = t > 0.12 && rng.random(1) < spark_chance ? rng.random_range(-1, 1) : 0;
        s[i] = thump * std::min(1.0, t / 0.003) + crackle(spark) * 3;
    }
    return finish(std::move(s));
}

// A dull thud and a rising bubble cloud: an explosion under water.
Pcm explosion_underwater(uint64_t seed) {
    Rng rng(seed * 104729 + 11);
    auto s = buffer(0.9);
    Lowpass lp;
    lp.cutoff(380);
    double ph = 0, bph = 0;
    double bubble_f = 0, bubble_t = 10;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * (45 + 60 * std::exp(-t * 9)) / rate;
        double v = (std::sin(ph) + lp(rng.random(2) - 1) * 2) * std::exp(-t * 5) * std::min(1.0, t / 0.01);
        // Bubbles: short rising chirps, each a little higher.
        bubble_t += 1.0 / rate;
        if (bubble_t > 0.05 + rng.random(0.06) && t < 0.7) {
            bubble_t = 0;
            bubble_f = 300 + rng.random(500);
        }
        bph += two_pi * bubble_f * (1 + bubble_t * 8) / rate;
        v += std::sin(bph) * std::exp(-bubble_t * 60) * 0.25;
        s[i] = v;
    }
    return finish(std::move(s));
}

// A hollow clunk with a puff of air: a bomb dropping out of its spawner.
Pcm bomb_spawn(uint64_t seed) {
    Rng rng(seed * 31337 + 5);
    auto s = buffer(0.35);
    Lowpass lp;
    lp.cutoff(1500);
    const double f0 = 180 + 25 * static_cast<double>(seed);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * f0 * (1 - 0.4 * std::min(1.0, t / 0.3)) / rate;
        const double body = std::sin(ph) * std::exp(-t * 14);
        const double puff = lp(rng.random(2) - 1) * std::exp(-t * 25) * 0.6;
        s[i] = (body + puff) * std::min(1.0, t / 0.002);
    }
    return finish(std::move(s));
}

// A bright zap on metal: a beam or an icicle striking a breakable wall.
Pcm laser_hit(uint64_t seed) {
    Rng rng(seed * 65537 + 17);
    auto s = buffer(0.3);
    const double f0 = 1400 + 180 * static_cast<double>(seed);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * f0 * std::exp(-t * 6) / rate;
        const double zap = (std::sin(ph) > 0 ? 1 : -1) * 0.4 + (rng.random(2) - 1) * 0.3;
        s[i] = zap * std::exp(-t * 18) * std::min(1.0, t / 0.001);
    }
    return finish(std::move(s));
}

// A muffled knock with bubbles: a hit on a wall under water.
Pcm shot_hit_wall_underwater(uint64_t seed) {
    Rng rng(seed * 2654435761ull + 1);
    auto s = buffer(0.35);
    Lowpass lp;
    lp.cutoff(700);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * (240 + 40 * static_cast<double>(seed)) * (1 + t * 3) / rate;
        s[i] = (lp(rng.random(2) - 1) * 1.5 * std::exp(-t * 22) + std::sin(ph) * 0.3 * std::exp(-t * 12)) *
               std::min(1.0, t / 0.002);
    }
    return finish(std::move(s));
}

// A ringing iron clang: inharmonic partials that die away at different rates.
Pcm iron_clang(uint64_t) {
    auto s = buffer(1.0);
    const double partials[][3] = {{420, 1.0, 4}, {1130, 0.6, 6}, {1720, 0.45, 9}, {2610, 0.3, 12}, {3390, 0.2, 16}};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const auto& p : partials) v += std::sin(two_pi * p[0] * t) * p[1] * std::exp(-t * p[2]);
        s[i] = v * std::min(1.0, t / 0.0015);
    }
    return finish(std::move(s));
}

// A punchy smack: an enemy hit by an icicle (the underwater take is lower and muffled).
Pcm enemy_hit(uint64_t seed, bool underwater) {
    Rng rng(seed * 9176 + (underwater ? 77 : 7));
    auto s = buffer(0.25);
    Lowpass lp;
    lp.cutoff(underwater ? 900 : 4200);
    const double f0 = (underwater ? 110 : 190) + 20 * static_cast<double>(seed);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * f0 * (1 + 2 * std::exp(-t * 40)) / rate;
        s[i] = lp(std::sin(ph) * 0.8 + (rng.random(2) - 1) * std::exp(-t * 50)) * std::exp(-t * 16) *
               std::min(1.0, t / 0.001);
    }
    return finish(std::move(s));
}

// Glass-like ticks: an icicle shattering.
Pcm icicle_shatter(uint64_t seed) {
    Rng rng(seed * 1299709 + 13);
    auto s = buffer(0.5);
    Lowpass lp;
    lp.cutoff(9000);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tick = rng.random(1) < 0.012 * std::exp(-t * 6) ? rng.random_range(-1, 1) : 0;
        s[i] = lp(tick) * 4 + std::sin(two_pi * 3100 * t) * 0.15 * std::exp(-t * 20);
    }
    return finish(std::move(s));
}

// The laser trap's discharge: a falling buzz.
Pcm laser_discharge(uint64_t) {
    auto s = buffer(0.6);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += two_pi * (900 - 600 * std::min(1.0, t / 0.6)) / rate;
        const double saw = 2 * (ph / two_pi - std::floor(ph / two_pi + 0.5));
        s[i] = saw * std::exp(-t * 4) * std::min(1.0, t / 0.004);
    }
    return finish(std::move(s));
}

}  // namespace

std::string trap_sound_take(const char* base, int count, Rng& rng) {
    return std::string(base) + std::to_string(1 + static_cast<int>(rng.irandom(count - 1)));
}

void register_trap_sounds(Game& g) {
    Sounds& s = g.sounds();
    auto takes = [&](const char* base, int n, Pcm (*make)(uint64_t)) {
        for (int k = 1; k <= n; ++k) s.add_generated(base + std::to_string(k), [make, k] { return make(k); });
    };
    takes("snd_firework_", 3, firework);
    takes("snd_explosion_underwater_", 4, explosion_underwater);
    takes("snd_bomb_spawn_", 4, bomb_spawn);
    takes("snd_laser_hit_", 4, laser_hit);
    takes("snd_shot_hit_wall_underwater_", 4, shot_hit_wall_underwater);
    takes("snd_icicle_shatter_", 2, icicle_shatter);
    s.add_generated("snd_iron_clang", [] { return iron_clang(1); });
    s.add_generated("snd_laser_discharge", [] { return laser_discharge(1); });
    for (int k = 1; k <= 3; ++k) {
        s.add_generated("snd_enemy_hit_" + std::to_string(k), [k] { return enemy_hit(k, false); });
        s.add_generated("snd_enemy_hit_underwater_" + std::to_string(k), [k] { return enemy_hit(k, true); });
    }
}

}  // namespace vk
