// The Christmas tree, its decoration twin and the baubles that hang on it.
#include "world/christmas_tree.hpp"

#include <cmath>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/room_transition.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;


// Frame 0 the trunk, 1 the needles, 2 to 5 the lights (each frame lights another quarter).
void paint_tree(Canvas& c, int frame) {
    if (frame == 0) {
        c.rect(100, 330, 140, 400, grey(255));
        return;
    }
    if (frame == 1) {
        for (int k = 0; k < 4; ++k) {
            // Each tier is 110 px high but starts only 75 below the last, so they overlap by 35.
            // The lowest ends at 355 and covers the top of the trunk, which starts at 330.
            const float top = 20.0f + 75 * k, half = 50.0f + 25 * k;
            c.triangle(120, top, 120 + half, top + 110, 120 - half, top + 110, grey(255));
        }
        return;
    }
    const int q = frame - 2;
    for (int i = 0; i < 24; ++i) {
        // Every fourth light belongs to this frame: frame 3 gives q = 1 and paints lights 1, 5, 9,
        // 13, 17 and 21.
        if (i % 4 != q) continue;
        const float t = static_cast<float>(i) / 24, yy = 60 + 260 * t, half = 20 + 110 * t;
        // The sine scatters the lights sideways without randomness, within a half width that grows
        // from 20 at the top to about 125 at the lowest light.
        const float xx = 120 + half * static_cast<float>(std::sin(i * 2.3));
        c.circle(xx, yy, 6, grey(255));
    }
}

void paint_bauble(Canvas& c, int) {
    c.rect(14, 0, 22, 6, grey(180));
    c.circle(18, 22, 15, grey(255));
    c.circle(13, 17, 4, rgba(255, 255, 255, 255));
}

void paint_glitter(Canvas& c, int frame) {
    // Each frame turns the cross by about 45 degrees. Four frames make 180, after which it looks
    // as it did at first, so the loop has no jump.
    const float a = static_cast<float>(frame) * 0.785f;
    for (int k = 0; k < 2; ++k) {
        const float r = 10, ang = a + k * 1.57f;
        c.line(18 - r * std::cos(ang), 22 - r * std::sin(ang), 18 + r * std::cos(ang), 22 + r * std::sin(ang), 2,
               grey(255));
    }
}


// Trunk, needles and (when lit) the lights of frame 2 + (time / 10) mod 4.
void draw_tree(Instance& t, double time, bool lit) {
    Draw& d = t.game().draw();
    d.sprite_ext(t.sprite_index, 0, t.x, t.y, t.image_xscale, t.image_yscale, t.image_angle, make_colour_rgb(60, 20, 0), 1);
    d.sprite_ext(t.sprite_index, 1, t.x, t.y, t.image_xscale, t.image_yscale, t.image_angle, make_colour_rgb(10, 80, 30), 1);
    if (!lit) return;
    // Each quarter stays lit for 10 ticks: at time 57 the floor gives 5, modulo 4 is 1, so frame 3
    // is drawn.
    const double frame = 2 + std::fmod(std::floor(time / 10), 4);
    d.sprite_ext(t.sprite_index, frame, t.x, t.y, t.image_xscale, t.image_yscale, t.image_angle,
                 make_colour_hsv(60, 150, 255), 0.9 + 0.1 * std::sin(time / 10));
}

}  // namespace

christmas_tree::christmas_tree() { depth = 20; }

void christmas_tree::create() {
    sprite_index = game().sprites.find("spr_christmas_tree");
    // The frames are layers that draw_tree picks itself, so automatic animation must stay off.
    image_speed = 0;
    // Read once at creation; a later change of difficulty does not alter this tree's goal.
    const int d = progress_globals(game()).save_difficulty;
    required_balls_on_tree = d <= 1 ? 5 : (d == 2 ? 2 : 1);
}

void christmas_tree::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // The first step finds -1 and only records the count, so deaths from before the tree do not
    // hang baubles. With 12 on record, a count of 13 is a new death; several deaths within one
    // step still give one bauble.
    if (deaths_seen >= 0 && gl.save_deaths > deaths_seen && !complete()) {
        const double dx = gl.last_death_pos_x, dy = gl.last_death_pos_y;
        // `balls_on_tree` is not raised here: the new bauble counts itself in its own first step,
        // and doing both would count it twice.
        if (g.collision().collision_point(dx, dy, *this, true))
            g.create_kind(g.kinds.id_of<bauble>(), dx, dy, layer, depth - 10, layer >= 0);
    }
    // Stored whether or not the death hit the tree, so a miss is not tested again in the next
    // step.
    deaths_seen = gl.save_deaths;
    // The timer pauses, without going back to 0, if a bauble is destroyed and the tree is no
    // longer complete.
    if (complete()) next_level_timer += 1;
    if (next_level_timer >= 360) fade_to_room(game(), room_after_in_order(game(), game().room()));
}

