// The pump room: a frame of SecretPump with its 86 live currents, and one switch of the water run
// (every current replaced by its placeholder and back through turon_obj_into).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"
#include "world/pump.hpp"

namespace vk {
namespace {

struct PumpGame {
    std::string user = make_temp_dir("varnok-pump-bench");
    std::unique_ptr<Game> g;
    PumpGame() {
        HeadlessOptions o;
        o.user_dir = user;
        g = std::make_unique<Game>(make_headless_backends(o));
        setup_game(*g);
        g->start(g->room_id("SecretPump"));
        for (int i = 0; i < 10; ++i) g->frame(false);
    }
    ~PumpGame() {
        g.reset();
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
    }
};

void BM_PumpRoomFrame(benchmark::State& st) {
    PumpGame p;
    st.SetLabel(std::to_string(p.g->count(p.g->kinds.find("underwater_current"))) + " currents");
    for (auto _ : st) p.g->frame(false);
}
BENCHMARK(BM_PumpRoomFrame)->Unit(benchmark::kMicrosecond);

// All currents off and the normal state's on again, as a change of an end's power does.
void BM_PumpSwitchCurrents(benchmark::State& st) {
    PumpGame p;
    for (auto _ : st) {
        pump_switch_currents(*p.g, false, 0, 360);
        pump_switch_currents(*p.g, true, 0, 90);
        pump_switch_currents(*p.g, true, 225, 360);
        st.PauseTiming();
        p.g->frame(false);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_PumpSwitchCurrents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
