#include "runtime/instance.hpp"

#include <cmath>

#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

void mark_transform_changed(Instance* owner) {
    if (owner && owner->rt().game) owner->game().transform_changed(owner);
}

Instance::Instance() = default;

bool Instance::is(KindId k) const { return rt_.game && rt_.game->kinds.is_a(rt_.kind, k); }

static constexpr double deg = 3.14159265358979323846 / 180.0;

double Instance::direction() const {
    if (hspeed == 0 && vspeed == 0) return direction_;
    double d = std::atan2(-vspeed, hspeed) / deg;
    if (d < 0) d += 360;
    return d;
}

void Instance::set_speed(double s) { motion_set(direction(), s); }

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

Instance::Box Instance::bbox() const {
    SpriteId m = mask_index >= 0 ? mask_index.get() : sprite_index.get();
    if (!rt_.game || !rt_.game->sprites.valid(m)) return {x, y, x, y};
    const SpriteDef& s = rt_.game->sprites.get(m);
    double l = s.bbox_left - s.xorigin, t = s.bbox_top - s.yorigin;
    double r = (s.bbox_right < 0 ? s.width - 1 : s.bbox_right) + 1 - s.xorigin;
    double b = (s.bbox_bottom < 0 ? s.height - 1 : s.bbox_bottom) + 1 - s.yorigin;
    double cx[4] = {l, r, r, l}, cy[4] = {t, t, b, b};
    const double angle = s.mask_turns ? static_cast<double>(image_angle) : 0.0;
    double c = std::cos(angle * deg), sn = std::sin(angle * deg);
    Box out{1e300, 1e300, -1e300, -1e300};
    for (int k = 0; k < 4; ++k) {
        double px = cx[k] * image_xscale, py = cy[k] * image_yscale;
        // Counterclockwise on screen with y down.
        double rx = px * c + py * sn, ry = -px * sn + py * c;
        out.left = std::min(out.left, x + rx);
        out.right = std::max(out.right, x + rx);
        out.top = std::min(out.top, y + ry);
        out.bottom = std::max(out.bottom, y + ry);
    }
    return out;
}

void Instance::draw() { draw_self(); }

void Instance::draw_self() {
    if (sprite_index < 0) return;
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                             image_blend, image_alpha);
}

void Instance::instance_destroy() { game().destroy(this); }

}  // namespace vk
