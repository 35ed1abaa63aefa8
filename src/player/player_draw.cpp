// The snail's drawing, its eye stalks and its sprites.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/globals.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "player/snaili_eye.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;
constexpr uint32_t white = 0xFFFFFFFF;

// Covers the fraction `rate` of the way left to `goal`. From 0 toward 1 at 0.1 it gives 0.1, 0.19,
// 0.271 and never quite arrives, which is why draw() tests bubbleindicator against 0.02 and not 0.
double ease(double v, double goal, double rate) { return v + (goal - v) * rate; }

// A sprite of two frames painted white: frame 0 the fill (the shape drawn `inset` px smaller), frame
// 1 the outline (the full shape less its inset copy). Drawing tints each frame with a palette colour.
using ShapePainter = std::function<void(Canvas&, float inset)>;

// The fill is inset by half the line so that its edge ends under the middle of the outline: with a
// line of 3 the fill stops 1.5 px in while the outline covers 0 to 3, leaving no gap between the
// two tints.
void paint_outlined(Canvas& c, int frame, const ShapePainter& shape, float line) {
    if (frame == 0) {
        shape(c, line * 0.5f);
        return;
    }
    Canvas inner(c.width(), c.height());
    shape(c, 0);
    shape(inner, line);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            uint32_t o = c.get(x, y), i = inner.get(x, y);
            // Outer coverage times what the inset copy leaves open: 255 and 255 give 0 (the
            // interior), 255 and 0 give 255 (the line), 255 and 128 give 127, which keeps the
            // inner edge smooth.
            double a = ((o >> 24) & 0xFF) / 255.0 * (1 - ((i >> 24) & 0xFF) / 255.0);
            c.set(x, y, (o & 0xFFFFFF) | (static_cast<uint32_t>(std::lround(a * 255)) << 24));
        }
}

SpriteDef two_frames(const char* name, int w, int h, double ox, double oy, ShapePainter shape, float line) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = ox;
    d.yorigin = oy;
    d.frames = 2;
    d.paint = [shape = std::move(shape), line](Canvas& c, int frame) { paint_outlined(c, frame, shape, line); };
    return d;
}

// The shell: a round house with a spiral, sitting on its bottom edge (origin at the bottom centre).
void shell_shape(Canvas& c, float inset) {
    c.circle(22, 19, 18 - inset, white);
    c.rect(6 + inset, 19, 38 - inset, 36 - inset, white);
}

// The fill's inset of 1.5 is half the outline's 3, the same pairing as in paint_outlined. The
// spiral and the gun go on frame 1 alone, so they take the outline tint and the fill is alike for
// each gun.
void paint_shell(Canvas& c, int frame, int gun) {
    if (frame == 0) {
        shell_shape(c, 1.5f);
        return;
    }
    paint_outlined(c, 1, shell_shape, 3);
    // The spiral, in the outline colour.
    float px = 22, py = 19;
    // Sixty short segments of r = 1.2 t up to t = 12.5 radians: almost two turns, ending 15 px
    // out, where the 3 px outline of the 18 px circle begins.
    for (int k = 1; k <= 60; ++k) {
        float t = static_cast<float>(k) / 60 * 12.5f;
        float r = 1.2f * t;
        float nx = 22 + r * std::cos(t), ny = 20 - r * std::sin(t) * 0.95f;
        c.line(px, py, nx, ny, 2.4f, white);
        px = nx;
        py = ny;
    }
    // A gun rides on the shell: up (1), backward (2), down (3), aimed up and back (4), forward (5).
    switch (gun) {
    case 1: c.round_rect(18, 0, 26, 6, 2, white); break;
    case 2: c.round_rect(0, 14, 6, 22, 2, white); break;
    case 3: c.round_rect(30, 30, 38, 38, 2, white); break;
    case 4: c.line(10, 8, 3, 1, 5, white); break;
    case 5: c.round_rect(38, 14, 44, 22, 2, white); break;
    default: break;
    }
}

