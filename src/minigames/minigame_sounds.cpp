// The sounds of the gun, the blobs and the boss defeat, made in memory on first play from the
// synthesiser's effects, each take with a seed of its own.
#include <string>

#include "minigames/minigames.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"
#include "ai/ai_sounds.hpp"
#include "core/core_sounds.hpp"
#include "elements/element_sounds.hpp"
#include "player/player_sounds.hpp"

namespace vk {

void register_minigame_sounds(Game& g) {
    Sounds& s = g.sounds();
    auto add = [&s](const std::string& name, const Effect& k, uint64_t seed) {
        s.add_generated(name, [k, seed] { return synth_effect(k, seed); });
    };
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        add("snd_mg_shot_" + n, element_sounds::laser, 2700 + i);
        add("snd_mg_shot_udw_" + n, ai_sounds::badball_shot, 2710 + i);
        add("snd_mg_shot_hit_" + n, core_sounds::click, 2720 + i);
        add("snd_mg_shot_hit_udw_" + n, player_sounds::bubble_pop, 2730 + i);
    }
    add("snd_mg_metal", element_sounds::spike_stab, 2741);
    add("snd_mg_blob_bounce", element_sounds::bounce, 2742);
    add("snd_mg_blob_hit", player_sounds::land, 2743);
    add("snd_mg_blob_hit_udw", player_sounds::splash, 2744);
    add("snd_mg_blob_pop", player_sounds::bubble_pop, 2745);
    add("snd_mg_boss_explosion", core_sounds::explosion, 2746);
    add("snd_mg_debris", element_sounds::block_break, 2747);
    add("snd_mg_debris_udw", element_sounds::block_break_underwater, 2748);
    // The drone's two thrusters and the core's swirl, looping on emitters that follow them.
    add("snd_mg_drone_thruster", player_sounds::hum, 2749);
    add("snd_mg_core_swirl", element_sounds::laser_hum, 2750);
}

}  // namespace vk
