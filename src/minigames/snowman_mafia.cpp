// The snowman gangs: the snowmen, their snowballs, the trigger that wakes them and the renderer of
// the snowballs' aim lines.
#include "minigames/snowman_mafia.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "elements/enemy_common.hpp"
#include "elements/power_grid.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

namespace {

// Runs the gang fight from trigger to knockout. Touching the trigger enables the snowmen still in
// the room, and each then rolls once per step for a throw whose direction was chosen in advance,
// so the arm can show it. The thrower gives the new snowball its speed and team after creation,
// which is why the snowball works out its aim point an alarm later. Hits on the other gang lower
// hp, and at 0 the snowman is moved to a far-off x that step, draw and the trigger all test for.
constexpr double aim_reach = 2000;
constexpr double aim_past_wall = 60;
constexpr double aim_line_max = 300;
// Blue sits in the high byte: 0xFFC8C8 is blue 255, green 200, red 200.
constexpr uint32_t col_right_gang = 0xFFC8C8;  // (200, 200, 255)
constexpr uint32_t col_left_gang = 0xC8C8FF;   // (255, 200, 200)

}  // namespace

// fire_chance is rolled per step, so 0.0025 means one throw in about 400 steps and 0.01 one in
// about 100. Water slows just the snowball: on difficulty 3 it flies at 10 * 0.75 = 7.5.
SnowmanTuning mafia_snowman_tuning(int d, bool water) {
    static constexpr SnowmanTuning t[4] = {
        {0.0025, 6, 1, 0}, {0.004, 8, 1, 0.5}, {0.0055, 9, 2, 0.5}, {0.01, 10, 2, 0.5}};
    SnowmanTuning r = t[std::clamp(d, 0, 3)];
    if (water) r.fire_speed *= 0.75;
    return r;
}

// ---------------------------------------------------------------- the snowman

void mafia_snowman::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_mafia_snowman");
    image_speed = 0;
    const SnowmanTuning t = mafia_snowman_tuning(mg_difficulty(g), mg_water_run(g));
    fire_chance = t.fire_chance;
    fire_speed = t.fire_speed;
    hp_max = t.hp_max;
    fire_at_player_chance = t.fire_at_player_chance;
    hp = hp_max;
    enabled = false;
    // Reads fire_at_player_chance, so the tuning has to be copied first.
    choose_next_throw();
    update_arm();
}

// Decides the next throw ahead of time. A throw at the player stores no useful angle, because the
// player may move before it happens; step and draw look the position up when they need it.
void mafia_snowman::choose_next_throw() {
    Game& g = game();
    if (fire_at_player_chance > 0 && mg_random(g, 1) < fire_at_player_chance) {
        next_fire_at_player = true;
        next_fire_dir = 0;
    } else {
        next_fire_at_player = false;
        // The right gang gets 0 plus or minus 15 degrees, the left gang 180 plus or minus 15.
        next_fire_dir = 90 - 90 * gang() + 15 - mg_random(g, 30);
    }
}

void mafia_snowman::update_arm() {
    arm_x = x - 3 * gang();
    arm_y = y - 70;
}

void mafia_snowman::step() {
    flash *= 0.9;
    // Knocked-out snowmen stand at -100000; testing against half of that avoids relying on an
    // exact position.
    if (x <= snowman_parked_x / 2) return;
    Game& g = game();
    col = gang() > 0 ? col_right_gang : col_left_gang;
    // Refreshed every step, so the throwing point follows changes of position or facing made after
    // create.
    update_arm();
    if (!enabled || hp <= 0) return;
    // Reached by enabled snowmen with hp left, so idle ones use up no random numbers.
    if (mg_random(g, 1) >= fire_chance) return;
    auto* s = g.create<snowman_shot>(arm_x, arm_y, "Spikes");
    if (s && s->alive()) {
        double dir = next_fire_dir;
        if (next_fire_at_player) {
            // Aims at where the player is now, with up to 5 degrees of error either way: a bearing
            // of 40 becomes 35 to 45. With no player the snowball goes straight ahead, at 0 or
            // 180.
            player* p = find_player(g);
            dir = (p ? point_direction(arm_x, arm_y, p->x, p->y) : 90 - 90 * gang()) + mg_random(g, 10) - 5;
        }
        s->motion_set(dir, fire_speed);
        s->image_angle = dir;
        // Has to be set on each throw: the default of -1 is the left gang, so a right-gang
        // snowball would otherwise strike its own side.
        s->team = gang();
    }
    // Drawn again after a throw and not on every step, so the arm holds still between throws.
    choose_next_throw();
}

