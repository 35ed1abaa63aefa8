/*
 * Registers the sounds and extra sprites that a number of kinds need, by asset name. Two tables,
 * each built on its first use, pair a kind's name with a list of asset names; a list shared by
 * several kinds is written once and extended row by row. declare_kind_assets walks both tables,
 * looks up each name in the game and hands the known ones to the kind. It has to run after the
 * kinds, sounds and sprites are registered, since a name not found by then is logged and left out.
 */
#include "core/kind_assets.hpp"

#include "runtime/sounds.hpp"

namespace vk {

const std::vector<KindSounds>& kind_sounds_table() {
    // The spikes' four takes and their warnings, dry and under water.
    static const std::vector<const char*> spikes = {
        "snd_spike_1", "snd_spike_2", "snd_spike_3", "snd_spike_4",
        "snd_spike_underwater_1", "snd_spike_underwater_2", "snd_spike_underwater_3", "snd_spike_underwater_4",
        "snd_spike_warning", "snd_spike_warning_underwater"};
    // Takes the first list by value and appends to that copy, so the shared list stays unchanged
    // for the rows that use it later.
    auto with = [](std::vector<const char*> a, const std::vector<const char*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A boss's fall: the explosions, the debris and (for most) the victory jingle.
    static const std::vector<const char*> defeat = {"snd_mg_boss_explosion", "snd_mg_debris", "snd_mg_debris_udw"};
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The shared lists must stand above it, because its initialiser copies from them.
    static const std::vector<KindSounds> table = {
        {"player", {"snd_hum", "snd_land", "snd_jump", "snd_beep", "snd_pickup", "snd_click", "snd_death_burst",
                    "snd_splash", "snd_respawn", "snd_failure"}},
        {"levelstyler", {"snd_level_start", "snd_level_transition", "snd_entering_secret"}},
        {"ai_general", with(spikes, {"snd_laser_loop", "snd_laser"})},
        {"spike", spikes},
        {"spikewarning", spikes},
        {"exploration_point", {"snd_exploration_point"}},
        {"conveyor_belt", {"snd_conveyor"}},
        {"door", {"snd_door_slide"}},
        {"sh_enemy_splitty", with(defeat, {"mus_boss_victory"})},
        {"waterboss", with(defeat, {"snd_waterboss_voice", "mus_boss_victory"})},
        {"danceboss_head", with(defeat, {"snd_danceboss_kopter", "mus_boss_victory"})},
        {"basketboss", with(defeat, {"mus_boss_victory"})},
        {"boss", with(defeat, {"snd_mg_drone_thruster"})},
        {"boss_p2", with(defeat, {"mus_squid_kill"})},
    };
    return table;
}

const std::vector<KindSprites>& kind_sprites_table() {
    static const std::vector<const char*> traps = {"spr_spike", "spr_spikewarning", "spr_cat", "spr_catwarning"};
    static const std::vector<const char*> defeat = {"spr_mg_circle", "spr_part_shot_impact", "spr_part_small_flare"};
    // The shared list comes first in the result: waterboss gets the three defeat sprites and then
    // spr_ink.
    auto with = [](std::vector<const char*> a, const std::vector<const char*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    static const std::vector<KindSprites> table = {
        // The lights, glows and wall outlines of every styled room.
        {"levelstyler", {"spr_flare", "spr_wall_line"}},
        {"player", {"spr_snail_body", "spr_snail_shell"}},
        // Squid's face, and the traps it sets.
        {"ai_general", with(traps, {"spr_ai_brow", "spr_ai_pupil", "spr_ai_mouth_smile", "spr_trap_flare"})},
        {"spike", traps},
        {"spikewarning", traps},
        {"sh_enemy_splitty", defeat},
        {"waterboss", with(defeat, {"spr_ink"})},
        {"danceboss_head", with(defeat, {"spr_danceboss_head_broken", "spr_danceboss_leg_broken"})},
        {"basketboss", with(defeat, {"spr_basketboss_broken"})},
        {"boss", with(defeat, {"spr_final_boss_flame"})},
        {"boss_p2", defeat},
    };
    return table;
}

void declare_kind_assets(Game& g) {
    for (const KindSounds& row : kind_sounds_table()) {
        const KindId k = g.kinds.find(row.kind);
        // A kind that is not found costs only its own row; the loop goes on with the next one.
        if (k == no_kind) {
            g.log(std::string("sounds declared for an unknown kind: ") + row.kind);
            continue;
        }
        std::vector<std::string> names;
        for (const char* s : row.sounds) {
            // Only the unknown name is dropped, and the row's other sounds are still added.
            if (g.sounds().find(s) == no_sound_asset) g.log(std::string("unknown sound declared for ") + row.kind + ": " + s);
            else names.emplace_back(s);
        }
        g.kinds.add_sounds(k, names);
    }
    for (const KindSprites& row : kind_sprites_table()) {
        const KindId k = g.kinds.find(row.kind);
        if (k == no_kind) {
            g.log(std::string("sprites declared for an unknown kind: ") + row.kind);
            continue;
        }
        std::vector<std::string> names;
        for (const char* s : row.sprites) {
            // Sprites follow the same rule as sounds: an unknown name is logged and skipped
            // without losing the rest of the row.
            if (g.sprites.find(s) == no_sprite) g.log(std::string("unknown sprite declared for ") + row.kind + ": " + s);
            else names.emplace_back(s);
        }
        g.kinds.add_sprites(k, names);
    }
}

}  // namespace vk
