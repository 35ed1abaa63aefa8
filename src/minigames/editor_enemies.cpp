/*
 * Runs three powered or player-driven pieces of editor levels: a snowman that throws snowballs, a
 * spawner that releases a wave, and a turret that changes type. Each sets itself up in two stages,
 * with create() arming an alarm that reads the author's fields a little later, and keeps its
 * numbered effects and set-up in user(), which its other methods call. The snowman and the spawner
 * act on the power grid's flag in step(), and the spawner feeds power back once its wave is gone.
 * Registration at the end exposes the fields by name, ties collisions to the hit methods and adds
 * the room reset steps that restore snowmen and turrets.
 */
#include "minigames/editor_enemies.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/room_reset_steps.hpp"
#include "core/services.hpp"
#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t jammed_grey = 4210752;
// A knocked-out snowman is parked this far left instead of being destroyed, so reset() can bring
// it back.
constexpr double knocked_out_x = -10000000;

uint32_t pal(Game& g, const char* name, uint32_t fallback) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

double& screenshake(Game& g) { return g.state<Globals>().screenshake; }

// Signed: the direction factor decides which way the belt carries things.
double belt_push(Game& g) {
    const Globals& gl = g.state<Globals>();
    return gl.conveyor_belt_speed * gl.conveyor_belt_direction;
}

}  // namespace

// ---------------------------------------------------------------- the snowman

mafia_snowman_editor::mafia_snowman_editor() { depth = -2; }

void mafia_snowman_editor::create() {
    Game& g = game();
    is_antenna = false;
    should_draw_wires = false;
    sprite_index = g.sprites.find("spr_mafia_snowman");
    image_speed = 0;
    // One renderer serves all the snowmen, so only the first to find none creates it.
    if (!exists_named(g, "snowman_shot_renderer")) create_named(g, "snowman_shot_renderer", 0, 0, "Goal");
    // This first choice uses the default chance of 0.5; alarm 0 chooses again ten steps later.
    choose_next_throw();
    arm_x = x - 3 * image_xscale;
    arm_y = y - 70;
    // The chance the author chose arrives with the hand-over, after creation.
    alarm[0] = 10;
}

void mafia_snowman_editor::on_alarm(int n) {
    if (n == 0) choose_next_throw();
}

// The choice is made one throw ahead so that draw() can already point the arm along it. A throw
// not aimed at the player goes forward within 15 degrees: around 0 for team 1 and around 180 for
// team -1.
void mafia_snowman_editor::choose_next_throw() {
    Game& g = game();
    if (mg_random(g, 1) < fire_at_player_chance) {
        next_fire_at_player = true;
    } else {
        next_fire_at_player = false;
        next_fire_dir = 90 - 90 * team() + 15 - mg_random(g, 30);
    }
}

void mafia_snowman_editor::step() {
    Game& g = game();
    image_blend = merge_colour(pal(g, "col_wall_outline", SnailPalette{}.col_wall_outline),
                               team() > 0 ? snail_palette(g).col_snail : col_ai_now(g), 0.2);
    // Nothing below may run for a dead snowman, or gravity and drift would move it from its
    // parking place.
    if (dead) return;
    enabled = powered;
    const KindId belt = g.kinds.find("conveyor_belt");
    const bool on_belt = belt != no_kind && place_meeting(x, y + 2, belt);
    if (underwater_styler_exists(g)) {
        // Sinking levels off near 2.26 px a step, where the gain of 0.07 balances the 3% drag.
        vspeed = (vspeed + 0.07) * 0.97;
        const KindId current = g.kinds.find("underwater_current");
        if (Instance* c = current != no_kind ? instance_place(x, y, current) : nullptr) {
            hspeed += lengthdir_x(0.3, c->image_angle);
            vspeed += lengthdir_y(0.3, c->image_angle);
            vspeed *= 0.95;
        }
        // A belt under water drags it along: it settles at 0.63 of the belt's speed.
        if (on_belt) hspeed = (hspeed + 0.07 * belt_push(g)) * 0.9;
        else hspeed *= 0.97;
    } else {
        vspeed += 0.6;
        // On dry land a belt sets the speed outright; off it, a tenth of the sideways speed is
        // lost each step.
        if (on_belt) hspeed = belt_push(g);
        else hspeed *= 0.9;
    }
    dont_move_through_walls(*this);
    // The drawing keeps the arm up to date too; this keeps throws right when nothing is drawn.
    arm_x = x - 3 * image_xscale;
    arm_y = y - 70;
    // Checked after the movement, so a snowman without power still falls, drifts and rides belts.
    if (!enabled || hp <= 0) return;
    // Rolled every step: a chance of 0.01 means one throw in about 100 steps on average.
    if (!(mg_random(g, 1) < fire_chance)) return;
    auto* s = static_cast<snowman_shot_editor*>(create_named(g, "snowman_shot_editor", arm_x, arm_y, "Spikes"));
    if (s && s->alive()) {
        double dir = next_fire_dir;
        if (next_fire_at_player) {
            player* p = find_player(g);
            // The aim is taken anew at the moment of the throw, with up to 5 degrees of error to
            // either side. Without a player the snowball flies straight ahead.
            dir = (p ? point_direction(arm_x, arm_y, p->x, p->y) : 90 - 90 * team()) + mg_random(g, 10) - 5;
        }
        s->motion_set(dir, fire_speed);
        s->image_angle = dir;
        // The team travels with the snowball, so that touch_editor_snowman() can let it pass its
        // own gang.
        s->team = team();
    }
    choose_next_throw();
}

