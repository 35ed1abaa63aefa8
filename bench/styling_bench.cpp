// Room start of a large room: the wall split, the wall lines and the floor lights over a cave of
// 160 x 90 cells, and one frame of the wall shader's outline wave over its lines.
#include <benchmark/benchmark.h>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"
#include "styling/wall_lines.hpp"
#include "styling/wall_shader.hpp"

namespace vk {
namespace {

constexpr int width_cells = 160, height_cells = 90;

// A cave: a frame of thick walls, long floors, stacks of blocks and single cells, from a fixed seed.
RoomDef cave() {
    RoomDef r;
    r.name = "cave";
    r.width = width_cells * 60;
    r.height = height_cells * 60;
    r.layers = {{"OutsideRoom", 1000, true, true, 0}, {"BackDecoration", 800}, {"Walls", 300}, {"WallLines", 200},
                {"Instances", 0}};
    auto wall = [&](double i, double j, double sx, double sy) {
        r.instances.push_back({"wall", i * 60, j * 60, sx, sy, 0, 0xFFFFFF, "Walls", 0});
    };
    wall(0, 0, width_cells, 3);
    wall(0, height_cells - 3, width_cells, 3);
    wall(0, 3, 3, height_cells - 6);
    wall(width_cells - 3, 3, 3, height_cells - 6);
    Rng rng(5);
    for (int k = 0; k < 400; ++k) {
        double i = static_cast<double>(rng.irandom_range(3, width_cells - 12));
        double j = static_cast<double>(rng.irandom_range(4, height_cells - 8));
        wall(i, j, static_cast<double>(rng.irandom_range(1, 9)), static_cast<double>(rng.irandom_range(1, 4)));
    }
    return r;
}

struct Room {
    std::unique_ptr<Game> g;
    Room() {
        g = std::make_unique<Game>(make_headless_backends());
        setup_game(*g);
        g->add_room(cave());
        g->start(g->room_id("cave"));
    }
};

void BM_SplitLinesAndFloorLights(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Room room;
        state.ResumeTiming();
        split_walls(*room.g);
        create_wall_lines(*room.g);
        create_floor_lights(*room.g);
        benchmark::DoNotOptimize(room.g->layer("WallLines")->elements.size());
        state.PauseTiming();
        room.g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitLinesAndFloorLights)->Unit(benchmark::kMillisecond);

void BM_OutlineWaveFrame(benchmark::State& state) {
    Room room;
    split_walls(*room.g);
    create_wall_lines(*room.g);
    room.g->create<wall_shader>(0, 0, "Walls");
    state.counters["lines"] = static_cast<double>(room.g->layer("WallLines")->elements.size());
    for (auto _ : state) room.g->frame(false);
}
BENCHMARK(BM_OutlineWaveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
