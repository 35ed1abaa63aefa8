/*
 * Builds the game's common sounds by calculation. A recipe draws on a Take for the sample rate,
 * random numbers and a pitch factor, fills a Bus and returns what finish makes of it. One-shot
 * effects shape their own rise and fade, while the two ambiences are built to repeat. The
 * bell-like sounds share chimes and differ only in their note lists. The constants in core_sounds
 * pair a number with a recipe, and register_core_sounds gives them their names.
 */
#include "core/core_sounds.hpp"

#include "runtime/sound_recipes.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

// Neither tk.vary nor tk.rng enters the samples, so the pitch stays fixed. The envelope rises in 3
// ms and falls over the last 30, reaching zero as the 0.15 seconds run out.
Pcm recipe_beep(Take& tk) {
    Bus b(0.15, tk.rate, false);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double env = std::min(1.0, t / 0.003) * std::min(1.0, (0.15 - t) / 0.03);
        double v = std::sin(two_pi * 880 * t) + 0.25 * std::sin(two_pi * 1760 * t);
        b.s[i] = v * env;
    }
    return finish(b.s, tk.rate, 0.25, 0.8);
}

Pcm recipe_click(Take& tk) {
    Bus b(0.035, tk.rate, false);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double tick = t < 0.001 ? white(tk.rng) : 0;
        b.s[i] = tick + std::sin(two_pi * 2500 * tk.vary * t) * std::exp(-t * 250);
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_pickup(Take& tk) {
    OnePole f1;
    Bus b(0.32, tk.rate, false);
    double ph = 0;
    f1.cutoff(5000, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        bool second = t >= 0.08;
        double f = (second ? 1318.5 : 987.8) * tk.vary;
        // The phase is summed in fractions of a cycle, so the jump from 987.8 to 1318.5 Hz changes
        // only its slope. Computed as f * t, it would leap at 0.08 seconds.
        ph += f / tk.rate;
        ph -= std::floor(ph);
        double ts = second ? t - 0.08 : t;
        double env = std::min(1.0, ts / 0.003) * std::exp(-ts * (second ? 10 : 20));
        b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
    }
    return finish(b.s, tk.rate, 0.18, 0.8);
}

Pcm recipe_explosion(Take& tk) {
    OnePole f1, f2;
    Bus b(1.2, tk.rate, false);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // Both filters share this cutoff, and passing the noise through them in turn steepens the
        // roll-off. It sinks from 3000 Hz towards 150, so the blast darkens as it fades.
        double cut = 150 + 2850 * std::exp(-t * 4);
        f1.cutoff(cut, tk.rate);
        f2.cutoff(cut, tk.rate);
        ph += two_pi * (35 + 25 * std::exp(-t * 6)) * tk.vary / tk.rate;
        double v = f2.lp(f1.lp(white(tk.rng))) * 2.5 * std::exp(-t * 3) + std::sin(ph) * std::exp(-t * 4);
        b.s[i] = v * std::min(1.0, t / 0.004);
    }
    return finish(b.s, tk.rate, 0.25, 0.89);
}

