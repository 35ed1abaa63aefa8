// The images of the icicles, fireworks, bad balls, bombs and placed lasers. Painted in greys and
// white and tinted by the instance's blend colour (the trap colour mostly), so white shows the full
// colour. Lethal shapes carry masks that match what is drawn.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "elements/squid_traps.hpp"
#include "runtime/random.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

// Clamps before narrowing, because converting a double outside the range of uint8_t is undefined.
// Fractions are cut off, not rounded: an alpha of 63.75 becomes 63.
uint32_t grey(double v, double a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0.0, 255.0)));
}

// A mask of the pixels `inside` accepts, with the mask box fitted to them.
void precise_from(SpriteDef& d, const std::function<bool(double, double)>& inside) {
    // One byte per pixel, row after row; the index is y * width + x.
    std::vector<uint8_t> bits(static_cast<size_t>(d.width) * d.height, 0);
    // The box starts inside out, so the first accepted pixel sets all four edges. If `inside`
    // accepts nothing it stays that way, with left at the width and right at -1.
    int l = d.width, t = d.height, r = -1, b = -1;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (inside(x + 0.5, y + 0.5)) {
                // The test above samples the middle of the pixel, as the painters do, so mask and
                // picture are judged at the same points.
                bits[static_cast<size_t>(y) * d.width + x] = 1;
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    d.mask = MaskShape::precise;
    d.precise = {std::move(bits)};
    // The edges are inclusive: right and bottom are the indices of the last accepted column and
    // row.
    d.bbox_left = l, d.bbox_top = t, d.bbox_right = r, d.bbox_bottom = b;
}

// Edges are inclusive pixel indices, so a full 60 pixel image is 0 to 59.
void box_mask(SpriteDef& d, int l, int t, int r, int b) {
    d.mask = MaskShape::box;
    d.bbox_left = l, d.bbox_top = t, d.bbox_right = r, d.bbox_bottom = b;
}

// A soft round glow: white at the centre fading to nothing at the rim.
void glow(Canvas& c, double cx, double cy, double r, double peak = 255) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // The distance is a share of the radius, 0 at the centre and 1 at the rim. Squaring
            // the remainder makes the light drop fast: halfway out, a peak of 255 is down to 63.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1) c.blend(x, y, grey(255, peak * (1 - d) * (1 - d)));
        }
}

// ---- icicle: 36 x 64, origin (18, 64), the middle of its base; it points up (-y) ----
constexpr int ice_w = 36, ice_h = 64;
// The half width of the icicle at height y (0 at the tip, 64 at the base), slightly wavy per frame.
double ice_half(double y, int frame) {
    // The width grows quickly below the tip and then more slowly. At the base it is 2 + 15 = 17,
    // and the wave adds at most 5 percent, giving 17.85, which still fits the 18 pixels on either
    // side of the middle. Larger factors would cut the icicle off at the image's edge.
    const double t = std::clamp(y / ice_h, 0.0, 1.0);
    return (2 + 15 * std::pow(t, 0.8)) * (1 + 0.05 * std::sin(t * 9 + frame * 1.7));
}
bool ice_inside(double x, double y, int frame) { return y <= ice_h && std::fabs(x - ice_w / 2.0) < ice_half(y, frame); }

void add_ice_spike(Game& g) {
    SpriteDef d;
    d.name = "spr_ice_spike";
    d.width = ice_w;
    d.height = ice_h;
    d.xorigin = ice_w / 2.0;
    d.yorigin = ice_h;
    d.frames = 4;
    d.paint = [](Canvas& c, int frame) {
        for (int y = 0; y < ice_h; ++y)
            for (int x = 0; x < ice_w; ++x) {
                // The frame number only shifts the phase of the wave, so the four frames are the
                // same icicle with a slightly different outline.
                const double px = x + 0.5, py = y + 0.5, half = ice_half(py, frame);
                // Depth inside the outline in pixels: positive inside, negative outside.
                const double edge = half - std::fabs(px - ice_w / 2.0);
                if (edge <= -0.5) continue;
                // Smooths the outline over one pixel: a depth of -0.5 gives no cover, 0 gives half
                // and 0.5 or more gives full cover.
                const double cov = std::clamp(edge + 0.5, 0.0, 1.0);
                // Lit left face, shaded right face, a dark rim, a frost line down the middle.
                double v = px < ice_w / 2.0 ? 235 : 175;
                // The order decides what wins: the rim replaces the face's shade, and the frost
                // line below replaces both.
                if (edge < 1.6) v = 95;
                // The line leans: its middle is at x = 20 - 0.04 * y, about 19.6 near the tip and
                // 17.5 at the base. It starts below y 10, where the icicle is wide enough to hold
                // it.
                if (std::fabs(px - ice_w / 2.0 - 2 + py * 0.04) < 0.8 && py > 10) v = 255;
                c.blend(x, y, grey(v), static_cast<float>(cov));
            }
    };
    // Only the outline of frame 0 is sampled, and that one set of bits serves all four frames. The
    // wave keeps the others within two pixels of it.
    precise_from(d, [](double x, double y) { return ice_inside(x, y, 0); });
    g.sprites.add(d);
}

