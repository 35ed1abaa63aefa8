#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/headless.hpp"
#include "runtime/collision.hpp"
#include "runtime/game.hpp"

// Heap allocations are counted by replacing the global operator new for this benchmark program, so
// that the query benchmarks can show they allocate nothing in steady state. The counter is the
// replacement's own bookkeeping; no game code reads it. Sanitizer builds keep their own allocator.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<uint64_t> heap_allocations{0};
}
#pragma GCC diagnostic push
// The replacement pairs malloc with free on purpose; the check cannot see that both ends are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    heap_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
static uint64_t allocations() { return heap_allocations.load(std::memory_order_relaxed); }
#else
static uint64_t allocations() { return 0; }
#endif

namespace vk {
namespace {

class wall : public Instance {
public:
    wall() { solid = true; }
};
class snail : public Instance {};

// Moves straight, turning round at walls it would enter and at the room's edges.
class mover : public Instance {
public:
    int touches = 0;
    void step() override {
        if (x + hspeed < 0 || x + hspeed > game().room_width() || !place_free(x + hspeed, y)) hspeed = -hspeed;
        if (y + vspeed < 0 || y + vspeed > game().room_height() || !place_free(x, y + vspeed)) vspeed = -vspeed;
    }
    void on_mover(mover&) { ++touches; }
};

// A level of 150 x 100 cells of 60 px (9000 x 6000 px) holding `walls` blocks in horizontal runs,
// with a free snail of 40 x 40 px centred on its position.
struct Level {
    Game g{make_headless_backends()};
    snail* probe = nullptr;
    Rng rng{3};

