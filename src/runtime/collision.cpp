/*
 * Answers spatial questions about the room's instances: what a mask, point, rectangle, segment or
 * circle meets, how far apart instances are, and where a move ends. Instances join the index
 * through on_create, leave it through on_remove and are marked when they change; flush brings
 * marked ones up to date before the index is searched. Searches by kind take candidates from the
 * index and then test exact shapes, while tests against one given instance build its shape from
 * its present fields and need no flush. A held mask lets one instance's shape be tried at many
 * positions.
 */
#include "runtime/collision.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/collision_index.hpp"
#include "runtime/game.hpp"

namespace vk {

// ---------------------------------------------------------------- index hooks

Collision::Collision(Game& g) : game_(g), impl_(std::make_unique<Impl>(g)) {}
// Defaulted here, where Impl is a complete type; the unique_ptr needs that to delete it.
Collision::~Collision() = default;

KindId Collision::all() const { return game_.kinds.root(); }
double Collision::cell_size() const { return impl_->cs; }

void Collision::on_create(Instance* i) {
    auto slot = i->handle().slot;
    auto& recs = impl_->recs;
    // An instance in slot 7 with 5 records grows the table to 8. The reference below is taken
    // afterwards, since resizing may move the records.
    if (recs.size() <= slot) recs.resize(slot + 1);
    Impl::Rec& r = recs[slot];
    // The record can still be in use, by this instance joining again or by an earlier holder of
    // the slot. The old kind is counted off before the new one is counted on, so the totals stay
    // right when the kind differs; an earlier holder is also taken out of its place.
    if (r.in_index) {
        impl_->count_kind(r.kind, -1);
        if (r.inst != i) impl_->unplace(slot);
    }
    r.inst = i;
    r.id = i->id();
    r.kind = i->kind();
    r.in_index = true;
    impl_->count_kind(r.kind, 1);
    r.has_mask = false;
    impl_->mark(slot);
}

void Collision::on_remove(Instance* i) {
    auto slot = i->handle().slot;
    auto& recs = impl_->recs;
    // An instance that never joined, has already left, or whose slot went to another changes
    // nothing, so no kind is counted off twice.
    if (slot >= recs.size() || recs[slot].inst != i || !recs[slot].in_index) return;
    impl_->unplace(slot);
    Impl::Rec& r = recs[slot];
    // Uses the kind stored at joining, because that is the one that was counted.
    impl_->count_kind(r.kind, -1);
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

bool Collision::holds_kind(KindId k) const { return impl_->holds_kind(k); }

// ---------------------------------------------------------------- self at a position

bool Collision::place_free(const Instance& self, double x, double y) {
    // The result of hold_mask is not looked at here: the held version calls a position free when
    // the mask cannot be placed.
    HeldMask m;
    hold_mask(self, m);
    return place_free(m, x, y);
}

bool Collision::place_empty(const Instance& self, double x, double y, KindId k) {
    // An instance without a placeable mask meets nothing, so it finds every position empty.
    return !place_meeting(self, x, y, k);
}

bool Collision::place_meeting(const Instance& self, double x, double y, KindId k) {
    // Asked before the mask is held, so a kind without instances costs neither that work nor a
    // flush.
    if (!impl_->holds_kind(k)) return false;
    HeldMask m;
    hold_mask(self, m);
    return place_meeting(m, x, y, k);
}

// ---------------------------------------------------------------- a held mask

bool Collision::hold_mask(const Instance& self, HeldMask& m) { return impl_->hold(self, m); }

bool Collision::place_free(const HeldMask& m, double x, double y) {
    // Must come before tiles_only as well as before the search: a pending change can put a solid
    // off the tiles or alter which tiles are taken.
    flush();
    // With every solid on a tile, an unturned box is free exactly where it overlaps no taken tile.
    if (m.has_mask && m.aligned && impl_->tiles_only())
        return !impl_->tile_hit(Impl::held_box(m, x, y), impl_->skip_slot(m.self));
    // The general way, for a turned mask or when some solid is not on a tile. The holder's own
    // slot is skipped, or a solid instance would block itself.
    Impl::Placed p;
    if (!impl_->place(m, x, y, p)) return true;
    return impl_->solid_free(p, impl_->skip_slot(m.self));
}

bool Collision::place_meeting(const HeldMask& m, double x, double y, KindId k) {
    if (!impl_->holds_kind(k)) return false;
    flush();
    Impl::Placed p;
    if (!impl_->place(m, x, y, p)) return false;
    // The box only picks candidates; hit_placed decides. The mask remembers its holder, which is
    // left out by address at whatever position the mask is tried.
    return impl_->visit_box(p.box, k, [&](Impl::Rec& r) { return r.inst != m.self && impl_->hit_placed(r, p); });
}

bool Collision::contact_position_solid(const HeldMask& m, double x0, double y0, double dir, double maxdist, double& x,
                                       double& y) {
    // Looks for the contact position from (x0, y0) and hands it back in x and y. The false given
    // to probe asks for contact, as in move_contact_solid; the outside moves pass true.
    Impl::Filter f;
    f.kind = all();
    f.solid_only = true;
    return impl_->probe(m, x0, y0, dir, maxdist, f, false, x, y);
}

bool Collision::place_meeting(const Instance& self, double x, double y, const Instance& other) {
    if (&other == &self || other.removed()) return false;
    Shape s, o;
    // Both shapes come from the fields as they are now, so a change not yet flushed counts. If
    // either has no mask, there is no meeting.
    if (!impl_->build(self, x, y, true, s) || !impl_->build(other, other.x, other.y, true, o)) return false;
    return geom::overlap(s, o);
}

Instance* Collision::instance_place(const Instance& self, double x, double y, KindId k) {
    if (!impl_->holds_kind(k)) return nullptr;
    flush();
    HeldMask m;
    Impl::Placed p;
    // hold has to succeed first, because place works on what it stored in m.
    if (!impl_->hold(self, m) || !impl_->place(m, x, y, p)) return nullptr;
    // The first function supplies candidates from the index, the second is the exact test that
    // also leaves out self. The other searches by kind are built from the same pair.
    return impl_->first([&](auto&& f) { impl_->visit_box(p.box, k, f); },
                        [&](Impl::Rec& r) { return r.inst != &self && impl_->hit_placed(r, p); });
}

int Collision::instance_place_list(const Instance& self, double x, double y, KindId k, std::vector<Instance*>& out,
                                   bool ordered) {
    flush();
    // Cleared before the early return, so an instance without a mask yields an empty list and not
    // the results of an earlier call.
    out.clear();
    HeldMask m;
    Impl::Placed p;
    if (!impl_->hold(self, m) || !impl_->place(m, x, y, p)) return 0;
    return impl_->list([&](auto&& f) { impl_->visit_box(p.box, k, f); },
                       [&](Impl::Rec& r) { return r.inst != &self && impl_->hit_placed(r, p); }, out, ordered, x,
                       y);
}

// ---------------------------------------------------------------- primitives

Instance* Collision::instance_position(double x, double y, KindId k) { return collision_point(x, y, k, true); }

int Collision::instance_position_list(double x, double y, KindId k, std::vector<Instance*>& out, bool ordered) {
    // No instance is excluded, so one that asks about its own position can find itself.
    return collision_point_list(x, y, k, true, nullptr, out, ordered);
}

Instance* Collision::collision_point(double x, double y, KindId k, bool precise, const Instance* notme) {
    if (!impl_->holds_kind(k)) return nullptr;
    flush();
    // A point is searched as a box of no size, which picks candidates around it; hit_point then
    // decides.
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
    // The corners may come in any order: (50, 10) and (20, 40) give the box from (20, 10) to (50,
    // 40).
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
    // An ordered result refers to the centre of the rectangle: x from 10 to 50 gives 30.
    return impl_->list([&](auto&& f) { impl_->visit_box(q, k, f); },
                       [&](Impl::Rec& r) {
                           return r.inst != notme && geom::meets_rect(impl_->shape_of(r, precise), x1, y1, x2, y2);
                       },
                       out, ordered, (x1 + x2) * 0.5, (y1 + y2) * 0.5);
}

Instance* Collision::collision_line(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                    const Instance* notme) {
    flush();
    // Candidates are sought with the two end points, not with a bounding box, which for a diagonal
    // from (0, 0) to (600, 600) would span the whole square.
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
    // An ordered result refers to the start of the line, so swapping the ends can change the order
    // but not which instances are met.
    return impl_->list([&](auto&& f) { impl_->visit_segment({x1, y1}, {x2, y2}, k, f); },
                       [&](Impl::Rec& r) {
                           return r.inst != notme &&
                                  geom::meets_segment(impl_->shape_of(r, precise), {x1, y1}, {x2, y2});
                       },
                       out, ordered, x1, y1);
}

Instance* Collision::collision_circle(double x, double y, double r, KindId k, bool precise, const Instance* notme) {
    flush();
    // A negative radius would turn the box inside out, so the box treats it as 0. With x = 100, a
    // radius of 20 searches 80 to 120 and one of -5 only 100; the exact test still receives the
    // radius as given.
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
        // Squared distances rank the same as real ones and save the root: offsets (3, 4) and (0,
        // 6) compare as 25 and 36. They run to the instance's own x and y, not its mask, so
        // instances without a mask count too. On a tie the first visited stays, and with no
        // candidate the result is null.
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
        // The test for an empty best is needed here: a lone instance exactly on the point has d =
        // 0, which is not above the starting 0, and would otherwise be missed.
        if (!best || d > bd) best = &i, bd = d;
    });
    return best;
}

