// A whole frame of a styled room at 1920 x 1080 on the GL renderer (an offscreen Mesa context), at
// each post-processing level: 0 (no frame image), 1 (grading), 2 (blur at 480 x 270 and bloom),
// 3 (a second blur pair). The room holds walls with their lines, the pattern background, a
// level styler and the post-processing object.
#include <benchmark/benchmark.h>

#include "game_setup.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "styling/styling_globals.hpp"

namespace vk {
namespace {

RoomDef styled_level(const char* styler) {
    RoomDef r;
    r.name = "pp_bench";
    r.width = 1920;
    r.height = 1080;
    r.layers = {{"OutsideRoom", 1000, true, true, 0x102030}, {"BackPatterns", 900}, {"BackDecoration", 800},
                {"Walls", 300},  {"WallLines", 200}, {"Instances", 0}, {"Fx_Player", -50}, {"Fx", -100},
                {"Spots", -200}, {"PostProcessing", -1000}};
    auto wall = [&](double i, double j, double sx, double sy) {
        r.instances.push_back({"wall", i * 60, j * 60, sx, sy, 0, 0xFFFFFF, "Walls", 0});
    };
    wall(0, 0, 32, 2);
    wall(0, 2, 2, 16);
    wall(30, 2, 2, 16);
    wall(2, 15, 10, 3);
    wall(15, 15, 15, 3);
    wall(6, 11, 5, 1);
    wall(18, 9, 6, 1);
    wall(24, 12, 2, 3);
    r.instances.push_back({styler, 0, 0, 1, 1, 0, 0xFFFFFF, "Instances", 0});
    r.instances.push_back({"wall_shader", 0, 0, 1, 1, 0, 0xFFFFFF, "Walls", 0});
    r.instances.push_back({"post_processing_draw", 0, 0, 1, 1, 0, 0xFFFFFF, "PostProcessing", 0});
    return r;
}

void BM_FrameAtPostProcessingLevel(benchmark::State& st) {
    std::string error;
    auto b = make_offscreen_backends({}, 1920, 1080, error);
    if (!b) {
        st.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    Game g(std::move(*b));
    SetupOptions o;
    o.player = false;
    setup_game(g, o);
    RoomDef room = styled_level("levelstyler");
    // The second argument leaves the pattern background out (its three layers cover the view).
    if (st.range(1) == 0)
        for (LayerDef& l : room.layers)
            if (l.name == "BackPatterns") l.visible = false;
    g.add_room(room);
    g.start(g.room_id("pp_bench"));
    g.state<Globals>().setting_post_processing = static_cast<int>(st.range(0));
    g.state<Globals>().setting_visual_details = 2;
    Draw& d = g.draw();
    SurfaceId probe = d.surface_create(1, 1);
    auto frame = [&] {
        g.frame(true);
        // Reading a pixel back waits until the frame has really been drawn.
        int w = 0, h = 0;
        benchmark::DoNotOptimize(g.backend.renderer->read_pixels(d.surface_texture(probe), w, h));
    };
    // The frame image and the targets come into being over the first frames.
    for (int k = 0; k < 5; ++k) frame();
    for (auto _ : st) frame();
    st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["draw_calls"] = g.backend.renderer->draw_calls();
}
BENCHMARK(BM_FrameAtPostProcessingLevel)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->ArgNames({"level", "pattern"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vk
