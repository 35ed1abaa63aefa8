/*
 * Tints room decoration from the styler's palette. A palette decoration picks its sprite and arms
 * countdown 0 in create; when it runs out, on_alarm finds the styler, passes it to the kind's
 * take_colour and arms the next countdown. An override of create must call the base one, or the
 * tint is never taken. The laser wire and the black screen stand outside this cycle and look the
 * styler up at each step or draw.
 */
#include "styling/decoration.hpp"

#include <cmath>

#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

void register_decoration_sprites(Game& g);

// The wave has its peak at time 0: |0 - 1| = 1 gives 0.25, time 100 gives 0.2, and time 200 is
// back at 0.25.
double gradient_alpha(double time) { return 0.2 + 0.05 * std::fabs(std::fmod(time / 100, 2) - 1); }

// ---------------------------------------------------------------- palette_decoration

void palette_decoration::create() {
    use_sprite(default_sprite());
    image_speed = 0;
    if (starts_black()) image_blend = c_black;
    alarm[0] = 1;
}

void palette_decoration::on_alarm(int n) {
    if (n != 0) return;
    if (levelstyler* s = find_levelstyler(game())) take_colour(*s);
    // Armed even when no styler was found, so a kind with a repeat interval tries again later,
    // while one that returns -1 keeps its starting tint.
    alarm[0] = next_colour_frames();
}

void palette_decoration::use_sprite(const char* name) {
    // A sprite already set by the room wins over the default.
    if (sprite_index == no_sprite) sprite_index = game().sprites.find(name);
}

void connection_cable::take_colour(levelstyler& s) {
    // White counts as "no tint given", so any other colour set before the countdown runs out is
    // kept.
    if (image_blend == c_white) image_blend = colour_mix(s.col_wall_outline2, c_white, 0.4);
}

void arrow_tooltip::take_colour(levelstyler& s) { image_blend = colour_mix(s.col_wall_outline2, c_white, 0.3); }

int arrow_tooltip::next_colour_frames() { return static_cast<int>(game().fx_rng.irandom_range(15, 30)); }

void gradient_decoration::create() {
    palette_decoration::create();
    // Invisible until the first step, which sets time to 1 and the opacity to 0.2495.
    image_alpha = 0;
    time = 0;
}

void gradient_decoration::step() {
    time += 1;
    image_alpha = gradient_alpha(time);
}

void goal_gradient::take_colour(levelstyler& s) { image_blend = s.col_snail; }

void secret_gradient::take_colour(levelstyler&) {
    // The colour is fixed, but it is still applied only when a styler exists, because on_alarm
    // calls this with one.
    image_blend = colour_mix(make_colour_rgb(0, 0, 255), make_colour_rgb(255, 255, 0), 0.5);
}

void antigoal_gradient1::take_colour(levelstyler& s) { image_blend = s.col_traps; }

void laser_wire::create() {
    if (sprite_index == no_sprite) sprite_index = game().sprites.find("spr_laser_wire");
    image_speed = 0;
    image_blend = c_black;
}

void laser_wire::step() {
    Game& g = game();
    if (levelstyler* s = find_levelstyler(g)) image_blend = s->col_traps;
    const LayerId back = g.find_layer("BackDecoration");
    // The back >= 0 test keeps a negative layer id from counting as a match. Checked each step, so
    // a wire moved to another layer changes its opacity.
    image_alpha = back >= 0 && layer == back ? 0.5 : 1;
}

void cat_sticker::take_colour(levelstyler& s) { image_blend = s.col_snail; }

void justBlack::take_colour(levelstyler& s) { image_blend = s.col_back_in_darkness; }

void cage_tile::take_colour(levelstyler& s) { image_blend = colour_mix(s.col_snail, make_colour_rgb(64, 64, 64), 0.5); }

void tech_01::create() {
    palette_decoration::create();
    // Replaces any rotation the instance had before create ran.
    image_angle = 90.0 * static_cast<double>(game().fx_rng.irandom(3));
    rotation_speed = 0;
}

void tech_01::step() {
    if (rotation_speed != 0) image_angle = image_angle + rotation_speed;
}

void tech_01::take_colour(levelstyler& s) { image_blend = colour_mix(s.col_ai, s.col_ai2, game().fx_rng.random(1)); }

void make_screen_black::create() { depth += 1; }

void make_screen_black::draw() {
    levelstyler* s = find_levelstyler(game());
    Draw& d = game().draw();
    // Falls back to plain black when the room has no styler.
    const uint32_t c = s ? s->col_back_in_darkness : c_black;
    d.rectangle_colour(-1, -1, 1921, 1081, c, c, c, c, false);
}

// ---------------------------------------------------------------- registration

void register_decoration(Game& g) {
    register_decoration_sprites(g);
    g.kinds.add<connection_cable>("connection_cable");
    g.kinds.add<arrow_tooltip>("arrow_tooltip");
    g.kinds.add<goal_gradient>("goal_gradient");
    // The value type is spelled out because time belongs to gradient_decoration: the member
    // pointer has the base class's type, not goal_gradient's.
    g.kinds.field<goal_gradient, double>("time", &goal_gradient::time);
    g.kinds.add<secret_gradient>("secret_gradient");
    g.kinds.field<secret_gradient, double>("time", &secret_gradient::time);
    g.kinds.add<antigoal_gradient1>("antigoal_gradient1");
    g.kinds.field<antigoal_gradient1, double>("time", &antigoal_gradient1::time);
    g.kinds.add<laser_wire>("laser_wire");
    g.kinds.add<cat_sticker>("cat_sticker");
    g.kinds.add<justBlack>("justBlack");
    g.kinds.add<cage_tile>("cage_tile");
    g.kinds.add<tech_01>("tech_01");
    g.kinds.field<tech_01>("rotation_speed", &tech_01::rotation_speed);
    g.kinds.add<make_screen_black>("make_screen_black");
}

}  // namespace vk
