#include "runtime/sprites.hpp"

#include <algorithm>
#include <cmath>

namespace vk {

SpriteId Sprites::add(SpriteDef def) {
    if (def.bbox_right < 0) def.bbox_right = def.width - 1;
    if (def.bbox_bottom < 0) def.bbox_bottom = def.height - 1;
    auto id = static_cast<SpriteId>(defs_.size());
    by_name_[def.name] = id;
    defs_.push_back(std::move(def));
    bump_generation();
    // A name may now lead to the new sprite.
    for (size_t k = 0; k < name_cache_size; ++k) name_cache_[k].name.store(nullptr, std::memory_order_relaxed);
    return id;
}

SpriteId Sprites::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? no_sprite : it->second;
}

SpriteId Sprites::find(const char* name) const {
    if (!name) return no_sprite;
    const auto addr = reinterpret_cast<uintptr_t>(name);
    NameCacheEntry& e = name_cache_[((addr >> 3) ^ (addr >> 12)) % name_cache_size];
    if (e.name.load(std::memory_order_relaxed) == name) {
        const SpriteId id = e.id.load(std::memory_order_relaxed);
        // The entry may have been written for another name meanwhile (or the address now holds
        // another text): the sprite's own name decides. Adding a sprite empties the entries.
        if (valid(id) && defs_[static_cast<size_t>(id)].name == name) return id;
    }
    const SpriteId id = find(std::string_view(name));
    if (id != no_sprite) {
        e.id.store(id, std::memory_order_relaxed);
        e.name.store(name, std::memory_order_relaxed);
    }
    return id;
}

// ---------------------------------------------------------------- Canvas
//
// Shapes are drawn by coverage: each pixel inside a shape's bounds gets the shape's colour blended
// over it by the share of the pixel the shape covers. Rectangles compute that share exactly; curved
// and slanted shapes estimate it from the signed distance of the pixel's centre to the edge, which
// gives a one-pixel soft edge.

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Coverage of a pixel whose centre lies at signed distance d from an edge (negative inside).
float coverage_of(float d) { return clamp01(0.5f - d); }

uint32_t lerp_colour(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        float ca = static_cast<float>((a >> s) & 0xFF), cb = static_cast<float>((b >> s) & 0xFF);
        auto c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
        out |= (c & 0xFF) << s;
    }
    return out;
}

}  // namespace

void Canvas::set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = c & 0xFF;
    p[1] = (c >> 8) & 0xFF;
    p[2] = (c >> 16) & 0xFF;
    p[3] = (c >> 24) & 0xFF;
}

uint32_t Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Canvas::blend(int x, int y, uint32_t c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float sa = static_cast<float>((c >> 24) & 0xFF) / 255.f * clamp01(coverage);
    if (sa <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float da = p[3] / 255.f;
    // Source over destination, both with straight (not premultiplied) alpha.
    float oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
        float sc = static_cast<float>((c >> (8 * k)) & 0xFF);
        float v = (sc * sa + p[k] * da * (1 - sa)) / oa;
        p[k] = static_cast<uint8_t>(std::lround(std::min(255.f, v)));
    }
    p[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
}

void Canvas::fill(uint32_t c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) set(x, y, c);
}

void Canvas::rect(float x0, float y0, float x1, float y1, uint32_t c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) - 1);
    for (int y = iy0; y <= iy1; ++y) {
        float cy = clamp01(std::min(y + 1.f, y1) - std::max(static_cast<float>(y), y0));
        for (int x = ix0; x <= ix1; ++x) {
            float cx = clamp01(std::min(x + 1.f, x1) - std::max(static_cast<float>(x), x0));
            blend(x, y, c, cx * cy);
        }
    }
}

void Canvas::vgradient(float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) {
        std::swap(y0, y1);
        std::swap(top, bottom);
    }
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) - 1);
    float span = y1 - y0;
    for (int y = iy0; y <= iy1; ++y) {
        float cy = clamp01(std::min(y + 1.f, y1) - std::max(static_cast<float>(y), y0));
        uint32_t c = lerp_colour(top, bottom, span > 0 ? clamp01((y + 0.5f - y0) / span) : 0);
        for (int x = ix0; x <= ix1; ++x) {
            float cx = clamp01(std::min(x + 1.f, x1) - std::max(static_cast<float>(x), x0));
            blend(x, y, c, cx * cy);
        }
    }
}

