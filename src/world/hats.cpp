// The hats the snail wears, their pickups, and Squid's heart as a pickup.
#include "world/hats.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/progress_globals.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"
#include "world/story_sounds.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr double deg = 3.141592653589793 / 180;
constexpr double two_pi = 6.283185307179586;
constexpr uint32_t white = 0xFFFFFF;

// Frames of "spr_hats": 0..9 the hats by number (8 the plain popcorn), 10 the glowing popcorn,
// 11 the crossed-out hat of the no-hat pickup.
constexpr int frame_popcorn_glow = 10;
// Not a hat number: hat_frame returns it for negative numbers.
constexpr int frame_no_hat = 11;

uint32_t c3(int r, int g, int b) { return rgba(r, g, b, 255); }

// Each hat is drawn with its brim at the bottom centre (30, 56), the point that rests on the shell.
void paint_hat(Canvas& c, int frame) {
    switch (frame) {
    case 0:  // cylinder
        c.rect(6, 50, 54, 57, c3(30, 30, 36));
        c.rect(15, 12, 45, 51, c3(36, 36, 44));
        c.rect(15, 40, 45, 46, c3(170, 30, 40));
        c.rect(18, 14, 22, 38, c3(80, 80, 96));
        break;
    case 1:  // a small snail
        c.ellipse(30, 52, 22, 5, c3(255, 210, 140));
        c.circle(32, 38, 14, c3(230, 120, 50));
        c.ring(32, 38, 8, 3, c3(150, 70, 30));
        c.line(14, 50, 10, 30, 3, c3(255, 210, 140));
        c.circle(10, 29, 3, c3(30, 20, 40));
        break;
    case 2:  // unicorn horn
        c.triangle(30, 2, 40, 54, 20, 54, c3(250, 240, 255));
        // The stripes climb by 11 px and narrow with the horn: the first runs from x 22 to 38, the
        // last from 28 to 32.
        for (int k = 0; k < 4; ++k) c.line(22 + k * 2, 46 - k * 11, 38 - k * 2, 40 - k * 11, 2, c3(255, 150, 220));
        c.ellipse(30, 54, 14, 3, c3(255, 200, 240));
        break;
    case 3:  // a human rider
        c.rect(24, 20, 36, 44, c3(60, 110, 200));
        c.circle(30, 13, 8, c3(240, 200, 170));
        c.line(25, 44, 18, 56, 4, c3(50, 50, 70));
        c.line(35, 44, 42, 56, 4, c3(50, 50, 70));
        c.rect(22, 4, 38, 8, c3(90, 60, 30));
        break;
    case 4:  // winter hat with a bobble
        c.ellipse(30, 40, 22, 18, c3(200, 40, 50));
        c.rect(6, 46, 54, 56, c3(240, 240, 240));
        c.circle(30, 18, 8, c3(250, 250, 250));
        break;
    case 5:  // a little squid
        c.ellipse(30, 30, 18, 16, c3(200, 60, 200));
        for (int k = 0; k < 5; ++k) c.line(16 + k * 7, 40, 14 + k * 8, 56, 3, c3(170, 40, 170));
        // `white` carries no alpha, so the top byte is added to make the eye opaque on the canvas.
        c.circle(24, 28, 4, white | 0xFF000000u);
        c.circle(36, 28, 4, white | 0xFF000000u);
        c.circle(24, 29, 2, c3(20, 10, 30));
        c.circle(36, 29, 2, c3(20, 10, 30));
        break;
    case 6:  // poopoo
        c.ellipse(30, 50, 22, 7, c3(110, 70, 30));
        c.ellipse(30, 38, 16, 7, c3(125, 80, 35));
        c.ellipse(30, 27, 10, 6, c3(140, 90, 40));
        c.triangle(26, 22, 34, 22, 31, 10, c3(140, 90, 40));
        break;
    case 7:  // Squid's heart (tinted by its pulse)
        // Painted in greys because image_blend multiplies the picture, and heart_colour supplies
        // the hue.
        c.circle(21, 26, 12, grey(255));
        c.circle(39, 26, 12, grey(255));
        c.triangle(10, 31, 50, 31, 30, 56, grey(255));
        c.circle(20, 22, 3, grey(200));
        break;
    case 8:           // popcorn, plain
    case frame_popcorn_glow: {
        const bool glow = frame == frame_popcorn_glow;
        c.triangle(12, 26, 48, 26, 40, 57, c3(220, 40, 40));
        c.triangle(12, 26, 20, 57, 40, 57, c3(220, 40, 40));
        for (int k = 0; k < 3; ++k) c.rect(18 + k * 9, 28, 22 + k * 9, 56, c3(250, 250, 250));
        const uint32_t corn = glow ? c3(255, 250, 170) : c3(250, 235, 190);
        const float px[] = {18, 28, 40, 23, 35, 30};
        const float py[] = {22, 18, 22, 12, 12, 6};
        for (int k = 0; k < 6; ++k) c.circle(px[k], py[k], glow ? 8.5f : 7.0f, corn);
        if (glow)
            for (int k = 0; k < 6; ++k) c.circle(px[k] - 2, py[k] - 2, 2.5f, c3(255, 255, 255));
        break;
    }
    case 9:  // star
        c.triangle(30, 6, 38, 54, 22, 54, c3(255, 220, 60));
        c.triangle(6, 24, 54, 24, 30, 42, c3(255, 220, 60));
        c.triangle(14, 56, 30, 36, 44, 18, c3(255, 200, 40));
        c.triangle(46, 56, 30, 36, 16, 18, c3(255, 200, 40));
        break;
    case frame_no_hat:
        c.rect(15, 18, 45, 51, grey(200, 160));
        c.rect(6, 50, 54, 57, grey(200, 160));
        c.line(8, 8, 52, 56, 5, c3(230, 60, 60));
        break;
    default: break;
    }
}

