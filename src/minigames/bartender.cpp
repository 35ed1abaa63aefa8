// The bartender's fight: the bartender and his drink, the six order buttons, the laser eyes, the
// cherry spawner and its cherries.
#include "minigames/bartender.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/ai_laser.hpp"
#include "core/globals.hpp"
#include "elements/power_grid.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_victory.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Runs a fight in which the player empties a drink by pressing buttons. A button's first touch
// sends event 0 to the bartender, who passes it on to the cherry spawner and the laser eyes and
// then lowers his own hp. That hp is the shared state: the spawner and the eyes look the bartender
// up and stay idle once it reaches zero. His step then waits until cherries and beams are gone
// before it starts the closing lines and the victory.
bool any_of_kinds(Game& g, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (exists_named(g, k)) return true;
    return false;
}

// Null when there is no bartender, so callers test the result before they read hp.
bartender* the_bartender(Game& g) { return g.first<bartender>(); }

}  // namespace

// Adding 0.999 before the floor rounds a started 300 up: hp 900 gives 3 and stage 2, hp 1 gives 1
// and stage 4. Empty is stage 5, and anything above 1200 stays at stage 1.
int bartender_glass_stage(double hp) {
    const int full = static_cast<int>(std::floor(hp / 300 + 0.999));
    if (full <= 0) return 5;
    return std::clamp(5 - full, 1, 5);
}

// Counts orders from the hp already gone, so half the drink left gives 6 - 3 = 3. A zero hp_max
// counts as an empty drink and gives 6.
int bartender_orders(double hp, double hp_max) {
    return 6 - static_cast<int>(std::lround(hp_max != 0 ? hp / hp_max * 6 : 0));
}

LaserEyesTuning laser_eyes_tuning(int d) {
    static constexpr LaserEyesTuning t[4] = {{120, 20}, {100, 15}, {80, 12}, {70, 10}};
    return t[std::clamp(d, 0, 3)];
}

CherryTuning jerry_spawner_tuning(int d, bool water) {
    static constexpr CherryTuning normal[4] = {{20, 20}, {12, 35}, {8, 55}, {7, 70}};
    const CherryTuning n = normal[std::clamp(d, 0, 3)];
    if (!water) return n;
    // Under water the cherries are slower, so fewer and rarer ones make the same fight.
    return {std::round(n.cherry_rate * 2.4), std::round(n.boom_amount / 2.4)};
}

// ---------------------------------------------------------------- the bartender

void bartender::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_bartender");
    image_speed = 0;
    hp = hp_max = bartender_drink;
    col = merge_colour(col_wall_outline_now(g), 0x000000, 0.5);
}

void bartender::step() {
    Game& g = game();
    time += 1;
    flash *= 0.97;
    player* p = find_player(g);
    // The end of the fight: the last cherry has fallen out and the last beam has faded.
    if (hp > 0) closing_asked = false;
    // Runs again on every frame after the drink is empty, so the victory below can come on a later
    // frame than the closing lines. closing_asked keeps the lines from being queued more than
    // once.
    if (hp <= 0 && !any_of_kinds(g, {"jerry", "ai_laser", "ai_laser_warning"})) {
        destroy_all_named(g, "spike");
        destroy_all_named(g, "spikewarning");
        if (!closing_asked) {
            closing_asked = true;
            if (aivl_play_queue(g, "bartender_empty_drink", 3)) create_named(g, "input_overrider_norestart", x, y, "Instances");
        }
        // Victory waits for as long as an aivl_parent exists, and is held back from a player whose
        // dead or victory value is no longer negative.
        if (p && p->victory < 0 && p->dead < 0 && !exists_named(g, "aivl_parent")) player_victory(g);
    }
    // Colours: the bartender, Squid's lasers and spikes, the buttons.
    col = merge_colour(col_wall_outline_now(g), 0x000000, 0.5);
    const uint32_t traps = col_traps_now(g);
    for (const char* k : {"ai_laser", "ai_laser_warning", "spike", "spikewarning"})
        each_named(g, k, [traps](Instance& i) { i.image_blend = traps; });
    // A latch: once the started player has been in the lower half of the room, the steady pour
    // stays on even if they climb back up.
    if (!enabled && p && p->started_playing && p->y > g.room_height() / 2) enabled = true;
    // lasereyes works as a flag here: the eyes set it to 90, nothing counts it down, and it drops
    // to -1 when no beam or warning is left.
    if (lasereyes > 0 && !any_of_kinds(g, {"ai_laser", "ai_laser_warning"})) lasereyes = -1;
}

void bartender::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The burst and the volley come before hp is lowered, because both handlers return when hp is
    // zero or less. Lowered first, the order that empties the drink would set off neither.
    if (hp > 0) {
        g.each<jerry_spawner>([](jerry_spawner& s) { s.user(0); });
        g.each<laser_eyes>([](laser_eyes& e) { e.user(0); });
    }
    hp -= bartender_order;
    // An exact comparison: the line plays only if an order lands precisely on half of the drink.
    if (hp == bartender_drink / 2) aivl_play_random(g, "bartender_half", 2, 2);
    flash = 1;
}

