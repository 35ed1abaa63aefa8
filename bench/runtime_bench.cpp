/*
 * Starts a headless game in a bare room, fills it with moving instances, then times undrawn
 * frames.
 */
#include <benchmark/benchmark.h>

#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

class stepper : public Instance {
public:
    double t = 0;
    void step() override {
        t += 1;
        // With t in radians after scaling, x swings about 200 px right and back every 628 steps.
        x += std::sin(t * 0.01);
    }
};

// Frames per second of a room with 2,000 stepping instances (no drawing).
void BM_Frame2000Steppers(benchmark::State& st) {
    Game g(make_headless_backends());
    g.kinds.add<stepper>("stepper");
    RoomDef r;
    r.name = "bench";
    g.add_room(r);
    g.start(0);
    for (int i = 0; i < 2000; ++i) g.create<stepper>(i % 1920, i / 2, "Instances");
    for (auto _ : st) g.frame(false);
    // The rate divides by wall-clock time, not CPU time, because of UseRealTime below.
    st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame2000Steppers)->UseRealTime();

}  // namespace
}  // namespace vk
