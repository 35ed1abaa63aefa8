// varnok-roomcheck: loads every room of the room order with the full game setup and reports what
// is wrong with them: damaged lines, missing files, unknown kinds, instances outside their room,
// unknown layers. Exit 0 when clean, 1 on errors, 2 on bad options.
#include <cstdio>
#include <filesystem>
#include <string>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"
#include "runtime/room_loader.hpp"

int main(int argc, char** argv) {
    vk::HeadlessOptions o;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "--data-dir" && k + 1 < argc) {
            o.data_dir = argv[++k];
        } else {
            std::fprintf(stderr, "usage: varnok-roomcheck [--data-dir DIR]\n");
            return 2;
        }
    }
    vk::Backends b = vk::make_headless_backends(o);
    const std::string user_dir = b.user_dir;  // a fresh temporary folder, removed at the end
    bool clean = false;
    {
        vk::Game g(std::move(b));
        vk::setup_game(g);
        vk::RoomCheck c = vk::check_rooms(g);
        for (const auto& e : c.errors) std::printf("error: %s\n", e.c_str());
        for (const auto& w : c.warnings) std::printf("warning: %s\n", w.c_str());
        std::printf("%zu rooms checked in %s: %zu errors, %zu warnings\n", g.rooms().size(),
                    g.files().data_dir().c_str(), c.errors.size(), c.warnings.size());
        clean = c.errors.empty();
    }
    std::error_code ec;
    if (!user_dir.empty()) std::filesystem::remove_all(user_dir, ec);
    return clean ? 0 : 1;
}