// A braid 100 px long and 6 px thick; stretched to the reins' length.
void paint_rope(Canvas& c, int) {
    c.rect(0, 2, 100, 4, grey(200));
    // Strands of 4 px every 6 px; the last starts at 96 and ends at 100, flush with the sprite's
    // edge.
    for (int k = 0; k < 100; k += 6) c.line(k, 1, k + 4, 5, 1.5f, grey(255));
}

uint32_t palette_or(Game& g, uint32_t levelstyler::*field, uint32_t fallback) {
    if (const levelstyler* s = find_levelstyler(g)) return s->*field;
    return fallback;
}

// The frame of hat n's picture at the current post-processing level.
int hat_frame(Game& g, int n) {
    // The popcorn has two pictures and takes the glowing one from level 2 up. The other hats use
    // their own number as the frame.
    if (n == hat_popcorn && g.state<Globals>().setting_post_processing >= 2) return frame_popcorn_glow;
    if (n < 0) return frame_no_hat;
    return n;
}

// Besides limiting the stretch, this keeps the scale above zero, which matters because `follow`
// divides by it.
double clamp_scale(double v) { return std::clamp(v, 0.5, 2.0); }

}  // namespace

uint32_t heart_colour(Game& g, double time) {
    const uint32_t a = palette_or(g, &levelstyler::col_ai, 0xC040FF);
    const uint32_t b = palette_or(g, &levelstyler::col_ai2, 0xFF60C0);
    // At time 0 the two colours are mixed half and half. A full swing takes 2 pi * 7.7, about 48
    // units of time.
    return merge_colour(a, b, 0.5 + 0.5 * std::sin(time / 7.7));
}

void heart_sparkles(Game& g, double x, double y) {
    const uint32_t a = palette_or(g, &levelstyler::col_ai, 0xC040FF);
    const uint32_t b = palette_or(g, &levelstyler::col_ai2, 0xFF60C0);
    // A multiplier of 0.5 gives 15 sparks, and 0 gives none.
    const int sparks = static_cast<int>(std::lround(30 * particle_multiplyer(g)));
    for (int i = 0; i < sparks; ++i) {
        Instance* s = create_named(g, "fx_exploralosion", x, y, "Fx");
        if (!s) break;
        const double dir = fx_random(g, two_pi), speed = fx_range(g, 20, 30);
        s->hspeed = std::cos(dir) * speed;
        // Negated because y grows downward on the screen while the angle turns counter-clockwise.
        s->vspeed = -std::sin(dir) * speed;
        s->image_blend = merge_colour(a, b, fx_random(g, 1));
    }
}

void heart_flares_at_snail(Game& g) {
    player* p = find_player(g);
    if (!p) return;
    const uint32_t a = palette_or(g, &levelstyler::col_ai, 0xC040FF);
    const uint32_t b = palette_or(g, &levelstyler::col_ai2, 0xFF60C0);
    spawn_flare(g, {p->x, p->y, merge_colour(a, white, 0.5), 2, 0.3, 0.975});
    spawn_flare(g, {p->x, p->y, merge_colour(b, white, 0.5), 0.35, 2, 0.97});
    spawn_flare(g, {p->x, p->y, white, 0.15, 20, 0.95});
}

