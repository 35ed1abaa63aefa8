// varnok-soundgen: writes the game's synthesised sounds and music loops as .ogg files: every
// recipe the game's subsystems register at setup.
//
//   varnok-soundgen OUT_FOLDER [NAME...]
//
// With names, only those entries are written. Each line of output gives a file's length, peak and
// RMS level, so a run doubles as a quick check that nothing clips.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "platform/sound_file.hpp"
#include "runtime/game.hpp"
#include "runtime/sound_recipes.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: %s OUT_FOLDER [NAME...]\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "cannot make folder %s\n", out.c_str());
        return 1;
    }
    std::vector<std::string> only(argv + 2, argv + argc);
    int failures = 0, written = 0;
    // A headless game without sound, set up only to collect what its subsystems register; its
    // temporary user folder goes with it.
    vk::HeadlessOptions ho;
    ho.audio = false;
    vk::Backends backends = vk::make_headless_backends(ho);
    const std::string user_dir = backends.user_dir;
    std::vector<vk::SoundRecipe> recipes;
    {
        vk::Game game(std::move(backends));
        vk::setup_game(game);
        recipes = game.state<vk::SoundRecipes>().all;
    }
    std::filesystem::remove_all(user_dir, ec);
    for (const vk::SoundRecipe& e : recipes) {
        if (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end()) continue;
        vk::Pcm pcm = e.make(vk::synth_rate);
        double peak = 0, sum = 0;
        for (int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(s / 32768.0));
            sum += (s / 32768.0) * (s / 32768.0);
        }
        double rms = pcm.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.samples.size()));
        std::string err;
        std::string path = (out / (e.name + ".ogg")).string();
        if (!vk::write_ogg(path, pcm, e.music ? 0.4 : 0.5, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            ++failures;
            continue;
        }
        ++written;
        std::printf("%-22s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS  %7ju bytes\n", e.name.c_str(), pcm.seconds(),
                    20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)),
                    static_cast<uintmax_t>(std::filesystem::file_size(path, ec)));
    }
    if (written == 0 && failures == 0) {
        std::fprintf(stderr, "no entry of that name\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
