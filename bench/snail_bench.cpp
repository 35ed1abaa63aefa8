#include <benchmark/benchmark.h>

#include "bench_input.hpp"

#include <cmath>
#include <memory>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "player/snail_move.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// The whole game set up and started in one of the shipped rooms.
std::unique_ptr<Game> game_in(const char* room) {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    g->start(g->room_id(room));
    return g;
}

// One call of the model for a snail walking right over the floor of test_step toward its step,
// through the instance world: the queries the player and the predictors pay per simulated frame.
void BM_MoveLikeASnail_Instance(benchmark::State& st) {
    auto g = game_in("test_step");
    g->frame(false);
    player* p = find_player(*g);
    SnailState base;
    static_cast<SnailMotion&>(base) = *p;
    base.x = p->x;
    base.y = p->y;
    InstanceSnailWorld w(*p);
    w.rules = snail_rules(*g);
    double x = 300;
    for (auto _ : st) {
        SnailState s = base;
        s.x = x;
        // Walk the 400 px up to the step and over it, again and again.
        x = x >= 700 ? 300 : x + 10;
        move_like_a_snail(s, w, 1, false, false, 1);
        benchmark::DoNotOptimize(s.x);
    }
}
BENCHMARK(BM_MoveLikeASnail_Instance);

// The same call against a plain world of 60-px tiles: the model's own cost without the room's
// collision index.
class TileWorld final : public SnailWorld {
public:
    bool solid(int c, int r) const { return r >= 17 || (r == 16 && c >= 12 && c < 16); }
    bool free(double x, double y) override {
        int c0 = static_cast<int>(std::floor((x - 18) / 60)), c1 = static_cast<int>(std::floor((x + 17.999) / 60));
        int r0 = static_cast<int>(std::floor((y - 20) / 60)), r1 = static_cast<int>(std::floor((y + 19.999) / 60));
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (solid(c, r)) return false;
        return true;
    }
    bool on_conveyor(double, double) override { return false; }
    bool current_at(double, double, double&, Handle&) override { return false; }
    void contact(double& x, double& y, double dir) override {
        if (!free(x, y)) return;
        const double dx = std::cos(dir * 3.14159265358979323846 / 180), dy = -std::sin(dir * 3.14159265358979323846 / 180);
        for (int k = 0; k < 1000 && free(x + dx, y + dy); ++k) {
            x += dx;
            y += dy;
        }
    }
};

void BM_MoveLikeASnail_Tiles(benchmark::State& st) {
    TileWorld w;
    SnailState base;
    base.y = 1000;
    base.groundedremember = 5;
    double x = 300;
    for (auto _ : st) {
        SnailState s = base;
        s.x = x;
        x = x >= 700 ? 300 : x + 10;
        move_like_a_snail(s, w, 1, false, false, 1);
        benchmark::DoNotOptimize(s.x);
    }
}
BENCHMARK(BM_MoveLikeASnail_Tiles);

// Whole frames of one room with the full setup, the snail played by CyclingInput, with
// (range 0 = 1) or without drawing into the null renderer.
void room_frames(benchmark::State& st, const char* room) {
    auto g = std::make_unique<Game>(make_headless_backends());
    g->backend.input = std::make_shared<CyclingInput>();
    setup_game(*g);
    g->start(g->room_id(room));
    const bool draw = st.range(0) != 0;
    for (auto _ : st) g->frame(draw);
    st.counters["instances"] = static_cast<double>(g->instances().size());
}

// The busiest test room: currents, bubbles, the water plane and the snail with its stalks,
// swimming to and fro.
void BM_BusiestTestRoomFrame(benchmark::State& st) { room_frames(st, "test_water"); }
BENCHMARK(BM_BusiestTestRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The demo room, the busiest room of all: the snail, Squid, the gadgets and the overlay of texts
// wrapped in the text language.
void BM_DemoRoomFrame(benchmark::State& st) { room_frames(st, "demo_room"); }
BENCHMARK(BM_DemoRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