void heart_sparks_around_snail(Game& g) {
    player* p = find_player(g);
    if (!p) return;
    const SharedParticles& sp = shared_particles(g);
    // Rounded up, so a multiplier of 0.05 still gives ceil(0.5) = 1 spark.
    const int n = static_cast<int>(std::ceil(10 * particle_multiplyer(g)));
    for (int i = 0; i < n; ++i) {
        // The radius itself is drawn evenly, not the area, so the sparks lie denser close to the
        // snail.
        const double dir = fx_random(g, two_pi), r = fx_random(g, 700);
        g.particles().particles_create(sp.part_sys_fx, p->x + std::cos(dir) * r, p->y - std::sin(dir) * r,
                                       sp.part_type_aiSparks, 1);
    }
}

// ---------------------------------------------------------------- worn hats

hat_parent::hat_parent() { depth = 0; }

// Operation 0 moves the hat and operation 1 puts it on the back. The step methods of the hats here
// do not move them, so a hat stays where it is until operation 0 is called.
void hat_parent::user(int n) {
    if (n == 0) {
        follow();
    } else if (n == 1) {
        // `follow` lowers this once per call and stays in that mode while it is 0 or more, so 11
        // lasts for 12 calls. Calling operation 1 again before then prolongs it.
        if (!dead && !victory) backpack_mode = 11;
    }
}

void hat_parent::follow() {}

simple_hat::simple_hat() { image_speed = 0; }

void simple_hat::create() {
    sprite_index = game().sprites.find("spr_hats");
    // Starts at the snail's facing, so the hat does not have to swing over to the right side
    // first.
    if (const player* p = find_player(game())) smooth_lookdir = p->lookdir;
}

void simple_hat::step() { image_index = hat_frame(game(), hat_number); }

void simple_hat::follow() {
    Game& g = game();
    const double W = g.room_width(), H = g.room_height();
    player* p = find_player(g);
    const bool under = g.state<Globals>().underwater;
    // The states are tested by rank: victory beats death, death beats the backpack, and the worn
    // hat comes last.
    if (victory) {
        if (p) {
            // After a win the hat moves outward by 10 px a call once the snail is within 60 px of
            // a border or past it; near a corner both axes move.
            if (p->x < 60) x -= 10;
            if (p->y < 60) y -= 10;
            if (p->x > W - 60) x += 10;
            if (p->y > H - 60) y += 10;
        }
    } else if (dead) {
        yspeed += 0.4;
        x += xspeed;
        y += yspeed;
        // The hat tips further to the side it already leans to, one degree a call; an upright hat
        // stays upright.
        if (image_angle != 0) image_angle += image_angle > 0 ? 1 : -1;
    } else if (p && backpack_mode >= 0) {
        backpack_mode -= 1;
        const double y0 = y;
        // The anchor sits on a tilted axis through the shell. With no tilt and a height of 1 it is
        // 26 px behind the snail and at p->y + 16 - 20, 4 px above its position.
        const double a = (90 + p->house_tilt) * deg;
        hat_anchor_x = p->x - 26 * p->lookdir + std::cos(a) * 20 * p->house_height;
        hat_anchor_y = p->y + 16 - std::sin(a) * 20 * p->house_height;
        x = hat_anchor_x;
        y = hat_anchor_y;
        image_angle = p->house_tilt + 90;
        // The hat is turned a quarter here, so its x scale is the one that stretches with vertical
        // motion. The other scale is the inverse, which keeps the area, and carries the sign of
        // the facing. A move of 10 px gives 1.1 and 1 / 1.1.
        image_xscale = clamp_scale(1 + 0.01 * (y - y0));
        image_yscale = p->lookdir / image_xscale;
        // Clears the old motion, so the hat returns to the head without a stored fall.
        xspeed = yspeed = 0;
    } else if (p) {
        const double y0 = y;
        // Covers a quarter of the remaining way per call, or a tenth under water, so the hat
        // glides across when the snail turns round.
        smooth_lookdir += (p->lookdir - smooth_lookdir) * (under ? 0.1 : 0.25);
        yspeed += under ? 0.48 : 0.98;
        const double a = (90 + p->house_tilt) * deg;
        // The same axis as in backpack mode but higher up: with no tilt and a height of 1 the
        // anchor is at p->y + 16 - 39, 23 px above the snail.
        hat_anchor_x = p->x - 15 * smooth_lookdir + std::cos(a) * 39 * p->house_height;
        hat_anchor_y = p->y + 16 - std::sin(a) * 39 * p->house_height;
        x = hat_anchor_x;
        // The worn hat is pinned in x and does not move by this. It is the speed a dying hat flies
        // on with, unless the one who marks it dead sets another.
        xspeed = p->hspeed;
        if (glued_to_hat) {
            y = hat_anchor_y;
        } else {
            y += yspeed;
            if (y > hat_anchor_y) {
                y = hat_anchor_y;
                // On landing the hat takes over the snail's upward speed, at most 10. If the snail
                // jumps at -15, the hat leaves with -10 and can rise off the shell once the snail
                // slows down.
                yspeed = std::min(yspeed, std::max(-10.0, p->vspeed));
            } else {
                // A hat in the air loses a tenth of its gap per call, 20 px becoming 18, so it
                // cannot trail far behind.
                y = hat_anchor_y + (y - hat_anchor_y) * 0.9;
            }
        }
        image_angle = p->house_tilt;
        image_yscale = clamp_scale(1 + 0.01 * (y - y0));
        image_xscale = p->lookdir / image_yscale;
    }
    // Applies to whichever state ran above, so a dead hat sinks slowly too.
    if (under) {
        yspeed *= 0.9;
        xspeed *= 0.95;
    }
    if (dead) {
        const double m = removal_margin();
        // A thrown hat is destroyed once it is 60 px beyond the margin on some side, when no part
        // of it can matter to the view.
        if (x < -m - 60 || y < -m - 60 || x > W + m + 60 || y > H + m + 60) instance_destroy();
    }
}

