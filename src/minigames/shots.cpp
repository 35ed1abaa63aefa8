// The snail's shots and the gun pickups.
#include <algorithm>
#include <cmath>

#include "runtime/by_name.hpp"
#include "elements/destructibles.hpp"
#include "minigames/minigames.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

// Carries a shot from its creation to its impact and sets up and draws the gun pickups. Each step
// first slows an underwater shot, then looks for a destructible wall, then for any other solid,
// and the shot ends through remove_with_hit in each of these cases. Pickups take their type from
// level properties, fetch their colours one alarm later and pulse with a frame counter.
double shot_udw_damping(double r, int difficulty) {
    double d = 0.9 + r;
    // The result is the share of speed kept per step, so easier difficulties move it toward 1.
    // With r = 0.02 it is 0.92 on difficulty 2 and up, 0.936 on 1 and 0.952 on 0.
    if (difficulty == 1) d += (1 - d) * 0.2;
    else if (difficulty <= 0) d += (1 - d) * 0.4;
    return d;
}

// The comparison is exact: a component has to be 0 itself, and even a tiny remainder makes the
// shot count as slanted.
bool shot_flies_straight(double hspeed, double vspeed) { return hspeed == 0 || vspeed == 0; }

namespace {

const char* take(Game& g, const char* const (&names)[4]) {
    // The clamp keeps the index in the table even if the draw returned 4 itself.
    return names[std::clamp(static_cast<int>(fx_random(g, 4)), 0, 3)];
}

constexpr const char* shot_sounds[4] = {"snd_mg_shot_1", "snd_mg_shot_2", "snd_mg_shot_3", "snd_mg_shot_4"};
constexpr const char* shot_sounds_udw[4] = {"snd_mg_shot_udw_1", "snd_mg_shot_udw_2", "snd_mg_shot_udw_3",
                                            "snd_mg_shot_udw_4"};
constexpr const char* hit_sounds[4] = {"snd_mg_shot_hit_1", "snd_mg_shot_hit_2", "snd_mg_shot_hit_3",
                                       "snd_mg_shot_hit_4"};
constexpr const char* hit_sounds_udw[4] = {"snd_mg_shot_hit_udw_1", "snd_mg_shot_hit_udw_2", "snd_mg_shot_hit_udw_3",
                                           "snd_mg_shot_hit_udw_4"};

// Inside a glass block, or a glass door of a community level, a shot passes solids.
bool inside_glass(Game& g, const Instance& s) {
    Collision& col = g.collision();
    if (KindId glass = g.kinds.find("glass"); glass != no_kind && col.place_meeting(s, s.x, s.y, glass)) return true;
    // A door counts only while its glass field is set; an unregistered kind is skipped.
    if (KindId door = g.kinds.find("door_leveleditor"); door != no_kind)
        if (Instance* d = col.instance_place(s, s.x, s.y, door); d && field_bool(*d, "glass")) return true;
    return false;
}

}  // namespace

void sh_projectile::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_sh_projectile");
    image_blend = snail_palette(g).col_snail;
    image_xscale = 0.1;
    image_yscale = 0.6;
    // Sampled once, so a shot keeps its underwater behaviour and its damping for its whole life,
    // even if the water state changes in flight.
    underwater = underwater_global(g);
    udw_damping = shot_udw_damping(mg_random(g, 0.05), mg_difficulty(g));
    if (underwater) play_fx(g, take(g, shot_sounds_udw), 0.1, 1);
    else play_fx(g, take(g, shot_sounds), 0.15, 1);
}

void sh_projectile::remove_with_hit() {
    // A shot can be ended from step, from outside_room and by an enemy it hits; this guard stops a
    // second call from adding another particle.
    if (removed()) return;
    Game& g = game();
    // The particle appears one step ahead, near the surface being struck, scattered by up to 20 px
    // per axis.
    const double ax = x + hspeed, ay = y + vspeed;
    PartTypeId t = shared_particles(g).part_type_shot_hit;
    if (t >= 0) burst(g, t, ax - 20 + fx_random(g, 40), ay - 20 + fx_random(g, 40), 1);
    instance_destroy();
}

