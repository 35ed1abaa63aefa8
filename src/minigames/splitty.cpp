// The splitting boss: a bouncing blob that bursts into two smaller ones until the pieces are too
// small to split; the fight is won when the last piece is gone.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "styling/quality.hpp"

namespace vk {

// A difficulty outside 0 to 3 takes the nearest row. A water run replaces both numbers, so
// difficulty 2 goes from 65 hp at speed 1 to 60 hp at speed 0.3125.
BlobTuning splitty_tuning(int d, bool water_run) {
    static constexpr BlobTuning t[4] = {{35, 0.4}, {55, 0.7}, {65, 1}, {75, 1.25}};
    static constexpr double water_hp[4] = {20, 40, 60, 75};
    const int i = std::clamp(d, 0, 3);
    BlobTuning r = t[i];
    if (water_run) {
        r.hp = water_hp[i];
        r.total_speed = 0.3125;
    }
    return r;
}

// A split passes on 0.75 of hp_max, so the ratio to the first blob runs 1, 0.75, 0.5625, 0.42,
// 0.316, 0.237. The fifth size still splits and the sixth does not, which gives at most 32 pieces
// of the last size.
bool splitty_splits(double hp_max, double hp_of_biggest) { return hp_max > 0.3 * hp_of_biggest; }

void sh_enemy_splitty::create() {
    Game& g = game();
    water_run = mg_water_run(g);
    const BlobTuning t = splitty_tuning(mg_difficulty(g), water_run);
    hp = t.hp;
    // user() overwrites hp, speeds and scale on a new piece but not total_speed, so pieces depend
    // on the value worked out here.
    total_speed = t.total_speed;
    hspeed = 3 * total_speed;
    hp_max = hp;
    hp_of_biggest = hp;
    portion_of_total = 1;
    sprite_index = g.sprites.find("spr_sh_enemy_splitty");
    image_speed = 0;
    image_blend = snail_palette(g).col_traps;
    alarm[0] = 1;
    pose = 0;
    pose_in = 30;
    flash = 0.6;
    autowhobble_ini(*this, *this);
    aw_setting_whobble_strength = 0.005;
}

void sh_enemy_splitty::on_alarm(int n) {
    if (n == 0) image_blend = snail_palette(game()).col_traps;
}

void sh_enemy_splitty::step() {
    vspeed += 0.1 * total_speed;
    // Takes back half of the fall speed just added, so a water run halves the downward pull.
    if (water_run) vspeed -= 0.05 * total_speed;
    flash *= 0.9;
    autowhobble_update(*this, *this);
    if (--pose_in <= 0) {
        pose = 1 - pose;
        pose_in = 26;
    }
    if (!place_free(x + hspeed, y + vspeed)) touch_wall(*this);
}

// Keeps the bounce lively within limits scaled by total_speed: slow blobs gain speed, and the
// total is cut to 13 units before the upward kick and the sideways corrections.
void sh_enemy_splitty::touch_wall(Instance&) {
    Game& g = game();
    const double ts = total_speed;
    mg_bounce_solid(*this);
    if (speed() < 6 * ts) set_speed(speed() + ts);
    if (speed() > 13 * ts) set_speed(13 * ts);
    // The kick grows with the square of the speed factor but stops at 0.3: factor 0.7 gives 0.147,
    // and 1.25 gives the full 0.3.
    vspeed -= 0.3 * std::min(1.0, ts * ts);
    if (!place_free(x, y - 30)) set_speed(speed() * 0.9);
    // Pulls sideways speed toward the band from 4 to 8 units; a blob moving straight up and down
    // has no side to favour and is left alone.
    if (std::fabs(hspeed) > 8 * ts) hspeed *= 0.9;
    else if (std::fabs(hspeed) < 4 * ts && hspeed != 0) hspeed += hspeed > 0 ? 1 : -1;
    const double xs = std::max(0.05, std::fabs(image_xscale));
    play_fx_at(g, "snd_mg_blob_bounce", x, y, 300, 1500, 1, std::min(1.0, xs / 4.157894), 2 / xs + fx_random(g, 0.2));
}

void sh_enemy_splitty::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    // The push weakens with hp_max: at speed factor 1 a 65 hp blob gets 2.31, a 48.75 hp piece
    // 3.08. It must come before user(0), because new pieces start from the parent's vspeed.
    if (shot.vspeed != 0) vspeed += (shot.vspeed > 0 ? 1 : -1) * 150 / std::max(1e-9, hp_max) * total_speed;
    flash = 0.3;
    play_fx(g, underwater_global(g) ? "snd_mg_blob_hit_udw" : "snd_mg_blob_hit", 0.4, fx_range(g, 0.9, 1.1));
    hp -= 10;
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    user(0);
}

void sh_enemy_splitty::touch_spike() {
    if (removed()) return;
    hp -= 10;
    flash = 0.3;
    play_fx(game(), "snd_mg_blob_hit", 0.4, 1);
    // Whichever way it was moving, it leaves the spike upward: a vspeed of 3 becomes -5.
    vspeed = -std::fabs(vspeed) - 2;
    user(0);
}

void sh_enemy_splitty::touch_block() {
    if (removed()) return;
    hp -= 3.33;
    flash = 0.3;
    play_fx(game(), "snd_mg_blob_hit", 0.2, 1);
    user(0);
}