// At a quarter point a shot, a snowman with 2 hp falls to the eighth. The removed() test keeps a
// shot that is already spent from counting again.
void mafia_snowman_editor::hit_by_gun(Instance& shot) {
    if (dead || shot.removed()) return;
    hp -= 0.25;
    user(2);
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
}

void mafia_snowman_editor::user(int n) {
    Game& g = game();
    if (n == 2) {
        static constexpr const char* hits[3] = {"snd_mg_shot_hit_1", "snd_mg_shot_hit_2", "snd_mg_shot_hit_3"};
        play_fx_at(g, hits[static_cast<int>(fx_random(g, 3)) % 3], x, y, 200, 1500, 0.02, 0.5, 0.5);
        flash = 1;
        // The knock-out hangs on the hit reaction, so whoever lowers hp must call user(2)
        // afterwards, as both hit methods do.
        if (hp <= 0) user(1);
    } else if (n == 1) {
        static constexpr const char* plops[4] = {"snd_td_plop_1", "snd_td_plop_2", "snd_td_plop_3", "snd_td_plop_4"};
        play_fx_at(g, plops[static_cast<int>(fx_random(g, 4)) % 4], x, y, 300, 3000, 1, 1, 0.5);
        screenshake(g) += 20;
        const SharedParticles& sp = shared_particles(g);
        const int count = static_cast<int>(std::lround(15 * particle_multiplyer(g)));
        // The quality multiplier can round the count down to 0, and a negative particle type means
        // there is none to emit.
        if (count > 0 && sp.part_type_shooterKill >= 0)
            g.particles().particles_create(sp.part_sys_fx, x, y - 40, sp.part_type_shooterKill, count);
        mg_flare(g, x, y - 60, image_blend, 0.5, 1, 0.95);
        dead = true;
        enabled = false;
        // Moved last, because the sound, particles and flare above use the position where it fell.
        x = knocked_out_x;
    }
}

// Power is not assumed here: enabled stays false until the next step() copies it from the grid.
// Clearing hspeed and vspeed keeps motion from before the knock-out from carrying on at the start
// position.
void mafia_snowman_editor::reset() {
    hp = hp_max;
    dead = false;
    enabled = false;
    flash = 0;
    x = xstart;
    y = ystart;
    hspeed = vspeed = 0;
}

void mafia_snowman_editor::draw() {
    // Half the parking distance is the dividing line, so no exact comparison of doubles is needed.
    if (x < knocked_out_x / 2) return;
    Game& g = game();
    Draw& d = g.draw();
    arm_x = x - 3 * image_xscale;
    arm_y = y - 70;
    const uint32_t c = merge_colour(image_blend, white, std::clamp(flash, 0.0, 1.0));
    const double shake = 10 * flash;
    // The flash fades here and not in step(), so its length follows drawn frames. The shake was
    // taken before the fade: a full flash of 1 shakes by up to 10 px to each side.
    flash *= 0.9;
    const double sx = shake > 0 ? fx_random(g, 2 * shake) - shake : 0;
    const double sy = shake > 0 ? fx_random(g, 2 * shake) - shake : 0;
    d.sprite_ext(sprite_index, 0, x + sx, y + sy, image_xscale, image_yscale, image_angle, c, image_alpha);
    const SpriteId arm = g.sprites.find("spr_mafia_snowman_arm");
    if (arm == no_sprite) return;
    if (enabled) {
        double a = next_fire_dir;
        if (next_fire_at_player)
            if (player* p = find_player(g)) a = point_direction(arm_x, arm_y, p->x, p->y);
        if (team() > 0) d.sprite_ext(arm, 0, arm_x + sx, arm_y + sy, 1, 1, a, c, image_alpha);
        else d.sprite_ext(arm, 0, arm_x + sx, arm_y + sy, -1, 1, a + 180, c, image_alpha);
    } else if (x > 0) {
        // Without power the arm rests level, pointing to the side the snowman faces.
        d.sprite_ext(arm, 0, arm_x + sx, arm_y + sy, team(), 1, 0, c, image_alpha);
    }
}

