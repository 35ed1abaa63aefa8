// The runtime knows no game content: no file under src/runtime/ names one of the game's sounds,
// one of its kinds or one of its room layers, nor the synthesiser's moods and effects the game's
// subsystems now own. A hazard's new sound, or a new kind, never needs a change there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_setup.hpp"
#include "harness.hpp"
#include "runtime/game.hpp"
#include "runtime/room_file.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// Whole words (letters, digits, underscores) of the source files of one folder, by file.
std::vector<std::pair<std::string, std::set<std::string>>> words_of(const fs::path& dir) {
    std::vector<std::pair<std::string, std::set<std::string>>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::set<std::string> words;
        std::string w;
        for (char c : ss.str() + ' ') {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') w += c;
            else if (!w.empty()) words.insert(std::exchange(w, {}));
        }
        out.push_back({fs::relative(e.path(), dir).string(), std::move(words)});
    }
    return out;
}

// The game's words as the real setup leaves them: every sound's name, every kind's name that is
// more than a common word (it has an underscore or a digit), every layer's name, and the names of
// the moods and effects the synthesiser no longer holds. The two names the runtime defines itself
// and the game adopts (the placeholder kind for unknown kinds and the default instance layer) are
// the runtime's own.
std::set<std::string> game_words() {
    test::Harness h(true);
    Game& g = h.g();
    std::set<std::string> out;
    for (size_t i = 0; i < g.sounds().size(); ++i) out.insert(g.sounds().def(static_cast<SoundAsset>(i)).name);
    for (size_t k = 0; k < g.kinds.size(); ++k) {
        const std::string& n = g.kinds.info(static_cast<KindId>(k)).name;
        if (n.find_first_of("_0123456789") != std::string::npos) out.insert(n);
    }
    for (const LayerDef& l : game_room_conventions().layers) out.insert(l.name);
    out.insert(game_room_conventions().grid_layer);
    for (const char* w : {"SfxKind", "MusicMood", "SynthEntry", "synth_catalogue", "calm_tutorial", "tense_challenge",
                          "sea_boss", "toy_boss", "heavy_boss", "final_boss", "disco_quiet", "jingle_victory",
                          "jingle_kill", "jingle_logo", "death_burst", "spike_rise", "spike_stab", "spike_warning",
                          "badball_shot", "icicle_fall", "block_fall", "block_break", "door_slide", "laser_hum",
                          "ambience_underwater", "ambience_brain", "logo_effect", "level_transition",
                          "entering_secret", "game_start"})
        out.insert(w);
    out.erase(placeholder_kind_name);
    out.erase(default_instance_layer);
    return out;
}

TEST(RuntimeWords, NoRuntimeFileNamesTheGamesSoundsKindsOrLayers) {
    const std::set<std::string> game = game_words();
    ASSERT_GT(game.size(), 200u);
    const auto files = words_of(fs::path(VARNOK_SOURCE_DIR) / "src" / "runtime");
    ASSERT_GT(files.size(), 50u) << "the runtime's sources were not found";
    for (const auto& [file, words] : files)
        for (const std::string& w : words)
            if (game.count(w)) ADD_FAILURE() << "src/runtime/" << file << " names " << w;
}

}  // namespace
}  // namespace vk
