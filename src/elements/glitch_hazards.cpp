/*
 * Drives a boss's drifting shots, growing fragments and the temporary holes that fragments tear in
 * walls. A tearing fragment swaps the wall for a hole of the same size and itself for a plain
 * fragment, and the hole later swaps itself back for a wall. Size, and for fragments also motion
 * and age, must be copied by hand at each swap, because every new instance starts from its own
 * creation values. Damage and wall contact come in through methods that take the other instance.
 */
#include "elements/glitch_hazards.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/enemy_common.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// A colour from hue, saturation and value, each 0 to 255.
uint32_t make_colour_hsv(double h, double s, double v) {
    // Hue becomes a position on six sectors, whose whole part picks the case and whose fraction
    // blends within it. Hue 85 gives 2.0, so at full saturation case 2 yields pure green. Hue must
    // not be negative, since fmod would keep the sign.
    h = std::fmod(h, 255.0) / 255.0 * 6;
    s /= 255;
    v /= 255;
    const int i = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, gg = t, b = p;
    switch (i) {
        case 1: r = q; gg = v; b = p; break;
        case 2: r = p; gg = v; b = t; break;
        case 3: r = p; gg = q; b = v; break;
        case 4: r = t; gg = p; b = v; break;
        case 5: r = v; gg = p; b = q; break;
        default: break;
    }
    auto c = [](double u) { return static_cast<uint32_t>(std::lround(std::clamp(u, 0.0, 1.0) * 255)); };
    // Red sits in the lowest byte, then green, then blue.
    return c(r) | (c(gg) << 8) | (c(b) << 16);
}

Instance* make_wall(Game& g, const Instance& from) {
    Instance* w = create_named(g, "wall", from.x, from.y, "Walls");
    if (w) {
        w->image_xscale = from.image_xscale.get();
        w->image_yscale = from.image_yscale.get();
    }
    return w;
}

}  // namespace

// ---------------------------------------------------------------- projectile

void glitchy_projectile::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_glitchy_projectile");
    image_speed = 0.5;
    motion_set(g.rng.random(360), g.rng.random(2));
    image_xscale = image_yscale = 2;
    hp = 1;
}

void glitchy_projectile::step() {
    Game& g = game();
    // A 2% chance per step means a lurch about every 50 steps on average. It is added to the
    // current motion, so the shot swerves rather than turning straight at the player.
    if (g.rng.chance(0.02)) {
        if (player* p = find_player(g)) motion_add(point_direction(x, y, p->x, p->y), 3.5);
    }
    // Capping before damping leaves at most 7 x 0.99 = 6.93 after a step.
    if (speed() > 7) set_speed(7);
    set_speed(speed() * 0.99);
}

void glitchy_projectile::hit_by_shot(Instance& shot) {
    Game& g = game();
    shot.instance_destroy();
    // With the default of 1 the first shot destroys it. A creator that wants more must set `hp`
    // after create(), which resets it.
    hp -= 1;
    if (hp > 0) return;
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = col_ai_now(g);
    f.scale = 0.4;
    f.decay = 0.9;
    spawn_flare(g, f);
    instance_destroy();
}

// ---------------------------------------------------------------- glitch things

void glitchy_thing::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_glitchy_thing");
    image_speed = 0;
    image_angle = g.rng.random(360);
    image_xscale = 0.1 + g.rng.random(0.8);
    image_yscale = 0.1 + g.rng.random(0.8);
    image_index = std::floor(g.rng.random(4));
    // A difficulty value of 3 gives 1.0, hence a starting speed of 5. The same factor scales
    // growth and acceleration in step().
    difficulty = 0.4 + 0.2 * enemy_difficulty(g);
    motion_set(g.rng.random(360), 5 * difficulty);
    image_blend = make_colour_hsv(g.rng.random(255), 200, 255);
    timer = 0;
}

void glitchy_thing::step() {
    Game& g = game();
    timer += 1;
    // Growth runs for 119 steps and compounds: at factor 1 a scale of 0.1 ends near 1.06, while
    // larger ones stop at 3.
    if (timer < 120) {
        image_xscale = std::clamp(image_xscale * (1 + 0.02 * difficulty), 0.0, 3.0);
        image_yscale = std::clamp(image_yscale * (1 + 0.02 * difficulty), 0.0, 3.0);
    }
    image_angle = image_angle + g.rng.random_range(-5, 5);
    x += g.rng.random_range(-5, 5);
    y += g.rng.random_range(-5, 5);
    // Speed compounds without a cap, doubling in about 70 steps at factor 1, until the fragment
    // leaves the room and is removed.
    set_speed(speed() * (1 + 0.01 * difficulty));
}

void glitchy_thing::outside_room() { instance_destroy(); }

void glitchy_thing_destroy_walls::touch_wall(Instance& w) {
    Game& g = game();
    // One step can report several walls; after the first this instance is already gone, so the
    // others stay whole.
    if (removed()) return;
    const KindId shower = g.kinds.find("difficulty_shower");
    // The difficulty display keeps its wall, yet the fragment still turns into a plain one below.
    if (!(shower != no_kind && w.is(shower))) {
        if (destroyed_wall* hole = g.create<destroyed_wall>(w.x, w.y, "Goal")) {
            hole->image_xscale = w.image_xscale.get();
            hole->image_yscale = w.image_yscale.get();
        }
        w.instance_destroy();
    }
    if (glitchy_thing* t = g.create<glitchy_thing>(x, y, "Spikes")) {
        t->image_xscale = image_xscale.get();
        t->image_yscale = image_yscale.get();
        // Carrying the timer over keeps the growth phase from starting again. Colour and sub-image
        // are not copied, so the new fragment rolls its own.
        t->timer = timer;
        t->image_angle = image_angle.get();
        t->motion_set(direction(), speed());
    }
    instance_destroy();
}

// ---------------------------------------------------------------- holes

void destroyed_wall::create() {
    sprite_index = game().sprites.find("spr_destroyed_wall");
    image_speed = 0;
    hp = 5;
    alpha = 1;
    alarm[0] = 1200;
}

// Shared by the alarm and the last shot. The wall is made first because it takes its position and
// scale from this hole.
void destroyed_wall::close() {
    make_wall(game(), *this);
    instance_destroy();
}

void destroyed_wall::on_alarm(int n) {
    if (n == 0) close();
}

void destroyed_wall::step() {
    // Closes 5% of the gap to 0.4 per step, so a flash of 3 drops to 2.87 first. The drawn value
    // is a random share of it, which makes the flicker.
    alpha += 0.05 * (0.4 - alpha);
    drawn_alpha_ = game().fx_rng.random(1) * alpha;
}

void destroyed_wall::hit_by_shot(Instance& shot) {
    // The mark left on the shot makes it count once, even if it overlaps the hole for several
    // steps, and also stops it from damaging another hole.
    if (field_real(shot, "stronger") != 0) return;
    alpha = 3;
    set_field(shot, "stronger", 1.0);
    shot.image_xscale = shot.image_xscale * 2;
    shot.image_yscale = shot.image_yscale * 2;
    hp -= 1;
    if (hp <= 0) close();
}

void destroyed_wall::draw() {
    // Right after a shot the flicker can exceed 1, such as 0.5 x 3 = 1.5, so opacity is capped
    // here.
    game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, col_traps_now(game()),
                             std::min(1.0, drawn_alpha_));
}

}  // namespace vk
