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
