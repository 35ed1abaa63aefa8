#pragma once
// The collision index: what Collision keeps per instance, the uniform grid over mask boxes, and the
// sweep used by contact moves. Only collision.cpp includes this.
//
// The grid covers the room and a margin around it in square cells; each indexed instance with a
// mask is listed in every cell its mask box touches (edges included). Instances beyond the grid sit
// in `outside`, read only by queries that reach beyond it too; instances spanning more than
// `huge_cells` cells sit in `huge`, read by every query. A visit stamp makes each instance answer
// once per query. Tracked-field writes only mark an instance; flush() re-indexes the marked ones
// (and lays the grid out again when the room's size changed) before every query.
//
// Solid instances are also listed in a grid of their own with their boxes inline (or, for an
// unturned box lying exactly on one 60 px tile, in a flat array of tiles), so that the
// free-space tests of movers (the most frequent queries by far) read one small array per cell and
// touch neither the records nor the instances; `solid` is a tracked field, so the solid grid
// changes only when a solid instance moves, turns, appears, goes or changes its flag.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/collision.hpp"
#include "runtime/game.hpp"

namespace vk {

using geom::Aabb;
using geom::Shape;
using geom::ShapeKind;
using geom::Vec;

namespace collision_detail {

constexpr double pi = 3.14159265358979323846;
// Room area beyond each edge that the grid still covers; instances further out sit in a side list.
constexpr double grid_margin_px = 512;
constexpr double default_cell_px = 128;
constexpr size_t max_cells = size_t{1} << 20;
// Side of the tiles that hold solid boxes lying exactly on them (the walls' own size).
constexpr double tile_px = 60;
// The solid grid halves the cell size while it stays within this many cells.
constexpr size_t max_solid_cells = size_t{1} << 18;
// An instance spanning more cells than this is kept in a list every query reads, so that a huge
// zone does not fill hundreds of buckets.
constexpr int huge_cells = 64;
constexpr int max_contact_steps = 1000;

inline bool strict_overlap(const Aabb& a, const Aabb& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }
inline bool closed_overlap(const Aabb& a, const Aabb& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }
inline bool finite_box(const Aabb& a) {
    return std::isfinite(a.l) && std::isfinite(a.t) && std::isfinite(a.r) && std::isfinite(a.b);
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that boxes turned by right
// angles stay exact axis-aligned rectangles and contact moves along the axes do not drift.
inline void cos_sin_deg(double deg, double& c, double& s) {
    // The four directions of contact moves along the axes, as the general case below gives them.
    if (deg == 0) {
        c = 1, s = 0;
        return;
    }
    if (deg == 90 || deg == 180 || deg == 270) {
        c = deg == 180 ? -1 : 0;
        s = deg == 90 ? 1 : deg == 270 ? -1 : 0;
        return;
    }
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    if (a == 0) c = 1, s = 0;
    else if (a == 90) c = 0, s = 1;
    else if (a == 180) c = -1, s = 0;
    else if (a == 270) c = 0, s = -1;
    else c = std::cos(a * pi / 180.0), s = std::sin(a * pi / 180.0);
}

// An axis-aligned box shape straight from an index record's box.
inline Shape aligned_shape(const Aabb& b) {
    Shape s;
    s.kind = ShapeKind::box;
    s.aligned = true;
    s.box = b;
    s.L = b.l;
    s.T = b.t;
    s.R = b.r;
    s.B = b.b;
    s.poly.n = 4;
    s.poly.v[0] = {b.l, b.t};
    s.poly.v[1] = {b.r, b.t};
    s.poly.v[2] = {b.r, b.b};
    s.poly.v[3] = {b.l, b.b};
    return s;
}

}  // namespace collision_detail

using namespace collision_detail;

struct Collision::Impl {
    explicit Impl(Game& g) : game(g) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // What the index knows of one instance, by handle slot (a slot holds at most one indexed instance).
    struct Rec {
        Instance* inst = nullptr;
        Aabb box;
        int64_t id = 0;
        KindId kind = no_kind;
        uint32_t stamp = 0;
        int32_t cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;  // cells held (none when cx1 < cx0)
        bool in_index = false;
        bool dirty = false;
        bool has_mask = false;
        bool aligned = false;       // exact mask is an axis-aligned box equal to `box`
        bool rect_aligned = false;  // the mask rectangle is axis-aligned (the shape when not precise)
        bool in_outside = false;
        bool in_huge = false;
        bool solid = false;     // the instance's flag as of its last re-indexing
        bool in_solid = false;  // listed in the solid grid's cells sx0..sx1, sy0..sy1
        bool in_tile = false;   // held by the tile at tile_at instead of the solid grid
        uint32_t tile_at = 0;
        int32_t sx0 = 0, sy0 = 0, sx1 = -1, sy1 = -1;
    };
    // A solid instance in one cell of the solid grid: its box, and the first cell it is listed in,
    // so that a query over several cells reports it once (in the first cell both share).
    struct SolidEntry {
        Aabb box;
        uint32_t slot = 0;
        int32_t cx0 = 0, cy0 = 0;
        bool aligned = false;
    };
    struct Place {
        int32_t cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
        bool outside = false, huge = false;
        bool operator==(const Place&) const = default;
    };
    // A candidate of a contact move: its box, and for a turned or shaped one its shape (in
    // `cand_shapes`), made once for all steps.
    struct Cand {
        Aabb box;
        bool aligned = false;
        uint32_t shape = 0;
    };
    struct Filter {
        KindId kind = no_kind;
        bool solid_only = false;
        const Instance* only = nullptr;
    };

