// The voice subsystem's own sounds: the notes' typing tick, and the babble clips of the dialog
// files, which the babble tool writes into the localisation folder.
#include "voice/voice_sounds.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sound_recipes.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

Pcm recipe_text_typing(Take& tk) {
    // A dry key tick: a very short burst of bright noise over a tiny knock.
    OnePole f;
    f.cutoff(6000, tk.rate);
    Bus b(0.035, tk.rate, false);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const double t = tk.time(i);
        const double env = std::min(1.0, t / 0.0008) * std::exp(-t * 180);
        const double knock = std::sin(two_pi * 1800 * tk.vary * t) * std::exp(-t * 260);
        b.s[i] = (f.hp(white(tk.rng)) * 0.8 + knock * 0.5) * env;
    }
    return finish(b.s, tk.rate, 0.12, 0.7);
}

// What sets one babble row apart: the voice's pitch, how it moves, how fast the syllables come,
// how bright and how rough it is.
struct BabbleVoice {
    double pitch;       // Hz at the start of a syllable
    double glide;       // relative pitch change over a syllable (+ rising, - falling)
    double syllable_s;  // length of one syllable
    int syllables_min, syllables_max;
    double brightness;  // weight of the upper formant
    double rough;       // noise in the voice
    double vibrato;     // depth of the wobble
};

// One row per base name, in the babble table's order: the Unicorn high, soft and singing, Zezevi
// lower, quicker and buzzier.
const BabbleVoice voices[] = {
        {520, 0.00, 0.085, 3, 5, 0.55, 0.03, 0.02},   // Unicorn_Neutral
        {600, 0.18, 0.075, 3, 6, 0.70, 0.02, 0.04},   // Unicorn_Happy
        {720, 0.25, 0.060, 4, 7, 0.85, 0.01, 0.06},   // Unicorn_Kawai
        {430, -0.22, 0.120, 2, 4, 0.35, 0.04, 0.03},  // Unicorn_Sad
        {470, -0.10, 0.070, 3, 5, 0.80, 0.12, 0.01},  // Unicorn_Angry
        {560, 0.30, 0.065, 3, 5, 0.75, 0.03, 0.08},   // Unicorn_Cheeky
        {500, 0.00, 0.050, 4, 8, 0.90, 0.25, 0.15},   // Unicorn_Broken
        {210, 0.00, 0.070, 3, 6, 0.50, 0.08, 0.01},   // Zezevi_Neutral
        {190, -0.15, 0.060, 3, 6, 0.75, 0.18, 0.01},  // Zezevi_Annoyed
        {240, 0.25, 0.060, 3, 6, 0.65, 0.06, 0.05},   // Zezevi_Cheeky
        {250, 0.20, 0.065, 3, 6, 0.60, 0.05, 0.03},   // Zezevi_Happy
        {270, -0.05, 0.090, 4, 6, 0.70, 0.10, 0.12},  // Zezevi_Laughing
        {300, 0.45, 0.080, 2, 3, 0.80, 0.10, 0.02},   // Zezevi_Shocked
};

// Vowel formants (first and second) that the syllables pick from.
const double formants[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}, {660, 1700}};

// A two-pole resonator.
struct Resonator {
    double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;
    void tune(double hz, double bw, int rate) {
        const double r = std::exp(-M_PI * bw / rate);
        a1 = 2 * r * std::cos(two_pi * hz / rate);
        a2 = -r * r;
        g = 1 - r;
    }
    double run(double x) {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

namespace voice_sounds {
const Effect text_typing{401, recipe_text_typing};
}  // namespace voice_sounds

Pcm make_babble_clip(int row, int clip, int rate) {
    row = std::clamp(row, 0, static_cast<int>(std::size(voices)) - 1);
    const BabbleVoice& v = voices[row];
    Rng rng(static_cast<uint64_t>(row) * 7919 + static_cast<uint64_t>(clip) * 104729 + 17);
    const int n = static_cast<int>(rng.irandom_range(v.syllables_min, v.syllables_max));
    const double base = v.pitch * (0.92 + rng.random(0.16));
    std::vector<double> out;
    double phase = 0;
    Resonator f1, f2;
    for (int k = 0; k < n; ++k) {
        const double len = v.syllable_s * (0.75 + rng.random(0.5));
        const double gap = 0.012 + rng.random(0.02);
        const auto& fm = formants[rng.irandom_range(0, static_cast<int64_t>(std::size(formants)) - 1)];
        f1.tune(fm[0], 90, rate);
        f2.tune(fm[1], 120, rate);
        const double step = base * (1 + 0.12 * (rng.random(2) - 1));
        // The laughing row's syllables fall away; the others follow the row's glide.
        const double glide = row == 11 ? -0.1 * k : v.glide;
        const size_t count = static_cast<size_t>(len * rate);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate, u = t / len;
            const double f = step * (1 + glide * u) * (1 + v.vibrato * std::sin(two_pi * 7 * t));
            phase += f / rate;
            phase -= std::floor(phase);
            // A soft pulse rich in harmonics, shaped by the two formants.
            const double src = (phase < 0.5 ? 2 * phase : 2 - 2 * phase) * 2 - 1 + v.rough * (rng.random(2) - 1);
            const double voiced = f1.run(src) * 1.0 + f2.run(src) * v.brightness;
            const double env = std::sin(M_PI * std::clamp(u, 0.0, 1.0));
            out.push_back(voiced * env * env);
        }
        out.insert(out.end(), static_cast<size_t>(gap * rate), 0.0);
    }
    out.insert(out.end(), static_cast<size_t>(0.04 * rate), 0.0);
    return finish(out, rate, 0.16, 0.85);
}

void register_voice_sounds(Game& g) {
    using namespace voice_sounds;
    add_effect_sounds(g, {
            {"snd_text_typing", text_typing, false},
    });
}

}  // namespace vk
