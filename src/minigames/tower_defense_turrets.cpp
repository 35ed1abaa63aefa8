// Tower defence: the turrets and their target choice, the three projectiles, the two terminals,
// the money and the tooltip, and the registration of every tower-defence kind.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/maths.hpp"
#include "core/services.hpp"
#include "elements/power_targets.hpp"
#include "loca/loca.hpp"
#include "minigames/minigames.hpp"
#include "minigames/tower_defense.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/paths.hpp"
#include "styling/levelstyler.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180;

// Gives the level style's colour for the name, or the fallback when the style has none, so a
// caller gets a usable colour either way.
uint32_t palette(Game& g, const char* name, uint32_t fallback) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

constexpr const char* hits[3] = {"snd_mg_shot_hit_1", "snd_mg_shot_hit_2", "snd_mg_shot_hit_3"};

// The room's wave spawner (story rooms), or nullptr.
td_enemy_spawner* room_spawner(Game& g) { return g.first<td_enemy_spawner>(); }

// Distance along the path from its start. Story paths start at the core, so a smaller key means an
// enemy nearer to it: on path 9, 750 long, position 0.4 gives 300. An instance on no path gets 0
// and so comes before riders further along.
double path_key(Game& g, const Instance& i) {
    if (i.path_index < 0) return 0;
    return g.paths().length(i.path_index) * i.path_position;
}

}  // namespace

Instance* instance_nearest_with_line_of_sight(Game& g, double x, double y, KindId kind, double range,
                                              const std::function<bool(const Instance&)>& filter) {
    Instance* best = nullptr;
    // Also the upper limit: a candidate whose key is a million or more is not chosen.
    double best_key = 1000000;
    g.each(kind, [&](Instance& i) {
        if (std::hypot(i.x - x, i.y - y) > range) return;
        const double key = path_key(g, i);
        // The tests run from cheap to costly: the sight line is checked only for an instance that
        // would replace the current best.
        if (key < best_key && (!filter || filter(i)) && validate_line(g, x, y, i.x, i.y, false)) {
            best = &i;
            best_key = key;
        }
    });
    return best;
}

// ---------------------------------------------------------------- turrets

void td_turret_parent::create() {
    image_speed = 0;
    cooldown = -1;
    canswitchin = 20;
    // The kind's setup comes after the defaults so that it can override them, as the sniper does
    // with its cooldown. The defaults of -1 and 20 mean ready to fire but not yet switchable.
    setup();
    sprite_index = game().sprites.find(("spr_" + game().kinds.info(kind()).name).c_str());
    // The colour is picked by the alarm a step later; code that needs it sooner calls user(0)
    // itself.
    alarm[0] = 1;
}

void td_turret_basic::setup() {
    static constexpr double dmg[4] = {0.9, 1, 1.1, 1.2};
    // The difficulty indexes the table directly and must be 0 to 3; 0 gives 0.9 damage and 3 gives
    // 1.2.
    damage = dmg[mg_difficulty(game())];
    // The kinds form a ring: basic, spash, sniper and back to basic. The voice line belongs to the
    // turret that comes next, not to this one.
    nextturrettype = "td_turret_spash";
    vl_on_transition = "td_splash_turret";
    switchpitch = 1.5;
    colour_name = "col_td_turret_1";
}
void td_turret_spash::setup() {
    // After a shot the wait is cooldown_max plus change_cooldown: 60 units here, against 30 for
    // the basic turret and 400 for the sniper.
    range = 500, projectile = "td_spasher_projectile", projectile_speed = 12, cooldown_max = 60, change_cooldown = 0;
    damage = 0.5;
    nextturrettype = "td_turret_sniper";
    vl_on_transition = "td_sniper_turrent";
    switchpitch = 2;
    colour_name = "col_td_turret_3";
}
void td_turret_sniper::setup() {
    // This range spans any room, and being over 5000 it also keeps draw() from showing the range
    // disc.
    range = 50000, projectile = "td_sniper_projectile", projectile_speed = 16, cooldown_max = 360, change_cooldown = 40;
    damage = 25;
    // A fresh sniper waits 150 units before its first shot, so switching to it gives no instant
    // hit.
    cooldown = 150;
    nextturrettype = "td_turret_basic";
    vl_on_transition = "td_normal_turret";
    switchpitch = 1;
    colour_name = "col_td_turret_2";
}
// Points into the global statistics, which outlive the turret, so the time adds up over switches.
// The parent returns null and counts nothing.
double* td_turret_basic::uptime_stat() { return &game().state<Globals>().stats_td_normal_uptime; }
double* td_turret_spash::uptime_stat() { return &game().state<Globals>().stats_td_splash_uptime; }
double* td_turret_sniper::uptime_stat() { return &game().state<Globals>().stats_td_sniper_uptime; }

