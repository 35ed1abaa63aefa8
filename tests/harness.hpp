#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

namespace vk::test {

// A headless game for tests: fresh user folder, scripted input, no window or sound card.
struct Harness {
    std::shared_ptr<ScriptedInput> input;
    std::shared_ptr<NullSystem> system;
    std::unique_ptr<Game> game;
    std::string temp_user_dir;  // made for this harness and removed with it

    explicit Harness(bool full_setup = false, HeadlessOptions o = {}) {
        Backends b = make_headless_backends(o);
        if (o.user_dir.empty()) temp_user_dir = b.user_dir;
        input = std::static_pointer_cast<ScriptedInput>(b.input);
        system = std::static_pointer_cast<NullSystem>(b.system);
        game = std::make_unique<Game>(std::move(b));
        if (full_setup) setup_game(*game);
    }
    ~Harness() {
        game.reset();
        if (!temp_user_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(temp_user_dir, ec);
        }
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    Game& g() { return *game; }
    // Runs n frames (drawing included when draw is true).
    void frames(int n, bool draw = false) {
        for (int i = 0; i < n; ++i) game->frame(draw);
    }
    int next_frame() const { return static_cast<int>(game->frame_number()) + 1; }
};

// Runs drawn frames until every one of the sprites has its frames in the atlas (painting ahead runs
// on a worker), for up to about two seconds; true when they all have.
inline bool frames_until_painted(Game& g, const std::vector<SpriteId>& ids) {
    auto all_painted = [&] {
        for (SpriteId s : ids)
            if (g.sprites.get(s).regions.empty()) return false;
        return true;
    };
    for (int k = 0; k < 2000 && !all_painted(); ++k) {
        g.frame(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all_painted();
}

// Where render tests write their pictures: render/ beside the test binary (made when missing).
inline std::string render_output_dir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = (ec ? std::filesystem::current_path() : exe.parent_path()) / "render";
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

}  // namespace vk::test