double Collision::distance_to_object(const Instance& self, const Instance& other) {
    // Measures between the boxes around the masks, not their outlines, so two turned shapes can be
    // at distance 0 without overlapping.
    return geom::box_distance(mask_box(self), mask_box(other));
}

double Collision::distance_to_object(const Instance& self, KindId k) {
    // Stays infinite when there is no other instance of the kind, so callers must expect that
    // value.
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
    // The last argument picks the direction of the search: false moves until contact, true moves
    // until clear of what the filter names.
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
    // A removed target, or the instance itself, must not be tested. Clearing the pointer and
    // naming no kind leaves a filter that matches nothing, and the move still runs with nothing in
    // its way.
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
    HeldMask m;
    hold_mask(self, m);
    // Only x and y receive the answer; self stays where it is, unlike in move_contact_solid.
    return contact_position_solid(m, self.x, self.y, dir, maxdist, x, y);
}

// ---------------------------------------------------------------- instance against instance

Collision::Scratch::Scratch(Collision& col)
    : c(col), list([&col]() -> std::vector<Instance*>& {
          // The lists are lent like a stack, and depth counts those in use. The first Scratch
          // takes list 0 and one nested in it list 1; when the inner one ends, the next takes list
          // 1 again and reuses its memory.
          auto& pool = col.impl_->pool;
          // Each list is allocated separately, so growing the pool does not move a list that an
          // outer Scratch still refers to.
          if (col.impl_->depth >= pool.size()) pool.push_back(std::make_unique<std::vector<Instance*>>());
          // The list is handed out with whatever its last user left in it; gather_overlaps clears
          // it before filling.
          return *pool[col.impl_->depth++];
      }()) {}

