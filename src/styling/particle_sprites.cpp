// The images of the shared particle types. All are white with soft alpha, centred on their origin;
// the particle's colour tints them. Frames are variants that a type shows at random, except the shot
// impact, whose frames play over the particle's life.
#include <algorithm>
#include <cmath>

#include "styling/shared_particles.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

uint32_t white(double alpha) {
    return rgba(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

SpriteDef centred(const char* name, int w, int h, int frames) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    return d;
}

// A radial glow: alpha (1 - r)^hardness inside the radius r_px around the centre.
void glow(Canvas& c, double cx, double cy, double r_px, double hardness, double strength = 1) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r_px;
            if (r >= 1) continue;
            double a = std::pow(1 - r, hardness) * strength;
            double before = ((c.get(x, y) >> 24) & 0xFF) / 255.0;
            c.set(x, y, white(std::max(a, before)));
        }
}

// Four-pointed sparks, turned a little further each frame.
SpriteDef spark() {
    SpriteDef d = centred("spr_part_spark", 24, 24, 4);
    d.paint = [](Canvas& c, int f) {
        const float m = 12;
        float turn = static_cast<float>(f) * 0.2f;
        for (int k = 0; k < 4; ++k) {
            float a = turn + static_cast<float>(k) * static_cast<float>(pi) / 2;
            float len = k % 2 ? 7.f : 11.f;
            c.line(m, m, m + std::cos(a) * len, m + std::sin(a) * len, 2, white(1));
        }
        glow(c, m, m, 5, 1.5);
    };
    return d;
}

// Small soft lights of three hardnesses.
SpriteDef small_flare() {
    SpriteDef d = centred("spr_part_small_flare", 32, 32, 3);
    d.paint = [](Canvas& c, int f) { glow(c, 16, 16, 15, 1.2 + f * 0.6); };
    return d;
}

// Small squares: full, with a darker core, with a bevel, and a slim bar.
SpriteDef small_square() {
    SpriteDef d = centred("spr_part_small_square", 32, 32, 4);
    d.paint = [](Canvas& c, int f) {
        switch (f) {
            case 0: c.rect(4, 4, 28, 28, white(1)); break;
            case 1:
                c.rect(4, 4, 28, 28, white(1));
                c.rect(10, 10, 22, 22, white(0.75));
                break;
            case 2:
                c.rect(4, 4, 28, 28, white(0.85));
                c.rect(4, 4, 28, 8, white(1));
                c.rect(4, 4, 8, 28, white(1));
                break;
            default: c.rect(6, 8, 26, 24, white(1)); break;
        }
    };
    return d;
}

// Cell-sized squares with worn edges, in the manner of the background pattern's tiles.
SpriteDef bg_square() {
    SpriteDef d = centred("spr_part_bg_square", 60, 60, 4);
    d.paint = [](Canvas& c, int f) {
        c.round_rect(2, 2, 58, 58, 3.f + static_cast<float>(f) * 2.f, white(1));
        // A notch in a different corner on each frame.
        float nx = f % 2 ? 44 : 2, ny = f / 2 ? 44 : 2;
        c.rect(nx, ny, nx + 14, ny + 14, white(0.55));
    };
    return d;
}

// Irregular crumbs: polygons of five to eight corners.
SpriteDef crumb() {
    SpriteDef d = centred("spr_part_crumb", 24, 24, 4);
    d.paint = [](Canvas& c, int f) {
        const int corners = 5 + f;
        const float m = 12;
        for (int k = 0; k < corners; ++k) {
            // A fixed wobble per corner, so that each frame keeps its own outline.
            float r0 = 7.f + 3.f * static_cast<float>(std::sin(k * 2.3 + f * 1.7));
            float r1 = 7.f + 3.f * static_cast<float>(std::sin((k + 1) * 2.3 + f * 1.7));
            float a0 = static_cast<float>(2 * pi * k / corners), a1 = static_cast<float>(2 * pi * (k + 1) / corners);
            c.triangle(m, m, m + std::cos(a0) * r0, m + std::sin(a0) * r0, m + std::cos(a1) * r1,
                       m + std::sin(a1) * r1, white(1));
        }
    };
    return d;
}

// Rings of three widths.
SpriteDef circle() {
    SpriteDef d = centred("spr_part_circle", 64, 64, 3);
    d.paint = [](Canvas& c, int f) { c.ring(32, 32, 28, 3.f + static_cast<float>(f) * 2.f, white(1)); };
    return d;
}

// A flash that opens into a ring and thins out; played once over the particle's life.
SpriteDef shot_impact() {
    SpriteDef d = centred("spr_part_shot_impact", 48, 48, 6);
    d.paint = [](Canvas& c, int f) {
        double t = f / 5.0;
        if (f < 2) glow(c, 24, 24, 10 + 6 * f, 1.0);
        float r = static_cast<float>(6 + 16 * t);
        c.ring(24, 24, r, static_cast<float>(5 - 3.5 * t), white(1 - 0.6 * t));
    };
    return d;
}

// Two overlapping lights side by side.
SpriteDef double_flare() {
    SpriteDef d = centred("spr_part_double_flare", 48, 48, 3);
    d.paint = [](Canvas& c, int f) {
        double off = 6 + 2 * f;
        glow(c, 24 - off, 24, 14, 1.6);
        glow(c, 24 + off, 24, 14, 1.6);
        glow(c, 24, 24, 6, 1.0);
    };
    return d;
}

// A bubble with its highlight; the later frames burst it.
SpriteDef bubble() {
    SpriteDef d = centred("spr_part_bubble", 32, 32, 4);
    d.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.circle(16, 16, 13, white(0.2));
            c.ring(16, 16, 13, 2, white(1));
            c.circle(11, 11, 3, white(0.9));
            return;
        }
        for (int k = 0; k < 8; ++k) {
            double a = 2 * pi * k / 8;
            float r0 = static_cast<float>(6 + 3 * f), r1 = r0 + 3;
            c.line(static_cast<float>(16 + std::cos(a) * r0), static_cast<float>(16 + std::sin(a) * r0),
                   static_cast<float>(16 + std::cos(a) * r1), static_cast<float>(16 + std::sin(a) * r1), 2,
                   white(1 - 0.25 * f));
        }
    };
    return d;
}

// The digits 0 and 1.
SpriteDef zero_one() {
    SpriteDef d = centred("spr_part_zero_one", 10, 14, 2);
    d.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.ring(5, 7, 4, 1.6f, white(1));
            c.ring(5, 7, 4.6f, 0.8f, white(0.6));
        } else {
            c.line(5, 1.5f, 5, 12.5f, 2, white(1));
            c.line(5, 1.5f, 2.5f, 4, 1.6f, white(1));
            c.line(2.5f, 12.5f, 7.5f, 12.5f, 1.6f, white(1));
        }
    };
    return d;
}

}  // namespace

void register_particle_sprites(Game& g) {
    for (SpriteDef d : {spark(), small_flare(), small_square(), bg_square(), crumb(), circle(), shot_impact(),
                        double_flare(), bubble(), zero_one()})
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
}

}  // namespace vk