    Game& game;
    std::vector<Rec> recs;
    std::vector<std::vector<uint32_t>> cells;
    // Solid instances only, over the same area in cells of `scs` (cs or half of it).
    std::vector<std::vector<SolidEntry>> solid_cells;
    double scs = default_cell_px, inv_scs = 1 / default_cell_px;
    int sgw = 0, sgh = 0;
    // Solid unturned boxes lying exactly on one tile of the room's tile grid (the common wall),
    // each tile holding the slot of at most one of them (no_tile when empty); the rest, and a
    // second box on a taken tile, go to the solid grid. Kept by the same re-indexing as the grid.
    static constexpr uint32_t no_tile = UINT32_MAX;
    std::vector<uint32_t> tiles;
    int tw = 0, th = 0;
    size_t grid_solids = 0;  // instances listed in the solid grid (a query skips its cells at 0)
    size_t list_solids = 0;  // solid instances in `outside` or `huge`
    std::vector<uint32_t> outside, huge, dirty;
    double cs = default_cell_px;
    double inv_cs = 1 / default_cell_px;  // cs is a power of two, so this is exact
    double gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
    int gw = 0, gh = 0;
    int laid_w = -1, laid_h = -1;
    uint32_t stamp = 0;
    std::vector<std::unique_ptr<std::vector<Instance*>>> pool;
    size_t depth = 0;
    std::vector<Cand> cands;
    std::vector<Shape> cand_shapes;
    std::vector<uint8_t> warned;  // sprites whose precise map was reported unusable
    // Indexed instances of each kind and of the kinds derived from it.
    std::vector<uint32_t> indexed_of;

    void count_kind(KindId k, int by) {
        for (; k >= 0; k = game.kinds.info(k).parent) {
            if (indexed_of.size() <= static_cast<size_t>(k)) indexed_of.resize(static_cast<size_t>(k) + 1, 0);
            indexed_of[static_cast<size_t>(k)] += static_cast<uint32_t>(by);
        }
    }
    bool holds_kind(KindId k) const {
        return k >= 0 && static_cast<size_t>(k) < indexed_of.size() && indexed_of[static_cast<size_t>(k)] > 0;
    }

    // ---- masks ----

    // Placing a template gives exactly what build() gives there, so a contact move ends on a spot
    // that place_free agrees is free.
    using Template = MaskTemplate;

    bool mask_template(const Instance& i, bool precise, Template& t) {
        t = Template{};
        SpriteId m = i.mask_index >= 0 ? i.mask_index.get() : i.sprite_index.get();
        if (!game.sprites.valid(m)) return false;
        const SpriteDef& d = game.sprites.get(m);
        double xs = i.image_xscale, ys = i.image_yscale;
        if (xs == 0 || ys == 0 || !std::isfinite(xs) || !std::isfinite(ys)) return false;
        int L = d.bbox_left, T = d.bbox_top;
        int R = (d.bbox_right < 0 ? d.width - 1 : d.bbox_right) + 1;
        int B = (d.bbox_bottom < 0 ? d.height - 1 : d.bbox_bottom) + 1;
        if (R <= L || B <= T) return false;
        double c, s;
        cos_sin_deg(d.mask_turns ? static_cast<double>(i.image_angle) : 0.0, c, s);
        // Scale about the origin, then turn counterclockwise on screen (y grows downward).
        t.a.m11 = c * xs;
        t.a.m12 = s * ys;
        t.a.m21 = -s * xs;
        t.a.m22 = c * ys;
        if (t.a.m11 * t.a.m22 - t.a.m12 * t.a.m21 == 0) return false;  // scales so small the map collapses
        t.xo = d.xorigin;
        t.yo = d.yorigin;
        t.kind = ShapeKind::box;
        if (precise) {
            switch (d.mask) {
                case MaskShape::box: t.kind = ShapeKind::box; break;
                case MaskShape::ellipse: t.kind = ShapeKind::ellipse; break;
                case MaskShape::diamond: t.kind = ShapeKind::diamond; break;
                case MaskShape::precise: t.bits = precise_bits(m, d, i.image_index); break;
            }
            if (t.bits) {
                t.kind = ShapeKind::pixels;
                t.stride = d.width;
                L = std::max(L, 0);
                T = std::max(T, 0);
                R = std::min(R, d.width);
                B = std::min(B, d.height);
                if (R <= L || B <= T) return false;
            }
        }
        t.L = L;
        t.T = T;
        t.R = R;
        t.B = B;
        return true;
    }

    static Shape place_template(const Template& t, double x, double y) {
        geom::Affine a = t.a;
        a.ox = x - (a.m11 * t.xo + a.m12 * t.yo);
        a.oy = y - (a.m21 * t.xo + a.m22 * t.yo);
        return geom::make_shape(t.kind, a, t.L, t.T, t.R, t.B, t.bits, t.stride);
    }

    static Aabb aligned_box(const Template& t, double x, double y) {
        geom::Affine a = t.a;
        a.ox = x - (a.m11 * t.xo + a.m12 * t.yo);
        a.oy = y - (a.m21 * t.xo + a.m22 * t.yo);
        return geom::corner_bounds(a, t.L, t.T, t.R, t.B);
    }

