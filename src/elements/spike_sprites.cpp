// The spike images. They are painted in greys and white and tinted by the instance's blend colour
// (the trap colour, the warning colour, the snail's colour), so white shows the full colour and
// greys its shades. Every shape is a polygon, and the collision masks are the same polygons, so
// the snail dies exactly where a spike is drawn.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "elements/spikes.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;

// Signed distance from p to a simple polygon: negative inside.
double sdf(const Poly& poly, Pt p) {
    double best = 1e30;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt a = poly[j], b = poly[i];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey)));
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ex) inside = !inside;
    }
    return inside ? -best : best;
}

// Distance to the union of several polygons (exact outside, conservative inside).
double sdf(const std::vector<Poly>& shape, Pt p) {
    double d = 1e30;
    for (const Poly& poly : shape) d = std::min(d, sdf(poly, p));
    return d;
}

uint32_t grey(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Calls paint(x, y, d) for every pixel with its centre's distance to the shape.
template <class Fn>
void each_pixel(Canvas& c, const std::vector<Poly>& shape, Fn&& fn) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) fn(x, y, sdf(shape, {x + 0.5, y + 0.5}));
}

// The shape filled, anti-aliased, where `keep` (0..1 per pixel) allows.
void fill(Canvas& c, const std::vector<Poly>& shape, uint32_t colour,
          const std::function<double(int, int)>& keep = nullptr) {
    each_pixel(c, shape, [&](int x, int y, double d) {
        double cov = clamp01(0.5 - d);
        if (cov > 0 && keep) cov *= clamp01(keep(x, y));
        if (cov > 0) c.blend(x, y, colour, static_cast<float>(cov));
    });
}

// A band of `width` px just inside the shape's edge.
void inner_border(Canvas& c, const std::vector<Poly>& shape, double width, uint32_t colour) {
    each_pixel(c, shape, [&](int x, int y, double d) {
        double cov = clamp01(0.5 - d) - clamp01(0.5 - d - width);
        if (cov > 0) c.blend(x, y, colour, static_cast<float>(cov));
    });
}

// The mask of a shape: the pixels whose centre lies inside it.
std::vector<uint8_t> mask_bits(int w, int h, const std::vector<Poly>& shape) {
    std::vector<uint8_t> bits(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * w + x] = sdf(shape, {x + 0.5, y + 0.5}) < 0;
    return bits;
}

// A precise mask from the shape, with the mask box fitted to its pixels.
void set_precise_mask(SpriteDef& d, const std::vector<Poly>& shape) {
    std::vector<uint8_t> bits = mask_bits(d.width, d.height, shape);
    int l = d.width, t = d.height, r = -1, b = -1;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (bits[static_cast<size_t>(y) * d.width + x]) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    d.mask = MaskShape::precise;
    d.precise = {std::move(bits)};
    d.bbox_left = l, d.bbox_top = t, d.bbox_right = r, d.bbox_bottom = b;
}

// ---------------------------------------------------------------- the spike

constexpr int spike_w = 60, spike_h = 60;  // origin (30, 60): the middle of the base

struct Tooth {
    Pt left, tip, right;
    Poly poly() const { return {left, tip, right}; }
};

// Two short teeth behind one tall one; the base covers the whole 60 px.
const Tooth spike_teeth[3] = {
    {{0, 60}, {11, 24}, {26, 60}},
    {{34, 60}, {49, 24}, {60, 60}},
    {{13, 60}, {30, 3}, {47, 60}},
};

std::vector<Poly> spike_shape() { return {spike_teeth[0].poly(), spike_teeth[1].poly(), spike_teeth[2].poly()}; }

// A tooth shaded as a ridge: a dark outline, the lit left face, the shaded right face, and a thin
// highlight along the left edge.
void paint_tooth(Canvas& c, const Tooth& t, int light, int shade, int outline) {
    const std::vector<Poly> whole = {t.poly()};
    const Pt mid{(t.left.x + t.right.x) / 2, t.left.y};
    fill(c, whole, grey(outline));
    fill(c, {{t.left, t.tip, mid}}, grey(light), [&](int x, int y) { return -sdf(whole[0], {x + 0.5, y + 0.5}) - 1.5; });
    fill(c, {{mid, t.tip, t.right}}, grey(shade), [&](int x, int y) { return -sdf(whole[0], {x + 0.5, y + 0.5}) - 1.5; });
    // The highlight: a line just inside the left edge, from the base to near the tip.
    const double ex = t.tip.x - t.left.x, ey = t.tip.y - t.left.y, len = std::hypot(ex, ey);
    const double nx = -ey / len * 3.2, ny = ex / len * 3.2;  // inward
    c.line(static_cast<float>(t.left.x + nx + ex * 0.08), static_cast<float>(t.left.y - 2 + ny * 0.2),
           static_cast<float>(t.tip.x + nx * 0.5 - ex * 0.12), static_cast<float>(t.tip.y - ey * 0.12 + 2),
           1.2f, grey(255, 150));
}