void mafia_snowman::user(int n) {
    if (n != 0) return;
    Game& g = game();
    play_fx_at(g, "snd_snowman_plop", x, y, 300, 3000, 1, 0.8, 0.5);
    g.state<Globals>().screenshake += 20;
    const SharedParticles& sp = shared_particles(g);
    // Rounds to the nearest whole number, so a very low particle multiplier gives 0 and the burst
    // is skipped.
    const int count = static_cast<int>(std::lround(15 * particle_multiplyer(g)));
    if (count > 0 && sp.part_type_shooterKill >= 0)
        g.particles().particles_create(sp.part_sys_fx, x, y - 40, sp.part_type_shooterKill, count);
    mg_flare(g, x, y - 60, 0xFFFFFF, 0.5, 1, 0.95);
}

void mafia_snowman::draw() {
    if (x <= snowman_parked_x / 2) return;
    Game& g = game();
    Draw& d = g.draw();
    // A fresh hit sets flash to 1, giving a shake of up to 10 px per axis and a fully white
    // sprite; both fade together.
    const double shake = 10 * flash;
    const double sx = x + (shake > 0 ? fx_random(g, 2 * shake) - shake : 0);
    const double sy = y + (shake > 0 ? fx_random(g, 2 * shake) - shake : 0);
    const uint32_t c = merge_colour(col, 0xFFFFFF, flash);
    d.sprite_ext(sprite_index, 0, sx, sy, image_xscale, image_yscale, 0, c, image_alpha);
    // The arm, pointing where the next snowball will go.
    double a = 0;
    if (enabled) {
        if (next_fire_at_player) {
            player* p = find_player(g);
            a = p ? point_direction(arm_x, arm_y, p->x, p->y) : next_fire_dir;
        } else {
            a = next_fire_dir;
        }
        // The left gang's arm is mirrored by its negative x scale and already points left at angle
        // 0. Adding 180 makes up for that: a throw at 180 becomes 360, which is level again.
        if (gang() < 0) a += 180;
    }
    // The arm gets the same shake offset as the body, so the two stay joined.
    d.sprite_ext(g.sprites.find("spr_mafia_snowman_arm"), 0, arm_x + (sx - x), arm_y + (sy - y), gang(), 1, a, c,
                 image_alpha);
}

// ---------------------------------------------------------------- the snowball

void snowman_shot_aim(Game& g, const Instance& shot, double dir, double& tx, double& ty) {
    Collision& c = g.collision();
    const double ux = lengthdir_x(1, dir), uy = lengthdir_y(1, dir);
    double reach = aim_reach;
    // A snowball that starts inside a solid has a reach of 0, which puts its target 60 px ahead.
    if (!c.place_free(shot, shot.x, shot.y)) {
        reach = 0;
    } else {
        // Coarse steps to the first blocked one, then single pixels back from it.
        double free_at = 0;
        bool hit = false;
        // If the snowball is first blocked 21 px ahead, 8 and 16 are free and 24 is not, so
        // free_at stays 16. The finer loop then accepts 17 to 20 and stops at 21: reach is 20 and
        // the target lies 80 px away. With nothing in the way, reach keeps its starting 2000.
        for (double dd = 8; dd <= aim_reach; dd += 8) {
            if (!c.place_free(shot, shot.x + ux * dd, shot.y + uy * dd)) {
                hit = true;
                break;
            }
            free_at = dd;
        }
        if (hit) {
            reach = free_at;
            // At most seven single steps are needed, because free_at + 8 is already known to be
            // blocked.
            for (double dd = free_at + 1; dd < free_at + 8; dd += 1) {
                if (!c.place_free(shot, shot.x + ux * dd, shot.y + uy * dd)) break;
                reach = dd;
            }
        }
    }
    tx = shot.x + ux * (reach + aim_past_wall);
    ty = shot.y + uy * (reach + aim_past_wall);
}

// Scales both offsets by the same factor, so the line keeps its direction. An offset of (400, 300)
// is 500 long, k is 0.6 and the line ends at (240, 180). A length of 0 leaves k at 1 and is never
// divided by.
void snowman_aim_line_end(double x, double y, double tx, double ty, double& ex, double& ey) {
    const double dx = tx - x, dy = ty - y, len = std::hypot(dx, dy);
    const double k = len > aim_line_max ? aim_line_max / len : 1;
    ex = x + dx * k;
    ey = y + dy * k;
}

void snowman_shot::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_snowman_shot");
    image_speed = 0;
    // Until the alarm has run, the target is the starting point itself, so the renderer has a
    // defined end point to draw toward.
    xtarget = x;
    ytarget = y;
    image_blend = col_traps_now(g);
    play_fx_at(g, "snd_snowman_throw", x, y, 300, 3000, 1, 0.25, fx_range(g, 0.9, 1.1));
    // The thrower sets the direction after create returns, so aiming here would use the wrong one.
    alarm[0] = 1;
}