    bool hold(const Instance& i, HeldMask& m) {
        m.self = &i;
        m.has_mask = mask_template(i, true, m.t);
        m.aligned = m.has_mask && m.t.kind == ShapeKind::box && m.t.a.axis_aligned();
        if (m.aligned) {
            // The same products and sums, in the same order, as aligned_box makes at each query.
            const geom::Affine& a = m.t.a;
            m.ox0 = a.m11 * m.t.xo + a.m12 * m.t.yo;
            m.oy0 = a.m21 * m.t.xo + a.m22 * m.t.yo;
            const double X[4] = {double(m.t.L), double(m.t.R), double(m.t.R), double(m.t.L)};
            const double Y[4] = {double(m.t.T), double(m.t.T), double(m.t.B), double(m.t.B)};
            for (int k = 0; k < 4; ++k) {
                m.cx[k] = a.m11 * X[k] + a.m12 * Y[k];
                m.cy[k] = a.m21 * X[k] + a.m22 * Y[k];
            }
        }
        return m.has_mask;
    }

    // aligned_box(m.t, x, y) of an unturned box mask, to the last bit.
    static Aabb held_box(const HeldMask& m, double x, double y) {
        const double ox = x - m.ox0, oy = y - m.oy0;
        Aabb o{m.cx[0] + ox, m.cy[0] + oy, m.cx[0] + ox, m.cy[0] + oy};
        for (int k = 1; k < 4; ++k) {
            const double px = m.cx[k] + ox, py = m.cy[k] + oy;
            o.l = px < o.l ? px : o.l;
            o.r = o.r < px ? px : o.r;
            o.t = py < o.t ? py : o.t;
            o.b = o.b < py ? py : o.b;
        }
        return o;
    }

    // A mask placed for one query: an unturned box needs only its bounds, so the full shape is made
    // only when a turned or shaped candidate asks for it (and is left unset until then).
    struct Placed {
        Placed() {}
        const Template* t = nullptr;
        double x = 0, y = 0;
        Aabb box;
        bool aligned = false;
        bool made = false;
        union {
            Shape full;
        };
        const Shape& shape() {
            if (!made) {
                std::construct_at(&full, place_template(*t, x, y));
                made = true;
            }
            return full;
        }
    };

    bool place(const HeldMask& m, double x, double y, Placed& p) {
        if (!m.has_mask) return false;
        p.t = &m.t;
        p.x = x;
        p.y = y;
        p.made = false;
        p.aligned = m.aligned;
        p.box = p.aligned ? held_box(m, x, y) : p.shape().box;
        return true;
    }

    bool hit_placed(Rec& r, Placed& p) {
        if (p.aligned && r.aligned) return strict_overlap(p.box, r.box);
        if (!strict_overlap(p.box, r.box)) return false;
        return geom::overlap(p.shape(), shape_of(r, true));
    }

    bool build(const Instance& i, double x, double y, bool precise, Shape& out) {
        Template t;
        if (!mask_template(i, precise, t)) {
            out = Shape{};
            return false;
        }
        out = place_template(t, x, y);
        return true;
    }

    // The bitmap of one frame of a precise mask; nullptr (the mask counts as its box) when the
    // sprite's data does not fit its size, which is reported once per sprite.
    const uint8_t* precise_bits(SpriteId m, const SpriteDef& d, double image_index) {
        size_t frames = d.precise.size();
        size_t f = 0;
        if (frames > 1 && std::isfinite(image_index)) {
            double fl = std::floor(image_index);
            double md = std::fmod(fl, static_cast<double>(frames));
            if (md < 0) md += static_cast<double>(frames);
            f = static_cast<size_t>(md);
        }
        size_t need = static_cast<size_t>(std::max(d.width, 0)) * static_cast<size_t>(std::max(d.height, 0));
        if (frames == 0 || d.precise[f].size() != need || need == 0) {
            if (warned.size() <= static_cast<size_t>(m)) warned.resize(static_cast<size_t>(m) + 1, 0);
            if (!warned[static_cast<size_t>(m)]) {
                warned[static_cast<size_t>(m)] = 1;
                game.log("sprite " + d.name + ": precise mask does not match its size; using its box");
            }
            return nullptr;
        }
        return d.precise[f].data();
    }

    Shape shape_of(Rec& r, bool precise) {
        if (precise ? r.aligned : r.rect_aligned) return aligned_shape(r.box);
        Shape s;
        build(*r.inst, r.inst->x, r.inst->y, precise, s);
        return s;
    }

    bool hit_point(Rec& r, Vec p, bool precise) {
        if (precise ? r.aligned : r.rect_aligned)
            return r.box.l <= p.x && p.x < r.box.r && r.box.t <= p.y && p.y < r.box.b;
        return geom::contains_point(shape_of(r, precise), p);
    }

    // ---- the grid ----

