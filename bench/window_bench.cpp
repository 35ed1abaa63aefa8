// The game in a real window (an X display is needed; Xvfb serves): start-up to the first drawn
// frame, the worst frame over ten room changes and the peak memory, each in a fresh process, beside
// a minimal OpenGL program (a window, its context, a cleared frame) in a fresh process of its own.
// Every figure is in milliseconds or megabytes of real time and resident memory. The children are
// forked, so they count the pages the benchmark process holds: run these alone
// (--benchmark_filter=Window) for true peaks.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "core/music.hpp"
#include "game_setup.hpp"
#include "platform/curl_http.hpp"
#include "platform/freetype_fonts.hpp"
#include "platform/headless.hpp"
#include "platform/null_audio.hpp"
#include "platform/sdl_input.hpp"
#include "platform/sdl_window.hpp"
#include "platform/stb_images.hpp"
#include "platform/steady_clock.hpp"
#include "platform/system_desktop.hpp"
#include "platform/zip_archiver.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

using Clock = std::chrono::steady_clock;

// The desktop as it is, but for the language it reports.
class LanguageSystem final : public DesktopSystem {
public:
    explicit LanguageSystem(std::string code) : code_(std::move(code)) {}
    std::string os_language() const override { return code_; }

private:
    std::string code_;
};

struct ChildFigures {
    double first_frame_ms = -1;
    double worst_change_ms = -1;
    double median_frame_ms = -1;  // of the frames after the room changes, for scale
    double worst_start_frame_ms = -1;  // of the second of play in the start room after its first frame
    double peak_mb = -1;
};

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A minimal OpenGL program: a window with its context, one cleared frame shown, then a second of
// frames, as the game's own window shows them. At 1280 by 720, or (game_size) as the game's window
// is at start: opened at its first size, then the display's size and full screen, as the game
// without a settings file does.
ChildFigures minimal_gl(Clock::time_point t0, bool game_size) {
    ChildFigures f;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return f;
    SDL_Rect usable{};
    if (game_size && SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    const WindowSize size = game_size ? initial_window_size(usable.w, usable.h) : WindowSize{1280, 720};
    std::string error;
    auto w = SdlWindow::open(size.w, size.h, "minimal", error);
    if (!w) return f;
    if (game_size) {
        w->set_fullscreen(true);
        w->set_size(w->display_width(), w->display_height());
        w->set_position(0, 0);
    }
    for (int k = 0; k < 60; ++k) {
        glClearColor(0.1f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        w->present();
        if (k == 0) f.first_frame_ms = ms_since(t0);
    }
    f.peak_mb = peak_mb();
    w.reset();
    SDL_Quit();
    return f;
}

// The game as its executable starts it (silent: the benchmark needs no sound card), to its first
// shown frame; then a second of play in the start room and ten room changes, each followed by a
// few frames, timing every frame.
ChildFigures game(Clock::time_point t0, const char* language) {
    ChildFigures f;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return f;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    WindowSize size = initial_window_size(usable.w, usable.h);
    std::string error;
    std::shared_ptr<SdlWindow> window = SdlWindow::open(size.w, size.h, "Varnok", error);
    if (!window) return f;
    Backends b;
    b.data_dir = find_data_dir();
    b.user_dir = make_temp_dir("varnok-bench-user");
    b.window = window;
    b.renderer = make_window_renderer();
    auto input = std::make_shared<SdlInput>(b.data_dir + "/gamecontrollerdb.txt");
    input->set_window_size(window->width(), window->height());
    b.input = input;
    b.clock = std::make_shared<SteadyClock>();
    b.system = std::make_shared<LanguageSystem>(language);
    b.audio = std::make_shared<NullAudio>();
    b.fonts = make_freetype_rasterizer();
    b.images = make_stb_image_codec();
    b.http = make_curl_http();
    b.archiver = make_zip_archiver();
    {
        Game g(b);
        setup_game(g);
        make_start_sounds_ahead(g);
        g.sounds().set_wait_for_made_ahead(false);
        g.files().set_writes_behind(true);
        g.start(g.room_id(start_room_name()));
        g.frame(true);
        window->present();
        f.first_frame_ms = ms_since(t0);
        f.worst_start_frame_ms = 0;
        for (int k = 0; k < 60; ++k) {
            const Clock::time_point s = Clock::now();
            g.frame(true);
            window->present();
            f.worst_start_frame_ms = std::max(f.worst_start_frame_ms, ms_since(s));
        }
        const char* rooms[] = {"test_squid", "test_water", "test_blocks", "test_conveyor", "test_pads",
                               "test_big",   "test_walls", "test_mover",  "test_shaft",    "demo_room"};
        f.worst_change_ms = 0;
        std::vector<double> times;
        for (const char* r : rooms) {
            g.goto_room(r);
            for (int k = 0; k < 10; ++k) {
                const Clock::time_point s = Clock::now();
                g.frame(true);
                window->present();
                times.push_back(ms_since(s));
                f.worst_change_ms = std::max(f.worst_change_ms, times.back());
            }
        }
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        f.median_frame_ms = times[times.size() / 2];
        f.peak_mb = peak_mb();
    }
    const std::string user_dir = b.user_dir;
    b = Backends{};  // the renderer goes while its context is still there
    window.reset();
    SDL_Quit();
    std::filesystem::remove_all(user_dir);
    return f;
}

// Runs one of the two in a fresh process, the game with the given system language; false when it
// could not run.
// which: 0 the minimal program at 1280 by 720, 3 the minimal program at the game's size, else the game.
bool in_child(int which, const char* language, ChildFigures& out) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fd[0]);
        ChildFigures f = which == 0 || which == 3 ? minimal_gl(t0, which == 3) : game(t0, language);
        ssize_t n = write(fd[1], &f, sizeof f);
        _exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fd[1]);
    ssize_t n = read(fd[0], &out, sizeof out);
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != static_cast<ssize_t>(sizeof out)) std::fprintf(stderr, "window child ended with status %d\n", status);
    return n == static_cast<ssize_t>(sizeof out) && out.first_frame_ms >= 0;
}

// Arg 0: the minimal program; 1: the game in English; 2: the game in Simplified Chinese; 3: the
// minimal program in a window of the game's size and full screen (the fair scale for the game's
// peak memory, whose frame buffers have the display's size).
void BM_WindowStartupAndPeak(benchmark::State& st) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    const int which = static_cast<int>(st.range(0));
    const char* language = which == 2 ? "zh-CN" : "en-US";
    double first_frame = 0, peak = 0, worst_change = 0, median = 0, worst_start = 0;
    int runs = 0;
    for (auto _ : st) {
        ChildFigures f;
        if (!in_child(which, language, f)) {
            st.SkipWithError("the child process did not open its window");
            return;
        }
        first_frame += f.first_frame_ms;
        peak += f.peak_mb;
        worst_change = std::max(worst_change, f.worst_change_ms);
        worst_start = std::max(worst_start, f.worst_start_frame_ms);
        median += f.median_frame_ms;
        ++runs;
    }
    st.counters["first_frame_ms"] = first_frame / runs;
    st.counters["peak_MB"] = peak / runs;
    if (which == 1 || which == 2) {
        st.counters["worst_room_change_frame_ms"] = worst_change;
        st.counters["median_frame_ms"] = median / runs;
        st.counters["worst_start_frame_ms"] = worst_start;
    }
}
BENCHMARK(BM_WindowStartupAndPeak)->Arg(0)->Arg(3)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vk