void bartender::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const int eyes = lasereyes > 0 ? 1 : 0;
    d.sprite_ext(sprite_index, eyes, x, y, image_xscale, image_yscale, 0, col, image_alpha);
    // Stages run from 1 to 5 and frames from 0, hence the - 1. The offset follows image_xscale, so
    // the glass changes sides with a mirrored bartender but is not mirrored itself.
    d.sprite_ext(g.sprites.find("spr_bartender_glass"), bartender_glass_stage(hp) - 1, x + 70 * image_xscale, y + 10,
                 1, 1, 0, 0xFFFFFF, image_alpha);
    // The hp bar, counter and icon are placed relative to the spawner, so without one none of them
    // is drawn.
    jerry_spawner* s = g.first<jerry_spawner>();
    if (!s) return;
    draw_boss_hp_local(g, s->x + 20, s->y - 110, flash, hp, hp_max);
    const std::string counter = std::to_string(bartender_orders(hp, hp_max)) + "/6";
    d.set_font(d.default_font());
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::bottom);
    d.set_alpha(1);
    d.set_colour(0x000000);
    d.text(s->x + 3, s->y - 140 + 3, counter);
    d.set_colour(0xFFFFFF);
    d.text(s->x, s->y - 140, counter);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    const SpriteId icon = g.sprites.find("spr_bartender_button");
    const double a = -90 + 5 * std::sin(time / 20);
    d.sprite_ext(icon, 0, s->x + 3, s->y - 185 + 3, 0.6, 0.6, a, 0x000000, 1);
    d.sprite_ext(icon, 0, s->x, s->y - 185, 0.6, 0.6, a, 0xFFFFFF, 1);
}

// ---------------------------------------------------------------- the buttons

void bartender_button::create() {
    sprite_index = game().sprites.find("spr_bartender_button");
    image_speed = 0;
    image_index = 0;
}

void bartender_button::step() {
    const uint32_t outline = col_wall_outline_now(game());
    col = image_index >= 1 ? merge_colour(outline, 0x404040, 0.5) : merge_colour(outline, 0xFFFFFF, 0.8);
}

void bartender_button::touch_player(Instance&) {
    // Frame 1 marks a spent button. The overlap can last many frames, and this test makes it count
    // as a single order.
    if (image_index >= 1) return;
    Game& g = game();
    image_index = 1;
    bartender* b = the_bartender(g);
    // Read before user(0) lowers hp, so a full drink plays at pitch 1 and a half-full one at 1.5.
    const double pitch = b ? 2 - b->hp / b->hp_max : 1;
    play_fx(g, "snd_bartender_order", 0.8, pitch);
    if (b) b->user(0);
    power_feedback(g, 20, 0.3);
}

void bartender_button::draw() {
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, col, image_alpha);
}

// ---------------------------------------------------------------- the eyes

void laser_eyes::create() {
    visible = false;
    const LaserEyesTuning t = laser_eyes_tuning(mg_difficulty(game()));
    reaction_time = t.reaction_time;
    laser_angles = t.laser_angles;
}

void laser_eyes::user(int n) {
    if (n != 0) return;
    Game& g = game();
    bartender* b = the_bartender(g);
    if (!b || b->hp <= 0) return;
    b->lasereyes = 90;
    Instance* ai = first_named(g, "ai_general");
    player* p = find_player(g);
    // Aims at an ai_general if one exists, else at the player, else straight down.
    const double tx = ai ? ai->x : (p ? p->x : x), ty = ai ? ai->y : (p ? p->y : y + 500);
    // Seven beams fan out around the target. At difficulty 0 they sit 20 degrees apart, from -60
    // to 60.
    for (int k = -3; k <= 3; ++k) {
        const double a = k * laser_angles;
        const double px = x + mg_random(g, 100) - 50, py = y + mg_random(g, 100) - 50;
        // The angle in degrees is added as extra countdown, so the fan goes off from the middle
        // outwards: at difficulty 0 the centre beam gets 120 and the outermost ones 180.
        const int countdown = static_cast<int>(std::lround(reaction_time + std::abs(a)));
        create_ai_laser_trap(g, px, py, point_direction(px, py, tx, ty) + a, countdown, false);
    }
}

// ---------------------------------------------------------------- the spawner

void jerry_spawner::create() {
    Game& g = game();
    visible = false;
    const CherryTuning t = jerry_spawner_tuning(mg_difficulty(g), mg_water_run(g));
    cherry_rate = t.cherry_rate;
    boom_amount = t.boom_amount;
    glass.start(g, "snd_bartender_glass", x, y, 150, 100000, 0.7, 0.5, g.state<Globals>().underwater ? 0.5 : 1, 0);
}

