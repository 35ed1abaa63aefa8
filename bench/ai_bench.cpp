#include <benchmark/benchmark.h>

#include "bench_input.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "player/wall.hpp"
#include "runtime/game.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

// A room of 240 x 18 cells holding 2,000 walls, every one inside the room: the floor along the
// bottom row and rows of ledges above it (gaps to fall and jump through), the snail at the left end
// of the floor, and an adversary with its default imagined inputs and no traps.
constexpr int wall_cols = 240, wall_count = 2000;

RoomDef wall_room(const Game& g) {
    const RoomDef* flat = g.room_def(g.room_id("test_flat"));
    if (!flat) {
        std::fprintf(stderr, "room test_flat not found (run from the project folder)\n");
        std::exit(1);
    }
    RoomDef d = *flat;
    d.name = "bench_walls";
    d.width = wall_cols * 60;
    std::erase_if(d.instances, [](const PlacedInstance& p) { return p.kind != "player"; });
    int placed = 0;
    auto put = [&](int col, int row) {
        PlacedInstance w;
        w.kind = "wall";
        w.x = col * 60.0;
        w.y = row * 60.0;
        w.layer = "Walls";
        d.instances.push_back(w);
        ++placed;
    };
    for (int col = 0; col < wall_cols; ++col) put(col, 17);
    for (int row = 13; row >= 1 && placed < wall_count; row -= 1)
        for (int col = 0; col < wall_cols && placed < wall_count; ++col)
            if ((col + row) % 3 != 0) put(col, row);
    return d;
}

struct WallRoom {
    std::unique_ptr<Game> g = std::make_unique<Game>(make_headless_backends());
    ai_general* ai = nullptr;
    WallRoom(int difficulty, int frames_ahead, int passes) {
        setup_game(*g);
        g->add_room(wall_room(*g));
        g->start(g->room_id("bench_walls"));
        g->frame(false);
        // Chosen as the difficulty menu does, so the styler does not restart the room for it.
        g->state<Globals>().save_difficulty = difficulty;
        if (levelstyler* s = find_levelstyler(*g)) s->difficulty_backup = difficulty;
        g->frame(false);
        player* p = find_player(*g);
        p->lockmovement = 1000000;  // the snail stays put; the adversary copies its speed
        ai = g->create<ai_general>(p->x, p->y, "Player");
        if (frames_ahead > 0) ai->setting_calculate_frames_ahead = frames_ahead;
        if (passes > 0) ai->setting_override_calc_pass_amount = passes;
        p->hspeed = 10;  // enables the adversary at its first end step
    }
};

// One end step of the predictor: one pass of a prediction (F / P simulated frames), the first pass
// of each prediction drawing its plan, the last one placing (no) traps.
void BM_PredictorEndStep(benchmark::State& st) {
    const int difficulty = static_cast<int>(st.range(0));
    WallRoom r(difficulty, static_cast<int>(st.range(1)), static_cast<int>(st.range(2)));
    for (auto _ : st) r.ai->end_step();
    st.counters["frames_ahead"] = r.ai->setting_calculate_frames_ahead;
    st.counters["passes"] = r.ai->calc_pass_count;
    st.counters["instances"] = static_cast<double>(r.g->instances().size());
    st.counters["walls"] = r.g->count<wall>();
    int inside = 0;
    r.g->each<wall>([&](wall& w) { inside += w.x >= 0 && w.x < r.g->room_width() && w.y >= 0 && w.y < r.g->room_height(); });
    st.counters["walls_inside"] = inside;
}
BENCHMARK(BM_PredictorEndStep)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({3, 0, 0})
    ->Args({0, 240, 4})
    ->Unit(benchmark::kMicrosecond);

// A whole frame of Squid's playground with its adversary armed (spikes, wall spikes, ceiling
// spikes and air spikes at every chance the preset gives), the snail running to and fro and
// jumping, with and without drawing into the null renderer.
void BM_SquidRoomFrame(benchmark::State& st) {
    auto g = std::make_unique<Game>(make_headless_backends());
    g->backend.input = std::make_shared<CyclingInput>();
    setup_game(*g);
    g->start(g->room_id("test_squid"));
    const bool draw = st.range(0) != 0;
    for (auto _ : st) g->frame(draw);
    st.counters["instances"] = static_cast<double>(g->instances().size());
}
BENCHMARK(BM_SquidRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
