/*
 * Drives an icicle from rest through its fall to the shatter that parks it out of play. A nonzero
 * speed is what marks it as falling, whether user(1) or another object set it. From then on step
 * calls look_ahead until something is hit, and hitground counts the frames from that hit to
 * shatter. Alarm 0 looks after the resting colour only, and alarm 1 makes a new self-fall
 * possible.
 */
#include "elements/ice_spike.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/by_name.hpp"
#include "elements/destructibles.hpp"
#include "elements/squid_traps.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double parked = 100000;
constexpr double shatter_at = 5;

// Sleep is read from the sprite's name, so renaming a "standby" sprite changes the damage dealt.
// The validity test comes first because an enemy may have no sprite to look up.
bool asleep(Game& g, const Instance& enemy) {
    return g.sprites.valid(enemy.sprite_index) &&
           g.sprites.get(enemy.sprite_index).name.find("standby") != std::string::npos;
}

}  // namespace

// With F = 90 and P = 3 the speed is 240 / 88, about 2.73 px per frame. With F = 2 and P = 4 the
// divisor is held at 1, giving 240.
double ice_spike_fall_speed(int frames_ahead, int passes) {
    // A horizon shorter than the passes would divide by zero or fly backwards.
    return 240.0 / std::max(1, frames_ahead - (passes - 1));
}

void ice_spike::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_ice_spike");
    image_speed = 0;
    // A generator of its own: the look depends on the position only, and play draws nothing.
    Rng look(static_cast<uint64_t>(std::llround(std::fabs(x + 1.119 * y) * 1000)) + 1);
    image_index = static_cast<double>(look.irandom(std::max(0, image_number() - 1)));
    image_yscale = 0.6 + look.random(0.5);
    image_xscale = look.irandom(1) == 0 ? 1.0 : -1.0;
    image_blend = rest_colour();
    alarm[0] = 1;
}

uint32_t ice_spike::rest_colour() const {
    Game& g = game();
    const uint32_t traps = trap_col_traps(g);
    levelstyler* s = find_levelstyler(g);
    if (s && s->minimalist_color_mode) return traps;
    return merge_colour(trap_col_wall_outline(g), traps, 0.3);
}

void ice_spike::on_alarm(int n) {
    if (n == 0) {
        // A falling icicle keeps the trap colour that step gives it.
        if (hspeed == 0 && vspeed == 0) image_blend = rest_colour();
        if (disco_styler_exists(game())) alarm[0] = 5;
    } else if (n == 1) {
        has_fallen = false;
    }
}

void ice_spike::step() {
    Game& g = game();
    Collision& col = g.collision();
    // 1. Editor levels: an icicle whose support is gone falls once by itself.
    if (!has_fallen && exists_named(g, "in_community_level")) {
        // The probe goes 2 px toward the support. At image angle 180 the angle is 90 degrees, so
        // it tests y - 2, the ceiling. The flag is set before user(1), which does not check it, so
        // the fall starts once.
        const double a = (image_angle - 90) * pi / 180;
        if (col.place_free(*this, x + 2 * std::cos(a), y - 2 * std::sin(a))) {
            has_fallen = true;
            user(1);
        }
    }
    // 2.
    if (hitground > 0) hitground += 1;
    // 3.
    if (hspeed != 0 || vspeed != 0) {
        image_blend = trap_col_traps(g);
        if (hitground == 0) look_ahead();
    }
    // 4.
    if (hitground >= shatter_at) shatter();
}

