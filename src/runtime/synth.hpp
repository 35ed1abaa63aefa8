#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio.hpp"

namespace vk {

// The game's own sounds and music, synthesised. Everything is deterministic: the same kind and
// seed give the same samples on every machine, so the files the sound tool writes and the PCM the
// game makes in memory (when the files are missing) are the same sounds. Output is mono 16-bit,
// normalised below full scale, never clipped.

enum class SfxKind { jump, land, death_burst, spike_rise, laser, beep, click, pickup, explosion, bubble_pop, splash, hum };

// Music loops. Every loop starts on a beat at position 0 and its beats fall on its grid from
// there (0.5 s at 120 beats a minute; `boss` drives a 0.25 s grid), so beat-driven objects that
// read the track position stay in time. A loop's length is a whole number of bars, and note
// tails run over the end into the start, so it loops without a seam.
enum class MusicMood { calm_tutorial, tense_challenge, puzzle, boss, menu, underwater, disco };

struct MusicInfo {
    double bpm = 120;
    double grid_s = 0.5;  // where the beats fall
    int bars = 8;
    int beats_per_bar = 4;
    double length_s() const { return bars * beats_per_bar * 60.0 / bpm; }
};

inline constexpr int synth_rate = 44100;

MusicInfo music_info(MusicMood m);
Pcm synth_effect(SfxKind k, uint64_t seed, int rate = synth_rate);
Pcm synth_music(MusicMood m, uint64_t seed, int rate = synth_rate);

// One named sound of the game's own set.
struct SynthEntry {
    std::string name;
    bool music = false;
    SfxKind effect = SfxKind::beep;
    MusicMood mood = MusicMood::menu;
    uint64_t seed = 1;
    SoundGroup group = SoundGroup::fx;
    bool loop = false;  // meant to be played looping (music and hums)
};

// The whole set, in a fixed order; names are file names without ".ogg".
std::vector<SynthEntry> synth_catalogue();
Pcm synth_entry(const SynthEntry& e, int rate = synth_rate);

}  // namespace vk
