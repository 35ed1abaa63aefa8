#include <benchmark/benchmark.h>

#include "bench_input.hpp"

#include <memory>

#include "runtime/by_name.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// Squid's playground, its adversary armed with spikes, with 40 enemies of every family added in
// its upper half: jumping enemies, evil snails, fish, jellyfish, drones from six spawners,
// piranhas and protectors. The snail runs to and fro and jumps; deaths and resets happen as in
// play (drones come back through their spawners).
void BM_EnemyRoomFrame(benchmark::State& st) {
    auto g = std::make_unique<Game>(make_headless_backends());
    g->backend.input = std::make_shared<CyclingInput>();
    setup_game(*g);
    g->start(g->room_id("test_squid"));
    g->frame(false);
    struct Family {
        const char* kind;
        int count;
        double y;
    };
    const Family families[] = {{"enemy", 8, 380},         {"evil_snail", 4, 560}, {"fish", 8, 240},
                               {"jellyfish", 6, 320},     {"drone_spawner", 6, 120}, {"enemy_piranha", 4, 500},
                               {"protector", 4, 300}};
    int placed = 0;
    for (const Family& f : families)
        for (int i = 0; i < f.count; ++i, ++placed)
            create_named(*g, f.kind, 200 + (placed * 137) % 1500, f.y + 20 * (i % 3), "Traps");
    const bool draw = st.range(0) != 0;
    for (auto _ : st) g->frame(draw);
    st.counters["instances"] = static_cast<double>(g->instances().size());
    st.counters["drones"] = g->count(g->kinds.find("enemy_drone"));
}
BENCHMARK(BM_EnemyRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