void jerry_spawner::step() {
    Game& g = game();
    time += 1;
    bartender* b = the_bartender(g);
    const bool pouring = b && b->hp > 0;
    glass.gain(g, pouring ? 0.5 : 0);
    // time also runs before the fight is enabled, so the first cherry falls at the next multiple
    // of the rate, not a full interval after enabling. A rate of zero or less stops the pour.
    if (b && b->enabled && pouring && cherry_rate > 0 && std::fmod(time, cherry_rate) == 0)
        spawn_jerry(g, x + mg_random(g, 200) - 100, y);
}

void jerry_spawner::user(int n) {
    if (n != 0) return;
    Game& g = game();
    bartender* b = the_bartender(g);
    if (!b || b->hp <= 0) return;
    for (int k = 0; k < static_cast<int>(boom_amount); ++k) spawn_jerry(g, x, y);
    // The % 3 keeps the index inside the array even if the random value comes out as 3.
    static const char* splashes[] = {"snd_bartender_splash_1", "snd_bartender_splash_2", "snd_bartender_splash_3"};
    play_fx_at(g, splashes[static_cast<int>(mg_random(g, 3)) % 3], x, y, 150, 100000, 0.7, 0.7, 1);
}

void jerry_spawner::room_end() { glass.stop(game()); }
void jerry_spawner::clean_up() { glass.stop(game()); }

// ---------------------------------------------------------------- the cherries

jerry* spawn_jerry(Game& g, double x, double y) {
    // Returns null for a cherry that was not created or did not survive its own creation.
    jerry* j = g.create<jerry>(x, y, "Traps");
    return j && j->alive() ? j : nullptr;
}

void jerry::create() {
    Game& g = game();
    underwater = g.state<Globals>().underwater;
    sprite_index = g.sprites.find("spr_jerry");
    mask_index = g.sprites.find("spr_jerry_mask");
    image_speed = 0;
    image_index = underwater ? 1 : 0;
    // Cherries are thrown upwards within 40 to 160 degrees, at a speed of 7 to 14, or about 4.6 to
    // 9.2 under water. They start at scale 0 and grow in step.
    const double dir = 40 + mg_random(g, 120);
    double sp = 7 + mg_random(g, 7);
    if (underwater) sp *= 0.66;
    motion_set(dir, sp);
    image_xscale = image_yscale = 0;
    image_blend = col_traps_now(g);
}

void jerry::step() {
    Game& g = game();
    image_blend = col_traps_now(g);
    // Full scale is reached in six frames of 0.5 each.
    const double s = std::min(3.0, image_xscale + 0.5);
    image_xscale = image_yscale = s;
    vspeed += underwater ? 0.05 : 0.1;
    image_angle = direction() + 90;
    // On the two lowest difficulties a cherry faster than 17 loses 5% per frame, for example 18 to
    // 17.1. Scaling both components alike keeps its direction.
    if (mg_difficulty(g) <= 1 && speed() > 17) {
        hspeed *= 0.95;
        vspeed *= 0.95;
    }
    const double rh = g.room_height();
    if (y > rh - 20) {
        // Under water a cherry bounces once off the bottom. The vspeed test limits this to falling
        // cherries, and the bounces count lets the second fall go through.
        if (underwater && bounces < 1 && vspeed > 0) {
            bounces = 1;
            vspeed = -vspeed;
            play_fx_at(g, "snd_bounce", x, y, 150, 3000, 1, 0.4, 1.4);
        } else if (y > rh + 80) {
            instance_destroy();
        }
    }
}

void jerry::draw() {
    // Scale 3 is the cherry's full size; its sprite is painted at a third of it.
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale / 3, image_yscale / 3, image_angle,
                             image_blend, image_alpha);
}

// ---------------------------------------------------------------- setup

void register_bartender(Game& g) {
    KindRegistry& k = g.kinds;
    // These names are looked up as strings elsewhere: the ending searches for "jerry", so renaming
    // a kind here means changing those lookups too.
    k.add<bartender>("bartender");
    k.field("hp", &bartender::hp);
    k.field("hp_max", &bartender::hp_max);
    k.field("enabled", &bartender::enabled);
    k.field("lasereyes", &bartender::lasereyes);
    k.field("flash", &bartender::flash);
    k.field("time", &bartender::time);
    k.field("closing_asked", &bartender::closing_asked);
    k.add<bartender_button>("bartender_button");
    k.add<laser_eyes>("laser_eyes");
    k.field("reaction_time", &laser_eyes::reaction_time);
    k.field("laser_angles", &laser_eyes::laser_angles);
    k.add<jerry_spawner>("jerry_spawner");
    k.field("cherry_rate", &jerry_spawner::cherry_rate);
    k.field("boom_amount", &jerry_spawner::boom_amount);
    k.field("time", &jerry_spawner::time);
    k.add<jerry>("jerry");
    k.field("bounces", &jerry::bounces);
    // The handler casts its first argument to bartender_button, so the order of the two kinds must
    // match the order of its parameters.
    k.on_collision(k.id_of<bartender_button>(), k.id_of<player>(),
                   [](Instance& b, Instance& p) { static_cast<bartender_button&>(b).touch_player(p); });
}

}  // namespace vk
