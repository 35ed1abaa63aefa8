/*
 * Gathers the helpers that hazards and enemies share: directions, palette colours, sight lines,
 * squash springs and positioned sounds. What belongs to the game sits in g.state: the kind ids
 * that the sight and obstacle tests read through enemy_kinds, a reused list of hits and the
 * respawn grace. Wobble and LoopVoice belong to the caller instead. autowhobble_ini has to run
 * before the first autowhobble_update, or that update takes the whole position for movement, and a
 * LoopVoice keeps one voice handle from start to stop.
 */
#include "elements/enemy_common.hpp"

#include <algorithm>
#include <vector>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

double point_direction(double x1, double y1, double x2, double y2) {
    // The y difference is negated because y grows downward while angles run counterclockwise. From
    // (0, 0) to (0, -10) gives 90, and to (0, 10) gives -90, which the next line turns into 270.
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180 / enemy_pi;
    return d < 0 ? d + 360 : d;
}

int enemy_difficulty(Game& g) { return std::clamp(g.state<Globals>().save_difficulty, 0, 3); }
bool in_community_level(Game& g) { return exists_named(g, "in_community_level"); }
bool disco_styler(Game& g) { return exists_named(g, "levelstyler_disco"); }

uint32_t col_traps_now(Game& g) { return snail_palette(g).col_traps; }
uint32_t col_wall_outline_now(Game& g) { return snail_palette(g).col_wall_outline; }
uint32_t col_snail_now(Game& g) { return snail_palette(g).col_snail; }
uint32_t col_ai_now(Game& g) {
    // A col_ai of 0 counts as not set, so a styler that leaves it at 0 gets the fallback colour
    // too.
    if (levelstyler* s = find_levelstyler(g); s && s->col_ai != 0) return s->col_ai;
    return 0xFFC850;  // a cold cyan, Squid's colour without a styler
}

const EnemyKinds& enemy_kinds(Game& g) {
    EnemyKinds& k = g.state<EnemyKinds>();
    // The size of the registry stands in for its version: the names are looked up again when the
    // count differs from the last call. The initial 0 agrees with an empty registry, for which the
    // no_kind defaults already hold.
    if (k.registry_size != g.kinds.size()) {
        k.registry_size = g.kinds.size();
        k.wall = g.kinds.find("wall");
        k.glass = g.kinds.find("glass");
        k.manual_door = g.kinds.find("manual_door");
        k.door_leveleditor = g.kinds.find("door_leveleditor");
        k.ai_general = g.kinds.find("ai_general");
        k.sh_projectile = g.kinds.find("sh_projectile");
        k.conveyor_belt = g.kinds.find("conveyor_belt");
    }
    return k;
}

// ---------------------------------------------------------------- wobble

void autowhobble_ini(const Instance& self, Wobble& w) {
    w.aw_OUT_xscale = w.aw_OUT_yscale = 1;
    w.aw_OUT_angle = 0;
    w.aw_x_last = self.x;
    w.aw_y_last = self.y;
    w.aw_hspeed_last = self.hspeed;
    w.aw_vspeed_last = self.vspeed;
    w.aw_target_xscale = 1;
    w.aw_target_xscale_speed = 0;
    w.aw_target_angle = 0;
    w.aw_target_angle_speed = 0;
    // This also resets the strength, so an owner that wants another value has to set it after the
    // call.
    w.aw_setting_whobble_strength = 0.01;
}

void autowhobble_update(const Instance& self, Wobble& w) {
    double h = self.x - w.aw_x_last, v = self.y - w.aw_y_last;
    // An instance turned on its side squashes along its own axes.
    const double a = self.image_angle;
    // The comparison is exact: at 89 or 91 degrees the axes stay unswapped.
    if (a == 90 || a == 270) std::swap(h, v);
    w.aw_x_last = self.x;
    w.aw_y_last = self.y;
    const double dh = h - w.aw_hspeed_last, dv = v - w.aw_vspeed_last;
    w.aw_delta_hspeed = dh;
    w.aw_delta_vspeed = dv;
    w.aw_hspeed_last = h;
    w.aw_vspeed_last = v;
    // Sideways and vertical kicks have opposite signs, so one stretches and the other squashes.
    // From rest, a jump of 10 px sideways at strength 0.01 gives speed 0.1 and scale 1.1. The pull
    // back to 1 then takes 0.05 off, and damping leaves a speed of 0.035 for the next frame.
    w.aw_target_xscale_speed += (dh - dv) * w.aw_setting_whobble_strength;
    w.aw_target_xscale += w.aw_target_xscale_speed;
    w.aw_target_xscale_speed += (1 - w.aw_target_xscale) * 0.5;
    w.aw_target_xscale_speed *= 0.7;
    w.aw_OUT_xscale = w.aw_target_xscale;
    // A scale spring passing through 0 would divide by it: the drawn area stays finite.
    w.aw_OUT_yscale = std::fabs(w.aw_OUT_xscale) > 1e-6 ? 1 / w.aw_OUT_xscale : 1e6;
    // Only the horizontal change tilts the owner: the same 10 px jump gives 0.1 here, which is
    // drawn as 3 degrees on top of image_angle.
    w.aw_target_angle_speed += dh * 0.01;
    w.aw_target_angle += w.aw_target_angle_speed;
    w.aw_target_angle_speed += -w.aw_target_angle * 0.2;
    w.aw_target_angle_speed *= 0.7;
    w.aw_OUT_angle = a + w.aw_target_angle * 30;
}