// ---- fireworks ----
void add_firework_sprites(Game& g) {
    SpriteDef ring;
    ring.name = "spr_warning_circle";
    ring.width = ring.height = 212;
    ring.xorigin = ring.yorigin = 106;
    ring.paint = [](Canvas& c, int) {
        c.ring(106, 106, 99, 3, grey(255));
        // Twelve ticks, 30 degrees apart, cross the ring from radius 88 to 100. For k = 3 the tick
        // runs from (106, 194) to (106, 206), still inside the 212 pixel image.
        for (int k = 0; k < 12; ++k) {
            const double a = k * pi / 6;
            c.line(static_cast<float>(106 + 88 * std::cos(a)), static_cast<float>(106 + 88 * std::sin(a)),
                   static_cast<float>(106 + 100 * std::cos(a)), static_cast<float>(106 + 100 * std::sin(a)), 3, grey(255));
        }
    };
    g.sprites.add(ring);

    SpriteDef rocket;
    rocket.name = "spr_firework_rocket";
    rocket.width = 12;
    rocket.height = 30;
    rocket.xorigin = 6;
    // The origin lies in the rocket's body, above the middle of the image, because the lower part
    // is flame.
    rocket.yorigin = 10;
    rocket.frames = 2;
    rocket.paint = [](Canvas& c, int frame) {
        c.triangle(6, 0, 1, 7, 11, 7, grey(255));
        c.rect(2, 7, 10, 19, grey(220));
        c.rect(2, 11, 10, 13, grey(140));
        // The flame flickers between two lengths.
        const float flame = frame == 0 ? 29.f : 25.f;
        c.triangle(2, 19, 10, 19, 6, flame, rgba(255, 255, 255, 170));
    };
    g.sprites.add(rocket);

    SpriteDef burst;
    burst.name = "spr_firework_burst";
    burst.width = burst.height = 96;
    burst.xorigin = burst.yorigin = 48;
    burst.frames = 3;
    burst.paint = [](Canvas& c, int frame) {
        // Frame 0 a ring of long sparks, 1 a denser ring between them, 2 the glowing core.
        Rng r(31 + static_cast<uint64_t>(frame));
        // The core needs no rays, so it returns before the loop. The generator above is made
        // afresh at each paint from a seed fixed per frame, so repainting gives the same sparks.
        if (frame == 2) {
            glow(c, 48, 48, 26, 255);
            return;
        }
        const int rays = frame == 0 ? 14 : 22;
        for (int k = 0; k < rays; ++k) {
            // Frame 1 is turned by half a ray step, about 8 degrees with 22 rays.
            const double a = (k + (frame == 1 ? 0.5 : 0)) * 2 * pi / rays;
            // Random shortening leaves frame 0 with rays of 38 to 44 pixels. With the 2.4 pixel
            // dot at the tip they end at 46.4 at most, inside the half width of 48.
            const double r0 = frame == 0 ? 10 : 6, r1 = (frame == 0 ? 44 : 32) - r.random(6);
            c.line(static_cast<float>(48 + r0 * std::cos(a)), static_cast<float>(48 + r0 * std::sin(a)),
                   static_cast<float>(48 + r1 * std::cos(a)), static_cast<float>(48 + r1 * std::sin(a)),
                   frame == 0 ? 2.2f : 1.6f, grey(255, 230));
            c.circle(static_cast<float>(48 + r1 * std::cos(a)), static_cast<float>(48 + r1 * std::sin(a)), 2.4f,
                     grey(255));
        }
    };
    g.sprites.add(burst);

    SpriteDef flare;
    flare.name = "spr_trap_flare";
    flare.width = flare.height = 48;
    flare.xorigin = flare.yorigin = 24;
    // The radius equals half the image, so the light reaches zero just at the edges and no square
    // border shows.
    flare.paint = [](Canvas& c, int) { glow(c, 24, 24, 24); };
    g.sprites.add(flare);
}

