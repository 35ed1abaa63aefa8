// The images of the effect objects and the decoration. White with alpha (the snippet and the
// decoration in grey tones); their owners tint them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

// Clamped before the cast, since an alpha above 1 would exceed 255 and wrap in eight bits. An
// alpha of 0.25 becomes 63.75 and rounds to 64.
uint32_t white(double alpha) {
    return rgba(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}
uint32_t grey(int v, double alpha = 1) {
    const auto c = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(c, c, c, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

SpriteDef centred(const char* name, int w, int h, int frames = 1) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    return d;
}

// A rounded lump of the snail's body with a lighter rim.
SpriteDef gib() {
    SpriteDef d = centred("spr_fx_gib", 24, 24);
    d.paint = [](Canvas& c, int) {
        c.circle(12, 12, 10, white(1));
        c.ring(12, 12, 10, 1.5f, white(0.6));
    };
    return d;
}

// A jagged bolt from the centre outward; each frame forks differently.
SpriteDef lightning() {
    SpriteDef d = centred("spr_fx_lightning", 192, 192, 4);
    d.paint = [](Canvas& c, int f) {
        // The seed depends on the frame alone, so painting a frame again gives the same bolt.
        uint32_t s = 71u + 977u * static_cast<uint32_t>(f);
        // A linear congruential step that relies on unsigned wrap-around. Dropping the low 8 bits
        // leaves 24, and dividing by 2^24 gives a value from 0 up to but not including 1.
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return (s >> 8) / 16777216.0;
        };
        for (int arm = 0; arm < 3; ++arm) {
            double a = next() * 2 * pi, px = 96, py = 96;
            for (int k = 0; k < 7; ++k) {
                // Each segment bends by at most 0.7 radians either way, which keeps an arm running
                // outward in general while still looking jagged.
                a += (next() - 0.5) * 1.4;
                const double len = 8 + next() * 8;
                const double nx = px + std::cos(a) * len, ny = py + std::sin(a) * len;
                // The core thins from 4 to 1.6 over the seven segments, and the faint glow around
                // it from 10 to 4.
                c.line(static_cast<float>(px), static_cast<float>(py), static_cast<float>(nx), static_cast<float>(ny),
                       static_cast<float>(4 - k * 0.4), white(1));
                c.line(static_cast<float>(px), static_cast<float>(py), static_cast<float>(nx), static_cast<float>(ny),
                       static_cast<float>(10 - k), white(0.25));
                px = nx;
                py = ny;
            }
        }
    };
    return d;
}

// A four-pointed spark; the frames differ in the length of their points.
SpriteDef spark() {
    SpriteDef d = centred("spr_fx_spark", 32, 32, 3);
    d.paint = [](Canvas& c, int f) {
        // The points reach 10, 13 and 16 pixels from the centre; 16 is half the sprite, so a
        // larger step or a fourth frame would need a bigger canvas.
        const float r = 10.f + 3.f * f;
        c.line(16 - r, 16, 16 + r, 16, 2, white(1));
        c.line(16, 16 - r, 16, 16 + r, 2, white(1));
        c.circle(16, 16, 3, white(1));
    };
    return d;
}

// A soft four-pointed star computed pixel by pixel, with its brightness in the alpha.
SpriteDef sparkle() {
    SpriteDef d = centred("spr_fx_sparkle", 48, 48);
    d.paint = [](Canvas& c, int) {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Adding 0.5 samples pixel centres, which makes the star symmetric about 24 on the
                // 48 pixel grid.
                const double dx = std::fabs(x + 0.5 - 24), dy = std::fabs(y + 0.5 - 24);
                // The root of dx times dy is small near the axes and grows fast on the diagonals,
                // which draws out the points; the distance term fades them. Pixel (34, 24) gives
                // about 0.27, while (31, 31), about as far from the centre, falls below 0 and is
                // cut off.
                const double star = std::max(0.0, 1 - std::sqrt(dx * dy) / 6 - std::hypot(dx, dy) / 30);
                if (star > 0) c.set(x, y, white(star));
            }
    };
    return d;
}

// A torn scrap of paper: a lit and a shaded face (the flips of a spinning scrap).
SpriteDef paper_snippet() {
    SpriteDef d = centred("spr_fx_paper_snippet", 20, 14, 3);
    d.paint = [](Canvas& c, int f) {
        // Only frame 1 is the shaded face, with tones 170 and 140; frames 0 and 2 look alike with
        // 255 and 225.
        const int tone = f == 1 ? 170 : 255;
        c.triangle(1, 3, 19, 1, 17, 13, grey(tone));
        c.triangle(1, 3, 17, 13, 3, 12, grey(tone - 30));
    };
    return d;
}

}  // namespace