void simple_hat_rider::draw() {
    draw_self();
    if (dead) return;
    Game& g = game();
    const player* p = find_player(g);
    if (!p) return;
    const double a = image_angle * deg, a90 = (image_angle + 90) * deg;
    // Turns a point 9 px forward and 10 px up on the hat with its angle and scales. Upright and
    // unscaled this is (x + 9, y - 10); the negative x scale of a left-facing hat mirrors it.
    const double hx = x + std::cos(a) * 9 * image_xscale + std::cos(a90) * 10 * image_yscale;
    const double hy = y - std::sin(a) * 9 * image_xscale - std::sin(a90) * 10 * image_yscale;
    const double tx = p->x + 22 * p->lookdir, ty = p->y + 17;
    // The rope sprite is 100 px long, so len / 100 makes it end exactly at the target in front of
    // the snail.
    const double len = std::hypot(tx - hx, ty - hy);
    // The vertical part is negated to get counter-clockwise degrees on a screen whose y grows
    // downward.
    const double dir = std::atan2(-(ty - hy), tx - hx) / deg;
    g.draw().sprite_ext(g.sprites.find("spr_rope"), 0, hx, hy, len / 100, hx > tx ? -1 : 1, dir, white, 1);
}

simple_hat_heart::simple_hat_heart() { image_blend = 0; }

void simple_hat_heart::create() {
    simple_hat::create();
    hat_number = hat_heart;
    // This class's step does not call simple_hat::step, so the frame has to be set here.
    image_index = hat_heart;
}

void simple_hat_heart::step() {
    image_blend = heart_colour(game(), time);
    time += 1;
    // Gains 7 % of what is missing per step, which brings the glow to about half after ten steps.
    if (dramatic_death) glow_alpha += (1 - glow_alpha) * 0.07;
}

void simple_hat_heart::follow() {
    // The torn-off heart falls more gently than other hats, with half the gravity, half the
    // movement and half the spin. Thrown at -8 out of water, it rises 78 px in 39 calls before it
    // sinks.
    if (dead && dramatic_death && !victory) {
        yspeed += 0.2;
        x += xspeed * 0.5;
        y += yspeed * 0.5;
        if (image_angle != 0) image_angle += image_angle > 0 ? 0.5 : -0.5;
        if (game().state<Globals>().underwater) {
            yspeed *= 0.9;
            xspeed *= 0.95;
        }
        const double W = game().room_width(), H = game().room_height(), m = removal_margin();
        if (x < -m || y < -m || x > W + m || y > H + m) instance_destroy();
        // Returning here keeps simple_hat::follow from moving the heart a second time in the same
        // call.
        return;
    }
    simple_hat::follow();
}

void simple_hat_heart::draw() {
    Game& g = game();
    if (dramatic_death && glow_alpha > 0) {
        const SpriteId flare = g.sprites.find("spr_flare");
        // Drawn before the hat so that the glow lies behind it.
        if (flare != no_sprite) g.draw().sprite_ext(flare, 0, x, y - 28, 1.5, 1.5, 0, image_blend, 0.4 * glow_alpha);
    }
    draw_self();
}