void td_turret_parent::on_alarm(int n) {
    if (n == 0) user(0);
}

void td_turret_parent::user(int n) {
    if (n != 0) return;
    static constexpr uint32_t fallback[3] = {0x50DCFF, 0xFF78B4, 0x78FF8C};
    // The index follows the colour's number, not the order of the kinds: the sniper uses colour 2
    // and the splash turret colour 3, which is also the case for any other name.
    const int i = colour_name == "col_td_turret_1" ? 0 : colour_name == "col_td_turret_2" ? 1 : 2;
    base_color = palette(game(), colour_name.c_str(), fallback[i]);
}

void td_turret_parent::step() {
    Game& g = game();
    angle += angle_speed;
    // A damped spring pulls the turret upright. From angle 0 and speed 10, one step gives angle 10
    // and speed (10 - 0.3) * 0.95 = 9.215. Recoil and the snail only push the speed, and this
    // brings it back.
    angle_speed -= angle * 0.03;
    angle_speed *= 0.95;
    jam_protection_timer -= 1;
    canswitchin -= 1;
    image_blend = enabled ? base_color : 0x404040;
    // Uptime starts with the first shot and then grows by a sixtieth of a second per step, also
    // while the turret is jammed.
    if (hasfiredatleastonce)
        if (double* up = uptime_stat()) *up += 1.0 / 60;
    const bool community = in_community_level(g);
    player* p = find_player(g);
    if (!community) {
        // In story rooms the turrets rest until the spawner is enabled, and their countdown
        // follows the game's pace: at speed 1.5 the basic turret's 30 units pass in 20 steps.
        // Community levels count plain steps. In both, a jammed turret's countdown stands still.
        td_enemy_spawner* s = room_spawner(g);
        if (!s || !s->enabled) return;
        if (enabled) cooldown -= tower_defense_speed(g);
    } else if (enabled) {
        cooldown -= 1;
    }
    if (cooldown > 0) return;
    const KindId enemies = g.kinds.id_of<td_enemy>();
    const KindId targets = g.kinds.find("target");
    const bool have_enemy = g.exists(enemies);
    // The target kind may not be registered at all, hence the no_kind test. In a community level
    // targets count only once the player has started playing.
    const bool have_target = targets != no_kind && g.exists(targets) && (!community || (p && p->started_playing));
    // Leaving before the cooldown is touched keeps the turret ready, so it can search on the first
    // step in which something appears.
    if (!have_enemy && !have_target) return;
    // A provisional wait, kept if the search finds nothing. It spaces out the searches with their
    // sight lines, and the random part keeps turrets from searching in step. A found target
    // replaces it below.
    cooldown = 60 + mg_random(g, 10);
    // The search starts 40 above the foot, where the shot is created, so the sight line is the one
    // the shot will take. Targets are tried only when no enemy qualifies.
    Instance* t = have_enemy ? instance_nearest_with_line_of_sight(g, x, y - 40, enemies, range) : nullptr;
    if (!t && targets != no_kind)
        t = instance_nearest_with_line_of_sight(g, x, y - 40, targets, range, td_see_if_target_target_valid);
    if (!t) return;
    cooldown = cooldown_max;
    // This range is measured from the foot, not from the muzzle as in the search, so it is the
    // stricter test for something high above.
    if (std::hypot(t->x - x, t->y - y) >= range) return;
    auto* shot = dynamic_cast<td_projectile_parent*>(create_named(g, projectile.c_str(), x, y - 40, "MiniGames"));
    if (!shot) return;
    // Screen y grows downward, so it is negated for the angle: a target straight above gives 90
    // degrees.
    shot->motion_set(std::atan2(-(t->y - (y - 40)), t->x - x) / deg, projectile_speed);
    // The shot keeps a handle rather than a pointer, so it can find out later that its target has
    // gone. Damage and colour are copied, so switching the turret does not change shots in flight.
    shot->target = t->handle();
    shot->damage = damage;
    shot->col = base_color;
    shot->image_blend = base_color;
    // Recoil: a shot flying right at 12 takes 6 off the angular speed and tips the turret the
    // other way.
    angle_speed -= shot->hspeed * 0.5;
    play_fx_at(g, "snd_td_turret_fire", x, y, 300, 3000, 1, 0.6, 1);
    hasfiredatleastonce = true;
    // Added only when a shot really left, on top of cooldown_max.
    cooldown += change_cooldown;
}