// Scratches have to end in reverse order of creation. If the outer of two ended first, depth would
// fall to 1 and the next Scratch would share list 1 with the one still alive.
Collision::Scratch::~Scratch() { --c.impl_->depth; }

void Collision::gather_overlaps(const Instance& i, KindId k, std::vector<Instance*>& out) {
    out.clear();
    // Most collision operations of a room name kinds it holds no instance of: those meet nothing.
    if (!impl_->holds_kind(k)) return;
    flush();
    HeldMask m;
    Impl::Placed p;
    if (i.removed() || !impl_->hold(i, m) || !impl_->place(m, i.x, i.y, p)) return;
    // The instances are collected before the caller acts on them, so the search is over by the
    // time any of them is moved or removed.
    impl_->list([&](auto&& f) { impl_->visit_box(p.box, k, f); },
                [&](Impl::Rec& r) { return r.inst != &i && impl_->hit_placed(r, p); }, out, false, 0, 0);
}

// Tests one pair from present fields, so a pair found by gather_overlaps can be asked about again
// after either has moved.
bool Collision::overlaps(const Instance& a, const Instance& b) {
    if (&a == &b || a.removed() || b.removed()) return false;
    Shape sa, sb;
    if (!impl_->build(a, a.x, a.y, true, sa) || !impl_->build(b, b.x, b.y, true, sb)) return false;
    return geom::overlap(sa, sb);
}

Shape Collision::shape_at(const Instance& i, double x, double y, bool precise) {
    Shape s;
    // The result of build is not passed on; a caller that must know whether there is a mask has to
    // call build itself, as overlaps does.
    impl_->build(i, x, y, precise, s);
    return s;
}

Aabb Collision::mask_box(const Instance& i) {
    Shape s;
    // Without a mask the box shrinks to the instance's position, so distances still work: from
    // (10, 0) to a box whose left edge is at x = 40 on the same height is 30.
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
// This and the next shortcut change the instance's position, so they are not const like the
// queries above.
bool Instance::move_contact_solid(double dir_deg, double maxdist) {
    return game().collision().move_contact_solid(*this, dir_deg, maxdist);
}
bool Instance::move_outside_solid(double dir_deg, double maxdist) {
    return game().collision().move_outside_solid(*this, dir_deg, maxdist);
}

}  // namespace vk
