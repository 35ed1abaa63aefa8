#include "runtime/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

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

Pcm samples_to_pcm(std::vector<double> s, bool loops) {
    double m = 1e-9;
    for (double v : s) m = std::max(m, std::abs(v));
    if (!loops) {
        const size_t fade = std::min<size_t>(s.size() / 4, synth_rate / 200);
        for (size_t i = 0; i < fade; ++i) {
            const double k = static_cast<double>(i) / fade;
            s[i] *= k;
            s[s.size() - 1 - i] *= k;
        }
    }
    Pcm p;
    p.rate = synth_rate;
    p.channels = 1;
    p.samples.reserve(s.size());
    for (double v : s) p.samples.push_back(static_cast<int16_t>(std::lround(v / m * 0.85 * 32767)));
    return p;
}

Pcm synth_scored(const Score& sc, const MusicInfo& info, uint64_t seed, uint64_t number, int rate) {
    const double beat_s = 60.0 / info.bpm;
    Rng rng(seed * 7919 + number + 1);
    Bus bus(info.length_s(), rate, false);
    Bus tonal(info.length_s(), rate, false);
    const double end_beat = info.length_s() / beat_s;
    for (const auto& [b, v] : sc.kicks) kick(bus, b * beat_s, v, rng);
    for (const auto& [b, v] : sc.snares) snare(bus, b * beat_s, v, rng);
    for (const auto& [b, v] : sc.cymbals) hat(bus, b * beat_s, v, true, rng);
    for (const Cue& c : sc.bass_notes) bass(bus, c.beat * beat_s, c.beats * beat_s * 0.9, mtof(c.midi), 1, 0.5);
    for (const Cue& c : sc.lead) lead(tonal, c.beat * beat_s, c.beats * beat_s * 0.92, mtof(c.midi), sc.lead_level);
    for (const Cue& c : sc.bells) bell(tonal, c.beat * beat_s, c.beats * beat_s, mtof(c.midi), 0.8);
    for (size_t i = 0; i < sc.chords.size(); ++i) {
        double from = sc.chords[i].first;
        // The last chord is held into the tail and fades with it.
        double to = i + 1 < sc.chords.size() ? sc.chords[i + 1].first : end_beat - 1.5;
        std::vector<double> f;
        for (int n : sc.chords[i].second) f.push_back(mtof(n));
        pad(tonal, from * beat_s, (to - from) * beat_s, f, 0.9, 2200);
    }
    echo_line(tonal.s, static_cast<size_t>(std::llround(beat_s * rate)), 0.2);
    for (size_t i = 0; i < bus.s.size(); ++i) bus.s[i] += tonal.s[i];
    std::vector<double>().swap(tonal.s);  // given back before the samples are made
    fade_end(bus.s, rate, 0.6);
    return finish(bus.s, rate, 0.16, 0.89);
}

Pcm synth_music(const Style& s, const MusicInfo& info, uint64_t seed, uint64_t number, int rate) {
    Rng rng(seed * 7919 + number + 1);
    const double step_s = 60.0 / info.bpm / 2;
    const double bar_s = step_s * 8;
    const bool loops = info.loops();
    // Drums, bass and bubbles keep their attacks dry and bright; harmony and melody go through
    // the mood's filter and echo.
    Bus bus(info.length_s(), rate, loops);
    Bus tonal(info.length_s(), rate, loops);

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
    // Pieces longer than eight bars go on with phrases of their own, one question and answer per
    // eight bars.
    std::vector<std::vector<Note>> more;
    for (int section = 1; section < info.bars / 8; ++section) {
        more.push_back(compose(s, rng));
        more.push_back(compose(last, rng));
        if (!more.back().empty()) more.back().back().midi = s.key + 12;
    }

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
    for (size_t k = 0; k < more.size(); ++k)
        for (const Note& n : more[k]) melody_note((8 + 4 * static_cast<double>(k)) * bar_s + n.step * step_s, n);

    if (!loops) {
        // A piece that plays once closes on the beat after its last bar: the tonic, struck and
        // held through the tail.
        const double t_end = info.bars * bar_s;
        kick(bus, t_end, 0.8, rng);
        bass(bus, t_end, info.tail_s * 0.6, mtof(s.key - 24), 1, s.bass_bright);
        const int third = s.scale.size() > 2 ? s.scale[2] : 4;
        pad(tonal, t_end, info.tail_s * 0.5, {mtof(s.key), mtof(s.key + third), mtof(s.key + 7)},
            s.pad > 0 ? s.pad : 0.6, s.pad_cutoff);
        bell(tonal, t_end, info.tail_s, mtof(s.key + 12), 0.8);
    }
    if (s.lowpass > 0) lowpass_loop(tonal.s, s.lowpass, rate);
    const size_t echo_delay = static_cast<size_t>(std::llround(4 * step_s * rate));
    if (s.echo > 0 && loops) echo_loop(tonal.s, echo_delay, s.echo);
    if (s.echo > 0 && !loops) echo_line(tonal.s, echo_delay, s.echo);
    for (size_t i = 0; i < bus.s.size(); ++i) bus.s[i] += tonal.s[i];
    std::vector<double>().swap(tonal.s);  // given back before the samples are made
    if (!loops) fade_end(bus.s, rate, 1.0);
    return finish(bus.s, rate, 0.16, 0.89);
}

Pcm synth_effect(const Effect& e, uint64_t seed, int rate) {
    if (!e.recipe) return {};
    Take take(seed, e.number, rate);
    return e.recipe(take);
}

}  // namespace vk
