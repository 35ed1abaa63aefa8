#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "harness.hpp"
#include "player/player_sounds.hpp"
#include "runtime/sound_recipes.hpp"
#include "runtime/synth.hpp"

// The synthesised sounds the game's subsystems register at setup, each made from its recipe: the
// music's beats where the beat-driven objects expect them, every sound audible and unclipped,
// loops without a seam.
namespace vk {
namespace {

// Every recipe the real setup registers. The recipes carry their own values only, so they outlive
// the game that collected them.
const std::vector<SoundRecipe>& recipes() {
    static const std::vector<SoundRecipe> all = [] {
        test::Harness h(true);
        return h.g().state<SoundRecipes>().all;
    }();
    return all;
}

const SoundRecipe& recipe(const std::string& name) {
    for (const SoundRecipe& r : recipes())
        if (r.name == name) return r;
    ADD_FAILURE() << "no recipe " << name;
    return recipes().front();
}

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

struct TrackCase {
    const char* name;
};

class SynthMusic : public ::testing::TestWithParam<TrackCase> {};

// Every strong onset lies on the loop's beat grid, every beat of the grid has an onset, and
// folding the onsets over one grid period puts the most energy at phase 0: the beats start at
// position 0, where the beat-driven objects expect them.
TEST_P(SynthMusic, BeatOnsetsFallOnTheGrid) {
    const SoundRecipe& r = recipe(GetParam().name);
    ASSERT_TRUE(r.music);
    const MusicInfo info = *r.music;
    EXPECT_TRUE(info.loops());
    Pcm p = r.make(synth_rate);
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

// Every looping track.
INSTANTIATE_TEST_SUITE_P(Synth, SynthMusic,
                         ::testing::Values(TrackCase{"mus_light_ocean"},
                                           TrackCase{"mus_tension"},
                                           TrackCase{"mus_quiet"},
                                           TrackCase{"mus_mr_dance"},
                                           TrackCase{"mus_level_editor"},
                                           TrackCase{"mus_underwater"},
                                           TrackCase{"mus_disco"},
                                           TrackCase{"mus_main"},
                                           TrackCase{"mus_no_hope"},
                                           TrackCase{"mus_combat"},
                                           TrackCase{"mus_mama_squid"},
                                           TrackCase{"mus_helpy"},
                                           TrackCase{"mus_blocky_boss"},
                                           TrackCase{"mus_final_boss"},
                                           TrackCase{"mus_light_pain"},
                                           TrackCase{"mus_disco_quiet"},
                                           TrackCase{"mus_nanobots"},
                                           TrackCase{"mus_horizon"},
                                           TrackCase{"mus_winter"},
                                           TrackCase{"mus_artificial_winter"},
                                           TrackCase{"mus_artificial_fun"}),
                         [](const auto& i) { return std::string(i.param.name); });

class SynthOnce : public ::testing::TestWithParam<TrackCase> {};

// A piece that plays once: its strong onsets sit on the grid from position 0 too, a beat opens
// it, and it rings out to silence instead of running back into its start.
TEST_P(SynthOnce, BeatsOnTheGridAndAnEndInSilence) {
    const SoundRecipe& r = recipe(GetParam().name);
    ASSERT_TRUE(r.music);
    const MusicInfo info = *r.music;
    EXPECT_FALSE(info.loops());
    Pcm p = r.make(synth_rate);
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
                         ::testing::Values(TrackCase{"mus_credits"}, TrackCase{"mus_boss_victory"},
                                           TrackCase{"mus_squid_kill"}, TrackCase{"mus_logo"}),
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

// Every recipe: audible, below full scale, never clipped (no run of samples pinned at the rails),
// the same samples each time it is made, and music in the music group, effects in the effects'.
TEST(Synth, CatalogueIsAudibleUnclippedAndDeterministic) {
    ASSERT_GE(recipes().size(), 75u);  // the set as it stands
    for (const SoundRecipe& e : recipes()) {
        SCOPED_TRACE(e.name);
        Pcm a = e.make(synth_rate);
        ASSERT_FALSE(a.samples.empty());
        EXPECT_LT(peak_of(a), 0.95);
        EXPECT_GT(rms_of(a), 0.02);
        int pinned = 0;
        for (int16_t s : a.samples) pinned += std::abs(static_cast<int>(s)) >= 32767;
        EXPECT_EQ(pinned, 0);
        EXPECT_EQ(e.make(synth_rate).samples, a.samples);
        EXPECT_EQ(e.group, e.music ? SoundGroup::music : SoundGroup::fx);
        // The jingles and the credits play once; every other piece, and the hums, loop.
        if (e.music) {
            EXPECT_EQ(e.loop, e.music->loops());
        }
    }
}

// Another seed is another take of an effect or a piece; another piece's number, another piece.
TEST(Synth, SeedsGiveDifferentTakes) {
    const Style s{.key = 62,
                  .scale = {0, 2, 3, 5, 7, 9, 10},
                  .chords = {{{0, 3, 7, 10}, {5, 9, 12}, {0, 3, 7, 10}, {-2, 2, 5}}},
                  .kick = {0.6, 0, 0, 0, 0.45, 0, 0, 0},
                  .bass = BassMode::beats,
                  .pad = 0.4,
                  .melody = Melody::bell,
                  .density = 0.35};
    const MusicInfo info{.bars = 4};
    EXPECT_NE(synth_music(s, info, 1, 2).samples, synth_music(s, info, 2, 2).samples);
    EXPECT_NE(synth_music(s, info, 1, 2).samples, synth_music(s, info, 1, 3).samples);
    EXPECT_NE(synth_effect(player_sounds::jump, 1).samples, synth_effect(player_sounds::jump, 2).samples);
    EXPECT_NE(recipe("mus_level_editor").make(synth_rate).samples, recipe("mus_disco").make(synth_rate).samples);
}

// A loop's end runs into its start: the last and first samples are neighbours of a smooth
// waveform, not a jump to silence. A music loop opens with the attack of its first beat, so its
// seam may step as far as the attacks at its other bar lines do.
TEST(Synth, LoopsJoinWithoutASeam) {
    for (const SoundRecipe& e : recipes()) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.name);
        Pcm p = e.make(synth_rate);
        auto step_at = [&](size_t i) { return std::abs(p.samples[i] - p.samples[(i + p.samples.size() - 1) % p.samples.size()]) / 32768.0; };
        double jump = step_at(0);
        double typical = 0;
        for (size_t i = 1; i < p.samples.size(); ++i) typical += step_at(i);
        typical /= static_cast<double>(p.samples.size() - 1);
        double bar_lines = 0;
        if (e.music) {
            const MusicInfo info = *e.music;
            const size_t bar = static_cast<size_t>(std::llround(info.beats_per_bar * 60.0 / info.bpm * p.rate));
            for (int b = 1; b < info.bars; ++b) bar_lines = std::max(bar_lines, step_at(static_cast<size_t>(b) * bar));
        }
        EXPECT_LT(jump, std::max({0.05, 20 * typical, 2 * bar_lines}));
    }
}

}  // namespace
}  // namespace vk
