// Squid's eyes and mouth: what shows of the face.
#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// Radians and degrees meet here: the face's angles are kept in degrees, while std::cos and
// std::sin take radians.
constexpr double pi = 3.14159265358979323846;
// Every part is drawn at ten times its sprite's size; brow offsets count in those sprite pixels.
constexpr double part_scale = 10;
// The sprites are painted at this many canvas pixels per sprite pixel, so the strokes stay smooth
// at ten times their size.
constexpr double paint_res = 4;
// Half a brow's length in sprite pixels: the pupil's quad spans the brows' ends.
constexpr double brow_half = 13;

double lendir_x(double len, double dir) { return len * std::cos(dir * pi / 180); }
// The minus fits a screen whose y grows downward: lendir_y(10, 90) is -10, which is up, so angles
// turn counter-clockwise.
double lendir_y(double len, double dir) { return -len * std::sin(dir * pi / 180); }
// Covers the share f of the remaining distance per call, so with f between 0 and 1 it never
// overshoots. At 0.1, ten calls leave about 35% of the way.
double ease(double v, double goal, double f) { return v + (goal - v) * f; }

// The face's mood as the parts show it: neutral while expressions are switched off.
int shown_mood(Game& g, const ai_representation& f) {
    return g.state<Globals>().setting_squid_facial_expressions ? f.mood : 0;
}

// The three factors multiply, so a zero in one of them hides the part, and draw() then returns at
// once.
double part_alpha(Game& g, const ai_representation& f) {
    return f.image_alpha * g.state<Globals>().setting_squid_opacity * f.level_based_opacity_multiplyer;
}

// The order of the fields matters, because user() fills them by position: y offset, x offset and
// angle of the upper brow, then the same for the lower one.
struct Brows {
    double ty, tx, ta, by, bx, ba;
};

}  // namespace

// ---------------------------------------------------------------- eye

void ai_eye::create() {
    // The brows start on the eye itself because step() takes the eye's centre from them before
    // end_step() has placed them.
    xbrowT = xbrowB = eyeCenterX = x;
    ybrowT = ybrowB = eyeCenterY = y;
    visible = true;
}

void ai_eye::ai_look_at_snail() {
    player* p = find_player(game());
    if (!p) return;
    double lx = (p->x - eyeCenterX) / 300, ly = (p->y - eyeCenterY) / 300;
    if (std::fabs(lx) > 1) {
        const double k = std::fabs(lx);
        lx /= k;
        ly /= k;
    }
    // The first scaling can still leave ly too large: 600 right and 900 below gives 2 and 3, then
    // 1 and 1.5, and only here 0.67 and 1. Dividing both by the same number keeps the direction.
    if (std::fabs(ly) > 1) {
        const double k = std::fabs(ly);
        lx /= k;
        ly /= k;
    }
    // Maps -1..1 onto 0.2..0.8, so that a look at the snail stops short of the brows and their
    // ends.
    lookX = (0.6 * lx + 1) / 2;
    lookY = (0.6 * ly + 1) / 2;
}

void ai_eye::step() {
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    // 1.
    eyeCenterX = (xbrowT + xbrowB) / 2;
    // Uses the brow positions end_step() last stored, so the centre trails the eye's own movement
    // below.
    eyeCenterY = (ybrowT + ybrowB) / 2;
    // 2.
    const double tx = eye == 1 ? f->target_eye_01_x : f->target_eye_02_x;
    const double ty = eye == 1 ? f->target_eye_01_y : f->target_eye_02_y;
    // The rates are swapped between the eyes: eye 1 follows faster sideways and the other faster
    // up and down, so the two drift apart a little while the face moves.
    x = ease(x, tx, eye == 1 ? 0.12 : 0.06);
    y = ease(y, ty, eye == 1 ? 0.06 : 0.12);
    // 3.
    lookX_pxOffset *= 0.95;
    lookY_pxOffset *= 0.95;
    // 4.
    const int m = shown_mood(g, *f);
    // 5. Later rules override earlier ones; moods without a rule keep the last look.
    if (m == 0 || m == 3 || m == 5 || m == 7 || m == 9 || m == 11) ai_look_at_snail();
    if (m == 6) {
        lookX = lookY = 0.5;
        // Against the 5% decay above, adding 1.5 per step levels off at 30 px, since 30 * 0.95 +
        // 1.5 is 30 again. Once the mood ends the pupil glides back up.
        lookY_pxOffset += 1.5;
    }
    if (m == 1 || m == 8 || m == 10 || in_room(g, "TRAILER_SQUID")) lookX = lookY = 0.5;
    // Time grows by 1 per end_step(), so at 5 degrees each the pupil circles once in 72 frames.
    // The eye number shifts the phase, and the radius of 0.7 carries the look past the brows, from
    // -0.2 to 1.2.
    if (m == 12) {
        const double a = (5 * time + 217 * eye) * pi / 180;
        lookX = 0.5 + 0.7 * std::cos(a);
        lookY = 0.5 - 0.7 * std::sin(a);
    }
    if (m == 13) {
        ai_look_at_snail();
        lookY = 0.5;
        lookX = (lookX - 0.5) * 1.2 + 0.5;
    }
    if (m == 14) {
        lookX = eye == 1 ? 0.4 : 0.55;
        lookY = eye == 1 ? 0.6 : 0.35;
    }
    // 6.
    image_angle = f->image_angle.get();
    // 7.
    browT_YOff = ease(browT_YOff, browT_YOff_target, 0.1);
    browT_XOff = ease(browT_XOff, browT_XOff_target, 0.1);
    browT_angle = ease(browT_angle, browT_angle_target, 0.1);
    browB_YOff = ease(browB_YOff, browB_YOff_target, 0.1);
    browB_XOff = ease(browB_XOff, browB_XOff_target, 0.1);
    browB_angle = ease(browB_angle, browB_angle_target, 0.1);
}

