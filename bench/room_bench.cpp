#include <benchmark/benchmark.h>

#include "platform/headless.hpp"
#include "runtime/game.hpp"
#include "runtime/room_file.hpp"
#include "game_setup.hpp"

namespace vk {
namespace {

// A large room: a 320 x 180 grid with walls along every fourth row, and 10,000 placed instances.
std::string big_room_text() {
    RoomFile f;
    f.room.width = 320 * 60;
    f.room.height = 180 * 60;
    f.legend = {{'X', "block", ""}};
    f.grid_cols = 320;
    f.grid_rows = 180;
    for (int r = 0; r < 180; ++r) f.grid.push_back(std::string(320, r % 4 == 3 ? 'X' : '.'));
    for (int k = 0; k < 10000; ++k) {
        PlacedInstance p;
        p.kind = "thing";
        p.x = (k % 300) * 64.5;
        p.y = (k / 300) * 61.25;
        p.angle = k % 360;
        p.config = k % 7 ? -1 : k;
        f.room.instances.push_back(p);
    }
    return write_room_file(f);
}

// Reading and expanding the large room file (about 24,000 instances).
void BM_ReadBigRoomFile(benchmark::State& st) {
    const std::string text = big_room_text();
    for (auto _ : st) {
        RoomFile f;
        RoomReadResult r = read_room_file(text, "big.room", f, game_room_conventions());
        RoomDef d = room_def_of(f, game_room_conventions());
        benchmark::DoNotOptimize(d.instances.data());
        benchmark::DoNotOptimize(r.usable);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadBigRoomFile)->UseRealTime()->Unit(benchmark::kMillisecond);

class block : public Instance {};
class thing : public Instance {};

// Starting the large room again and again: every placed instance created and configured.
void BM_RestartBigRoom(benchmark::State& st) {
    Game g(make_headless_backends());
    g.kinds.add<block>("block");
    g.kinds.add<thing>("thing");
    RoomFile f;
    read_room_file(big_room_text(), "big.room", f, game_room_conventions());
    RoomDef d = room_def_of(f, game_room_conventions());
    d.name = "big";
    g.add_room(d);
    g.start(0);
    for (auto _ : st) {
        g.restart_room();
        g.apply_room_change();
    }
    st.counters["instances"] = static_cast<double>(g.instances().size());
}
BENCHMARK(BM_RestartBigRoom)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