void paint_spike_body(Canvas& c) {
    for (const Tooth& t : spike_teeth) paint_tooth(c, t, 230, 170, 90);
}

// A glint that runs up the tall tooth's lit edge over the first half of the animation.
void paint_glint(Canvas& c, int frame, int frames) {
    const double f = static_cast<double>(frame) / (frames / 2.0);
    if (f >= 1) return;
    const Tooth& t = spike_teeth[2];
    const double gx = t.left.x + (t.tip.x - t.left.x) * (0.15 + 0.75 * f) + 3;
    const double gy = t.left.y + (t.tip.y - t.left.y) * (0.15 + 0.75 * f);
    c.circle(static_cast<float>(gx), static_cast<float>(gy), 2.4f, grey(255, 230));
    c.circle(static_cast<float>(gx), static_cast<float>(gy), 4.5f, grey(255, 60));
}

// Under water the spike is crusted at its foot and bubbles rise off it.
void paint_underwater_extras(Canvas& c, int frame, int frames) {
    const std::vector<Poly> shape = spike_shape();
    for (int k = 0; k < 9; ++k) {
        const double bx = 4 + k * 6.5, by = 56 - (k % 3) * 3.0;
        if (sdf(shape, {bx, by}) < -1) c.circle(static_cast<float>(bx), static_cast<float>(by), 2.2f, grey(120));
    }
    for (int k = 0; k < 3; ++k) {
        const double phase = std::fmod(static_cast<double>(frame) / frames + k / 3.0, 1.0);
        const double bx = 30 + 10 * std::sin(k * 2.1 + phase * 4), by = 30 - 28 * phase;
        c.ring(static_cast<float>(bx), static_cast<float>(by), static_cast<float>(1.5 + k * 0.6), 1, grey(255, 190));
    }
}

// Pits of rust, in fixed places: the spike's shape stays as it is.
void paint_rust(Canvas& c) {
    const std::vector<Poly> shape = spike_shape();
    for (int k = 0; k < 26; ++k) {
        const double px = std::fmod(k * 23.7 + 7, 56) + 2, py = std::fmod(k * 17.3 + 11, 54) + 5;
        if (sdf(shape, {px, py}) < -2.5)
            c.circle(static_cast<float>(px), static_cast<float>(py), static_cast<float>(0.8 + (k % 3) * 0.5),
                     grey(k % 2 ? 110 : 140));
    }
    // A chipped edge on the tall tooth.
    c.triangle(36, 30, 39.5f, 33, 37, 36, grey(90));
}

SpriteDef spike_sprite(const char* name, int frames, std::function<void(Canvas&, int)> paint) {
    SpriteDef d;
    d.name = name;
    d.width = spike_w;
    d.height = spike_h;
    d.xorigin = 30;
    d.yorigin = 60;
    d.frames = frames;
    d.paint = std::move(paint);
    set_precise_mask(d, spike_shape());
    return d;
}

// ---------------------------------------------------------------- the spike warning

// Eight frames: stage s = frame / 2 fills the outline from the base up to (s + 1) / 4 of its
// height; odd frames are the lit half of the blink.
void paint_spike_warning(Canvas& c, int frame) {
    const std::vector<Poly> shape = spike_shape();
    const int stage = frame / 2;
    const bool lit = frame % 2 == 1;
    const double top = 3, level = 60 - (60 - top) * (stage + 1) / 4.0;
    fill(c, shape, grey(255, lit ? 200 : 95), [&](int, int y) { return y + 0.5 - level + 0.5; });
    // Faint inside, so the whole spike-to-be shows from the first frame on.
    fill(c, shape, grey(255, lit ? 45 : 25));
    inner_border(c, shape, lit ? 3 : 2, grey(255, lit ? 255 : 170));
    // The rising level as a bright line.
    if (stage < 3)
        each_pixel(c, shape, [&](int x, int y, double d) {
            if (d < 0 && std::fabs(y + 0.5 - level) < 1) c.blend(x, y, grey(255, lit ? 255 : 150));
        });
}

// ---------------------------------------------------------------- the air spike

constexpr int cat_size = 60;  // origin (30, 30)