    void layout(int room_w, int room_h) {
        laid_w = room_w;
        laid_h = room_h;
        double w = std::max(room_w, 1) + 2 * grid_margin_px, h = std::max(room_h, 1) + 2 * grid_margin_px;
        cs = default_cell_px;
        while (std::ceil(w / cs) * std::ceil(h / cs) > static_cast<double>(max_cells)) cs *= 2;
        inv_cs = 1 / cs;
        gw = static_cast<int>(std::ceil(w / cs));
        gh = static_cast<int>(std::ceil(h / cs));
        gx0 = -grid_margin_px;
        gy0 = -grid_margin_px;
        gx1 = gx0 + gw * cs;
        gy1 = gy0 + gh * cs;
        const bool halve = size_t(gw) * size_t(gh) * 4 <= max_solid_cells;
        scs = halve ? cs / 2 : cs;
        inv_scs = 1 / scs;
        sgw = halve ? gw * 2 : gw;
        sgh = halve ? gh * 2 : gh;
        if (cells.size() == static_cast<size_t>(gw) * static_cast<size_t>(gh)) {
            for (auto& c : cells) c.clear();
        } else {
            cells.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), {});
        }
        if (solid_cells.size() == static_cast<size_t>(sgw) * static_cast<size_t>(sgh)) {
            for (auto& c : solid_cells) c.clear();
        } else {
            solid_cells.assign(static_cast<size_t>(sgw) * static_cast<size_t>(sgh), {});
        }
        tw = static_cast<int>(std::ceil(std::max(room_w, 0) / tile_px));
        th = static_cast<int>(std::ceil(std::max(room_h, 0) / tile_px));
        tiles.assign(static_cast<size_t>(tw) * static_cast<size_t>(th), no_tile);
        grid_solids = 0;
        list_solids = 0;
        outside.clear();
        huge.clear();
        for (uint32_t slot = 0; slot < recs.size(); ++slot) {
            Rec& r = recs[slot];
            r.cx0 = r.cy0 = 0;
            r.cx1 = r.cy1 = -1;
            r.in_outside = r.in_huge = r.in_solid = r.in_tile = false;
            if (r.in_index) mark(slot);
        }
    }

    // floor((v - origin) / cs) clamped to 0..n-1, for finite v.
    static int cell_of(double v, double origin, double inv, int n) {
        const double f = (v - origin) * inv;
        if (!(f >= 0)) return 0;
        if (f >= n - 1) return n - 1;
        return static_cast<int>(f);
    }
    int cell_x(double x) const { return cell_of(x, gx0, inv_cs, gw); }
    int cell_y(double y) const { return cell_of(y, gy0, inv_cs, gh); }
    int solid_x(double x) const { return cell_of(x, gx0, inv_scs, sgw); }
    int solid_y(double y) const { return cell_of(y, gy0, inv_scs, sgh); }
    bool beyond_grid(const Aabb& b) const { return b.l < gx0 || b.r >= gx1 || b.t < gy0 || b.b >= gy1; }
    bool meets_grid(const Aabb& b) const { return b.r >= gx0 && b.l <= gx1 && b.b >= gy0 && b.t <= gy1; }

    Place place_of(const Rec& r) const {
        Place p;
        if (!r.has_mask) return p;
        if (!finite_box(r.box)) {
            p.outside = true;
            return p;
        }
        p.outside = beyond_grid(r.box);
        if (!meets_grid(r.box)) return p;
        p.cx0 = cell_x(r.box.l);
        p.cx1 = cell_x(r.box.r);
        p.cy0 = cell_y(r.box.t);
        p.cy1 = cell_y(r.box.b);
        if ((p.cx1 - p.cx0 + 1) * (p.cy1 - p.cy0 + 1) > huge_cells) {
            p = Place{};
            p.huge = true;
        }
        return p;
    }

    static void erase_value(std::vector<uint32_t>& v, uint32_t slot) {
        for (size_t k = 0; k < v.size(); ++k)
            if (v[k] == slot) {
                v[k] = v.back();
                v.pop_back();
                return;
            }
    }

    // ---- the solid grid ----

    SolidEntry solid_entry(uint32_t slot) const {
        const Rec& r = recs[slot];
        SolidEntry e;
        e.box = r.box;
        e.slot = slot;
        e.cx0 = r.sx0;
        e.cy0 = r.sy0;
        e.aligned = r.aligned;
        return e;
    }

    // The tile whose box r's box is exactly, free to take; no_tile when there is none.
    uint32_t free_tile_for(const Rec& r) const {
        if (!r.aligned || !(r.box.l >= 0 && r.box.t >= 0)) return no_tile;
        const double fx = r.box.l / tile_px, fy = r.box.t / tile_px;
        if (!(fx < tw && fy < th)) return no_tile;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        if (r.box.l != ix * tile_px || r.box.t != iy * tile_px || r.box.r != r.box.l + tile_px ||
            r.box.b != r.box.t + tile_px)
            return no_tile;
        const uint32_t at = static_cast<uint32_t>(iy) * static_cast<uint32_t>(tw) + static_cast<uint32_t>(ix);
        return tiles[at] == no_tile ? at : no_tile;
    }

    // Lists a solid instance that meets the grid and is not huge on its tile, or in the cells its
    // box touches.
    void place_solid(uint32_t slot) {
        Rec& r = recs[slot];
        if (const uint32_t at = free_tile_for(r); at != no_tile) {
            tiles[at] = slot;
            r.tile_at = at;
            r.in_tile = true;
            return;
        }
        r.sx0 = solid_x(r.box.l);
        r.sx1 = solid_x(r.box.r);
        r.sy0 = solid_y(r.box.t);
        r.sy1 = solid_y(r.box.b);
        const SolidEntry e = solid_entry(slot);
        for (int cy = r.sy0; cy <= r.sy1; ++cy)
            for (int cx = r.sx0; cx <= r.sx1; ++cx) solid_cells[static_cast<size_t>(cy) * sgw + cx].push_back(e);
        r.in_solid = true;
        ++grid_solids;
    }

    void unplace_solid(uint32_t slot) {
        Rec& r = recs[slot];
        if (r.in_tile) {
            tiles[r.tile_at] = no_tile;
            r.in_tile = false;
            return;
        }
        if (!r.in_solid) return;
        for (int cy = r.sy0; cy <= r.sy1; ++cy)
            for (int cx = r.sx0; cx <= r.sx1; ++cx) {
                auto& v = solid_cells[static_cast<size_t>(cy) * sgw + cx];
                for (size_t k = 0; k < v.size(); ++k)
                    if (v[k].slot == slot) {
                        v[k] = v.back();
                        v.pop_back();
                        break;
                    }
            }
        r.in_solid = false;
        --grid_solids;
    }

