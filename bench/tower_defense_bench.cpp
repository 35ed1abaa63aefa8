#include <benchmark/benchmark.h>

#include "frame_times.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/globals.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// The busiest stretch of the first tower-defence room at difficulty 3, played by its recorded
// input: the first swarm of small ones and a big one in the corridor, every turret firing, the
// snail's gun going. Whole frames (drawn into the null renderer when the argument is 1), timed for
// 300 frames from the stretch's start: the mean, the median, the 99th percentile and the worst.
void BM_TowerDefenseFrame(benchmark::State& st) {
    constexpr const char* room = "D_06_tower_defense_intro";
    constexpr int from = 1150;
    Backends b = make_headless_backends();
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    auto g = std::make_unique<Game>(std::move(b));
    setup_game(*g);
    std::ifstream in(find_data_dir() + "/inputs/rooms/" + std::string(room) + "_d3.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!input->load_script(text.str(), error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    // Started as varnok-headless starts a run at a difficulty: the room starts again after the
    // start, at difficulty 3, so its table follows it.
    g->rng.set_seed(1);
    start_run(*g, g->room_id(room));
    g->state<Globals>().save_difficulty = 3;
    g->restart_room();
    while (g->frame_number() < from) g->frame(false);
    const bool draw = st.range(0) != 0;
    FrameTimes times;
    for (auto _ : st) times.time([&] { g->frame(draw); });
    report_frames(st, std::move(times));
    st.counters["instances"] = static_cast<double>(g->instances().size());
}
BENCHMARK(BM_TowerDefenseFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The bubble room at difficulty 3 from frame 481: the snail steps right to start the waves and
// holds its post under the core while the first swarms drift in along the lanes and the turrets
// fire. Whole frames as above, timed for 300 frames.
void BM_PopTheBubblesFrame(benchmark::State& st) {
    constexpr const char* room = "x_10_pop_the_bubbles";
    constexpr int from = 481;
    Backends b = make_headless_backends();
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    auto g = std::make_unique<Game>(std::move(b));
    setup_game(*g);
    std::string error;
    if (!input->load_script("60 39 down\n64 39 up\n", error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    g->rng.set_seed(1);
    start_run(*g, g->room_id(room));
    g->state<Globals>().save_difficulty = 3;
    g->restart_room();
    while (g->frame_number() < from) g->frame(false);
    const bool draw = st.range(0) != 0;
    FrameTimes times;
    for (auto _ : st) times.time([&] { g->frame(draw); });
    report_frames(st, std::move(times));
    st.counters["instances"] = static_cast<double>(g->instances().size());
}
BENCHMARK(BM_PopTheBubblesFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