void snowman_shot::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = col_traps_now(g);
    // Computed once, as nothing here changes the snowball's course; the aim line gets shorter as
    // the snowball nears this fixed point.
    snowman_shot_aim(g, *this, direction(), xtarget, ytarget);
    aimed = true;
}

void snowman_shot::outside_room() { instance_destroy(); }

void snowman_shot::remove_with_hit() {
    Game& g = game();
    const SharedParticles& sp = shared_particles(g);
    if (sp.part_type_shot_hit >= 0)
        g.particles().particles_create(sp.part_sys_fx, x + hspeed + fx_random(g, 40) - 20,
                                       y + vspeed + fx_random(g, 40) - 20, sp.part_type_shot_hit, 1);
    instance_destroy();
}

void snowman_shot::touch_wall() { remove_with_hit(); }

void snowman_shot::touch_snowman(mafia_snowman& s) {
    // Its own gang and snowmen already at 0 hp do not stop the snowball, which flies on.
    if (s.gang() == team || s.hp <= 0) return;
    Game& g = game();
    play_fx_at(g, "snd_snowman_hit", x, y, 300, 3000, 1, 0.5, 0.5);
    s.flash = 1;
    s.hp -= 1;
    if (s.hp <= 0) {
        // Must come before the move, because the sound, particles and flare are placed at the
        // snowman's current x and y. The object is parked rather than destroyed, so loops over all
        // snowmen still meet it.
        s.user(0);
        s.enabled = false;
        s.x = snowman_parked_x;
    }
    remove_with_hit();
}

void snowman_shot::draw() {
    Game& g = game();
    g.draw().sprite_ext(sprite_index, 0, x, y, 1, 1, image_angle, image_blend, image_alpha);
}

// ---------------------------------------------------------------- trigger and renderer

void snowman_trigger::create() {
    visible = false;
    sprite_index = game().sprites.find("spr_snowman_trigger");
}

void snowman_trigger::touch_player(Instance&) {
    game().each<mafia_snowman>([](mafia_snowman& s) {
        // Parked snowmen are left out, so touching the trigger again does not wake one that was
        // knocked out.
        if (s.x > snowman_parked_x / 2) s.enabled = true;
    });
}

void snowman_shot_renderer::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // Colour and opacity are set once and hold for all the lines drawn in the loop.
    d.set_colour(0x404040);
    d.set_alpha(1);
    g.each<snowman_shot>([&](snowman_shot& s) {
        double ex, ey;
        snowman_aim_line_end(s.x, s.y, s.xtarget, s.ytarget, ex, ey);
        d.line_width(s.x, s.y, ex, ey, 4);
    });
}

// ---------------------------------------------------------------- setup

void register_snowman_mafia(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<mafia_snowman>("mafia_snowman");
    k.field("enabled", &mafia_snowman::enabled);
    k.field("hp", &mafia_snowman::hp);
    k.field("hp_max", &mafia_snowman::hp_max);
    k.field("fire_chance", &mafia_snowman::fire_chance);
    k.field("fire_speed", &mafia_snowman::fire_speed);
    k.field("fire_at_player_chance", &mafia_snowman::fire_at_player_chance);
    k.field("next_fire_at_player", &mafia_snowman::next_fire_at_player);
    k.field("next_fire_dir", &mafia_snowman::next_fire_dir);
    k.field("flash", &mafia_snowman::flash);
    k.add<snowman_shot>("snowman_shot");
    k.field("team", &snowman_shot::team);
    k.field("xtarget", &snowman_shot::xtarget);
    k.field("ytarget", &snowman_shot::ytarget);
    k.add<snowman_trigger>("snowman_trigger");
    k.add<snowman_shot_renderer>("snowman_shot_renderer");

    const KindId shot = k.id_of<snowman_shot>();
    // The casts rely on the handler getting its instances in the order the kinds are named:
    // snowball first, snowman second.
    k.on_collision(shot, k.id_of<mafia_snowman>(), [](Instance& s, Instance& m) {
        static_cast<snowman_shot&>(s).touch_snowman(static_cast<mafia_snowman&>(m));
    });
    // With no wall kind registered by this point, no handler is added, so the walls have to be
    // registered before this function runs.
    if (KindId wall = k.find("wall"); wall != no_kind)
        k.on_collision(shot, wall, [](Instance& s, Instance&) { static_cast<snowman_shot&>(s).touch_wall(); });
    k.on_collision(k.id_of<snowman_trigger>(), k.id_of<player>(),
                   [](Instance& t, Instance& p) { static_cast<snowman_trigger&>(t).touch_player(p); });
}

}  // namespace vk
