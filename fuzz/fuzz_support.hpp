#pragma once
// What the fuzz targets share: a headless game over a user folder of its own, the input split into
// parts, and a check that stops the run as a crash, so libFuzzer keeps the input that broke it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "runtime/game.hpp"

#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace vk::fuzz {

inline std::string bytes_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at each NUL byte into at most `parts` pieces (the last keeps any further NULs).
inline std::vector<std::string> split_parts(const uint8_t* data, size_t size, size_t parts) {
    std::vector<std::string> out;
    std::string s = bytes_of(data, size);
    size_t start = 0;
    while (out.size() + 1 < parts) {
        size_t nul = s.find('\0', start);
        if (nul == std::string::npos) break;
        out.push_back(s.substr(start, nul - start));
        start = nul + 1;
    }
    out.push_back(s.substr(start));
    return out;
}

// A headless game whose user folder (and, when asked, data folder) is removed with it.
struct FuzzGame {
    std::unique_ptr<Game> game;
    std::string user_dir, own_data_dir;

    explicit FuzzGame(bool full_setup, bool own_data = false) {
        HeadlessOptions o;
        if (own_data) {
            own_data_dir = make_temp_dir("varnok-fuzz-data");
            o.data_dir = own_data_dir;
        }
        Backends b = make_headless_backends(o);
        user_dir = b.user_dir;
        game = std::make_unique<Game>(std::move(b));
        if (full_setup) setup_game(*game);
    }
    ~FuzzGame() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
        if (!own_data_dir.empty()) std::filesystem::remove_all(own_data_dir, ec);
    }
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;
    Game& g() { return *game; }
    // Empties the user folder, so one input's files never meet the next one's.
    void clear_user_dir() {
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(user_dir, ec)) std::filesystem::remove_all(e.path(), ec);
    }
};

// The one game of a target's process, made on the first call (its arguments count only then).
inline FuzzGame& shared_game(bool full_setup, bool own_data = false) {
    static FuzzGame w(full_setup, own_data);
    return w;
}

// A temporary folder, removed with the object.
struct TempFolder {
    std::string path;
    explicit TempFolder(const std::string& prefix) : path(make_temp_dir(prefix)) {}
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace vk::fuzz
