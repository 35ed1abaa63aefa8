/*
 * Runs bombs from their release to their burst. A spawner counts down, creates a bomb and hands it
 * its water state and colour. Each step the bomb works out its speeds, feeds its displacement to
 * the wobble and then has its movement checked against the walls; drawing combines the wobble with
 * the sprite's own scale. Two bombs that meet are removed together and leave a short flickering
 * burst. Colours taken from the palette arrive through alarm 0, one frame after creation.
 */
#include "elements/bombs.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/squid_traps.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"

namespace vk {

// ---------------------------------------------------------------- wobble

void BombWobble::ini(const Instance& i) {
    *this = BombWobble{};
    // Starting from the owner's real position matters: from 0, a bomb at x = 800 would seem to
    // have jumped 800 px on its first update. The reset above also restores `strength`, so a
    // custom strength must be set after this call.
    x_last = i.x;
    y_last = i.y;
    hspeed_last = i.hspeed;
    vspeed_last = i.vspeed;
}

void BombWobble::update(const Instance& i) {
    // Displacement is measured from positions, not speeds, so a stop at a wall registers even if
    // the speed fields say otherwise.
    double h = i.x - x_last, v = i.y - y_last;
    // On a quarter turn the sprite's width runs along the world's vertical, so the two axes trade
    // places.
    if (i.image_angle == 90 || i.image_angle == 270) std::swap(h, v);
    x_last = i.x;
    y_last = i.y;
    const double dh = h - hspeed_last, dv = v - vspeed_last;
    hspeed_last = h;
    vspeed_last = v;
    // A damped spring around 1. Landing at 10 px a frame gives dv = -10, so the speed becomes 0.1
    // and xscale 1.1, drawn about 0.91 high; the pull back and damping then leave a speed of
    // 0.035.
    xscale_speed += (dh - dv) * strength;
    xscale += xscale_speed;
    xscale_speed += (1 - xscale) * 0.5;
    xscale_speed *= 0.7;
    out_xscale = xscale;
    // A spring thrown hard enough could pass 0; the drawn area stays the same either way.
    out_yscale = std::fabs(out_xscale) > 1e-6 ? 1 / out_xscale : 1e6;
    // The same kind of spring around 0, scaled to degrees: a sideways change of 5 px tilts the
    // drawing by 1.5 degrees at first.
    angle_speed += dh * 0.01;
    angle += angle_speed;
    angle_speed += -angle * 0.2;
    angle_speed *= 0.7;
    out_angle = i.image_angle + angle * 30;
}

// ---------------------------------------------------------------- bomb

double bomb_gravity(Game& g) {
    if (Instance* m = first_named(g, "in_community_level")) return field_real(*m, "bomb_p_grav", 10) / 10;
    return 0.4 + 0.2 * g.state<Globals>().save_difficulty;
}

void bomb::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_bomb");
    image_speed = 0;
    // Black is a placeholder: a spawner overwrites it right after creation, and other bombs get
    // their colour from alarm 0.
    image_blend = 0x000000;
    setting_gravity = bomb_gravity(g);
    age = 0;
    wobble.ini(*this);
    alarm[0] = 1;
}

void bomb::on_alarm(int n) {
    if (n != 0) return;
    image_blend = trap_col_traps(game());
    // This only ever switches water on, so the state a spawner passed in survives.
    if (exists_named(game(), "levelstyler_underwater")) underwater = true;
}

void bomb::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    Collision& col = g.collision();
    age += 1;
    const KindId belt = g.kinds.find("conveyor_belt");
    // Belts are sunk into the floor: a bomb resting on the floor overlaps the one under it.
    const bool on_belt = belt != no_kind && col.place_meeting(*this, x, y + 1, belt);
    const double belt_push = gl.conveyor_belt_speed * (gl.conveyor_belt_direction < 0 ? -1 : 1);
    // Under water `setting_gravity` is not used. Adding 0.1 and keeping 97% levels the fall off at
    // about 3.2 px a frame outside currents.
    if (underwater) {
        vspeed += 0.1;
        hspeed *= 0.97;
        vspeed *= 0.97;
        if (KindId cur = g.kinds.find("underwater_current"); cur != no_kind) {
            if (Instance* c = col.instance_position(x, y, cur)) {
                // Angles run counterclockwise while y grows downwards, hence the minus on the
                // sine: a current at 90 degrees pushes up.
                const double a = c->image_angle * 3.14159265358979323846 / 180;
                hspeed += 0.2 * std::cos(a);
                vspeed -= 0.2 * std::sin(a);
                vspeed *= 0.95;
            }
        }
        // Water lets the belt drag the bomb gradually, settling near 85% of the belt's speed.
        if (on_belt) {
            hspeed += belt_push * 0.07;
            hspeed *= 0.95;
        }
    } else {
        // On land the belt sets the speed outright, so a sideways push from a shot is lost on the
        // next step there.
        if (on_belt) hspeed = belt_push;
        else hspeed *= 0.95;
        vspeed += setting_gravity;
    }
    wobble.update(*this);
    dont_move_through_walls(*this);
}

void bomb::outside_room() { instance_destroy(); }

void bomb::collide_bomb(bomb& other) {
    // Both go in the first handling, so the pair's other direction never runs.
    if (removed() || other.removed() || &other == this) return;
    Game& g = game();
    const bool wet = underwater_global(g) || underwater;
    if (Instance* e = create_named(g, "bomb_explosion", x, y, "Fx")) e->image_blend = image_blend;
    trap_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.1), 0.3, 1, 0.9);
    if (wet) trap_particles(g, trap_part_bubbles(g), x + 5, y + 5, 25, 25, 25, 3);
    // The sound comes from the midpoint of the pair, though the burst appears at this bomb's own
    // position.
    const double mx = (x + other.x) / 2, my = (y + other.y) / 2;
    if (wet)
        play_fx_at(g, trap_sound_take("snd_explosion_underwater_", 4, g.fx_rng).c_str(), mx, my, 400, 1500, 1.25,
                   0.5, fx_range(g, 1.2, 1.6));
    else
        play_fx_at(g, "snd_failure", mx, my, 400, 1500, 1.25, 0.5, fx_range(g, 1.8, 2.2));
    other.instance_destroy();
    instance_destroy();
}

void bomb::collide_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    // A vertical hit counts 2.6 times as much as a sideways one: a shot speed of 26 across or 10
    // down each adds 1.
    hspeed += shot.hspeed / 26;
    vspeed += shot.vspeed / 10;
    play_fx_at(g, "snd_failure", x, y, 400, 1500, 1.25, underwater_global(g) ? 0.1 : 0.2, fx_range(g, 2.2, 2.4));
    shot.instance_destroy();
}

void bomb::draw() {
    // The wobble's angle already includes image_angle, so it replaces it instead of being added.
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale * wobble.out_xscale,
                             image_yscale * wobble.out_yscale, wobble.out_angle, image_blend, image_alpha);
}

// ---------------------------------------------------------------- spawner

void bomb_spawner::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_bomb_spawner");
    image_speed = 0;
    if (exists_named(g, "in_community_level")) {
        spawn_rate = 999;
    } else {
        // One rate per difficulty, 0 to 3; the clamp keeps other values inside the table.
        static constexpr double rates[] = {300, 200, 100, 80};
        spawn_rate = rates[std::clamp(g.state<Globals>().save_difficulty, 0, 3)];
    }
    spawn_in = 20;
    alarm[0] = 1;
}

void bomb_spawner::on_alarm(int n) {
    if (n != 0) return;
    image_blend = trap_col_traps(game());
    image_alpha = 0.3;
    // With a disco styler present the colour is fetched again every 5 frames; otherwise this runs
    // once.
    if (disco_styler_exists(game())) alarm[0] = 5;
}

void bomb_spawner::step() {
    Game& g = game();
    // Holding the countdown at its full length means a spawner switched back on waits a whole
    // interval.
    if (!spawn_bombs) {
        spawn_in = spawn_rate;
        return;
    }
    spawn_in -= 1;
    // Clearing `spawn_bombs` alone is a one-way stop: to release another bomb, `made_bomb` must be
    // reset too, or this switches it off again.
    if (bomb_spawn_type == 1 && made_bomb) {
        spawn_bombs = false;
        return;
    }
    if (bomb_spawn_type == 2) {
        // While the bomb exists the countdown is held full, so its successor comes `spawn_rate`
        // frames after it is gone.
        if (g.get(last_bomb)) {
            spawn_in = spawn_rate;
            return;
        }
        last_bomb = no_handle;
        made_bomb = false;
    }
    if (spawn_in > 0) return;
    // Restarted before the creation, so a failed one also waits a full interval instead of
    // retrying every frame.
    spawn_in = spawn_rate;
    const bool wet = underwater_global(g);
    bomb* b = g.create<bomb>(x, y, "Traps");
    if (!b || b->removed()) return;
    b->underwater = wet;
    b->image_blend = trap_col_traps(g);
    last_bomb = b->handle();
    made_bomb = true;
    play_fx_at(g, trap_sound_take("snd_bomb_spawn_", 4, g.fx_rng).c_str(), x, y, 90, 2500, 1.5, 0.6,
               wet ? fx_range(g, 0.4, 0.5) : fx_range(g, 0.8, 1.2));
}

void bomb_spawner::draw() {
    Game& g = game();
    Draw& d = g.draw();
    draw_self();
    if (!g.sprites.valid(sprite_index)) return;
    const SpriteDef& s = g.sprites.get(sprite_index);
    // With a rate of 300 and 75 frames left the gauge is 0.75 full. A rate of 0 or less shows it
    // full and avoids the division.
    const double fill = spawn_rate > 0 ? std::clamp(1 - spawn_in / spawn_rate, 0.0, 1.0) : 1;
    // Frame 1 is cropped to its top part, so the gauge fills downwards. The origin is subtracted
    // by hand to line the part up with the sprite drawn beneath.
    d.sprite_part_ext(sprite_index, 1, 0, 0, s.width, s.height * fill, x - s.xorigin * image_xscale,
                      y - s.yorigin * image_yscale, image_xscale, image_yscale, image_blend, 0.75);
}

// ---------------------------------------------------------------- explosions

void bomb_explosion::create() {
    sprite_index = game().sprites.find("spr_bomb_explosion");
    image_speed = 1;
    // Called here so that the first frame drawn already has a random turn.
    step();
}

void bomb_explosion::step() {
    Game& g = game();
    // The upper bound is included, giving 0, 90, 180 or 270 degrees.
    image_angle = 90.0 * static_cast<double>(g.fx_rng.irandom(3));
    image_xscale = g.fx_rng.irandom(1) == 0 ? 1.0 : -1.0;
}

void explosion::create() {
    sprite_index = game().sprites.find("spr_explosion");
    image_speed = 1;
}

}  // namespace vk