// ---- bad ball: a pulsing orb with a face of spikes ----
void add_badball_sprites(Game& g) {
    SpriteDef b;
    b.name = "spr_badball";
    b.width = b.height = 32;
    b.xorigin = b.yorigin = 16;
    b.paint = [](Canvas& c, int) {
        // The spikes come first because their bases, at radius 10, are to vanish under the disc of
        // radius 11 drawn next.
        for (int k = 0; k < 8; ++k) {
            const double a = k * pi / 4;
            c.triangle(static_cast<float>(16 + 10 * std::cos(a + 0.35)), static_cast<float>(16 + 10 * std::sin(a + 0.35)),
                       static_cast<float>(16 + 15.5 * std::cos(a)), static_cast<float>(16 + 15.5 * std::sin(a)),
                       static_cast<float>(16 + 10 * std::cos(a - 0.35)), static_cast<float>(16 + 10 * std::sin(a - 0.35)),
                       grey(200));
        }
        c.circle(16, 16, 11, grey(90));
        // Leaves 1.5 pixels of the dark disc visible as a rim.
        c.circle(16, 16, 9.5f, grey(255));
        c.circle(13, 13, 3, grey(255, 255));
        c.circle(16, 16, 4, grey(120));
    };
    // The ellipse spans pixels 4 to 27, a radius of 12 around the centre, so the outer part of the
    // spikes, which reach 15.5, does not count as contact.
    b.mask = MaskShape::ellipse;
    b.bbox_left = b.bbox_top = 4;
    b.bbox_right = b.bbox_bottom = 27;
    g.sprites.add(b);

    SpriteDef t;
    t.name = "spr_badball_trail";
    t.width = 10;
    t.height = 16;
    // The origin is the middle of the bright left edge, so the trail extends from the instance's
    // position towards +x.
    t.xorigin = 0;
    t.yorigin = 8;
    t.paint = [](Canvas& c, int) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 10; ++x) {
                // Strongest along the middle row and falling to the upper and lower edges; the
                // next line also fades it with x. At x = 5 beside the middle the alpha is 255 *
                // 0.9375 * 0.5, cut to 119.
                const double across = 1 - std::fabs(y + 0.5 - 8) / 8;
                c.blend(x, y, grey(255, 255 * across * (1 - x / 10.0)));
            }
    };
    g.sprites.add(t);
}

