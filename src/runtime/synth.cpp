#include "runtime/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/random.hpp"

namespace vk {
namespace {

constexpr double two_pi = 6.283185307179586;

double mtof(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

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

double white(Rng& r) { return r.random(2.0) - 1.0; }

// ---------------------------------------------------------------- instruments
// Each starts its attack exactly at t0, so onsets sit where the score puts them.

void kick(Bus& b, double t0, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(0.42);
    double ph = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        double f = 46 + 115 * std::exp(-t * 28);
        ph += two_pi * f / b.rate;
        double click = t < 0.004 ? white(rng) * (1 - t / 0.004) * 0.3 : 0;
        b.add(st, k, (std::sin(ph) * std::exp(-t * 8) + click) * vel * 0.9);
    }
}

void snare(Bus& b, double t0, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(0.22);
    OnePole f;
    f.cutoff(1400, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        double tone = std::sin(two_pi * 185 * t) * std::exp(-t * 30) * 0.35;
        double noise = f.hp(white(rng)) * std::exp(-t * 17) * 0.6;
        b.add(st, k, (tone + noise) * vel);
    }
}

void hat(Bus& b, double t0, double vel, bool open, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(open ? 0.25 : 0.06);
    OnePole f;
    f.cutoff(7000, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        b.add(st, k, f.hp(white(rng)) * std::exp(-t * (open ? 14 : 60)) * vel * 0.35);
    }
}

// A sawtooth through two one-pole filters whose cutoff falls after the attack.
void bass(Bus& b, double t0, double dur, double freq, double vel, double bright) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.06);
    double ph = 0;
    OnePole f1, f2;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        ph += freq / b.rate;
        ph -= std::floor(ph);
        double saw = 2 * ph - 1;
        double cut = freq * (1.5 + bright * 6 * std::exp(-t * 9));
        f1.cutoff(cut, b.rate);
        f2.cutoff(cut, b.rate);
        double env = t < 0.004 ? t / 0.004 : 0.7 + 0.3 * std::exp(-(t - 0.004) * 12);
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.06);
        b.add(st, k, f2.lp(f1.lp(saw)) * env * vel * 0.55);
    }
}

// Soft detuned saws with a slow attack: harmony without a sharp onset of its own.
void pad(Bus& b, double t0, double dur, const std::vector<double>& freqs, double vel, double cutoff) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.35);
    for (double freq : freqs) {
        double p1 = 0, p2 = 0.37;
        OnePole f1, f2;
        f1.cutoff(cutoff, b.rate);
        f2.cutoff(cutoff, b.rate);
        for (size_t k = 0; k < n; ++k) {
            double t = static_cast<double>(k) / b.rate;
            p1 += freq * 1.0025 / b.rate;
            p2 += freq * 0.9975 / b.rate;
            p1 -= std::floor(p1);
            p2 -= std::floor(p2);
            double v = (2 * p1 - 1) + (2 * p2 - 1);
            // A slow, smooth swell, so the harmony changes without an attack of its own.
            double rise = std::min(1.0, t / 0.3);
            double env = rise * rise * (3 - 2 * rise);
            if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.35);
            b.add(st, k, f2.lp(f1.lp(v)) * env * vel * 0.07);
        }
    }
}

// A plucked string (a delay line with an averaging filter), bright at once and fading.
void pluck(Bus& b, double t0, double dur, double freq, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(std::min(dur + 0.3, 1.6));
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::llround(b.rate / freq)));
    std::vector<double> line(period);
    OnePole f;
    f.cutoff(freq * 8, b.rate);
    for (double& x : line) x = f.lp(white(rng));
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        size_t i = k % period;
        double y = line[i];
        line[i] = 0.996 * 0.5 * (line[i] + line[(i + 1) % period]);
        double env = t > dur + 0.2 ? std::max(0.0, 1 - (t - dur - 0.2) / 0.1) : 1;
        b.add(st, k, y * env * vel * 0.55);
    }
}

