/*
 * Synthesises the sounds of spikes, lasers, belts, doors and falling blocks instead of loading
 * recordings. Each recipe fills a Bus sample by sample from a Take, which supplies the sample
 * rate, the random numbers and a pitch variation, and passes the result to finish(). An Effect
 * ties a recipe to a number, and register_element_sounds() binds the effects to the names they are
 * played by. Recipes for looping sounds build their Bus with true and must be registered as
 * looping too. Dry and underwater variants share one body that takes a flag.
 */
#include "elements/element_sounds.hpp"

#include <string>

#include "runtime/sound_recipes.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

Pcm recipe_spike_rise(Take& tk) {
    OnePole f1;
    Bus b(0.36, tk.rate, false);
    // The ratios are not whole numbers, so the partials do not blend into one musical tone and the
    // spike sounds like struck metal.
    const double ratios[3] = {1, 2.76, 5.4};
    double ph[3] = {0, 0, 0};
    f1.cutoff(5000, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The pitch climbs by a factor of 2.2 within 0.12 s and then holds: 400 Hz becomes 880 Hz
        // when vary is 1.
        double base = 400 * tk.vary * std::pow(2.2, std::min(t, 0.12) / 0.12);
        double v = 0;
        for (int h = 0; h < 3; ++h) {
            // Phase is summed step by step because the pitch moves; computing the sine from
            // frequency times time would bend the pitch wrongly during the climb.
            ph[h] += two_pi * base * ratios[h] / tk.rate;
            v += std::sin(ph[h]) / (h + 1);
        }
        double swish = f1.hp(white(tk.rng)) * std::min(1.0, t / 0.08) * std::exp(-t * 12) * 0.6;
        // The 4 ms ramp starts the sound from zero, which avoids a click.
        b.s[i] = (v * std::exp(-t * 9) + swish) * std::min(1.0, t / 0.004);
    }
    return finish(b.s, tk.rate, 0.18, 0.8);
}

Pcm recipe_laser(Take& tk) {
    OnePole f1;
    Bus b(0.3, tk.rate, false);
    double ph = 0;
    f1.cutoff(4000, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The pitch drops fast, from 1400 Hz to about 231 Hz at 0.3 s, with a 3 percent vibrato 30
        // times a second.
        double f = 1400 * tk.vary * std::exp(-t * 6) * (1 + 0.03 * std::sin(two_pi * 30 * t));
        ph += f / tk.rate;
        // The phase is kept in cycles between 0 and 1, so 2 * ph - 1 below is a sawtooth, and the
        // low-pass takes off its harshest edge.
        ph -= std::floor(ph);
        double env = std::min(1.0, t / 0.004) * std::exp(-t * 7);
        b.s[i] = f1.lp(2 * ph - 1) * env;
    }
    return finish(b.s, tk.rate, 0.18, 0.8);
}

