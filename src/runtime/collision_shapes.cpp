/*
 * Answers collision queries between shapes placed in a room by an affine map: shape against shape,
 * point, segment, rectangle or circle. make_shape works out what the queries share, namely the
 * room bounding box, the corner polygon and both directions of the map, and translate moves them
 * together, so changing one by hand leaves the others stale. A query rejects on room bounds where
 * it can, then picks a test by kind. Pixel masks are split into one box per set pixel and go back
 * through the box tests. Shape against shape ignores mere touching, while point and segment tests
 * on boxes and masks include the left and top edges but not the right and bottom.
 */
#include "runtime/collision_shapes.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vk::geom {

namespace {

double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }

// Boxes that share only an edge do not overlap here: 0..10 and 10..20 fail because 10 < 10 is
// false.
bool strict_overlap(const Aabb& a, const Aabb& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }
// Touching passes here, so the half-open tests that follow still see segments lying exactly on an
// included edge.
bool closed_overlap(const Aabb& a, const Aabb& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

// Needs n >= 1, because the first point seeds all four sides.
Aabb bounds(const Vec* v, int n) {
    Aabb o{v[0].x, v[0].y, v[0].x, v[0].y};
    for (int k = 1; k < n; ++k) {
        o.l = std::min(o.l, v[k].x);
        o.r = std::max(o.r, v[k].x);
        o.t = std::min(o.t, v[k].y);
        o.b = std::max(o.b, v[k].y);
    }
    return o;
}

// Separating axes between two convex polygons. Touching counts as separated, so two segments never
// overlap and a segment overlaps a polygon only when it passes through its interior.
bool sat(const Poly& a, const Poly& b) {
    auto separated_on_edges = [](const Poly& p, const Poly& a, const Poly& b) {
        // A segment has one edge, not two; the modulo below closes the loop only for real
        // polygons.
        int edges = p.n >= 3 ? p.n : p.n - 1;
        for (int k = 0; k < edges; ++k) {
            Vec e = sub(p.v[(k + 1) % p.n], p.v[k]);
            Vec axis{-e.y, e.x};
            // Coincident corners give a zero axis on which everything projects to 0, which the <=
            // test below would take for a gap.
            if (axis.x == 0 && axis.y == 0) continue;
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (int i = 0; i < a.n; ++i) {
                double d = dot(axis, a.v[i]);
                amin = std::min(amin, d);
                amax = std::max(amax, d);
            }
            for (int i = 0; i < b.n; ++i) {
                double d = dot(axis, b.v[i]);
                bmin = std::min(bmin, d);
                bmax = std::max(bmax, d);
            }
            // The axis is not normalised, since only the order of the projections matters and both
            // sides scale alike. The <= makes touching count as separated.
            if (amax <= bmin || bmax <= amin) return true;
        }
        return false;
    };
    if (separated_on_edges(a, a, b) || separated_on_edges(b, a, b)) return false;
    // Two points, or a point and a segment, have no edge normal that separates them: they never
    // share interior.
    return a.n >= 3 || b.n >= 3;
}

// Projects the origin onto the line and clamps to the ends. For a = (-1, 0.5), b = (1, 0.5): t = 2
// / 4 = 0.5, the nearest point is (0, 0.5) and the result is 0.25. A zero-length segment keeps t =
// 0 and measures to a, avoiding 0 / 0.
double segment_dist2(Vec a, Vec b) {  // squared distance from the origin to segment ab
    Vec d = sub(b, a);
    double len2 = dot(d, d);
    double t = len2 > 0 ? std::clamp(-dot(a, d) / len2, 0.0, 1.0) : 0.0;
    Vec p{a.x + t * d.x, a.y + t * d.y};
    return dot(p, p);
}

// A convex polygon against the open unit disc at the origin.
bool poly_meets_unit_disc(const Vec* q, int n) {
    if (n == 1) return dot(q[0], q[0]) < 1;
    // An edge closer than 1 to the origin settles it. If none is, the polygon can only meet the
    // disc by surrounding it, which the origin test below decides.
    for (int k = 0; k < n; ++k)
        if (segment_dist2(q[k], q[(k + 1) % n]) < 1) return true;
    if (n < 3) return false;
    // Origin inside a polygon with area (either winding, since mirrored masks flip it).
    double area = 0;
    bool pos = true, neg = true;
    for (int k = 0; k < n; ++k) {
        Vec a = q[k], b = q[(k + 1) % n];
        area += cross(a, b);
        // The sign tells on which side of the edge the origin lies; the origin is inside when no
        // two edges disagree.
        double c = cross(sub(b, a), Vec{-a.x, -a.y});
        if (c < 0) pos = false;
        if (c > 0) neg = false;
    }
    // A polygon squashed flat onto a line through the origin gives zero for each edge, leaving
    // both flags true, so zero area must be ruled out.
    return area != 0 && (pos || neg);
}

Vec ellipse_centre(const Shape& e) { return {(e.L + e.R) * 0.5, (e.T + e.B) * 0.5}; }

// Room point -> the ellipse's unit-disc coordinates.
Vec to_unit(const Shape& e, Vec w) {
    // Goes through local space because the ellipse's axes run along L..R and T..B only there. Both
    // extents must be non-zero for the divisions.
    Vec l = e.to_local(w);
    Vec c = ellipse_centre(e);
    return {(l.x - c.x) / ((e.R - e.L) * 0.5), (l.y - c.y) / ((e.B - e.T) * 0.5)};
}
// Unit-disc coordinates of the ellipse -> room point.
Vec from_unit(const Shape& e, Vec n) {
    Vec c = ellipse_centre(e);
    return e.to_room({c.x + n.x * (e.R - e.L) * 0.5, c.y + n.y * (e.B - e.T) * 0.5});
}

// An affine map keeps straight edges straight and convex shapes convex, so the polygon can be
// tested against a plain unit disc. The buffer limits p.n to 4.
bool poly_meets_ellipse(const Poly& p, const Shape& e) {
    Vec q[4];
    for (int k = 0; k < p.n; ++k) q[k] = to_unit(e, p.v[k]);
    return poly_meets_unit_disc(q, p.n);
}

// Two ellipses: b is carried into a's unit-disc space, where it is the set of p with
// (p - c)^T Q (p - c) < 1. They overlap when the least value of that form over the unit disc is
// below 1; outside the disc's centre region the least value lies on the circle, at the point
// p = (Q + lambda I)^-1 Q c with |p| = 1, and |p| falls as lambda grows, so lambda is bisected.
bool ellipses_overlap(const Shape& a, const Shape& b) {
    Vec c = to_unit(a, from_unit(b, {0, 0}));
    // The centre of b lies inside a, so they overlap, and the search below can assume |c| >= 1.
    if (dot(c, c) < 1) return true;
    Vec e1 = sub(to_unit(a, from_unit(b, {1, 0})), c);
    Vec e2 = sub(to_unit(a, from_unit(b, {0, 1})), c);
    // A' = [e1 e2]; Q = A'^-T A'^-1.
    double det = e1.x * e2.y - e2.x * e1.y;
    // b has collapsed to a line or point in this space, and the inverse below would divide by
    // zero.
    if (det == 0) return false;
    double i11 = e2.y / det, i12 = -e2.x / det, i21 = -e1.y / det, i22 = e1.x / det;
    double qa = i11 * i11 + i21 * i21, qb = i11 * i12 + i21 * i22, qd = i12 * i12 + i22 * i22;
    double mean = (qa + qd) * 0.5, diff = std::sqrt((qa - qd) * (qa - qd) * 0.25 + qb * qb);
    // Eigenvalues of Q, larger first. The floor keeps q2 positive when rounding pulls mean - diff
    // to zero or below, so q2 + lam is never zero.
    double q1 = mean + diff, q2 = std::max(mean - diff, 1e-300);
    Vec v1;
    // With qb zero Q is already diagonal, and the general formula could give a zero vector that
    // cannot be normalised.
    if (qb != 0) v1 = {qb, q1 - qa};
    else v1 = qa >= qd ? Vec{1, 0} : Vec{0, 1};
    double n1 = std::sqrt(dot(v1, v1));
    v1 = {v1.x / n1, v1.y / n1};
    Vec v2{-v1.y, v1.x};
    double c1 = dot(v1, c), c2 = dot(v2, c);
    // Squared length of p for a given lambda, written along the eigenvectors so that no matrix has
    // to be inverted per step.
    auto radius2 = [&](double lam) {
        double p1 = q1 * c1 / (q1 + lam), p2 = q2 * c2 / (q2 + lam);
        return p1 * p1 + p2 * p2;
    };
    // At this upper bound |p| is at most |c| / (1 + |c|), which is below 1, so the root is
    // bracketed. The loop stops at a relative width of 1e-12 or after 80 halvings.
    double lo = 0, hi = q1 * std::sqrt(dot(c, c));
    for (int it = 0; it < 80 && hi - lo > 1e-12 * (1 + hi); ++it) {
        double mid = (lo + hi) * 0.5;
        if (radius2(mid) > 1) lo = mid;
        else hi = mid;
    }
    double lam = (lo + hi) * 0.5;
    // Components of c - p; the sign drops out when squared. For two unit circles with c = (1.5,
    // 0), q1 = q2 = 1 and lambda = 0.5, so d1 = 0.5 and the form is 0.25: overlap. With c = (3,
    // 0), lambda = 2 and the form is 4: apart.
    double d1 = lam * c1 / (q1 + lam), d2 = lam * c2 / (q2 + lam);
    return q1 * d1 * d1 + q2 * d2 * d2 < 1;
}

// Intersection of parameter intervals with open or closed ends, for the half-open segment test.
struct Span {
    double lo = 0, hi = 1;
    bool lo_closed = true, hi_closed = true;
    void lower(double v, bool closed) {
        if (v > lo) {
            lo = v;
            lo_closed = closed;
        } else if (v == lo) {
            lo_closed = lo_closed && closed;
        }
    }
    void upper(double v, bool closed) {
        if (v < hi) {
            hi = v;
            hi_closed = closed;
        } else if (v == hi) {
            hi_closed = hi_closed && closed;
        }
    }
    // A single remaining point counts only if it is included from both sides.
    bool empty() const { return lo > hi || (lo == hi && !(lo_closed && hi_closed)); }
};

// Segment a + t (b - a), t in [0, 1], against [l, r) x [t, b).
bool segment_meets_halfopen(Vec a, Vec b, double l, double t, double r, double bt) {
    Span s;
    // Narrows the span by one axis and returns false only when a segment parallel to the other
    // axis lies outside. Going up, it enters at the included low edge and leaves at the excluded
    // high one; going down, the roles swap. For x from 0 to 10 against [10, 20), the entry is t =
    // 1, closed, so the end point meets; against [-5, 0) the exit is t = 0, open, so it misses.
    auto axis = [&s](double p, double d, double lo, double hi) {
        if (d == 0) return lo <= p && p < hi;
        if (d > 0) {
            s.lower((lo - p) / d, true);
            s.upper((hi - p) / d, false);
        } else {
            s.lower((hi - p) / d, false);
            s.upper((lo - p) / d, true);
        }
        return true;
    };
    if (!axis(a.x, b.x - a.x, l, r)) return false;
    if (!axis(a.y, b.y - a.y, t, bt)) return false;
    return !s.empty();
}

// Index of the pixel column (or row) holding local coordinate u. For masks turned by right angles
// the choice follows the room's half-open rule even when mirrored.
int pixel_index(double u, bool room_increasing) {
    return static_cast<int>(room_increasing ? std::floor(u) : std::ceil(u) - 1);
}

// The range check comes first because indices from pixel_index may lie outside the mask. Indices
// count from the start of bits, not from L and T.
bool pixel_set(const Shape& s, int i, int j) {
    return i >= s.L && i < s.R && j >= s.T && j < s.B && s.bits[static_cast<size_t>(j) * s.stride + i] != 0;
}

// The room quad of one pixel of a precise mask, as a box shape.
Shape pixel_quad(const Shape& s, int i, int j) {
    Shape q;
    q.kind = ShapeKind::box;
    q.aligned = s.to_room.axis_aligned();
    Vec c[4] = {{double(i), double(j)}, {double(i + 1), double(j)}, {double(i + 1), double(j + 1)}, {double(i), double(j + 1)}};
    q.poly.n = 4;
    for (int k = 0; k < 4; ++k) q.poly.v[k] = s.to_room(c[k]);
    // Taken from minima and maxima, since a mirrored or turned map changes which corner is
    // leftmost or topmost.
    q.box = bounds(q.poly.v, 4);
    q.to_room = s.to_room;
    q.to_local = s.to_local;
    q.L = i;
    q.T = j;
    q.R = i + 1;
    q.B = j + 1;
    return q;
}

// Local pixel range of a precise mask covered by a room box, clipped to the mask's rectangle.
void local_range(const Shape& s, const Aabb& room, int& i0, int& j0, int& i1, int& j1) {
    Vec c[4] = {s.to_local({room.l, room.t}), s.to_local({room.r, room.t}), s.to_local({room.r, room.b}),
                s.to_local({room.l, room.b})};
    Aabb lb = bounds(c, 4);
    auto clampi = [](double v, double lo, double hi) { return static_cast<int>(std::clamp(v, lo, hi)); };
    // The range is widened by one pixel on each side against rounding, and the upper ends are
    // exclusive: local 3.2 to 5.7 gives 2 to 7, so pixels 2 to 6 are tried.
    i0 = clampi(std::floor(lb.l) - 1, s.L, s.R);
    i1 = clampi(std::floor(lb.r) + 2, s.L, s.R);
    j0 = clampi(std::floor(lb.t) - 1, s.T, s.B);
    j1 = clampi(std::floor(lb.b) + 2, s.T, s.B);
}

bool pixels_overlap(const Shape& p, const Shape& other) {
    int i0, j0, i1, j1;
    local_range(p, other.box, i0, j0, i1, j1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            if (!pixel_set(p, i, j)) continue;
            Shape q = pixel_quad(p, i, j);
            // The quad is a box, so this call cannot come back for p. If other is also a mask, it
            // is split in turn against this quad, and the recursion ends at box against box.
            if (overlap(q, other)) return true;
        }
    return false;
}

bool pixels_contain(const Shape& s, Vec p) {
    Vec u = s.to_local(p);
    bool incx = true, incy = true;
    if (s.to_room.axis_aligned()) {
        // Which room axis each local axis follows, and whether it runs the same way.
        const Affine& m = s.to_local;
        // A quarter turn leaves m11 zero and makes local x follow room y, so the sign is then read
        // from m12; likewise for the second row.
        incx = (m.m11 != 0 ? m.m11 : m.m12) > 0;
        incy = (m.m21 != 0 ? m.m21 : m.m22) > 0;
    }
    return pixel_set(s, pixel_index(u.x, incx), pixel_index(u.y, incy));
}

bool pixels_meet_segment(const Shape& s, Vec a, Vec b) {
    Vec la = s.to_local(a), lb = s.to_local(b);
    bool aligned = s.to_room.axis_aligned();
    int j0 = static_cast<int>(std::clamp(std::floor(std::min(la.y, lb.y)) - 1, s.T, s.B));
    int j1 = static_cast<int>(std::clamp(std::floor(std::max(la.y, lb.y)) + 2, s.T, s.B));
    double dy = lb.y - la.y;
    for (int j = j0; j < j1; ++j) {
        // The part of the local segment within the row band [j - 1, j + 2] bounds the columns.
        double t0 = 0, t1 = 1;
        // A level segment has no slope to divide by and keeps its full range for each row.
        if (dy != 0) {
            double ta = (j - 1 - la.y) / dy, tb = (j + 2 - la.y) / dy;
            t0 = std::max(0.0, std::min(ta, tb));
            t1 = std::min(1.0, std::max(ta, tb));
            if (t0 > t1) continue;
        }
        double ua = la.x + (lb.x - la.x) * t0, ub = la.x + (lb.x - la.x) * t1;
        int i0 = static_cast<int>(std::clamp(std::floor(std::min(ua, ub)) - 1, s.L, s.R));
        int i1 = static_cast<int>(std::clamp(std::floor(std::max(ua, ub)) + 2, s.L, s.R));
        for (int i = i0; i < i1; ++i) {
            if (!pixel_set(s, i, j)) continue;
            // Aligned masks are tested in room space, so that included edges stay left and top in
            // the room even when mirrored. Turned masks have no such edges, so the cheaper local
            // test serves.
            if (aligned) {
                Shape q = pixel_quad(s, i, j);
                if (segment_meets_halfopen(a, b, q.box.l, q.box.t, q.box.r, q.box.b)) return true;
            } else if (segment_meets_halfopen(la, lb, i, j, i + 1, j + 1)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Affine Affine::inverse() const {
    double det = m11 * m22 - m12 * m21;
    // A map that flattens the plane, such as a zero scale, has no inverse, so callers must not
    // pass one.
    assert(det != 0);
    Affine o;
    o.m11 = m22 / det;
    o.m12 = -m12 / det;
    o.m21 = -m21 / det;
    o.m22 = m11 / det;
    // The offset is undone after the linear part is inverted. With scale 2 and offset 10, the
    // inverse has scale 0.5 and offset -5, taking room 14 back to 2.
    o.ox = -(o.m11 * ox + o.m12 * oy);
    o.oy = -(o.m21 * ox + o.m22 * oy);
    return o;
}

void Shape::translate(double dx, double dy) {
    box.l += dx;
    box.r += dx;
    box.t += dy;
    box.b += dy;
    for (int k = 0; k < poly.n; ++k) {
        poly.v[k].x += dx;
        poly.v[k].y += dy;
    }
    to_room.ox += dx;
    to_room.oy += dy;
    // A room point must lose the shift before mapping back, so the shift passes through the linear
    // part: at scale 2, moving by 4 lowers the local offset by 2. L, T, R and B are local and stay
    // put.
    to_local.ox -= to_local.m11 * dx + to_local.m12 * dy;
    to_local.oy -= to_local.m21 * dx + to_local.m22 * dy;
}

Shape make_shape(ShapeKind kind, const Affine& to_room, double L, double T, double R, double B, const uint8_t* bits,
                 int stride) {
    Shape s;
    s.kind = kind;
    s.to_room = to_room;
    s.to_local = to_room.inverse();
    s.L = L;
    s.T = T;
    s.R = R;
    s.B = B;
    s.bits = bits;
    s.stride = stride;
    Vec corners[4] = {to_room({L, T}), to_room({R, T}), to_room({R, B}), to_room({L, B})};
    s.box = corner_bounds(to_room, L, T, R, B);
    s.poly.n = 4;
    // The diamond's corners are the midpoints of the rectangle's sides, while box still bounds the
    // full rectangle.
    if (kind == ShapeKind::diamond) {
        double cx = (L + R) * 0.5, cy = (T + B) * 0.5;
        s.poly.v[0] = to_room({cx, T});
        s.poly.v[1] = to_room({R, cy});
        s.poly.v[2] = to_room({cx, B});
        s.poly.v[3] = to_room({L, cy});
    } else {
        for (int k = 0; k < 4; ++k) s.poly.v[k] = corners[k];
    }
    // Promises that box alone describes the shape exactly, which lets queries skip the polygon.
    // Other kinds must not set it.
    s.aligned = kind == ShapeKind::box && to_room.axis_aligned();
    return s;
}

Shape rect_shape(double x1, double y1, double x2, double y2) {
    // Sorting the corners lets callers pass them in any order.
    return make_shape(ShapeKind::box, Affine{}, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

Shape circle_shape(double cx, double cy, double r) {
    return make_shape(ShapeKind::ellipse, Affine{}, cx - r, cy - r, cx + r, cy + r);
}

bool overlap(const Shape& a, const Shape& b) {
    if (a.kind == ShapeKind::none || b.kind == ShapeKind::none) return false;
    // For two aligned boxes this is already the full answer, hence the plain true further down.
    if (!strict_overlap(a.box, b.box)) return false;
    if (a.kind == ShapeKind::pixels) return pixels_overlap(a, b);
    if (b.kind == ShapeKind::pixels) return pixels_overlap(b, a);
    if (a.aligned && b.aligned) return true;
    bool ae = a.kind == ShapeKind::ellipse, be = b.kind == ShapeKind::ellipse;
    if (ae && be) return ellipses_overlap(a, b);
    if (ae) return poly_meets_ellipse(b.poly, a);
    if (be) return poly_meets_ellipse(a.poly, b);
    return sat(a.poly, b.poly);
}

bool contains_point(const Shape& s, Vec p) {
    if (s.kind == ShapeKind::none) return false;
    // Closed on all sides because edge rules differ by kind; the branches below apply their own.
    if (!(s.box.l <= p.x && p.x <= s.box.r && s.box.t <= p.y && p.y <= s.box.b)) return false;
    if (s.aligned) return p.x < s.box.r && p.y < s.box.b;
    if (s.kind == ShapeKind::pixels) return pixels_contain(s, p);
    Vec u = s.to_local(p);
    if (s.kind == ShapeKind::box) return s.L <= u.x && u.x < s.R && s.T <= u.y && u.y < s.B;
    double rx = (s.R - s.L) * 0.5, ry = (s.B - s.T) * 0.5;
    double nx = (u.x - (s.L + s.R) * 0.5) / rx, ny = (u.y - (s.T + s.B) * 0.5) / ry;
    if (s.kind == ShapeKind::ellipse) return nx * nx + ny * ny < 1;
    // Normalised offsets add up to 1 on the outline, which is excluded. In a 10 by 10 diamond at
    // the origin, (8, 3) gives 0.6 + 0.4 and is outside.
    return std::abs(nx) + std::abs(ny) < 1;  // diamond
}

bool meets_segment(const Shape& s, Vec a, Vec b) {
    if (s.kind == ShapeKind::none) return false;
    // A segment of no length has no direction for the edge tests, so it follows the point rules.
    if (a.x == b.x && a.y == b.y) return contains_point(s, a);
    Aabb seg{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!closed_overlap(seg, s.box)) return false;
    switch (s.kind) {
        case ShapeKind::box:
            if (s.aligned) return segment_meets_halfopen(a, b, s.box.l, s.box.t, s.box.r, s.box.b);
            return segment_meets_halfopen(s.to_local(a), s.to_local(b), s.L, s.T, s.R, s.B);
        case ShapeKind::pixels: return pixels_meet_segment(s, a, b);
        case ShapeKind::ellipse: {
            Poly p;
            p.n = 2;
            p.v[0] = a;
            p.v[1] = b;
            return poly_meets_ellipse(p, s);
        }
        case ShapeKind::diamond: {
            Poly p;
            p.n = 2;
            p.v[0] = a;
            p.v[1] = b;
            // Only a segment that passes through the interior counts; running along a side does
            // not.
            return sat(p, s.poly);
        }
        case ShapeKind::none: break;
    }
    return false;
}

bool meets_rect(const Shape& s, double x1, double y1, double x2, double y2) {
    if (s.kind == ShapeKind::none) return false;
    double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // A rectangle without width or height is its own diagonal, so the segment test covers lines
    // and, through it, single points.
    if (l == r || t == b) return meets_segment(s, {l, t}, {r, b});
    // The query's right and bottom edges are included while the shape's are not: a query ending at
    // 10 meets a box starting at 10, but one starting at 20 misses a box ending at 20.
    if (s.aligned) return l < s.box.r && r >= s.box.l && t < s.box.b && b >= s.box.t;
    return overlap(rect_shape(l, t, r, b), s);
}

bool meets_circle(const Shape& s, Vec c, double r) {
    if (s.kind == ShapeKind::none) return false;
    // Written as a negation so that NaN is caught along with zero and negative radii.
    if (!(r > 0)) return contains_point(s, c);
    if (s.aligned) {
        // Gap from the centre to the nearest point of the box, zero on an axis where the centre is
        // within it. For a box 0..10 and centre (13, 14) the gaps are 3 and 4, so radius 5 only
        // touches and does not meet.
        double dx = std::max({s.box.l - c.x, 0.0, c.x - s.box.r});
        double dy = std::max({s.box.t - c.y, 0.0, c.y - s.box.b});
        return dx * dx + dy * dy < r * r;
    }
    return overlap(circle_shape(c.x, c.y, r), s);
}

double box_distance(const Aabb& a, const Aabb& b) {
    // At most one of the two differences is positive for ordered boxes; when neither is, the boxes
    // share this axis and it adds nothing. Touching or overlapping boxes are at distance 0.
    double dx = std::max({0.0, a.l - b.r, b.l - a.r});
    double dy = std::max({0.0, a.t - b.b, b.t - a.b});
    return std::sqrt(dx * dx + dy * dy);
}

// The same measure with the second box shrunk to a point, so points inside or on the edge give 0.
double box_point_distance(const Aabb& a, double x, double y) {
    double dx = std::max({0.0, a.l - x, x - a.r});
    double dy = std::max({0.0, a.t - y, y - a.b});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace vk::geom
