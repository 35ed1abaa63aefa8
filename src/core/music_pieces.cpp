#include "core/music_pieces.hpp"

#include "runtime/sound_recipes.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

namespace styles {

const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> mixolydian = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> locrian = {0, 1, 3, 5, 6, 8, 10};
const std::vector<int> pentatonic = {0, 2, 4, 7, 9};
const std::array<double, 8> off_hats = {0, 0.12, 0, 0.12, 0, 0.12, 0, 0.12};

// C: I V vi IV
const Style calm_tutorial{
        .key = 60,
        .scale = major,
        .chords = {{{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}},
        .kick = {0.7, 0, 0, 0, 0.5, 0, 0, 0},
        .snare = {0, 0, 0.25, 0, 0, 0, 0.25, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.3,
        .pad = 0.9,
        .melody = Melody::pluck,
        .density = 0.55,
        .echo = 0.2};
// A minor: i VI iv V
const Style tense_challenge{
        .key = 57,
        .scale = minor,
        .chords = {{{0, 3, 7}, {-4, 0, 3}, {5, 8, 12}, {7, 11, 14}}},
        .kick = {0.95, 0, 0.6, 0, 0.95, 0, 0.6, 0},
        .snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0},
        .hat = {0, 0.12, 0, 0.12, 0, 0.12, 0, 0.12},
        .bass = BassMode::beats,
        .bass_bright = 0.9,
        .pad = 0.7,
        .pad_cutoff = 2400,
        .melody = Melody::lead,
        .density = 0.6};
// D dorian: i IV i VII
const Style puzzle{
        .key = 62,
        .scale = dorian,
        .chords = {{{0, 3, 7, 10}, {5, 9, 12}, {0, 3, 7, 10}, {-2, 2, 5}}},
        .kick = {0.6, 0, 0, 0, 0.45, 0, 0, 0},
        .snare = {0, 0, 0.2, 0, 0, 0, 0.2, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.2,
        .pad = 0.4,
        .arpeggio = true,
        .melody = Melody::bell,
        .density = 0.35,
        .echo = 0.25};
// E minor: i VI VII V, driven in eighths
const Style boss{
        .key = 52,
        .scale = minor,
        .chords = {{{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}},
        .kick = {1, 0.35, 0.55, 0.5, 1, 0.35, 0.55, 0.5},
        .snare = {0, 0, 0.85, 0, 0, 0, 0.85, 0.4},
        .hat = {0.3, 0.45, 0.3, 0.45, 0.3, 0.45, 0.3, 0.45},
        .bass = BassMode::eighths,
        .bass_bright = 1,
        .pad = 0.6,
        .pad_cutoff = 2600,
        .melody = Melody::lead,
        .density = 0.7,
        .melody_step = 1};
// F: I vi IV V
const Style menu{
        .key = 65,
        .scale = major,
        .chords = {{{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}},
        .kick = {0.45, 0, 0, 0, 0.3, 0, 0, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.15,
        .pad = 1,
        .pad_cutoff = 1400,
        .arpeggio = true,
        .melody = Melody::bell,
        .melody_level = 0.8,
        .density = 0.3,
        .echo = 0.3};
// Eb: Imaj7 IVmaj7 vi7 Vsus (the hats a drip on the off beats)
const Style underwater{
        .key = 63,
        .scale = major,
        .chords = {{{0, 4, 7, 11}, {5, 9, 12, 16}, {-3, 0, 4, 7}, {-5, 0, 2}}},
        .kick = {0.5, 0, 0, 0, 0.4, 0, 0, 0},
        .hat = {0, 0, 0.25, 0, 0, 0, 0.25, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.1,
        .pad = 1,
        .pad_cutoff = 900,
        .melody = Melody::bell,
        .melody_level = 0.7,
        .density = 0.3,
        .lowpass = 1600,
        .echo = 0.35,
        .bubbles = true};
// G minor: i7 iv7 VImaj7 V7, four on the floor
const Style disco{
        .key = 55,
        .scale = dorian,
        .chords = {{{0, 3, 7, 10}, {5, 8, 12, 15}, {-4, 0, 3, 7}, {-5, -1, 2, 5}}},
        .kick = {1, 0, 1, 0, 1, 0, 1, 0},
        .snare = {0, 0, 0.6, 0, 0, 0, 0.6, 0},
        .hat = {0, 0.18, 0, 0.18, 0, 0.18, 0, 0.18},
        .open_hat = true,
        .bass = BassMode::octaves,
        .bass_bright = 0.8,
        .pad = 0.6,
        .pad_cutoff = 2200,
        .melody = Melody::lead,
        .melody_level = 0.9,
        .density = 0.5};
// A mixolydian: I bVII IV I
const Style story{
        .key = 57,
        .scale = mixolydian,
        .chords = {{{0, 4, 7}, {-2, 2, 5}, {5, 9, 12}, {0, 4, 7}}},
        .kick = {0.9, 0, 0, 0, 0.8, 0, 0.45, 0},
        .snare = {0, 0, 0.6, 0, 0, 0, 0.6, 0},
        .hat = off_hats,
        .bass = BassMode::octaves,
        .bass_bright = 0.6,
        .pad = 0.5,
        .pad_cutoff = 2000,
        .melody = Melody::pluck,
        .density = 0.6,
        .echo = 0.15};
// C minor: i VI III VII, slow and sparse
const Style sad{
        .key = 60,
        .scale = minor,
        .chords = {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}},
        .kick = {0.5, 0, 0.3, 0, 0.4, 0, 0.3, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.1,
        .pad = 0.9,
        .pad_cutoff = 1100,
        .arpeggio = true,
        .melody = Melody::bell,
        .melody_level = 0.8,
        .density = 0.25,
        .lowpass = 2200,
        .echo = 0.35};
// D minor: i VII VI VII
const Style combat{
        .key = 62,
        .scale = minor,
        .chords = {{{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-2, 2, 5}}},
        .kick = {1, 0, 0.6, 0, 1, 0, 0.6, 0},
        .snare = {0, 0, 0.9, 0, 0, 0, 0.9, 0},
        .hat = {0.2, 0.12, 0.2, 0.12, 0.2, 0.12, 0.2, 0.12},
        .bass = BassMode::octaves,
        .bass_bright = 1,
        .pad = 0.5,
        .pad_cutoff = 2600,
        .melody = Melody::lead,
        .density = 0.65};
// Bb phrygian dominant: i bII i V, under water
const Style sea_boss{
        .key = 58,
        .scale = harmonic,
        .chords = {{{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {7, 11, 14}}},
        .kick = {1, 0, 0, 0, 0.9, 0, 0.6, 0},
        .snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.7,
        .pad = 0.8,
        .pad_cutoff = 1400,
        .melody = Melody::lead,
        .density = 0.5,
        .lowpass = 1800,
        .echo = 0.3,
        .bubbles = true};
// B dorian: i7 IV ii V7-ish, bells on top
const Style toy_boss{
        .key = 59,
        .scale = dorian,
        .chords = {{{0, 3, 7, 10}, {5, 9, 12}, {2, 5, 9}, {7, 10, 14}}},
        .kick = {1, 0, 0.5, 0, 1, 0, 0.5, 0},
        .snare = {0, 0, 0.75, 0, 0, 0, 0.75, 0},
        .hat = off_hats,
        .bass = BassMode::octaves,
        .bass_bright = 0.7,
        .pad = 0.4,
        .arpeggio = true,
        .melody = Melody::bell,
        .density = 0.55};
// C minor power chords: i bVI bVII v
const Style heavy_boss{
        .key = 60,
        .scale = minor,
        .chords = {{{0, 7, 12}, {-4, 3, 8}, {-2, 5, 10}, {-5, 2, 7}}},
        .kick = {1, 0, 0.8, 0, 1, 0, 0.8, 0},
        .snare = {0, 0, 1, 0, 0, 0, 1, 0},
        .hat = {0.25, 0.12, 0.25, 0.12, 0.25, 0.12, 0.25, 0.12},
        .bass = BassMode::beats,
        .bass_bright = 1,
        .pad = 0.7,
        .pad_cutoff = 3000,
        .melody = Melody::lead,
        .density = 0.5};
// B harmonic minor: i iv VI V
const Style final_boss{
        .key = 59,
        .scale = harmonic,
        .chords = {{{0, 3, 7}, {5, 8, 12}, {8, 12, 15}, {7, 11, 14}}},
        .kick = {1, 0, 0.7, 0, 1, 0, 0.7, 0},
        .snare = {0, 0, 1, 0, 0, 0, 1, 0},
        .hat = {0.3, 0.12, 0.3, 0.12, 0.3, 0.12, 0.3, 0.12},
        .bass = BassMode::octaves,
        .bass_bright = 1,
        .pad = 0.9,
        .pad_cutoff = 2800,
        .arpeggio = true,
        .melody = Melody::lead,
        .density = 0.75,
        .echo = 0.1};
// Bb locrian, diminished chords, a kick on every beat
const Style frantic{
        .key = 58,
        .scale = locrian,
        .chords = {{{0, 3, 6}, {1, 5, 8}, {0, 3, 6}, {-2, 1, 5}}},
        .kick = {1, 0, 1, 0, 1, 0, 1, 0},
        .snare = {0, 0, 0.8, 0, 0, 0, 0.8, 0},
        .hat = {0.25, 0.12, 0.25, 0.12, 0.25, 0.12, 0.25, 0.12},
        .bass = BassMode::beats,
        .bass_bright = 1,
        .pad = 0.4,
        .pad_cutoff = 3500,
        .melody = Melody::lead,
        .density = 0.8,
        .echo = 0.2};
// the disco's harmony, filtered, kick only
const Style disco_quiet{
        .key = 55,
        .scale = dorian,
        .chords = {{{0, 3, 7, 10}, {5, 8, 12, 15}, {-4, 0, 3, 7}, {-5, -1, 2, 5}}},
        .kick = {0.7, 0, 0.7, 0, 0.7, 0, 0.7, 0},
        .hat = {0, 0.1, 0, 0.1, 0, 0.1, 0, 0.1},
        .bass = BassMode::octaves,
        .bass_bright = 0.3,
        .pad = 0.9,
        .pad_cutoff = 1200,
        .melody = Melody::bell,
        .density = 0.35,
        .lowpass = 1500,
        .echo = 0.3};
// E major pentatonic: I iii IV V, bubbling
const Style nanobots{
        .key = 64,
        .scale = pentatonic,
        .chords = {{{0, 4, 7}, {4, 7, 11}, {5, 9, 12}, {7, 11, 14}}},
        .kick = {0.9, 0, 0, 0, 0.9, 0, 0, 0},
        .snare = {0, 0, 0.5, 0, 0, 0, 0.5, 0},
        .hat = {0, 0.1, 0, 0.1, 0, 0.1, 0, 0.1},
        .bass = BassMode::octaves,
        .bass_bright = 0.6,
        .pad = 0.4,
        .arpeggio = true,
        .melody = Melody::bell,
        .density = 0.6,
        .echo = 0.15,
        .bubbles = true};
// D lydian: I II vi V, wide and hopeful
const Style horizon{
        .key = 62,
        .scale = lydian,
        .chords = {{{0, 4, 7}, {2, 6, 9}, {-3, 0, 4}, {-5, -1, 2}}},
        .kick = {0.8, 0, 0, 0, 0.6, 0, 0, 0},
        .snare = {0, 0, 0.3, 0, 0, 0, 0.3, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.35,
        .pad = 1,
        .pad_cutoff = 2000,
        .arpeggio = true,
        .melody = Melody::lead,
        .melody_level = 0.8,
        .density = 0.45,
        .echo = 0.3};
// E minor: i iv VII III, bells and a sleigh of quiet hats
const Style winter{
        .key = 64,
        .scale = minor,
        .chords = {{{0, 3, 7}, {5, 8, 12}, {-2, 2, 5}, {3, 7, 10}}},
        .kick = {0.5, 0, 0, 0, 0.4, 0, 0, 0},
        .hat = {0.1, 0.08, 0.1, 0.08, 0.1, 0.08, 0.1, 0.08},
        .bass = BassMode::beats,
        .bass_bright = 0.2,
        .pad = 0.7,
        .pad_cutoff = 1500,
        .arpeggio = true,
        .melody = Melody::bell,
        .density = 0.4,
        .echo = 0.3};
// D major: I IV I V, four on the floor
const Style joy{
        .key = 62,
        .scale = major,
        .chords = {{{0, 4, 7}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}}},
        .kick = {1, 0, 1, 0, 1, 0, 1, 0},
        .snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0},
        .hat = {0, 0.15, 0, 0.15, 0, 0.15, 0, 0.15},
        .open_hat = true,
        .bass = BassMode::octaves,
        .bass_bright = 0.8,
        .pad = 0.5,
        .melody = Melody::pluck,
        .density = 0.7,
        .echo = 0.15};
// Ab major: I vi ii V, warm, sixteen bars
const Style credits{
        .key = 56,
        .scale = major,
        .chords = {{{0, 4, 7}, {-3, 0, 4}, {2, 5, 9}, {-5, -1, 2}}},
        .kick = {0.6, 0, 0, 0, 0.45, 0, 0, 0},
        .snare = {0, 0, 0.3, 0, 0, 0, 0.3, 0},
        .bass = BassMode::beats,
        .bass_bright = 0.3,
        .pad = 0.9,
        .arpeggio = true,
        .melody = Melody::pluck,
        .density = 0.5,
        .echo = 0.25};

}  // namespace styles

// Eight bars on the 0.5 s grid, looping; the boss's drive puts its beats on a 0.25 s grid; the
// credits play sixteen bars once and ring out.
const MusicInfo loop8{};
const MusicInfo fast_grid{.grid_s = 0.25};
const MusicInfo credits_timing{.bars = 16, .tail_s = 3};

// A composed piece: its name, its own number (which seeds it apart from the others), its seed,
// its style and its timing.
struct Composed {
    const char* name;
    uint64_t number;
    uint64_t seed;
    const Style& style;
    MusicInfo info;
};

// The jingles: two bars that play once, scored note by note.
struct Scored {
    const char* name;
    uint64_t number;
    uint64_t seed;
    Score score;
    MusicInfo info;
};

const std::vector<Scored>& jingles() {
    static const std::vector<Scored> j = {
            // C major: a rising call to the tonic, with a roll
            {"mus_boss_victory", 21, 36,
             {.lead = {{0, 1, 67}, {1, 1, 72}, {2, 1, 76}, {3, 1, 79}, {4, 4, 84}},
              .bells = {{4, 4, 84}, {4, 4, 91}},
              .bass_notes = {{0, 2, 36}, {2, 2, 43}, {4, 4, 36}},
              .chords = {{0, {60, 64, 67}}, {2, {55, 59, 62, 67}}, {4, {60, 64, 67, 72}}},
              .kicks = {{0, 1}, {2, 0.8}, {4, 1}},
              .snares = {{0, 0.45}, {1, 0.55}, {2, 0.7}, {3, 0.9}},
              .cymbals = {{4, 1}}},
             {.bars = 2, .tail_s = 2}},
            // A minor turning to A major at the end, heavier
            {"mus_squid_kill", 22, 37,
             {.lead = {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}, {3, 1, 74}, {4, 4, 73}},
              .bells = {{4, 4, 81}, {4, 4, 76}},
              .bass_notes = {{0, 2, 33}, {2, 1, 29}, {3, 1, 28}, {4, 4, 33}},
              .chords = {{0, {57, 60, 64}}, {2, {53, 57, 60}}, {3, {52, 56, 59}}, {4, {57, 61, 64, 69}}},
              .kicks = {{0, 1}, {2, 1}, {3, 0.9}, {4, 1}},
              .snares = {{0, 0.9}, {1, 0.5}, {3, 0.8}},
              .cymbals = {{0, 0.9}, {4, 1}}},
             {.bars = 2, .tail_s = 2}},
            // A bell arpeggio rising over a swelling ninth chord
            {"mus_logo", 23, 38,
             {.bells = {{0, 2, 72}, {1, 2, 76}, {2, 2, 79}, {3, 2, 83}, {4, 4, 86}, {4, 4, 74}},
              .bass_notes = {{0, 4, 36}, {4, 4, 36}},
              .chords = {{0, {60, 64, 67, 71, 74}}},
              .kicks = {{0, 0.6}, {4, 0.7}},
              .cymbals = {{4, 0.5}}},
             {.bars = 2, .tail_s = 2.5}},
    };
    return j;
}

SoundRecipe music_recipe(const char* name, const MusicInfo& info) {
    SoundRecipe r;
    r.name = name;
    r.group = SoundGroup::music;
    // The jingles and the credits play once; every other piece loops.
    r.loop = info.loops();
    r.music = info;
    return r;
}

}  // namespace

void register_music_pieces(Game& g) {
    // The game's tracks, each named after its role; the room kinds hear distinct moods.
    const Composed composed[] = {
            {"mus_main", 7, 21, styles::story, loop8},
            {"mus_light_ocean", 0, 11, styles::calm_tutorial, loop8},
            {"mus_tension", 1, 12, styles::tense_challenge, loop8},
            {"mus_quiet", 2, 13, styles::puzzle, loop8},
            {"mus_mr_dance", 3, 14, styles::boss, fast_grid},
            {"mus_level_editor", 4, 15, styles::menu, loop8},
            {"mus_underwater", 5, 16, styles::underwater, loop8},
            {"mus_disco", 6, 17, styles::disco, loop8},
            {"mus_no_hope", 8, 22, styles::sad, loop8},
            {"mus_combat", 9, 23, styles::combat, loop8},
            {"mus_mama_squid", 10, 24, styles::sea_boss, loop8},
            {"mus_helpy", 11, 25, styles::toy_boss, loop8},
            {"mus_blocky_boss", 12, 26, styles::heavy_boss, loop8},
            {"mus_final_boss", 13, 27, styles::final_boss, loop8},
            {"mus_light_pain", 14, 28, styles::frantic, loop8},
            {"mus_disco_quiet", 15, 29, styles::disco_quiet, loop8},
            {"mus_nanobots", 16, 30, styles::nanobots, loop8},
            {"mus_horizon", 17, 31, styles::horizon, loop8},
            {"mus_winter", 18, 32, styles::winter, loop8},
            {"mus_artificial_winter", 18, 33, styles::winter, loop8},
            {"mus_artificial_fun", 19, 34, styles::joy, loop8},
            {"mus_credits", 20, 35, styles::credits, credits_timing},
    };
    for (const Composed& c : composed) {
        SoundRecipe r = music_recipe(c.name, c.info);
        r.make = [style = c.style, info = c.info, seed = c.seed, number = c.number](int rate) {
            return synth_music(style, info, seed, number, rate);
        };
        add_sound_recipe(g, std::move(r));
    }
    for (const Scored& j : jingles()) {
        SoundRecipe r = music_recipe(j.name, j.info);
        r.make = [score = j.score, info = j.info, seed = j.seed, number = j.number](int rate) {
            return synth_scored(score, info, seed, number, rate);
        };
        add_sound_recipe(g, std::move(r));
    }
}

}  // namespace vk