void snowman_shot_editor::touch_editor_snowman(mafia_snowman_editor& s) {
    // A rival gang's snowball knocks a snowman about as in the snowman game; its own passes.
    if (s.team() == team || s.dead || removed()) return;
    // A snowball costs a whole point, four times a gun shot, so two fell a snowman with 2 hp.
    s.hp -= 1;
    s.user(2);
    remove_with_hit();
}

// ---------------------------------------------------------------- the enemy spawner

editor_enemy_spawner::editor_enemy_spawner() { depth = 5; }

// The type is rounded first, and 0 or any unlisted number gives the plain td_enemy.
const char* editor_enemy_spawner::kind_of_type(double type) {
    switch (static_cast<int>(std::lround(type))) {
    case 1: return "td_enemy_small";
    case 2: return "td_enemy_big";
    case 3: return "td_enemy_jammer";
    // The entry offers these as the small and the big bubble.
    case 4: return "td_bubble_small";
    case 5: return "td_bubble_big";
    default: return "td_enemy";
    }
}

void editor_enemy_spawner::create() {
    should_draw_wires = false;
    // Power is held back here until the wave has been beaten; step() opens the way then.
    power_may_flow_through = false;
    // A negative time marks the spawner as not yet set up, and step() does nothing until alarm 0
    // fills it in.
    time = -1;
    alarm[0] = 1;
}

void editor_enemy_spawner::on_alarm(int n) {
    if (n == 0) {
        // Seconds become frames: the default act_time of 10 gives 600.
        time = act_time * 60;
        enemy_type_to_spawn = kind_of_type(enemy_type);
        // user(14) counts enemies_to_spawn down, so the full size is kept for user(15).
        enemies_to_spawn_init = enemies_to_spawn;
    } else if (n == 1) {
        user(14);
    }
}

void editor_enemy_spawner::step() {
    Game& g = game();
    if (time < 0) return;
    // Runs before the test for a finished wave, so enemies that have left play no longer hold it
    // up. Handles are looked up each time because an enemy may be gone already.
    spawned_enemies.erase(std::remove_if(spawned_enemies.begin(), spawned_enemies.end(),
                                         [&g](Handle h) {
                                             Instance* e = g.get(h);
                                             return !e || !e->alive();
                                         }),
                          spawned_enemies.end());
    // Both halves matter: an empty list alone also occurs between two releases, when the first
    // enemy dies before the second appears.
    if (enemies_to_spawn == 0 && spawned_enemies.empty()) {
        power_generator = true;
        power_may_flow_through = true;
        // Going to -1 makes this happen once, as the test above wants exactly 0.
        enemies_to_spawn = -1;
        // Comes after both power flags are set, so the grid is worked out with the spawner as a
        // source.
        update_power_grid(g);
        return;
    }
    // Latched: once power has been seen, losing it does not stop the countdown.
    if (powered && !timer_started) timer_started = true;
    if (timer_started && !has_activated) timer += 1;
    if (!has_activated && timer_started && timer >= time) {
        timer = time;
        has_activated = true;
        if (enemy_type_to_spawn == "td_enemy_small") aivl_play(g, "td_small_enemies_incoming", 2);
        else if (enemy_type_to_spawn == "td_enemy_big") aivl_play(g, "td_big_enemies_incoming", 2);
        else if (enemy_type_to_spawn == "td_enemy_jammer") aivl_play(g, "td_jammer", 3);
        // The first enemy comes through alarm 1, the same route as the later ones.
        alarm[1] = 1;
    }
}

