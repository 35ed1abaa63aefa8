/*
 * Runs the chasing enemies and the spawners that release them. A spawner counts down in step(),
 * creates an enemy, gives it its own handle and pauses itself; the enemy's clean_up() follows that
 * handle to unpause it, so the next wait starts only then. Drones and piranhas damp their speed,
 * roll for a target and thrust towards it, while the protector steers between the player and its
 * post. Hits on drones and piranhas lower hp and then call user(0), which alone decides on death.
 * Alarm 0 replaces the black colour from create() with the current trap colour.
 */
#include "elements/drones.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/fish.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

namespace {

// The `enabled` field of the room's AI kind, looked up once per kind.
struct AiEnabledField {
    KindId kind = no_kind;
    const FieldDesc* field = nullptr;
};

// A room without an AI counts as disabled, and so does an AI kind that has no such field.
bool ai_enabled(Game& g) {
    Instance* ai = room_ai(g);
    if (!ai) return false;
    AiEnabledField& f = g.state<AiEnabledField>();
    // The result is stored even when it is null, so a kind without the field is not searched again
    // on every call.
    if (f.kind != ai->kind()) {
        f.kind = ai->kind();
        f.field = g.kinds.find_field(ai->kind(), "enabled");
    }
    return f.field && f.field->get(*ai).truthy();
}

void damp(Instance& i, double f) {
    i.hspeed *= f;
    i.vspeed *= f;
}

// The shared targeting roll. True when this roll made the predicted spot the target.
bool chaser_roll(Instance& self, Chaser& c, SightBlockers sight) {
    Game& g = self.game();
    // About four steps in five end here with the target untouched, so a chaser reacts with a lag
    // and keeps a wander point for a while. These rolls use g.rng, while sounds and colour timing
    // use the fx_ helpers; an extra draw here shifts what later users of g.rng get.
    if (!g.rng.chance(0.2)) return false;
    Instance* ai = room_ai(g);
    if (ai && sight_clear(g, self.x, self.y, ai->x, ai->y, sight)) {
        c.target_x = ai->x;
        c.target_y = ai->y;
        c.target_player = true;
        return true;
    }
    // Wandering needs target_player to be false, so after losing sight the chaser first flies on
    // to the last seen spot. Wander points stay 60 px inside the room: from x = 30 a roll of -50
    // gives -20, which is clamped to 60.
    if (!c.target_player) {
        c.target_x = std::clamp(self.x + g.rng.random_range(-100, 100), 60.0, g.room_width() - 60.0);
        c.target_y = std::clamp(self.y + g.rng.random_range(-100, 100), 60.0, g.room_height() - 60.0);
    } else if (std::hypot(c.target_x - self.x, c.target_y - self.y) < 20) {
        // Within 20 px of the last seen spot the chase ends. The target itself stays until a later
        // roll picks a wander point.
        c.target_player = false;
    }
    return false;
}

void free_spawner(Game& g, Chaser& c) {
    // The field is set by name because the handle may point to either of two spawner classes that
    // share no base with this field. The spelling must match theirs.
    if (Instance* s = g.get(c.spawner)) set_field(*s, "paussed", false);
}

void death_burst(Game& g, Instance& self, int particles, double shake, double whiten) {
    // Shake is added to the shared value, so several deaths in one step build up.
    g.state<Globals>().screenshake += shake;
    const SharedParticles& sp = shared_particles(g);
    g.particles().particles_create(sp.part_sys_fx, self.x, self.y, sp.part_type_shooterKill, particles);
    FlareDesc f;
    f.x = self.x;
    f.y = self.y;
    f.colour = merge_colour(self.image_blend, 0xFFFFFF, whiten);
    f.scale = 0.4;
    f.decay = 0.9;
    spawn_flare(g, f);
}

// A spawner's gauge: the top-left part of its sprite, filled by `fill` (0..1) of its height.
void draw_gauge(Instance& s, double w, double h, double fill) {
    Game& g = s.game();
    Draw& d = g.draw();
    const SpriteId spr = s.sprite_index;
    if (!g.sprites.valid(spr)) return;
    const SpriteDef& def = g.sprites.get(spr);
    // The origin is scaled along with the sprite, so the gauge stays on the same part of a
    // stretched spawner: an origin of 40 at scale 2 puts the left edge 80 px from x.
    const double left = s.x - def.xorigin * s.image_xscale, top = s.y - def.yorigin * s.image_yscale;
    // The bar grows downwards from the top: a height of 35 at fill 0.5 gives 17.5 px before
    // scaling. The clamp also takes in fills above 1, which a piranha spawner held back by the cap
    // produces.
    const double fh = h * std::clamp(fill, 0.0, 1.0);
    if (fh <= 0) return;
    d.set_colour(s.image_blend);
    d.set_alpha(0.75);
    d.rectangle(left, top, left + w * s.image_xscale, top + fh * s.image_yscale, false);
    // Alpha and colour are put back so that the gauge's settings do not carry over to later
    // drawing.
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
}

int piranhas_alive(Game& g) { return g.count(g.kinds.find("enemy_piranha")); }

}  // namespace

// ---------------------------------------------------------------- drone

void enemy_drone::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_drone");
    image_speed = 0.5;
    static constexpr double acc[4] = {0.25, 0.45, 0.7, 0.95};
    // Community levels get the value of the highest difficulty.
    acceleration = in_community_level(g) ? 0.95 : by_difficulty(g, acc);
    damping = 0.93;
    hp = hp_max = 10;
    target_x = x;
    target_y = y;
    target_player = false;
    image_blend = 0;
    alarm[0] = 1;
    // Alarm 1 runs after the spawner has handed over its acceleration, which happens right after
    // create(). The underwater cut therefore applies to the final value: 0.95 becomes 0.38.
    alarm[1] = 1;
    const bool wet = underwater_global(g);
    hum_.start(g, "snd_drone_hum", x, y, 150, 2500, 1.5, 0.8, wet ? fx_range(g, 0.45, 0.6) : fx_range(g, 0.9, 1.2), 10);
}

void enemy_drone::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        image_blend = col_traps_now(g);
        // The next refresh comes after 15 to 30 steps, so drones follow a changing trap colour
        // without all switching together.
        alarm[0] = static_cast<int>(std::lround(15 + fx_random(g, 15)));
    } else if (n == 1 && underwater_global(g)) {
        acceleration *= 0.4;
    }
}

void enemy_drone::step() {
    Game& g = game();
    damp(*this, damping);
    hum_.follow(g, x, y);
    hum_.gain(g, 0.8);
    chaser_roll(*this, *this, SightBlockers{true, true, true, true});
    // Thrust comes after damping, so a straight run in the open settles at acceleration / (1 -
    // damping): 0.25 / 0.07 is about 3.6 px per step, 0.95 / 0.07 about 13.6.
    motion_add(point_direction(x, y, target_x, target_y), acceleration);
    dont_move_through_walls(*this);
    x = std::clamp(x.get(), 0.0, static_cast<double>(g.room_width()));
    y = std::clamp(y.get(), 0.0, static_cast<double>(g.room_height()));
}

void enemy_drone::hit_by_shot(Instance& shot) {
    hp -= 10;
    play_enemy_hit(game(), x, y, 1);
    shot.instance_destroy();
    user(0);
}

void enemy_drone::hit_by_ball(Instance&) {
    hp -= 100;
    play_enemy_hit(game(), x, y, 1);
    user(0);
}

void enemy_drone::user(int n) {
    // Called after every hit, so it returns while hp is left. The removed() test keeps a second
    // hit in the same step from playing the death twice.
    if (n != 0 || hp > 0 || removed()) return;
    Game& g = game();
    play_take_at(g, "snd_plop", 4, x, y, 150, 2500, 1, 1, 0.5);
    // Rounding up leaves at least one particle for any multiplier above zero.
    death_burst(g, *this, static_cast<int>(std::ceil(10 * particle_multiplyer(g))), 20, 0.2);
    instance_destroy();
}

void enemy_drone::clean_up() {
    hum_.stop(game());
    // Freeing the spawner here rather than in user(0) ties it to the removal itself, not just to a
    // kill.
    free_spawner(game(), *this);
}

void enemy_drone::draw() {
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, -2 * hspeed, image_blend,
                             image_alpha);
}

// ---------------------------------------------------------------- drone spawner

void drone_spawner::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_drone_spawner");
    image_speed = 0;
    static constexpr double rates[4] = {80, 40, 20, 10};
    spawn_rate = in_community_level(g) ? 10 : by_difficulty(g, rates);
    // Zero means no wait before the first drone; it comes as soon as the AI is enabled.
    spawn_in = 0;
    paussed = false;
    image_blend = 0;
    alarm[0] = 1;
}

void drone_spawner::on_alarm(int n) {
    if (n != 0) return;
    image_blend = col_traps_now(game());
    image_alpha = 0.3;
}

void drone_spawner::step() {
    // The countdown stands still while the drone lives, so the full wait runs after its removal.
    // With spawn_rate 10 the release falls on the tenth step after the spawner is freed.
    if (paussed) return;
    Game& g = game();
    spawn_in = std::max(spawn_in - 1, 0.0);
    if (spawn_in > 0) return;
    image_blend = col_traps_now(g);
    // With the AI disabled the countdown stays at zero and the test is repeated each step, so the
    // release follows at once when the AI is enabled.
    if (!ai_enabled(g)) return;
    paussed = true;
    spawn_in = spawn_rate;
    enemy_drone* d = g.create<enemy_drone>(x, y, "Traps");
    if (d && d->alive()) {
        d->spawner = handle();
        // A negative acceleration leaves the drone the value from its own create(). The multiplier
        // applies either way: 0.7 with a multiplier of 0.5 gives 0.35.
        if (acceleration >= 0) d->acceleration = acceleration;
        d->acceleration *= drone_acceleration_multi;
    }
    const bool wet = underwater_global(g);
    play_take_at(g, "snd_drone_spawn", 4, x, y, 90, 2500, 1.5, 0.6, wet ? fx_range(g, 0.4, 0.5) : fx_range(g, 0.8, 1.2));
}

void drone_spawner::draw() {
    draw_self();
    // With a rate of 80 and 20 steps left the gauge is 0.75 full. A rate of zero counts as full,
    // which avoids dividing by zero.
    const double fill = spawn_rate > 0 ? 1 - spawn_in / spawn_rate : 1;
    draw_gauge(*this, 85, 35, paussed ? 0 : fill);
}

// ---------------------------------------------------------------- piranha

void enemy_piranha::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_piranha");
    image_speed = 0.25;
    if (in_community_level(g)) {
        // One hp and no thrust hold only until a spawner with hp of 0 or more overwrites both,
        // right after create().
        hp = 1;
        acceleration = 0;
    } else {
        static constexpr double hps[4] = {20, 20, 20, 30}, acc[4] = {0.1, 0.2, 0.4, 0.4};
        // A shot or a block takes 10, so 20 hp lasts two hits and 30 lasts three.
        hp = by_difficulty(g, hps);
        acceleration = by_difficulty(g, acc);
    }
    hp_max = hp;
    damping = 0.93;
    target_x = x;
    target_y = y;
    flip = image_xscale < 0 ? -1 : 1;
    image_blend = 0;
    alarm[0] = 1;
}

void enemy_piranha::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = col_traps_now(g);
    alarm[0] = static_cast<int>(std::lround(15 + fx_random(g, 15)));
}

void enemy_piranha::step() {
    Game& g = game();
    // Touching the piranha does not kill while the respawn grace holds; this is worked out anew
    // each step.
    lethal = respawn_grace_holds(g) ? 0 : 1;
    voice_.follow(g, x, y);
    // After a shot sets the flash to 1 it takes 77 steps to fall below the 0.02 that draw() still
    // shows.
    flash *= 0.95;
    damp(*this, damping);
    // The roll must stay first in this condition: behind the voice test it would be skipped while
    // a crunch plays, and the piranha would stop updating its target.
    if (chaser_roll(*this, *this, SightBlockers{true, false, false, false}) && !voice_.playing(g) && g.fx_rng.chance(0.2)) {
        const int take = 1 + static_cast<int>(g.fx_rng.irandom(7));
        const std::string name = "snd_piranha_crunch_" + std::to_string(take);
        voice_.voice = play_fx_at(g, name.c_str(), x, y, 150, 100000, 0.7, 0.8, fx_range(g, 1.5, 2.5));
    }
    // Once set, the flag is not cleared when the AI is disabled again. Before that the piranha
    // already picks targets but does not thrust.
    if (!enabled && ai_enabled(g)) enabled = true;
    if (enabled) motion_add(point_direction(x, y, target_x, target_y), acceleration);
    dont_move_through_walls(*this);
}

void enemy_piranha::hit_by_shot(Instance& shot) {
    Game& g = game();
    flash = 1;
    damp(*this, 0.5);
    hp -= 10;
    if (underwater_global(g)) play_take_at(g, "snd_shot_hit_underwater", 3, x, y, 150, 2500, 1, 1, 1);
    else play_take_at(g, "snd_laser_hit", 3, x, y, 150, 2500, 1, 1, fx_range(g, 0.9, 1.1));
    shot.instance_destroy();
    user(0);
}

void enemy_piranha::hit_by_block(Instance&) {
    hp -= 10;
    flash = 0.3;
    play_enemy_hit(game(), x, y, 1);
    user(0);
}

void enemy_piranha::user(int n) {
    if (n != 0 || removed()) return;
    Game& g = game();
    // Any lasting damage switches to the scared sprite, and nothing here switches it back.
    if (hp < hp_max) scared = true;
    if (hp > 0) return;
    if (underwater_global(g)) {
        play_take_at(g, "snd_pop_underwater", 4, x, y, 150, 2500, 1, 1, 1.8);
        const SharedParticles& sp = shared_particles(g);
        const int count = static_cast<int>(std::ceil(12 * particle_multiplyer(g)));
        for (int i = 0; i < count; ++i)
            g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -35, 35), y + fx_range(g, -15, 55),
                                           sp.part_type_underwBubbles, 1);
    } else {
        play_take_at(g, "snd_plop", 4, x, y, 150, 2500, 1, 1, 0.5);
    }
    // The burst grows with full health: at multiplier 1, 20 hp gives 10 particles and 30 hp gives
    // 15.
    death_burst(g, *this, static_cast<int>(std::ceil(hp_max / 2 * particle_multiplyer(g))), 30, 0.2);
    instance_destroy();
}

void enemy_piranha::clean_up() {
    voice_.stop(game());
    free_spawner(game(), *this);
}

void enemy_piranha::end_step() {
    // Between -1 and 1 the old facing is kept, so a piranha hovering near zero speed does not
    // flicker from side to side.
    if (hspeed > 1) flip = 1;
    else if (hspeed < -1) flip = -1;
}

void enemy_piranha::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const SpriteId look = g.sprites.find(scared ? "spr_piranha_scared" : "spr_piranha");
    // Multiplying by flip mirrors the tilt along with the sprite, so the nose points the same way
    // up or down for both facings.
    const double a = 3 * vspeed * flip;
    d.sprite_ext(look, image_index, x, y, flip, image_yscale, a, image_blend, image_alpha);
    if (flash > 0.02) d.sprite_ext(g.sprites.find("spr_piranha_white"), 0, x, y, flip, image_yscale, a, 0xFFFFFF, flash);
}

