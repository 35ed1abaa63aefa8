/*
 * Spawns, moves, fades and draws the short-lived visual effects. An effect picks its sprite and
 * random values in create, changes its position, scale or opacity in step and destroys itself at a
 * limit; draw then shows what step left. Gibs reach the walls through the hooks kept in the game
 * state, which get default implementations on first use. Sprites, the player and kinds are looked
 * up by name, and a missing one is tolerated: nothing is drawn, or a fallback applies.
 * register_effects must run before effects can be created by kind name.
 */
#include "styling/effects.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

void register_effect_sprites(Game& g);

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180;

double rnd(Game& g, double n) { return g.fx_rng.random(n); }

// One particle of a shared type at its own size (and direction, when given), the type's settings
// put back right after.
void emit_one(Game& g, PartSystemId sys, PartTypeId t, double x, double y, double size, double dir = -1) {
    Particles& p = g.particles();
    const PartTypeDef* def = p.type(t);
    // A negative system or an unknown type emits nothing.
    if (sys < 0 || !def) return;
    // A copy by value, because type_set below may change what def points at, and the old settings
    // are needed for the restore.
    const PartTypeDef keep = *def;
    PartTypeDef d = keep;
    d.size_min = d.size_max = size;
    // A negative dir keeps the type's own direction range, so callers must bring angles to 0 or
    // more first.
    if (dir >= 0) d.dir_min = d.dir_max = dir;
    p.type_set(t, d);
    // The particle has to be created between the two type_set calls: before them it would get the
    // shared size, and without the second one later particles of the type would keep this one.
    p.particles_create(sys, x, y, t, 1);
    p.type_set(t, keep);
}

// Without a registered "wall" kind there are no walls, so gibs fly freely.
bool default_wall_at(Game& g, double x, double y) {
    KindId wall = g.kinds.find("wall");
    return wall != no_kind && g.collision().collision_point(x, y, wall, false) != nullptr;
}

// Fills only the hooks that are still empty, so one installed earlier stays. The default mover
// calls default_wall_at directly; replacing wall_at alone does not change how far it moves.
EffectHooks& hooks(Game& g) {
    EffectHooks& h = g.state<EffectHooks>();
    if (!h.wall_at) h.wall_at = default_wall_at;
    if (!h.point_move_contact)
        h.point_move_contact = [](Instance& i, double dir, double maxdist) {
            Game& game = i.game();
            // Angles run counterclockwise while y grows downward, hence the minus: 90 degrees
            // gives uy = -1, which is up.
            const double ux = std::cos(dir * deg), uy = -std::sin(dir * deg);
            double moved = 0;
            // Tests the next whole step before taking it, so the instance stops in front of the
            // wall. The fraction of maxdist is dropped: 5.7 moves at most 5 pixels, and anything
            // below 1 moves none.
            while (moved + 1 <= maxdist && !default_wall_at(game, i.x + ux, i.y + uy)) {
                i.x = i.x + ux;
                i.y = i.y + uy;
                moved += 1;
            }
        };
    return h;
}

// Null while there is no player, so callers have to check.
Instance* snail(Game& g) { return first_named(g, "player"); }

// The common fade of the small sprite effects: removed once below `threshold`.
bool fade(Instance& i, double factor, double threshold) {
    i.image_alpha *= factor;
    if (i.image_alpha < threshold) {
        i.instance_destroy();
        return true;
    }
    return false;
}

// The sprite must be set before image_number() is asked for its frame count. Flooring a draw below
// that count gives a valid frame index, and image_speed 0 holds the frame.
void random_look(Instance& i, const char* sprite) {
    Game& g = i.game();
    i.sprite_index = g.sprites.find(sprite);
    i.image_speed = 0;
    if (i.sprite_index != no_sprite) i.image_index = std::floor(rnd(g, i.image_number()));
    i.image_angle = rnd(g, 360);
}

// The member pointer selects which palette colour to read; the fallback serves rooms without a
// levelstyler.
uint32_t palette_or(Game& g, uint32_t levelstyler::*member, uint32_t fallback) {
    levelstyler* s = find_levelstyler(g);
    return s ? s->*member : fallback;
}

}  // namespace

