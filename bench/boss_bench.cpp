#include <benchmark/benchmark.h>

#include "frame_times.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

struct BossFight {
    const char* room;
    int from;  // the first timed frame of its recorded input
};
// The busiest stretch of each fight: the splitting boss with most of its pieces alive, the drone
// over its guns with missiles and lasers out, the core with its mortars, and the drone's defeat
// with its debris and sparks.
constexpr BossFight fights[] = {{"A_10_boss_fight", 1500}, {"X_11_boss_P1", 2200}, {"X_12_boss_P2", 1300},
                                {"X_11_boss_P1", 3060}};

// Whole frames (with drawing into the null renderer when the second argument is 1) of a boss room
// played by its recorded input, timed from the stretch above for 500 frames: the mean, and the
// median, 99th percentile and worst frame (a defeat's frame stands out of a mean over 500).
void BM_BossFightFrame(benchmark::State& st) {
    const BossFight& f = fights[st.range(0)];
    Backends b = make_headless_backends();
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    auto g = std::make_unique<Game>(std::move(b));
    setup_game(*g);
    std::ifstream in(find_data_dir() + "/inputs/" + f.room + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!input->load_script(text.str(), error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    g->rng.set_seed(1);
    g->start(g->room_id(f.room));
    while (g->frame_number() < f.from) g->frame(false);
    const bool draw = st.range(1) != 0;
    FrameTimes times;
    for (auto _ : st) times.time([&] { g->frame(draw); });
    report_frames(st, std::move(times));
    st.counters["instances"] = static_cast<double>(g->instances().size());
}
BENCHMARK(BM_BossFightFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