void td_turret_parent::touch_player(Instance& pi) {
    auto* p = dynamic_cast<player*>(&pi);
    if (!p || removed()) return;
    Game& g = game();
    angle_speed -= p->hspeed * 0.1;
    // Contact adds 2 per step and draw() takes 1 off, a net gain of 1. The disc needs 25 left
    // after that, so it shows after about 25 steps of contact and a snail running past does not
    // trigger it. The cap makes it vanish soon after the snail leaves.
    drawrange = drawrange <= 0 ? 2 : (drawrange < 30 ? drawrange + 2 : drawrange);
    const bool falling = p->yprevious < p->y;
    // Only a landing counts: the snail moves down, the lock has run out, and its y is within the
    // 40 above the foot. For a turret at 600 that is between 560 and 600.
    if (!falling || canswitchin > 0 || !(y - 40 < p->y && p->y < y)) return;
    play_fx_at(g, "snd_td_turret_switch", x, y, 300, 3000, 1, 0.8, switchpitch);
    // A landing on a jammed turret repairs it and keeps its kind. The short lock of 5 stops the
    // same landing from also switching it in the next steps.
    if (!enabled) {
        enabled = true;
        canswitchin = 5;
        mg_flare(g, x, y, base_color, 1, 1, 0.9);
        flash = 1;
        jam_protection_timer = 600;
        return;
    }
    // These are copied before the turret is destroyed, then the swing passes to its successor so
    // that the change looks like one moving object.
    const double a = angle, as = angle_speed;
    const std::string next = nextturrettype, line = vl_on_transition;
    const LayerId layer = this->layer;
    const double d = depth;
    instance_destroy();
    if (!line.empty()) aivl_play(g, line, 3);
    // The successor starts with canswitchin at 20, so the snail cannot run through the kinds in a
    // single landing.
    auto* t = dynamic_cast<td_turret_parent*>(mg_create(g, next.c_str(), x, y, layer, d));
    if (!t) return;
    t->angle = a;
    t->angle_speed = as;
    t->flash = 1;
    // The colour is set at once instead of by the alarm because the flare on the next line uses
    // it.
    t->user(0);
    mg_flare(g, x, y, t->base_color, 1, 1, 0.9);
}

void td_turret_parent::draw() {
    Game& g = game();
    Draw& d = g.draw();
    if (drawrange > 0) {
        // Both fades, this one and flash, run down in draw rather than in step, so they go by
        // drawn frames.
        drawrange -= 1;
        if (drawrange >= 25 && range < 5000) {
            const SpriteId disc = g.sprites.find("spr_td_range");
            if (disc != no_sprite)
                d.sprite_ext(disc, 0, x, y - 40, range / 2000 * 4, range / 2000 * 4, 0,
                             palette(g, "col_wall_outline2", 0xFFFFFF), 0.15);
        }
    }
    if (sprite_index != no_sprite) {
        // At flash 1 the turret is white, three times as wide and half as high; it then springs
        // back as flash loses a tenth per draw, to about 0.35 after ten.
        const uint32_t c = merge_colour(image_blend, 0xFFFFFF, std::clamp(flash, 0.0, 1.0));
        d.sprite_ext(sprite_index, 0, x, y, 1 + 2 * flash, 1 - 0.5 * flash, angle, c, 1);
    }
    const SpriteId sq = g.sprites.find("spr_td_projectile");
    // The foot is drawn with angle 0, so it stays level while the turret swings, and with
    // image_blend, so it turns grey along with a jammed turret.
    if (sq != no_sprite) d.sprite_ext(sq, 0, x, y + 5, 0.4, 0.4, 0, image_blend, 1);
    flash *= 0.9;
}