    explicit Level(int walls, int room_w = 9000, int room_h = 6000) {
        g.kinds.add<wall>("wall");
        g.kinds.add<snail>("snail");
        g.kinds.add<mover>("mover");
        SpriteDef block;
        block.name = "block";
        block.width = block.height = 60;
        g.sprites.add(block);
        SpriteDef s;
        s.name = "snail";
        s.width = s.height = 40;
        s.xorigin = s.yorigin = 20;
        g.sprites.add(s);
        RoomDef r;
        r.name = "level";
        r.width = room_w;
        r.height = room_h;
        g.add_room(r);
        g.start(0);
        const int cols = room_w / 60, rows = room_h / 60;
        std::vector<uint8_t> used(static_cast<size_t>(cols * rows), 0);
        int placed = 0;
        while (placed < walls) {
            int row = static_cast<int>(rng.irandom(rows - 1)), col = static_cast<int>(rng.irandom(cols - 1));
            int run = static_cast<int>(rng.irandom_range(3, 12));
            for (int k = 0; k < run && col + k < cols && placed < walls; ++k) {
                auto& u = used[static_cast<size_t>(row * cols + col + k)];
                if (u) continue;
                u = 1;
                auto* w = g.create<wall>((col + k) * 60.0, row * 60.0, "Instances");
                w->sprite_index = g.sprites.find("block");
                ++placed;
            }
        }
        probe = g.create<snail>(-100, -100, "Instances");
        probe->sprite_index = g.sprites.find("snail");
    }
};

// Times free-space queries at 100,000 random spots of the level, asked through `free_at(x, y)`.
template <class Query>
void time_free_queries(benchmark::State& st, Level& lv, Query free_at) {
    std::vector<std::pair<double, double>> spots(100000);
    for (auto& p : spots) p = {lv.rng.random(9000), lv.rng.random(6000)};
    int64_t free_count = 0;
    for (const auto& p : spots) free_count += free_at(p.first, p.second);  // warm-up
    uint64_t before = allocations();
    for (auto _ : st) {
        int64_t n = 0;
        for (const auto& p : spots) n += free_at(p.first, p.second);
        benchmark::DoNotOptimize(n);
    }
    uint64_t allocs = allocations() - before;
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(spots.size()));
    st.counters["free_share"] = static_cast<double>(free_count) / static_cast<double>(spots.size());
    st.counters["allocs_per_query"] =
        static_cast<double>(allocs) / static_cast<double>(st.iterations() * static_cast<int64_t>(spots.size()));
}

// The predictor's query: the snail's shape at imagined positions against every solid.
void BM_PlaceFree_5000Walls(benchmark::State& st) {
    Level lv(5000);
    Collision& c = lv.g.collision();
    time_free_queries(st, lv, [&](double x, double y) { return c.place_free(*lv.probe, x, y); });
}
BENCHMARK(BM_PlaceFree_5000Walls)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same query through a mask held once, as the predictors ask it: walls on tiles only, and with
// a share of them off the tiles (Arg 1: every tenth wall moved by half a pixel).
void BM_PlaceFreeHeld_5000Walls(benchmark::State& st) {
    Level lv(5000);
    if (st.range(0) == 1) {
        int n = 0;
        lv.g.each<wall>([&](wall& w) {
            if (n++ % 10 == 0) w.x += 0.5;
        });
    }
    Collision& c = lv.g.collision();
    HeldMask m;
    c.hold_mask(*lv.probe, m);
    time_free_queries(st, lv, [&](double x, double y) { return c.place_free(m, x, y); });
}
BENCHMARK(BM_PlaceFreeHeld_5000Walls)->UseRealTime()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Contact moves down from free spots, at most 1000 px. Arg 0: any free spot (long falls through
// open space included); arg 1: spots whose floor is within 25 px, as when the snail model lands.
void BM_MoveContactDown_5000Walls(benchmark::State& st) {
    Level lv(5000);
    std::vector<std::pair<double, double>> spots;
    Collision& c = lv.g.collision();
    const bool landing = st.range(0) == 1;
    while (spots.size() < 10000) {
        double x = lv.rng.random(9000), y = lv.rng.random(6000);
        if (c.place_free(*lv.probe, x, y) && (!landing || !c.place_free(*lv.probe, x, y + 25)))
            spots.push_back({x, y});
    }
    auto run = [&] {
        for (const auto& p : spots) {
            double ox, oy;
            // The probe itself moves, as the predictor's snail does, so re-indexing is included.
            lv.probe->x = p.first;
            lv.probe->y = p.second;
            benchmark::DoNotOptimize(c.contact_position_solid(*lv.probe, 270, 0, ox, oy));
        }
    };
    run();  // warm-up
    uint64_t before = allocations();
    for (auto _ : st) run();
    uint64_t allocs = allocations() - before;
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(spots.size()));
    st.counters["allocs_per_query"] =
        static_cast<double>(allocs) / static_cast<double>(st.iterations() * static_cast<int64_t>(spots.size()));
}
BENCHMARK(BM_MoveContactDown_5000Walls)->UseRealTime()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Line of sight between random points up to `range` px apart.
void BM_CollisionLine_5000Walls(benchmark::State& st) {
    Level lv(5000);
    const double range = static_cast<double>(st.range(0));
    struct Seg { double x1, y1, x2, y2; };
    std::vector<Seg> segs(20000);
    for (auto& s : segs) {
        s.x1 = lv.rng.random(9000);
        s.y1 = lv.rng.random(6000);
        s.x2 = s.x1 + lv.rng.random_range(-range, range);
        s.y2 = s.y1 + lv.rng.random_range(-range, range);
    }
    Collision& c = lv.g.collision();
    KindId k = lv.g.kinds.id_of<wall>();
    int64_t hits = 0;
    for (const auto& s : segs) hits += c.collision_line(s.x1, s.y1, s.x2, s.y2, k, false) != nullptr;
    uint64_t before = allocations();
    for (auto _ : st)
        for (const auto& s : segs) benchmark::DoNotOptimize(c.collision_line(s.x1, s.y1, s.x2, s.y2, k, false));
    uint64_t allocs = allocations() - before;
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(segs.size()));
    st.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(segs.size());
    st.counters["allocs_per_query"] =
        static_cast<double>(allocs) / static_cast<double>(st.iterations() * static_cast<int64_t>(segs.size()));
}
BENCHMARK(BM_CollisionLine_5000Walls)->UseRealTime()->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// A whole frame of a room with 2,000 moving instances: each tests two spots ahead in its step,
// moves, and meets the others through one collision operation (mover against mover).
void BM_Frame_2000Movers(benchmark::State& st) {
    Level lv(static_cast<int>(st.range(0)), 4000, 3000);
    lv.g.kinds.on_collision(&mover::on_mover);
    SpriteId spr = lv.g.sprites.find("snail");
    int made = 0;
    while (made < 2000) {
        double x = lv.rng.random(4000), y = lv.rng.random(3000);
        if (!lv.g.collision().place_free(*lv.probe, x, y)) continue;
        auto* m = lv.g.create<mover>(x, y, "Instances");
        m->sprite_index = spr;
        m->hspeed = lv.rng.random_range(-6, 6);
        m->vspeed = lv.rng.random_range(-6, 6);
        ++made;
    }
    for (int k = 0; k < 10; ++k) lv.g.frame(false);
    for (auto _ : st) lv.g.frame(false);
    int64_t touches = 0;
    for (mover* m : lv.g.all<mover>()) touches += m->touches;
    st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["touches_per_frame"] = static_cast<double>(touches) / static_cast<double>(st.iterations() + 10);
}
BENCHMARK(BM_Frame_2000Movers)->UseRealTime()->Arg(0)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
