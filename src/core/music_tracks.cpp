#include "core/music_tracks.hpp"

#include <unordered_map>

namespace vk {

namespace {

// The synthesiser's pieces by sound name, read once per game.
struct MusicTrackTable {
    bool built = false;
    std::unordered_map<std::string, MusicInfo> by_name;
};

}  // namespace

SoundAsset music_track(Game& g, const std::string& name) {
    SoundAsset a = g.sounds().find(name);
    if (a == no_sound_asset) g.log("music: no sound " + name + "; the controller plays nothing in its place");
    return a;
}

std::optional<MusicInfo> music_track_info(Game& g, SoundAsset track) {
    Sounds& snd = g.sounds();
    if (!snd.valid(track)) return std::nullopt;
    MusicTrackTable& t = g.state<MusicTrackTable>();
    if (!t.built) {
        for (const SynthEntry& e : synth_catalogue())
            if (e.music) t.by_name[e.name] = music_info(e.mood);
        t.built = true;
    }
    auto it = t.by_name.find(snd.def(track).name);
    if (it == t.by_name.end()) return std::nullopt;
    return it->second;
}

}  // namespace vk
