/*
 * Maps a music mood to a Style, the fixed set of choices for a tune: key, scale, four chords, drum
 * steps and sound settings. One switch holds the whole table, and the matching branch writes over
 * a fresh Style that is returned by value, so calls share no state. Scale and chord entries are
 * semitones counted from s.key, which follows MIDI numbering with 60 as C. The drum arrays hold
 * eight steps, the eighth notes of a four-beat bar, so steps 0, 2, 4 and 6 are the beats and the
 * odd steps lie between them.
 */
#include "runtime/synth_parts.hpp"

namespace vk::synth {

// A field that a branch leaves unassigned keeps the value Style itself starts with, so changing a
// default there changes every mood that does not set it. For example, pad_cutoff is left out by
// calm_tutorial, puzzle, toy_boss, nanobots, joy, credits and the jingles.
Style style_of(MusicMood m) {
    Style s;
    // Scales list the semitone offsets of one octave, ascending from the key. Their lengths
    // differ: pentatonic has five entries and the others seven, so code that walks a scale must
    // take the length from the vector.
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> mixolydian = {0, 2, 4, 5, 7, 9, 10};
    const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11};
    const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
    const std::vector<int> locrian = {0, 1, 3, 5, 6, 8, 10};
    const std::vector<int> pentatonic = {0, 2, 4, 7, 9};
    // Hats on the four odd steps only. story and toy_boss share this array; tense_challenge writes
    // out the same numbers, so a change here does not reach it.
    const std::array<double, 8> off_hats = {0, 0.12, 0, 0.12, 0, 0.12, 0, 0.12};
    // There is no default label, which lets a compiler warn when a mood has no case. A value that
    // matches none is returned with Style's starting values.
    switch (m) {
        case MusicMood::calm_tutorial:  // C: I V vi IV
            s.key = 60;
            s.scale = major;
            // Chord notes may climb past the octave: the second chord is 60 + 7, 11 and 14 = 67,
            // 71 and 74, which is G, B, D.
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
            // The last chord contains 11, the raised seventh, while the minor scale above has 10.
            // Chords are spelled out and not derived from the scale, so they can borrow such
            // notes.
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
            // A chord may have three notes or four; the added 10 makes the first and third minor
            // sevenths. The 9 in the second chord is dorian's raised sixth, which makes the IV
            // major.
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
            // This is the one mood that overrides melody_step; the rest use the Style default.
            s.melody_step = 1;
            break;
        case MusicMood::menu:  // F: I vi IV V
            s.key = 65;
            s.scale = major;
            // Negative offsets put the later roots below the key: -7 is the fourth degree an
            // octave down, 5 - 12, so the IV starts at 65 - 7 = 58, a B flat.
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
            // The last chord has no third: -5, 0, 2 is root, fourth and fifth, or B flat, E flat
            // and F from 63.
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
            // The harmony is minor, not dorian: 8 and -4 are the flat sixth and -1 is the raised
            // seventh, while the scale set above has 9 and 10 in those places.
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
        case MusicMood::story:  // A mixolydian: I bVII IV I
            s.key = 57;
            s.scale = mixolydian;
            s.chords = {{{0, 4, 7}, {-2, 2, 5}, {5, 9, 12}, {0, 4, 7}}};
            s.kick = {0.9, 0, 0, 0, 0.8, 0, 0.45, 0};
            s.snare = {0, 0, 0.6, 0, 0, 0, 0.6, 0};
            s.hat = off_hats;
            s.bass = BassMode::octaves;
            s.bass_bright = 0.6;
            s.pad = 0.5;
            s.pad_cutoff = 2000;
            s.melody = Melody::pluck;
            s.density = 0.6;
            s.echo = 0.15;
            break;
        case MusicMood::sad:  // C minor: i VI III VII, slow and sparse
            s.key = 60;
            s.scale = minor;
            s.chords = {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}};
            s.kick = {0.5, 0, 0.3, 0, 0.4, 0, 0.3, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.1;
            s.pad = 0.9;
            s.pad_cutoff = 1100;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.melody_level = 0.8;
            s.density = 0.25;
            s.lowpass = 2200;
            s.echo = 0.35;
            break;
        case MusicMood::combat:  // D minor: i VII VI VII
            s.key = 62;
            s.scale = minor;
            s.chords = {{{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-2, 2, 5}}};
            s.kick = {1, 0, 0.6, 0, 1, 0, 0.6, 0};
            s.snare = {0, 0, 0.9, 0, 0, 0, 0.9, 0};
            s.hat = {0.2, 0.12, 0.2, 0.12, 0.2, 0.12, 0.2, 0.12};
            s.bass = BassMode::octaves;
            s.bass_bright = 1;
            s.pad = 0.5;
            s.pad_cutoff = 2600;
            s.melody = Melody::lead;
            s.density = 0.65;
            break;
        case MusicMood::sea_boss:  // Bb phrygian dominant: i bII i V, under water
            s.key = 58;
            s.scale = harmonic;
            // The second chord is a major triad on the flat second. Its 1 is not in the harmonic
            // scale set above, whose second degree is 2; the 11 in the closing chord is.
            s.chords = {{{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {7, 11, 14}}};
            s.kick = {1, 0, 0, 0, 0.9, 0, 0.6, 0};
            s.snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.7;
            s.pad = 0.8;
            s.pad_cutoff = 1400;
            s.melody = Melody::lead;
            s.density = 0.5;
            s.lowpass = 1800;
            s.echo = 0.3;
            s.bubbles = true;
            break;
        case MusicMood::toy_boss:  // B dorian: i7 IV ii V7-ish, bells on top
            s.key = 59;
            s.scale = dorian;
            // 7, 10, 14 is a minor triad on the fifth degree: its third is 10 and not 11, so all
            // four chords stay inside dorian.
            s.chords = {{{0, 3, 7, 10}, {5, 9, 12}, {2, 5, 9}, {7, 10, 14}}};
            s.kick = {1, 0, 0.5, 0, 1, 0, 0.5, 0};
            s.snare = {0, 0, 0.75, 0, 0, 0, 0.75, 0};
            s.hat = off_hats;
            s.bass = BassMode::octaves;
            s.bass_bright = 0.7;
            s.pad = 0.4;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.density = 0.55;
            break;
        case MusicMood::heavy_boss:  // C minor power chords: i bVI bVII v
            s.key = 60;
            s.scale = minor;
            // Each chord is root, fifth and octave with no third: -4, 3, 8 is -4, -4 + 7 and -4 +
            // 12. The chords alone are therefore neither major nor minor.
            s.chords = {{{0, 7, 12}, {-4, 3, 8}, {-2, 5, 10}, {-5, 2, 7}}};
            s.kick = {1, 0, 0.8, 0, 1, 0, 0.8, 0};
            s.snare = {0, 0, 1, 0, 0, 0, 1, 0};
            s.hat = {0.25, 0.12, 0.25, 0.12, 0.25, 0.12, 0.25, 0.12};
            s.bass = BassMode::beats;
            s.bass_bright = 1;
            s.pad = 0.7;
            s.pad_cutoff = 3000;
            s.melody = Melody::lead;
            s.density = 0.5;
            break;
        case MusicMood::final_boss:  // B harmonic minor: i iv VI V
            s.key = 59;
            s.scale = harmonic;
            s.chords = {{{0, 3, 7}, {5, 8, 12}, {8, 12, 15}, {7, 11, 14}}};
            s.kick = {1, 0, 0.7, 0, 1, 0, 0.7, 0};
            s.snare = {0, 0, 1, 0, 0, 0, 1, 0};
            s.hat = {0.3, 0.12, 0.3, 0.12, 0.3, 0.12, 0.3, 0.12};
            s.bass = BassMode::octaves;
            s.bass_bright = 1;
            s.pad = 0.9;
            s.pad_cutoff = 2800;
            s.arpeggio = true;
            s.melody = Melody::lead;
            s.density = 0.75;
            s.echo = 0.1;
            break;
        case MusicMood::frantic:  // Bb locrian, diminished chords, a kick on every beat
            s.key = 58;
            s.scale = locrian;
            // Only the tonic chord, 0, 3, 6, is diminished. 1, 5, 8 is a major triad and -2, 1, 5
            // a minor one, and all their notes lie in locrian.
            s.chords = {{{0, 3, 6}, {1, 5, 8}, {0, 3, 6}, {-2, 1, 5}}};
            s.kick = {1, 0, 1, 0, 1, 0, 1, 0};
            s.snare = {0, 0, 0.8, 0, 0, 0, 0.8, 0};
            s.hat = {0.25, 0.12, 0.25, 0.12, 0.25, 0.12, 0.25, 0.12};
            s.bass = BassMode::beats;
            s.bass_bright = 1;
            s.pad = 0.4;
            s.pad_cutoff = 3500;
            s.melody = Melody::lead;
            s.density = 0.8;
            s.echo = 0.2;
            break;
        case MusicMood::disco_quiet:  // the disco's harmony, filtered, kick only
            s.key = 55;
            s.scale = dorian;
            // Key, scale and chords repeat the disco branch by hand, so a change of harmony must
            // be made in both to keep the two moods matching.
            s.chords = {{{0, 3, 7, 10}, {5, 8, 12, 15}, {-4, 0, 3, 7}, {-5, -1, 2, 5}}};
            s.kick = {0.7, 0, 0.7, 0, 0.7, 0, 0.7, 0};
            s.hat = {0, 0.1, 0, 0.1, 0, 0.1, 0, 0.1};
            s.bass = BassMode::octaves;
            s.bass_bright = 0.3;
            s.pad = 0.9;
            s.pad_cutoff = 1200;
            s.melody = Melody::bell;
            s.density = 0.35;
            s.lowpass = 1500;
            s.echo = 0.3;
            break;
        case MusicMood::nanobots:  // E major pentatonic: I iii IV V, bubbling
            s.key = 64;
            s.scale = pentatonic;
            // The chords use 5 and 11, which the five-note scale leaves out.
            s.chords = {{{0, 4, 7}, {4, 7, 11}, {5, 9, 12}, {7, 11, 14}}};
            s.kick = {0.9, 0, 0, 0, 0.9, 0, 0, 0};
            s.snare = {0, 0, 0.5, 0, 0, 0, 0.5, 0};
            s.hat = {0, 0.1, 0, 0.1, 0, 0.1, 0, 0.1};
            s.bass = BassMode::octaves;
            s.bass_bright = 0.6;
            s.pad = 0.4;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.density = 0.6;
            s.echo = 0.15;
            s.bubbles = true;
            break;
        case MusicMood::horizon:  // D lydian: I II vi V, wide and hopeful
            s.key = 62;
            s.scale = lydian;
            // The 6 in the second chord is lydian's raised fourth: 2, 6, 9 from 62 gives E, G
            // sharp, B, where plain major would have G.
            s.chords = {{{0, 4, 7}, {2, 6, 9}, {-3, 0, 4}, {-5, -1, 2}}};
            s.kick = {0.8, 0, 0, 0, 0.6, 0, 0, 0};
            s.snare = {0, 0, 0.3, 0, 0, 0, 0.3, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.35;
            s.pad = 1;
            s.pad_cutoff = 2000;
            s.arpeggio = true;
            s.melody = Melody::lead;
            s.melody_level = 0.8;
            s.density = 0.45;
            s.echo = 0.3;
            break;
        case MusicMood::winter:  // E minor: i iv VII III, bells and a sleigh of quiet hats
            s.key = 64;
            s.scale = minor;
            s.chords = {{{0, 3, 7}, {5, 8, 12}, {-2, 2, 5}, {3, 7, 10}}};
            s.kick = {0.5, 0, 0, 0, 0.4, 0, 0, 0};
            // Every step carries a hat, the beats at 0.1 and the steps between at 0.08, for a
            // steady pulse with barely an accent.
            s.hat = {0.1, 0.08, 0.1, 0.08, 0.1, 0.08, 0.1, 0.08};
            s.bass = BassMode::beats;
            s.bass_bright = 0.2;
            s.pad = 0.7;
            s.pad_cutoff = 1500;
            s.arpeggio = true;
            s.melody = Melody::bell;
            s.density = 0.4;
            s.echo = 0.3;
            break;
        case MusicMood::joy:  // D major: I IV I V, four on the floor
            s.key = 62;
            s.scale = major;
            s.chords = {{{0, 4, 7}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}}};
            s.kick = {1, 0, 1, 0, 1, 0, 1, 0};
            s.snare = {0, 0, 0.7, 0, 0, 0, 0.7, 0};
            s.hat = {0, 0.15, 0, 0.15, 0, 0.15, 0, 0.15};
            s.open_hat = true;
            s.bass = BassMode::octaves;
            s.bass_bright = 0.8;
            s.pad = 0.5;
            s.melody = Melody::pluck;
            s.density = 0.7;
            s.echo = 0.15;
            break;
        case MusicMood::credits:  // Ab major: I vi ii V, warm, sixteen bars
            s.key = 56;
            s.scale = major;
            s.chords = {{{0, 4, 7}, {-3, 0, 4}, {2, 5, 9}, {-5, -1, 2}}};
            s.kick = {0.6, 0, 0, 0, 0.45, 0, 0, 0};
            s.snare = {0, 0, 0.3, 0, 0, 0, 0.3, 0};
            s.bass = BassMode::beats;
            s.bass_bright = 0.3;
            s.pad = 0.9;
            s.arpeggio = true;
            s.melody = Melody::pluck;
            s.density = 0.5;
            s.echo = 0.25;
            break;
        case MusicMood::jingle_victory:
        case MusicMood::jingle_kill:
        case MusicMood::jingle_logo:
            // Scored note by note (synth.cpp); the style only gives their key.
            s.scale = major;
            // All four slots hold the tonic triad, so the harmony stands still. The three jingles
            // share this branch, which does not assign s.key; it stays at Style's starting value.
            s.chords = {{{0, 4, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}}};
            break;
    }
    return s;
}

}  // namespace vk::synth