// ---------------------------------------------------------------- projectiles

void td_projectile_parent::create() {
    sprite_index = game().sprites.find("spr_td_projectile");
    image_xscale = image_yscale = 0.4;
}

double* td_basic_projectile::damage_stat() { return &game().state<Globals>().stats_td_normal_damage; }
double* td_sniper_projectile::damage_stat() { return &game().state<Globals>().stats_td_sniper_damage; }
double* td_spasher_projectile::damage_stat() { return &game().state<Globals>().stats_td_splash_damage; }

void td_projectile_parent::step() {
    Game& g = game();
    Instance* t = g.get(target);
    bool homing = t && !t->removed();
    // A destroyed power-grid target can still exist as an instance, so its flag is read too;
    // without that the shot would keep circling a dead target.
    if (homing && t->kind() == g.kinds.find("target") && field_bool(*t, "destroyed")) homing = false;
    if (homing) {
        // The heading is set anew each step and the wall test is skipped, so a shot with a live
        // target passes through walls.
        direction_to(t->x, t->y);
        return;
    }
    // Clearing the handle is final: from here the shot flies straight on and does not pick another
    // target.
    target = no_handle;
    // The line covers the whole move since the last step, so a shot doing 16 per step cannot jump
    // over a thin wall.
    if (!validate_line(g, xprevious, yprevious, x, y, false)) hit_wall();
}

void td_projectile_parent::direction_to(double tx, double ty) {
    // Only the heading changes; the current speed is passed back in.
    motion_set(std::atan2(-(ty - y), tx - x) / deg, speed());
}

void td_projectile_parent::hit_wall() { instance_destroy(); }
void td_basic_projectile::hit_wall() {
    mg_flare(game(), x, y, col, 0.3, 1, 0.8);
    instance_destroy();
}
void td_spasher_projectile::hit_wall() {
    // On a wall the splash is only shown; damage to enemies is dealt in burst(), which this path
    // does not use.
    if (auto* fx = dynamic_cast<td_splash_fx*>(create_named(game(), "td_splash_fx", x, y, "MiniGames"))) fx->col = col;
    instance_destroy();
}

void td_projectile_parent::user(int n) {
    if (n == 5) take_hit();
}
void td_projectile_parent::take_hit() { instance_destroy(); }
void td_spasher_projectile::take_hit() { burst(); }

void td_spasher_projectile::burst() {
    // A burst can come from touching an enemy or from a power-grid hit, and the flag keeps the two
    // from dealing damage twice.
    if (burst_done) return;
    burst_done = true;
    Game& g = game();
    instance_destroy();
    if (auto* fx = dynamic_cast<td_splash_fx*>(create_named(g, "td_splash_fx", x, y, "MiniGames"))) {
        fx->col = col;
        fx->image_angle = fx_random(g, 360);
    }
    double* stat = damage_stat();
    g.each(g.kinds.id_of<td_enemy>(), [&](Instance& i) {
        auto& e = static_cast<td_enemy&>(i);
        // Enemies exactly at the radius are left out; those inside take the full damage, with no
        // fall-off by distance.
        if (std::hypot(e.x - x, e.y - y) >= splash_radius) return;
        // Statistics count only HP really taken, so this must run before the subtraction. A hit of
        // 0.5 on 0.2 HP counts 0.2, and one on negative HP counts 0.
        if (stat) *stat += std::max(0.0, std::min(damage, e.hp));
        e.hp -= damage;
        e.user(0);
    });
    // The modulo keeps the index within the three sounds even if the random value came out as
    // exactly 3.
    play_fx_at(g, hits[static_cast<int>(fx_random(g, 3)) % 3], x, y, 300, 3000, 1, 0.6, 1);
}

void td_projectile_parent::touch_enemy(td_enemy& e) {
    // One shot can overlap several enemies in a step. The first contact removes it, and this test
    // makes the others do nothing.
    if (removed() || e.removed()) return;
    Game& g = game();
    // The splash shot leaves all its damage to burst(), which also reaches the enemy it touched;
    // going on from here would hit that one twice.
    if (auto* s = dynamic_cast<td_spasher_projectile*>(this)) {
        s->burst();
        return;
    }
    // As in burst(), the count uses the HP before the hit: the sniper's 25 on an enemy with 10
    // left adds 10.
    if (double* stat = damage_stat()) *stat += std::max(0.0, std::min(damage, e.hp));
    instance_destroy();
    e.hp -= damage;
    e.user(0);
    play_fx_at(g, hits[static_cast<int>(fx_random(g, 3)) % 3], x, y, 300, 3000, 1, 0.6, 1);
    if (dynamic_cast<td_basic_projectile*>(this)) mg_flare(g, x, y, col, 0.3, 1, 0.8);
}

