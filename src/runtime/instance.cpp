/*
 * Works out an instance's motion, its cached boxes and its default drawing, passing on to the Game
 * what needs the whole room. Velocity lives in hspeed and vspeed, with y pointing down and angles
 * counterclockwise, so vspeed carries a minus sign in each conversion. direction_ supplies the
 * heading while the instance stands still. The boxes are filled on demand by compute_boxes and
 * stamped with the sprites' generation; forgetting them resets that stamp.
 */
#include "runtime/instance.hpp"

#include <cmath>

#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

// The boxes are forgotten before the game hears of the change, so a bbox() call made from there
// gets the new position. An instance without a game only drops its boxes.
void mark_transform_changed(Instance* owner) {
    if (!owner) return;
    owner->forget_boxes();
    if (owner->rt().game) owner->game().transform_changed(owner);
}

void mark_boxes_changed(Instance* owner) {
    if (owner) owner->forget_boxes();
}

Instance::Instance() = default;

// Without a game there is no kind table to ask, so the answer is false even for the instance's own
// kind.
bool Instance::is(KindId k) const { return rt_.game && rt_.game->kinds.is_a(rt_.kind, k); }

static constexpr double deg = 3.14159265358979323846 / 180.0;

// Moving up (hspeed 0, vspeed -2) gives 90; moving down gives -90 from atan2, which becomes 270.
double Instance::direction() const {
    if (hspeed == 0 && vspeed == 0) return direction_;
    double d = std::atan2(-vspeed, hspeed) / deg;
    if (d < 0) d += 360;
    return d;
}

// A negative s reverses the present heading: at direction 0, -2 leaves hspeed -2 and direction
// 180.
void Instance::set_speed(double s) { motion_set(direction(), s); }

// The speed is read before hspeed and vspeed are overwritten. The double fmod brings negative
// angles into range: -90 becomes 270.
void Instance::set_direction(double d) {
    double s = speed();
    direction_ = std::fmod(std::fmod(d, 360.0) + 360.0, 360.0);
    hspeed = std::cos(direction_ * deg) * s;
    vspeed = -std::sin(direction_ * deg) * s;
}

void Instance::motion_set(double d, double s) {
    direction_ = std::fmod(std::fmod(d, 360.0) + 360.0, 360.0);
    hspeed = std::cos(direction_ * deg) * s;
    vspeed = -std::sin(direction_ * deg) * s;
    if (s < 0) direction_ = std::fmod(direction_ + 180.0, 360.0);
}

void Instance::motion_add(double d, double s) {
    hspeed += std::cos(d * deg) * s;
    vspeed -= std::sin(d * deg) * s;
    if (hspeed != 0 || vspeed != 0) direction_ = direction();
}

int Instance::image_number() const {
    if (!rt_.game || !rt_.game->sprites.valid(sprite_index)) return 1;
    return rt_.game->sprites.get(sprite_index).frames;
}

// The image's corners (x0, y0) to (x1, y1) relative to the origin, scaled and turned by angle
// degrees counterclockwise on screen (y down), as a box around (x, y).
static Instance::Box turned_box(double x, double y, double l, double t, double r, double b, double xs, double ys,
                                double angle) {
    double cx[4] = {l, r, r, l}, cy[4] = {t, t, b, b};
    // cos 0 and sin 0 are exactly 1 and 0: the same arithmetic follows without calling them.
    double c = 1, sn = 0;
    // Negative zero takes the computed path, since its sine is -0 and not 0.
    if (angle != 0 || std::signbit(angle)) {
        c = std::cos(angle * deg);
        sn = std::sin(angle * deg);
    }
    Instance::Box out{1e300, 1e300, -1e300, -1e300};
    for (int k = 0; k < 4; ++k) {
        double px = cx[k] * xs, py = cy[k] * ys;
        double rx = px * c + py * sn, ry = -px * sn + py * c;
        out.left = std::min(out.left, x + rx);
        out.right = std::max(out.right, x + rx);
        out.top = std::min(out.top, y + ry);
        out.bottom = std::max(out.bottom, y + ry);
    }
    return out;
}

void Instance::compute_boxes() const {
    const Sprites* sprites = rt_.game ? &rt_.game->sprites : nullptr;
    // A mask sprite replaces the instance's own sprite for the collision box only; draw_box_ goes
    // by sprite_index.
    SpriteId m = mask_index >= 0 ? mask_index.get() : sprite_index.get();
    if (!sprites || !sprites->valid(m)) {
        bbox_ = {x, y, x, y};
    } else {
        const SpriteDef& s = sprites->get(m);
        double l = s.bbox_left - s.xorigin, t = s.bbox_top - s.yorigin;
        // bbox_right names the last pixel, hence the + 1; a negative value means the full width.
        // Width 32 and xorigin 16 give 31 + 1 - 16 = 16.
        double r = (s.bbox_right < 0 ? s.width - 1 : s.bbox_right) + 1 - s.xorigin;
        double b = (s.bbox_bottom < 0 ? s.height - 1 : s.bbox_bottom) + 1 - s.yorigin;
        const double angle = s.mask_turns ? static_cast<double>(image_angle) : 0.0;
        bbox_ = turned_box(x, y, l, t, r, b, image_xscale, image_yscale, angle);
    }
    if (!sprites || !sprites->valid(sprite_index)) {
        draw_box_ = {x, y, x - 1, y - 1};
    } else {
        const SpriteDef& s = sprites->get(sprite_index);
        draw_box_ = turned_box(x, y, -s.xorigin, -s.yorigin, s.width - s.xorigin, s.height - s.yorigin, image_xscale,
                               image_yscale, image_angle);
    }
    // Without a game the boxes are computed at every call.
    if (sprites) box_generation_ = sprites->generation();
}

void Instance::draw() { draw_self(); }

void Instance::draw_self() {
    if (sprite_index < 0) return;
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                             image_blend, image_alpha);
}

void Instance::instance_destroy() { game().destroy(this); }

}  // namespace vk