// The body: a slug lying on the floor (row 42 is 20 px below the position), its head hump at the
// front (the right) where the eye stalks grow, tapering to a tail behind.
void body_shape(Canvas& c, float inset) {
    c.round_rect(4 + inset, 31 + inset, 58 - inset, 42 - inset, 5.5f - inset * 0.5f, white);
    c.ellipse(48, 29, 12.5f - inset, 13 - inset, white);
    c.triangle(0 + inset * 2, 42 - inset, 12, 32 + inset, 14, 42 - inset, white);
}

// Only the height is inset. The ends stay open, so a stalk stretched lengthwise gets lines along
// its sides and no widened cap at either end.
void stalk_shape(Canvas& c, float inset) { c.rect(0, 0.5f + inset, 11, 6.5f - inset, white); }
void eye_shape(Canvas& c, float inset) { c.circle(8, 8, 7 - inset, white); }

}  // namespace

// A second call returns at once, with the body sprite as the mark that the set exists. The origins
// are the pivots the drawing relies on: the shell scales from its base, the stalk from its left
// end.
void register_snail_sprites(Game& g) {
    if (g.sprites.find("spr_snail_body") != no_sprite) return;
    for (int gun = 0; gun <= 5; ++gun) {
        SpriteDef d;
        d.name = gun == 0 ? "spr_snail_shell" : "spr_snail_shell_gun" + std::to_string(gun);
        d.width = 44;
        d.height = 40;
        d.xorigin = 22;
        d.yorigin = 36;
        d.frames = 2;
        d.paint = [gun](Canvas& c, int frame) { paint_shell(c, frame, gun); };
        g.sprites.add(d);
    }
    g.sprites.add(two_frames("spr_snail_body", 64, 44, 32, 22, body_shape, 3));
    g.sprites.add(two_frames("spr_snail_stalk", 11, 7, 0, 3.5, stalk_shape, 1.6f));
    g.sprites.add(two_frames("spr_snail_eye", 16, 16, 8, 8, eye_shape, 2.5f));
    SpriteDef pupil;
    pupil.name = "spr_snail_pupil";
    pupil.width = pupil.height = 8;
    pupil.xorigin = pupil.yorigin = 4;
    pupil.paint = [](Canvas& c, int) { c.circle(4, 4, 2.6f, white); };
    g.sprites.add(pupil);
    SpriteDef outline;
    outline.name = "spr_snail_bubble_outline";
    outline.width = outline.height = 100;
    outline.xorigin = outline.yorigin = 50;
    outline.paint = [](Canvas& c, int) {
        c.ring(50, 50, 46, 3, white);
        c.ring(50, 50, 40, 1.5f, rgba(255, 255, 255, 70));
        c.circle(34, 30, 6, rgba(255, 255, 255, 150));
        c.circle(26, 42, 3, rgba(255, 255, 255, 110));
    };
    g.sprites.add(outline);
    SpriteDef small;
    small.name = "spr_snail_airbubble";
    small.width = small.height = 24;
    small.xorigin = small.yorigin = 12;
    small.paint = [](Canvas& c, int) {
        c.ring(12, 12, 10, 2, white);
        c.circle(8, 8, 2.5f, rgba(255, 255, 255, 180));
    };
    g.sprites.add(small);
}

// ---------------------------------------------------------------- the player

void player::update_drawing_state() {
    if (underwater) {
        bool ready = airjumps > 0 && groundedremember < 5;
        bubbleindicator = ready ? ease(bubbleindicator, 1, 0.1) : ease(bubbleindicator, 0, 0.2);
    }
    // At vspeed 10 the height aims at 1.5, so one step takes it from 1 to 1.1 and the width
    // becomes 0.91. The reciprocal keeps the shell's area until a height above 1.25 meets the
    // width's floor of 0.8. The height's own floor keeps the division away from zero.
    house_height = std::clamp(ease(house_height, 1 + vspeed * 0.05, 0.2), 0.4, 1.6);
    house_width = std::clamp(1 / house_height, 0.8, 5.0);
    house_tilt = ease(house_tilt, hspeed, 0.1);
    if (inbubble) {
        inbubble_flash = std::max(0.0, inbubble_flash - 0.025);
        double diff = std::fabs(hspeed - hspeed_last);
        // A jolt outweighs the steady loss of 0.025: an hspeed change of 7 within one frame adds
        // 0.5, which takes 20 frames to die out. Changes up to 2 add nothing.
        if (diff > 2) inbubble_flash = std::clamp(inbubble_flash + (diff - 2) * 0.1, 0.0, 1.0);
        hspeed_last = hspeed;
    }
}

