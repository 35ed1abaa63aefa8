#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/save_slots.hpp"
#include "core/settings_file.hpp"
#include "frontend/login_control.hpp"
#include "frontend/startup_route.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// A user folder as a second start leaves it: settings, consent, the tick, the auto-login flag and
// the first-start flag; `stamp` adds a fresh slot-switch stamp, which takes the direct way to the
// start screen.
std::string prepared_user_dir(bool stamp) {
    Backends b = make_headless_backends();
    std::string dir = b.user_dir;
    Game g{b};
    setup_game(g);
    save_settings(g);
    set_game_user_info_save_dialog(g, 1);
    set_game_user_info_save(g, 1);
    set_auto_login_succeed(g, 1);
    set_first_start(g);
    if (stamp) {
        Ini ini;
        ini.set_real(save_slots_section, "SwitchSaveSlotTiming", static_cast<double>(seconds_of_year(g)));
        g.files().write_ini(save_slots_file, ini);
    }
    return dir;
}

// From nothing (backends, the game's setup, the atlas) to the first drawn frame of the start screen
// on a later start that takes the direct way (a fresh slot-switch stamp): what the start-up costs.
// The ordinary later start adds the route's own waits, the 182-frame splash and two fades.
void BM_StartupToStartScreen(benchmark::State& state) {
    std::string dir = prepared_user_dir(true);
    HeadlessOptions o;
    o.user_dir = dir;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Each start uses the stamp up; a fresh one for the next.
            Game probe{make_headless_backends(o)};
            Ini ini;
            ini.set_real(save_slots_section, "SwitchSaveSlotTiming", static_cast<double>(seconds_of_year(probe)));
            probe.files().write_ini(save_slots_file, ini);
        }
        state.ResumeTiming();
        Game g{make_headless_backends(o)};
        setup_game(g);
        g.start(g.room_id(start_room_name()));
        int n = 0;
        while (g.room_name() != "main_menu_dark" && n < 100) {
            g.frame(true);
            ++n;
        }
        g.frame(true);
        frames = n + 1;
        benchmark::DoNotOptimize(g.frame_number());
    }
    state.counters["frames"] = static_cast<double>(frames);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartupToStartScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vk
