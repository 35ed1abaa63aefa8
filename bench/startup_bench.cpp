// Start-up: from an empty game to its first drawn frame in the start room, with the headless
// backends (the window's own start-up is measured by BM_StartupToFirstFrameWindow in
// window_bench.cpp).
#include <benchmark/benchmark.h>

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
        make_start_music_ahead(*g);  // as the game does
        g->draw().build_atlas();
        g->start(g->room_id(start_room_name()));
        g->frame(true);
        benchmark::DoNotOptimize(g->frame_number());
        st.PauseTiming();
        g.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vk
