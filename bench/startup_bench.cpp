// Start-up: from an empty game to its first drawn frame in the start room, with the headless
// backends (the window's own start-up is measured by BM_StartupToFirstFrameWindow in
// window_bench.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/music.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

void BM_StartupToFirstFrameHeadless(benchmark::State& st) {
    for (auto _ : st) {
        auto g = std::make_unique<Game>(make_headless_backends());
        setup_game(*g);
        make_start_sounds_ahead(*g);  // as the game does; its sprites are painted as they first show
        g->start(g->room_id(start_room_name()));
        g->frame(true);
        benchmark::DoNotOptimize(g->frame_number());
        st.PauseTiming();
        g.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten room changes from the start room, each followed by ten frames: the worst frame (a change, a
// first play of a track, sprites painted on first use) in a fresh game each iteration. Headless
// frames wait for a track made ahead, so a first play of a track counts here in full.
void BM_WorstFrameOverTenRoomChangesHeadless(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    double worst_ms = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto g = std::make_unique<Game>(make_headless_backends());
        setup_game(*g);
        g->start(g->room_id(start_room_name()));
        g->frame(true);
        st.ResumeTiming();
        const char* rooms[] = {"test_squid", "test_water", "test_blocks", "test_conveyor", "test_pads",
                               "test_big",   "test_walls", "test_mover",  "test_shaft",    "demo_room"};
        for (const char* r : rooms) {
            g->goto_room(r);
            for (int k = 0; k < 10; ++k) {
                const Clock::time_point t = Clock::now();
                g->frame(true);
                worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            }
        }
        st.PauseTiming();
        g.reset();
        st.ResumeTiming();
    }
    st.counters["worst_frame_ms"] = worst_ms;
}
BENCHMARK(BM_WorstFrameOverTenRoomChangesHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vk
