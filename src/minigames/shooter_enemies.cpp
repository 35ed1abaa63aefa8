// The basic shooter enemy and the two spawn points, with the helpers the fights share.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "minigames/minigames.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

// Gives the fights thin wrappers for random draws, difficulty, sounds, creation, particles and
// wall bounces, then builds the basic enemy and two spawn points on them. The enemy falls, bounces
// off solids and room edges and picks up speed from bounces. Shots and blocks take hp and then
// call user(0), which chooses the damage frame or pops the enemy. The spawn points pass on their
// scale, and one can also replace the hp and speed the enemy gave itself.
double mg_random(Game& g, double n) { return g.rng.random(n); }
int mg_difficulty(Game& g) { return std::clamp(g.state<Globals>().save_difficulty, 0, 3); }
bool mg_water_run(Game& g) { return g.state<Globals>().save_pump_is_inverted; }
void mg_sound(Game& g, const char* name, double gain, double pitch) { play_fx(g, name, gain, pitch); }

// Returns null both for an unregistered kind and for an instance that is no longer alive after its
// creation, so callers need a single null test before they touch it.
Instance* mg_create(Game& g, const char* kind, double x, double y, LayerId layer, double depth) {
    KindId k = g.kinds.find(kind);
    if (k == no_kind) return nullptr;
    Instance* i = g.create_kind(k, x, y, layer, depth, layer >= 0);
    return i && i->alive() ? i : nullptr;
}

void mg_burst_shooter_kill(Game& g, double x, double y, int count) {
    PartTypeId t = shared_particles(g).part_type_shooterKill;
    if (t >= 0 && count > 0) burst(g, t, x, y, count);
}

void mg_flare(Game& g, double x, double y, uint32_t colour, double scale, double alpha, double decay) {
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = colour;
    f.scale = scale;
    f.alpha = alpha;
    f.decay = decay;
    spawn_flare(g, f);
}

// Tests each axis alone, then the diagonal. With speed (3, 2), a solid at (x+3, y) flips hspeed
// and one at (x, y+2) flips vspeed; if both spots are free but (x+3, y+2) is not, a corner was met
// and both flip. Returns whether anything was reversed.
bool mg_bounce_solid(Instance& s) {
    const bool hx = !s.place_free(s.x + s.hspeed, s.y);
    const bool vy = !s.place_free(s.x, s.y + s.vspeed);
    if (hx) s.hspeed = -s.hspeed;
    if (vy) s.vspeed = -s.vspeed;
    if (!hx && !vy && !s.place_free(s.x + s.hspeed, s.y + s.vspeed)) {
        s.hspeed = -s.hspeed;
        s.vspeed = -s.vspeed;
        return true;
    }
    return hx || vy;
}

// Difficulty 3 on a water run gives 90 * 1.5 = 135 hp and a total_speed of 1.25 * 0.5 = 0.625:
// tougher but slower.
BlobTuning normy_tuning(int d, bool water_run) {
    static constexpr BlobTuning t[4] = {{30, 0.5}, {50, 0.75}, {70, 1}, {90, 1.25}};
    BlobTuning r = t[std::clamp(d, 0, 3)];
    if (water_run) {
        r.hp *= 1.5;
        r.total_speed *= 0.5;
    }
    return r;
}

// ---------------------------------------------------------------- sh_enemy_normy

void sh_enemy_normy::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_sh_enemy_normy");
    image_speed = 0;
    // In a community level one hit pops the enemy, and a total_speed of 0 also switches off its
    // gravity and the kick from shots. A spawn point may still overwrite these values after
    // create.
    if (exists_named(g, "in_community_level")) {
        hp = hp_max = 1;
        total_speed = 0;
    } else {
        const BlobTuning t = normy_tuning(mg_difficulty(g), mg_water_run(g));
        hp = t.hp;
        total_speed = t.total_speed;
        hspeed = 3 * total_speed;
        hp_max = hp;
    }
    flash = 0.6;
    image_blend = snail_palette(g).col_traps;
    colour_in = 15 + std::floor(fx_random(g, 16));
    autowhobble_ini(*this, *this);
}