// Scans the whole instance list and skips entries already marked removed. As the cost grows with
// the number of instances, fx_flare keeps a handle after one lookup instead of calling this every
// step.
Instance* instance_by_id(Game& g, double id) {
    if (id < 0) return nullptr;
    for (Instance* i : g.instances())
        if (!i->removed() && static_cast<double>(i->id()) == id) return i;
    return nullptr;
}

// ---------------------------------------------------------------- fx_death

void fx_death::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_fx_gib");
    image_speed = 0;
    damping = 0.9 + rnd(g, 0.06);
    gravityy = 0.8;
    // Under water gibs lose speed faster and sink slowly: a damping of 0.93 becomes 0.837, and
    // gravity falls to an eighth.
    if (g.exists<levelstyler_underwater>()) {
        damping *= 0.9;
        gravityy = 0.1;
    }
    size_multi = 0.9 + rnd(g, 0.08);
    blend = 0;
    blendspeed = 0.01 + rnd(g, 0.03);
    bubbletime = 10 + rnd(g, 20);
    time = 0;
    // Both history points start at the spawn position; left at 0, the first smears would stretch
    // from the room's origin.
    x2ago = xframe = x;
    y2ago = yframe = y;
}

// Shifts the history before moving, so that x2ago, xframe and x are three successive positions
// when draw runs. Bounce and sparks use the speed from before damping and gravity.
void fx_death::step() {
    Game& g = game();
    x2ago = xframe;
    y2ago = yframe;
    xframe = x;
    yframe = y;
    const double len = std::hypot(xspeed, yspeed);
    if (len > 0) {
        const double dir = std::atan2(-yspeed, xspeed) / deg;
        hooks(g).point_move_contact(*this, dir, len);
    }
    const double moved = std::hypot(x - xframe, y - yframe);
    const SharedParticles& sp = shared_particles(g);
    // The mover drops the fraction of len, so only a shortfall of more than one pixel counts as a
    // hit. With len 5.7 a free move covers 5, which is not below 4.7; a move blocked after 4 is.
    if (moved < len - 1) {
        auto& wall_at = hooks(g).wall_at;
        // Each side is probed 2 pixels out and the speed is pointed away from the wall. Setting
        // the sign through fabs, not negating, leaves a speed that already points away unchanged.
        // In a corner both axes turn.
        if (wall_at(g, x - 2, y)) xspeed = std::fabs(xspeed);
        if (wall_at(g, x + 2, y)) xspeed = -std::fabs(xspeed);
        if (wall_at(g, x, y - 2)) yspeed = std::fabs(yspeed);
        if (wall_at(g, x, y + 2)) yspeed = -std::fabs(yspeed);
        // Slow contacts, such as a gib settling on the floor, emit no bounce particle.
        if (len > 2) emit_one(g, sp.part_sys_fx, sp.part_type_deathBounce, x, y, 0.75 * image_xscale);
    }
    if (image_xscale > 0.2 && g.fx_rng.chance(0.5) && len > 0) {
        // The direction opposite to the flight, for sparks that trail behind. Adding 360 keeps the
        // fmod argument positive, since emit_one reads a negative angle as unset. Falling straight
        // down gives -90 + 540 = 450, hence 90, up.
        const double back = std::fmod(std::atan2(-yspeed, xspeed) / deg + 180 + 360, 360);
        emit_one(g, sp.part_sys_fxPlayer, sp.part_type_playerSparks, x, y, 1.5 * image_xscale, back);
    }
    xspeed *= damping;
    yspeed *= damping;
    // Gravity comes after damping, so a long fall approaches gravityy / (1 - damping): 0.8 / 0.07
    // is about 11.4 pixels a step.
    yspeed += gravityy;
    image_xscale = image_xscale * size_multi;
    image_yscale = image_yscale * size_multi;
    // From scale 1 with size_multi 0.94 this is reached after 64 steps. The return skips colour
    // and bubbles for a gib that is already destroyed.
    if (image_xscale < 0.02) {
        instance_destroy();
        return;
    }
    blend += blendspeed;
    // blend keeps growing past 1, so it is capped here; at a blendspeed of 0.02 the full death
    // colour is reached after about 50 steps.
    image_blend = colour_mix(c_white, palette_or(g, &levelstyler::col_snail_death, c_white), std::min(1.0, blend));
    time += 1;
    if (g.state<Globals>().underwater && time <= bubbletime && g.fx_rng.chance(0.1))
        g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_underwBubbles, 1);
}

// Stamps the sprite at the three stored positions, oldest first so the newest lies on top, and
// joins them with lines as a fast gib would otherwise show gaps. The lines scale with the gib and
// use its current colour.
void fx_death::draw() {
    Game& g = game();
    if (sprite_index == no_sprite) return;
    Draw& d = g.draw();
    const double thick = 20 * image_xscale;
    d.sprite_ext(sprite_index, image_index, x2ago, y2ago, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    draw_line_sprite_a(g, x2ago, y2ago, xframe, yframe, thick, image_blend, image_alpha);
    d.sprite_ext(sprite_index, image_index, xframe, yframe, image_xscale, image_yscale, image_angle, image_blend,
                 image_alpha);
    draw_line_sprite_a(g, x, y, xframe, yframe, thick, image_blend, image_alpha);
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
}

void fx_death_burst(Game& g, double x, double y, int count, double direction_deg, double power, double hspeed) {
    for (int k = 0; k < count; ++k) {
        Instance* gib = g.create<fx_death>(x, y, "Fx");
        // A gib that could not be created, or was removed during creation, ends the whole burst.
        if (!gib || gib->removed()) return;
        // Squaring r makes slow gibs more common: r = 0.5 gives a speed of 10, not 20, out of a
        // limit of 40.
        const double r = rnd(g, 1), a = rnd(g, 360) * deg;
        const double push_dir = (direction_deg < 0 ? rnd(g, 360) : direction_deg) * deg;
        const double push = rnd(g, power);
        auto* f = static_cast<fx_death*>(gib);
        f->xspeed = std::cos(a) * r * r * 40 + std::cos(push_dir) * push + hspeed;
        f->yspeed = -std::sin(a) * r * r * 40 - std::sin(push_dir) * push;
        // The gib travels by xspeed and yspeed through the contact hook; built-in speed on top
        // would move it past the wall test.
        gib->hspeed = gib->vspeed = 0;
    }
}

// ---------------------------------------------------------------- fx_flare

void fx_flare::create() {
    sprite_index = game().sprites.find("spr_flare");
    image_speed = 0;
}

void fx_flare::step() {
    Game& g = game();
    image_alpha *= decay;
    if (follow >= 0) {
        // The creation number is looked up once; from then on the handle says whether it lives.
        if (follow != followed_id_) {
            // Remembering the id limits the search to one per target; assigning another id to
            // follow later starts a new one.
            followed_id_ = follow;
            Instance* t = instance_by_id(g, follow);
            followed_ = t ? t->handle() : Handle{};
        }
        if (Instance* t = g.get(followed_)) {
            x = t->x;
            y = t->y;
        } else {
            // With the target gone or not found, following ends, and the flare fades out at its
            // last position.
            follow = followed_id_ = -1;
            followed_ = Handle{};
        }
    }
    if (image_alpha <= 0.01) instance_destroy();
}

void fx_flare::draw() {
    if (sprite_index == no_sprite) return;
    Draw& d = game().draw();
    // Additive blending brightens what lies beneath. The mode is shared draw state, so it must be
    // set back to normal for whatever is drawn next.
    d.set_blend_mode(BlendMode::add);
    // Only the drawn opacity is capped; the field may exceed 1. Starting at 2 with decay 0.9 it is
    // still 1.06 after 6 steps and 0.96 after 7, when dimming becomes visible.
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, std::min(1.0, image_alpha));
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- fx_lightning

void fx_lightning::create() {
    sprite_index = game().sprites.find("spr_fx_lightning");
    image_speed = 0;
}

void fx_lightning::step() {
    Game& g = game();
    // The draw lies below 1, so the bolt is sure to show in the first step at life 1; at life 0.25
    // it shows in about one step of four.
    visible = g.fx_rng.random(1) < life;
    image_angle = rnd(g, 360);
    if (sprite_index != no_sprite) image_index = std::floor(rnd(g, image_number()));
    life -= 0.05;
    // Twenty steps of 0.05 leave a rounding rest just above 0.
    if (life <= 1e-9) instance_destroy();
}

// ---------------------------------------------------------------- fx_respawn_sparks

void fx_respawn_sparks::create() {
    Game& g = game();
    random_look(*this, "spr_fx_spark");
    // Between -10 and 10 degrees a step, so sparks spin either way; step lets the spin die down.
    rotation = 10 - rnd(g, 20);
    alpha_decay = 0.83;
}

void fx_respawn_sparks::step() {
    Game& g = game();
    rotation *= 0.95;
    image_angle = image_angle + rotation;
    hspeed *= 0.97;
    vspeed *= 0.97;
    image_alpha *= alpha_decay;
    if (image_alpha <= 0.01) {
        instance_destroy();
        return;
    }
    if (Instance* p = snail(g)) {
        const double dist = std::hypot(p->x - x, p->y - y);
        // The share of the player's speed taken over each step: the full 0.05 within 10 pixels,
        // 0.025 at 60, and none from 110 on.
        const double f = 0.05 * std::clamp((100 - dist) / 100 + 0.1, 0.0, 1.0);
        hspeed += p->hspeed * f;
        vspeed += p->vspeed * f;
    }
}

void fx_respawn_sparks::draw() {
    if (sprite_index == no_sprite) return;
    Draw& d = game().draw();
    d.set_blend_mode(BlendMode::add);
    Instance::draw();
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- fx_exploralosion

void fx_exploralosion::create() {
    Game& g = game();
    random_look(*this, "spr_fx_sparkle");
    damping = 0.99 + rnd(g, 0.005);
    timespeed = 0.9 + rnd(g, 0.2);
    // A fixed turn of up to one degree a step in either direction, which bends each sparkle's path
    // differently.
    tilt = 1 - rnd(g, 2);
    time = 0;
}

void fx_exploralosion::step() {
    Game& g = game();
    Instance* p = snail(g);
    if (!p) {
        instance_destroy();
        return;
    }
    time += timespeed;
    hspeed *= damping;
    vspeed *= damping;
    set_direction(direction() + tilt);
    // The pull k grows with time and acts twice: as an acceleration of 2 * k toward the player and
    // as a direct move by the fraction k of the remaining distance. At time 115, k is 0.05, so 5%
    // of the gap closes at once.
    const double k = time / 2300;
    const double to = std::atan2(-(p->y - y), p->x - x) / deg;
    motion_add(to, 2 * k);
    x = x + (p->x - x) * k;
    y = y + (p->y - y) * k;
    if (k >= 1) {
        instance_destroy();
        return;
    }
    const double dist = std::hypot(p->x - x, p->y - y);
    // The sparkle shrinks as it nears the player: scale 1 at 450 pixels, 0.1 at 45.
    image_xscale = dist / 450;
    image_yscale = dist / 450;
    // Arrival counts only after time 120, so a sparkle that starts on the player can fly out
    // first.
    if (dist < 20 && time > 120) {
        instance_destroy();
        return;
    }
    if (time < 140) {
        if (g.fx_rng.chance(0.15)) {
            const SharedParticles& sp = shared_particles(g);
            g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_glowSparksExplorationPoint, 1);
        }
    } else if (time > 140) {
        // From here the clock gains about 11 a step, not 1, so k climbs quickly and reaches 1
        // within roughly 200 steps, which bounds the lifetime.
        time += 10;
    }
}

void fx_exploralosion::draw() {
    if (sprite_index == no_sprite) return;
    Draw& d = game().draw();
    d.set_blend_mode(BlendMode::add);
    Instance::draw();
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- fx_destroyed_connection

void fx_destroyed_connection::step() {
    // Each second line uses the end just moved, so the gap shrinks by 0.96 * 0.96 = 0.9216 a step.
    // A link of 100 pixels falls below 10 after 29 steps; for very long ones the opacity limit
    // ends it, after 77 steps from 1.
    x1 += (x2 - x1) * 0.04;
    x2 += (x1 - x2) * 0.04;
    y1 += (y2 - y1) * 0.04;
    y2 += (y1 - y2) * 0.04;
    image_alpha *= 0.95;
    if (image_alpha <= 0.02 || std::hypot(x2 - x1, y2 - y1) < 10) instance_destroy();
}

void fx_destroyed_connection::draw() {
    draw_puzzle_laser(game(), x1, y1, x2, y2, 15 + 15 * image_alpha, c_white, image_alpha);
}

// ---------------------------------------------------------------- fx_present_paper_snippet

void fx_present_paper_snippet::create() {
    Game& g = game();
    random_look(*this, "spr_fx_paper_snippet");
    image_blend = make_colour_rgb(220, 30, 40);
    spin = 10 - rnd(g, 20);
}

void fx_present_paper_snippet::step() {
    hspeed *= 0.95;
    vspeed *= 0.95;
    // Added after the damping, so the fall levels off near 0.8 / 0.05 = 16 pixels a step.
    vspeed += 0.8;
    image_angle = image_angle + spin;
    // A linear fade: from full opacity the snippet lasts about 200 steps.
    image_alpha -= 0.005;
    if (image_alpha < 0.01) instance_destroy();
}

// ---------------------------------------------------------------- detath_particle_spawner

void detath_particle_spawner::create() {
    visible = false;
    fx_layer = game().find_layer("Fx");
}

void detath_particle_spawner::user(int n) {
    if (n != 0) return;
    static constexpr int counts[4] = {0, 5, 25, 75};
    Game& g = game();
    // Clamped because the setting is used directly as an index into counts.
    const int detail = std::clamp(g.state<Globals>().setting_visual_details, 0, 3);
    fx_death_burst(g, x, y, counts[detail], -1, 13, 0);
}

// ---------------------------------------------------------------- the editor's outlines

void fx_square_to_mouse::create() {
    x1 = x;
    y1 = y;
    x2 = x + 60;
    y2 = y + 60;
}

// Read anew every step, so the outline chases a moving cursor. Both corners get the same point,
// which makes the box collapse; fx_mouse_to_square overrides this with a fixed box.
void fx_square_to_mouse::aim(double& ax1, double& ay1, double& ax2, double& ay2) const {
    const Globals& gl = game().state<Globals>();
    ax1 = ax2 = gl.cursor_in_level_x;
    ay1 = ay2 = gl.cursor_in_level_y;
}

void fx_square_to_mouse::step() {
    // The drawing of this step is the last once the fade has run its course; the removal follows
    // in the next step, so it is drawn for exactly 25 frames.
    if (fade_speed >= 1 - 1e-9) {
        instance_destroy();
        return;
    }
    fade_speed += fade_speed_acc;
    double ax1, ay1, ax2, ay2;
    aim(ax1, ay1, ax2, ay2);
    // The fraction of the remaining way covered in this step: 4% first, then 8%, and so on up to
    // all of it in step 25, which puts the corners on the target. The cap stops a rounding excess
    // from overshooting.
    const double t = std::min(1.0, fade_speed);
    x1 += (ax1 - x1) * t;
    y1 += (ay1 - y1) * t;
    x2 += (ax2 - x2) * t;
    y2 += (ay2 - y2) * t;
}

void fx_square_to_mouse::draw() {
    // Full width until fade_speed passes 0.75; at 0.9 a line_width of 4 gives 1.6.
    const double half = std::clamp((1 - fade_speed) * 4, 0.0, 1.0) * line_width;
    if (half <= 0) return;
    draw_rectangle_border_fromto(game(), x1, y1, x2, y2, half, color);
}

void fx_mouse_to_square::create() {
    // The base must run first: it sets the box that is saved as the target before the corners
    // collapse onto the cursor. A creator wanting another box has to set the target fields.
    fx_square_to_mouse::create();
    x1_target = x1;
    y1_target = y1;
    x2_target = x2;
    y2_target = y2;
    const Globals& gl = game().state<Globals>();
    x1 = x2 = gl.cursor_in_level_x;
    y1 = y2 = gl.cursor_in_level_y;
}

void fx_mouse_to_square::aim(double& ax1, double& ay1, double& ax2, double& ay2) const {
    ax1 = x1_target;
    ay1 = y1_target;
    ax2 = x2_target;
    ay2 = y2_target;
}

// ---------------------------------------------------------------- the small sprite effects

void fx_constant::create() {
    Game& g = game();
    random_look(*this, "spr_fx_spark");
    image_blend = palette_or(g, &levelstyler::col_player_trail, c_white);
    motion_set(rnd(g, 360), rnd(g, 0.5));
}

void fx_constant::step() {
    hspeed *= 0.95;
    vspeed *= 0.95;
    image_alpha *= 0.99;
    // Speeds up the barely visible end: 0.99 a step takes 334 steps from 1 to below 0.035, then
    // the combined 0.9603 needs only about 30 more.
    if (image_alpha < 0.035) image_alpha *= 0.97;
    if (image_alpha < 0.01) instance_destroy();
}

void fx_sparks::create() {
    Game& g = game();
    random_look(*this, "spr_fx_spark");
    const uint32_t other = make_colour_rgb(rnd(g, 256), rnd(g, 256), rnd(g, 256));
    // At most a tenth of a random colour is mixed in, so sparks vary slightly around the trail
    // colour.
    image_blend = colour_mix(palette_or(g, &levelstyler::col_player_trail, c_white), other, rnd(g, 0.1));
    motion_set(rnd(g, 360), rnd(g, 0.5));
}

void fx_sparks::step() {
    hspeed *= 0.95;
    vspeed *= 0.95;
    // From full opacity this lasts 113 steps.
    fade(*this, 0.96, 0.01);
}

void fx_jump::create() {
    // The base gives a random drift in both axes, so the speeds are overwritten after it; here the
    // spark goes straight up, in fx_jump_air straight down.
    fx_sparks::create();
    hspeed = 0;
    vspeed = -rnd(game(), 3);
}

void fx_jump_air::create() {
    fx_sparks::create();
    hspeed = 0;
    vspeed = rnd(game(), 3);
}

void fx_bubble::create() {
    Game& g = game();
    random_look(*this, "spr_part_bubble");
    // Overrides the random frame chosen by random_look; the random angle stays.
    image_index = 0;
    const double s = 0.2 + rnd(g, 0.3);
    image_xscale = s;
    image_yscale = s;
    rise = 0.25 + rnd(g, 0.1);
    // A random starting phase keeps bubbles created together from swaying in unison.
    counter = std::floor(rnd(g, 10000));
}

void fx_bubble::step() {
    // With the damping below, the ascent levels off at 19 times rise, or 5.7 pixels a step for
    // 0.3.
    vspeed -= rise;
    hspeed *= 0.95;
    vspeed *= 0.95;
    counter += 1;
    // A sideways push running from -0.15 to 0.145 over 60 steps and then starting again, so the
    // bubble sways left and right.
    hspeed += (std::fmod(counter, 60) - 30) * 0.005;
    image_alpha *= 0.98;
    if (image_alpha <= 0) instance_destroy();
}

// Lasts 14 steps from full opacity: 0.75 to the 13th is 0.024, to the 14th 0.018.
void fx_death_bounce::step() { fade(*this, 0.75, 0.02); }

// ---------------------------------------------------------------- registration

void register_effects(Game& g) {
    // The create methods find their sprites by name, so these must be registered before an effect
    // is created.
    register_effect_sprites(g);
    auto& k = g.kinds;
    // Each kind is added before its fields, and a base before the kinds derived from it; keep this
    // order for new effects. The strings are lookup names, so renaming a member in C++ leaves them
    // as they are.
    k.add<fx_death>("fx_death");
    k.field<fx_death>("xspeed", &fx_death::xspeed);
    k.field<fx_death>("yspeed", &fx_death::yspeed);
    k.field<fx_death>("damping", &fx_death::damping);
    k.field<fx_death>("gravityy", &fx_death::gravityy);
    k.field<fx_death>("size_multi", &fx_death::size_multi);
    k.field<fx_death>("blend", &fx_death::blend);
    k.field<fx_death>("blendspeed", &fx_death::blendspeed);
    k.field<fx_death>("bubbletime", &fx_death::bubbletime);
    k.field<fx_death>("time", &fx_death::time);
    k.add<fx_flare>("fx_flare");
    k.field<fx_flare>("decay", &fx_flare::decay);
    k.field<fx_flare>("follow", &fx_flare::follow);
    k.add<fx_lightning>("fx_lightning");
    k.field<fx_lightning>("life", &fx_lightning::life);
    k.add<fx_respawn_sparks>("fx_respawn_sparks");
    k.field<fx_respawn_sparks>("rotation", &fx_respawn_sparks::rotation);
    k.field<fx_respawn_sparks>("alpha_decay", &fx_respawn_sparks::alpha_decay);
    k.add<fx_exploralosion>("fx_exploralosion");
    k.field<fx_exploralosion>("damping", &fx_exploralosion::damping);
    k.field<fx_exploralosion>("timespeed", &fx_exploralosion::timespeed);
    k.field<fx_exploralosion>("tilt", &fx_exploralosion::tilt);
    k.field<fx_exploralosion>("time", &fx_exploralosion::time);
    k.add<fx_destroyed_connection>("fx_destroyed_connection");
    k.field<fx_destroyed_connection>("x1", &fx_destroyed_connection::x1);
    k.field<fx_destroyed_connection>("y1", &fx_destroyed_connection::y1);
    k.field<fx_destroyed_connection>("x2", &fx_destroyed_connection::x2);
    k.field<fx_destroyed_connection>("y2", &fx_destroyed_connection::y2);
    k.add<fx_present_paper_snippet>("fx_present_paper_snippet");
    k.add<detath_particle_spawner>("detath_particle_spawner");
    k.add<fx_square_to_mouse>("fx_square_to_mouse");
    k.field<fx_square_to_mouse>("color", &fx_square_to_mouse::color);
    k.field<fx_square_to_mouse>("line_width", &fx_square_to_mouse::line_width);
    k.field<fx_square_to_mouse>("x1", &fx_square_to_mouse::x1);
    k.field<fx_square_to_mouse>("y1", &fx_square_to_mouse::y1);
    k.field<fx_square_to_mouse>("x2", &fx_square_to_mouse::x2);
    k.field<fx_square_to_mouse>("y2", &fx_square_to_mouse::y2);
    k.field<fx_square_to_mouse>("fade_speed", &fx_square_to_mouse::fade_speed);
    k.field<fx_square_to_mouse>("fade_speed_acc", &fx_square_to_mouse::fade_speed_acc);
    k.add<fx_mouse_to_square, fx_square_to_mouse>("fx_mouse_to_square");
    k.field<fx_mouse_to_square>("x1_target", &fx_mouse_to_square::x1_target);
    k.field<fx_mouse_to_square>("y1_target", &fx_mouse_to_square::y1_target);
    k.field<fx_mouse_to_square>("x2_target", &fx_mouse_to_square::x2_target);
    k.field<fx_mouse_to_square>("y2_target", &fx_mouse_to_square::y2_target);
    k.add<fx_constant>("fx_constant");
    k.add<fx_sparks>("fx_sparks");
    k.add<fx_jump, fx_sparks>("fx_jump");
    k.add<fx_jump_air, fx_sparks>("fx_jump_air");
    k.add<fx_bubble>("fx_bubble");
    k.add<fx_death_bounce>("fx_death_bounce");
}

}  // namespace vk
