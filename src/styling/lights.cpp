/*
 * Lights the snails and the floor: an additive glow on each snail, a flare that trails the first
 * one, and stripes that brighten as it comes near. Colours are read from the levelstyler again on
 * every step or draw; without one the glow is left out, while the flare and the stripes keep their
 * last tint. The flare and the stripes settle colour and opacity in their step, and their draw
 * only uses the result. Blend mode is shared drawing state, so each draw that switches to additive
 * sets it back to normal.
 */
#include "styling/lights.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

// Gives null both when no kind `player` is registered and when the room holds none, so callers
// test the result before use.
Instance* snail(Game& g) {
    KindId p = g.kinds.find("player");
    return p == no_kind ? nullptr : g.first(p);
}

}  // namespace

// ---------------------------------------------------------------- spotlight

void spotlight_drawer::create() { game().state<StylingGlobals>().spotlight_alpha = 1; }

void spotlight_drawer::draw() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    const StylingGlobals& st = g.state<StylingGlobals>();
    levelstyler* s = find_levelstyler(g);
    KindId player = g.kinds.find("player");
    if (gl.setting_visual_details == 0 || st.spotlight_alpha <= 0.01 || !s || player == no_kind) return;
    SpriteId flare = g.sprites.find("spr_flare");
    Draw& d = g.draw();
    d.set_blend_mode(BlendMode::add);
    for (Instance* p : g.all(player)) {
        uint32_t c = colour_mix(s->col_player_spotlight, s->col_player_spotlight_dark, gl.level_flicker);
        // The strength counts twice, here by darkening the colour towards black and below as the
        // sprite's opacity.
        c = colour_mix(c_black, c, st.spotlight_alpha);
        if (c != c_black) d.sprite_ext(flare, 0, p->x, p->y, 0.8, 0.8, 0, c, st.spotlight_alpha);
    }
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- flare that follows the snail

void darkFollowFlare::create() {
    sprite_index = game().sprites.find("spr_flare");
    image_speed = 0;
}

void darkFollowFlare::step() {
    Game& g = game();
    // Without a snail the flare stays where it last was.
    if (Instance* p = snail(g)) {
        x = p->x;
        y = p->y;
    }
    if (levelstyler* s = find_levelstyler(g)) image_blend = s->col_snail_flare;
    image_xscale = 2.5;
    image_yscale = 2.5;
    image_alpha = 0.1;
}

void darkFollowFlare::draw() {
    Draw& d = game().draw();
    d.set_blend_mode(BlendMode::add);
    draw_self();
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- light stripe

void light_stripe::create() {
    sprite_index = game().sprites.find("spr_light_stripe");
    image_speed = 0;
    image_blend = c_black;
    centerx = x + image_xscale * 30;
    range = 600;
    alarm[0] = 1;
}

void light_stripe::on_alarm(int n) {
    if (n != 0) return;
    // The run's length is known by now: the range reaches past both of its ends.
    centerx = x + image_xscale * 30;
    // For a run of 4 cells the middle lies 120 px from the corner and the range is 620, which
    // leaves 500 px of fade beyond either end.
    range = 500 + image_xscale * 30;
}

void light_stripe::step() {
    Game& g = game();
    if (levelstyler* s = find_levelstyler(g)) image_blend = s->col_snail;
    // Drawn before the snail is looked up, so each stripe takes one number from `fx_rng` per step
    // whether or not a snail exists.
    double flicker = 0.8 + g.fx_rng.random(0.2);
    if (Instance* p = snail(g)) {
        double dist = std::hypot(p->x - centerx, p->y - y);
        // With a range of 620, a snail 310 px away gives 0.5 times the flicker, so 0.4 to 0.5.
        // Past the range the clamp holds the opacity at 0.
        image_alpha = std::clamp((range - dist) / range, 0.0, 1.0) * flicker;
    } else {
        image_alpha = flicker;
    }
}

void light_stripe::draw() {
    Game& g = game();
    draw_self();
    // The glow rises from the floor's top edge, 60 px below the stripe's corner in its frame.
    constexpr double deg = 3.14159265358979323846 / 180.0;
    // At image angle 0 this is -90 degrees: the cosine is 0 and the sine -1, so the glow starts at
    // (x, y + 60). A turned stripe carries the offset round with it.
    double a = (image_angle - 90) * deg;
    double gx = x + std::cos(a) * 60, gy = y - std::sin(a) * 60;
    // The gradient is turned a further 90 degrees, so its y scale runs along the stripe and takes
    // the cell count.
    g.draw().sprite_ext(g.sprites.find("spr_light_gradient"), 0, gx, gy, 0.25, 0.25 * image_xscale,
                        90 + image_angle, image_blend, image_alpha / 4);
}

void register_lights(Game& g) {
    g.kinds.add<spotlight_drawer>("spotlight_drawer");
    g.kinds.add<darkFollowFlare>("darkFollowFlare");
    g.kinds.add<light_stripe>("light_stripe");
    g.kinds.field<light_stripe>("centerx", &light_stripe::centerx);
    g.kinds.field<light_stripe>("range", &light_stripe::range);
}

}  // namespace vk
