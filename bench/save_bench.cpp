#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/save_game.hpp"
#include "core/save_text.hpp"
#include "core/settings_file.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// The game with its rooms and a level table full of values, in a user folder of its own that goes
// with it.
struct SaveBench {
    Backends b = make_headless_backends();
    std::string user_dir = b.user_dir;
    Game g{b};
    SaveBench() {
        setup_game(g);
        level_dat_ini(g);
        LevelTable& t = level_table(g);
        for (size_t i = 0; i < t.rows(); ++i) {
            t.li_lvldat_deaths[i] = static_cast<int64_t>(i * 13);
            t.li_lvldat_playtime[i] = static_cast<int64_t>(i * 3600 + 7);
        }
        Globals& gl = g.state<Globals>();
        for (int k = 0; k < 300; ++k) gl.save_played_locakeys.push_back("aivl_line_" + std::to_string(k));
        gl.save_speedrun_timer_game = 12345.678;
    }
    ~SaveBench() {
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
};

// The text of one save: what every death, unlock and difficulty change builds.
void BM_SaveGameText(benchmark::State& st) {
    SaveBench s;
    size_t bytes = 0;
    for (auto _ : st) {
        std::string text = save_game_text(s.g, 20, 7);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
BENCHMARK(BM_SaveGameText)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One whole save as the game makes it: the text, the atomic write with its flush to the disk.
void BM_SaveGameToDisk(benchmark::State& st) {
    SaveBench s;
    for (auto _ : st) benchmark::DoNotOptimize(save_game_with_level(s.g, 20));
}
BENCHMARK(BM_SaveGameToDisk)->Unit(benchmark::kMicrosecond);

// Reading one save's text over the globals and the level table (no new-game reset, no file).
void BM_LoadGameLines(benchmark::State& st) {
    SaveBench s;
    std::vector<std::string> lines = split_lines(save_game_text(s.g, 20, 7));
    for (auto _ : st) load_game_lines(s.g, lines);
}
BENCHMARK(BM_LoadGameLines)->Unit(benchmark::kMicrosecond);

// The settings file written and read back (each settings change and every start).
void BM_SettingsRoundTrip(benchmark::State& st) {
    SaveBench s;
    for (auto _ : st) {
        save_settings(s.g);
        load_settings(s.g);
    }
}
BENCHMARK(BM_SettingsRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk
