// varnok-soundgen: writes the game's synthesised sounds and music loops as .ogg files.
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

#include "platform/sound_file.hpp"
#include "runtime/synth.hpp"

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
    for (const vk::SynthEntry& e : vk::synth_catalogue()) {
        if (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end()) continue;
        vk::Pcm pcm = vk::synth_entry(e);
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
