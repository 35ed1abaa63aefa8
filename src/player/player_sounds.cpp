/*
 * Synthesizes the snail's sounds sample by sample and registers them by name. A recipe fills a Bus
 * using the sample rate, pitch variation and random source of its Take, then hands the samples to
 * finish; the Effect constants tie the recipes to the names given to add_effect_sounds.
 */
#include "player/player_sounds.hpp"

#include "runtime/sound_recipes.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

// A square wave gliding from 280 Hz to 280 * 2.3 = 644 Hz, before variation. The phase is summed
// per sample, in cycles, so the changing frequency leaves no breaks in the wave.
Pcm recipe_jump(Take& tk) {
    OnePole f1;
    Bus b(0.2, tk.rate, false);
    double ph = 0;
    f1.cutoff(3000, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double f = 280 * tk.vary * std::pow(2.3, t / 0.2);
        ph += f / tk.rate;
        ph -= std::floor(ph);
        double env = std::min(1.0, t / 0.005) * std::exp(-t * 14);
        b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

// Low-passed noise over a sine that sinks from 90 toward 50 Hz. Here the phase counts radians, not
// cycles as in recipe_jump.
Pcm recipe_land(Take& tk) {
    OnePole f1;
    Bus b(0.16, tk.rate, false);
    f1.cutoff(600, tk.rate);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        ph += two_pi * (50 + 40 * std::exp(-t * 30)) * tk.vary / tk.rate;
        b.s[i] = (f1.lp(white(tk.rng)) * 1.5 + std::sin(ph) * 0.8) * std::exp(-t * 28);
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_death_burst(Take& tk) {
    OnePole f1;
    Bus b(0.75, tk.rate, false);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The cutoff is set anew for each sample because it sweeps down, from 6000 Hz at the start
        // to about 434 Hz at the end.
        f1.cutoff(300 + 5700 * std::exp(-t * 5), tk.rate);
        ph += 600 * tk.vary * std::exp(-t * 3.5) / tk.rate;
        ph -= std::floor(ph);
        // Two samples in a thousand carry a crackle on average; it is added after the filter, so
        // it stays sharp as the noise grows dull.
        double crackle = tk.rng.chance(0.002) ? white(tk.rng) * 0.7 : 0;
        double v = f1.lp(white(tk.rng)) * std::exp(-t * 4.5) + (ph < 0.5 ? 0.35 : -0.35) * std::exp(-t * 6) + crackle * std::exp(-t * 3);
        b.s[i] = v * std::min(1.0, t / 0.003);
    }
    return finish(b.s, tk.rate, 0.22, 0.85);
}

Pcm recipe_bubble_pop(Take& tk) {
    Bus b(0.09, tk.rate, false);
    bubble(b, 0, 330 * tk.vary, 1);
    // A click of one sample at the very start sharpens the attack.
    b.s[0] += 0.2;
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_splash(Take& tk) {
    OnePole f1, f2;
    Bus b(0.6, tk.rate, false);
    f1.cutoff(600, tk.rate);
    f2.cutoff(4500, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double n = f2.lp(f1.hp(white(tk.rng)));
        double env = std::min(1.0, t / 0.01) * std::exp(-t * 6) * (0.7 + 0.3 * std::sin(two_pi * 13 * t));
        b.s[i] = n * env;
    }
    // Mixed in after the loop, which assigns the samples and would overwrite them. The bubbles
    // start between 0.05 and 0.4 s, inside the 0.6 s bus.
    for (int k2 = 0; k2 < 5; ++k2) bubble(b, 0.05 + tk.rng.random(0.35), 400 + tk.rng.random(900), 0.5);
    return finish(b.s, tk.rate, 0.2, 0.85);
}

Pcm recipe_hum(Take& tk) {
    // Two seconds, whole cycles of every partial and of the wobble: it loops seamlessly.
    Bus b(2.0, tk.rate, true);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double wob = 1 + 0.15 * std::sin(two_pi * 2 * t);
        // Over two seconds the partials make 200, 400, 600 and 1000 cycles and the wobble 4.
        // Applying tk.vary to them would break the whole cycles and the seam.
        double v = std::sin(two_pi * 100 * t) + 0.5 * std::sin(two_pi * 200 * t) +
                   0.3 * std::sin(two_pi * 300 * t) + 0.12 * std::sin(two_pi * 500 * t);
        b.s[i] = v * wob;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}


}  // namespace

namespace player_sounds {
// The header's extern declarations give these constants external linkage; without them, const at
// namespace scope would be private to one translation unit.
const Effect jump{0, recipe_jump}, land{1, recipe_land}, death_burst{2, recipe_death_burst}, bubble_pop{9, recipe_bubble_pop},
        splash{10, recipe_splash}, hum{11, recipe_hum};
}  // namespace player_sounds

void register_player_sounds(Game& g) {
    using namespace player_sounds;
    add_effect_sounds(g, {
            {"snd_jump", jump, false},
            {"snd_land", land, false},
            {"snd_death_burst", death_burst, false},
            {"snd_bubble_pop", bubble_pop, false},
            {"snd_splash", splash, false},
            {"snd_hum", hum, true},
    });
}

}  // namespace vk
