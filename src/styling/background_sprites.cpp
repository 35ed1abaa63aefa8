// The images of the backgrounds, the disco lights, the snow and the brain fire. White with alpha;
// their owners tint them with the palette.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

// The clamp must come before the narrowing to a byte: an alpha of 1.2 would give 306, which wraps
// to 50 and turns a bright pixel faint.
uint32_t white(double alpha) {
    return rgba(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

// A small fixed generator for the art, so every run paints the same pictures.
struct ArtRng {
    uint32_t s;
    double next() {
        // A linear congruential step that relies on unsigned overflow wrapping at 2^32. The low
        // bits of such a generator repeat quickly, so the top 24 are used; dividing by 2^24 gives
        // a value from 0 up to but not including 1.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

// A soft round dot stamped with wrap-around, so the image tiles without seams.
void soft_dot(Canvas& c, double cx, double cy, double r, double peak) {
    const int w = c.width(), h = c.height();
    const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
    const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance from the pixel's centre as a fraction of the radius. Pixels at 1 or more
            // are skipped, since the squared falloff below would start to rise again past the
            // edge.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d >= 1) continue;
            const double a = peak * std::pow(1 - d, 2.0);
            // In C++ the remainder keeps the sign of the left side, so a second step is needed
            // left of or above the image: with w = 32, x = -3 gives -3, then 29.
            const int wx = ((x % w) + w) % w, wy = ((y % h) + h) % h;
            const uint32_t old = c.get(wx, wy);
            // Alpha sits in the top byte. Dots add to the alpha already there, capped at 1, so
            // overlapping dots brighten each other instead of replacing one another.
            const double prev = (old >> 24) / 255.0;
            c.set(wx, wy, white(std::min(1.0, prev + a)));
        }
}

// ---- the pattern textures: 20 frames of 32 x 32, each a tile that repeats ----

void pattern(Canvas& c, int f) {
    const float m = 16;
    switch (f) {
        case 0:  // the default: a diamond at the tile's centre
            c.triangle(16, 6, 26, 16, 6, 16, white(1));
            c.triangle(6, 16, 26, 16, 16, 26, white(1));
            break;
        case 1:  // sandstorm: diagonal streaks
            // Each streak moves 32 across in 32 down, so it leaves the bottom at the x where
            // another one starts at the top of the tile below. Starting at -32 fills the lower
            // left corner.
            for (int k = -32; k < 64; k += 8) c.line(static_cast<float>(k), 0, static_cast<float>(k + 32), 32, 1.6f, white(0.8));
            break;
        case 2: c.circle(m, m, 7, white(1)); break;
        case 3:
            c.rect(14, 4, 18, 28, white(1));
            c.rect(4, 14, 28, 18, white(1));
            break;
        case 4: c.rect(0, 0, 32, 8, white(1)); break;
        case 5:
            c.rect(0, 0, 16, 16, white(1));
            c.rect(16, 16, 32, 32, white(1));
            break;
        case 6: c.triangle(16, 5, 27, 26, 5, 26, white(1)); break;
        case 7: c.ring(m, m, 9, 3, white(1)); break;
        case 8:
            for (int x = 0; x < 32; ++x) {
                // One whole sine period spans the 32 columns, so the wave meets itself at the
                // tile's left and right edges. A different width needs the divisor changed with
                // it.
                const float y = static_cast<float>(16 + 6 * std::sin(2 * pi * x / 32));
                c.rect(static_cast<float>(x), y - 2, static_cast<float>(x + 1), y + 2, white(1));
            }
            break;
        case 9:
            c.line(4, 4, 28, 28, 3, white(1));
            c.line(28, 4, 4, 28, 3, white(1));
            break;
        case 10:
            c.ring(m, m, 12, 1.5f, white(1));
            c.circle(m, m, 3, white(1));
            break;
        case 11:
            for (int y = 4; y < 32; y += 8)
                for (int x = 4; x < 32; x += 8) c.circle(static_cast<float>(x), static_cast<float>(y), 2, white(1));
            break;
        case 12:
            // Four zigzags of 8 pixels, each starting and ending at y = 24, so the line joins up
            // across tiles.
            for (int x = 0; x < 32; x += 8) {
                c.line(static_cast<float>(x), 24, static_cast<float>(x + 4), 8, 2, white(1));
                c.line(static_cast<float>(x + 4), 8, static_cast<float>(x + 8), 24, 2, white(1));
            }
            break;
        case 13:
            c.rect(6, 6, 26, 8, white(1));
            c.rect(6, 24, 26, 26, white(1));
            c.rect(6, 6, 8, 26, white(1));
            c.rect(24, 6, 26, 26, white(1));
            break;
        case 14: c.rect(10, 2, 22, 30, white(1)); break;
        case 15: c.rect(2, 10, 30, 22, white(1)); break;
        case 16:  // smooth: one soft glow
            // The radius equals half the tile, so the glow reaches zero just at the edges and
            // repeats without a seam.
            soft_dot(c, 16, 16, 16, 0.9);
            break;
        case 17:
            c.ring(10, 20, 5, 1.5f, white(1));
            c.ring(24, 8, 3, 1.2f, white(1));
            c.circle(8.5f, 18.5f, 1.2f, white(1));
            break;
        case 18:
            for (int x = 0; x < 32; ++x) {
                const float y = static_cast<float>(10 + 3 * std::sin(2 * pi * x / 32));
                c.rect(static_cast<float>(x), y, static_cast<float>(x + 1), y + 1.5f, white(1));
                c.rect(static_cast<float>(x), y + 14, static_cast<float>(x + 1), y + 15.5f, white(0.6));
            }
            break;
        default:  // underwater 3: the net of caustics
            c.line(0, 10, 14, 4, 1.5f, white(1));
            c.line(14, 4, 32, 12, 1.5f, white(1));
            c.line(14, 4, 18, 26, 1.5f, white(1));
            c.line(0, 24, 18, 26, 1.5f, white(1));
            c.line(18, 26, 32, 22, 1.5f, white(1));
            break;
    }
}

SpriteDef backdraw_textures() {
    SpriteDef d;
    d.name = "spr_backdraw_textures";
    d.width = d.height = 32;
    // Must agree with the switch in pattern: frames 0 to 18 have a case and 19 takes the default,
    // which any higher frame would repeat.
    d.frames = 20;
    // Each frame its own texture: the background samples it with texture repeat.
    d.own_texture = true;
    d.paint = pattern;
    return d;
}

// ---- the light-ocean layers: frame 0 the finest, frame 3 the farthest and softest ----

SpriteDef light_ocean() {
    SpriteDef d;
    d.name = "spr_light_ocean";
    d.width = d.height = 1024;
    d.xorigin = d.yorigin = 512;
    d.frames = 4;
    d.own_texture = true;
    d.paint = [](Canvas& c, int f) {
        // Seeding from the frame number makes each layer different, yet the same whenever it is
        // painted and whatever was painted before it.
        ArtRng r{static_cast<uint32_t>(977 + 131 * f)};
        // These three tables are indexed by the frame, so each needs as many entries as d.frames.
        static constexpr int counts[4] = {420, 160, 60, 18};
        static constexpr double radii[4] = {5, 14, 36, 120};
        static constexpr double peaks[4] = {0.95, 0.6, 0.35, 0.22};
        for (int k = 0; k < counts[f]; ++k) {
            // The radius varies from 0.4 to 1.4 times the table value: 2 to 7 pixels on frame 0,
            // 48 to 168 on frame 3.
            const double rad = radii[f] * (0.4 + r.next());
            soft_dot(c, r.next() * 1024, r.next() * 1024, rad, peaks[f] * (0.5 + 0.5 * r.next()));
        }
    };
    return d;
}

SpriteDef universe_square() {
    SpriteDef d;
    d.name = "spr_universe_square";
    d.width = d.height = 128;
    d.xorigin = d.yorigin = 64;
    d.own_texture = true;
    d.paint = [](Canvas& c, int) {
        c.rect(40, 40, 88, 44, white(1));
        c.rect(40, 84, 88, 88, white(1));
        c.rect(40, 40, 44, 88, white(1));
        c.rect(84, 40, 88, 88, white(1));
        // Adds a faint haze inside the square and up to 16 pixels beyond its sides; the bars are
        // already at full alpha and stay capped there.
        soft_dot(c, 64, 64, 40, 0.25);
    };
    return d;
}

SpriteDef light_small_flare() {
    SpriteDef d;
    d.name = "spr_light_small_flare";
    d.width = d.height = 64;
    d.xorigin = d.yorigin = 32;
    d.paint = [](Canvas& c, int) {
        soft_dot(c, 32, 32, 10, 1);
        c.line(32, 8, 32, 56, 1.5f, white(0.7));
        c.line(8, 32, 56, 32, 1.5f, white(0.7));
    };
    return d;
}

SpriteDef backpattern_image() {
    SpriteDef d;
    d.name = "spr_backpattern";
    d.width = d.height = 160;
    d.xorigin = d.yorigin = 80;
    d.paint = [](Canvas& c, int) {
        c.ring(80, 80, 70, 3, white(0.5));
        c.ring(80, 80, 46, 2, white(0.35));
        // The corners average to (80, 80), the origin, so the triangle stays centred when the
        // sprite is turned.
        c.triangle(80, 40, 115, 100, 45, 100, white(0.2));
    };
    return d;
}

SpriteDef snowflake() {
    SpriteDef d;
    d.name = "spr_snowflake";
    d.width = d.height = 32;
    d.xorigin = d.yorigin = 16;
    d.paint = [](Canvas& c, int) {
        // Six arms, 60 degrees apart and 13 long. Each carries two barbs that start 8 from the
        // centre and lean 0.7 radians, about 40 degrees, to either side of the arm.
        for (int k = 0; k < 6; ++k) {
            const double a = k * pi / 3;
            const float ex = static_cast<float>(16 + 13 * std::cos(a)), ey = static_cast<float>(16 + 13 * std::sin(a));
            c.line(16, 16, ex, ey, 2, white(1));
            const float mx = static_cast<float>(16 + 8 * std::cos(a)), my = static_cast<float>(16 + 8 * std::sin(a));
            for (double side : {-0.7, 0.7})
                c.line(mx, my, static_cast<float>(mx + 4 * std::cos(a + side)),
                       static_cast<float>(my + 4 * std::sin(a + side)), 1.4f, white(1));
        }
        c.circle(16, 16, 2.5f, white(1));
    };
    return d;
}

SpriteDef fire() {
    SpriteDef d;
    d.name = "spr_fire";
    d.width = 32;
    d.height = 48;
    d.xorigin = 16;
    d.yorigin = 40;
    d.frames = 4;
    d.paint = [](Canvas& c, int f) {
        // Over the four frames the sway is 0, 3, 0, -3, so the animation loops smoothly. Only the
        // tips move, the inner one half as far and the other way: on frame 1 they are at x = 19
        // and 14.5.
        const float sway = static_cast<float>(3 * std::sin(f * pi / 2));
        c.ellipse(16, 34, 11, 12, white(0.8));
        c.triangle(5, 34, 27, 34, 16 + sway, 2, white(0.8));
        c.ellipse(16, 36, 6, 7, white(1));
        c.triangle(10, 36, 22, 36, 16 - sway * 0.5f, 14, white(1));
    };
    return d;
}

// A beam pointing right from its origin, widening and fading with the distance.
SpriteDef disco_light_image() {
    SpriteDef d;
    d.name = "spr_disco_light";
    d.width = 512;
    d.height = 160;
    d.yorigin = 80;
    d.paint = [](Canvas& c, int) {
        for (int x = 0; x < 512; ++x) {
            const double t = x / 512.0;
            // The half-width grows from 6 to just under 80, which is half the image height, so the
            // beam fills the far end without being cut off.
            const double half = 6 + 74 * t;
            for (int y = 0; y < 160; ++y) {
                const double off = std::fabs(y + 0.5 - 80) / half;
                if (off >= 1) continue;
                // Fades across the beam by the squared offset and along it by the other two
                // factors: on the axis at half length, 0.574 * 0.8 is about 0.46.
                const double a = (1 - off * off) * std::pow(1 - t, 0.8) * (0.6 + 0.4 * (1 - t));
                c.set(x, y, white(a));
            }
        }
        soft_dot(c, 6, 80, 10, 1);
    };
    return d;
}

SpriteDef disco_lights_image() {
    SpriteDef d;
    d.name = "spr_disco_lights";
    d.width = d.height = 256;
    d.xorigin = d.yorigin = 128;
    d.paint = [](Canvas& c, int) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                auto glow = [&](double cx, double cy) {
                    const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / 70;
                    // The test also protects pow, which returns NaN for a negative base with a
                    // fractional exponent.
                    return r >= 1 ? 0.0 : std::pow(1 - r, 1.5);
                };
                const double rr = glow(100, 100), gg = glow(156, 110), bb = glow(128, 156);
                const double a = std::min(1.0, rr + gg + bb);
                // Skips pixels that no light reaches, which also keeps the channel division by a
                // from dividing by zero.
                if (a <= 0) continue;
                auto ch = [&](double v) { return static_cast<uint8_t>(std::lround(std::min(1.0, v / a) * 255)); };
                // Each channel takes its own glow plus 30% of the other two, divided by a because
                // alpha already carries the strength. With red alone at 0.5, red is full and green
                // and blue are 0.15 / 0.5, or 30%. Unlike its neighbours, this image therefore has
                // colours of its own.
                c.set(x, y, rgba(ch(rr + 0.3 * (gg + bb)), ch(gg + 0.3 * (rr + bb)), ch(bb + 0.3 * (rr + gg)),
                                 static_cast<uint8_t>(std::lround(a * 255))));
            }
    };
    return d;
}

}  // namespace

// A name that is already registered is skipped, so an earlier definition wins and a repeated call
// adds nothing.
void register_background_sprites(Game& g) {
    // The loop variable is a copy of the list's element, so it can be moved into the registry once
    // its name has been looked up.
    for (SpriteDef d : {backdraw_textures(), light_ocean(), universe_square(), light_small_flare(), backpattern_image(),
                        snowflake(), fire(), disco_light_image(), disco_lights_image()})
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
}

}  // namespace vk
