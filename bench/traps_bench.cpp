#include <benchmark/benchmark.h>

#include "bench_input.hpp"

#include <memory>
#include <string>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// A whole frame of a trap room, the snail running to and fro and jumping, with and without
// drawing into the null renderer: `test_traps` (Squid dropping icicles, firing bad balls and
// planting fireworks at its predictions, its face following the snail) and `test_lasers` (laser
// trap, laser storm, disco laser on the beat, bombs on a conveyor).
void BM_TrapRoomFrame(benchmark::State& st) {
    auto g = std::make_unique<Game>(make_headless_backends());
    g->backend.input = std::make_shared<CyclingInput>();
    setup_game(*g);
    const char* room = st.range(0) == 0 ? "test_traps" : "test_lasers";
    g->start(g->room_id(room));
    const bool draw = st.range(1) != 0;
    for (auto _ : st) g->frame(draw);
    st.SetLabel(room);
    st.counters["instances"] = static_cast<double>(g->instances().size());
}
BENCHMARK(BM_TrapRoomFrame)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