Pcm recipe_failure(Take& tk) {
    OnePole f1;
    Bus b(0.72, tk.rate, false);
    double ph = 0;
    f1.cutoff(2000, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        bool second = t >= 0.36;
        double ts = second ? t - 0.36 : t;
        double f = (second ? 247 : 330) * tk.vary * (1 - 0.05 * ts / 0.36);
        ph += f / tk.rate;
        ph -= std::floor(ph);
        // The note is silent from 0.34 seconds on, leaving a 20 ms gap. Without the inner max the
        // factor would turn negative there and the wave would sound again, inverted.
        double env = std::min(1.0, ts / 0.005) * std::min(1.0, std::max(0.0, (0.34 - ts) / 0.04));
        b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_logo_effect(Take& tk) {
    OnePole f1, f2;
    Bus b(2.5, tk.rate, false);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double rise = std::min(1.0, t / 1.2);
        f1.cutoff(200 + 5800 * rise * rise, tk.rate);
        f2.cutoff(120, tk.rate);
        // Both branches give 1 at 1.2 seconds, so the swell passes into the fade without a step;
        // the fade reaches 0 at 2.5 seconds, the length of the bus.
        double env = t < 1.2 ? rise * rise : std::max(0.0, 1 - (t - 1.2) / 1.3);
        b.s[i] = f2.hp(f1.lp(white(tk.rng))) * env * 0.8;
    }
    for (int k2 = 0; k2 < 12; ++k2)
        bell(b, 0.8 + tk.rng.random(1.4), 0.3, 1500 + tk.rng.random(2500), 0.6);
    return finish(b.s, tk.rate, 0.16, 0.8);
}

Pcm recipe_ambience_underwater(Take& tk) {
    // Eight seconds: the swell, the drone and its wobble turn whole cycles in it, the
    // murmur is filtered round the loop and the bubbles wrap, so it repeats without a seam.
    // The murmur is made in the bus itself and the rest mixed over it in place.
    Bus b(8.0, tk.rate, true);
    for (double& x : b.s) x = white(tk.rng);
    lowpass_loop(b.s, 400, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double swell = 0.6 + 0.4 * std::sin(two_pi * t / 8);
        double wob = 1 + 0.2 * std::sin(two_pi * 0.25 * t);
        // 55 Hz makes 440 cycles in eight seconds and 82.5 Hz makes 660. A pitch that is no
        // multiple of 0.125 Hz would end off its starting phase and click at the seam.
        double drone = std::sin(two_pi * 55 * t) * 0.5 + std::sin(two_pi * 82.5 * t) * 0.25;
        b.s[i] = b.s[i] * 3 * swell + drone * wob * 0.6;
    }
    for (int k2 = 0; k2 < 14; ++k2) bubble(b, tk.rng.random(8.0), 400 + tk.rng.random(1000), 0.3 + tk.rng.random(0.3));
    return finish(b.s, tk.rate, 0.15, 0.8);
}

Pcm recipe_ambience_brain(Take& tk) {
    // Eight seconds of a drone in whole cycles and a heartbeat once a second.
    Bus b(8.0, tk.rate, true);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The partials make 588, 882 and 1176 cycles in the loop. Multiplying the pitches by
        // tk.vary, as the click does, would break that.
        double drone = std::sin(two_pi * 73.5 * t) * 0.5 + std::sin(two_pi * 110.25 * t) * 0.3 +
                       std::sin(two_pi * 147 * t) * 0.1;
        double shimmer = std::sin(two_pi * 882 * t) * (0.5 + 0.5 * std::sin(two_pi * 0.5 * t)) * 0.06;
        b.s[i] = drone * (0.8 + 0.2 * std::sin(two_pi * 0.125 * t)) + shimmer;
    }
    for (int beat = 0; beat < 8; ++beat) {
        for (double at : {0.0, 0.25}) {
            // The last thump runs from 7.25 to 7.45 seconds, clear of the seam. In 0.2 seconds a
            // 60 Hz sine makes 12 whole cycles, so the cut falls on a zero crossing.
            size_t st = b.start_of(beat + at), n = b.len(0.2);
            double vel = at == 0 ? 1 : 0.7;
            for (size_t k2 = 0; k2 < n; ++k2) {
                double t = static_cast<double>(k2) / tk.rate;
                b.add(st, k2, std::sin(two_pi * 60 * t) * std::exp(-t * 18) * std::min(1.0, t / 0.004) * vel);
            }
        }
    }
    return finish(b.s, tk.rate, 0.15, 0.8);
}

Pcm recipe_level_transition(Take& tk) {
    // Filtered noise swelling and ebbing with a low sweep under it.
    OnePole f1;
    Bus b(0.9, tk.rate, false);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // Half a sine cycle, 0 at both ends and 1 at 0.45 seconds. It drives loudness, cutoff and
        // sweep together, so the sweep climbs from 90 to 230 Hz and returns.
        double env = std::sin(std::min(1.0, t / 0.9) * 3.14159265358979323846);
        f1.cutoff(400 + 3000 * env, tk.rate);
        ph += two_pi * tk.vary * (90 + 140 * env) / tk.rate;
        b.s[i] = (f1.lp(white(tk.rng)) * 0.8 + std::sin(ph) * 0.3) * env;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}