void player::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const Sprites& sp = g.sprites;

    // 1. Three small bubbles under the snail while an air jump is ready under water.
    if (underwater && bubbleindicator >= 0.02) {
        SpriteId b = sp.find("spr_snail_airbubble");
        const double dx[3] = {0, -20, 20}, k[3] = {0.1, 0.08, 0.085}, ph[3] = {0, 34, 15.3};
        for (int i = 0; i < 3; ++i) {
            // Separate rates and phases keep the three from pulsing together. At full indicator
            // the scale runs from 0.45 to 0.55, and since it also sets the drop, a growing bubble
            // slides down from under the snail.
            double s = (0.5 + std::sin(time * k[i] + ph[i]) * 0.05) * bubbleindicator;
            d.sprite_ext(b, image_index, x + dx[i], y + 15 + 15 * s, s, s, house_tilt, image_blend, 1);
        }
    }

    // 3. The shell, squashed and tilted with the motion.
    SpriteId shell = no_sprite;
    int gun = static_cast<int>(gun_equipped);
    if (gun >= 1 && gun <= 5) shell = sp.find("spr_snail_shell_gun" + std::to_string(gun));
    if (shell == no_sprite) shell = sp.find("spr_snail_shell");
    const double sx = x - 15 * lookdir, sy = y + 16;
    d.sprite_ext(shell, 0, sx, sy, house_width * lookdir, house_height, house_tilt, col_snail_shell, 1);
    d.sprite_ext(shell, 1, sx, sy, house_width * lookdir, house_height, house_tilt, col_snail_outline, 1);

    // 4. The body.
    SpriteId body = sp.find("spr_snail_body");
    d.sprite_ext(body, 0, x, y, image_xscale * lookdir, image_yscale, image_angle, col_snail_body, 1);
    d.sprite_ext(body, 1, x, y, image_xscale * lookdir, image_yscale, image_angle, col_snail_outline, 1);

    // 5. The wobbling bubble around a snail that floats in one.
    if (inbubble) {
        double spd = speed(), dir = direction();
        // A calm bubble stretches along its motion: at speed 10, w is 1.1 and the height 0.91. A
        // flash trades that stretch for a wobble: as it falls by 0.025 a frame the sine moves on
        // 0.75 radians, one swing in about 8 frames.
        double w = 1 + std::sin(inbubble_flash * 30) * 0.3 * inbubble_flash + std::fabs(spd * 0.01) * (1 - inbubble_flash);
        // The bubble trails by 0.7 of a frame's motion. The sine term has the opposite sign
        // because angles turn counterclockwise while y grows downward.
        double bx = x - std::cos(dir * deg) * spd * 0.7, by = y + std::sin(dir * deg) * spd * 0.7;
        d.sprite_ext(sp.find("spr_snail_bubble_outline"), 0, bx, by, w + inbubble_flash * 0.3,
                     1 / w + inbubble_flash * 0.3, dir, snail_palette(g).col_bubbles, 1);
    }
}

// ---------------------------------------------------------------- the eye stalks

void snaili_eye::user(int n) {
    if (n == 0) follow_player();
}

