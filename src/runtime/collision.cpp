#include "runtime/collision.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/game.hpp"

namespace vk {

using geom::Aabb;
using geom::Shape;
using geom::ShapeKind;
using geom::Vec;

namespace {

constexpr double pi = 3.14159265358979323846;
// Room area beyond each edge that the grid still covers; instances further out sit in a side list.
constexpr double grid_margin_px = 512;
constexpr double default_cell_px = 128;
constexpr size_t max_cells = size_t{1} << 20;
// An instance spanning more cells than this is kept in a list every query reads, so that a huge
// zone does not fill hundreds of buckets.
constexpr int huge_cells = 64;
constexpr int max_contact_steps = 1000;

bool strict_overlap(const Aabb& a, const Aabb& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }
bool closed_overlap(const Aabb& a, const Aabb& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }
bool finite_box(const Aabb& a) {
    return std::isfinite(a.l) && std::isfinite(a.t) && std::isfinite(a.r) && std::isfinite(a.b);
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that boxes turned by right
// angles stay exact axis-aligned rectangles and contact moves along the axes do not drift.
void cos_sin_deg(double deg, double& c, double& s) {
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    if (a == 0) c = 1, s = 0;
    else if (a == 90) c = 0, s = 1;
    else if (a == 180) c = -1, s = 0;
    else if (a == 270) c = 0, s = -1;
    else c = std::cos(a * pi / 180.0), s = std::sin(a * pi / 180.0);
}

// An axis-aligned box shape straight from an index record's box.
Shape aligned_shape(const Aabb& b) {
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

}  // namespace

struct Collision::Impl {
    explicit Impl(Game& g) : game(g) {}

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
    };
    struct Place {
        int32_t cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
        bool outside = false, huge = false;
        bool operator==(const Place&) const = default;
    };
    // A candidate of a contact move, with its shape made once for all steps.
    struct Cand {
        Shape shape;
    };
    struct Filter {
        KindId kind = no_kind;
        bool solid_only = false;
        const Instance* only = nullptr;
    };

    Game& game;
    std::vector<Rec> recs;
    std::vector<std::vector<uint32_t>> cells;
    std::vector<uint32_t> outside, huge, dirty;
    double cs = default_cell_px;
    double gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
    int gw = 0, gh = 0;
    int laid_w = -1, laid_h = -1;
    uint32_t stamp = 0;
    std::vector<std::unique_ptr<std::vector<Instance*>>> pool;
    size_t depth = 0;
    std::vector<Cand> cands;
    std::vector<uint8_t> warned;  // sprites whose precise map was reported unusable

    // ---- masks ----

    bool build(const Instance& i, double x, double y, bool precise, Shape& out) {
        out = Shape{};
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
        cos_sin_deg(i.image_angle, c, s);
        // Scale about the origin, then turn counterclockwise on screen (y grows downward).
        geom::Affine a;
        a.m11 = c * xs;
        a.m12 = s * ys;
        a.m21 = -s * xs;
        a.m22 = c * ys;
        a.ox = x - (a.m11 * d.xorigin + a.m12 * d.yorigin);
        a.oy = y - (a.m21 * d.xorigin + a.m22 * d.yorigin);
        if (a.m11 * a.m22 - a.m12 * a.m21 == 0) return false;  // scales so small the map collapses
        ShapeKind kind = ShapeKind::box;
        const uint8_t* bits = nullptr;
        if (precise) {
            switch (d.mask) {
                case MaskShape::box: kind = ShapeKind::box; break;
                case MaskShape::ellipse: kind = ShapeKind::ellipse; break;
                case MaskShape::diamond: kind = ShapeKind::diamond; break;
                case MaskShape::precise: bits = precise_bits(m, d, i.image_index); break;
            }
            if (bits) {
                kind = ShapeKind::pixels;
                L = std::max(L, 0);
                T = std::max(T, 0);
                R = std::min(R, d.width);
                B = std::min(B, d.height);
                if (R <= L || B <= T) return false;
            }
        }
        out = geom::make_shape(kind, a, L, T, R, B, bits, d.width);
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

    bool hit_area(Rec& r, const Shape& q, bool precise) {
        if (q.aligned && (precise ? r.aligned : r.rect_aligned)) return strict_overlap(q.box, r.box);
        return geom::overlap(q, shape_of(r, precise));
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
        gw = static_cast<int>(std::ceil(w / cs));
        gh = static_cast<int>(std::ceil(h / cs));
        gx0 = -grid_margin_px;
        gy0 = -grid_margin_px;
        gx1 = gx0 + gw * cs;
        gy1 = gy0 + gh * cs;
        if (cells.size() == static_cast<size_t>(gw) * static_cast<size_t>(gh)) {
            for (auto& c : cells) c.clear();
        } else {
            cells.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), {});
        }
        outside.clear();
        huge.clear();
        for (uint32_t slot = 0; slot < recs.size(); ++slot) {
            Rec& r = recs[slot];
            r.cx0 = r.cy0 = 0;
            r.cx1 = r.cy1 = -1;
            r.in_outside = r.in_huge = false;
            if (r.in_index) mark(slot);
        }
    }