// Runs fn(x, y, px, py) for every pixel of the canvas that touches the box grown by one pixel,
// with (px, py) the pixel's centre.
template <class Fn>
static void each_pixel(int w, int h, float x0, float y0, float x1, float y1, Fn&& fn) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1), iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) fn(x, y, x + 0.5f, y + 0.5f);
}

void Canvas::circle(float cx, float cy, float r, uint32_t c) {
    if (r <= 0) return;
    each_pixel(w_, h_, cx - r, cy - r, cx + r, cy + r, [&](int x, int y, float px, float py) {
        float d = std::hypot(px - cx, py - cy) - r;
        // A disc smaller than a pixel still covers only its own area.
        float cov = coverage_of(d) * std::min(1.f, r * r * 3.14159265f);
        blend(x, y, c, cov);
    });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, uint32_t c) {
    if (rx <= 0 || ry <= 0) return;
    each_pixel(w_, h_, cx - rx, cy - ry, cx + rx, cy + ry, [&](int x, int y, float px, float py) {
        float qx = (px - cx) / rx, qy = (py - cy) / ry;
        float k1 = std::hypot(qx, qy);
        float k2 = std::hypot(qx / rx, qy / ry);
        // Distance to the ellipse estimated from its implicit function and that function's slope.
        float d = k2 > 0 ? k1 * (k1 - 1) / k2 : -std::min(rx, ry);
        blend(x, y, c, coverage_of(d));
    });
}

void Canvas::ring(float cx, float cy, float r, float width, uint32_t c) {
    if (width <= 0 || r <= 0) return;
    float outer = r + width / 2;
    each_pixel(w_, h_, cx - outer, cy - outer, cx + outer, cy + outer, [&](int x, int y, float px, float py) {
        float d = std::fabs(std::hypot(px - cx, py - cy) - r) - width / 2;
        blend(x, y, c, coverage_of(d) * std::min(1.f, width));
    });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, uint32_t c) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::hypot(dx, dy);
    if (len <= 0 || width <= 0) return;
    float ux = dx / len, uy = dy / len;
    float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    float hl = len / 2, hw = width / 2;
    float ex = std::fabs(ux) * hl + std::fabs(uy) * hw, ey = std::fabs(uy) * hl + std::fabs(ux) * hw;
    each_pixel(w_, h_, mx - ex, my - ey, mx + ex, my + ey, [&](int x, int y, float px, float py) {
        float qx = px - mx, qy = py - my;
        // A band with flat ends: the signed distance to a box turned along the segment.
        float a = std::fabs(qx * ux + qy * uy) - hl, b = std::fabs(-qx * uy + qy * ux) - hw;
        float d = std::hypot(std::max(a, 0.f), std::max(b, 0.f)) + std::min(std::max(a, b), 0.f);
        blend(x, y, c, coverage_of(d) * std::min(1.f, width));
    });
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t c) {
    float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float vx[3] = {x0, x1, x2}, vy[3] = {y0, y1, y2};
    float nx[3], ny[3], off[3];
    for (int k = 0; k < 3; ++k) {
        int n = (k + 1) % 3;
        float ex = vx[n] - vx[k], ey = vy[n] - vy[k];
        float l = std::hypot(ex, ey);
        // Inward normal of edge k (the triangle is wound clockwise on screen, y down), so the
        // distance below is negative inside.
        nx[k] = -ey / l;
        ny[k] = ex / l;
        off[k] = -(nx[k] * vx[k] + ny[k] * vy[k]);
    }
    float bx0 = std::min({x0, x1, x2}), bx1 = std::max({x0, x1, x2});
    float by0 = std::min({y0, y1, y2}), by1 = std::max({y0, y1, y2});
    each_pixel(w_, h_, bx0, by0, bx1, by1, [&](int x, int y, float px, float py) {
        float d = -1e30f;
        for (int k = 0; k < 3; ++k) d = std::max(d, -(nx[k] * px + ny[k] * py + off[k]));
        blend(x, y, c, coverage_of(d));
    });
}

void Canvas::round_rect(float x0, float y0, float x1, float y1, float radius, uint32_t c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, bx = (x1 - x0) / 2, by = (y1 - y0) / 2;
    float r = std::clamp(radius, 0.f, std::min(bx, by));
    each_pixel(w_, h_, x0, y0, x1, y1, [&](int x, int y, float px, float py) {
        float qx = std::fabs(px - cx) - bx + r, qy = std::fabs(py - cy) - by + r;
        float d = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
        blend(x, y, c, coverage_of(d));
    });
}

}  // namespace vk
