// The images of wall lines and lights. They are white with soft alpha; their owners tint them.
#include <algorithm>
#include <cmath>

#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr double two_pi = 6.283185307179586;

uint32_t white(double alpha) {
    return rgba(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

// One cell long, centred on its position; its rows below the origin lie inside the wall. A faint
// shimmer runs along it over the frames.
SpriteDef wall_line() {
    SpriteDef d;
    d.name = "spr_wall_line";
    d.width = 60;
    d.height = 12;
    d.xorigin = 30;
    d.yorigin = 4;
    d.frames = 8;
    d.paint = [](Canvas& c, int frame) {
        // Alpha by row: a glow on the open side, a bright core on the edge, a short glow inward.
        static constexpr double rows[12] = {0, 0.12, 0.35, 1, 1, 1, 0.5, 0.25, 0.1, 0.04, 0, 0};
        for (int x = 0; x < 60; ++x) {
            double shimmer = 0.86 + 0.14 * std::sin(two_pi * (x / 60.0 + frame / 8.0));
            auto v = static_cast<uint8_t>(std::lround(255 * shimmer));
            for (int y = 0; y < 12; ++y)
                c.set(x, y, rgba(v, v, v, static_cast<uint8_t>(std::lround(rows[y] * 255))));
        }
    };
    return d;
}

// A round soft light, centred.
SpriteDef flare() {
    SpriteDef d;
    d.name = "spr_flare";
    d.width = d.height = 256;
    d.xorigin = d.yorigin = 128;
    d.paint = [](Canvas& c, int) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128) / 128;
                double a = r >= 1 ? 0 : std::pow(1 - r, 2.2);
                c.set(x, y, white(a));
            }
    };
    return d;
}

// One cell, anchored at its top-left corner: a glowing band along the floor at its bottom edge.
SpriteDef light_stripe_image() {
    SpriteDef d;
    d.name = "spr_light_stripe";
    d.width = d.height = 60;
    d.paint = [](Canvas& c, int) {
        for (int y = 0; y < 60; ++y) {
            double a = y < 40 ? 0 : std::pow((y - 40) / 19.0, 2.0) * 0.8;
            if (y >= 57) a = 1;
            for (int x = 0; x < 60; ++x) c.set(x, y, white(a));
        }
    };
    return d;
}

// Fades from full at its left edge to nothing at its right; drawn turned upward over a floor.
SpriteDef light_gradient() {
    SpriteDef d;
    d.name = "spr_light_gradient";
    d.width = d.height = 240;
    d.paint = [](Canvas& c, int) {
        for (int x = 0; x < 240; ++x) {
            double a = std::pow(1 - x / 240.0, 1.6);
            for (int y = 0; y < 240; ++y) c.set(x, y, white(a));
        }
    };
    return d;
}

}  // namespace

void register_styling_sprites(Game& g) {
    g.sprites.add(wall_line());
    g.sprites.add(flare());
    g.sprites.add(light_stripe_image());
    g.sprites.add(light_gradient());
}

}  // namespace vk
