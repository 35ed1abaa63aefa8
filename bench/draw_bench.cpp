// Drawing throughput: 10,000 sprites a frame through Draw, headless and with the GL renderer on an
// offscreen Mesa context. Rates come from real time: the GL figure waits for the GPU, which CPU time
// does not see.
#include <benchmark/benchmark.h>

#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

constexpr int sprite_count = 10000;

void add_sprites(Game& g) {
    for (int k = 0; k < 8; ++k) {
        SpriteDef d;
        d.name = "bench_" + std::to_string(k);
        d.width = 24 + k * 4;
        d.height = 24;
        d.xorigin = d.width / 2.0;
        d.yorigin = 12;
        d.frames = 4;
        d.paint = [k](Canvas& c, int f) {
            c.circle(c.width() / 2.f, 12, 10, rgba(static_cast<uint8_t>(40 * k), static_cast<uint8_t>(60 * f), 200));
        };
        g.sprites.add(d);
    }
    RoomDef r;
    r.name = "bench";
    g.add_room(r);
    g.start(0);
    g.draw().build_atlas();
}

// One frame: 10,000 sprites of eight kinds, turned, scaled and tinted, in the world pass.
void draw_frame(Game& g, int64_t t) {
    Draw& d = g.draw();
    d.begin_frame();
    d.begin_world(g.view());
    for (int i = 0; i < sprite_count; ++i) {
        double x = (i * 37) % 1920, y = (i * 53) % 1080;
        d.sprite_ext(static_cast<SpriteId>(i % 8), (i + t) % 4, x, y, 1 + (i % 3) * 0.25, 1, (i + t) % 360,
                     0xFFFFFF - static_cast<uint32_t>(i % 64), 0.9);
    }
    d.end_world();
    d.begin_gui();
    d.end_frame();
}

void BM_Draw10kSpritesHeadless(benchmark::State& st) {
    Game g(make_headless_backends());
    add_sprites(g);
    int64_t t = 0;
    for (auto _ : st) draw_frame(g, t++);
    st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["draw_calls"] = g.backend.renderer->draw_calls();
}
BENCHMARK(BM_Draw10kSpritesHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Draw10kSpritesOffscreenGl(benchmark::State& st) {
    std::string error;
    auto b = make_offscreen_backends({}, 1920, 1080, error);
    if (!b) {
        st.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    Game g(std::move(*b));
    add_sprites(g);
    Draw& d = g.draw();
    SurfaceId probe = d.surface_create(1, 1);
    int64_t t = 0;
    for (auto _ : st) {
        draw_frame(g, t++);
        // Reading a pixel back waits until the frame has really been drawn.
        int w = 0, h = 0;
        benchmark::DoNotOptimize(g.backend.renderer->read_pixels(d.surface_texture(probe), w, h));
    }
    st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["draw_calls"] = g.backend.renderer->draw_calls();
}
BENCHMARK(BM_Draw10kSpritesOffscreenGl)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk
