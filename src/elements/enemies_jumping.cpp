/*
 * Runs the floor enemies frame by frame: sleeping, waking, hopping, walking and dying for the
 * jumping enemy, and mirrored player movement for the evil snail. The jumping enemy's sprite
 * doubles as its state: step picks it through take_look, and end_step, hit_by_shot and draw read
 * it back through awake. Its dead flag switches these methods off until the room reset clears it.
 * The snail compares its vertical speed with last frame's to time its sounds and owns one looping
 * crawl voice.
 */
#include "elements/enemies_jumping.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

namespace {

double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void hop_flares(Game& g, double x, double y, uint32_t col) {
    static constexpr double fades[3] = {0.8, 0.9, 0.95}, speeds[3] = {8, 3, 0};
    for (int i = 0; i < 3; ++i) {
        FlareDesc f;
        f.x = x;
        f.y = y + 20;
        f.colour = col;
        f.scale = 0.25;
        f.decay = fades[i];
        f.vspeed = speeds[i];
        spawn_flare(g, f);
    }
}

void enemy_beep(Game& g, double x, double y, double pitch) {
    play_fx_at(g, "snd_beep", x, y, 500, 800, 0.1, 0.5, pitch);
}

}  // namespace

// ---------------------------------------------------------------- jumping enemy

void enemy::create() {
    Game& g = game();
    // Community levels skip the tables, so the values already on the instance stand.
    // jump_probability is N in a 1-in-N chance per frame, so going from 30 down to 20 means more
    // hops.
    if (!in_community_level(g)) {
        static constexpr double range[4] = {375, 350, 325, 300}, force[4] = {8, 12, 16.5, 20},
                                prob[4] = {30, 25, 22, 20}, grav[4] = {0.15, 0.3, 0.6, 0.8}, move[4] = {1, 2, 4, 6};
        activation_range = by_difficulty(g, range);
        jump_force = by_difficulty(g, force);
        jump_probability = by_difficulty(g, prob);
        gravityy = by_difficulty(g, grav);
        movespeed = by_difficulty(g, move);
    }
    hp = hp_max = 36;
    dead = false;
    flash = 0;
    last_active = false;
    move_timer_base = move_timer = 30;
    wrapped_in_present_paper = true;
    awake_look_ = g.sprites.find("spr_enemy_awake");
    standby_look_ = g.sprites.find("spr_enemy_standby");
    sprite_index = standby_look_;
    image_speed = 0;
    image_blend = merge_colour(col_wall_outline_now(g), 0x000000, 0.4);
    autowhobble_ini(*this, *this);
    alarm[0] = 10;
}

void prepforplay_enemy(enemy& e, double jump_probability_property, double move_timer_seconds) {
    e.jump_probability = 100 - jump_probability_property;
    // The 1e-9 keeps a product that lands a hair above a whole number from costing an extra frame:
    // 0.5 s gives 30, while 0.51 s gives 30.6 and so 31.
    e.move_timer = e.move_timer_base = std::ceil(move_timer_seconds * 60 - 1e-9);
    e.hp_max = e.hp;
}

// Nothing here sets alarm 0 again, and a second run would scale the values twice. Under water a
// jump_probability of 20 becomes 10, so the enemy hops twice as often, but with less force and
// weaker gravity.
void enemy::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    winter_mode = exists_named(g, "levelstyler_winter");
    if (underwater_global(g)) {
        jump_force *= 0.75;
        jump_probability *= 0.5;
        gravityy *= 0.4;
        movespeed *= 0.4;
    }
}

bool enemy::in_range() const {
    player* p = find_player(game());
    return p && std::fabs(x - p->x) < activation_range && std::fabs(y - p->y) < 600;
}

bool enemy::awake() const { return sprite_index != no_sprite && sprite_index == awake_look_; }

double enemy::conveyor_push() const {
    Game& g = game();
    const KindId belt = enemy_kinds(g).conveyor_belt;
    if (belt == no_kind || !place_meeting(x, y, belt)) return 0;
    const Globals& gl = g.state<Globals>();
    return gl.conveyor_belt_speed * sign(gl.conveyor_belt_direction);
}

// Hops only while the snail is higher up (smaller y), and never at a jump_probability of 0. About
// three hops in ten are weaker: a force of 20 then starts them between -10 and -20.
bool enemy::hop_roll() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || !(y > p->y) || jump_probability == 0) return false;
    if (!(g.rng.random(jump_probability) < 1)) return false;
    vspeed = g.rng.chance(0.3) ? -jump_force * (0.5 + g.rng.random(0.5)) : -jump_force;
    return true;
}

void enemy::take_look(bool awake_now) {
    Game& g = game();
    sprite_index = awake_now ? awake_look_ : standby_look_;
    image_blend = awake_now ? col_traps_now(g) : merge_colour(col_wall_outline_now(g), 0x000000, 0.4);
}

// The countdown pauses beyond 200 px and keeps its value; from 30, the walk begins on the 30th
// frame in reach. Step sets hspeed to the belt's push first, which stands until the delay is used
// up.
void enemy::walk_toward(const Instance* p) {
    if (!p || !(std::fabs(x - p->x) < 200)) return;
    move_timer -= 1;
    if (move_timer <= 0 && std::fabs(p->x - x) > 10) hspeed = sign(p->x - x) * movespeed;
}

void enemy::step() {
    if (dead) return;
    Game& g = game();
    vspeed += gravityy;
    flash *= 0.9;
    player* p = find_player(g);
    if (in_range()) {
        // Comes first because the flares below take their colour from image_blend, which this
        // sets.
        take_look(true);
        if (hop_roll()) {
            hop_flares(g, x, y, image_blend);
            play_fx_at(g, "snd_jump", x, y, 500, 800, 0.1, 0.2, 2);
        }
        hspeed = conveyor_push();
        walk_toward(p);
        // last_active still holds the previous frame's state, so the wobble and beep come once per
        // waking, not on every frame.
        if (!last_active) {
            aw_target_xscale_speed = -0.3;
            enemy_beep(g, x, y, 2 + fx_random(g, 0.2));
        }
        last_active = true;
    } else {
        take_look(false);
        if (last_active) {
            aw_target_xscale_speed = 0.1;
            enemy_beep(g, x, y, 1.5 + fx_random(g, 0.15));
        }
        last_active = false;
        hspeed = conveyor_push();
    }
    dont_move_through_walls(*this);
    autowhobble_update(*this, *this);
}

void enemy_gritchy::step() {
    if (dead) return;
    Game& g = game();
    vspeed += gravityy;
    flash *= 0.9;
    player* p = find_player(g);
    if (in_range()) {
        take_look(true);
        // hop_roll has already set the upward speed, so the enemy goes on rising from its new
        // spot; a roll of 150 moves it by +50 on that axis.
        if (hop_roll()) {
            x += g.rng.random(200) - 100;
            y += g.rng.random(200) - 100;
        }
        hspeed = 0;
        walk_toward(p);
    } else {
        take_look(false);
    }
    dont_move_through_walls(*this);
    autowhobble_update(*this, *this);
}

void enemy::end_step() {
    if (dead || !winter_mode || !wrapped_in_present_paper || !awake()) return;
    Game& g = game();
    wrapped_in_present_paper = false;
    const int n = static_cast<int>(std::lround(10 * particle_multiplyer(g)));
    for (int i = 0; i < n; ++i) create_named(g, "fx_present_paper_snippet", x, y, "Fx");
    play_take_at(g, "snd_icicle_fall", 3, x, y, 100, 800, 1, 0.25, fx_range(g, 0.6, 0.8));
}

void enemy::hit_by_shot(Instance& shot) {
    Game& g = game();
    if (dead) return;
    if (!awake()) {
        play_take_at(g, "snd_evil_hop", 3, x, y, 150, 2500, 1, 1, fx_range(g, 0.9, 1.1));
        flash = 0.4;
        shot.instance_destroy();
        return;
    }
    hp -= 1;
    flash = 0.33;
    play_enemy_hit(g, x, y, 1);
    shot.instance_destroy();
    // Asks for death after every counted hit; user does nothing while hp is above 0, so from 36
    // the 36th hit kills.
    user(0);
}

void enemy::user(int n) {
    if (n != 0 || hp > 0 || dead) return;
    Game& g = game();
    dead = true;
    play_take_at(g, "snd_plop", 4, x, y, 150, 2500, 1, 1, 0.5);
    g.state<Globals>().screenshake += 30;
    const SharedParticles& sp = shared_particles(g);
    g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_shooterKill,
                                   static_cast<int>(std::ceil(30 * particle_multiplyer(g))));
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = merge_colour(image_blend, 0xFFFFFF, 0.4);
    f.scale = 0.3;
    f.decay = 0.9;
    spawn_flare(g, f);
    // The instance is kept so that the room reset can revive it. Since step returns early from now
    // on, the speeds must be zeroed here, and the effects above need the position before it
    // changes.
    hspeed = vspeed = 0;
    x = -99;
    y = -99;
}

void enemy::draw() {
    if (dead) return;
    Game& g = game();
    Draw& d = g.draw();
    // Stretches with vertical speed but keeps the area: at vspeed -20, s is 1.2, so the height
    // grows to 1.2 and the width shrinks to about 0.83.
    const double s = 1 + std::fabs(vspeed) * 0.01;
    const bool awake_now = awake();
    if (awake_now) {
        if (SpriteId glow = g.sprites.find("spr_flare"); glow != no_sprite)
            d.sprite_ext(glow, 0, x, y, 0.75, 0.75, 0, image_blend, 0.2);
    }
    d.sprite_ext(sprite_index, 0, x, y, (1 / s) * aw_OUT_xscale, s * aw_OUT_yscale, aw_OUT_angle, image_blend,
                 image_alpha);
    if (winter_mode && wrapped_in_present_paper) {
        d.sprite_ext(g.sprites.find("spr_enemy_present"), 0, x, y, 1 / s, s, image_angle, 0x0000FF, 1);
    }
    if (flash > 0.02)
        d.sprite_ext(sprite_index, 0, x, y, (1 / s) * aw_OUT_xscale, s * aw_OUT_yscale, aw_OUT_angle, 0xFFFFFF,
                     flash);
}

// ---------------------------------------------------------------- evil snail

evil_snail::evil_snail() { simulte_movements_on_ramps = false; }

void evil_snail::create() {
    Game& g = game();
    mask_index = g.sprites.find(spr_snail_mask);
    sprite_index = g.sprites.find("spr_evil_snail_body");
    image_speed = 0;
    move_like_a_snail_ini(*this, underwater_styler_exists(g));
    simulte_movements_on_ramps = false;
    // The facing moves from image_xscale into lookdir, which draw multiplies in, and image_xscale
    // is then set to 1.
    lookdir = image_xscale < 0 ? -1 : 1;
    image_xscale = 1;
    autowhobble_ini(*this, *this);
    outside_col = inside_col = 0;
    alarm[0] = 1;
}

// Both colours are 0 until this first runs. With the disco styler it sets itself again every 5
// frames to follow changing colours.
void evil_snail::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    outside_col = col_wall_outline_now(g);
    inside_col = col_traps_now(g);
    if (disco_styler(g)) alarm[0] = 5;
}

bool evil_snail::wall_below(double px) const {
    Game& g = game();
    const KindId w = enemy_kinds(g).wall;
    return w != no_kind && g.collision().collision_line(px, y, px, y + 25 + 20, w, false) != nullptr;
}

void evil_snail::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    bonus_speed_by_conveyor = 0;
    autowhobble_update(*this, *this);
    player* p = find_player(g);
    const double dist = p ? std::hypot(p->x - x, p->y - y) : 1e9;
    if (dist < copy_distance) {
        if (gl.input_x > 0) lookdir = -1;
        else if (gl.input_x < 0) lookdir = 1;
        move_like_a_snail(*this, *this, -gl.input_x, gl.input_jump, gl.input_jump_pressed, 1);
    } else if (copyjumpalw) {
        move_like_a_snail(*this, *this, 0, gl.input_jump, gl.input_jump_pressed, 1);
    } else {
        move_like_a_snail(*this, *this, 0, false, false, 1);
    }
    // The belt's share is taken out, so a snail merely carried along neither animates nor makes
    // crawling sounds.
    const bool crawling = std::fabs(hspeed - bonus_speed_by_conveyor) > 1;
    if (crawling) image_index -= 2 * 0.25;
    // The animation runs backwards half a frame at a time: 0 becomes -0.5 and wraps to 3.5.
    if (image_index < 0) image_index += 4;
    const bool wet = underwater;
    auto pitch = [&] { return wet ? fx_range(g, 0.5, 0.6) : fx_range(g, 0.9, 1.1); };
    // A jump is a change to rising with a wall within 45 px below, a landing a fall that ends at
    // 0. Both need the previous frame's speed, so vspeedprev is updated only after them.
    if (vspeed < 0 && vspeedprev >= 0 && wall_below(x))
        play_take_at(g, "snd_evil_hop", 3, x, y, 150, 100000, 0.7, 0.2, pitch());
    if (vspeed == 0 && vspeedprev > 0 && wall_below(x))
        play_take_at(g, "snd_evil_land", 3, x, y, 150, 100000, 0.7, 0.3, pitch());
    if (crawling && vspeed == 0) {
        if (!movesound.playing(g)) movesound.start(g, "snd_evil_crawl", x, y, 150, 100000, 0.7, 0.2, pitch(), 5);
    } else {
        movesound.stop(g);
    }
    vspeedprev = vspeed;
    movesound.follow(g, x, y);
}

void evil_snail::hit_by_shot(Instance& shot) {
    Game& g = game();
    play_take_at(g, "snd_evil_hop", 3, x, y, 150, 2500, 1, 1, fx_range(g, 0.9, 1.1));
    // The snail loses no health; a shot's hspeed of 32 adds 1 to its own, and a vspeed of 64 adds
    // 1 vertically.
    vspeed += shot.vspeed / 64;
    hspeed += shot.hspeed / 32;
    shot.instance_destroy();
}

void evil_snail::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double xs = lookdir * aw_OUT_xscale, ys = image_yscale * aw_OUT_yscale;
    const double a = image_angle + aw_OUT_angle;
    d.sprite_ext(g.sprites.find("spr_evil_snail_body"), image_index, x, y, xs, ys, a, inside_col, image_alpha);
    d.sprite_ext(g.sprites.find("spr_evil_snail_shell"), image_index, x, y, xs, ys, a, outside_col, image_alpha);
}

// The crawl is a loop, so it must be stopped here or it could sound on after the snail is gone.
void evil_snail::clean_up() { movesound.stop(game()); }

}  // namespace vk
