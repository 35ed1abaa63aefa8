/*
 * Keeps sound recipes in a list indexed by name and registers each one's sound, with the effect
 * helpers building recipes that pass through the same registration.
 */
#include "runtime/sound_recipes.hpp"

#include "runtime/game.hpp"

namespace vk {

const SoundRecipe* SoundRecipes::find(const std::string& name) const {
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : &all[it->second];
}

SoundAsset add_sound_recipe(Game& g, SoundRecipe r, const std::string& folder) {
    SoundRecipes& recipes = g.state<SoundRecipes>();
    // The next free index is offered; a known name keeps its old one, so a replacement stays in
    // place and other indices hold.
    auto [at, added] = recipes.by_name.emplace(r.name, recipes.all.size());
    if (added) recipes.all.push_back(r);
    else recipes.all[at->second] = r;
    const std::string file = folder + "/" + r.name + ".ogg";
    if (!g.files().resolve_read(file).empty()) return g.sounds().add_file(r.name, file, r.group, 1);
    return g.sounds().add_generated(r.name, [make = r.make] { return make(synth_rate); }, r.group, 1);
}

SoundAsset add_effect_sound(Game& g, const std::string& name, const Effect& e, uint64_t seed, bool loop) {
    SoundRecipe r;
    r.name = name;
    r.loop = loop;
    // The effect and seed are copied because the recipe may run long after this call returns.
    r.make = [e, seed](int rate) { return synth_effect(e, seed, rate); };
    return add_sound_recipe(g, std::move(r));
}

void add_effect_sounds(Game& g, std::initializer_list<EffectSound> sounds) {
    for (const EffectSound& s : sounds) add_effect_sound(g, s.name, s.effect, 1, s.loop);
}

}  // namespace vk
