// The game executable: SDL, the real backends, the start-up room and the frame loop.
// Command line: `--record FILE` writes the keys played to FILE in the input-file format of
// varnok-headless; with `--room NAME` the game starts in that room with the play generator seeded
// as varnok-headless seeds it (1), so that the recording replays there. `--input FILE` plays such a
// file in the window, frame by frame as varnok-headless plays it (the keyboard still works beside it).
#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/music.hpp"
#include "game_setup.hpp"
#include "platform/al_audio.hpp"
#include "platform/curl_http.hpp"
#include "platform/null_audio.hpp"
#include "platform/frame_pacer.hpp"
#include "platform/freetype_fonts.hpp"
#include "platform/stb_images.hpp"
#include "platform/zip_archiver.hpp"
#include "platform/headless.hpp"
#include "platform/recording_input.hpp"
#include "platform/sdl_input.hpp"
#include "platform/sdl_window.hpp"
#include "platform/steady_clock.hpp"
#include "platform/system_desktop.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"

namespace {

// The user's folder: ~/.local/share/varnok/ (no organisation folder). When SDL cannot give one,
// a temporary folder keeps the game playable, though nothing it saves outlives the run.
std::string user_folder() {
    if (char* p = SDL_GetPrefPath("", "varnok")) {
        std::string dir = p;
        SDL_free(p);
        return dir;
    }
    std::fprintf(stderr, "varnok: no user folder (%s); saving into a temporary folder\n", SDL_GetError());
    return vk::make_temp_dir("varnok-user");
}

struct Options {
    std::string record, room, input;
};

int run(const Options& opt, std::shared_ptr<vk::ReplayInput> replay) {
    std::string error;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    vk::WindowSize size = vk::initial_window_size(usable.w, usable.h);
    std::shared_ptr<vk::SdlWindow> window = vk::SdlWindow::open(size.w, size.h, "Varnok", error);
    if (!window) {
        std::fprintf(stderr, "varnok: %s\n", error.c_str());
        return 1;
    }

    vk::Backends b;
    b.data_dir = vk::find_data_dir();
    b.user_dir = user_folder();
    b.window = window;
    b.renderer = vk::make_window_renderer();
    auto input = std::make_shared<vk::SdlInput>(b.data_dir + "/gamecontrollerdb.txt");
    input->set_window_size(window->width(), window->height());
    b.input = input;
    if (replay) {
        replay->set_inner(input);
        b.input = replay;
    }
    if (!opt.record.empty()) {
        auto rec = std::make_shared<vk::RecordingInput>(b.input);
        if (!rec->open(opt.record, error)) {
            std::fprintf(stderr, "varnok: %s\n", error.c_str());
            return 1;
        }
        b.input = rec;
    }
    auto clock = std::make_shared<vk::SteadyClock>();
    b.clock = clock;
    b.system = std::make_shared<vk::DesktopSystem>();
    b.audio = vk::make_al_audio();
    if (!b.audio) {
        std::fprintf(stderr, "varnok: no sound device; playing silently\n");
        b.audio = std::make_shared<vk::NullAudio>();
    }
    b.fonts = vk::make_freetype_rasterizer();
    b.images = vk::make_stb_image_codec();
    b.http = vk::make_curl_http();
    b.archiver = vk::make_zip_archiver();

    vk::Game game(b);
    vk::setup_game(game);
    if (replay) replay->script().set_room_source([&game] { return game.room_name(); });
    // The sounds are made on worker threads while the game starts; the frames do not wait for the
    // tracks. The sprites are painted as rooms first show them.
    vk::make_start_sounds_ahead(game);
    game.sounds().set_wait_for_made_ahead(false);
    // Each room makes ahead what its kinds can play as it starts.
    game.sounds().set_make_room_sounds_ahead(true);
    // Saves are written on a thread of their own; the game waits for them when it ends.
    game.files().set_writes_behind(true);
    // Room files that could not be used are said at once; the game goes on without them. Rooms
    // with no file yet play as empty rooms: one line for them all.
    const vk::RoomLoadReport& report = game.state<vk::RoomLoadReport>();
    for (const std::string& e : report.errors) std::fprintf(stderr, "varnok: %s\n", e.c_str());
    if (!report.missing.empty())
        std::fprintf(stderr, "varnok: %zu rooms have no room file yet and play as empty rooms (%s%s)\n",
                     report.missing.size(), report.missing.front().c_str(), report.missing.size() > 1 ? ", ..." : "");
    // From here on the game's log lines go to standard error as they come.
    game.set_log_sink([](const std::string& line) { std::fprintf(stderr, "varnok: %s\n", line.c_str()); });
    vk::RoomId first = game.room_id(vk::start_room_name());
    if (first == vk::no_room) {
        if (game.rooms().empty()) {
            std::fprintf(stderr, "varnok: the game has no rooms\n");
            return 1;
        }
        std::fprintf(stderr, "varnok: no start room \"%s\"; starting in the first room\n", vk::start_room_name().c_str());
        first = 0;
    }
    if (!opt.room.empty()) {
        first = game.room_id(opt.room);
        if (first == vk::no_room) {
            std::fprintf(stderr, "varnok: no room \"%s\"\n", opt.room.c_str());
            return 1;
        }
    }
    // Seeded as varnok-headless seeds its run, so that a recording made here replays there and a
    // file played here plays as it does there.
    if (!opt.room.empty() || replay) game.rng.set_seed(1);
    vk::start_run(game, first);

    vk::FramePacer pacer(*clock, [] { std::this_thread::yield(); });
    for (;;) {
        vk::FramePacer::Settings s;
        s.frame_rate = game.frame_rate();
        s.timing = game.timing();
        s.sleep_margin_ms = game.sleep_margin_ms();
        s.refresh_hz = window->refresh_hz();
        // While counting vertical syncs each swap has to wait for one, whatever the player's choice.
        window->set_swap_interval(vk::FramePacer::counts_vsync(s) || window->vsync() ? 1 : 0);
        int due = pacer.wait_for_frames(s);
        bool quit = false;
        for (int k = 0; k < due && !quit; ++k) {
            // Only the last due frame is drawn; the ones before catch up on a stall, drawn only when
            // they bring input (the interfaces read their buttons while they draw).
            pacer.frame_started();
            game.set_delta_time_us(pacer.delta_us());
            game.set_fps(pacer.fps());
            if (k == due - 1) game.frame(true);
            else game.frame_drawn_on_input();
            quit = game.input().quit_requested || game.ended();
        }
        if (quit) break;
        window->present();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if ((a == "--record" || a == "--room" || a == "--input") && k + 1 < argc) {
            (a == "--record" ? opt.record : a == "--room" ? opt.room : opt.input) = argv[++k];
        } else {
            std::fprintf(stderr, "usage: varnok [--record FILE] [--room NAME] [--input FILE]\n");
            return 2;
        }
    }
    // The input file is read before anything starts: one that cannot be played ends the run at once.
    std::shared_ptr<vk::ReplayInput> replay;
    if (!opt.input.empty()) {
        std::string error;
        replay = std::make_shared<vk::ReplayInput>(nullptr);
        if (!replay->open(opt.input, error)) {
            std::fprintf(stderr, "varnok: %s\n", error.c_str());
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "varnok: SDL did not start: %s\n", SDL_GetError());
        return 1;
    }
    int code = run(opt, std::move(replay));
    SDL_Quit();
    return code;
}
