#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "elements/power_antenna.hpp"
#include "elements/power_buttons.hpp"
#include "elements/power_grid.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

// 500 nodes in a 25 by 20 lattice, each linked to its right and lower neighbour (about 955 links),
// fed by a generator in each corner. With `gates`, every seventh node is an and-gate needing two
// powered neighbours and every 50th an exact gate, so the counts and the exact gates' settling
// take part. A button in the middle is switched on and off between updates, so every update
// changes what is powered.
struct Lattice {
    std::unique_ptr<Game> g = std::make_unique<Game>(make_headless_backends());
    button* toggle = nullptr;

    explicit Lattice(bool gates) {
        setup_game(*g);
        g->start(g->room_id("test_flat"));
        constexpr int cols = 25, rows = 20;
        std::vector<powerable_parent*> n;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int k = r * cols + c;
                const double x = 40 + c * 70, y = 40 + r * 40;
                const bool corner = (r == 0 || r == rows - 1) && (c == 0 || c == cols - 1);
                powerable_parent* p = nullptr;
                if (corner) p = g->create<power_generator>(x, y, "Traps");
                else if (k == rows / 2 * cols + cols / 2) p = toggle = g->create<button>(x, y, "Traps");
                else if (gates && k % 50 == 25) p = g->create<and_gate>(x, y, "Traps"), static_cast<and_gate*>(p)->required_power = 1;
                else if (gates && k % 7 == 3) p = g->create<and_gate>(x, y, "Traps");
                else p = g->create<antenna>(x, y, "Traps");
                n.push_back(p);
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (c + 1 < cols) link_nodes(*n[r * cols + c], *n[r * cols + c + 1]);
                if (r + 1 < rows) link_nodes(*n[r * cols + c], *n[(r + 1) * cols + c]);
            }
    }
};

void run(benchmark::State& st, bool gates) {
    Lattice l(gates);
    bool on = false;
    for (auto _ : st) {
        on = !on;
        l.toggle->power_generator = l.toggle->power_may_flow_through = on;
        update_power_grid(*l.g);
        benchmark::DoNotOptimize(l.toggle->powered);
    }
    st.counters["nodes"] = 500;
}

// One update of the grid: distances, propagation and every node's reaction.
void BM_UpdatePowerGrid500Antennas(benchmark::State& st) { run(st, false); }
BENCHMARK(BM_UpdatePowerGrid500Antennas)->Unit(benchmark::kMicrosecond);

void BM_UpdatePowerGrid500WithGates(benchmark::State& st) { run(st, true); }
BENCHMARK(BM_UpdatePowerGrid500WithGates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