void ai_eye::user(int n) {
    if (n != 0) return;
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    const int m = shown_mood(g, *f);
    // Mirrors sideways offsets and angles between the eyes: a tilt of 20 * s is 20 for eye 1 and
    // -20 for the other.
    const double s = eye == 1 ? 1 : -1;
    enum class Var { standard, small, none };
    Var var = Var::standard;
    // Starting from the present targets lets a mood without a case keep its pose. Such a mood also
    // gets no jitter, which would otherwise pile up from call to call and make the brows wander.
    Brows b{browT_YOff_target, browT_XOff_target, browT_angle_target,
            browB_YOff_target, browB_XOff_target, browB_angle_target};
    bool copy_lower_from_upper = false;
    switch (m) {
        case 0: b = {-11, 0, 0, 11, 0, 0}; break;
        case 1: case 14: b = {-23, 0, 0, 10, 0, 0}; var = Var::small; break;
        case 3: b = {-6, 7 * s, -30 * s, 11, 0, 0}; break;
        case 5: case 7: b = {-11, 4 * s, 20 * s, 11, 0, 0}; break;
        // A shut eye: the brows lie half a sprite pixel apart, and the half turn makes the upper
        // one bow the same way as the lower, which draw() turns over as well.
        case 6: b = {-2.5, 0, -180 * s, -2, 0, g.fx_rng.random_range(-4, 4)}; var = Var::none; break;
        case 8: b = {-7, 0, 30 * s, 4, 0, 0}; copy_lower_from_upper = true; break;
        case 9: {
            player* p = find_player(g);
            const bool left_of_snail = p && f->x < p->x;
            // One eye narrows and the other opens wide: eye 1 is the wide one when the face is
            // left of the snail, and the narrow one otherwise or when there is no player.
            if ((eye == 1) != left_of_snail) b = {-2, 0, 0, 10, 0, 0};
            else b = {-23, 4 * s, 20 * s, 11, 0, 0};
            break;
        }
        case 10: case 11: b = {-9, 3 * s, -30 * s, 11, 0, 0}; break;
        // Turned by 90 degrees and moved 11 sprite pixels to either side, the brows stand upright
        // left and right of the pupil.
        case 12: b = {0, -11, 90, 0, 11, 90}; break;
        case 13: b = {4, 6 * s, 0, 4 - 11, 6 * s, 0}; var = Var::none; break;
        default: var = Var::none; break;
    }
    if (var != Var::none) {
        const double turn = var == Var::standard ? 5 : 1;
        b.ty += g.fx_rng.random_range(-4, 4);
        b.tx += g.fx_rng.random_range(-4, 4);
        b.ta += g.fx_rng.random_range(-turn, turn);
        if (!copy_lower_from_upper) {
            b.by += g.fx_rng.random_range(-4, 4);
            b.bx += g.fx_rng.random_range(-4, 4);
            b.ba += g.fx_rng.random_range(-turn, turn);
        }
    }
    // Copied after the jitter, so both brows share one random shift and tilt and stay parallel.
    if (copy_lower_from_upper) {
        b.bx = b.tx;
        b.ba = b.ta;
    }
    browT_YOff_target = b.ty;
    browT_XOff_target = b.tx;
    browT_angle_target = b.ta;
    browB_YOff_target = b.by;
    browB_XOff_target = b.bx;
    browB_angle_target = b.ba;
}

