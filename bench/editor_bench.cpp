#include <benchmark/benchmark.h>

#include <memory>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_jobs.hpp"
#include "editor/level_file.hpp"
#include "editor/side_bar.hpp"
#include "editor/tools.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// A game in the editor room with a level of 64 x 32 cells: a floor, 2,000 spikes and 200 antennas.
std::unique_ptr<Game> editor_with_level() {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    g->start(g->room_id("level_editor"));
    g->frame(false);
    level_editor* ed = the_level_editor(*g);
    ed->level_bound_x2 = 64 * 60;
    ed->level_bound_y2 = 32 * 60;
    auto& spike = *get_leveleditor_database_element(*g, "spike");
    auto& antenna = *get_leveleditor_database_element(*g, "antenna");
    for (int i = 0; i < 2000; ++i) {
        lvlobj_parent* p = create_placeholder(*g, spike, (i % 64) * 60 + 30, (i / 64) * 60 + 30, 0, 1, 1);
        hlp_copy_tool_properties_to_newly_created_obj(spike, *p);
    }
    for (int i = 0; i < 200; ++i) {
        lvlobj_parent* p = create_placeholder(*g, antenna, (i % 64) * 60 + 30, 1800 + (i / 64) * 60, 0, 1, 1);
        hlp_copy_tool_properties_to_newly_created_obj(antenna, *p);
    }
    return g;
}

// Writing the level's text (the save's frame of work, without the disk).
void BM_LevelFileWrite(benchmark::State& state) {
    auto g = editor_with_level();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(leveleditor_level_text(*g, *the_level_editor(*g), &error));
}
BENCHMARK(BM_LevelFileWrite)->Unit(benchmark::kMillisecond);

// Reading it back into the editor: parse, empty the level, create every placeholder.
void BM_LevelFileLoad(benchmark::State& state) {
    auto g = editor_with_level();
    std::string error;
    const std::string text = *leveleditor_level_text(*g, *the_level_editor(*g), &error);
    for (auto _ : state) {
        LevelParseResult p = parse_level_text(text);
        clear_existing_level(*g);
        g->commit();
        apply_level(*g, *the_level_editor(*g), p.level);
        g->commit();
    }
}
BENCHMARK(BM_LevelFileLoad)->Unit(benchmark::kMillisecond);

// One drawn editor frame over that level with the spike's hover preview.
void BM_EditorFrame(benchmark::State& state) {
    auto g = editor_with_level();
    the_level_editor(*g)->select_quick_slot(3);
    for (auto _ : state) g->frame(true);
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

// The same frame with a screen of the interface over the level: 0 the tools window's catalogue
// (72 buttons), 1 its properties tab on the longest list, 2 the side bar with 19 level rows.
void BM_EditorFrameWithScreen(benchmark::State& state) {
    auto g = editor_with_level();
    level_editor* ed = the_level_editor(*g);
    const int screen = static_cast<int>(state.range(0));
    if (screen < 2) {
        ed->li_quicktool_slots[7] = get_leveleditor_database_element(*g, "trigg_ai");
        ed->select_quick_slot(7);
        ed->tools_window_tab = screen;
        ed->tools_widnow_open = true;
    } else {
        ed->select_quick_slot(3);
        Globals& gl = g->state<Globals>();
        load_leveleditor_campaignlist(*g);
        if (!gl.campaignList.campaigns.empty()) gl.currentCampaign = gl.campaignList.campaigns.front();
        if (CampaignRecord* c = current_campaign(*g))
            while (c->levels.size() < 19) c->levels.push_back(leveleditor_create_level_struct("L", "A level of the bench"));
        ed->level_select_window_open = true;
        level_editor_populate_level_list(*g, *ed);
    }
    for (int i = 0; i < 30; ++i) g->frame(true);
    for (auto _ : state) g->frame(true);
}
BENCHMARK(BM_EditorFrameWithScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// That level saved and played: the play job's frames from the file to the level standing in its
// room (the black room, styling, 2,200 objects with their hand-over, the grid and the wires).
std::unique_ptr<Game> saved_level() {
    auto g = editor_with_level();
    leveleditor_new_campaign(*g, false, false);
    auto& player = *get_leveleditor_database_element(*g, "player");
    lvlobj_parent* p = create_placeholder(*g, player, 150, 1770, 0, 1, 1);
    hlp_copy_tool_properties_to_newly_created_obj(player, *p);
    leveleditor_save_current_level(*g);
    for (int i = 0; i < 10 && level_job_running(*g); ++i) g->frame(false);
    return g;
}

void BM_PlayLoad(benchmark::State& state) {
    auto g = saved_level();
    for (auto _ : state) {
        leveleditor_play_current_level(*g, false);
        while (level_job_running(*g)) g->frame(false);
    }
}
BENCHMARK(BM_PlayLoad)->Unit(benchmark::kMillisecond);

// One drawn frame of the played level.
void BM_PlayedLevelFrame(benchmark::State& state) {
    auto g = saved_level();
    leveleditor_play_current_level(*g, false);
    while (level_job_running(*g)) g->frame(false);
    for (auto _ : state) g->frame(true);
}
BENCHMARK(BM_PlayedLevelFrame)->Unit(benchmark::kMillisecond);

// A drag over the whole screen at the widest zoom (128 x 72 = 9,216 cells) committed in one frame:
// Arg 0 into an empty level, Arg 1 again over the box it filled (every cell already holds a spike).
void BM_EditorDragFullScreenAtWidestZoom(benchmark::State& state) {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    g->start(g->room_id("level_editor"));
    g->frame(false);
    level_editor* ed = the_level_editor(*g);
    auto& spike = *get_leveleditor_database_element(*g, "spike");
    Globals& gl = g->state<Globals>();
    auto drag = [&] {
        gl.cursor_in_level_x = 30;
        gl.cursor_in_level_y = 30;
        run_tool_script(*g, *ed, spike.placement_script, spike, 0);
        run_tool_script(*g, *ed, spike.placement_script, spike, 1);
        gl.cursor_in_level_x = 127 * 60 + 30;
        gl.cursor_in_level_y = 71 * 60 + 30;
        run_tool_script(*g, *ed, spike.placement_script, spike, 1);
        run_tool_script(*g, *ed, spike.placement_script, spike, 2);
        g->commit();
    };
    if (state.range(0) == 1) {
        drag();
        for (int f = 0; f < 45; ++f) g->frame(false);
    }
    for (auto _ : state) {
        drag();
        state.PauseTiming();
        if (state.range(0) == 0) {
            clear_existing_level(*g);
            g->commit();
        }
        // The drag's border sparkles live at most 40 frames: let them end, as they do in play.
        for (int f = 0; f < 45; ++f) g->frame(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorDragFullScreenAtWidestZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
