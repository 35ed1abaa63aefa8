/*
 * Runs a sinking lock, a burning wall and the labelled panels of a control room, and registers
 * their sprites and kinds with the game. The lock and the panels put off part of their setup to
 * alarm 0, one frame after creation. The panel owns no text drawing itself: it creates a separate
 * label object, remembers its id and pushes text and state into it on a repeating alarm. The wall
 * keeps one looping voice, which starts at creation, follows the snail in each step and stops at
 * clean-up. Colours come from the level styler where there is one.
 */
#include "world/brain_props.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/maths.hpp"
#include "core/seams.hpp"
#include "loca/loca.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/particles.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr int heart_hat = 7;
constexpr int unit_refresh_frames = 70;

// Callers pass the colour to keep when the room has no styler, so a missing styler changes
// nothing.
uint32_t wall_outline(Game& g, uint32_t fallback) {
    if (levelstyler* s = find_levelstyler(g)) return s->col_wall_outline;
    return fallback;
}

// A padlock of grey tones (tinted by the palette): a shackle over a body with a keyhole.
void paint_lock(Canvas& c, int) {
    c.ring(60, 52, 34, 12, grey(200));
    c.rect(14, 56, 106, 150, grey(160));
    c.round_rect(14, 56, 106, 150, 10, grey(230));
    c.rect(20, 62, 100, 70, grey(255));
    c.circle(60, 96, 12, grey(70));
    c.triangle(52, 100, 68, 100, 60, 132, grey(70));
}

// A processing unit: a chip on a board, with pins on all four sides.
void paint_unit(Canvas& c, int) {
    c.round_rect(0, 0, 360, 360, 24, grey(90));
    c.round_rect(6, 6, 354, 354, 20, grey(140));
    for (int k = 0; k < 8; ++k) {
        // The eight pins start at 52, 88 and so on up to 304; with a width of 14 the last ends at
        // 318, just inside the chip's edge at 320.
        const float p = 52 + k * 36.0f;
        c.rect(p, 10, p + 14, 40, grey(220));
        c.rect(p, 320, p + 14, 350, grey(220));
        c.rect(10, p, 40, p + 14, grey(220));
        c.rect(320, p, 350, p + 14, grey(220));
    }
    c.round_rect(40, 40, 320, 320, 14, grey(40));
    c.round_rect(48, 48, 312, 312, 10, grey(60));
}

}  // namespace

// ---------------------------------------------------------------- the lock

void lock_to_brain::create() {
    sprite_index = game().sprites.find("spr_lock_to_brain");
    alarm[0] = 1;
}

void lock_to_brain::on_alarm(int n) {
    // The alarm is not set again, so later palette changes do not reach the lock.
    if (n == 0) image_blend = wall_outline(game(), image_blend);
}

void lock_to_brain::step() {
    Game& g = game();
    const player* p = find_player(g);
    // There is no upper limit: for a lock at x = 1000 the test holds for every snail position
    // beyond 800, also far to the right of the lock.
    if (p && g.state<Globals>().save_equipped_hat == heart_hat && p->x > x - 200) {
        // This runs in every step in which the test holds, not just the first, so the walls' user
        // operation 0 gets repeated calls. The `open` flag below only keeps the voice line from
        // restarting.
        each_named(g, "wall_afterboss", [](Instance& w) { w.user(0); });
        if (!open) {
            open = true;
            aivl_play_interrupt(g, "entrance_to_brain_opening", 3);
        }
    }
    // Outside the test on purpose of the flag: once open, the lock goes on sinking even if the hat
    // comes off or the snail is gone.
    if (open) y += 1;
}

// ---------------------------------------------------------------- the firewall

void firewall::create() {
    Game& g = game();
    // Must come before the roar starts, and the return keeps a destroyed wall from starting it.
    if (g.state<Globals>().save_pump_is_inverted) {
        instance_destroy();
        return;
    }
    sprite_index = g.sprites.find("spr_firewall");
    roar.start(g, "snd_protector_thruster", x, y, 150, 5000, 0.4, 0, 0.4, 0);
}