Pcm recipe_conveyor(Take& tk) {
    // One second: whole cycles of the motor and its wobble, four clacks a second, and a
    // rumble filtered round the loop, so it repeats without a seam.
    Bus b(1.0, tk.rate, true);
    std::vector<double> rumble(b.s.size());
    for (double& x : rumble) x = white(tk.rng);
    lowpass_loop(rumble, 300, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The frequencies are whole numbers and leave out tk.vary on purpose of the loop: a factor
        // of 1.03 would turn 50 cycles into 51.5 and break the seam.
        double motor = (std::sin(two_pi * 50 * t) + 0.4 * std::sin(two_pi * 100 * t)) *
                       (0.8 + 0.2 * std::sin(two_pi * 4 * t));
        b.s[i] = motor * 0.5 + rumble[i] * 2.5;
    }
    for (int c = 0; c < 4; ++c) {
        size_t st = b.start_of(c * 0.25), n = b.len(0.03);
        for (size_t k2 = 0; k2 < n; ++k2) {
            double t = static_cast<double>(k2) / tk.rate;
            // The clacks may use vary because each one dies away within its 30 ms. The last starts
            // at 0.75 s and so ends well before the loop point.
            b.add(st, k2, (white(tk.rng) * 0.6 + std::sin(two_pi * 900 * tk.vary * t)) * std::exp(-t * 180) * 0.8);
        }
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_laser_hum(Take& tk) {
    // One second: a buzzing 120 Hz tone with a fast flutter, a wavering whine above it and
    // a hiss filtered round the loop; every partial turns whole cycles, so it loops
    // without a seam.
    Bus b(1.0, tk.rate, true);
    std::vector<double> hiss(b.s.size());
    for (double& x : hiss) x = white(tk.rng);
    lowpass_loop(hiss, 2500, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double buzz = 0;
        // Eight harmonics, each weaker in proportion to its number, come close to a sawtooth and
        // reach up to 960 Hz.
        for (int h = 1; h <= 8; ++h) buzz += std::sin(two_pi * 120 * h * t) / h;
        double flutter = 0.75 + 0.25 * std::sin(two_pi * 30 * t);
        // The waver shifts the phase instead of the frequency, and at six whole turns a second it
        // ends where it began.
        double whine = std::sin(two_pi * 1320 * t + 0.6 * std::sin(two_pi * 6 * t));
        b.s[i] = buzz * 0.5 * flutter + whine * 0.2 + hiss[i] * 0.5;
    }
    return finish(b.s, tk.rate, 0.17, 0.8);
}

Pcm recipe_door_slide(Take& tk) {
    // One second: a motor and its wobble in whole cycles, grinding filtered round the loop
    // and eight ratchet clicks, so it repeats without a seam.
    Bus b(1.0, tk.rate, true);
    std::vector<double> grind(b.s.size());
    for (double& x : grind) x = white(tk.rng);
    lowpass_loop(grind, 900, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double motor = (std::sin(two_pi * 45 * t) + 0.5 * std::sin(two_pi * 90 * t)) *
                       (0.85 + 0.15 * std::sin(two_pi * 3 * t));
        // The grinding swells six times a second between 0.4 and 1 of its level, again in whole
        // cycles.
        b.s[i] = motor * 0.45 + grind[i] * 2.0 * (0.7 + 0.3 * std::sin(two_pi * 6 * t));
    }
    for (int c = 0; c < 8; ++c) {
        // Clicks sit in the middle of each eighth of a second. The last starts at 0.9375 s and
        // lasts 20 ms, so none crosses the loop point.
        size_t st = b.start_of(0.0625 + c * 0.125), n = b.len(0.02);
        for (size_t k2 = 0; k2 < n; ++k2) {
            double t = static_cast<double>(k2) / tk.rate;
            b.add(st, k2, (white(tk.rng) * 0.5 + std::sin(two_pi * 1400 * t)) * std::exp(-t * 250) * 0.5);
        }
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_bounce(Take& tk) {
    // A spring: the pitch leaps up and wobbles out.
    Bus b(0.45, tk.rate, false);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        // The base pitch rises from 180 towards 340 Hz, most of it in the first tenth of a second,
        // while a wobble of up to a quarter of the pitch fades out more slowly.
        double f = tk.vary * (180 + 160 * (1 - std::exp(-t * 25))) *
                   (1 + 0.25 * std::exp(-t * 6) * std::sin(two_pi * 16 * t));
        ph += two_pi * f / tk.rate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t * 7);
        // The overtone uses twice the same phase, so it stays locked to the wobbling tone.
        b.s[i] = (std::sin(ph) + 0.3 * std::sin(2 * ph)) * env;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_icicle_fall(Take& tk) {
    // Ice cracking loose (bright clicks), then a thin whistle that falls in pitch.
    OnePole f2;
    Bus b(0.7, tk.rate, false);
    f2.cutoff(9000, tk.rate);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double crack = t < 0.08 ? f2.lp(white(tk.rng)) * std::exp(-t * 60) * (tk.rng.random(1) < 0.3 ? 1 : 0.2) : 0;
        // The whistle falls in a straight line from 2400 to 900 Hz over the length of the sound,
        // when vary is 1.
        double f = tk.vary * (2400 - 1500 * std::min(1.0, t / 0.7));
        ph += two_pi * f / tk.rate;
        // It enters at 0.05 s, while the cracking is dying away, and reaches zero exactly at the
        // end of the buffer, so nothing is cut off.
        double whistle = t > 0.05 ? std::sin(ph) * 0.25 * std::min(1.0, (t - 0.05) / 0.1) * std::max(0.0, 1 - t / 0.7) : 0;
        b.s[i] = crack + whistle;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_block_fall_take(Take& tk, bool wet) {
    // A crack, the block grinding loose, and its drop landing; under water dull and bubbling.
    OnePole f1, f2;
    Bus b(0.9, tk.rate, false);
    f1.cutoff(wet ? 700 : 2500, tk.rate);
    f2.cutoff(wet ? 90 : 250, tk.rate);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double crack = t < 0.03 ? white(tk.rng) * (1 - t / 0.03) : 0;
        // The grinding swells for 50 ms and then fades to nothing at 0.5 s, so it overlaps the
        // first 50 ms of the landing.
        double grind_env = t < 0.5 ? std::min(1.0, t / 0.05) * (1 - t / 0.5) : 0;
        double scrape = f1.lp(white(tk.rng)) * (0.6 + 0.4 * std::sin(two_pi * 31 * t)) * grind_env;
        // The filter runs from the first sample although the rumble is heard only from 0.45 s on,
        // so it has settled by the time the thud needs it.
        double rumble = f2.lp(white(tk.rng));
        double td = t - 0.45, thud = 0;
        if (td >= 0) {
            // The thud's pitch sinks from 95 to 55 Hz, and its phase starts at zero with the
            // landing.
            ph += two_pi * (55 + 40 * std::exp(-td * 20)) * tk.vary / tk.rate;
            thud = (std::sin(ph) * 1.2 + rumble * 3) * std::exp(-td * 9) * std::min(1.0, td / 0.003);
        }
        b.s[i] = crack * (wet ? 0.4 : 1) + scrape * 0.8 + thud;
    }
    // Bubbles are mixed in after the loop because the loop assigns every sample and would
    // overwrite them.
    if (wet)
        for (int k2 = 0; k2 < 6; ++k2) bubble(b, 0.1 + tk.rng.random(0.6), 250 + tk.rng.random(500), 0.5);
    return finish(b.s, tk.rate, 0.2, 0.85);
}

Pcm recipe_block_break_take(Take& tk, bool wet) {
    // A burst and the knocks of bricks flying apart; each seed scatters them differently.
    OnePole f1;
    Bus b(0.6, tk.rate, false);
    f1.cutoff(wet ? 800 : 3500, tk.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        b.s[i] = f1.lp(white(tk.rng)) * std::exp(-t * (wet ? 9 : 12)) * std::min(1.0, t / 0.002) * 1.2;
    }
    const int knocks = 7 + static_cast<int>(tk.rng.irandom(4));
    for (int c = 0; c < knocks; ++c) {
        // The first knock falls together with the burst. The others start within 0.35 s, so even
        // the latest 60 ms knock ends before the 0.6 s buffer does.
        double t0 = c == 0 ? 0 : tk.rng.random(0.35);
        double f = (wet ? 250 : 500) + tk.rng.random(wet ? 400 : 1300);
        double vel = 0.3 + tk.rng.random(0.5);
        size_t st = b.start_of(t0), n = b.len(0.06);
        for (size_t k2 = 0; k2 < n; ++k2) {
            double t = static_cast<double>(k2) / tk.rate;
            // Knocks ring longer under water, where the decay rate is 60 instead of 90.
            b.add(st, k2, (std::sin(two_pi * f * tk.vary * t) + white(tk.rng) * 0.4) * std::exp(-t * (wet ? 60 : 90)) * vel);
        }
    }
    if (wet)
        for (int k2 = 0; k2 < 5; ++k2) bubble(b, 0.05 + tk.rng.random(0.4), 300 + tk.rng.random(600), 0.45);
    return finish(b.s, tk.rate, 0.2, 0.85);
}

Pcm recipe_spike_warning_take(Take& tk, bool wet) {
    // Two short rising chirps, the second a third higher. Under water: lower, with a slow
    // wobble, muffled, and a bubble after the chirps.
    OnePole f1;
    Bus b(wet ? 0.34 : 0.24, tk.rate, false);
    f1.cutoff(wet ? 1400 : 6000, tk.rate);
    const double base = (wet ? 620 : 1150) * tk.vary;
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        bool second = t >= 0.1;
        // Time is counted from the start of the current chirp, so both chirps share the same sweep
        // and envelope.
        double ts = second ? t - 0.1 : t;
        // Skips the gap from 0.085 to 0.1 s and everything after the second chirp, leaving those
        // samples as the Bus holds them.
        if (ts > 0.085) continue;
        // Each chirp rises by 45 percent: dry and with vary at 1, the first goes from 1150 to
        // about 1668 Hz and the second from 1449 to about 2101 Hz.
        double f = base * (second ? 1.26 : 1) * (1 + 0.45 * ts / 0.085);
        if (wet) f *= 1 + 0.04 * std::sin(two_pi * 9 * t);
        ph += f / tk.rate;
        ph -= std::floor(ph);
        // A quiet square wave on the same phase gives the sine an edge, which the low-pass then
        // softens.
        double tone = std::sin(two_pi * ph) * 0.8 + (ph < 0.5 ? 0.25 : -0.25);
        // The envelope reaches zero at both ends of a chirp, so the cut at 0.085 s makes no click.
        double env = std::min(1.0, ts / 0.003) * std::min(1.0, (0.085 - ts) / 0.02);
        b.s[i] = f1.lp(tone) * env;
    }
    // The second chirp ends at 0.185 s, just before this bubble, which is why the wet buffer is
    // 0.1 s longer.
    if (wet) bubble(b, 0.2, 520 * tk.vary, 0.5);
    return finish(b.s, tk.rate, 0.2, 0.8);
}

Pcm recipe_spike_stab_take(Take& tk, bool wet) {
    // A metallic stab: a bright burst of noise, a ringing of inharmonic partials that bends
    // up as the spike shoots out, and a short thump from the surface it leaves. Under water
    // it is an octave lower, muffled, and bubbles rise after it.
    OnePole f1, f2;
    Bus b(wet ? 0.5 : 0.38, tk.rate, false);
    // The upper ratios are drawn anew for each take, so the takes differ in the colour of their
    // ring and not just in pitch.
    const double ratios[4] = {1, 2.41 + tk.rng.random(0.1), 3.83 + tk.rng.random(0.2), 5.2 + tk.rng.random(0.3)};
    double ph[4] = {0, 0, 0, 0};
    double thump = 0;
    f1.cutoff(wet ? 900 : 2500, tk.rate);
    f2.cutoff(wet ? 1200 : 9000, tk.rate);
    const double base = (wet ? 330 : 660) * tk.vary;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double bend = 1 + 0.12 * std::min(1.0, t / 0.04);
        double ring = 0;
        for (int h = 0; h < 4; ++h) {
            ph[h] += two_pi * base * ratios[h] * bend / tk.rate;
            // Higher partials start weaker and die sooner: the lowest decays at rate 8, the
            // highest at 23, so the ring darkens as it fades.
            ring += std::sin(ph[h]) * std::exp(-t * (8 + 5 * h)) / (1 + 0.6 * h);
        }
        double burst = f1.hp(white(tk.rng)) * std::exp(-t * 45) * 1.2;
        // The thump drops from 190 Hz towards 50 Hz and has its own phase, untouched by vary.
        thump += two_pi * (140 * std::exp(-t * 20) + 50) / tk.rate;
        double low = std::sin(thump) * std::exp(-t * 35) * 0.7;
        double v = ring * 0.8 + burst + low;
        // The last low-pass covers the whole mix, so under water the noise burst is dulled
        // together with the ring.
        b.s[i] = f2.lp(v) * std::min(1.0, t / 0.002);
    }
    if (wet)
        for (int k2 = 0; k2 < 4; ++k2) bubble(b, 0.08 + tk.rng.random(0.3), 350 + tk.rng.random(500), 0.4);
    return finish(b.s, tk.rate, 0.2, 0.85);
}


// These wrappers fix the wet flag, leaving functions that take only a Take like the other recipes.
Pcm recipe_block_fall(Take& tk) { return recipe_block_fall_take(tk, false); }
Pcm recipe_block_fall_underwater(Take& tk) { return recipe_block_fall_take(tk, true); }
Pcm recipe_block_break(Take& tk) { return recipe_block_break_take(tk, false); }
Pcm recipe_block_break_underwater(Take& tk) { return recipe_block_break_take(tk, true); }
Pcm recipe_spike_warning(Take& tk) { return recipe_spike_warning_take(tk, false); }
Pcm recipe_spike_warning_underwater(Take& tk) { return recipe_spike_warning_take(tk, true); }
Pcm recipe_spike_stab(Take& tk) { return recipe_spike_stab_take(tk, false); }
Pcm recipe_spike_stab_underwater(Take& tk) { return recipe_spike_stab_take(tk, true); }

}  // namespace

namespace element_sounds {
// The numbers in these definitions are all different; a new effect should not reuse one.
const Effect spike_rise{3, recipe_spike_rise}, laser{4, recipe_laser};
const Effect conveyor{12, recipe_conveyor}, laser_hum{17, recipe_laser_hum}, door_slide{22, recipe_door_slide};
const Effect block_fall{18, recipe_block_fall}, block_fall_underwater{19, recipe_block_fall_underwater},
        block_break{20, recipe_block_break}, block_break_underwater{21, recipe_block_break_underwater};
const Effect bounce{23, recipe_bounce};
const Effect spike_warning{24, recipe_spike_warning}, spike_warning_underwater{25, recipe_spike_warning_underwater},
        spike_stab{26, recipe_spike_stab}, spike_stab_underwater{27, recipe_spike_stab_underwater};
const Effect icicle_fall{29, recipe_icicle_fall};
}  // namespace element_sounds

void register_element_sounds(Game& g) {
    using namespace element_sounds;
    // The last value marks a loop. It is true for the belt and the laser hum, whose recipes end
    // where they began; the one-shot sounds would restart audibly.
    add_effect_sounds(g, {
            {"snd_spike_rise", spike_rise, false},
            {"snd_laser", laser, false},
            {"snd_conveyor", conveyor, true},
            {"snd_laser_loop", laser_hum, true},
            {"snd_block_fall", block_fall, false},
            {"snd_block_fall_underwater", block_fall_underwater, false},
    });
    // Four takes of each block break, five of the spike (and the same under water), three of an
    // icicle breaking loose.
    for (uint64_t take = 1; take <= 4; ++take) {
        // The take number goes into both the name and the call, so each numbered name gets its own
        // variation of the recipe.
        add_effect_sound(g, "snd_block_break" + std::to_string(take), block_break, take);
        add_effect_sound(g, "snd_block_break_underwater" + std::to_string(take), block_break_underwater, take);
    }
    // The door is a single take but a loop as well, hence the extra true.
    add_effect_sound(g, "snd_door_slide", door_slide, 1, true);
    add_effect_sound(g, "snd_bounce", bounce, 1);
    add_effect_sound(g, "snd_spike_warning", spike_warning, 1);
    add_effect_sound(g, "snd_spike_warning_underwater", spike_warning_underwater, 1);
    for (uint64_t k = 1; k <= 5; ++k) {
        // The number follows an underscore here, unlike in the block break names; code that builds
        // these names has to match.
        add_effect_sound(g, "snd_spike_" + std::to_string(k), spike_stab, k);
        add_effect_sound(g, "snd_spike_underwater_" + std::to_string(k), spike_stab_underwater, k);
    }
    for (uint64_t take = 1; take <= 3; ++take) add_effect_sound(g, "snd_icicle_fall_" + std::to_string(take), icicle_fall, take);
}

}  // namespace vk