void td_projectile_parent::draw() {
    if (sprite_index != no_sprite)
        game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, direction(), col, 1);
}
void td_sniper_projectile::draw() {
    // Twice the size of the other shots: 40 * 0.4 * 2 makes a disc 32 wide.
    if (sprite_index != no_sprite)
        game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale * 2, image_yscale * 2, direction(), col, 1);
}

void td_splash_fx::create() {
    sprite_index = game().sprites.find("spr_td_splash_fx");
    image_speed = 0.5;
}
void td_splash_fx::draw() {
    if (sprite_index != no_sprite)
        game().draw().sprite_ext(sprite_index, image_index, x, y, 1, 1, image_angle, col, 1);
}

// ---------------------------------------------------------------- consoles

namespace {

void end_reading(secret_file_reworked& c) {
    // The player is released only if it is reading this very console; reading another one is left
    // alone.
    if (player* p = find_player(c.game()); p && p->reading_file == static_cast<double>(c.id())) p->reading_file = -1;
    // A jump key still held from the menu does not count until it is let go, so closing the
    // console does not make the snail jump.
    c.game().state<Globals>().inputaction_jump.MakeInvalidTillReleased();
}

// Debug builds only: the key B turns every console into a basic turret at once.
void debug_shortcut(Game& g) {
#ifndef NDEBUG
    if (g.input().key_pressed('B')) td_consoles_to_basic_turrets(g);
#else
    (void)g;
#endif
}

}  // namespace

void td_consoles_to_basic_turrets(Game& g) {
    for (KindId k : {g.kinds.id_of<td_console>(), g.kinds.id_of<td_console_main>()})
        g.each(k, [&g](Instance& c) {
            // The reader is released first, since the player would otherwise keep the id of a
            // console that no longer exists.
            end_reading(static_cast<secret_file_reworked&>(c));
            mg_create(g, "td_turret_basic", c.x, c.y, c.layer, c.depth);
            c.instance_destroy();
        });
}

void td_console::create() {
    // The parent's create runs first so that the values below replace its own.
    secret_file_reworked::create();
    sprite_index = game().sprites.find("spr_td_console");
    vision_range = 9001;
    brrrt_up_speed = 0.05;
}

void td_console::step() {
    secret_file_reworked::step();
    debug_shortcut(game());
}

void td_console::build_node() {
    static constexpr const char* kinds[3] = {"td_turret_basic", "td_turret_spash", "td_turret_sniper"};
    // file_area holds the number of the chosen option. 1 to 3 pick a turret, so option 2 gives
    // kinds[1], the splash turret; any other value shows the menu.
    if (file_area >= 1 && file_area <= 3) {
        Game& g = game();
        end_reading(*this);
        mg_create(g, kinds[file_area - 1], x, y, layer, depth);
        instance_destroy();
        // The console is gone at this point, so no menu may be built for it.
        return;
    }
    Game& g = game();
    text_title = loca_text(g, "td_console_title");
    // The node is built anew at each call, and without clearing the old text would stay in front
    // of the new.
    text.clear();
    secret_file_option(loca_text(g, "td_console_basic"), 1);
    secret_file_option(loca_text(g, "td_console_splasher"), 2);
    secret_file_option(loca_text(g, "td_console_sniper"), 3);
    secret_file_option(loca_text(g, "td_console_exit"), -1);
}

void td_console_main::create() {
    secret_file_reworked::create();
    sprite_index = game().sprites.find("spr_td_console");
    vision_range = 9001;
    brrrt_up_speed = 0.05;
}

void td_console_main::step() {
    secret_file_reworked::step();
    debug_shortcut(game());
}