void editor_enemy_spawner::user(int n) {
    Game& g = game();
    if (n == 14) {
        if (enemies_to_spawn <= 0) return;
        // Counted and re-armed before the creation, so an enemy that fails to appear uses up its
        // place and the wave still goes on. Three enemies with a delay of 20 come at 0, 20 and 40
        // steps.
        enemies_to_spawn -= 1;
        if (enemies_to_spawn > 0) alarm[1] = std::max(1, static_cast<int>(std::lround(spawn_delay)));
        auto* e = dynamic_cast<td_enemy*>(create_named(g, enemy_type_to_spawn, 10000, 10000, "MiniGames"));
        if (!e || !e->alive()) return;
        const PathId p = power_grid_hooks(g).lvl_get_ingame_path(g, static_cast<int>(std::lround(path_id)));
        // An enemy without a path has nowhere to walk; it is removed before it enters the list, so
        // it cannot keep the wave open.
        if (p < 0) {
            e->instance_destroy();
            return;
        }
        e->play_path = p;
        e->spawner = handle();
        // Both values are scaled together, which keeps a fresh enemy at full health.
        e->hp *= enemy_hp_multi;
        e->hp_max *= enemy_hp_multi;
        e->movespeed *= enemy_speed;
        spawned_enemies.push_back(e->handle());
    } else if (n == 15) {
        timer = 0;
        time = -1;
        timer_started = has_activated = false;
        // Must be restored before alarm 0 runs, because that alarm copies enemies_to_spawn back
        // into enemies_to_spawn_init.
        enemies_to_spawn = enemies_to_spawn_init;
        spawned_enemies.clear();
        alarm[0] = 1;
    }
}

// Whole seconds are rounded down and a single digit gets a leading zero: 545 frames left give
// "0:09". After activation it reads "0:00".
std::string editor_enemy_spawner::countdown_text() const {
    const double left = has_activated ? 0 : std::max(0.0, time - timer);
    const std::string n = std::to_string(static_cast<long long>(std::floor(left / 60)));
    return (n.size() == 1 ? "0:0" : "0:") + n;
}

void editor_enemy_spawner::draw() {
    if (!timer_started) return;
    Game& g = game();
    Draw& d = g.draw();
    const levelstyler* s = find_levelstyler(g);
    // The panel fades in from the background colour over the first 50 frames of the countdown.
    const uint32_t col = merge_colour(s ? s->col_back : 0, pal(g, "col_wall_outline", SnailPalette{}.col_wall_outline),
                                      std::min(1.0, timer / 50));
    draw_rectangle_with_border(g, x, y, 107, 140, 0, 1, 2, col);
    const SpriteId spr = g.sprites.find("spr_" + enemy_type_to_spawn);
    if (spr != no_sprite) d.sprite_ext(spr, 0, x, y - 20, 1, 1, 0, col, 1);
    const FontId f = services(g).font_aiTalk(g);
    if (f != no_font) d.set_font(f);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_colour(col);
    d.set_alpha(1);
    d.text_transformed(x, y + 40, countdown_text(), 0.7, 0.7, 0);
    // The text settings belong to the shared Draw object, so the alignment and colour are put back
    // for whatever is drawn next.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(white);
}

// ---------------------------------------------------------------- the turret

namespace {

// One row per turret type, indexed by type_index(). A first_cooldown that is not above 0 leaves
// the base value of -1 in place.
struct TurretType {
    const char* sprite;
    double range;
    const char* projectile;
    double projectile_speed, cooldown_max, change_cooldown, damage, first_cooldown, switchpitch;
    const char *base, *cross;
};
constexpr TurretType turret_types[3] = {
    {"spr_td_turret_basic", 500, "td_basic_projectile", 12, 20, 10, 1, -1, 1.5, "col_td_turret_1", "col_td_turret_3"},
    {"spr_td_turret_spash", 500, "td_spasher_projectile", 12, 60, 0, 0.5, -1, 2, "col_td_turret_3", "col_td_turret_2"},
    {"spr_td_turret_sniper", 50000, "td_sniper_projectile", 16, 360, 40, 25, 150, 1, "col_td_turret_2",
     "col_td_turret_1"},
};
uint32_t turret_colour(Game& g, const char* name) {
    // Compared as std::string because comparing two const char pointers would compare addresses,
    // not text. Any name other than the first two gets the third colour.
    const uint32_t fallback = std::string(name) == "col_td_turret_1"   ? 0x50DCFF
                              : std::string(name) == "col_td_turret_2" ? 0x78FF8C
                                                                       : 0xFF78B4;
    return pal(g, name, fallback);
}
// Keeps any number within the three rows: 1.4 gives 1, 7 gives 2 and -3 gives 0.
int type_index(double t) { return std::clamp(static_cast<int>(std::lround(t)), 0, 2); }

}  // namespace

