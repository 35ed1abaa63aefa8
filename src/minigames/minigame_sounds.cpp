// The sounds of the gun, the blobs and the boss defeat, made in memory on first play from the
// synthesiser's effects, each take with a seed of its own.
#include <string>

#include "minigames/minigames.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

void register_minigame_sounds(Game& g) {
    Sounds& s = g.sounds();
    auto add = [&s](const std::string& name, SfxKind k, uint64_t seed) {
        s.add_generated(name, [k, seed] { return synth_effect(k, seed); });
    };
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        add("snd_mg_shot_" + n, SfxKind::laser, 2700 + i);
        add("snd_mg_shot_udw_" + n, SfxKind::badball_shot, 2710 + i);
        add("snd_mg_shot_hit_" + n, SfxKind::click, 2720 + i);
        add("snd_mg_shot_hit_udw_" + n, SfxKind::bubble_pop, 2730 + i);
    }
    add("snd_mg_metal", SfxKind::spike_stab, 2741);
    add("snd_mg_blob_bounce", SfxKind::bounce, 2742);
    add("snd_mg_blob_hit", SfxKind::land, 2743);
    add("snd_mg_blob_hit_udw", SfxKind::splash, 2744);
    add("snd_mg_blob_pop", SfxKind::bubble_pop, 2745);
    add("snd_mg_boss_explosion", SfxKind::explosion, 2746);
    add("snd_mg_debris", SfxKind::block_break, 2747);
    add("snd_mg_debris_udw", SfxKind::block_break_underwater, 2748);
    // The drone's two thrusters and the core's swirl, looping on emitters that follow them.
    add("snd_mg_drone_thruster", SfxKind::hum, 2749);
    add("snd_mg_core_swirl", SfxKind::laser_hum, 2750);
}

}  // namespace vk