// Bell-like notes, each entering at its time and ringing for its length.
struct Chime {
    double at, freq, len;
};

// Adds the notes into one bus, so overlapping ones sum. The bus lasts until the latest end plus
// 0.05 seconds: the shortcut's notes end at 0.12 and 0.27, which makes 0.32.
Pcm chimes(Take& tk, const std::vector<Chime>& notes) {
    double total = 0;
    for (const Chime& n : notes) total = std::max(total, n.at + n.len);
    Bus b(total + 0.05, tk.rate, false);
    for (const Chime& n : notes) {
        const size_t st = b.start_of(n.at), len = b.len(n.len);
        for (size_t k2 = 0; k2 < len; ++k2) {
            double t = static_cast<double>(k2) / tk.rate;
            double f = n.freq * tk.vary;
            // Dividing by the length brings every note, long or short, down to exp(-4.5), about
            // 0.011, at its end.
            double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5 / n.len);
            b.add(st, k2, (std::sin(two_pi * f * t) + 0.3 * std::sin(two_pi * 2.01 * f * t)) * env * 0.5);
        }
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

// A rising major arpeggio over two octaves.
Pcm recipe_entering_secret(Take& tk) {
    std::vector<Chime> notes;
    // n / 3 is whole division and gives the octave; n % 3 picks the root, 4 or 7 semitones. For n
    // = 4 the exponent is 1 + 4/12 and the note about 1663 Hz.
    for (int n = 0; n < 6; ++n)
        notes.push_back({0.07 * n, 660 * std::pow(2.0, (n / 3) + (n % 3 == 1 ? 4 / 12.0 : n % 3 == 2 ? 7 / 12.0 : 0)), 0.5});
    return chimes(tk, notes);
}

// Two quick rising blips.
Pcm recipe_shortcut(Take& tk) { return chimes(tk, {{0, 880, 0.12}, {0.09, 1320, 0.18}}); }

// A chord whose notes enter one after another and ring.
Pcm recipe_game_start(Take& tk) {
    // Each length makes up for the later entry, so the four notes end together at 1.2 seconds.
    return chimes(tk, {{0, 392, 1.2}, {0.06, 494, 1.14}, {0.12, 587, 1.08}, {0.18, 784, 1.02}});
}

}  // namespace

namespace core_sounds {
const Effect beep{5, recipe_beep}, click{6, recipe_click}, pickup{7, recipe_pickup}, explosion{8, recipe_explosion},
        failure{13, recipe_failure}, logo_effect{14, recipe_logo_effect};
const Effect ambience_underwater{15, recipe_ambience_underwater}, ambience_brain{16, recipe_ambience_brain};
const Effect level_transition{30, recipe_level_transition}, entering_secret{31, recipe_entering_secret},
        shortcut{32, recipe_shortcut}, game_start{33, recipe_game_start};
}  // namespace core_sounds

void register_core_sounds(Game& g) {
    using namespace core_sounds;
    // The flag is true for the two ambiences, whose recipes are the ones made to loop.
    add_effect_sounds(g, {
            {"snd_beep", beep, false},
            {"snd_click", click, false},
            {"snd_pickup", pickup, false},
            {"snd_explosion", explosion, false},
            {"snd_failure", failure, false},
            {"snd_logo_effect", logo_effect, false},
            {"amb_underwater", ambience_underwater, true},
            {"amb_in_brain", ambience_brain, true},
            {"snd_level_transition", level_transition, false},
            {"snd_entering_secret", entering_secret, false},
            {"snd_shortcut", shortcut, false},
            {"snd_game_start", game_start, false},
    });
}

}  // namespace vk
