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

// Effects, and the ambience loops (which loop without a seam, like the hum).
enum class SfxKind {
    jump, land, death_burst, spike_rise, laser, beep, click, pickup, explosion, bubble_pop, splash, hum,
    conveyor,             // a belt's rumble and clatter, a one-second loop
    failure,              // a falling two-tone buzz
    logo_effect,          // a rising sweep with a sparkle, for the logo
    ambience_underwater,  // deep water: a swell, a drone and bubbles, an eight-second loop
    ambience_brain,       // a warm drone over a slow heartbeat, an eight-second loop
    laser_hum,            // an armed laser's electric buzz and whine, a one-second loop
    // Destructible walls, their falling blocks and the scripted doors.
    block_fall,              // a block torn loose: a grinding crack and a drop
    block_fall_underwater,   // the same, dull and bubbling
    block_break,             // a block shattering into bricks
    block_break_underwater,  // the same, muffled, with bubbles
    door_slide,              // a door grinding in its frame, a one-second loop
    bounce,                  // a springy boing
    // The spike traps: the warning's rising double chirp and the spike's metallic stab, each with
    // an underwater take (lower, muffled, with bubbles). Every seed of the stab is another take.
    spike_warning, spike_warning_underwater, spike_stab, spike_stab_underwater,
    badball_shot,  // a gun's hollow pop with a hiss
    icicle_fall,   // ice cracking loose and a falling whistle
    // The room changes: a soft whoosh, a sparkling arpeggio into a secret, a quick double blip for
    // a shortcut, and a bright swelling chord when a game starts.
    level_transition, entering_secret, shortcut, game_start,
};

// Music. Every piece starts on a beat at position 0 and its beats fall on its grid from there
// (0.5 s at 120 beats a minute; `boss` drives a 0.25 s grid), so beat-driven objects that read
// the track position stay in time. A loop's length is a whole number of bars, and note tails run
// over the end into the start, so it loops without a seam. The pieces that play once (the
// jingles and the credits) end on the tonic and ring out for a tail after their last bar.
enum class MusicMood {
    calm_tutorial, tense_challenge, puzzle, boss, menu, underwater, disco,
    story,        // the main theme: bright, steady, plucked
    sad,          // slow minor, bells over a soft pad
    combat,       // driving minor with a square lead
    sea_boss,     // a heavy boss under water, filtered, with bubbles
    toy_boss,     // a playful, off-kilter boss with bells
    heavy_boss,   // power chords and a full kit
    final_boss,   // harmonic minor, arpeggios and a dense lead
    frantic,      // diminished chords, kick on every beat
    disco_quiet,  // the disco groove, filtered and without snare
    nanobots,     // bright pentatonic with bubbles
    horizon,      // wide lydian pads, hopeful
    winter,       // cold bells and arpeggios
    joy,          // four on the floor in major
    credits,      // sixteen bars that play once
    jingle_victory, jingle_kill, jingle_logo,  // two bars that play once
};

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