void register_effect_sprites(Game& g) {
    // Taken by value because the elements of an initializer list are const: the copy can be moved
    // into the sprite list. A sprite already registered under the same name is kept, so calling
    // this again adds nothing.
    for (SpriteDef d : {gib(), lightning(), spark(), sparkle(), paper_snippet()})
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
}

}  // namespace vk

namespace vk {

namespace {

// Both unnamed namespaces here form one scope, so a helper added to either must not repeat a name
// and signature from the other.
uint32_t tone(int v, double alpha = 1) {
    const auto c = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(c, c, c, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

// Sets no origin, unlike centred; images that should turn about their middle set it themselves.
SpriteDef corner(const char* name, int w, int h) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    return d;
}

}  // namespace

// The decoration's images, in grey tones that the palette tints.
void register_decoration_sprites(Game& g) {
    std::vector<SpriteDef> defs;
    {
        SpriteDef d = corner("spr_connection_cable", 60, 60);
        d.paint = [](Canvas& c, int) {
            // The band spans the full width, so cables placed side by side join. The brighter
            // strip on top still shows as a highlight after tinting.
            c.rect(0, 26, 60, 34, tone(200));
            c.rect(0, 28, 60, 30, tone(255));
        };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_arrow_tooltip", 60, 60);
        d.xorigin = d.yorigin = 30;
        d.paint = [](Canvas& c, int) {
            c.triangle(30, 52, 8, 24, 52, 24, tone(255));
            c.rect(22, 6, 38, 26, tone(255));
        };
        defs.push_back(std::move(d));
    }
    {
        // Full at its bottom edge, fading upward.
        SpriteDef d = corner("spr_goal_gradient", 60, 240);
        d.paint = [](Canvas& c, int) {
            // Dividing by 239, the last row, makes the alpha run exactly from 0 at the top to 1 at
            // the bottom. The power of 1.5 keeps the upper half faint: row 119 has about 0.35.
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 60; ++x) c.set(x, y, tone(255, std::pow(y / 239.0, 1.5)));
        };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_laser_wire", 60, 60);
        d.paint = [](Canvas& c, int) {
            c.rect(0, 28, 60, 32, tone(255));
            // Beads sit at 6, 18, 30, 42 and 54. The margin of 6 at both ends is half the spacing,
            // so the 12 pixel rhythm continues across adjoining wires.
            for (int x = 6; x < 60; x += 12) c.circle(static_cast<float>(x), 30, 3, tone(255));
        };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_cat_sticker", 60, 60);
        d.xorigin = d.yorigin = 30;
        d.paint = [](Canvas& c, int) {
            c.circle(30, 34, 18, tone(255));
            c.triangle(14, 26, 18, 6, 28, 18, tone(255));
            c.triangle(46, 26, 42, 6, 32, 18, tone(255));
            // Eyes and nose use a dark tone so that they stay visible against the face once both
            // are tinted.
            c.circle(23, 32, 3, tone(40));
            c.circle(37, 32, 3, tone(40));
            c.triangle(27, 38, 33, 38, 30, 42, tone(40));
        };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_just_black", 60, 60);
        // Painted full white, so the tint alone decides the colour shown.
        d.paint = [](Canvas& c, int) { c.fill(tone(255)); };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_cage_tile", 60, 60);
        d.paint = [](Canvas& c, int) {
            // Bars 4 pixels wide, 16 apart; the two rects below close the tile at top and bottom.
            for (float k : {4.f, 20.f, 36.f, 52.f}) c.rect(k, 0, k + 4, 60, tone(255));
            c.rect(0, 0, 60, 4, tone(255));
            c.rect(0, 56, 60, 60, tone(255));
        };
        defs.push_back(std::move(d));
    }
    {
        SpriteDef d = corner("spr_tech_01", 60, 60);
        // The centre origin keeps the tile in place under its quarter turns and rotation_speed.
        d.xorigin = d.yorigin = 30;
        d.paint = [](Canvas& c, int) {
            c.line(4, 30, 26, 30, 3, tone(255));
            c.line(26, 30, 38, 14, 3, tone(255));
            c.line(38, 14, 56, 14, 3, tone(255));
            c.line(30, 56, 30, 40, 3, tone(255));
            c.circle(26, 30, 4, tone(255));
            c.circle(38, 14, 4, tone(255));
            c.ring(30, 40, 5, 2, tone(255));
        };
        defs.push_back(std::move(d));
    }
    // By reference, as the list is local and its entries can be moved out. Names already
    // registered are skipped here too.
    for (SpriteDef& d : defs)
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
}

}  // namespace vk