void sh_enemy_normy::step() {
    Game& g = game();
    vspeed += 0.1 * total_speed;
    flash *= 0.9;
    autowhobble_update(*this, *this);
    // The palette is read again when the countdown ends, so a palette change reaches the enemy
    // with a delay.
    if (--colour_in <= 0) {
        image_blend = snail_palette(g).col_traps;
        colour_in = 15 + std::floor(fx_random(g, 16));
    }
    const double w = g.room_width(), h = g.room_height();
    // The sign is forced inward rather than flipped, so an enemy still inside the 40 px margin on
    // the next frame is not turned back out.
    if (x < 40) hspeed = std::fabs(hspeed);
    if (y < 40) vspeed = std::fabs(vspeed);
    if (x > w - 40) hspeed = -std::fabs(hspeed);
    if (y > h - 40) vspeed = -std::fabs(vspeed);
    // Must be worked out before mg_bounce_solid, which reverses the speeds this test depends on.
    const bool blocked = !place_free(x + hspeed, y + vspeed);
    mg_bounce_solid(*this);
    if (blocked) {
        const double ts = total_speed;
        // With ts = 1, speed (1.5, 3) has length 3.35 and grows to 4.35; hspeed becomes 1.95,
        // still under 2, so it gains 1 more. This keeps a bouncing enemy from ending up hopping on
        // the spot, while 10 * ts caps the speed before the sideways correction.
        if (speed() < 5 * ts) set_speed(speed() + ts);
        if (speed() > 10 * ts) set_speed(10 * ts);
        if (std::fabs(hspeed) > 5 * ts) hspeed *= 0.9;
        if (std::fabs(hspeed) < 2 * ts && hspeed != 0) hspeed += hspeed > 0 ? 1 : -1;
        const bool wet = underwater_global(g);
        play_fx_at(g, "snd_mg_blob_bounce", x, y, 300, 1500, 1, 0.5, wet ? fx_range(g, 0.7, 0.9) : fx_range(g, 0.9, 1.1));
    }
}

void sh_enemy_normy::hit_by_shot(Instance& shot) {
    // Without this test, a shot already used up could take hp a second time.
    if (removed() || shot.removed()) return;
    // The kick follows the shot and shrinks with hp_max: 50 hp at total_speed 0.75 gives 100 / 50
    // * 0.75 = 1.5.
    if (shot.vspeed != 0) vspeed += (shot.vspeed > 0 ? 1 : -1) * 100 / std::max(1.0, hp_max) * total_speed;
    hp -= 10;
    flash = 0.3;
    play_fx(game(), underwater_global(game()) ? "snd_mg_blob_hit_udw" : "snd_mg_blob_hit", 0.4, fx_range(game(), 0.9, 1.1));
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    user(0);
}

void sh_enemy_normy::hit_by_block() {
    if (removed()) return;
    hp -= 10;
    flash = 0.3;
    play_fx(game(), "snd_mg_blob_hit", 0.3, 1);
    user(0);
}

void sh_enemy_normy::user(int n) {
    if (n != 0) return;
    // Frames run from 0 (unhurt) to 3. With 30 of 50 hp left, 4 - 2.4 = 1.6 gives frame 1; at 0 hp
    // the result 4 is clamped to 3.
    image_index = std::clamp(std::floor(4 - 4 * hp / std::max(1e-9, hp_max)), 0.0, 3.0);
    if (hp > 0) return;
    Game& g = game();
    // The lines below still read x, y and image_blend, so the object has to outlive this call.
    instance_destroy();
    play_fx(g, "snd_mg_blob_pop", 0.6, 0.5);
    g.state<Globals>().screenshake += 40;
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(30 * particle_multiplyer(g))));
    mg_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.4), 0.5, 1, 0.9);
}

void sh_enemy_normy::draw() {
    Game& g = game();
    // A hit sets flash to 0.3, which shakes the sprite by up to 9 px per axis; step then fades it
    // by a tenth each frame.
    const double sx = flash * (fx_random(g, 60) - 30), sy = flash * (fx_random(g, 60) - 30);
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, image_index, x + sx, y + sy, image_xscale * aw_OUT_xscale, image_yscale * aw_OUT_yscale,
                 -aw_OUT_angle, image_blend, image_alpha);
    if (flash > 0.02)
        d.sprite_ext(sprite_index, image_index, x + sx, y + sy, image_xscale * aw_OUT_xscale,
                     image_yscale * aw_OUT_yscale, -aw_OUT_angle, 0xFFFFFF, flash);
}

// ---------------------------------------------------------------- spawn points

void sh_enemy_spawnpoint_normy::create() { alarm[0] = 1; }
// Waiting for the alarm lets hp, total_speed and scale be filled in after create and still reach
// the enemy.
void sh_enemy_spawnpoint_normy::on_alarm(int n) {
    if (n == 0) user(0);
}
void sh_enemy_spawnpoint_normy::user(int n) {
    if (n != 0) return;
    Game& g = game();
    auto* e = dynamic_cast<sh_enemy_normy*>(mg_create(g, "sh_enemy_normy", x, y, layer, depth));
    if (!e) return;
    e->image_xscale = image_xscale;
    e->image_yscale = image_yscale;
    // A negative hp keeps the values from normy_tuning. Otherwise hspeed must be derived again,
    // because create already computed it from the old total_speed.
    if (hp >= 0) {
        e->hp = e->hp_max = hp;
        e->total_speed = total_speed < 0 ? 0 : total_speed;
        e->hspeed = 3 * e->total_speed;
    }
}

// Spawns during create itself, with no alarm, so the enemy copies the scale held at that moment.
void sh_enemy_spawnpoint::create() { user(0); }
void sh_enemy_spawnpoint::user(int n) {
    if (n != 0) return;
    Game& g = game();
    if (Instance* e = mg_create(g, "sh_enemy_splitty", x, y, layer, depth)) {
        e->image_xscale = image_xscale;
        e->image_yscale = image_yscale;
    }
}

}  // namespace vk