void td_console_main::build_node() {
    if (file_area == 1) {
        end_reading(*this);
        // The choice is reset before the restart, so a further build shows the menu instead of
        // restarting the room again.
        file_area = 0;
        game().restart_room();
        return;
    }
    Game& g = game();
    text_title = loca_text(g, "td_console_main_title");
    text.clear();
    secret_file_option(loca_text(g, "td_console_reset"), 1);
    secret_file_option(loca_text(g, "td_console_exit"), -1);
}

// ---------------------------------------------------------------- money and tooltip

void td_tooltip::draw() {
    Game& g = game();
    td_enemy_spawner* s = room_spawner(g);
    // The hint belongs to the start of a story room: it goes once the spawner's clock reaches 300
    // and is absent where there is no spawner.
    if (!s || s->timer >= 300) return;
    Draw& d = g.draw();
    const FontId f = services(g).font_aiTalk(g);
    if (f != no_font) d.set_font(f);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_colour(0x00FFFF);
    d.text(x, y, loca_text(g, "td_tooltip"));
    // Alignment and colour stay set on the shared drawer, so they are put back for whatever draws
    // next.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(0xFFFFFF);
}

void td_money::create() {
    sprite_index = game().sprites.find("spr_td_money");
    image_speed = 0;
}

void td_money::end_step() {
    // The position is copied in the end step, after the carrier has moved, so the money does not
    // trail a step behind. If the handle finds nothing, it stays where it is.
    if (Instance* f = game().get(follow)) {
        x = f->x;
        y = f->y;
    }
}

void td_money::draw() {
    Game& g = game();
    if (sprite_index != no_sprite)
        g.draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, snail_palette(g).col_wall_outline, 1);
}

void td_draw_money::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const FontId f = services(g).font_aiTalk(g);
    if (f != no_font) d.set_font(f);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    // The money is stored as a double; the cast drops the fraction so that no decimals are shown.
    const std::string s = std::to_string(static_cast<long>(player_globals(g).mini_game_money));
    d.set_colour(0);
    // A black copy 3 lower and to the right goes first and serves as the shadow under the coloured
    // number.
    d.text_transformed(x + 3, y + 3, s, 2, 2, 0);
    d.set_colour(snail_palette(g).col_wall_outline);
    d.text_transformed(x, y, s, 2, 2, 0);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(0xFFFFFF);
}

// ---------------------------------------------------------------- registration

