/*
 * Draws one particle as a tinted sprite, taking either the particle's own sprite or a built-in
 * white picture of its shape. The pictures are registered as ordinary sprites the first time a
 * particle without a sprite is drawn, each with a painter that fills its canvas when the picture
 * is needed. From then on they go through the same sprite drawing as the rest.
 */
#include <cmath>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr int shape_px = 64;
// Shape numbers from this count up fall back to shape 0, so a new shape needs this raised as well
// as a case in paint_shape.
constexpr int shape_count = 14;

// Soft white pictures of the particle shapes; the particle's colour tints them.
void paint_shape(Canvas& c, int shape) {
    const float m = shape_px / 2.f;
    const uint32_t white = rgba(255, 255, 255);
    switch (static_cast<PartShape>(shape)) {
    case PartShape::pixel: c.rect(m - 1, m - 1, m + 1, m + 1, white); break;
    case PartShape::disk: c.circle(m, m, m - 2, white); break;
    case PartShape::square: c.rect(4, 4, shape_px - 4, shape_px - 4, white); break;
    case PartShape::line: c.rect(2, m - 2, shape_px - 2, m + 2, white); break;
    case PartShape::star:
        for (int k = 0; k < 5; ++k) {
            // Points are 72 degrees apart; the quarter turn back aims the first one up, since y
            // grows downward: k = 0 puts its tip at (32, 2).
            float a = static_cast<float>(k) * 72.f * 3.14159265f / 180.f - 1.5708f;
            c.triangle(m, m, m + std::cos(a - 0.35f) * 10, m + std::sin(a - 0.35f) * 10,
                       m + std::cos(a) * (m - 2), m + std::sin(a) * (m - 2), white);
            c.triangle(m, m, m + std::cos(a + 0.35f) * 10, m + std::sin(a + 0.35f) * 10,
                       m + std::cos(a) * (m - 2), m + std::sin(a) * (m - 2), white);
        }
        break;
    case PartShape::circle: c.ring(m, m, m - 4, 3, white); break;
    case PartShape::ring: c.ring(m, m, m - 6, 8, white); break;
    case PartShape::sphere:
    case PartShape::flare:
    case PartShape::cloud:
    case PartShape::smoke:
    case PartShape::explosion:
        // Radial falloff: soft round glows of different hardness.
        for (int y = 0; y < shape_px; ++y)
            for (int x = 0; x < shape_px; ++x) {
                float dx = (static_cast<float>(x) + 0.5f - m) / m, dy = (static_cast<float>(y) + 0.5f - m) / m;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d >= 1) continue;
                float hard = static_cast<PartShape>(shape) == PartShape::sphere ? 0.3f
                             : static_cast<PartShape>(shape) == PartShape::flare ? 2.5f
                                                                                  : 1.2f;
                // A larger exponent fades faster: halfway out (d = 0.5) alpha is about 0.81 for
                // the sphere, 0.44 for the cloud group and 0.18 for the flare.
                float a = std::pow(1 - d, hard);
                c.set(x, y, rgba(255, 255, 255, static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255)));
            }
        break;
    case PartShape::spark:
        c.line(m, 4, m, shape_px - 4, 2, white);
        c.line(4, m, shape_px - 4, m, 2, white);
        break;
    case PartShape::snow:
        for (int k = 0; k < 3; ++k) {
            float a = static_cast<float>(k) * 3.14159265f / 3.f;
            c.line(m - std::cos(a) * (m - 4), m - std::sin(a) * (m - 4), m + std::cos(a) * (m - 4),
                   m + std::sin(a) * (m - 4), 3, white);
        }
        break;
    }
}

}  // namespace

SpriteId Draw::particle_shape_sprite(int shape) {
    if (shape < 0 || shape >= shape_count) shape = 0;
    // All shapes are added in one go and in order, so a shape's number is its index here.
    if (particle_shapes_.empty()) {
        for (int s = 0; s < shape_count; ++s) {
            SpriteDef d;
            d.name = "__particle_shape_" + std::to_string(s);
            d.width = d.height = shape_px;
            d.xorigin = d.yorigin = shape_px / 2.0;
            // The painter can run after this loop has ended, so it holds its own copy of s.
            d.paint = [s](Canvas& c, int) { paint_shape(c, s); };
            particle_shapes_.push_back(game_.sprites.add(std::move(d)));
        }
    }
    return particle_shapes_[static_cast<size_t>(shape)];
}

void Draw::particle(const ParticleQuad& q) {
    SpriteId s = q.sprite >= 0 ? q.sprite : particle_shape_sprite(static_cast<int>(q.shape));
    BlendMode before = blend_mode();
    if (q.additive) set_blend_mode(BlendMode::add);
    sprite_ext(s, q.frame, q.x, q.y, q.xscale, q.yscale, q.angle, q.colour, q.alpha);
    // Puts back the caller's blend mode, which need not be normal.
    if (q.additive) set_blend_mode(before);
}

}  // namespace vk