// Leaving the room counts as death, so a blob out of reach still splits or ends the fight instead
// of keeping it open.
void sh_enemy_splitty::outside_room() {
    if (removed()) return;
    hp = -1;
    user(0);
}

void sh_enemy_splitty::user(int n) {
    if (n != 0) return;
    // Picks one of four damage frames: with 35 of 65 hp, 4 - 2.15 floors to frame 1. The clamp
    // holds frame 3 once hp is zero or below.
    image_index = std::clamp(std::floor(4 - 4 * hp / std::max(1e-9, hp_max)), 0.0, 3.0);
    if (hp > 0 || removed()) return;
    Game& g = game();
    // Destroying first makes removed() true, so later contacts return early, and the search for
    // remaining blobs further down relies on this one being gone.
    instance_destroy();
    move_outside_solid(direction() + 180, speed() + 1);
    if (splitty_splits(hp_max, hp_of_biggest)) {
        for (int side : {1, -1}) {
            auto* p = dynamic_cast<sh_enemy_splitty*>(
                mg_create(g, "sh_enemy_splitty", x + side * 15 * std::fabs(image_xscale), y, layer, depth));
            if (!p) continue;
            p->image_xscale = image_xscale * 0.8;
            p->image_yscale = image_yscale * 0.8;
            p->hp = p->hp_max = 0.75 * hp_max;
            p->vspeed = vspeed - mg_random(g, 5) * total_speed;
            p->hspeed = side * (1 + mg_random(g, 5));
            p->hp_of_biggest = hp_of_biggest;
            p->portion_of_total = portion_of_total / 2;
            p->image_blend = image_blend;
            // Pushes the piece back toward the parent's centre, the right one to the left and the
            // left one to the right, in case the sideways offset put it in a wall.
            p->move_outside_solid(side > 0 ? 180 : 0, 16 * std::fabs(p->image_xscale));
        }
    }
    play_fx(g, "snd_mg_blob_pop", 0.7, 0.5);
    g.state<Globals>().screenshake += 0.4 * hp_max;
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(hp_max / 2 * particle_multiplyer(g))));
    mg_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.2), 0.4 * image_xscale, 1, 0.9);
    // Pieces made just above are found here, so the victory part runs only for a death that leaves
    // no blob.
    if (exists_named(g, "sh_enemy_splitty")) return;
    player* pl = find_player(g);
    if (!pl || pl->dead != -1 || pl->victory != -1) return;
    const SpriteId broken = g.sprites.find("spr_splitty_broken"), small = g.sprites.find("spr_splitty_broken_small");
    for (int f = 0; f < 4; ++f)
        if (auto* d = dynamic_cast<destroyed_boss_part*>(mg_create(g, "destroyed_boss_part", x, y, layer, depth))) {
            d->sprite_index = broken;
            d->image_index = f;
            d->image_angle = image_angle;
            d->image_xscale = image_xscale;
            d->image_yscale = image_yscale;
            d->image_blend = image_blend;
            d->spr_break_into = small;
        }
    g.each(g.kinds.find("spike_permanent"), [&](Instance& s) {
        if (auto* d = dynamic_cast<destroyed_boss_part*>(mg_create(g, "destroyed_boss_part", s.x, s.y, s.layer, s.depth))) {
            d->sprite_index = s.sprite_index;
            d->image_index = s.image_index;
            d->image_angle = s.image_angle;
            d->image_xscale = s.image_xscale;
            d->image_yscale = s.image_yscale;
            d->image_blend = s.image_blend;
        }
        s.instance_destroy();
    });
    start_boss_defeat(g, x, y);
}

void sh_enemy_splitty::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // A hit sets flash to 0.3, which shakes the blob up to 9 pixels each way until step() has
    // faded it.
    const double sx = flash * (fx_random(g, 60) - 30), sy = flash * (fx_random(g, 60) - 30);
    const double px = x + sx, py = y + sy;
    const double xs = image_xscale * aw_OUT_xscale, ys = image_yscale * aw_OUT_yscale;
    const double frame = image_index + 4 * pose;
    d.sprite_ext(sprite_index, frame, px, py, xs, ys, aw_OUT_angle, image_blend, image_alpha);
    if (flash > 0.02) d.sprite_ext(sprite_index, frame, px, py, xs, ys, aw_OUT_angle, 0xFFFFFF, flash);
    // Two small square eyes, turned with the blob and looking toward the player.
    double lx = 0, ly = 0;
    if (player* p = find_player(g)) {
        const double a = std::atan2(p->y - y, p->x - x);
        lx = std::cos(a) * 9 * image_xscale;
        ly = std::sin(a) * 5 * image_yscale;
    }
    const double rad = 3.14159265358979323846 / 180;
    const SpriteId eye = g.sprites.find("spr_mg_eye");
    for (auto [dist, ang] : {std::pair{17.0, 37.0}, std::pair{23.0, 155.0}}) {
        const double a = (ang + aw_OUT_angle) * rad;
        const double ex = px + std::cos(a) * dist * image_xscale + lx, ey = py - std::sin(a) * dist * image_yscale + ly;
        d.sprite_ext(eye, 0, ex, ey, image_xscale, image_yscale, aw_OUT_angle, 0xFFFFFF, 1);
    }
}

}  // namespace vk