// ---------------------------------------------------------------- piranha spawners

void drone_piranha_spawner::create() {
    sprite_index = game().sprites.find("spr_piranha_spawner");
    image_speed = 0;
    spawn_rate = 600000;
    spawn_in = 2;
    paussed = false;
    image_blend = 0;
    alarm[0] = 1;
}

void drone_piranha_spawner::on_alarm(int n) {
    if (n != 0) return;
    image_blend = col_traps_now(game());
    image_alpha = 0.3;
}

void drone_piranha_spawner::step() {
    if (paussed) return;
    Game& g = game();
    // The count goes on below zero while the cap blocks a release, so the piranha comes in the
    // first step that finds room for it.
    spawn_in -= 1;
    if (spawn_in > 0) return;
    // Piranhas outlive the snail's deaths; past the cap the spawner waits for one to die.
    if (piranhas_alive(g) >= piranhas_alive_cap) return;
    paussed = true;
    spawn_in = spawn_rate;
    enemy_piranha* p = g.create<enemy_piranha>(x, y, "Traps");
    if (p && p->alive()) {
        // Health and acceleration are handed over together; a negative hp leaves both as create()
        // set them.
        if (hp >= 0) {
            p->hp = p->hp_max = hp;
            p->acceleration = acceleration;
        }
        p->flip = image_xscale < 0 ? -1 : 1;
        p->spawner = handle();
    }
    image_blend = col_traps_now(g);
}

void drone_piranha_spawner::draw() {
    draw_self();
    draw_gauge(*this, 61, 56, paussed ? 0 : 1 - spawn_in / std::max(spawn_rate, 1.0));
}

void spawn_piranhia_when_down_collected::step() {
    Game& g = game();
    player* p = find_player(g);
    if (!p) return;
    // Only the change to gun 3 counts, not holding it. A change made while the cap is reached is
    // still recorded below, so that release is not made up later.
    if (p->gun_equipped == 3 && player_weapon_prev != 3 && piranhas_alive(g) < piranhas_alive_cap)
        g.create<enemy_piranha>(x, y, "Traps");
    player_weapon_prev = p->gun_equipped;
}

// ---------------------------------------------------------------- protector

void protector::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_protector");
    image_speed = 0;
    if (in_community_level(g)) {
        // With damping at zero each step ends without speed, so the guard stays put until these
        // fields are given other values.
        acceleration = damping = acceleration_home = 0;
    } else {
        static constexpr double acc[4] = {0.6, 1, 1.4, 1.6}, damp_t[4] = {0.95, 0.94, 0.93, 0.92},
                                home[4] = {0.25, 0.3, 0.35, 0.4};
        acceleration = by_difficulty(g, acc);
        damping = by_difficulty(g, damp_t);
        acceleration_home = by_difficulty(g, home);
    }
    detection_range = 500;
    booster_x = x;
    booster_y = y;
    booster_col = 0xFFFFFF;
    // A random start keeps several guards from bobbing and blinking in time with each other.
    time = g.rng.random(1000);
    image_blend = 0;
    alarm[0] = 1;
    thruster_.start(g, "snd_protector_thruster", x, y, 150, 2500, 1.5, 0, 1, 10);
}

void protector::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = col_traps_now(g);
    booster_col = merge_colour(image_blend, 0xFFFFFF, 0.7);
    // The colour is refreshed again only under a disco styler; otherwise this alarm does not
    // rearm.
    if (disco_styler(g)) alarm[0] = 5;
}