void td_turret_editor::create() {
    td_turret_parent::create();
    alarm[0] = -1;
    // The type set-up waits for alarm 1 instead of running here, so that it reads turret_type
    // after creation.
    alarm[1] = 1;
}

void td_turret_editor::on_alarm(int n) {
    if (n == 0) user(0);
    else if (n == 1) user(1);
}

void td_turret_editor::user(int n) {
    Game& g = game();
    const TurretType& t = turret_types[type_index(turret_type)];
    if (n == 0) {
        base_color = turret_colour(g, t.base);
        cross_color = turret_colour(g, t.cross);
    } else if (n == 2) {
        image_speed = 0;
        levelup_progress = 0;
        cooldown = -1;
        range = 500;
        projectile = "td_basic_projectile";
        projectile_speed = 12;
        cooldown_max = 20;
        damage = 1;
        change_cooldown = 10;
        enabled = true;
        canswitchin = 20;
        switchpitch = 2;
        hasfiredatleastonce = false;
        angle = angle_speed = flash = 0;
        base_color = white;
        jam_protection_timer = -1;
        drawrange = -1;
    } else if (n == 1) {
        // The base values go first; the type's row then overwrites part of them. In the other
        // order each turret would end up as a basic one.
        user(2);
        // Remembers only the first type set up, since later calls come from switching; the room
        // reset returns to it.
        if (default_turret_type < 0) default_turret_type = type_index(turret_type);
        sprite_index = g.sprites.find(t.sprite);
        range = t.range;
        projectile = t.projectile;
        projectile_speed = t.projectile_speed;
        cooldown_max = t.cooldown_max;
        change_cooldown = t.change_cooldown;
        damage = t.damage;
        // Only the sniper has a value here, so it waits 150 before its first shot.
        if (t.first_cooldown > 0) cooldown = t.first_cooldown;
        switchpitch = t.switchpitch;
        // The colours follow through alarm 0, and until then base_color is the white set by
        // user(2).
        alarm[0] = 1;
    }
}

void td_turret_editor::touch_player(Instance& pi) {
    auto* p = dynamic_cast<player*>(&pi);
    if (!p || removed()) return;
    Game& g = game();
    angle_speed -= p->hspeed * 0.1;
    // The range circle's value starts at 2 and grows by 2 for each touching step until it reaches
    // 30.
    drawrange = drawrange <= 0 ? 2 : (drawrange < 30 ? drawrange + 2 : drawrange);
    // A locked turret still spins and shows its range when touched; only the switching below is
    // refused.
    if (can_be_changed == 0) return;
    const bool falling = p->yprevious < p->y;
    // The snail must be moving down with its y less than 40 px above the turret's and not below
    // it, and canswitchin must have run out, or one landing could switch several times.
    if (!falling || canswitchin > 0 || !(std::fabs(p->y - y + 20) < 20)) return;
    play_fx_at(g, "snd_td_turret_switch", x, y, 300, 3000, 0.95, 1, switchpitch);
    // Landing on a disabled turret only wakes it and keeps its type; the next valid landing
    // switches.
    if (!enabled) {
        enabled = true;
        canswitchin = 5;
        mg_flare(g, x, y - 30, base_color, 0.75, 0.5, 0.9);
        flash = 1;
        jam_protection_timer = 600;
        return;
    }
    // user(1) runs user(2), which zeroes the angle, the spin and the flash. The first two are
    // saved across the call so the turret does not jump, and the flash is set afterwards.
    const double a = angle, as = angle_speed;
    // The sniper wraps round to basic: (2 + 1) % 3 is 0.
    turret_type = (type_index(turret_type) + 1) % 3;
    user(1);
    angle = a;
    angle_speed = as;
    flash = 1;
    mg_flare(g, x, y, base_color, 0.75, 0.5, 0.9);
}

void td_turret_editor::draw() {
    td_turret_parent::draw();
    if (can_be_changed != 0) return;
    Game& g = game();
    const SpriteId cross = g.sprites.find("spr_td_turret_editor_cross");
    if (cross == no_sprite) return;
    // The base drawing has already faded the flash by one step; the cross follows the body.
    const double f = flash / 0.9;
    g.draw().sprite_ext(cross, 0, x, y, 1 + 2 * f, 1 - 0.5 * f, angle, merge_colour(cross_color, jammed_grey, 0.5),
                        image_alpha);
}