Poly star(double cx, double cy, double outer, double inner, int points, double turn_deg) {
    Poly p;
    for (int k = 0; k < 2 * points; ++k) {
        const double r = k % 2 == 0 ? outer : inner;
        const double a = (turn_deg + k * 180.0 / points) * pi / 180;
        p.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return p;
}

std::vector<Poly> cat_shape() { return {star(30, 30, 29, 11, 8, 90)}; }

void paint_cat(Canvas& c, int) {
    const Poly outer = star(30, 30, 29, 11, 8, 90);
    fill(c, {outer}, grey(90));
    // Each point shaded as a ridge: the face toward the upper left lit, the other shaded.
    for (int k = 0; k < 8; ++k) {
        const double a = (90 + k * 45.0) * pi / 180;
        const double side = (k * 45.0 + 90) * pi / 180 + pi / 8;
        const Pt tip{30 + 26.5 * std::cos(a), 30 - 26.5 * std::sin(a)};
        const Pt in_l{30 + 8.5 * std::cos(side), 30 - 8.5 * std::sin(side)};
        const Pt in_r{30 + 8.5 * std::cos(side - pi / 4), 30 - 8.5 * std::sin(side - pi / 4)};
        const bool lit_left = std::cos(a - 3 * pi / 4) > -0.2;
        fill(c, {{{30, 30}, tip, in_l}}, grey(lit_left ? 232 : 190));
        fill(c, {{{30, 30}, in_r, tip}}, grey(lit_left ? 180 : 150));
    }
    c.circle(30, 30, 7.5f, grey(90));
    c.circle(30, 30, 5.5f, grey(235));
    c.circle(28.5f, 28.5f, 2, grey(255));
}

// Five frames: the star's outline with an inner star that grows to the full shape.
void paint_cat_warning(Canvas& c, int frame) {
    const std::vector<Poly> outline = cat_shape();
    fill(c, outline, grey(255, 30));
    if (frame > 0) {
        const double s = frame / 4.0;
        fill(c, {star(30, 30, 29 * s, 11 * s, 8, 90)}, grey(255, 150 + 20 * frame));
    }
    inner_border(c, outline, 2.5, grey(255, 235));
    c.circle(30, 30, 2.5f, grey(255, 220));
}

// ---------------------------------------------------------------- tiny spikes

constexpr int tiny_w = 60, tiny_h = 20;  // origin (30, 20)

std::vector<Poly> tiny_shape() {
    std::vector<Poly> s;
    for (int k = 0; k < 5; ++k) s.push_back({{12.0 * k, 20}, {12.0 * k + 6, 7}, {12.0 * k + 12, 20}});
    return s;
}

void paint_tiny_spikes(Canvas& c, int) {
    for (int k = 0; k < 5; ++k) {
        const Tooth t{{12.0 * k, 20}, {12.0 * k + 6, 7}, {12.0 * k + 12, 20}};
        const std::vector<Poly> whole = {t.poly()};
        const Pt mid{t.left.x + 6, 20};
        fill(c, whole, grey(90));
        auto inner = [&](int x, int y) { return -sdf(whole[0], {x + 0.5, y + 0.5}) - 1; };
        fill(c, {{t.left, t.tip, mid}}, grey(232), inner);
        fill(c, {{mid, t.tip, t.right}}, grey(175), inner);
    }
}

}  // namespace

void register_spike_sprites(Game& g) {
    if (g.sprites.find("spr_spike") != no_sprite) return;
    constexpr int spike_frames = 8;
    g.sprites.add(spike_sprite("spr_spike", spike_frames, [](Canvas& c, int f) {
        paint_spike_body(c);
        paint_glint(c, f, spike_frames);
    }));
    g.sprites.add(spike_sprite("spr_spike_underwater", spike_frames, [](Canvas& c, int f) {
        paint_spike_body(c);
        paint_underwater_extras(c, f, spike_frames);
    }));
    g.sprites.add(spike_sprite("spr_spike_permanent", 1, [](Canvas& c, int) { paint_spike_body(c); }));
    g.sprites.add(spike_sprite("spr_spike_permanent_underwater", 1, [](Canvas& c, int) {
        paint_spike_body(c);
        paint_underwater_extras(c, 0, 1);
    }));
    g.sprites.add(spike_sprite("spr_rusty_spike", 1, [](Canvas& c, int) {
        paint_spike_body(c);
        paint_rust(c);
    }));

    // The warnings' masks are their boxes: only their bounding boxes are ever tested.
    SpriteDef warn = spike_sprite("spr_spikewarning", 8, paint_spike_warning);
    warn.mask = MaskShape::box;
    warn.precise.clear();
    g.sprites.add(warn);

    SpriteDef c;
    c.name = "spr_cat";
    c.width = c.height = cat_size;
    c.xorigin = c.yorigin = 30;
    c.paint = paint_cat;
    set_precise_mask(c, cat_shape());
    g.sprites.add(c);

    SpriteDef cw = c;
    cw.name = "spr_catwarning";
    cw.frames = 5;
    cw.paint = paint_cat_warning;
    cw.mask = MaskShape::box;
    cw.precise.clear();
    g.sprites.add(cw);

    SpriteDef tiny;
    tiny.name = "spr_tiny_spikes";
    tiny.width = tiny_w;
    tiny.height = tiny_h;
    tiny.xorigin = 30;
    tiny.yorigin = 20;
    tiny.paint = paint_tiny_spikes;
    set_precise_mask(tiny, tiny_shape());
    g.sprites.add(tiny);

    // The zones: a 60-px square per unit of scale from the top-left corner, a mask only.
    SpriteDef zone;
    zone.name = "spr_spike_zone";
    zone.width = zone.height = 60;
    g.sprites.add(zone);
}

}  // namespace vk
