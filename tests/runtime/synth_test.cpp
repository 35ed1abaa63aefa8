#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/synth.hpp"

namespace vk {
namespace {

// Onset strength: the rise, from one 5 ms hop to the next, of the energy of the signal's first
// difference in a 23 ms window. The difference weights the bright start of a hit and all but
// removes the slow swell of low notes beating against each other, which is no attack; the window
// spans two periods of the lowest note's squared ripple, so a waveform's own ripple is not taken for one either.
struct Onsets {
    double hop_s, end_s;
    std::vector<double> strength;  // strength[j]: the window ending at j * hop_s + end_s
    double time(size_t j) const { return static_cast<double>(j) * hop_s + end_s; }
};

// The loop is measured as it plays looping: its end runs on into its start, so the first beat is
// heard coming after the last bar.
Onsets onsets_of(const Pcm& p) {
    const size_t hop = static_cast<size_t>(p.rate / 200), win = static_cast<size_t>(p.rate * 0.023);
    const size_t lead = 2 * win, n = p.samples.size();
    auto at = [&](size_t i) { return p.samples[(i + n - lead) % n] / 32768.0; };
    std::vector<double> energy;
    for (size_t start = 0; start + win <= n + lead; start += hop) {
        double e = 0;
        for (size_t i = start + 1; i < start + win; ++i) e += (at(i) - at(i - 1)) * (at(i) - at(i - 1));
        energy.push_back(e);
    }
    Onsets o{static_cast<double>(hop) / p.rate, static_cast<double>(win) / p.rate - static_cast<double>(lead) / p.rate,
             std::vector<double>(energy.size(), 0)};
    for (size_t j = 1; j < energy.size(); ++j) o.strength[j] = std::max(0.0, energy[j] - energy[j - 1]);
    return o;
}

// The times of the onset peaks at or above `fraction` of the strongest, one per 60 ms.
std::vector<double> strong_onsets(const Onsets& o, double fraction) {
    double top = *std::max_element(o.strength.begin(), o.strength.end());
    std::vector<double> out;
    const int reach = 6;
    for (size_t j = 0; j < o.strength.size(); ++j) {
        double v = o.strength[j];
        if (v < fraction * top) continue;
        bool peak = true;
        for (int d = -reach; d <= reach && peak; ++d) {
            long k = static_cast<long>(j) + d;
            if (d == 0 || k < 0 || k >= static_cast<long>(o.strength.size())) continue;
            double w = o.strength[static_cast<size_t>(k)];
            if (w > v || (w == v && d < 0)) peak = false;
        }
        if (peak) out.push_back(o.time(j));
    }
    return out;
}

double grid_error(double t, double grid) {
    double r = std::fmod(t, grid);
    return std::min(r, grid - r);
}

struct MoodCase {
    MusicMood mood;
    const char* name;
};

class SynthMusic : public ::testing::TestWithParam<MoodCase> {};

// Every strong onset lies on the loop's beat grid, every beat of the grid has an onset, and
// folding the onsets over one grid period puts the most energy at phase 0: the beats start at
// position 0, where the beat-driven objects expect them.
TEST_P(SynthMusic, BeatOnsetsFallOnTheGrid) {
    const MusicMood m = GetParam().mood;
    const MusicInfo info = music_info(m);
    Pcm p = synth_music(m, 5);
    ASSERT_EQ(p.channels, 1);
    EXPECT_NEAR(p.seconds(), info.length_s(), 1e-3);
    Onsets o = onsets_of(p);

    std::vector<double> strong = strong_onsets(o, 0.15);
    ASSERT_GE(strong.size(), 8u);
    for (double t : strong) EXPECT_LT(grid_error(t, info.grid_s), 0.02) << "onset at " << t << " s";

    // The measure can tell: the same loop started 0.1 s late has its onsets off the grid.
    Pcm late = p;
    std::rotate(late.samples.begin(), late.samples.end() - p.rate / 10, late.samples.end());
    int off = 0;
    std::vector<double> late_onsets = strong_onsets(onsets_of(late), 0.15);
    for (double t : late_onsets) off += grid_error(t, info.grid_s) >= 0.02;
    EXPECT_GT(off, static_cast<int>(late_onsets.size()) * 3 / 4);

    double top = *std::max_element(o.strength.begin(), o.strength.end());
    int beats = static_cast<int>(std::llround(info.length_s() / info.grid_s)), heard = 0;
    for (int b = 0; b < beats; ++b) {
        double best = 0;
        for (size_t j = 0; j < o.strength.size(); ++j)
            if (std::abs(o.time(j) - b * info.grid_s) <= 0.02) best = std::max(best, o.strength[j]);
        heard += best >= 0.02 * top;
    }
    EXPECT_GE(heard, beats * 9 / 10) << heard << " of " << beats << " beats have an onset";

    const int bins = 20;
    std::vector<double> fold(bins, 0);
    for (double t : strong_onsets(o, 0.02)) {
        double phase = std::fmod(t + info.grid_s / (2 * bins), info.grid_s) / info.grid_s;
        fold[static_cast<size_t>(phase * bins) % bins] += 1;
    }
    EXPECT_EQ(std::max_element(fold.begin(), fold.end()) - fold.begin(), 0);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthMusic,
                         ::testing::Values(MoodCase{MusicMood::calm_tutorial, "calm_tutorial"},
                                           MoodCase{MusicMood::tense_challenge, "tense_challenge"},
                                           MoodCase{MusicMood::puzzle, "puzzle"}, MoodCase{MusicMood::boss, "boss"},
                                           MoodCase{MusicMood::menu, "menu"},
                                           MoodCase{MusicMood::underwater, "underwater"},
                                           MoodCase{MusicMood::disco, "disco"}, MoodCase{MusicMood::story, "story"},
                                           MoodCase{MusicMood::sad, "sad"}, MoodCase{MusicMood::combat, "combat"},
                                           MoodCase{MusicMood::sea_boss, "sea_boss"},
                                           MoodCase{MusicMood::toy_boss, "toy_boss"},
                                           MoodCase{MusicMood::heavy_boss, "heavy_boss"},
                                           MoodCase{MusicMood::final_boss, "final_boss"},
                                           MoodCase{MusicMood::frantic, "frantic"},
                                           MoodCase{MusicMood::disco_quiet, "disco_quiet"},
                                           MoodCase{MusicMood::nanobots, "nanobots"},
                                           MoodCase{MusicMood::horizon, "horizon"}, MoodCase{MusicMood::winter, "winter"},
                                           MoodCase{MusicMood::joy, "joy"}),
                         [](const auto& i) { return std::string(i.param.name); });

class SynthOnce : public ::testing::TestWithParam<MoodCase> {};

// A piece that plays once: its strong onsets sit on the grid from position 0 too, a beat opens
// it, and it rings out to silence instead of running back into its start.
TEST_P(SynthOnce, BeatsOnTheGridAndAnEndInSilence) {
    const MusicMood m = GetParam().mood;
    const MusicInfo info = music_info(m);
    EXPECT_FALSE(info.loops());
    Pcm p = synth_music(m, 5);
    EXPECT_NEAR(p.seconds(), info.length_s(), 1e-3);
    Onsets o = onsets_of(p);
    std::vector<double> strong = strong_onsets(o, 0.15);
    ASSERT_GE(strong.size(), 3u);
    for (double t : strong) EXPECT_LT(grid_error(t, info.grid_s), 0.02) << "onset at " << t << " s";
    EXPECT_LT(strong.front(), 0.02);
    // The last tenth of a second is all but silent.
    int loud = 0;
    for (size_t i = p.samples.size() - static_cast<size_t>(p.rate / 10); i < p.samples.size(); ++i)
        loud = std::max(loud, std::abs(static_cast<int>(p.samples[i])));
    EXPECT_LT(loud / 32768.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthOnce,
                         ::testing::Values(MoodCase{MusicMood::credits, "credits"},
                                           MoodCase{MusicMood::jingle_victory, "jingle_victory"},
                                           MoodCase{MusicMood::jingle_kill, "jingle_kill"},
                                           MoodCase{MusicMood::jingle_logo, "jingle_logo"}),
                         [](const auto& i) { return std::string(i.param.name); });

double peak_of(const Pcm& p) {
    int m = 0;
    for (int16_t s : p.samples) m = std::max(m, std::abs(static_cast<int>(s)));
    return m / 32768.0;
}
double rms_of(const Pcm& p) {
    double sum = 0;
    for (int16_t s : p.samples) sum += (s / 32768.0) * (s / 32768.0);
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, p.samples.size())));
}

