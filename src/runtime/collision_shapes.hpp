#pragma once
#include <cstdint>

// Exact geometry of collision masks in room coordinates, used by the collision index and queries.
//
// Edge rule, the same everywhere: an axis-aligned box covers [left, right) x [top, bottom), so its
// left and top edges belong to it and its right and bottom edges do not.
// - Two areas (masks, query rectangles, query circles) meet when they share interior: boxes that only
//   touch along an edge do not overlap.
// - A point or a line meets a box when it lies on the half-open region: a point on a box's left edge
//   is inside it, one on its right edge is not, and a line running along the border between two
//   stacked boxes meets the lower one, so rays cannot slip between blocks laid edge to edge.
// - Turned shapes apply the same rule in the sprite's own pixel coordinates. Ellipses and diamonds
//   are open sets. A precise mask is the union of its set pixels, each a box by the rule above.
namespace vk::geom {

struct Vec {
    double x = 0, y = 0;
};

struct Aabb {
    double l = 0, t = 0, r = 0, b = 0;
};

// An affine map p -> M p + o.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, ox = 0, oy = 0;
    Vec operator()(Vec p) const { return {m11 * p.x + m12 * p.y + ox, m21 * p.x + m22 * p.y + oy}; }
    Affine inverse() const;
    // Maps axis-aligned rectangles to axis-aligned rectangles (turns by multiples of 90 degrees).
    bool axis_aligned() const { return (m12 == 0 && m21 == 0) || (m11 == 0 && m22 == 0); }
};

// A convex polygon of 1 to 4 vertices; 1 is a point and 2 a segment.
struct Poly {
    Vec v[4];
    int n = 0;
};

enum class ShapeKind : uint8_t { none, box, ellipse, diamond, pixels };

// One mask placed in the room: a shape defined on a rectangle of local (sprite pixel) coordinates
// and the affine map that puts it in the room.
struct Shape {
    ShapeKind kind = ShapeKind::none;
    bool aligned = false;  // a box whose room form is an axis-aligned rectangle (then `box` is the shape)
    Aabb box;              // room bounds of the local rectangle
    Affine to_room, to_local;
    double L = 0, T = 0, R = 0, B = 0;  // the local rectangle [L, R) x [T, B)
    Poly poly;                          // room polygon: the box's corners or the diamond's tips
    // Precise masks: 1 = set, row-major with `stride` bytes per row, indexed by whole local
    // coordinates; the local rectangle lies within the bitmap.
    const uint8_t* bits = nullptr;
    int stride = 0;

    void translate(double dx, double dy);
};

// Room bounds of the local rectangle [L, R) x [T, B) under `to_room`. make_shape uses exactly this,
// so a caller that needs only the box of a placed mask gets the same numbers. Inline: the movers'
// free-space tests compute it for every query.
inline Aabb corner_bounds(const Affine& to_room, double L, double T, double R, double B) {
    const Vec c[4] = {to_room({L, T}), to_room({R, T}), to_room({R, B}), to_room({L, B})};
    Aabb o{c[0].x, c[0].y, c[0].x, c[0].y};
    for (int k = 1; k < 4; ++k) {
        o.l = c[k].x < o.l ? c[k].x : o.l;
        o.r = o.r < c[k].x ? c[k].x : o.r;
        o.t = c[k].y < o.t ? c[k].y : o.t;
        o.b = o.b < c[k].y ? c[k].y : o.b;
    }
    return o;
}

// Builds a shape: `kind` on the local rectangle [L, R) x [T, B), placed by `to_room` (which must be
// invertible). For pixels, L..B are whole numbers inside the bitmap.
Shape make_shape(ShapeKind kind, const Affine& to_room, double L, double T, double R, double B,
                 const uint8_t* bits = nullptr, int stride = 0);
// An axis-aligned query rectangle between two corners, and a query circle.
Shape rect_shape(double x1, double y1, double x2, double y2);
Shape circle_shape(double cx, double cy, double r);

// Area overlap: the two shapes share interior.
bool overlap(const Shape& a, const Shape& b);
// The point lies on the shape (half-open rule for boxes and pixels).
bool contains_point(const Shape& s, Vec p);
// The closed segment from a to b meets the shape (half-open rule for boxes and pixels).
bool meets_segment(const Shape& s, Vec a, Vec b);
// The closed query rectangle meets the shape; one of zero width or height is a segment.
bool meets_rect(const Shape& s, double x1, double y1, double x2, double y2);
// The open disc meets the shape; a radius of 0 or less is the centre point.
bool meets_circle(const Shape& s, Vec c, double r);

// Distance between two boxes (0 when they touch or overlap) and from a box to a point.
double box_distance(const Aabb& a, const Aabb& b);
double box_point_distance(const Aabb& a, double x, double y);

}  // namespace vk::geom