// ---------------------------------------------------------------- spawning

void spawn_correct_hat(Game& g) {
    // The old hats are thrown off before the new one is created; in the other order the new hat
    // would be thrown off as well.
    each_named(g, "hat_parent", [&g](Instance& i) {
        auto& h = static_cast<hat_parent&>(i);
        // Hats already falling keep their motion and are not thrown again.
        if (h.dead) return;
        h.dead = true;
        h.xspeed = fx_range(g, -3, 3);
        h.yspeed = -5;
        if (auto* heart = dynamic_cast<simple_hat_heart*>(&h)) {
            heart->yspeed = -8;
            heart->dramatic_death = true;
            play_fx(g, story_sounds::teleport, 0.4, 0.4);
        }
    });
    const int n = g.state<Globals>().save_equipped_hat;
    // Stays null for a number without an instance, such as a negative one or 10; the old hat is
    // then gone and nothing replaces it.
    const char* kind = nullptr;
    // The two special kinds are tested before the range, which would otherwise make hat 3 a plain
    // one without reins.
    if (n == hat_heart) kind = "simple_hat_heart";
    else if (n == 3) kind = "simple_hat_rider";
    else if (n >= 0 && n <= 9) kind = "simple_hat";
    if (!kind) return;
    // Created off to the upper left. The first `follow` sets x at once, while a hat that is not
    // glued closes the gap in y by a tenth per call and so drops onto the snail.
    Instance* i = create_named(g, kind, -200, -200, "Player_Eyes");
    if (!i) return;
    // Holds because the three kinds named above are simple_hat or derive from it.
    auto& h = static_cast<simple_hat&>(*i);
    h.hat_number = n;
    h.glued_to_hat = n == 2 || n == 5;
    // Set here as well, so that the right picture is there even before the first step.
    h.image_index = hat_frame(g, n);
}

bool wearing_weird_hat(Game& g) {
    const int n = g.state<Globals>().save_equipped_hat;
    return n == 10 || n == hat_aprilfools;
}

// ---------------------------------------------------------------- pickups

hat_collectible_parent::hat_collectible_parent() {
    depth = -5;
    image_speed = 0;
}

void hat_collectible_parent::create() { sprite_index = game().sprites.find("spr_hats"); }

void hat_collectible_parent::step() {
    time += 1;
    image_index = hat_frame(game(), hat);
}

void hat_collectible_parent::touch(Instance&) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // The pickup stays in the room after use, so without this test a snail standing on it would
    // repeat the sounds and the throw on each collision. It works again once another hat is worn.
    if (gl.save_equipped_hat == hat) return;
    // Must precede spawn_correct_hat, which reads the number to choose the new hat.
    gl.save_equipped_hat = hat;
    if (hat == hat_none) {
        play_fx(g, "snd_jump", 0.2, 0.75);
        play_fx(g, "snd_jump", 1, 1);
        play_fx(g, story_sounds::teleport, 0.15, 1.5);
    } else {
        play_fx(g, story_sounds::respawn, 1, 0.75);
    }
    spawn_correct_hat(g);
}

hat_collectible_heart::hat_collectible_heart() {
    hat = hat_heart;
    image_blend = 0;
}

void hat_collectible_heart::create() {
    Game& g = game();
    hat_collectible_parent::create();
    image_index = hat_heart;
    // Kept because the step overwrites image_angle with a swing around it.
    start_angle = image_angle;
    const Globals& gl = g.state<Globals>();
    // A heart that is already worn or fixed starts as collected, so it shrinks away from its first
    // step on.
    collected = gl.save_equipped_hat == hat_heart || gl.save_heart_fixed;
    // The handle is kept so that clean_up can end the loop.
    hum = play_loop_at(g, story_sounds::electric_hum, x, y, 200, 2500, 2, 0.3, 0.2);
}

void hat_collectible_heart::step() {
    Game& g = game();
    image_index = hat_heart;
    image_blend = heart_colour(g, time);
    image_angle = start_angle + 10 * std::sin(time / 20);
    // The two sines have different periods, about 177 and 165 steps, so the heart drifts along a
    // slowly changing loop around its start.
    x = xstart + 8 * std::sin(time / 28.2);
    y = ystart + 12 * std::sin(time / 26.2);
    time += 1;
    if (collected) {
        // From full size, 0.9 to the power 44 is just below 0.01, so the heart is gone after 44
        // steps.
        image_xscale = image_xscale * 0.9;
        image_yscale = image_yscale * 0.9;
        if (image_xscale <= 0.01) instance_destroy();
    }
}