// Two-operator FM with an inharmonic ratio: a soft bell.
void bell(Bus& b, double t0, double dur, double freq, double vel) {
    size_t st = b.start_of(t0), n = b.len(std::min(dur + 0.8, 2.0));
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        double index = 2.0 * std::exp(-t * 5);
        double v = std::sin(two_pi * freq * t + index * std::sin(two_pi * 3.5 * freq * t));
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 2.8);
        b.add(st, k, v * env * vel * 0.2);
    }
}

void lead(Bus& b, double t0, double dur, double freq, double vel) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.08);
    double ph = 0;
    OnePole f;
    f.cutoff(2600, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        double vib = t > 0.2 ? 1 + 0.004 * std::sin(two_pi * 5.5 * t) : 1;
        ph += freq * vib / b.rate;
        ph -= std::floor(ph);
        double sq = ph < 0.5 ? 1 : -1;
        double env = std::min(1.0, t / 0.008);
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.08);
        b.add(st, k, f.lp(sq) * env * vel * 0.12);
    }
}

void bubble(Bus& b, double t0, double freq, double vel) {
    double len_s = 0.09;
    size_t st = b.start_of(t0), n = b.len(len_s);
    double ph = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        ph += two_pi * freq * (1 + 1.5 * t / len_s) / b.rate;
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 40);
        b.add(st, k, std::sin(ph) * env * vel * 0.3);
    }
}

// ---------------------------------------------------------------- bus processing

void lowpass_loop(std::vector<double>& s, double hz, int rate) {
    OnePole f1, f2;
    f1.cutoff(hz, rate);
    f2.cutoff(hz, rate);
    // The first pass only settles the filter's state, so the loop point filters like any other.
    for (double x : s) f2.lp(f1.lp(x));
    for (double& x : s) x = f2.lp(f1.lp(x));
}

// Feedback echo around the loop. A delay of whole beats keeps every echo on the beat grid.
void echo_loop(std::vector<double>& s, size_t delay, double feedback) {
    if (delay == 0 || delay >= s.size()) return;
    std::vector<double> dry = s;
    size_t n = s.size();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) s[i] = dry[i] + feedback * s[(i + n - delay) % n];
}

// Gain toward a loudness, held under a peak, then 16-bit.
Pcm finish(const std::vector<double>& s, int rate, double target_rms, double max_peak) {
    double peak = 0, sum = 0;
    for (double x : s) {
        peak = std::max(peak, std::abs(x));
        sum += x * x;
    }
    double rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    double gain = 1;
    if (rms > 0) gain = target_rms / rms;
    if (peak * gain > max_peak && peak > 0) gain = max_peak / peak;
    Pcm p;
    p.rate = rate;
    p.channels = 1;
    p.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        p.samples[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767.0));
    return p;
}

// ---------------------------------------------------------------- music

enum class BassMode { none, beats, octaves, eighths };
enum class Melody { none, pluck, bell, lead };

// Eight steps of 0.25 s make a bar of four beats at 120 beats a minute. Loops on the 0.5 s grid
// put strong hits on even steps only; odd steps carry at most a quiet hat.
struct Style {
    int key = 60;                    // tonic, MIDI note
    std::vector<int> scale;          // semitones above the tonic
    std::array<std::vector<int>, 4> chords;  // one per bar, semitones above the tonic
    std::array<double, 8> kick{}, snare{}, hat{};
    bool open_hat = false;
    BassMode bass = BassMode::none;
    double bass_bright = 0.5;
    double pad = 0;                  // level; 0 none
    double pad_cutoff = 1800;
    bool arpeggio = false;
    Melody melody = Melody::none;
    double melody_level = 1;
    double density = 0.5;            // chance of a melody note on a free slot
    int melody_step = 2;             // in steps: 2 = on beats
    double lowpass = 0;              // cutoff of the harmony and melody; 0 none
    double echo = 0;                 // feedback of a two-beat echo on the harmony and melody
    bool bubbles = false;
};