void sh_projectile::step() {
    Game& g = game();
    if (underwater) {
        // The sprite shortens at the same rate as the speed drops; rotated tells which scale is
        // shortened.
        if (rotated) image_xscale *= udw_damping;
        else image_yscale *= udw_damping;
        set_speed(speed() * udw_damping);
        // Damping alone would never bring the speed to 0, so the shot ends below 1. Starting at 20
        // with a damping of 0.92, that takes 36 steps.
        if (speed() < 1) {
            remove_with_hit();
            return;
        }
    }
    Collision& col = g.collision();
    // A destructible wall is solid too; the shot damages it before the plain wall rule removes it.
    if (KindId dw = g.kinds.find("destructable_wall"); dw != no_kind)
        if (Instance* w = col.instance_place(*this, x, y, dw)) {
            // Read before the damage is dealt, so the metal pitch reflects the wall's health
            // before this hit: 0.8 at full hp, 1.1 at half. The lower bound of 1 on hp_max
            // prevents a division by zero.
            double hp = field_real(*w, "hp"), hp_max = std::max(1.0, field_real(*w, "hp_max", 1));
            play_fx(g, take(g, underwater ? hit_sounds_udw : hit_sounds), underwater ? 0.3 : 0.13, 1);
            play_fx(g, "snd_mg_metal", 0.2, 0.8 + 0.6 * (1 - std::clamp(hp / hp_max, 0.0, 1.0)));
            // A wall that reacts to straight shots alone gets user(0) instead of damage from a
            // slanted one. The shot is used up either way.
            const bool reacts = shot_flies_straight(hspeed, vspeed) || !field_bool(*w, "only_react_to_straight_shots");
            if (reacts) damage_destructable_wall_by_shot(*w, hspeed, vspeed, underwater_global(g));
            else w->user(0);
            remove_with_hit();
            return;
        }
    // Glass lifts just this rule; a destructible wall touched at the same time has already ended
    // the shot above.
    if (!col.place_free(*this, x, y) && !inside_glass(g, *this)) {
        if (underwater) play_fx(g, take(g, hit_sounds_udw), 0.3, 2);
        else play_fx(g, take(g, hit_sounds), 0.13, fx_range(g, 0.9, 1.1));
        remove_with_hit();
    }
}

void sh_projectile::outside_room() { remove_with_hit(); }

void sh_projectile::draw() {
    Draw& d = game().draw();
    // A larger copy in the snail's colour forms a halo around a half-transparent white core.
    d.sprite_ext(sprite_index, 0, x, y, image_xscale * 1.7, image_yscale * 1.7, image_angle, image_blend, 1);
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, 0xFFFFFF, 0.5);
}

// ---------------------------------------------------------------- pickups

namespace {

double prop(const std::map<std::string, double>& props, const char* key, double fallback) {
    auto it = props.find(key);
    return it == props.end() ? fallback : it->second;
}

}  // namespace

void prepforplay_gun(sh_guneditor& gun, const std::map<std::string, double>& props) {
    // A missing despawn property reads as 0, so the pickup stays by default.
    gun.dont_despawn = prop(props, "despawn", 0) == 0;
    // The property is rounded and limited to 0 to 3, and 3 is then stored as 4. So 2.6 and 7 both
    // give 4, and a guntype of 3 never comes out of here.
    const int t = std::clamp(static_cast<int>(std::lround(prop(props, "guntype", 0))), 0, 3);
    gun.guntype = t == 3 ? 4 : t;
}

void prepforplay_gun_none(sh_guneditor& gun, const std::map<std::string, double>& props) {
    gun.dont_despawn = prop(props, "despawn", 0) == 0;
    // The guntype property is ignored here; the pickup gets -1 whatever the level holds.
    gun.guntype = -1;
}

void sh_gun::create() {
    sprite_index = game().sprites.find("spr_sh_gun");
    image_speed = 0;
    // The palette colours are fetched in on_alarm rather than here, so a palette set up after this
    // object was created is still picked up.
    alarm[0] = 1;
}

void sh_gun::on_alarm(int n) {
    if (n != 0) return;
    const SnailPalette& p = snail_palette(game());
    col_snail_shell = p.col_snail_shell;
    col_snail_outline = p.col_snail_outline;
}

void sh_gun::step() { time += 1; }

void sh_gun::draw() {
    // A triangle wave with a period of 50 steps: 1 at time 0, 0 at 25, 0.6 at 40. The outline
    // moves at most a quarter of the way to white.
    const double glow = std::fabs(std::fmod(time, 50.0) - 25) / 25;
    Draw& d = game().draw();
    const int gun = drawn_gun();
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col_snail_shell, 1);
    d.sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, image_angle,
                 merge_colour(col_snail_outline, 0xFFFFFF, 0.25 * glow), 1);
    // The barrel, pointing where the gun fires: up, forward, down, at the boss, backward.
    if (gun > 0) {
        // Indexed by drawn_gun, which must not exceed 5. Entry 0 is a filler, since the barrel is
        // skipped for 0 and below.
        static constexpr double angles[6] = {0, 90, 0, 270, 45, 180};
        d.sprite_ext(game().sprites.find("spr_sh_gun_barrel"), 0, x, y - 6, image_xscale, image_yscale, angles[gun],
                     merge_colour(col_snail_outline, 0xFFFFFF, 0.25 * glow), 1);
    }
}

}  // namespace vk
