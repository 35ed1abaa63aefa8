#include <benchmark/benchmark.h>

#include <memory>

#include "core/globals.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/tools.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

std::unique_ptr<Game> editor_room() {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    g->start(g->room_id("level_editor"));
    g->frame(false);
    return g;
}

void drag(Game& g, const std::string& id, bool right, int x0, int y0, int x1, int y1) {
    level_editor* ed = the_level_editor(g);
    auto& r = *get_leveleditor_database_element(g, id);
    const std::string& s = right ? r.deletion_script : r.placement_script;
    Globals& gl = g.state<Globals>();
    gl.cursor_in_level_x = x0 * 60 + 30;
    gl.cursor_in_level_y = y0 * 60 + 30;
    run_tool_script(g, *ed, s, r, 0);
    run_tool_script(g, *ed, s, r, 1);
    gl.cursor_in_level_x = x1 * 60 + 30;
    gl.cursor_in_level_y = y1 * 60 + 30;
    run_tool_script(g, *ed, s, r, 1);
    run_tool_script(g, *ed, s, r, 2);
    g.commit();
}

// A wall fill of a 100 x 100 box with the wall's maximum side (Arg: "blsi", 3 or 1), each time
// over an empty level.
void BM_WallFill100x100(benchmark::State& state) {
    auto g = editor_room();
    get_leveleditor_database_element(*g, "wall")->property("blsi")->value = static_cast<double>(state.range(0));
    for (auto _ : state) {
        drag(*g, "wall", false, 0, 0, 99, 99);
        state.PauseTiming();
        clear_existing_level(*g);
        g->commit();
        for (int f = 0; f < 45; ++f) g->frame(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WallFill100x100)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

// The cut of a hole of 98 x 98 cells out of one 100 x 100 wall block: the 396 cells of the ring
// left as pieces.
void BM_WallCut100x100(benchmark::State& state) {
    auto g = editor_room();
    auto& wall = *get_leveleditor_database_element(*g, "wall");
    for (auto _ : state) {
        state.PauseTiming();
        clear_existing_level(*g);
        g->commit();
        for (int f = 0; f < 45; ++f) g->frame(false);
        lvlobj_parent* b = create_placeholder(*g, wall, 0, 0, 0, 100, 100);
        hlp_copy_tool_properties_to_newly_created_obj(wall, *b);
        g->commit();
        state.ResumeTiming();
        drag(*g, "delete_tool", true, 1, 1, 98, 98);
    }
}
BENCHMARK(BM_WallCut100x100)->Unit(benchmark::kMillisecond);

// A paste of 1,000 spikes (a 40 x 25 box copied) into an empty part of the level.
void BM_Paste1000(benchmark::State& state) {
    auto g = editor_room();
    drag(*g, "spike", false, 0, 0, 39, 24);
    drag(*g, "copy_tool", true, 0, 0, 39, 24);
    level_editor* ed = the_level_editor(*g);
    if (ed->clipboard.size() != 1000) state.SkipWithError("the clipboard does not hold 1,000 entries");
    for (auto _ : state) {
        drag(*g, "copy_tool", false, 50, 0, 50, 0);
        state.PauseTiming();
        drag(*g, "spike", true, 50, 0, 89, 24);
        for (int f = 0; f < 45; ++f) g->frame(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