// Every entry of the set: audible, below full scale, never clipped (no run of samples pinned at
// the rails), and the same samples for the same seed.
TEST(Synth, CatalogueIsAudibleUnclippedAndDeterministic) {
    for (const SynthEntry& e : synth_catalogue()) {
        SCOPED_TRACE(e.name);
        Pcm a = synth_entry(e);
        ASSERT_FALSE(a.samples.empty());
        EXPECT_LT(peak_of(a), 0.95);
        EXPECT_GT(rms_of(a), 0.02);
        int pinned = 0;
        for (int16_t s : a.samples) pinned += std::abs(static_cast<int>(s)) >= 32767;
        EXPECT_EQ(pinned, 0);
        EXPECT_EQ(synth_entry(e).samples, a.samples);
        EXPECT_EQ(e.group, e.music ? SoundGroup::music : SoundGroup::fx);
    }
}

TEST(Synth, SeedsGiveDifferentTakes) {
    EXPECT_NE(synth_music(MusicMood::puzzle, 1).samples, synth_music(MusicMood::puzzle, 2).samples);
    EXPECT_NE(synth_effect(SfxKind::jump, 1).samples, synth_effect(SfxKind::jump, 2).samples);
    EXPECT_NE(synth_music(MusicMood::menu, 1).samples, synth_music(MusicMood::disco, 1).samples);
}

// A loop's end runs into its start: the last and first samples are neighbours of a smooth
// waveform, not a jump to silence. A music loop opens with the attack of its first beat, so its
// seam may step as far as the attacks at its other bar lines do.
TEST(Synth, LoopsJoinWithoutASeam) {
    for (const SynthEntry& e : synth_catalogue()) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.name);
        Pcm p = synth_entry(e);
        auto step_at = [&](size_t i) { return std::abs(p.samples[i] - p.samples[(i + p.samples.size() - 1) % p.samples.size()]) / 32768.0; };
        double jump = step_at(0);
        double typical = 0;
        for (size_t i = 1; i < p.samples.size(); ++i) typical += step_at(i);
        typical /= static_cast<double>(p.samples.size() - 1);
        double bar_lines = 0;
        if (e.music) {
            const MusicInfo info = music_info(e.mood);
            const size_t bar = static_cast<size_t>(std::llround(info.beats_per_bar * 60.0 / info.bpm * p.rate));
            for (int b = 1; b < info.bars; ++b) bar_lines = std::max(bar_lines, step_at(static_cast<size_t>(b) * bar));
        }
        EXPECT_LT(jump, std::max({0.05, 20 * typical, 2 * bar_lines}));
    }
}

}  // namespace
}  // namespace vk