// ---- bombs ----
void add_bomb_sprites(Game& g) {
    SpriteDef b;
    b.name = "spr_bomb";
    b.width = b.height = 48;
    // The body's centre is (24, 28), so the origin lies two pixels to its right and two above it.
    b.xorigin = b.yorigin = 26;
    b.paint = [](Canvas& c, int) {
        c.circle(24, 28, 17, grey(70));
        c.circle(24, 28, 15, grey(235));
        c.circle(18, 22, 4.5f, grey(255));
        c.rect(20, 8, 28, 13, grey(120));
        c.line(24, 8, 30, 2, 2, grey(200));
        c.circle(31, 2, 2, grey(255));
    };
    // Follows the round body only; the fuse and its spark lie outside the mask.
    b.mask = MaskShape::ellipse;
    b.bbox_left = 8;
    b.bbox_top = 12;
    b.bbox_right = 40;
    b.bbox_bottom = 44;
    g.sprites.add(b);

    SpriteDef s;
    s.name = "spr_bomb_spawner";
    s.width = s.height = 60;
    s.xorigin = s.yorigin = 30;
    s.frames = 2;
    // The two frames are layers and no animation. The gauge of frame 1 uses the same corners as
    // the dark window of frame 0, so a change to one has to be made to the other.
    s.paint = [](Canvas& c, int frame) {
        if (frame == 0) {
            c.round_rect(2, 2, 58, 58, 8, grey(120));
            c.round_rect(7, 7, 53, 53, 5, grey(30, 200));
            c.circle(30, 30, 14, grey(200, 120));
        } else {
            // The gauge: drawn over the frame up to the fill height.
            c.round_rect(7, 7, 53, 53, 5, grey(255));
        }
    };
    box_mask(s, 0, 0, 59, 59);
    g.sprites.add(s);

    SpriteDef e;
    e.name = "spr_bomb_explosion";
    e.width = e.height = 120;
    e.xorigin = e.yorigin = 60;
    e.frames = 8;
    e.paint = [](Canvas& c, int frame) {
        // Counting from frame + 1 makes the first frame visible at t = 0.125 and lets the last one
        // reach exactly 1.
        const double t = (frame + 1) / 8.0;
        // The seed is the same for every frame, so spark k keeps its angle and its share of the
        // radius, and only the growing radius carries it outwards.
        Rng r(77);
        // From frame 0 to frame 7 the radius goes from 24.75 to 58 while the strength falls from
        // 0.9 to 0.2.
        const double radius = 20 + 38 * t, fade = 1 - t * 0.8;
        glow(c, 60, 60, radius, 255 * fade);
        for (int k = 0; k < 10; ++k) {
            const double a = k * 2 * pi / 10 + r.random(0.4), len = radius * (0.8 + r.random(0.4));
            c.circle(static_cast<float>(60 + len * std::cos(a)), static_cast<float>(60 + len * std::sin(a)),
                     static_cast<float>(6 * (1 - t) + 1.5), grey(255, 255 * fade));
        }
    };
    g.sprites.add(e);

    SpriteDef x;
    x.name = "spr_explosion";
    x.width = x.height = 150;
    x.xorigin = x.yorigin = 75;
    x.frames = 10;
    x.paint = [](Canvas& c, int frame) {
        const double t = (frame + 1) / 10.0;
        // The ring widens from radius 25.2 to 72 and thins from 11 to 2 pixels. In the last frame
        // t is 1 and the alpha 0, so the blast has faded out completely before the animation ends.
        c.ring(75, 75, static_cast<float>(20 + 52 * t), static_cast<float>(10 * (1 - t) + 2), grey(255, 255 * (1 - t)));
        glow(c, 75, 75, 30 + 30 * t, 255 * (1 - t));
    };
    // The box is the whole image in every frame, so the reach of the contact does not grow with
    // the ring.
    box_mask(x, 0, 0, 149, 149);
    g.sprites.add(x);
}

// ---- lasers ----
// A vertical beam strip centred at cx from top to bottom, `core` px of white core in a glow.
void beam(Canvas& c, double cx, double core, double glow_w, double alpha = 255) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // `core` and `glow_w` are measured from the centre line to one side, so a core of 5
            // gives a white strip 10 pixels wide.
            const double d = std::fabs(x + 0.5 - cx);
            // The strength is full in the core, drops to 0.6 at its edge and falls evenly to 0.
            // With a core of 5 and a glow of 9, a distance of 9.5 gives 0.3.
            double a = d < core ? 1 : (d < core + glow_w ? (1 - (d - core) / glow_w) * 0.6 : 0);
            if (a > 0) c.blend(x, y, grey(255, alpha * a));
        }
}

// Both caps are placed from the canvas height, so one function serves the trap and the taller
// storm. Painters with a beam call it after the beam, so that the caps cover its ends.
void emitter_caps(Canvas& c, double cx, int w) {
    c.round_rect(static_cast<float>(cx - w / 2.0), 0, static_cast<float>(cx + w / 2.0), 10, 3, grey(200));
    c.round_rect(static_cast<float>(cx - w / 2.0), static_cast<float>(c.height() - 10),
                 static_cast<float>(cx + w / 2.0), static_cast<float>(c.height()), 3, grey(200));
}

