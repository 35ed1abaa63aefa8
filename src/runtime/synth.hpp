#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/random.hpp"

namespace vk {

// The synthesiser: effects and music made from code. Everything is deterministic: the same recipe
// and seed give the same samples on every machine, so the files the sound tool writes and the PCM
// the game makes in memory (when the files are missing) are the same sounds. Output is mono
// 16-bit, normalised below full scale, never clipped. The recipes themselves belong to the
// subsystems that play the sounds; they register them by name (runtime/sound_recipes.hpp).

inline constexpr int synth_rate = 44100;

// ---------------------------------------------------------------- effects

// What an effect's recipe starts from: its random stream, seeded by the take's seed and the
// effect's own number (so two effects of the same seed draw different noise), and the take's
// slight variation of pitch, drawn first.
struct Take {
    Rng rng;
    double vary;  // 0.95 to 1.05: each seed a slightly different take
    int rate;
    Take(uint64_t seed, uint64_t number, int r) : rng(seed * 104729 + number + 1), vary(0.95 + rng.random(0.1)), rate(r) {}
    double time(size_t i) const { return static_cast<double>(i) / rate; }
};

using EffectRecipe = Pcm (*)(Take&);

// An effect: its number and its recipe. Every seed of it is another take.
struct Effect {
    uint64_t number = 0;
    EffectRecipe recipe = nullptr;
};

Pcm synth_effect(const Effect& e, uint64_t seed, int rate = synth_rate);

// Mono samples of any scale as PCM at `synth_rate`: peak-normalised to 0.85 of full scale, the
// first and last 5 ms (at most a quarter each) faded in and out unless the sound loops.
Pcm samples_to_pcm(std::vector<double> s, bool loops = false);

// ---------------------------------------------------------------- music

// A piece's timing. Every piece starts on a beat at position 0 and its beats fall on its grid from
// there (0.5 s at 120 beats a minute), so beat-driven objects that read the track position stay in
// time. A loop's length is a whole number of bars, and note tails run over the end into the start,
// so it loops without a seam. A piece that plays once ends on the tonic and rings out for a tail
// after its last bar.
struct MusicInfo {
    double bpm = 120;
    double grid_s = 0.5;  // where the beats fall
    int bars = 8;
    int beats_per_bar = 4;
    double tail_s = 0;  // the ring-out after the last bar of a piece that plays once; 0 for loops
    bool loops() const { return tail_s <= 0; }
    // The sound's whole length: the bars, and the tail.
    double length_s() const { return bars * beats_per_bar * 60.0 / bpm + tail_s; }
};

enum class BassMode { none, beats, octaves, eighths };
enum class Melody { none, pluck, bell, lead };

// A style of composed music: its harmony, its drum pattern, its instruments and effects. Eight
// steps of 0.25 s make a bar of four beats at 120 beats a minute. Loops on the 0.5 s grid put
// strong hits on even steps only; odd steps carry at most a quiet hat.
struct Style {
    int key = 60;                            // tonic, MIDI note
    std::vector<int> scale;                  // semitones above the tonic
    std::array<std::vector<int>, 4> chords;  // one per bar, semitones above the tonic
    std::array<double, 8> kick{}, snare{}, hat{};
    bool open_hat = false;
    BassMode bass = BassMode::none;
    double bass_bright = 0.5;
    double pad = 0;  // level; 0 none
    double pad_cutoff = 1800;
    bool arpeggio = false;
    Melody melody = Melody::none;
    double melody_level = 1;
    double density = 0.5;  // chance of a melody note on a free slot
    int melody_step = 2;   // in steps: 2 = on beats
    double lowpass = 0;    // cutoff of the harmony and melody; 0 none
    double echo = 0;       // feedback of a two-beat echo on the harmony and melody
    bool bubbles = false;
};

// A short piece scored note by note: every note on a beat, so its onsets sit on the grid like the
// composed loops'.
struct Cue {
    double beat;
    double beats;  // how long it is held
    int midi;
};
struct Score {
    std::vector<Cue> lead, bells, bass_notes;
    std::vector<std::pair<double, std::vector<int>>> chords;        // from a beat to the next chord's
    std::vector<std::pair<double, double>> kicks, snares, cymbals;  // beat, velocity
    double lead_level = 0.9;
};

// A piece composed in a style over the bars of `info`; `number` seeds it apart from other pieces
// of the same seed.
Pcm synth_music(const Style& s, const MusicInfo& info, uint64_t seed, uint64_t number, int rate = synth_rate);
// A scored piece, played once over the bars and tail of `info`.
Pcm synth_scored(const Score& sc, const MusicInfo& info, uint64_t seed, uint64_t number, int rate = synth_rate);

}  // namespace vk
