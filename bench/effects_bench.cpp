/*
 * Measures particle, synthesis and stream-opening costs in isolation, without running game frames.
 * Each benchmark prepares its input before the timed loop, so that setup stays out of the result.
 * They share no state and can run in any order.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/core_sounds.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "platform/null_audio.hpp"
#include "platform/sound_file.hpp"
#include "runtime/game.hpp"
#include "runtime/particles.hpp"
#include "runtime/sound_recipes.hpp"
#include "runtime/synth.hpp"

namespace vk {
namespace {

// One frame of a system holding 20,000 moving, turning, fading particles, drawn into a sink.
void BM_Particles20000(benchmark::State& st) {
    Game g(make_headless_backends());
    Particles& p = g.particles();
    PartSystemId s = p.system_create();
    PartTypeId t = p.type_create();
    // Lifetimes far beyond the run keep the population at 20,000, which the rate below takes as
    // fixed.
    p.type_life(t, 1000000, 1000000);
    p.type_speed(t, 0, 4, -0.01, 0.5);
    p.type_direction(t, 0, 360, 1, 10);
    p.type_gravity(t, 0.02, 270);
    p.type_orientation(t, 0, 360, 2, 0, true);
    p.type_colour3(t, 0xFFFFFF, 0x00FF00, 0x0000FF);
    p.type_alpha3(t, 1, 0.25, 0);
    p.particles_create(s, 500, 500, t, 20000);
    int64_t drawn = 0;
    p.set_quad_sink([&](const ParticleQuad& q) { drawn += q.alpha > 0; });
    for (auto _ : st) {
        p.system_update(s);
        p.draw_system(s);
    }
    benchmark::DoNotOptimize(drawn);
    // Divided by real time: 500 iterations in 2 seconds give 5,000,000 particles/s.
    st.counters["particles/s"] = benchmark::Counter(20000.0 * static_cast<double>(st.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Particles20000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Synthesising one 16-second music loop, what the game does when a file is missing.
void BM_SynthMusicLoop(benchmark::State& st) {
    SoundRecipe disco;
    {
        // The recipe is copied out, so the game can be destroyed before timing starts.
        Game g(make_headless_backends());
        setup_game(g);
        disco = *g.state<SoundRecipes>().find("mus_disco");
    }
    for (auto _ : st) benchmark::DoNotOptimize(disco.make(synth_rate).samples.data());
}
BENCHMARK(BM_SynthMusicLoop)->Unit(benchmark::kMillisecond);

// Opening 2,000 voice streams, as a voice language change does.
void BM_Open2000Streams(benchmark::State& st) {
    std::string dir = make_temp_dir("varnok-bench"), err;
    std::string path = dir + "/line.ogg";
    write_ogg(path, synth_effect(core_sounds::beep, 1), 0.4, err);
    for (auto _ : st) {
        // A fresh backend for each iteration keeps streams from piling up across iterations; its
        // construction and destruction are timed too.
        NullAudio a;
        for (int i = 0; i < 2000; ++i) benchmark::DoNotOptimize(a.open_stream(path));
    }
    // With an error code, a failed removal does not throw out of the benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Open2000Streams)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