void christmas_tree::draw() {
    time += 1;
    draw_tree(*this, time, complete());
    if (complete()) return;
    Game& g = game();
    Draw& d = g.draw();
    const FontId f = loca(g).font_aiTalk.font;
    d.set_font(f != no_font ? f : d.default_font());
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.text(x, y - 40, std::to_string(balls_on_tree) + "/" + std::to_string(required_balls_on_tree));
    if (balls_on_tree == 0) d.text(x + 12, y - 134, loca_text(g, "christmas_tree_die_here"));
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

christmas_tree_deco::christmas_tree_deco() { depth = 20; }

void christmas_tree_deco::create() {
    sprite_index = game().sprites.find("spr_christmas_tree");
    image_speed = 0;
}

void christmas_tree_deco::draw() {
    time += 1;
    draw_tree(*this, time, true);
}

bauble::bauble() { depth = 10; }

void bauble::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_bauble");
    image_speed = 0;
    // Starting off centre is what sets the bauble swinging; at angle 0 and speed 0 it would hang
    // still.
    image_angle = -20 + fx_random(g, 10);
    image_blend = merge_colour(0x0000FF, 0xFFFFFF, 0.25);
}

void bauble::step() {
    // An undamped spring: the pull is proportional to the angle and points back to 0. From -20 the
    // speed becomes 0.04 and the angle -19.96; a full swing takes about 140 steps. Updating the
    // speed before the angle keeps the swing from growing.
    rot_speed -= image_angle * 0.002;
    image_angle += rot_speed;
    // The decision is made once, but the swing above must run in every step, so it comes first.
    if (on_tree != -1) return;
    Game& g = game();
    // Only this kind is tested, so a bauble over a `christmas_tree_deco` alone ends up as not
    // hanging.
    const KindId tree = g.kinds.id_of<christmas_tree>();
    on_tree = g.collision().collision_point(x, y, tree, true) ? 1 : 0;
    if (on_tree == 1)
        if (auto* t = g.first<christmas_tree>()) t->balls_on_tree += 1;
}

void bauble::destroy() {
    // Only a bauble that was counted may be taken off again; one destroyed while undecided, or
    // hanging on nothing, leaves the count alone.
    if (on_tree != 1) return;
    if (auto* t = game().first<christmas_tree>()) t->balls_on_tree -= 1;
}

void bauble::draw() {
    Game& g = game();
    // A step of 0.2 holds each glitter frame for five draws.
    glitter += 0.2;
    draw_self();
    if (on_tree == 1)
        g.draw().sprite_ext(g.sprites.find("spr_bauble_glitter"), glitter, x, y, image_xscale, image_yscale, image_angle,
                            0xFFFFFF, 1);
}

void register_christmas_tree(Game& g) {
    // The six frames are the trunk, the needles and four sets of lights, and must match the
    // branches of paint_tree.
    SpriteDef tree = sprite("spr_christmas_tree", 240, 400, 120, 400, 6);
    tree.paint = paint_tree;
    tree.bbox_left = 20;
    tree.bbox_top = 20;
    tree.bbox_right = 220;
    tree.bbox_bottom = 399;
    g.sprites.add(std::move(tree));
    SpriteDef b = sprite("spr_bauble", 36, 40, 18, 4, 1);
    b.paint = paint_bauble;
    g.sprites.add(std::move(b));
    // Same size and origin as the bauble's sprite, so the sparkle stays on the ball while both
    // turn by the same angle about the hook.
    SpriteDef gl = sprite("spr_bauble_glitter", 36, 40, 18, 4, 4);
    gl.paint = paint_glitter;
    g.sprites.add(std::move(gl));

    auto& k = g.kinds;
    k.add<christmas_tree>("christmas_tree");
    k.field("required_balls_on_tree", &christmas_tree::required_balls_on_tree);
    k.field("balls_on_tree", &christmas_tree::balls_on_tree);
    k.field("next_level_timer", &christmas_tree::next_level_timer);
    k.field("deaths_seen", &christmas_tree::deaths_seen);
    k.add<christmas_tree_deco>("christmas_tree_deco");
    k.add<bauble>("bauble");
    k.field("rot_speed", &bauble::rot_speed);
    k.field("on_tree", &bauble::on_tree);
}

}  // namespace vk