// ---------------------------------------------------------------- sight

namespace {

// Reused by every sight test, so that a test allocates nothing in steady state.
struct SightScratch {
    std::vector<Instance*> hits;
};

}  // namespace

bool sight_clear(Game& g, double x1, double y1, double x2, double y2, SightBlockers b) {
    Collision& c = g.collision();
    const EnemyKinds& k = enemy_kinds(g);
    auto blocks = [&](KindId kind) { return kind != no_kind && c.collision_line(x1, y1, x2, y2, kind, false) != nullptr; };
    if (b.walls && k.wall != no_kind) {
        // When manual doors block as well, or that kind does not exist, one wall hit settles the
        // answer. Otherwise the full list is needed, since the first hit might be a door with a
        // real wall behind it.
        if (b.manual_doors || k.manual_door == no_kind) {
            if (blocks(k.wall)) return false;
        } else {
            // The manual door is a kind of wall, but only some sight lines stop at it.
            std::vector<Instance*>& hits = g.state<SightScratch>().hits;
            // The list is shared by successive tests and still holds the hits of the previous one.
            hits.clear();
            c.collision_line_list(x1, y1, x2, y2, k.wall, false, nullptr, hits);
            for (Instance* i : hits)
                if (!i->is(k.manual_door)) return false;
        }
    }
    if (b.glass && blocks(k.glass)) return false;
    // With walls also set, the wall test has already caught these doors; this line matters when
    // walls is false.
    if (b.manual_doors && blocks(k.manual_door)) return false;
    if (b.editor_doors && blocks(k.door_leveleditor)) return false;
    return true;
}

bool point_in_fish_obstacle(Game& g, double x, double y) {
    Collision& c = g.collision();
    const EnemyKinds& k = enemy_kinds(g);
    // Manual doors count here as well, because they are found as walls.
    for (KindId kind : {k.wall, k.door_leveleditor, k.glass})
        if (kind != no_kind && c.collision_point(x, y, kind, true)) return true;
    return false;
}

// ---------------------------------------------------------------- sounds

VoiceId play_take_at(Game& g, const std::string& base, int takes, double x, double y, double reference,
                     double maximum, double factor, double gain, double pitch) {
    // A count below 1 is treated as 1, which keeps the range handed to irandom from going
    // negative.
    const int take = 1 + static_cast<int>(g.fx_rng.irandom(std::max(takes, 1) - 1));
    const std::string name = base + "_" + std::to_string(take);
    return play_fx_at(g, name.c_str(), x, y, reference, maximum, factor, gain, pitch);
}

void play_enemy_hit(Game& g, double x, double y, double gain) {
    if (underwater_global(g)) play_take_at(g, "snd_shot_hit_underwater", 3, x, y, 150, 2500, 1, gain, 1);
    else play_take_at(g, "snd_enemy_hit", 3, x, y, 150, 2500, 1, gain, fx_range(g, 0.9, 1.1));
}

void LoopVoice::start(Game& g, const char* sound, double x, double y, double reference, double maximum,
                      double factor, double gain_value, double pitch_value, double start_window_s) {
    // There is room for one handle, so a loop still running has to end first; once overwritten,
    // nothing here could stop it.
    stop(g);
    SoundAsset a = g.sounds().find(sound);
    if (a == no_sound_asset) return;
    voice = g.sounds().play_at(a, x, y, reference, maximum, factor, 0.3, true);
    if (voice < 0) return;
    audio_sound_gain_fx(g, voice, gain_value, 0);
    audio_sound_pitch(g, voice, pitch_value);
    if (AudioDevice* d = g.sounds().device(); d && start_window_s > 0) {
        const double len = d->length_seconds(d->sound_of(voice));
        // Starting at a random point keeps several owners of the same loop from sounding in step.
        // The remainder keeps the position inside the recording: a draw of 3.2 s in a 1 s loop
        // starts at 0.2 s.
        if (len > 0) d->set_position(voice, std::fmod(fx_random(g, start_window_s), len));
    }
}

void LoopVoice::follow(Game& g, double x, double y) {
    if (AudioDevice* d = g.sounds().device(); d && voice >= 0) d->move_voice(voice, x, y);
}
void LoopVoice::gain(Game& g, double value, double ramp_ms) {
    if (voice >= 0) audio_sound_gain_fx(g, voice, value, ramp_ms);
}
void LoopVoice::pitch(Game& g, double value) { audio_sound_pitch(g, voice, value); }
void LoopVoice::stop(Game& g) {
    if (voice >= 0) stop_voice(g, voice);
    // Clearing the handle makes a second stop do nothing and turns later follow and gain calls
    // into no-ops.
    voice = -1;
}
bool LoopVoice::playing(Game& g) const {
    AudioDevice* d = g.sounds().device();
    return d && voice >= 0 && d->is_playing(voice);
}

// ---------------------------------------------------------------- respawn grace

bool respawn_grace_holds(Game& g) {
    const RespawnGrace& r = g.state<RespawnGrace>();
    if (g.frame_number() >= r.until_frame) return false;
    player* p = find_player(g);
    // Distance is taken from the start point, not from the path travelled: 60 px across and 60 px
    // down is about 85 px and still spared, while 70 and 70 is about 99 and is not. Without a
    // player the answer is false.
    return p && std::hypot(p->x - p->xstart, p->y - p->ystart) <= respawn_grace_radius_px;
}

}  // namespace vk
