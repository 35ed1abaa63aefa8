// Every sound the game's setup registers, made and hashed sample by sample against a golden file:
// a sound whose recipe moves, or whose owner registers it in another place, must come out the
// same to the last sample, under the same name, group and gain. The music's timing (what the
// beat-driven objects read) is part of each track's line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/music_tracks.hpp"
#include "harness.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

std::string golden_path() { return std::string(VARNOK_SOURCE_DIR) + "/tests/content/data/sound_hashes.txt"; }

uint64_t fnv(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xff;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// One line per sound, by name: its group, gain, format, length and a hash of its samples.
std::map<std::string, std::string> sound_lines(Game& g) {
    std::map<std::string, std::string> out;
    Sounds& snd = g.sounds();
    for (size_t i = 0; i < snd.size(); ++i) {
        const SoundAssetDef& d = snd.def(static_cast<SoundAsset>(i));
        std::ostringstream line;
        line << "group " << static_cast<int>(d.group) << " gain " << d.gain;
        if (d.generate) {
            const Pcm p = d.generate();
            uint64_t h = 0xcbf29ce484222325ULL;
            for (int16_t s : p.samples) h = fnv(h, static_cast<uint16_t>(s));
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
            line << " rate " << p.rate << " channels " << p.channels << " samples " << p.samples.size() << " hash "
                 << hex;
        } else {
            line << " file " << d.path;
        }
        if (std::optional<MusicInfo> m = music_track_info(g, static_cast<SoundAsset>(i)))
            line << " music bpm " << m->bpm << " grid " << m->grid_s << " bars " << m->bars << " beats "
                 << m->beats_per_bar << " tail " << m->tail_s;
        out[d.name] = line.str();
    }
    return out;
}

TEST(SoundGolden, EverySoundOfTheSetupComesOutAsItsGoldenLine) {
    test::Harness h(true);
    const std::map<std::string, std::string> lines = sound_lines(h.g());
    std::ifstream in(golden_path());
    if (!in || std::getenv("VARNOK_UPDATE_GOLDEN")) {
        std::ofstream o(golden_path());
        for (const auto& [name, line] : lines) o << name << ' ' << line << '\n';
        GTEST_SKIP() << "golden file written: " << golden_path();
    }
    std::map<std::string, std::string> golden;
    for (std::string row; std::getline(in, row);) {
        const size_t sp = row.find(' ');
        if (sp != std::string::npos) golden[row.substr(0, sp)] = row.substr(sp + 1);
    }
    for (const auto& [name, line] : golden) {
        auto it = lines.find(name);
        if (it == lines.end()) ADD_FAILURE() << name << " is no longer registered";
        else EXPECT_EQ(it->second, line) << name;
    }
    for (const auto& [name, line] : lines)
        if (!golden.count(name)) ADD_FAILURE() << name << " is new: " << line;
}

}  // namespace
}  // namespace vk