namespace {

void register_kinds(KindRegistry& k) {
    // These names are also used as strings elsewhere, by nextturrettype, projectile, the consoles
    // and the turrets' sprite names, so a renamed kind must be changed there too.
    k.add<td_enemy_spawner>("td_enemy_spawner");
    k.field("timer", &td_enemy_spawner::timer);
    k.field("enabled", &td_enemy_spawner::enabled);
    k.field("equip_gun", &td_enemy_spawner::equip_gun);
    k.field("enemy_hp_multi", &td_enemy_spawner::enemy_hp_multi);
    k.field("enemy_hp_underw_multi", &td_enemy_spawner::enemy_hp_underw_multi);
    k.field("allow_voice_lines_for_enemy_spawns", &td_enemy_spawner::allow_voice_lines_for_enemy_spawns);
    k.field("released", &td_enemy_spawner::released);
    k.add<td_enemy_spawner_2, td_enemy_spawner>("td_enemy_spawner_2");
    k.add<td_enemy_spawner_3, td_enemy_spawner>("td_enemy_spawner_3");
    k.add<td_enemy_spawner_boss, td_enemy_spawner>("td_enemy_spawner_boss");
    k.add<td_bubble_spawner, td_enemy_spawner>("td_bubble_spawner");

    k.add<td_enemy>("td_enemy");
    k.field("hp", &td_enemy::hp);
    k.field("hp_max", &td_enemy::hp_max);
    k.field("movespeed", &td_enemy::movespeed);
    k.field("invulnerable", &td_enemy::invulnerable);
    k.field("flash", &td_enemy::flash);
    k.field("pathy", &td_enemy::pathy);
    k.add<td_enemy_small, td_enemy>("td_enemy_small");
    k.add<td_enemy_big, td_enemy>("td_enemy_big");
    k.add<td_enemy_jammer, td_enemy>("td_enemy_jammer");
    k.field("jamcooldown", &td_enemy_jammer::jamcooldown);
    k.add<td_bubble_small, td_enemy>("td_bubble_small");
    k.add<td_bubble_big, td_enemy>("td_bubble_big");
    k.add<td_enemy_boss, td_enemy>("td_enemy_boss");
    k.field("fire_reload", &td_enemy_boss::fire_reload);
    k.field("attkwarning", &td_enemy_boss::attkwarning);
    k.add<td_enemy_boss_waiting>("td_enemy_boss_waiting");
    k.add<td_core>("td_core");
    k.field("hp", &td_core::hp);
    k.add<td_explosion_warning>("td_explosion_warning");
    k.field("time", &td_explosion_warning::time);

    k.add<td_turret_parent>("td_turret_parent");
    k.field("cooldown", &td_turret_parent::cooldown);
    k.field("enabled", &td_turret_parent::enabled);
    k.field("jam_protection_timer", &td_turret_parent::jam_protection_timer);
    k.field("canswitchin", &td_turret_parent::canswitchin);
    k.field("angle", &td_turret_parent::angle);
    k.field("angle_speed", &td_turret_parent::angle_speed);
    k.field("level", &td_turret_parent::level);
    k.field("levelup_progress", &td_turret_parent::levelup_progress);
    k.add<td_turret_basic, td_turret_parent>("td_turret_basic");
    k.add<td_turret_spash, td_turret_parent>("td_turret_spash");
    k.add<td_turret_sniper, td_turret_parent>("td_turret_sniper");

    k.add<td_projectile_parent>("td_projectile_parent");
    k.field("damage", &td_projectile_parent::damage);
    k.field("bonus_damage_vs_low_hp", &td_projectile_parent::bonus_damage_vs_low_hp);
    k.add<td_basic_projectile, td_projectile_parent>("td_basic_projectile");
    k.add<td_sniper_projectile, td_projectile_parent>("td_sniper_projectile");
    k.add<td_spasher_projectile, td_projectile_parent>("td_spasher_projectile");
    k.add<td_splash_fx>("td_splash_fx");

    k.add<td_console, secret_file_reworked>("td_console");
    k.add<td_console_main, secret_file_reworked>("td_console_main");
    k.add<td_tooltip>("td_tooltip");
    k.add<td_money>("td_money");
    k.add<td_draw_money>("td_draw_money");
}

void bind_collisions(Game& g) {
    KindRegistry& k = g.kinds;
    const KindId enemy = k.id_of<td_enemy>();
    // The handlers cast without a check, so each one may be bound only to kinds that derive from
    // the class it casts to.
    k.on_collision(enemy, k.id_of<sh_projectile>(),
                   [](Instance& e, Instance& s) { static_cast<td_enemy&>(e).hit_by_shot(s); });
    k.on_collision(k.id_of<td_core>(), enemy,
                   [](Instance& c, Instance& e) { static_cast<td_core&>(c).touch_enemy(static_cast<td_enemy&>(e)); });
    k.on_collision(k.id_of<td_projectile_parent>(), enemy, [](Instance& p, Instance& e) {
        static_cast<td_projectile_parent&>(p).touch_enemy(static_cast<td_enemy&>(e));
    });
    const KindId pl = k.find("player");
    // Everything below needs the player, so without that kind the bindings stop here and those
    // above still hold.
    if (pl == no_kind) return;
    for (KindId b : {k.id_of<td_bubble_small>(), k.id_of<td_bubble_big>()})
        k.on_collision(b, pl, [](Instance& e, Instance&) { static_cast<td_enemy&>(e).hp = -1; });
    k.on_collision(k.id_of<td_turret_parent>(), pl,
                   [](Instance& t, Instance& p) { static_cast<td_turret_parent&>(t).touch_player(p); });
    k.on_collision(k.id_of<td_money>(), pl, [](Instance& m, Instance&) {
        auto& money = static_cast<td_money&>(m);
        // Money that follows something cannot be picked up, and the removed test keeps one coin
        // from being counted twice.
        if (money.follow != no_handle || money.removed()) return;
        player_globals(money.game()).mini_game_money += 1;
        money.instance_destroy();
    });
}

}  // namespace

void register_tower_defense(Game& g) {
    // The kinds come first because the collisions look up their ids.
    register_kinds(g.kinds);
    bind_collisions(g);
    register_tower_defense_art(g);
    register_tower_defense_paths(g);
}

}  // namespace vk
