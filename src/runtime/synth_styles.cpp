#include "runtime/synth_parts.hpp"

namespace vk::synth {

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

}  // namespace vk::synth