void ai_eye::end_step() {
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    time += 1;
    colour = f->colour;
    alpha = part_alpha(g, *f);
    const double a = image_angle;
    // The direction a - 90 points down the face, so a positive y offset lies below the eye even
    // when the face is tilted. With a at 0, an offset of -11 puts the brow 110 px above y.
    xbrowT = x + lendir_x(part_scale * browT_YOff, a - 90) + lendir_x(part_scale * browT_XOff, a);
    ybrowT = y + lendir_y(part_scale * browT_YOff, a - 90) + lendir_y(part_scale * browT_XOff, a);
    xbrowB = x + lendir_x(part_scale * browB_YOff, a - 90) + lendir_x(part_scale * browB_XOff, a);
    ybrowB = y + lendir_y(part_scale * browB_YOff, a - 90) + lendir_y(part_scale * browB_XOff, a);
    // The pupil moves only on each fourth frame, the same beat on which draw() changes its image.
    if (std::fmod(time, 4) != 0) return;
    const double half = brow_half * part_scale;
    const double dt = a + browT_angle, db = a + browB_angle;
    const double b1x = xbrowT + lendir_x(half, dt + 180), b1y = ybrowT + lendir_y(half, dt + 180);
    const double b2x = xbrowT + lendir_x(half, dt), b2y = ybrowT + lendir_y(half, dt);
    const double b3x = xbrowB + lendir_x(half, db + 180), b3y = ybrowB + lendir_y(half, db + 180);
    const double b4x = xbrowB + lendir_x(half, db), b4y = ybrowB + lendir_y(half, db);
    // lookX picks a point along each brow and lookY a point between those two, so 0.5 and 0.5 is
    // the middle of the eye whatever the brows' tilt. The result is kept relative to x and y, so
    // the pupil travels with the eye between updates.
    const double topx = b1x + (b2x - b1x) * lookX, topy = b1y + (b2y - b1y) * lookX;
    const double botx = b3x + (b4x - b3x) * lookX, boty = b3y + (b4y - b3y) * lookX;
    const double gx = topx + (botx - topx) * lookY - x, gy = topy + (boty - topy) * lookY - y;
    pupil_x = ease(pupil_x, gx, 0.2);
    pupil_y = ease(pupil_y, gy, 0.2);
}

void ai_eye::draw() {
    if (alpha <= 0) return;
    Game& g = game();
    Draw& d = g.draw();
    const double k = part_scale / paint_res;
    const SpriteId brow = g.sprites.find("spr_ai_brow");
    d.sprite_ext(brow, 0, xbrowT, ybrowT, k, k, image_angle + browT_angle, colour, alpha);
    // The extra half turn makes the lower brow bow downward and close the eye's outline.
    d.sprite_ext(brow, 0, xbrowB, ybrowB, k, k, image_angle + browB_angle + 180, colour, alpha);
    d.sprite_ext(g.sprites.find("spr_ai_pupil"), std::floor(time / 4), x + pupil_x + lookX_pxOffset,
                 y + pupil_y + lookY_pxOffset, k, k, image_angle, colour, alpha);
}

// ---------------------------------------------------------------- mouth

void ai_mouth::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_ai_mouth_talk");
    image_index = static_cast<double>(g.fx_rng.irandom(std::max(0, image_number() - 1)));
    image_speed = 1;
    image_xscale = part_scale;
    image_yscale = part_scale;
}

void ai_mouth::step() {
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    x = ease(x, f->target_mouth_x, 0.1);
    y = ease(y, f->target_mouth_y, 0.1);
    rotOffset = ease(rotOffset, rotOffset_target, 0.05);
    image_angle = f->image_angle + rotOffset;
    if (f->talking) {
        image_speed = 1;
    } else {
        image_speed = 0;
        // Image 0 is the talking mouth at its narrowest, so a silent mouth rests nearly closed.
        image_index = 0;
    }
}

void ai_mouth::user(int n) {
    if (n != 0) return;
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    time += 1;
    // Tilt, scale and sprite return to their defaults first, so that nothing of the previous mood,
    // such as the flipped scale, outlasts it.
    rotOffset_target = 0;
    image_xscale = part_scale;
    image_yscale = part_scale;
    sprite_index = g.sprites.find("spr_ai_mouth_talk");
    const int m = shown_mood(g, *f);
    if (m == 1 || m == 5 || m == 8 || m == 10 || m == 12 || m == 13) sprite_index = g.sprites.find("spr_ai_mouth_smile");
    if (m == 3 || m == 7 || m == 14) {
        sprite_index = g.sprites.find("spr_ai_mouth_smile");
        image_yscale = -part_scale;
    }
    if (m == 9) {
        player* p = find_player(g);
        // Tilts by 15 degrees one way when the face is right of the snail, and the other way
        // otherwise, also without a player. step() eases towards it.
        rotOffset_target = p && f->x > p->x ? 15 : -15;
    }
    if (m == 12) rotOffset_target = g.fx_rng.random_range(-20, 20);
}

void ai_mouth::end_step() {
    Game& g = game();
    ai_representation* f = g.get<ai_representation>(airef);
    if (!f) return;
    colour = f->colour;
    alpha = part_alpha(g, *f);
}

void ai_mouth::draw() {
    if (alpha <= 0) return;
    // Dividing by paint_res makes up for the finer painting: 10 / 4 draws at 2.5, and a frown's
    // negative height keeps its sign.
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale / paint_res, image_yscale / paint_res,
                             image_angle, colour, alpha);
}

}  // namespace vk