void add_laser_sprites(Game& g) {
    SpriteDef t;
    t.name = "spr_lasertrap";
    t.width = 60;
    t.height = 180;
    t.paint = [](Canvas& c, int) {
        emitter_caps(c, 30, 30);
        // Dashed aim line: armed.
        for (int y = 14; y < 166; y += 12) c.rect(29, static_cast<float>(y), 31, static_cast<float>(y + 6), grey(255, 200));
    };
    box_mask(t, 20, 0, 39, 179);
    g.sprites.add(t);
    // A copy keeps size and origin equal, so changing between the two sprites does not move the
    // picture; only name, paint and mask differ.
    SpriteDef ta = t;
    ta.name = "spr_lasertrap_active";
    ta.paint = [](Canvas& c, int) {
        beam(c, 30, 5, 9);
        emitter_caps(c, 30, 30);
    };
    // 22 pixels wide: more than the white core from 25 to 35, less than the glow, which reaches
    // from 16 to 44.
    box_mask(ta, 19, 0, 40, 179);
    g.sprites.add(ta);

    SpriteDef s;
    s.name = "spr_laserstorm";
    s.width = s.height = 300;
    s.paint = [](Canvas& c, int) {
        for (int k = 0; k < 6; ++k) {
            // The columns stand at 25, 75 and so on to 275. The active sprite repeats this
            // formula, so its beams fall on the dashed lines.
            const double cx = 25 + k * 50;
            emitter_caps(c, cx, 22);
            for (int y = 16; y < 284; y += 16) c.rect(static_cast<float>(cx - 1), static_cast<float>(y),
                                                       static_cast<float>(cx + 1), static_cast<float>(y + 6), grey(255, 160));
        }
        // The trigger strip in the middle.
        c.rect(140, 0, 160, 300, grey(255, 40));
    };
    box_mask(s, 0, 0, 299, 299);
    g.sprites.add(s);
    SpriteDef sa = s;
    sa.name = "spr_laserstorm_active";
    sa.paint = [](Canvas& c, int) {
        for (int k = 0; k < 6; ++k) {
            const double cx = 25 + k * 50;
            beam(c, cx, 4, 8);
            emitter_caps(c, cx, 22);
        }
    };
    // One box takes in the six beams and also the gaps between them. Its sides lie just inside the
    // outer glow, which runs from 13 to 287.
    box_mask(sa, 15, 0, 284, 299);
    g.sprites.add(sa);

    SpriteDef dsp;
    dsp.name = "spr_laserstorm_display";
    dsp.width = 90;
    dsp.height = 40;
    dsp.xorigin = 45;
    dsp.yorigin = 20;
    dsp.frames = 3;
    dsp.paint = [](Canvas& c, int frame) {
        c.round_rect(0, 0, 90, 40, 8, grey(60));
        c.round_rect(4, 4, 86, 36, 6, grey(20));
        // Six cells; frame 1 lights the first half, frame 2 all of them.
        const int lit = frame == 0 ? 0 : (frame == 1 ? 3 : 6);
        // Cells are 9 pixels wide at a step of 13; the last one ends at 83, inside the panel's
        // inner edge at 86.
        for (int k = 0; k < 6; ++k)
            c.rect(static_cast<float>(9 + k * 13), 10, static_cast<float>(18 + k * 13), 30, grey(k < lit ? 255 : 90));
    };
    g.sprites.add(dsp);

    SpriteDef dl;
    dl.name = "spr_disco_laser";
    dl.width = dl.height = 60;
    // This sprite gets no painter, only its size and a mask 10 pixels wide around the middle. The
    // beam picture is the separate sprite below.
    box_mask(dl, 25, 0, 34, 59);
    g.sprites.add(dl);
    SpriteDef beam_s;
    beam_s.name = "spr_disco_laser_beam";
    beam_s.width = 20;
    beam_s.height = 60;
    beam_s.xorigin = 10;
    // With the origin at the middle of the top edge, the position is one end of the beam and the
    // strip extends from there.
    beam_s.yorigin = 0;
    // Core and glow add up to 10, half the width, so the glow ends exactly at the image's sides.
    beam_s.paint = [](Canvas& c, int) { beam(c, 10, 3, 7); };
    g.sprites.add(beam_s);
}

}  // namespace

void register_trap_sprites(Game& g) {
    // The icicle stands for the whole set: it is added first and together with the rest, so
    // finding it means that a repeated call has nothing to do.
    if (g.sprites.find("spr_ice_spike") != no_sprite) return;
    add_ice_spike(g);
    add_firework_sprites(g);
    add_badball_sprites(g);
    add_bomb_sprites(g);
    add_laser_sprites(g);
}

}  // namespace vk
