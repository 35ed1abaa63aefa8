#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

class Game;

// One synthesised sound of the game, by name: how to make it, and for music its timing.
struct SoundRecipe {
    std::string name;  // the sound's name, and its file name without ".ogg"
    SoundGroup group = SoundGroup::fx;
    bool loop = false;               // meant to be played looping (music and hums)
    std::optional<MusicInfo> music;  // a piece of music: where its beats fall and how long it is
    // Makes the samples at a rate; it must use nothing but its own captured values, since it may
    // run on a worker thread (Sounds::make_ahead) or in the sound tool.
    std::function<Pcm(int rate)> make;
};

// Every recipe the game's subsystems registered, in the order they came; reached through
// `game.state<SoundRecipes>()`.
struct SoundRecipes {
    std::vector<SoundRecipe> all;
    std::unordered_map<std::string, size_t> by_name;  // index in `all`
    const SoundRecipe* find(const std::string& name) const;
};

// Registers a recipe, replacing one of the same name, and its sound: the file `folder/<name>.ogg`
// when the game's folders hold one, else the PCM made in memory on first play. Called by each
// subsystem at setup for the sounds it owns.
SoundAsset add_sound_recipe(Game& g, SoundRecipe r, const std::string& folder = "sounds");

// An effect's take under a name, made at the synthesiser's rate.
SoundAsset add_effect_sound(Game& g, const std::string& name, const Effect& e, uint64_t seed, bool loop = false);

// A subsystem's table of effects, each registered as its first take.
struct EffectSound {
    const char* name;
    const Effect& effect;
    bool loop = false;
};
void add_effect_sounds(Game& g, std::initializer_list<EffectSound> sounds);

}  // namespace vk