    int cell_x(double x) const { return static_cast<int>(std::clamp(std::floor((x - gx0) / cs), 0.0, gw - 1.0)); }
    int cell_y(double y) const { return static_cast<int>(std::clamp(std::floor((y - gy0) / cs), 0.0, gh - 1.0)); }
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

    void unplace(uint32_t slot) {
        Rec& r = recs[slot];
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx) erase_value(cells[static_cast<size_t>(cy) * gw + cx], slot);
        if (r.in_outside) erase_value(outside, slot);
        if (r.in_huge) erase_value(huge, slot);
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
        Place now{r.cx0, r.cy0, r.cx1, r.cy1, r.in_outside, r.in_huge};
        Place want = place_of(r);
        if (now == want) return;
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
    }

    void mark(uint32_t slot) {
        Rec& r = recs[slot];
        if (r.dirty) return;
        r.dirty = true;
        dirty.push_back(slot);
    }

    void flush() {
        if (game.room_width() != laid_w || game.room_height() != laid_h) layout(game.room_width(), game.room_height());
        // Indexes are read back from the list, so a slot reused since it was marked is simply
        // brought up to date for its new instance.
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

    // ---- moves ----

    bool passes(const Filter& flt, const Instance& self, Rec& r) const {
        if (r.inst == &self) return false;
        if (flt.only) return r.inst == flt.only;
        if (flt.solid_only && !r.inst->solid) return false;
        return true;
    }

    // Fills `cands` with the shapes that could meet self anywhere along the sweep.
    void gather_sweep(const Instance& self, const Shape& s0, Vec u, double total, const Filter& flt) {
        cands.clear();
        Aabb sw = s0.box;
        sw.l = std::min(sw.l, s0.box.l + u.x * total);
        sw.r = std::max(sw.r, s0.box.r + u.x * total);
        sw.t = std::min(sw.t, s0.box.t + u.y * total);
        sw.b = std::max(sw.b, s0.box.b + u.y * total);
        KindId k = flt.only ? flt.only->kind() : flt.kind;
        visit_box(sw, k, [&](Rec& r) {
            if (passes(flt, self, r)) cands.push_back(Cand{shape_of(r, true)});
            return false;
        });
    }

    bool free_at(const Shape& s0, Vec u, double d) const {
        Shape s = s0;
        s.translate(u.x * d, u.y * d);
        for (const Cand& c : cands)
            if (geom::overlap(s, c.shape)) return false;
        return true;
    }

    // Where self ends when it moves into contact (outward = false) or out of contact (true).
    bool probe(const Instance& self, double dir, double maxdist, const Filter& flt, bool outward, double& ox,
               double& oy) {
        flush();
        double total = (maxdist > 0 && std::isfinite(maxdist)) ? std::min(maxdist, double(max_contact_steps))
                                                               : double(max_contact_steps);
        int steps = static_cast<int>(std::ceil(total));
        double c, s;
        cos_sin_deg(dir, c, s);
        Vec u{c, -s};
        double x0 = self.x, y0 = self.y;
        ox = x0;
        oy = y0;
        Shape s0;
        if (!build(self, x0, y0, true, s0)) {
            // A maskless instance is free everywhere.
            if (outward) return true;
            ox = x0 + u.x * total;
            oy = y0 + u.y * total;
            return false;
        }
        gather_sweep(self, s0, u, total, flt);
        bool start_free = free_at(s0, u, 0);
        if (outward) {
            if (start_free) return true;
            for (int n = 1; n <= steps; ++n) {
                double d = std::min(double(n), total);
                if (free_at(s0, u, d)) {
                    ox = x0 + u.x * d;
                    oy = y0 + u.y * d;
                    return true;
                }
            }
            ox = x0 + u.x * total;
            oy = y0 + u.y * total;
            return false;
        }
        if (!start_free) return false;
        double last = 0;
        for (int n = 1; n <= steps; ++n) {
            double d = std::min(double(n), total);
            if (!free_at(s0, u, d)) {
                ox = x0 + u.x * last;
                oy = y0 + u.y * last;
                return true;
            }
            last = d;
        }
        ox = x0 + u.x * total;
        oy = y0 + u.y * total;
        return false;
    }

    bool move(Instance& self, double dir, double maxdist, const Filter& flt, bool outward) {
        double x, y;
        bool r = probe(self, dir, maxdist, flt, outward, x, y);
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

// ---------------------------------------------------------------- index hooks

Collision::Collision(Game& g) : game_(g), impl_(std::make_unique<Impl>(g)) {}
Collision::~Collision() = default;

KindId Collision::all() const { return game_.kinds.root(); }
double Collision::cell_size() const { return impl_->cs; }

void Collision::on_create(Instance* i) {
    auto slot = i->handle().slot;
    auto& recs = impl_->recs;
    if (recs.size() <= slot) recs.resize(slot + 1);
    Impl::Rec& r = recs[slot];
    if (r.in_index && r.inst != i) impl_->unplace(slot);
    r.inst = i;
    r.id = i->id();
    r.kind = i->kind();
    r.in_index = true;
    r.has_mask = false;
    impl_->mark(slot);
}

void Collision::on_remove(Instance* i) {
    auto slot = i->handle().slot;
    auto& recs = impl_->recs;
    if (slot >= recs.size() || recs[slot].inst != i || !recs[slot].in_index) return;
    impl_->unplace(slot);
    Impl::Rec& r = recs[slot];
    r.in_index = false;
    r.inst = nullptr;
    r.has_mask = false;
}

void Collision::mark(Instance* i) {
    auto slot = i->handle().slot;
    auto& recs = impl_->recs;
    // Fields written between creation and joining the index are read when it joins.
    if (slot >= recs.size() || recs[slot].inst != i) return;
    impl_->mark(slot);
}

void Collision::flush() { impl_->flush(); }

// ---------------------------------------------------------------- self at a position

bool Collision::place_free(const Instance& self, double x, double y) {
    flush();
    Shape s;
    if (!impl_->build(self, x, y, true, s)) return true;
    return !impl_->visit_box(s.box, all(), [&](Impl::Rec& r) {
        return r.inst != &self && r.inst->solid && impl_->hit_area(r, s, true);
    });
}

bool Collision::place_empty(const Instance& self, double x, double y, KindId k) {
    return !place_meeting(self, x, y, k);
}

bool Collision::place_meeting(const Instance& self, double x, double y, KindId k) {
    flush();
    Shape s;
    if (!impl_->build(self, x, y, true, s)) return false;
    return impl_->visit_box(s.box, k, [&](Impl::Rec& r) { return r.inst != &self && impl_->hit_area(r, s, true); });
}

bool Collision::place_meeting(const Instance& self, double x, double y, const Instance& other) {
    if (&other == &self || other.removed()) return false;
    Shape s, o;
    if (!impl_->build(self, x, y, true, s) || !impl_->build(other, other.x, other.y, true, o)) return false;
    return geom::overlap(s, o);
}

Instance* Collision::instance_place(const Instance& self, double x, double y, KindId k) {
    flush();
    Shape s;
    if (!impl_->build(self, x, y, true, s)) return nullptr;
    return impl_->first([&](auto&& f) { impl_->visit_box(s.box, k, f); },
                        [&](Impl::Rec& r) { return r.inst != &self && impl_->hit_area(r, s, true); });
}

int Collision::instance_place_list(const Instance& self, double x, double y, KindId k, std::vector<Instance*>& out,
                                   bool ordered) {
    flush();
    out.clear();
    Shape s;
    if (!impl_->build(self, x, y, true, s)) return 0;
    return impl_->list([&](auto&& f) { impl_->visit_box(s.box, k, f); },
                       [&](Impl::Rec& r) { return r.inst != &self && impl_->hit_area(r, s, true); }, out, ordered, x,
                       y);
}

// ---------------------------------------------------------------- primitives

Instance* Collision::instance_position(double x, double y, KindId k) { return collision_point(x, y, k, true); }

int Collision::instance_position_list(double x, double y, KindId k, std::vector<Instance*>& out, bool ordered) {
    return collision_point_list(x, y, k, true, nullptr, out, ordered);
}

Instance* Collision::collision_point(double x, double y, KindId k, bool precise, const Instance* notme) {
    flush();
    Aabb q{x, y, x, y};
    return impl_->first([&](auto&& f) { impl_->visit_box(q, k, f); },
                        [&](Impl::Rec& r) { return r.inst != notme && impl_->hit_point(r, {x, y}, precise); });
}

bool Collision::collision_point(double x, double y, const Instance& target, bool precise) {
    if (target.removed()) return false;
    return geom::contains_point(shape_at(target, target.x, target.y, precise), {x, y});
}

int Collision::collision_point_list(double x, double y, KindId k, bool precise, const Instance* notme,
                                    std::vector<Instance*>& out, bool ordered) {
    flush();
    Aabb q{x, y, x, y};
    return impl_->list([&](auto&& f) { impl_->visit_box(q, k, f); },
                       [&](Impl::Rec& r) { return r.inst != notme && impl_->hit_point(r, {x, y}, precise); }, out,
                       ordered, x, y);
}

Instance* Collision::collision_rectangle(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                         const Instance* notme) {
    flush();
    Aabb q{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return impl_->first([&](auto&& f) { impl_->visit_box(q, k, f); },
                        [&](Impl::Rec& r) {
                            return r.inst != notme && geom::meets_rect(impl_->shape_of(r, precise), x1, y1, x2, y2);
                        });
}

bool Collision::collision_rectangle(double x1, double y1, double x2, double y2, const Instance& target, bool precise) {
    if (target.removed()) return false;
    return geom::meets_rect(shape_at(target, target.x, target.y, precise), x1, y1, x2, y2);
}

int Collision::collision_rectangle_list(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                        const Instance* notme, std::vector<Instance*>& out, bool ordered) {
    flush();
    Aabb q{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return impl_->list([&](auto&& f) { impl_->visit_box(q, k, f); },
                       [&](Impl::Rec& r) {
                           return r.inst != notme && geom::meets_rect(impl_->shape_of(r, precise), x1, y1, x2, y2);
                       },
                       out, ordered, (x1 + x2) * 0.5, (y1 + y2) * 0.5);
}

Instance* Collision::collision_line(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                    const Instance* notme) {
    flush();
    return impl_->first([&](auto&& f) { impl_->visit_segment({x1, y1}, {x2, y2}, k, f); },
                        [&](Impl::Rec& r) {
                            return r.inst != notme &&
                                   geom::meets_segment(impl_->shape_of(r, precise), {x1, y1}, {x2, y2});
                        });
}

bool Collision::collision_line(double x1, double y1, double x2, double y2, const Instance& target, bool precise) {
    if (target.removed()) return false;
    return geom::meets_segment(shape_at(target, target.x, target.y, precise), {x1, y1}, {x2, y2});
}

int Collision::collision_line_list(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                   const Instance* notme, std::vector<Instance*>& out, bool ordered) {
    flush();
    return impl_->list([&](auto&& f) { impl_->visit_segment({x1, y1}, {x2, y2}, k, f); },
                       [&](Impl::Rec& r) {
                           return r.inst != notme &&
                                  geom::meets_segment(impl_->shape_of(r, precise), {x1, y1}, {x2, y2});
                       },
                       out, ordered, x1, y1);
}

Instance* Collision::collision_circle(double x, double y, double r, KindId k, bool precise, const Instance* notme) {
    flush();
    double e = std::max(r, 0.0);
    Aabb q{x - e, y - e, x + e, y + e};
    return impl_->first([&](auto&& f) { impl_->visit_box(q, k, f); },
                        [&](Impl::Rec& rec) {
                            return rec.inst != notme && geom::meets_circle(impl_->shape_of(rec, precise), {x, y}, r);
                        });
}

bool Collision::collision_circle(double x, double y, double r, const Instance& target, bool precise) {
    if (target.removed()) return false;
    return geom::meets_circle(shape_at(target, target.x, target.y, precise), {x, y}, r);
}

int Collision::collision_circle_list(double x, double y, double r, KindId k, bool precise, const Instance* notme,
                                     std::vector<Instance*>& out, bool ordered) {
    flush();
    double e = std::max(r, 0.0);
    Aabb q{x - e, y - e, x + e, y + e};
    return impl_->list([&](auto&& f) { impl_->visit_box(q, k, f); },
                       [&](Impl::Rec& rec) {
                           return rec.inst != notme && geom::meets_circle(impl_->shape_of(rec, precise), {x, y}, r);
                       },
                       out, ordered, x, y);
}

// ---------------------------------------------------------------- distances

Instance* Collision::instance_nearest(double x, double y, KindId k, const Instance* notme) {
    Instance* best = nullptr;
    double bd = 0;
    game_.each(k, [&](Instance& i) {
        if (&i == notme) return;
        double dx = i.x - x, dy = i.y - y, d = dx * dx + dy * dy;
        if (!best || d < bd) best = &i, bd = d;
    });
    return best;
}

Instance* Collision::instance_furthest(double x, double y, KindId k, const Instance* notme) {
    Instance* best = nullptr;
    double bd = 0;
    game_.each(k, [&](Instance& i) {
        if (&i == notme) return;
        double dx = i.x - x, dy = i.y - y, d = dx * dx + dy * dy;
        if (!best || d > bd) best = &i, bd = d;
    });
    return best;
}

double Collision::distance_to_object(const Instance& self, const Instance& other) {
    return geom::box_distance(mask_box(self), mask_box(other));
}

double Collision::distance_to_object(const Instance& self, KindId k) {
    double best = std::numeric_limits<double>::infinity();
    Aabb a = mask_box(self);
    game_.each(k, [&](Instance& i) {
        if (&i != &self) best = std::min(best, geom::box_distance(a, mask_box(i)));
    });
    return best;
}

double Collision::distance_to_point(const Instance& self, double x, double y) {
    return geom::box_point_distance(mask_box(self), x, y);
}

// ---------------------------------------------------------------- moves

bool Collision::move_contact_solid(Instance& self, double dir, double maxdist) {
    Impl::Filter f;
    f.kind = all();
    f.solid_only = true;
    return impl_->move(self, dir, maxdist, f, false);
}

bool Collision::move_contact(Instance& self, double dir, double maxdist, KindId k) {
    Impl::Filter f;
    f.kind = k;
    return impl_->move(self, dir, maxdist, f, false);
}

bool Collision::move_contact(Instance& self, double dir, double maxdist, const Instance& other) {
    Impl::Filter f;
    f.only = &other;
    if (other.removed() || &other == &self) f.kind = no_kind, f.only = nullptr;
    return impl_->move(self, dir, maxdist, f, false);
}

bool Collision::move_outside_solid(Instance& self, double dir, double maxdist) {
    Impl::Filter f;
    f.kind = all();
    f.solid_only = true;
    return impl_->move(self, dir, maxdist, f, true);
}

bool Collision::move_outside(Instance& self, double dir, double maxdist, KindId k) {
    Impl::Filter f;
    f.kind = k;
    return impl_->move(self, dir, maxdist, f, true);
}

bool Collision::contact_position_solid(const Instance& self, double dir, double maxdist, double& x, double& y) {
    Impl::Filter f;
    f.kind = all();
    f.solid_only = true;
    return impl_->probe(self, dir, maxdist, f, false, x, y);
}

// ---------------------------------------------------------------- instance against instance

Collision::Scratch::Scratch(Collision& col)
    : c(col), list([&col]() -> std::vector<Instance*>& {
          auto& pool = col.impl_->pool;
          if (col.impl_->depth >= pool.size()) pool.push_back(std::make_unique<std::vector<Instance*>>());
          return *pool[col.impl_->depth++];
      }()) {}

Collision::Scratch::~Scratch() { --c.impl_->depth; }

void Collision::gather_overlaps(const Instance& i, KindId k, std::vector<Instance*>& out) {
    flush();
    out.clear();
    Shape s;
    if (i.removed() || !impl_->build(i, i.x, i.y, true, s)) return;
    impl_->list([&](auto&& f) { impl_->visit_box(s.box, k, f); },
                [&](Impl::Rec& r) { return r.inst != &i && impl_->hit_area(r, s, true); }, out, false, 0, 0);
}

bool Collision::overlaps(const Instance& a, const Instance& b) {
    if (&a == &b || a.removed() || b.removed()) return false;
    Shape sa, sb;
    if (!impl_->build(a, a.x, a.y, true, sa) || !impl_->build(b, b.x, b.y, true, sb)) return false;
    return geom::overlap(sa, sb);
}

Shape Collision::shape_at(const Instance& i, double x, double y, bool precise) {
    Shape s;
    impl_->build(i, x, y, precise, s);
    return s;
}

Aabb Collision::mask_box(const Instance& i) {
    Shape s;
    if (!impl_->build(i, i.x, i.y, true, s)) return {i.x, i.y, i.x, i.y};
    return s.box;
}

// ---------------------------------------------------------------- Instance shortcuts

bool Instance::place_free(double px, double py) const { return game().collision().place_free(*this, px, py); }
bool Instance::place_meeting(double px, double py, KindId k) const {
    return game().collision().place_meeting(*this, px, py, k);
}
Instance* Instance::instance_place(double px, double py, KindId k) const {
    return game().collision().instance_place(*this, px, py, k);
}
bool Instance::move_contact_solid(double dir_deg, double maxdist) {
    return game().collision().move_contact_solid(*this, dir_deg, maxdist);
}
bool Instance::move_outside_solid(double dir_deg, double maxdist) {
    return game().collision().move_outside_solid(*this, dir_deg, maxdist);
}

}  // namespace vk