// The tests run in a fixed order: destructible wall, enemy, ball, then plain solid. The first hit
// sets hitground and closes the later ones, so one fall never damages two things.
void ice_spike::look_ahead() {
    Game& g = game();
    Collision& col = g.collision();
    const bool wet = underwater_global(g);
    const double ax = x, ay = y + vspeed;
    if (KindId dw = g.kinds.id_of<destructable_wall>(); dw != no_kind) {
        if (Instance* w = col.instance_place(*this, ax, ay, dw)) {
            auto& d = static_cast<destructable_wall&>(*w);
            // Wear is taken before this hit's damage and raises the clang's pitch: 3 of 4 hit
            // points left gives 0.25. A maximum of zero counts as unworn, which avoids the
            // division.
            const double worn = d.hp_max != 0 ? 1 - d.hp / d.hp_max : 0;
            if (wet) {
                play_fx_at(g, trap_sound_take("snd_shot_hit_wall_underwater_", 4, g.fx_rng).c_str(), x, y, 300, 2500,
                           1, 0.4, 2.2);
                play_fx_at(g, "snd_iron_clang", x, y, 300, 2500, 1, 0.025, 0.3 + 0.5 * worn - fx_random(g, 0.1));
            } else {
                play_fx_at(g, trap_sound_take("snd_laser_hit_", 4, g.fx_rng).c_str(), x, y, 300, 2500, 1, 0.15, 1.2);
                play_fx_at(g, "snd_iron_clang", x, y, 300, 2500, 1, 0.1, 0.6 + worn - fx_random(g, 0.2));
            }
            damage_destructable_wall_by_ice_spike(d);
            hitground = 1;
        }
    }
    if (KindId en = g.kinds.find("enemy"); en != no_kind && hitground == 0) {
        if (Instance* e = col.instance_place(*this, ax, ay, en)) {
            const bool sleeping = asleep(g, *e);
            set_field(*e, "hp", field_real(*e, "hp") - (sleeping ? 2 : 3));
            set_field(*e, "flash", sleeping ? 0.2 : 0.33);
            play_fx_at(g, trap_sound_take(wet ? "snd_enemy_hit_underwater_" : "snd_enemy_hit_", 3, g.fx_rng).c_str(),
                       e->x, e->y, 300, 2500, 1, 1, 1);
            // Called after the hit points and flash are written, so the enemy's handler sees the
            // new values.
            e->user(0);
            hitground = 1;
        }
    }
    if (KindId ball = g.kinds.find("ball"); ball != no_kind && hitground == 0) {
        if (Instance* b = col.instance_place(*this, ax, ay, ball)) {
            b->user(0);
            hitground = 1;
        }
    }
    if (hitground == 0 && !col.place_free(*this, x + hspeed, y + vspeed)) hitground = 1;
}

void ice_spike::shatter() {
    Game& g = game();
    // The effects read position, colour and speed, so they must come before those are cleared and
    // the icicle is moved away.
    trap_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.15), 0.2, 1, 0.9, hspeed / 5, vspeed / 5);
    trap_particles(g, trap_part_falling_brick(g), x, y, 10, 30, 0, 4);
    play_fx_at(g, trap_sound_take("snd_icicle_shatter_", 2, g.fx_rng).c_str(), x, y, 300, 2500, 1, 0.3,
               underwater_global(g) ? 0.6 : fx_range(g, 0.9, 1.2));
    hspeed = vspeed = 0;
    // Out of play, not removed: the reset brings it back to its start.
    x = parked;
    y = parked;
    hitground = 0;
}

void ice_spike::user(int n) {
    if (n != 1) return;
    Game& g = game();
    int f = 90, p = 1;
    // Without an adversary in the room the defaults 90 and 1 stand, a fall of about 2.67 px per
    // frame.
    if (Instance* ai = first_named(g, "ai_general")) {
        f = static_cast<int>(field_real(*ai, "setting_calculate_frames_ahead", 90));
        p = static_cast<int>(field_real(*ai, "calc_pass_count", 1));
    }
    const double v = ice_spike_fall_speed(f, p);
    const double a = (image_angle - 90) * pi / 180;
    // Away from the support.
    hspeed = -v * std::cos(a);
    // This is the reverse of the support probe in step: at image angle 180 the sine is 1 and the
    // icicle moves down the screen.
    vspeed = v * std::sin(a);
    // The cosine of 90 degrees comes out as a tiny nonzero number. Clearing it keeps a straight
    // fall exactly straight and the exact comparisons with zero meaningful.
    if (std::fabs(hspeed) < 1e-12) hspeed = 0;
    if (std::fabs(vspeed) < 1e-12) vspeed = 0;
    const bool wet = underwater_global(g);
    play_fx_at(g, trap_sound_take("snd_icicle_fall_", 3, g.fx_rng).c_str(), x, y, 500, 8000, 0.01, 0.4,
               wet ? fx_range(g, 0.5, 0.7) : fx_range(g, 1, 1.4));
    trap_particles(g, trap_part_falling_brick(g), x, y, 10, 15, 15, 10);
}

}  // namespace vk
