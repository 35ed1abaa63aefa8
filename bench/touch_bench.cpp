#include <benchmark/benchmark.h>

#include <memory>

#include "core/globals.hpp"
#include "game_setup.hpp"
#include "input/touch_controls.hpp"
#include "input/trigger_names.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// One frame's work of the on-screen controls in a room with the snail, scheme 0, two fingers down:
// one holding the stick, one on the big-jump button. The GUI pass's values and both steps.
void BM_TouchControlsFrame(benchmark::State& st) {
    auto g = std::make_unique<Game>(make_headless_backends());
    setup_game(*g);
    g->start(g->room_id("test_touch"));
    g->frame(false);
    g->state<Globals>().setting_mobile_control = 0;
    KeyMap* k = g->first<KeyMap>();
    Joystick* j = g->first<Joystick>();
    k->compute_drawn();
    j->compute_drawn();
    InputState& in = g->input_mut();
    in.touch[0] = {true, true, false, j->drawJoyStickPosX + 90, j->drawJoyStickPosY - 20};
    in.touch[1] = {true, true, false, k->drawBigJumpPosX, k->drawBigJumpPosY};
    for (auto _ : st) {
        k->compute_drawn();
        j->compute_drawn();
        k->step();
        j->step();
        benchmark::DoNotOptimize(j->isRight());
        benchmark::DoNotOptimize(k->isBigJumpPressed);
    }
}
BENCHMARK(BM_TouchControlsFrame);

// The key-binding page's listening call with four pads connected and nothing held (the usual case).
void BM_KeybindingListen(benchmark::State& st) {
    InputState in;
    for (auto& p : in.pads) p.connected = true;
    KeybindingListenResult r;
    for (auto _ : st) {
        keybinding_listen(in, r);
        benchmark::DoNotOptimize(r.keybinding_found);
    }
}
BENCHMARK(BM_KeybindingListen);

}  // namespace
}  // namespace vk