void firewall::step() {
    Game& g = game();
    age += 1;
    const double bottom = y + 60 * image_yscale;
    if (const player* p = find_player(g)) {
        // The roar sits at the snail's own height where the wall spans it, then 150 px higher: a
        // snail at y = 250 beside a wall from 100 to 400 puts it at y = 100.
        const ReturnXY c = closest_point_on_line(p->x, p->y, x, y, x, bottom);
        roar.follow(g, c.returnX, c.returnY - 150);
    }
    // `age` is already 1 in the first step, so that step is silent and full gain starts with the
    // second.
    roar.gain(g, age <= 1 ? 0 : 1);
    const SharedParticles& sp = shared_particles(g);
    // A negative handle means there is nothing to emit with. The sound is updated above this
    // return, so it works without particles.
    if (sp.part_sys_fxPlayer < 0 || sp.part_type_fire_outside < 0) return;
    // Ten particles a step whatever the height, so a taller wall burns more thinly.
    for (int k = 0; k < 10; ++k)
        g.particles().particles_create(sp.part_sys_fxPlayer, x + fx_range(g, -60, 60),
                                       y + 100 + fx_range(g, 0, 60 * image_yscale), sp.part_type_fire_outside, 1);
}

void firewall::draw() {
    // A glow behind the flames: the hotter core flickers with the frame count.
    Draw& d = game().draw();
    const double bottom = y + 60 * image_yscale;
    // The product of two sines of different speed lies in -1 to 1, so f stays in 0 to 1: the outer
    // glow's alpha moves between 0.25 and 0.35, the core's between 0.45 and 0.65.
    const double f = 0.5 + 0.5 * std::sin(age * 0.37) * std::sin(age * 0.11);
    d.set_alpha(0.25 + 0.1 * f);
    d.set_colour(0x1060FF);
    d.rectangle(x - 40, y, x + 40, bottom, false);
    d.set_alpha(0.45 + 0.2 * f);
    d.set_colour(0x40C0FF);
    d.rectangle(x - 16, y, x + 16, bottom, false);
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
}

void firewall::clean_up() { roar.stop(game()); }

// ---------------------------------------------------------------- processing units

void special_processing_unit::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_special_processing_unit");
    // If no label could be created, `top_id` keeps its -1.
    if (Instance* t = create_named(g, "special_processing_unit_top", x, y, "Goal")) top_id = t->id();
    alarm[0] = 1;
}

// Finds the label by id among the living instances instead of holding a pointer, so a label that
// has been destroyed is simply not found. Setting the alarm again at the end makes this a loop,
// and a changed key or `enabled` reaches the label within 70 frames.
void special_processing_unit::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    for (Instance* i : g.instances())
        if (i->alive() && i->id() == top_id)
            if (auto* t = dynamic_cast<special_processing_unit_top*>(i)) {
                t->txt = loca_text(g, loca_key);
                t->enabbled = enabled;
            }
    if (!enabled) image_blend = 0x404040;
    alarm[0] = unit_refresh_frames;
}

void special_processing_unit_top::draw() {
    Game& g = game();
    Draw& d = g.draw();
    font_seam(g).use_text_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_colour(wall_outline(g, 0xFFFFFF));
    d.set_alpha(enabbled ? 1 : 0.2);
    // The offset of 180 is half of the unit's 360 px, which centres the text because label and
    // unit share the same origin.
    draw_text_in_box(g, txt, 290, 290, 1.5, -1, x + 180, y + 180, false);
    d.set_alpha(1);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void register_brain_props(Game& g) {
    SpriteDef l = sprite("spr_lock_to_brain", 120, 160, 60, 150, 1);
    l.paint = paint_lock;
    g.sprites.add(std::move(l));
    SpriteDef f = sprite("spr_firewall", 60, 60, 30, 0, 1);
    // With the origin at 30, the bounds reach 18 px to either side of x, while the drawn glow
    // reaches 40.
    f.bbox_left = 12;
    f.bbox_right = 48;
    // Paints nothing, because firewall::draw makes the whole picture; the sprite still supplies
    // size and bounds.
    f.paint = [](Canvas&, int) {};
    g.sprites.add(std::move(f));
    SpriteDef u = sprite("spr_special_processing_unit", 360, 360, 0, 0, 1);
    u.paint = paint_unit;
    g.sprites.add(std::move(u));

    KindRegistry& k = g.kinds;
    k.add<lock_to_brain>("lock_to_brain");
    k.field("open", &lock_to_brain::open);
    k.add<firewall>("firewall");
    k.field("age", &firewall::age);
    k.add<special_processing_unit>("special_processing_unit");
    k.field("loca_key", &special_processing_unit::loca_key);
    k.field("enabled", &special_processing_unit::enabled);
    k.add<special_processing_unit_top>("special_processing_unit_top");
    k.field("txt", &special_processing_unit_top::txt);
    k.field("enabbled", &special_processing_unit_top::enabbled);
}

}  // namespace vk