void protector::step() {
    Game& g = game();
    thruster_.follow(g, x, y);
    // booster_power still holds the previous step's value here. At 50 the gain is 0.3 and the
    // pitch 1.2, or 0.7 under water.
    thruster_.gain(g, 0.15 + 0.003 * booster_power);
    thruster_.pitch(g, underwater_global(g) ? 0.4 + 0.006 * booster_power : 0.7 + 0.01 * booster_power);
    time += 1;
    player* p = find_player(g);
    if (p) eye_dir = point_direction(x, y, p->x, p->y);
    // The distance is measured from the start point, not from the guard, so a player right beside
    // a guard that has strayed can still be out of range.
    if (p && std::hypot(p->x - xstart, p->y - ystart) < detection_range) {
        motion_add(point_direction(x, y, p->x, p->y), acceleration);
        following = true;
    } else {
        // The home point swings 10 px up and down, one full swing in about 63 steps.
        motion_add(point_direction(x, y, xstart, ystart + 10 * std::sin(time / 10)), acceleration_home);
        following = false;
    }
    // The booster point trails the body and sinks 5 px per step while closing a tenth of the gap.
    // At rest this balances 45 px below the body, since (45 + 5) * 0.9 = 45, so the flame points
    // down; in flight it swings out behind.
    booster_y += 5;
    booster_x += (x - booster_x) * 0.1;
    booster_y += (y - booster_y) * 0.1;
    booster_angle = point_direction(x, y, booster_x, booster_y) + 90;
    booster_power = std::hypot(booster_x - x, booster_y - y);
    // Damping after the thrust gives a top speed of acceleration * damping / (1 - damping): about
    // 11.4 for 0.6 and 0.95.
    damp(*this, damping);
    dont_move_through_walls(*this);
    // The inner max keeps the upper bound from falling below 60 in a room narrower than 120 px, as
    // std::clamp requires ordered bounds.
    x = std::clamp(x.get(), 60.0, std::max(60.0, g.room_width() - 60.0));
    y = std::clamp(y.get(), 60.0, std::max(60.0, g.room_height() - 60.0));
}

void protector::hit_by_shot(Instance& shot) {
    Game& g = game();
    play_take_at(g, "snd_evil_hop", 3, x, y, 150, 2500, 1, 1, fx_range(g, 0.9, 1.1));
    damp(*this, 0.95);
    shot.instance_destroy();
}

void protector::end_step() {
    Game& g = game();
    // The flicker is rolled here so that draw() takes no random numbers and repeated draws of a
    // frame look alike.
    flame_flicker_ = fx_range(g, 0.9, 1.1);
    flame_alpha_ = fx_range(g, 0.8, 1.0);
}

void protector::clean_up() { thruster_.stop(game()); }

void protector::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double fa = booster_angle - 90;
    // Taking off the 90 degrees gives back the direction of the booster point. The flame's length
    // follows the lag: at the resting power of 45 its scale is about 0.45.
    d.sprite_ext(g.sprites.find("spr_protector_flame"), 0, x + lengthdir_x(38, fa), y + lengthdir_y(38, fa), 1,
                 0.01 * booster_power * flame_flicker_, booster_angle, booster_col, flame_alpha_);
    d.sprite_ext(g.sprites.find("spr_protector_housing"), 0, x, y, 1, 1, booster_angle, image_blend, image_alpha);
    d.sprite_ext(sprite_index, 0, x, y, 1, 1, 0, image_blend, image_alpha);
    double reach = 8;
    int frame = 1;
    if (following) {
        // The pupil frame changes every two steps while the guard is chasing.
        frame = std::fmod(time, 4) > 2 ? 2 : 1;
    } else {
        // The fourth power is never negative and stays near zero for long stretches, so an idle
        // eye rests in the middle and glances up to 8 px towards the player about every 94 steps.
        reach = 8 * std::pow(std::sin(time / 30), 4);
    }
    d.sprite_ext(sprite_index, frame, x + lengthdir_x(reach, eye_dir), y + lengthdir_y(reach, eye_dir), 1, 1, 0,
                 0xFFFFFF, image_alpha);
}

}  // namespace vk