// ---------------------------------------------------------------- registration

void register_level_enemies(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<mafia_snowman_editor, powerable_parent>("mafia_snowman_editor");
    k.field("hp", &mafia_snowman_editor::hp);
    k.field("hp_max", &mafia_snowman_editor::hp_max);
    k.field("fire_chance", &mafia_snowman_editor::fire_chance);
    k.field("fire_speed", &mafia_snowman_editor::fire_speed);
    k.field("fire_at_player_chance", &mafia_snowman_editor::fire_at_player_chance);
    k.field("enabled", &mafia_snowman_editor::enabled);
    k.field("dead", &mafia_snowman_editor::dead);
    k.field("flash", &mafia_snowman_editor::flash);
    k.add<snowman_shot_editor, snowman_shot>("snowman_shot_editor");
    k.add<editor_enemy_spawner, powerable_parent>("editor_enemy_spawner");
    k.field("act_time", &editor_enemy_spawner::act_time);
    k.field("enemy_type", &editor_enemy_spawner::enemy_type);
    k.field("path_id", &editor_enemy_spawner::path_id);
    k.field("enemies_to_spawn", &editor_enemy_spawner::enemies_to_spawn);
    k.field("spawn_delay", &editor_enemy_spawner::spawn_delay);
    k.field("enemy_hp_multi", &editor_enemy_spawner::enemy_hp_multi);
    k.field("enemy_speed", &editor_enemy_spawner::enemy_speed);
    k.field("time", &editor_enemy_spawner::time);
    k.field("timer", &editor_enemy_spawner::timer);
    k.field("timer_started", &editor_enemy_spawner::timer_started);
    k.field("has_activated", &editor_enemy_spawner::has_activated);
    k.add<td_turret_editor, td_turret_parent>("td_turret_editor");
    k.field("can_be_changed", &td_turret_editor::can_be_changed);
    k.field("turret_type", &td_turret_editor::turret_type);
    k.field("default_turret_type", &td_turret_editor::default_turret_type);

    // The gun's shot kind may not be registered, in which case the snowman gets no gun collision.
    if (KindId shot = k.find("sh_projectile"); shot != no_kind)
        k.on_collision(k.id_of<mafia_snowman_editor>(), shot, [shot](Instance& s, Instance& p) {
            // The exact comparison keeps out kinds derived from sh_projectile, which the collision
            // could also report.
            if (p.kind() == shot) static_cast<mafia_snowman_editor&>(s).hit_by_gun(p);
        });
    k.on_collision(k.id_of<snowman_shot_editor>(), k.id_of<mafia_snowman_editor>(), [](Instance& s, Instance& m) {
        static_cast<snowman_shot_editor&>(s).touch_editor_snowman(static_cast<mafia_snowman_editor&>(m));
    });

    // The cross of a locked turret.
    SpriteDef cross;
    cross.name = "spr_td_turret_editor_cross";
    cross.width = cross.height = 60;
    cross.xorigin = 30;
    // With the origin at (30, 50), the lines meet at (30, 26), so the cross sits 24 px above the
    // turret's position.
    cross.yorigin = 50;
    cross.paint = [](Canvas& c, int) {
        c.line(16, 12, 44, 40, 7, rgba(255, 255, 255, 255));
        c.line(44, 12, 16, 40, 7, rgba(255, 255, 255, 255));
    };
    if (g.sprites.find(cross.name) == no_sprite) g.sprites.add(std::move(cross));

    // A respawn brings the snowmen back whole and the turrets to the type their author placed.
    add_room_reset_step(g, 34.5, "editor snowmen", [](RoomResetContext& c) {
        c.game.each<mafia_snowman_editor>([](mafia_snowman_editor& s) { s.reset(); });
    });
    add_room_reset_step(g, 51.5, "editor turrets", [](RoomResetContext& c) {
        c.game.each<td_turret_editor>([](td_turret_editor& t) {
            // A default still below 0 means user(1) has not run yet, so there is no placed type to
            // go back to.
            if (t.default_turret_type < 0) return;
            const double a = t.angle, as = t.angle_speed;
            t.turret_type = t.default_turret_type;
            // The full set-up also enables the turret again; angle and spin are carried over as
            // when the snail switches it.
            t.user(1);
            t.angle = a;
            t.angle_speed = as;
        });
    });
}

}  // namespace vk
