// The level-select hub: building the whole line from the shipped level table (127 portals, the
// separators, the door and the pedestal), and a frame of the hub room with every portal in it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"
#include "world/level_select.hpp"

namespace vk {
namespace {

struct HubGame {
    std::string user = make_temp_dir("varnok-hub-bench");
    std::unique_ptr<Game> g;
    HubGame() {
        HeadlessOptions o;
        o.user_dir = user;
        g = std::make_unique<Game>(make_headless_backends(o));
        setup_game(*g);
    }
    ~HubGame() {
        g.reset();
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
    }
};

// Building the hub in test_flat, then removing what it built.
void BM_LevelSelectBuild(benchmark::State& st) {
    HubGame h;
    Game& g = *h.g;
    g.start(g.room_id("test_flat"));
    for (auto _ : st) {
        auto* hub = g.create<level_selection>(200, 700, "Goal");
        benchmark::DoNotOptimize(hub);
        st.PauseTiming();
        for (const char* k : {"level_select_portal", "level_select_seperator", "level_selection"})
            g.each(g.kinds.find(k), [](Instance& i) { i.instance_destroy(); });
        g.frame(false);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_LevelSelectBuild)->Unit(benchmark::kMicrosecond);

// One frame of the hub room (127 portals), drawn or not (argument 1: drawn).
void BM_LevelSelectFrame(benchmark::State& st) {
    HubGame h;
    Game& g = *h.g;
    g.start(g.room_id("level_select"));
    for (int i = 0; i < 10; ++i) g.frame(st.range(0) != 0);
    st.SetLabel(std::to_string(g.count(g.kinds.find("level_select_portal"))) + " portals");
    for (auto _ : st) g.frame(st.range(0) != 0);
}
BENCHMARK(BM_LevelSelectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
