/*
 * Finds a track's sound by name, and goes back from a sound to its recipe for the musical timing.
 */
#include "core/music_tracks.hpp"

#include "runtime/sound_recipes.hpp"

namespace vk {

SoundAsset music_track(Game& g, const std::string& name) {
    SoundAsset a = g.sounds().find(name);
    if (a == no_sound_asset) g.log("music: no sound " + name + "; the controller plays nothing in its place");
    return a;
}

std::optional<MusicInfo> music_track_info(Game& g, SoundAsset track) {
    Sounds& snd = g.sounds();
    if (!snd.valid(track)) return std::nullopt;
    // Recipes are found by the sound's name, not its handle, so the handle must pass valid before
    // def is read.
    const SoundRecipe* r = g.state<SoundRecipes>().find(snd.def(track).name);
    if (!r) return std::nullopt;
    return r->music;
}

}  // namespace vk
