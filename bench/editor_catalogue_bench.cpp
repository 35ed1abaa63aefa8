#include <benchmark/benchmark.h>

#include <memory>

#include "editor_catalogue/database.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// The catalogue's build: 72 records, 319 properties and their texts, as the editor's creation and
// every play load run it.
void BM_CatalogueBuild(benchmark::State& state) {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    for (auto _ : state) {
        leveleditor_database_ini(*g);
        benchmark::DoNotOptimize(editor_catalogue(*g).li_level_editor_database.data());
    }
}
BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMicrosecond);

// One frame of the property window's value row with the bar held (the per-frame cost of the window).
void BM_PropertyRowEdit(benchmark::State& state) {
    Property p = TP_float("f", true, 0, 1, 0.01, 100, "", PropIcon::instance, 0, "");
    PropertyRowInput in;
    in.cursor_y = 200;
    in.lbutton = true;
    double x = 0;
    for (auto _ : state) {
        in.cursor_x = 1055 + x;
        x = x > 700 ? 0 : x + 7;
        benchmark::DoNotOptimize(numeric_row_edit(p, in, 995, 120, 1815, 0.01));
    }
}
BENCHMARK(BM_PropertyRowEdit);

}  // namespace
}  // namespace vk