    static bool solid_in_lists(const Rec& r) { return r.solid && (r.in_outside || r.in_huge); }
    // Every solid instance is held by a tile.
    bool tiles_only() const { return grid_solids == 0 && list_solids == 0; }

    // The box of a listed solid instance changed.
    void update_solid(uint32_t slot) {
        Rec& r = recs[slot];
        if (r.in_tile || free_tile_for(r) != no_tile || solid_x(r.box.l) != r.sx0 || solid_x(r.box.r) != r.sx1 || solid_y(r.box.t) != r.sy0 ||
            solid_y(r.box.b) != r.sy1) {
            unplace_solid(slot);
            place_solid(slot);
            return;
        }
        const SolidEntry e = solid_entry(slot);
        for (int cy = r.sy0; cy <= r.sy1; ++cy)
            for (int cx = r.sx0; cx <= r.sx1; ++cx)
                for (SolidEntry& x : solid_cells[static_cast<size_t>(cy) * sgw + cx])
                    if (x.slot == slot) {
                        x = e;
                        break;
                    }
    }

    void unplace(uint32_t slot) {
        unplace_solid(slot);
        Rec& r = recs[slot];
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx) erase_value(cells[static_cast<size_t>(cy) * gw + cx], slot);
        if (r.in_outside) erase_value(outside, slot);
        if (r.in_huge) erase_value(huge, slot);
        if (solid_in_lists(r)) --list_solids;
        r.cx0 = r.cy0 = 0;
        r.cx1 = r.cy1 = -1;
        r.in_outside = r.in_huge = false;
    }

    void reindex(uint32_t slot) {
        Rec& r = recs[slot];
        Shape s;
        r.has_mask = build(*r.inst, r.inst->x, r.inst->y, true, s);
        r.box = r.has_mask ? s.box : Aabb{};
        r.aligned = r.has_mask && s.aligned;
        r.rect_aligned = r.has_mask && s.to_room.axis_aligned();
        if (solid_in_lists(r)) --list_solids;
        r.solid = r.inst->solid;
        if (solid_in_lists(r)) ++list_solids;
        Place now{r.cx0, r.cy0, r.cx1, r.cy1, r.in_outside, r.in_huge};
        Place want = place_of(r);
        const bool want_solid = r.has_mask && r.solid && want.cx1 >= want.cx0;
        const bool listed = r.in_solid || r.in_tile;
        if (now == want) {
            if (listed && want_solid) update_solid(slot);
            else if (listed) unplace_solid(slot);
            else if (want_solid) place_solid(slot);
            return;
        }
        unplace(slot);
        for (int cy = want.cy0; cy <= want.cy1; ++cy)
            for (int cx = want.cx0; cx <= want.cx1; ++cx) cells[static_cast<size_t>(cy) * gw + cx].push_back(slot);
        if (want.outside) outside.push_back(slot);
        if (want.huge) huge.push_back(slot);
        r.cx0 = want.cx0;
        r.cy0 = want.cy0;
        r.cx1 = want.cx1;
        r.cy1 = want.cy1;
        r.in_outside = want.outside;
        r.in_huge = want.huge;
        if (solid_in_lists(r)) ++list_solids;
        if (want_solid) place_solid(slot);
    }

    void mark(uint32_t slot) {
        Rec& r = recs[slot];
        if (r.dirty) return;
        r.dirty = true;
        dirty.push_back(slot);
    }

    void flush() {
        if (game.room_width() != laid_w || game.room_height() != laid_h) layout(game.room_width(), game.room_height());
        // A slot that was marked, freed and taken by a newcomer since is simply brought up to date
        // for the newcomer.
        for (size_t k = 0; k < dirty.size(); ++k) {
            uint32_t slot = dirty[k];
            Rec& r = recs[slot];
            r.dirty = false;
            if (r.in_index && r.inst) reindex(slot);
        }
        dirty.clear();
    }

    // ---- visiting candidates ----

    void next_stamp() {
        if (++stamp == 0) {
            for (auto& r : recs) r.stamp = 0;
            stamp = 1;
        }
    }

    bool kind_ok(const Rec& r, KindId k) const {
        return k == game.kinds.root() ? true : game.kinds.is_a(r.kind, k);
    }

    // Calls f(rec) once for every indexed instance of kind k whose box meets q (edges included),
    // until f returns true; returns whether it did. f must not change the index.
    template <class F>
    bool visit_slot(uint32_t slot, const Aabb& q, KindId k, F& f) {
        Rec& r = recs[slot];
        if (r.stamp == stamp) return false;
        r.stamp = stamp;
        if (!closed_overlap(r.box, q) || !kind_ok(r, k)) return false;
        return f(r);
    }

    template <class F>
    bool visit_lists(const Aabb& q, KindId k, F& f) {
        if (beyond_grid(q))
            for (size_t n = 0; n < outside.size(); ++n)
                if (visit_slot(outside[n], q, k, f)) return true;
        for (size_t n = 0; n < huge.size(); ++n)
            if (visit_slot(huge[n], q, k, f)) return true;
        return false;
    }

    template <class F>
    bool visit_box(const Aabb& q, KindId k, F&& f) {
        if (k < 0 || !finite_box(q)) return false;
        next_stamp();
        if (meets_grid(q)) {
            int x0 = cell_x(q.l), x1 = cell_x(q.r), y0 = cell_y(q.t), y1 = cell_y(q.b);
            for (int cy = y0; cy <= y1; ++cy)
                for (int cx = x0; cx <= x1; ++cx) {
                    const auto& bucket = cells[static_cast<size_t>(cy) * gw + cx];
                    for (size_t n = 0; n < bucket.size(); ++n)
                        if (visit_slot(bucket[n], q, k, f)) return true;
                }
        }
        return visit_lists(q, k, f);
    }

    // Like visit_box for the segment's bounds, but reads only the cells along the segment, row by
    // row, so that a long diagonal ray costs its length rather than its bounding area.
    template <class F>
    bool visit_segment(Vec a, Vec b, KindId k, F&& f) {
        Aabb q{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (k < 0 || !finite_box(q)) return false;
        next_stamp();
        if (meets_grid(q)) {
            int y0 = cell_y(q.t), y1 = cell_y(q.b);
            double dy = b.y - a.y;
            // A little slack on each row's x range keeps rounding from losing a cell.
            double slack = cs * 1e-6;
            for (int cy = y0; cy <= y1; ++cy) {
                double xa = q.l, xb = q.r;
                if (dy != 0) {
                    double top = gy0 + cy * cs, bot = top + cs;
                    double ta = std::clamp((top - a.y) / dy, 0.0, 1.0), tb = std::clamp((bot - a.y) / dy, 0.0, 1.0);
                    double pa = a.x + (b.x - a.x) * ta, pb = a.x + (b.x - a.x) * tb;
                    xa = std::min(pa, pb);
                    xb = std::max(pa, pb);
                }
                int x0 = cell_x(xa - slack), x1 = cell_x(xb + slack);
                for (int cx = x0; cx <= x1; ++cx) {
                    const auto& bucket = cells[static_cast<size_t>(cy) * gw + cx];
                    for (size_t n = 0; n < bucket.size(); ++n)
                        if (visit_slot(bucket[n], q, k, f)) return true;
                }
            }
        }
        return visit_lists(q, k, f);
    }

    // ---- solid instances only ----

    // The slot a query leaves out for `self`: its own, when it is indexed.
    uint32_t skip_slot(const Instance* self) const {
        if (!self) return UINT32_MAX;
        const uint32_t slot = self->handle().slot;
        return slot < recs.size() && recs[slot].inst == self ? slot : UINT32_MAX;
    }

    // Calls f(rec, box, aligned) for every solid indexed instance but `skip` whose box meets q
    // (edges included), until f returns true; returns whether it did. Grid cells report each
    // instance once; one beyond the grid or spanning many cells may be reported twice.
    template <bool with_tiles = true, class F>
    bool visit_solids(const Aabb& q, uint32_t skip, F&& f) {
        if (!finite_box(q)) return false;
        if (with_tiles && !tiles.empty() && q.r >= 0 && q.b >= 0 && q.l <= tw * tile_px && q.t <= th * tile_px) {
            // Tiles i with i * tile_px <= q.r and (i + 1) * tile_px >= q.l, found exactly from a
            // first guess one tile out on each side (the guess may round either way; the steps
            // back in compare exactly).
            constexpr double inv = 1 / tile_px;
            int x0 = static_cast<int>(std::max(q.l * inv, 0.0)) - 1, x1 = static_cast<int>(std::min(q.r * inv, double(tw))) + 1;
            int y0 = static_cast<int>(std::max(q.t * inv, 0.0)) - 1, y1 = static_cast<int>(std::min(q.b * inv, double(th))) + 1;
            while ((x0 + 1) * tile_px < q.l) ++x0;
            while (x1 * tile_px > q.r) --x1;
            while ((y0 + 1) * tile_px < q.t) ++y0;
            while (y1 * tile_px > q.b) --y1;
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, tw - 1);
            y1 = std::min(y1, th - 1);
            for (int ty = y0; ty <= y1; ++ty) {
                const uint32_t* row = tiles.data() + static_cast<size_t>(ty) * static_cast<size_t>(tw);
                for (int tx = x0; tx <= x1; ++tx) {
                    const uint32_t slot = row[tx];
                    if (slot == no_tile || slot == skip) continue;
                    Rec& r = recs[slot];
                    if (f(r, r.box, true)) return true;
                }
            }
        }
        if (grid_solids > 0 && meets_grid(q)) {
            const int x0 = solid_x(q.l), x1 = solid_x(q.r), y0 = solid_y(q.t), y1 = solid_y(q.b);
            for (int cy = y0; cy <= y1; ++cy)
                for (int cx = x0; cx <= x1; ++cx) {
                    const auto& bucket = solid_cells[static_cast<size_t>(cy) * sgw + cx];
                    for (const SolidEntry& e : bucket) {
                        if (!closed_overlap(e.box, q) || e.slot == skip) continue;
                        if (std::max(e.cx0, x0) != cx || std::max(e.cy0, y0) != cy) continue;
                        if (f(recs[e.slot], e.box, e.aligned)) return true;
                    }
                }
        }
        auto from_list = [&](const std::vector<uint32_t>& list) {
            for (uint32_t slot : list) {
                Rec& r = recs[slot];
                if (slot == skip || !r.solid || !closed_overlap(r.box, q)) continue;
                if (f(r, r.box, r.aligned)) return true;
            }
            return false;
        };
        if (beyond_grid(q) && from_list(outside)) return true;
        return from_list(huge);
    }

    // The tiles a box overlaps with some area: columns x0..x1 (those i with i * tile_px < b.r and
    // b.l < (i + 1) * tile_px) and rows y0..y1 alike; false when there are none. The first guess
    // lies one tile out on each side (it may round either way); the steps back in compare exactly.
    bool tile_span(const Aabb& b, int& x0, int& x1, int& y0, int& y1) const {
        if (tiles.empty() || !finite_box(b)) return false;
        if (!(b.r > 0 && b.b > 0 && b.l < tw * tile_px && b.t < th * tile_px)) return false;
        constexpr double inv = 1 / tile_px;
        x0 = static_cast<int>(std::max(b.l * inv, 0.0)) - 1;
        x1 = static_cast<int>(std::min(b.r * inv, double(tw))) + 1;
        y0 = static_cast<int>(std::max(b.t * inv, 0.0)) - 1;
        y1 = static_cast<int>(std::min(b.b * inv, double(th))) + 1;
        while ((x0 + 1) * tile_px <= b.l) ++x0;
        while (x1 * tile_px >= b.r) --x1;
        while ((y0 + 1) * tile_px <= b.t) ++y0;
        while (y1 * tile_px >= b.b) --y1;
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, tw - 1);
        y1 = std::min(y1, th - 1);
        return x0 <= x1 && y0 <= y1;
    }

    // A solid held by a tile, other than `skip`, overlaps the unturned box b with some area. The
    // tile's box is the tile itself, so neither the record nor the instance is read. With `near`,
    // only tiles whose box meets it (edges included) count, as when the candidates of a contact
    // move were gathered over that box.
    bool tile_hit(const Aabb& b, uint32_t skip, const Aabb* near = nullptr) const {
        int x0, x1, y0, y1;
        if (!tile_span(b, x0, x1, y0, y1)) return false;
        for (int ty = y0; ty <= y1; ++ty) {
            const uint32_t* row = tiles.data() + static_cast<size_t>(ty) * static_cast<size_t>(tw);
            for (int tx = x0; tx <= x1; ++tx) {
                const uint32_t slot = row[tx];
                if (slot == no_tile || slot == skip) continue;
                if (!near) return true;
                const Aabb tb{tx * tile_px, ty * tile_px, (tx + 1) * tile_px, (ty + 1) * tile_px};
                if (closed_overlap(tb, *near)) return true;
            }
        }
        return false;
    }

    // No solid instance but `skip` overlaps the placed mask.
    bool solid_free(Placed& p, uint32_t skip) {
        auto hit = [&](Rec& r, const Aabb& box, bool aligned) {
            if (!strict_overlap(p.box, box)) return false;
            if (p.aligned && aligned) return true;
            return geom::overlap(p.shape(), shape_of(r, true));
        };
        // An unturned box meets a tile's solid exactly when it overlaps the tile.
        if (p.aligned) return !tile_hit(p.box, skip) && !visit_solids<false>(p.box, skip, hit);
        return !visit_solids(p.box, skip, hit);
    }

    // ---- moves ----

    bool passes(const Filter& flt, const Instance* self, Rec& r) const {
        if (r.inst == self) return false;
        if (flt.only) return r.inst == flt.only;
        if (flt.solid_only && !r.inst->solid) return false;
        return true;
    }

    void add_cand(Rec& r, const Aabb& box, bool aligned) {
        Cand c;
        c.box = box;
        c.aligned = aligned;
        if (!aligned) {
            c.shape = static_cast<uint32_t>(cand_shapes.size());
            cand_shapes.push_back(shape_of(r, true));
        }
        cands.push_back(c);
    }

    // The box swept by a mask placed as s0 at distance 0 between distances d0 and d1 along u.
    static Aabb sweep_box(const Aabb& s0, Vec u, double d0, double d1) {
        return {std::min(s0.l + u.x * d0, s0.l + u.x * d1), std::min(s0.t + u.y * d0, s0.t + u.y * d1),
                std::max(s0.r + u.x * d0, s0.r + u.x * d1), std::max(s0.b + u.y * d0, s0.b + u.y * d1)};
    }

    // Fills `cands` with what could meet self's mask (placed as s0box at distance 0) between
    // distances d0 and d1 of a sweep along u, and returns the box swept. With `skip_tiles` (solids
    // only), solids held by tiles are left for tile_hit to find.
    Aabb gather_sweep(const Instance* self, const Aabb& s0, Vec u, double d0, double d1, const Filter& flt,
                      bool skip_tiles = false) {
        cands.clear();
        cand_shapes.clear();
        const Aabb sw = sweep_box(s0, u, d0, d1);
        if (flt.solid_only && !flt.only && flt.kind == game.kinds.root()) {
            auto add = [&](Rec& r, const Aabb& box, bool aligned) {
                add_cand(r, box, aligned);
                return false;
            };
            if (skip_tiles) visit_solids<false>(sw, skip_slot(self), add);
            else visit_solids(sw, skip_slot(self), add);
            return sw;
        }
        KindId k = flt.only ? flt.only->kind() : flt.kind;
        visit_box(sw, k, [&](Rec& r) {
            if (passes(flt, self, r)) add_cand(r, r.box, r.aligned);
            return false;
        });
        return sw;
    }

    bool free_at(const Template& t, double x, double y) const {
        if (t.kind == ShapeKind::box && t.a.axis_aligned()) {
            // An unturned box needs only its bounds; the full shape is made only for a turned or
            // shaped candidate whose bounds it meets.
            Aabb box = aligned_box(t, x, y);
            for (const Cand& c : cands) {
                if (!strict_overlap(box, c.box)) continue;
                if (c.aligned || geom::overlap(place_template(t, x, y), cand_shapes[c.shape])) return false;
            }
            return true;
        }
        Shape s = place_template(t, x, y);
        for (const Cand& c : cands) {
            if (!strict_overlap(s.box, c.box)) continue;
            if (c.aligned ? geom::overlap(s, aligned_shape(c.box)) : geom::overlap(s, cand_shapes[c.shape]))
                return false;
        }
        return true;
    }

    // Where self ends when it moves into contact (outward = false) or out of contact (true). The
    // sweep is read from the index in growing stretches, so a move that meets something soon
    // reads only the cells near it.
    bool probe(const HeldMask& m, double x0, double y0, double dir, double maxdist, const Filter& flt, bool outward,
               double& ox, double& oy) {
        flush();
        double total = (maxdist > 0 && std::isfinite(maxdist)) ? std::min(maxdist, double(max_contact_steps))
                                                               : double(max_contact_steps);
        int steps = static_cast<int>(std::ceil(total));
        double c, s;
        cos_sin_deg(dir, c, s);
        Vec u{c, -s};
        ox = x0;
        oy = y0;
        if (!m.has_mask) {
            // A maskless instance is free everywhere.
            if (outward) return true;
            ox = x0 + u.x * total;
            oy = y0 + u.y * total;
            return false;
        }
        const Template& t = m.t;
        const Aabb s0 = m.aligned ? held_box(m, x0, y0) : place_template(t, x0, y0).box;
        const Instance* self = m.self;
        // Most contact moves of an unturned box against solids (a snail standing on the ground)
        // end at their first step: the start and that step read the tiles straight rather than
        // gathering them, with the same answer, as a tile counts only where the stretch's sweep
        // meets it. Longer moves gather them as before from their second step on.
        const bool tiled = m.aligned && flt.solid_only && !flt.only && flt.kind == game.kinds.root();
        const uint32_t skip = tiled ? skip_slot(self) : UINT32_MAX;
        constexpr int direct_steps = 1;
        bool direct = tiled;
        // With every solid on a tile there is nothing else to gather while reading tiles straight.
        const bool bare = tiled && tiles_only();
        if (bare) {
            cands.clear();
            cand_shapes.clear();
        }
        auto sweep = [&](double d0, double d1) {
            return bare && direct ? sweep_box(s0, u, d0, d1) : gather_sweep(self, s0, u, d0, d1, flt, direct);
        };
        Aabb sw = sweep(0, 0);
        auto free_here = [&](double px, double py) {
            if (direct) {
                if (finite_box(sw) && tile_hit(held_box(m, px, py), skip, &sw)) return false;
                if (bare) return true;
            }
            return free_at(t, px, py);
        };
        bool start_free = free_here(x0, y0);
        if (outward && start_free) return true;
        if (!outward && !start_free) return false;
        double last = 0;
        int n = 1, stretch = 16;
        while (n <= steps) {
            int until = std::min(steps, n + stretch - 1);
            const double d0 = std::min(double(n), total), d1 = std::min(double(until), total);
            sw = sweep(d0, d1);
            for (; n <= until; ++n) {
                if (direct && n > direct_steps) {
                    direct = false;
                    gather_sweep(self, s0, u, d0, d1, flt, false);
                }
                double d = std::min(double(n), total);
                double px = x0 + u.x * d, py = y0 + u.y * d;
                bool f = free_here(px, py);
                if (outward && f) {
                    ox = px;
                    oy = py;
                    return true;
                }
                if (!outward && !f) {
                    ox = x0 + u.x * last;
                    oy = y0 + u.y * last;
                    return true;
                }
                last = d;
            }
            stretch = std::min(stretch * 2, 256);
        }
        ox = x0 + u.x * total;
        oy = y0 + u.y * total;
        return false;
    }

    bool move(Instance& self, double dir, double maxdist, const Filter& flt, bool outward) {
        double x, y;
        HeldMask m;
        hold(self, m);
        bool r = probe(m, self.x, self.y, dir, maxdist, flt, outward, x, y);
        self.x = x;
        self.y = y;
        return r;
    }

    // ---- lists ----

    void sort_list(std::vector<Instance*>& out, bool ordered, double rx, double ry) {
        if (!ordered) {
            std::sort(out.begin(), out.end(), [](Instance* a, Instance* b) { return a->id() < b->id(); });
            return;
        }
        auto d2 = [rx, ry](const Instance* i) {
            double dx = i->x - rx, dy = i->y - ry;
            return dx * dx + dy * dy;
        };
        std::sort(out.begin(), out.end(), [&](Instance* a, Instance* b) {
            double da = d2(a), db = d2(b);
            if (da != db) return da < db;
            return a->id() < b->id();
        });
    }

    // The earliest created instance for which hit(rec) holds, among those visited.
    template <class Visit, class Hit>
    Instance* first(Visit&& visit, Hit&& hit) {
        Rec* best = nullptr;
        visit([&](Rec& r) {
            if ((!best || r.id < best->id) && hit(r)) best = &r;
            return false;
        });
        return best ? best->inst : nullptr;
    }
    template <class Visit, class Hit>
    int list(Visit&& visit, Hit&& hit, std::vector<Instance*>& out, bool ordered, double rx, double ry) {
        out.clear();
        visit([&](Rec& r) {
            if (hit(r)) out.push_back(r.inst);
            return false;
        });
        sort_list(out, ordered, rx, ry);
        return static_cast<int>(out.size());
    }
};

}  // namespace vk
