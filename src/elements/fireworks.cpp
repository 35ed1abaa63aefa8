/*
 * Times a strike by one countdown and flies a ball that pulses in colour. For the strike, creation
 * picks a tint and a provisional removal alarm, the planting function then writes the real lead
 * time over both, the step counts down and tests the player, and drawing turns the same two
 * counters into a warning or a burst. A creator's values must therefore be written after creation
 * has run. The ball keeps one fixed base colour, from which its step derives the pulsing tint.
 */
#include "elements/fireworks.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/squid_traps.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/renderer.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

constexpr double edge_px = 20;
// Frames the glow outlives the burst.
constexpr int glow_frames = 60;

SpriteId spr(Game& g, const char* name) { return g.sprites.find(name); }

}  // namespace

// ---------------------------------------------------------------- firework

void firework_explosion::create() {
    Game& g = game();
    if (x < edge_px || x > g.room_width() - edge_px || y < edge_px || y > g.room_height() - edge_px) {
        instance_destroy();
        return;
    }
    sprite_index = spr(g, "spr_firework_burst");
    image_speed = 0;
    const Globals& gl = g.state<Globals>();
    levelstyler* s = find_levelstyler(g);
    const double h = gl.save_pump_is_inverted || !s ? 0 : s->hue;
    const StylingGlobals& st = g.state<StylingGlobals>();
    const double spread = st.col_disco_light_hue_spread;
    // Adding 2550, ten full turns of 255, keeps the sum positive, because fmod keeps the sign of
    // its input. With h 10, spread 30, a roll of 5 and offset 0, the sum is -15 + 2550 = 2535,
    // which wraps to 240.
    const double hue = std::fmod(h - spread + g.fx_rng.random(2 * spread) + st.col_disco_light_hue_offset + 2550, 255);
    image_blend = make_colour_hsv(hue, st.col_disco_light_saturation, 255);
    image_angle = g.fx_rng.random(360);
    alarm[0] = static_cast<int>(delay) + glow_frames;
}

void firework_explosion::on_alarm(int n) {
    if (n == 0) instance_destroy();
}

void firework_explosion::step() {
    Game& g = game();
    delay -= 1;
    const bool wet = underwater_global(g);
    // Equality holds for a single step, so sound and bubbles happen once. This relies on a
    // whole-number lead, which plant_firework guarantees by taking an int.
    if (delay == 0) {
        play_fx_at(g, trap_sound_take("snd_firework_", 3, g.fx_rng).c_str(), x, y, 100, 800, 0.1, 0.3,
                   wet ? fx_range(g, 0.4, 0.6) : fx_range(g, 0.8, 1.2));
        if (wet) trap_particles(g, trap_part_bubbles(g), x, y, range, range, range, 10);
    }
    if (delay <= 0) time += 2;
    if (!lethal()) return;
    player* p = find_player(g);
    // Only a player with both fields at -1 can be hit, so a death or victory under way is not
    // started over by the later lethal frames.
    if (!p || p->dead != -1 || p->victory != -1) return;
    if (std::hypot(p->x - x, p->y - y) < range) {
        g.state<Globals>().last_death_by = kind();
        // The push points against the player's travel and grows with speed up to 1: a still player
        // gives 0, speed 0.4 gives 30, and speed 1 or more gives 75.
        player_death(*p, p->direction() + 180, 75 * std::clamp(p->speed(), 0.0, 1.0));
    }
}

void firework_explosion::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t traps = trap_col_traps(g);
    if (delay > 0) {
        // Runs from 0 to 1 over the lead; the floor of 1 prevents division by zero. With
        // `delay_max` 60 and `delay` 15 it is 0.75, so the rocket is drawn 250 px below the spot.
        const double p = 1 - delay / std::max(1.0, delay_max);
        const SpriteId circle = spr(g, "spr_warning_circle");
        d.sprite_ext(circle, 0, x, y, range * p / 100 * 1.1, range * p / 100 * 1.1, 0, traps, 1);
        d.sprite_ext(circle, 0, x, y, 1, 1, 0, merge_colour(0x000000, traps, std::min(1.0, 2 * p)), 0.5);
        d.sprite_ext(spr(g, "spr_firework_rocket"), delay / 2, x, y + (1 - p) * 1000, 2, 2, 0,
                     trap_col_wall_outline2(g), 1);
        return;
    }
    const bool wet = underwater_global(g);
    for (int i = 0; i < 3; ++i) {
        // Each layer starts 7 time units after the one before. As `time` gains 2 per step, that is
        // 3.5 steps.
        const double t = time - 7 * i;
        if (t < 0) continue;
        // Size holds at 1 until t passes 2.5, then grows by the square root: t 40 gives scale 4, a
        // drop of 16 px and an opacity of about 0.21. Water halves the size and removes the drop.
        double scale = std::sqrt(std::max(1.0, 0.4 * t));
        if (wet) scale /= 2;
        const double drop = wet ? 0 : 0.01 * t * t;
        d.sprite_ext(sprite_index, i, x, y + drop, scale, scale, image_angle, image_blend,
                     1 / std::max(1.0, 0.003 * t * t));
    }
    const BlendMode before = d.blend_mode();
    d.set_blend_mode(BlendMode::add);
    d.sprite_ext(spr(g, "spr_trap_flare"), 0, x, y, 1, 1, 0, image_blend, std::max(0.0, 0.25 * (60 - time) / 60));
    d.set_blend_mode(before);
}

firework_explosion* plant_firework(Game& g, double x, double y, int delay) {
    Instance* f = create_named(g, "firework_explosion", x, y, "Fx");
    auto* fw = f ? f->as<firework_explosion>() : nullptr;
    if (!fw) return nullptr;
    // step() subtracts before it tests for 0, so a lead of 0 would go straight to -1 and skip the
    // burst's sound.
    const int lead = std::max(delay, 1);
    fw->delay = lead;
    fw->delay_max = lead;
    fw->alarm[0] = lead + glow_frames;
    return fw;
}

// ---------------------------------------------------------------- bad ball

void badball::create() {
    Game& g = game();
    sprite_index = spr(g, "spr_badball");
    image_speed = 0;
    // With the winter styler the base is already white, so the pulse toward white leaves the ball
    // unchanged.
    base_colour = exists_named(g, "levelstyler_winter") ? 0xFFFFFF
                                                          : make_colour_hsv(colour_get_hue(trap_col_traps(g)), 200, 255);
    image_blend = base_colour;
}

void badball::step() {
    time += 1;
    // A sawtooth: the white share climbs from 0 to 0.9 over ten steps, then drops back to the base
    // colour.
    image_blend = merge_colour(base_colour, 0xFFFFFF, std::fmod(time, 10) / 10);
}

void badball::outside_room() { instance_destroy(); }

void badball::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // The trail stretches with speed, to scale 2 at speed 10. It and the flare use `base_colour`,
    // so only the ball drawn last by draw_self() pulses.
    d.sprite_ext(spr(g, "spr_badball_trail"), 0, x, y, speed() / 5, 1, direction() + 180, base_colour, 0.2);
    const BlendMode before = d.blend_mode();
    d.set_blend_mode(BlendMode::add);
    d.sprite_ext(spr(g, "spr_trap_flare"), 0, x, y, 2, 2, 0, base_colour, 0.2);
    d.set_blend_mode(before);
    draw_self();
}

}  // namespace vk