void hat_collectible_heart::draw() {
    Game& g = game();
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare != no_sprite)
        g.draw().sprite_ext(flare, 0, x, y - 28 * image_yscale, 4 * image_xscale, 4 * image_xscale, 0, image_blend, 0.2);
    draw_self();
}

void hat_collectible_heart::clean_up() {
    if (hum >= 0) stop_voice(game(), hum);
    // Reset so that a second call cannot stop a voice that this heart no longer owns.
    hum = -1;
}

void hat_collectible_heart::touch(Instance&) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // `collected` also covers the time in which the heart is still shrinking under the snail.
    if (collected || gl.save_equipped_hat == hat_heart) return;
    gl.save_equipped_hat = hat_heart;
    play_fx(g, story_sounds::respawn, 0.5, 0.75);
    spawn_correct_hat(g);
    create_named(g, "heart_collection_fx", x, y, "Fx");
    play_fx(g, "snd_exploration_point", 1, 1);
    heart_flares_at_snail(g);
    // Lets the next step begin the shrinking; the removal then happens there and not during the
    // collision.
    collected = true;
}

heart_collection_fx::heart_collection_fx() { visible = false; }

void heart_collection_fx::create() { heart_sparkles(game(), x, y); }

void heart_collection_fx::step() {
    Game& g = game();
    counter += 1;
    // Runs for the counts 1 to 119. At 120 the line is spoken and the instance ends, so it plays
    // once.
    if (counter < 120) {
        heart_sparks_around_snail(g);
        if (player* p = find_player(g)) p->gamepad_rumble = 1;
        // Taking the maximum holds the shake at 10 or more without weakening a stronger one.
        screenshake(g) = std::max(screenshake(g), 10.0);
        return;
    }
    aivl_play_interrupt(g, "take_squids_heart", 3);
    instance_destroy();
}

// ---------------------------------------------------------------- registration

void register_hats(Game& g) {
    SpriteDef hats = sprite("spr_hats", 60, 60, 30, 56, 12);
    hats.paint = paint_hat;
    hats.bbox_left = 6;
    hats.bbox_top = 6;
    hats.bbox_right = 54;
    hats.bbox_bottom = 57;
    g.sprites.add(std::move(hats));
    // The origin at the left end, halfway down, lets the rope turn and stretch from the rider's
    // hand.
    SpriteDef rope = sprite("spr_rope", 100, 6, 0, 3);
    rope.paint = paint_rope;
    g.sprites.add(std::move(rope));

    auto& k = g.kinds;
    k.add<hat_parent>("hat_parent");
    k.field("dead", &hat_parent::dead);
    k.field("victory", &hat_parent::victory);
    k.field("xspeed", &hat_parent::xspeed);
    k.field("yspeed", &hat_parent::yspeed);
    k.field("backpack_mode", &hat_parent::backpack_mode);
    k.field("glued_to_hat", &hat_parent::glued_to_hat);
    k.add<simple_hat, hat_parent>("simple_hat");
    k.field("hat_anchor_x", &simple_hat::hat_anchor_x);
    k.field("hat_anchor_y", &simple_hat::hat_anchor_y);
    k.field("smooth_lookdir", &simple_hat::smooth_lookdir);
    k.field("hat_number", &simple_hat::hat_number);
    k.add<simple_hat_rider, simple_hat>("simple_hat_rider");
    k.add<simple_hat_heart, simple_hat>("simple_hat_heart");
    k.field("dramatic_death", &simple_hat_heart::dramatic_death);
    k.add<hat_collectible_parent>("hat_collectible_parent");
    k.field("hat", &hat_collectible_parent::hat);
    k.add<hat_collectible_heart, hat_collectible_parent>("hat_collectible_heart");
    k.field("collected", &hat_collectible_heart::collected);
    k.add<heart_collection_fx>("heart_collection_fx");
    k.field("counter", &heart_collection_fx::counter);
    // The handler is registered for the parent kind and calls the virtual `touch`, so the heart
    // runs its own version. Without an id for the player kind no pickup reacts, so the player must
    // be registered before.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<hat_collectible_parent>(), pk,
                       [](Instance& c, Instance& p) { static_cast<hat_collectible_parent&>(c).touch(p); });
}

}  // namespace vk