// Builds the spot the eye wants in tx and ty, eases x and y toward it, then measures the stalk
// from the result for draw(). Without an owner the eye keeps its last state.
void snaili_eye::follow_player() {
    Game& g = game();
    player* p = g.get<player>(owner);
    if (!p) return;
    const double s = p->lookdir > 0 ? 1 : -1;
    visible = p->visible;
    yconnection = p->y + 15;
    double tx, ty;
    if (eye == 1) {
        tx = p->x + 8 * s;
        ty = p->y - 16;
        time += 1;
    } else {
        tx = p->x + 20 * s;
        ty = p->y - 14;
        time += 1.15;
    }
    // Taken before the sway is added, so the stalk's foot stays fixed to the body and the eye
    // alone swings.
    xconnection = tx;
    eye_wind_lerpsi = ease(eye_wind_lerpsi, std::min(p->speed() / 10, 1.0), 0.1);
    // Under water the eyes follow at half the easing and sway more slowly.
    const bool wet = underwater_global(g);
    const double factor = wet ? 0.5 : 1;
    const double ax = wet ? 12 : 24, ay = wet ? 9.5 : 19, aslow = wet ? 1.6 : 2.2;
    // The products are degrees, so this sway loops every 360 / 24 = 15 units of `time` in air and
    // every 30 in water, and it dies down as the snail slows. The slow bob two lines below goes on
    // at rest.
    tx += 3 * eye_wind_lerpsi * std::cos(time * ax * deg);
    ty -= 4 * eye_wind_lerpsi * std::sin(time * ay * deg);
    ty -= 4 * std::sin(time * aslow * deg);
    const double rate = (eye == 1 ? 0.35 : 0.4) * factor;
    x = ease(x, tx, rate);
    y = ease(y, ty, rate);
    look_lerp_x = ease(look_lerp_x, p->lookdir, 0.1);
    look_lerp_y = ease(look_lerp_y, std::clamp(-p->vspeed, 0.0, 1.0), 0.2);
    dist = std::hypot(x - xconnection, y - yconnection);
    // Measured from the eased position, so the stalk ends at the eye itself. y is negated to get a
    // counterclockwise angle: an eye 31 px straight above its foot gives dist 31 and dir 90.
    dir = std::atan2(-(y - yconnection), x - xconnection) / deg;
}

void snaili_eye::draw() {
    Game& g = game();
    Draw& d = g.draw();
    SpriteId stalk = g.sprites.find("spr_snail_stalk"), ball = g.sprites.find("spr_snail_eye");
    // The stalk sprite is 11 px long, so dist / 11 stretches it to the eye: 31 px is a scale of
    // 2.82. The ball is drawn afterwards and covers the joint.
    d.sprite_ext(stalk, 0, xconnection, yconnection, dist / 11, 1, dir, col_snail_body, 1);
    d.sprite_ext(stalk, 1, xconnection, yconnection, dist / 11, 1, dir, col_snail_outline, 1);
    d.sprite_ext(ball, 0, x, y, image_xscale, image_yscale, 0, col_snail_eye, 1);
    d.sprite_ext(ball, 1, x, y, image_xscale, image_yscale, 0, col_snail_outline, 1);
    d.sprite_ext(g.sprites.find("spr_snail_pupil"), 0, x + look_lerp_x * 2, y + look_lerp_y * 5, 1, 1, 0,
                 col_snail_outline, 1);
}

void register_snaili_eye(Game& g) {
    g.kinds.add<snaili_eye>("snaili_eye");
    g.kinds.field("eye", &snaili_eye::eye);
    g.kinds.field("xconnection", &snaili_eye::xconnection);
    g.kinds.field("yconnection", &snaili_eye::yconnection);
    g.kinds.field("time", &snaili_eye::time);
    g.kinds.field("eye_wind_lerpsi", &snaili_eye::eye_wind_lerpsi);
    g.kinds.field("look_lerp_x", &snaili_eye::look_lerp_x);
    g.kinds.field("look_lerp_y", &snaili_eye::look_lerp_y);
    g.kinds.field("dist", &snaili_eye::dist);
    g.kinds.field("dir", &snaili_eye::dir);
}

}  // namespace vk
