// Frames timed one by one (frame_times.hpp), reported as the median, the 99th percentile and the
// worst frame rather than a mean (a few long frames, a room's first or a boss's defeat, hide in a
// mean over hundreds):
//
// - BM_WallRoomFrame/N: a headless frame, drawn into the null renderer, of a room holding N walls
//   of which one screen's worth is in view (the same screen in every room), the snail played by
//   CyclingInput. What lies outside the view should cost next to nothing.
// - BM_RoomReplay/ROOM: every campaign room's recorded solution (data/inputs/rooms/replays.txt)
//   played as varnok-headless plays it, every frame drawn, the first frame reported beside the
//   rest; BM_ChapterReplay the same for the first chapter's input file from a first start.
#include <benchmark/benchmark.h>

#include "bench_input.hpp"
#include "frame_times.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress_globals.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "player/wall.hpp"
#include "runtime/game.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

// ---------------------------------------------------------------- rooms of many walls

constexpr int cell = 60;
constexpr int screen_cols = 32, screen_rows = 18;  // one 1920 x 1080 screen
constexpr int room_cols = 200, room_rows = 100;    // 12,000 x 6,000 px

// The first screen: a floor along its bottom row and ledges above, the snail on the floor; the
// walls beyond it fill the rest of the room in a checker pattern far from the view.
RoomDef many_walls_room(const Game& g, int walls) {
    const RoomDef* flat = g.room_def(g.room_id("test_flat"));
    if (!flat) {
        std::fprintf(stderr, "room test_flat not found (run from the project folder)\n");
        std::exit(1);
    }
    RoomDef d = *flat;
    d.name = "bench_many_walls";
    d.width = room_cols * cell;
    d.height = room_rows * cell;
    std::erase_if(d.instances, [](const PlacedInstance& p) { return p.kind != "player"; });
    for (PlacedInstance& p : d.instances) {
        p.x = 6 * cell + 30;
        p.y = (screen_rows - 2) * cell;
    }
    int placed = 0;
    auto put = [&](int col, int row) {
        if (placed >= walls) return;
        PlacedInstance w;
        w.kind = "wall";
        w.x = col * cell;
        w.y = row * cell;
        w.layer = "Walls";
        d.instances.push_back(w);
        ++placed;
    };
    for (int col = 0; col < screen_cols; ++col) put(col, screen_rows - 1);
    for (int col = 0; col < screen_rows - 1; ++col) put(0, col), put(screen_cols - 1, col);
    for (int row = screen_rows - 5; row >= 3; row -= 4)
        for (int col = 4; col < screen_cols - 4; ++col)
            if ((col / 4 + row) % 2 == 0) put(col, row);
    // Far from the first screen (right of it by two screens and below it by two): every other
    // cell first, then the cells between.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < room_rows; ++row)
            for (int col = 0; col < room_cols; ++col) {
                const bool far = col >= 3 * screen_cols || row >= 3 * screen_rows;
                if (far && (col + row) % 2 == pass) put(col, row);
            }
    return d;
}

void BM_WallRoomFrame(benchmark::State& st) {
    const int walls = static_cast<int>(st.range(0));
    auto g = std::make_unique<Game>(make_headless_backends());
    g->backend.input = std::make_shared<CyclingInput>();
    setup_game(*g);
    g->add_room(many_walls_room(*g, walls));
    g->start(g->room_id("bench_many_walls"));
    for (int k = 0; k < 30; ++k) g->frame(true);  // past the first frames and their painting
    FrameTimes times;
    for (auto _ : st) times.time([&] { g->frame(true); });
    report_frames(st, std::move(times));
    st.counters["walls"] = g->count<wall>();
    const View& v = g->view();
    int seen = 0;
    g->each<wall>([&](wall& w) {
        seen += w.x + cell > v.x && w.x < v.x + v.w && w.y + cell > v.y && w.y < v.y + v.h;
    });
    st.counters["walls_in_view"] = seen;
}
BENCHMARK(BM_WallRoomFrame)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the campaign rooms' solutions

struct Replay {
    std::string room, input;  // input: a file under data/inputs
    int difficulty = -1;      // -1: the room as the run starts it
    int64_t frames = 0;
};

std::vector<Replay> read_replays() {
    std::ifstream in(find_data_dir() + "/inputs/rooms/replays.txt");
    std::vector<Replay> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Replay r;
        ls >> r.room >> r.difficulty >> r.frames >> r.input;
        r.input = "rooms/" + r.input;
        if (ls) out.push_back(r);
    }
    return out;
}

// One whole replay per iteration, as varnok-headless runs it (seed 1, the room started again at
// the difficulty asked for, a fresh user folder); every frame's time goes into the figures.
void replay_room(benchmark::State& st, const Replay& r) {
    std::string script;
    {
        std::ifstream f(find_data_dir() + "/inputs/" + r.input);
        std::stringstream text;
        text << f.rdbuf();
        script = text.str();
    }
    FrameTimes times;
    std::vector<double> first, first_cpu;
    for (auto _ : st) {
        st.PauseTiming();
        HeadlessOptions o;
        o.user_dir = make_temp_dir("varnok-bench");
        auto g = std::make_unique<Game>(make_headless_backends(o));
        auto input = std::static_pointer_cast<ScriptedInput>(g->backend.input);
        setup_game(*g);
        input->set_room_source([gp = g.get()] { return gp->room_name(); });
        std::string error;
        if (!input->load_script(script, error)) {
            st.SkipWithError(error.c_str());
            return;
        }
        g->rng.set_seed(1);
        g->sounds().set_make_room_sounds_ahead(true);
        start_run(*g, g->room_id(r.room));
        g->sounds().finish_made_ahead();
        g->draw().prepare_room_sprites();
        if (r.difficulty >= 0) {
            progress_globals(*g).save_difficulty = r.difficulty;
            g->restart_room();
        }
        st.ResumeTiming();
        for (int64_t f = 0; f < r.frames && !g->ended(); ++f) {
            times.time([&] { g->frame(true); });
            if (f == 0) {
                first.push_back(times.real.back());
                first_cpu.push_back(times.cpu.back());
            }
        }
        st.PauseTiming();
        g.reset();
        std::error_code ec;
        std::filesystem::remove_all(o.user_dir, ec);
        st.ResumeTiming();
    }
    report_frames(st, std::move(times));
    if (!first.empty()) {
        st.counters["first_us"] = *std::max_element(first.begin(), first.end());
        st.counters["cpu_first_us"] = *std::max_element(first_cpu.begin(), first_cpu.end());
    }
}

// Registered from the list of recorded solutions, so each room that lands gets its figures, and
// one per chapter input file played from a first start.
[[maybe_unused]] const bool replays_registered = [] {
    Replay chapter;
    chapter.room = "empty_start_room";
    chapter.input = "first_chapter.txt";
    chapter.frames = 14808;
    benchmark::RegisterBenchmark("BM_ChapterReplay/first_chapter", [chapter](benchmark::State& st) { replay_room(st, chapter); })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (const Replay& r : read_replays())
        benchmark::RegisterBenchmark(("BM_RoomReplay/" + r.room + "/d" + std::to_string(r.difficulty)).c_str(),
                                     [r](benchmark::State& st) { replay_room(st, r); })
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace vk