Style style_of(MusicMood m) {
    Style s;
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    switch (m) {
        case MusicMood::calm_tutorial:  // C: I V vi IV
            s.key = 60;
            s.scale = major;
            s.chords = {{{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}};
            s.kick = {0.7, 0, 0, 0, 0.5, 0, 0, 0};
            s.snare = {0, 0, 0.25, 0, 0, 0, 0.25, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.3;
            s.pad = 0.9;
            s.melody = Melody::pluck;
            s.density = 0.55;
            s.echo = 0.2;
            break;
        case MusicMood::tense_challenge:  // A minor: i VI iv V
            s.key = 57;
            s.scale = minor;
            s.chords = {{{0, 3, 7}, {-4, 0, 3}, {5, 8, 12}, {7, 11, 14}}};
            s.kick = {0.95, 0, 0.6, 0, 0.95, 0, 0.6, 0};
            s.snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0};
            s.hat = {0, 0.12, 0, 0.12, 0, 0.12, 0, 0.12};
            s.bass = BassMode::beats;
            s.bass_bright = 0.9;
            s.pad = 0.7;
            s.pad_cutoff = 2400;
            s.melody = Melody::lead;
            s.density = 0.6;
            break;
        case MusicMood::puzzle:  // D dorian: i IV i VII
            s.key = 62;
            s.scale = dorian;
            s.chords = {{{0, 3, 7, 10}, {5, 9, 12}, {0, 3, 7, 10}, {-2, 2, 5}}};
            s.kick = {0.6, 0, 0, 0, 0.45, 0, 0, 0};
            s.snare = {0, 0, 0.2, 0, 0, 0, 0.2, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.2;
            s.pad = 0.4;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.density = 0.35;
            s.echo = 0.25;
            break;
        case MusicMood::boss:  // E minor: i VI VII V, driven in eighths
            s.key = 52;
            s.scale = minor;
            s.chords = {{{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}};
            s.kick = {1, 0.35, 0.55, 0.5, 1, 0.35, 0.55, 0.5};
            s.snare = {0, 0, 0.85, 0, 0, 0, 0.85, 0.4};
            s.hat = {0.3, 0.45, 0.3, 0.45, 0.3, 0.45, 0.3, 0.45};
            s.bass = BassMode::eighths;
            s.bass_bright = 1;
            s.pad = 0.6;
            s.pad_cutoff = 2600;
            s.melody = Melody::lead;
            s.density = 0.7;
            s.melody_step = 1;
            break;
        case MusicMood::menu:  // F: I vi IV V
            s.key = 65;
            s.scale = major;
            s.chords = {{{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}};
            s.kick = {0.45, 0, 0, 0, 0.3, 0, 0, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.15;
            s.pad = 1;
            s.pad_cutoff = 1400;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.melody_level = 0.8;
            s.density = 0.3;
            s.echo = 0.3;
            break;
        case MusicMood::underwater:  // Eb: Imaj7 IVmaj7 vi7 Vsus
            s.key = 63;
            s.scale = major;
            s.chords = {{{0, 4, 7, 11}, {5, 9, 12, 16}, {-3, 0, 4, 7}, {-5, 0, 2}}};
            s.kick = {0.5, 0, 0, 0, 0.4, 0, 0, 0};
            s.hat = {0, 0, 0.25, 0, 0, 0, 0.25, 0};  // a drip on the off beats
            s.bass = BassMode::beats;
            s.bass_bright = 0.1;
            s.pad = 1;
            s.pad_cutoff = 900;
            s.melody = Melody::bell;
            s.melody_level = 0.7;
            s.density = 0.3;
            s.lowpass = 1600;
            s.echo = 0.35;
            s.bubbles = true;
            break;
        case MusicMood::disco:  // G minor: i7 iv7 VImaj7 V7, four on the floor
            s.key = 55;
            s.scale = dorian;
            s.chords = {{{0, 3, 7, 10}, {5, 8, 12, 15}, {-4, 0, 3, 7}, {-5, -1, 2, 5}}};
            s.kick = {1, 0, 1, 0, 1, 0, 1, 0};
            s.snare = {0, 0, 0.6, 0, 0, 0, 0.6, 0};
            s.hat = {0, 0.18, 0, 0.18, 0, 0.18, 0, 0.18};
            s.open_hat = true;
            s.bass = BassMode::octaves;
            s.bass_bright = 0.8;
            s.pad = 0.6;
            s.pad_cutoff = 2200;
            s.melody = Melody::lead;
            s.melody_level = 0.9;
            s.density = 0.5;
            break;
    }
    return s;
}

struct Note {
    int step;  // from the start of the phrase
    int steps; // length
    int midi;
};

// A four-bar phrase: on every slot a note with the style's density, always one at a bar's start;
// chord tones at bar starts, otherwise a walk through the scale that leans to chord tones.
std::vector<Note> compose(const Style& s, Rng& rng) {
    std::vector<int> pitches;  // the scale over two octaves above the tonic
    for (int oct = 0; oct < 2; ++oct)
        for (int d : s.scale) pitches.push_back(s.key + 12 * oct + d);
    pitches.push_back(s.key + 24);
    auto is_chord_tone = [&](int midi, int bar) {
        for (int c : s.chords[static_cast<size_t>(bar % 4)])
            if (((midi - s.key - c) % 12 + 12) % 12 == 0) return true;
        return false;
    };
    std::vector<Note> out;
    int at = static_cast<int>(pitches.size()) / 2 - 2;
    for (int step = 0; step < 32; step += s.melody_step) {
        int bar = step / 8;
        bool bar_start = step % 8 == 0;
        if (!bar_start && !rng.chance(s.density)) continue;
        int best = at;
        if (bar_start) {
            // The nearest chord tone to where the melody is.
            int dist = 99;
            for (int i = 0; i < static_cast<int>(pitches.size()); ++i)
                if (is_chord_tone(pitches[static_cast<size_t>(i)], bar) && std::abs(i - at) < dist) {
                    dist = std::abs(i - at);
                    best = i;
                }
        } else {
            for (int tries = 0; tries < 3; ++tries) {
                int move = static_cast<int>(rng.irandom_range(-2, 2));
                best = std::clamp(at + move, 0, static_cast<int>(pitches.size()) - 1);
                if (is_chord_tone(pitches[static_cast<size_t>(best)], bar)) break;
            }
        }
        at = best;
        out.push_back({step, s.melody_step, pitches[static_cast<size_t>(best)]});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        int next = i + 1 < out.size() ? out[i + 1].step : 32;
        out[i].steps = std::min(next - out[i].step, 6);
    }
    return out;
}

}  // namespace

MusicInfo music_info(MusicMood m) {
    MusicInfo i;
    if (m == MusicMood::boss) i.grid_s = 0.25;
    return i;
}

Pcm synth_music(MusicMood m, uint64_t seed, int rate) {
    const Style s = style_of(m);
    const MusicInfo info = music_info(m);
    Rng rng(seed * 7919 + static_cast<uint64_t>(m) + 1);
    const double step_s = 60.0 / info.bpm / 2;
    const double bar_s = step_s * 8;
    // Drums, bass and bubbles keep their attacks dry and bright; harmony and melody go through
    // the mood's filter and echo.
    Bus bus(info.length_s(), rate, true);
    Bus tonal(info.length_s(), rate, true);

    std::vector<Note> phrase = compose(s, rng);
    // The second half answers the first: the same phrase, its last bar written again, ending on
    // the tonic.
    std::vector<Note> answer;
    for (const Note& n : phrase)
        if (n.step < 24) answer.push_back(n);
    Style last = s;
    last.density = s.density * 0.6;
    for (Note n : compose(last, rng))
        if (n.step >= 24) answer.push_back(n);
    if (!answer.empty()) answer.back().midi = s.key + 12;

    auto melody_note = [&](double t, const Note& n) {
        double f = mtof(n.midi), dur = n.steps * step_s * 0.9, v = s.melody_level;
        switch (s.melody) {
            case Melody::pluck: pluck(tonal, t, dur, f, 0.8 * v, rng); break;
            case Melody::bell: bell(tonal, t, dur, f, 0.9 * v); break;
            case Melody::lead: lead(tonal, t, dur, f, 0.9 * v); break;
            case Melody::none: break;
        }
    };

    for (int bar = 0; bar < info.bars; ++bar) {
        const double t_bar = bar * bar_s;
        const std::vector<int>& chord = s.chords[static_cast<size_t>(bar % 4)];
        const bool fill_bar = bar == info.bars - 1;
        for (int st = 0; st < 8; ++st) {
            double t = t_bar + st * step_s;
            double kv = s.kick[static_cast<size_t>(st)], sv = s.snare[static_cast<size_t>(st)];
            double hv = s.hat[static_cast<size_t>(st)];
            // The last bar leads back into the loop with a few extra snare hits on the beats.
            if (fill_bar && st >= 4 && st % 2 == 0 && s.snare[2] > 0.3) sv = std::max(sv, 0.5);
            if (kv > 0) kick(bus, t, kv, rng);
            if (sv > 0) snare(bus, t, sv, rng);
            if (hv > 0) hat(bus, t, hv, s.open_hat && st % 2 == 1, rng);
            double root = mtof(s.key + chord[0] - 24);
            bool beat = st % 2 == 0;
            switch (s.bass) {
                case BassMode::beats:
                    if (beat) bass(bus, t, step_s * 1.8, root, st == 0 ? 1 : 0.8, s.bass_bright);
                    break;
                case BassMode::octaves:
                    if (beat) bass(bus, t, step_s * 1.6, st % 4 == 0 ? root : root * 2, 0.9, s.bass_bright);
                    break;
                case BassMode::eighths:
                    // Short notes with a gap before the next, so each eighth is struck anew.
                    bass(bus, t, step_s * 0.55, st == 6 ? root * 2 : root, beat ? 1 : 0.8, s.bass_bright);
                    break;
                case BassMode::none: break;
            }
            if (s.arpeggio && beat) {
                size_t i = static_cast<size_t>(st / 2) % chord.size();
                pluck(tonal, t, step_s * 1.8, mtof(s.key + 12 + chord[i]), 0.45, rng);
            }
            if (s.bubbles && beat && rng.chance(0.3)) bubble(bus, t, 500 + rng.random(700), 0.5);
        }
        if (s.pad > 0) {
            std::vector<double> f;
            for (int c : chord) f.push_back(mtof(s.key + c));
            pad(tonal, t_bar, bar_s, f, s.pad, s.pad_cutoff);
        }
    }
    const std::vector<Note>& first = phrase;
    for (const Note& n : first) melody_note(n.step * step_s, n);
    for (const Note& n : answer) melody_note(4 * bar_s + n.step * step_s, n);

    if (s.lowpass > 0) lowpass_loop(tonal.s, s.lowpass, rate);
    if (s.echo > 0) echo_loop(tonal.s, static_cast<size_t>(std::llround(4 * step_s * rate)), s.echo);
    for (size_t i = 0; i < bus.s.size(); ++i) bus.s[i] += tonal.s[i];
    return finish(bus.s, rate, 0.16, 0.89);
}

// ---------------------------------------------------------------- effects

Pcm synth_effect(SfxKind k, uint64_t seed, int rate) {
    Rng rng(seed * 104729 + static_cast<uint64_t>(k) + 1);
    const double vary = 0.95 + rng.random(0.1);  // each seed a slightly different take
    auto time_of = [&](size_t i) { return static_cast<double>(i) / rate; };
    OnePole f1, f2;
    switch (k) {
        case SfxKind::jump: {
            Bus b(0.2, rate, false);
            double ph = 0;
            f1.cutoff(3000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double f = 280 * vary * std::pow(2.3, t / 0.2);
                ph += f / rate;
                ph -= std::floor(ph);
                double env = std::min(1.0, t / 0.005) * std::exp(-t * 14);
                b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::land: {
            Bus b(0.16, rate, false);
            f1.cutoff(600, rate);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                ph += two_pi * (50 + 40 * std::exp(-t * 30)) * vary / rate;
                b.s[i] = (f1.lp(white(rng)) * 1.5 + std::sin(ph) * 0.8) * std::exp(-t * 28);
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::death_burst: {
            Bus b(0.75, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                f1.cutoff(300 + 5700 * std::exp(-t * 5), rate);
                ph += 600 * vary * std::exp(-t * 3.5) / rate;
                ph -= std::floor(ph);
                double crackle = rng.chance(0.002) ? white(rng) * 0.7 : 0;
                double v = f1.lp(white(rng)) * std::exp(-t * 4.5) + (ph < 0.5 ? 0.35 : -0.35) * std::exp(-t * 6) + crackle * std::exp(-t * 3);
                b.s[i] = v * std::min(1.0, t / 0.003);
            }
            return finish(b.s, rate, 0.22, 0.85);
        }
        case SfxKind::spike_rise: {
            Bus b(0.36, rate, false);
            const double ratios[3] = {1, 2.76, 5.4};
            double ph[3] = {0, 0, 0};
            f1.cutoff(5000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double base = 400 * vary * std::pow(2.2, std::min(t, 0.12) / 0.12);
                double v = 0;
                for (int h = 0; h < 3; ++h) {
                    ph[h] += two_pi * base * ratios[h] / rate;
                    v += std::sin(ph[h]) / (h + 1);
                }
                double swish = f1.hp(white(rng)) * std::min(1.0, t / 0.08) * std::exp(-t * 12) * 0.6;
                b.s[i] = (v * std::exp(-t * 9) + swish) * std::min(1.0, t / 0.004);
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::laser: {
            Bus b(0.3, rate, false);
            double ph = 0;
            f1.cutoff(4000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double f = 1400 * vary * std::exp(-t * 6) * (1 + 0.03 * std::sin(two_pi * 30 * t));
                ph += f / rate;
                ph -= std::floor(ph);
                double env = std::min(1.0, t / 0.004) * std::exp(-t * 7);
                b.s[i] = f1.lp(2 * ph - 1) * env;
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::beep: {
            Bus b(0.15, rate, false);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double env = std::min(1.0, t / 0.003) * std::min(1.0, (0.15 - t) / 0.03);
                double v = std::sin(two_pi * 880 * t) + 0.25 * std::sin(two_pi * 1760 * t);
                b.s[i] = v * env;
            }
            return finish(b.s, rate, 0.25, 0.8);
        }
        case SfxKind::click: {
            Bus b(0.035, rate, false);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double tick = t < 0.001 ? white(rng) : 0;
                b.s[i] = tick + std::sin(two_pi * 2500 * vary * t) * std::exp(-t * 250);
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::pickup: {
            Bus b(0.32, rate, false);
            double ph = 0;
            f1.cutoff(5000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                bool second = t >= 0.08;
                double f = (second ? 1318.5 : 987.8) * vary;
                ph += f / rate;
                ph -= std::floor(ph);
                double ts = second ? t - 0.08 : t;
                double env = std::min(1.0, ts / 0.003) * std::exp(-ts * (second ? 10 : 20));
                b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::explosion: {
            Bus b(1.2, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double cut = 150 + 2850 * std::exp(-t * 4);
                f1.cutoff(cut, rate);
                f2.cutoff(cut, rate);
                ph += two_pi * (35 + 25 * std::exp(-t * 6)) * vary / rate;
                double v = f2.lp(f1.lp(white(rng))) * 2.5 * std::exp(-t * 3) + std::sin(ph) * std::exp(-t * 4);
                b.s[i] = v * std::min(1.0, t / 0.004);
            }
            return finish(b.s, rate, 0.25, 0.89);
        }
        case SfxKind::bubble_pop: {
            Bus b(0.09, rate, false);
            bubble(b, 0, 330 * vary, 1);
            b.s[0] += 0.2;
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::splash: {
            Bus b(0.6, rate, false);
            f1.cutoff(600, rate);
            f2.cutoff(4500, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double n = f2.lp(f1.hp(white(rng)));
                double env = std::min(1.0, t / 0.01) * std::exp(-t * 6) * (0.7 + 0.3 * std::sin(two_pi * 13 * t));
                b.s[i] = n * env;
            }
            for (int k2 = 0; k2 < 5; ++k2) bubble(b, 0.05 + rng.random(0.35), 400 + rng.random(900), 0.5);
            return finish(b.s, rate, 0.2, 0.85);
        }
        case SfxKind::hum: {
            // Two seconds, whole cycles of every partial and of the wobble: it loops seamlessly.
            Bus b(2.0, rate, true);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double wob = 1 + 0.15 * std::sin(two_pi * 2 * t);
                double v = std::sin(two_pi * 100 * t) + 0.5 * std::sin(two_pi * 200 * t) +
                           0.3 * std::sin(two_pi * 300 * t) + 0.12 * std::sin(two_pi * 500 * t);
                b.s[i] = v * wob;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
    }
    return {};
}

std::vector<SynthEntry> synth_catalogue() {
    std::vector<SynthEntry> out;
    auto fx = [&](const char* name, SfxKind k, uint64_t seed, bool loop = false) {
        SynthEntry e;
        e.name = name;
        e.effect = k;
        e.seed = seed;
        e.loop = loop;
        out.push_back(e);
    };
    auto mus = [&](const char* name, MusicMood m, uint64_t seed) {
        SynthEntry e;
        e.name = name;
        e.music = true;
        e.mood = m;
        e.seed = seed;
        e.group = SoundGroup::music;
        e.loop = true;
        out.push_back(e);
    };
    fx("snd_jump", SfxKind::jump, 1);
    fx("snd_land", SfxKind::land, 1);
    fx("snd_death_burst", SfxKind::death_burst, 1);
    fx("snd_spike_rise", SfxKind::spike_rise, 1);
    fx("snd_laser", SfxKind::laser, 1);
    fx("snd_beep", SfxKind::beep, 1);
    fx("snd_click", SfxKind::click, 1);
    fx("snd_pickup", SfxKind::pickup, 1);
    fx("snd_explosion", SfxKind::explosion, 1);
    fx("snd_bubble_pop", SfxKind::bubble_pop, 1);
    fx("snd_splash", SfxKind::splash, 1);
    fx("snd_hum", SfxKind::hum, 1, true);
    mus("mus_calm_tutorial", MusicMood::calm_tutorial, 11);
    mus("mus_tense_challenge", MusicMood::tense_challenge, 12);
    mus("mus_puzzle", MusicMood::puzzle, 13);
    mus("mus_boss", MusicMood::boss, 14);
    mus("mus_menu", MusicMood::menu, 15);
    mus("mus_underwater", MusicMood::underwater, 16);
    mus("mus_disco", MusicMood::disco, 17);
    return out;
}

Pcm synth_entry(const SynthEntry& e, int rate) {
    return e.music ? synth_music(e.mood, e.seed, rate) : synth_effect(e.effect, e.seed, rate);
}

}  // namespace vk
