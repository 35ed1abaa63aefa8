#pragma once
#include <memory>
#include <vector>

#include "runtime/collision_shapes.hpp"
#include "runtime/instance.hpp"

namespace vk {

class Game;

// Everything of a mask but its position, so that it can be placed at many positions cheaply;
// placing it gives exactly the shape the queries build there.
struct MaskTemplate {
    geom::ShapeKind kind = geom::ShapeKind::none;
    geom::Affine a;  // offset not yet applied
    double xo = 0, yo = 0;
    int L = 0, T = 0, R = 0, B = 0;
    const uint8_t* bits = nullptr;
    int stride = 0;
};

// One instance's mask taken once for many queries at chosen positions (a predictor replaying a
// mover dozens of times a frame). The queries through it answer exactly as those through the
// instance do, as long as the instance's sprite, mask, scales, angle and frame stay as they were
// when the mask was taken.
struct HeldMask {
    const Instance* self = nullptr;
    MaskTemplate t;
    bool has_mask = false;
    bool aligned = false;  // an unturned box: its bounds are the whole shape
    // For an unturned box, what its corners' room coordinates owe to the mask alone: the origin's
    // offset, and each corner before the position is added (so a query adds and compares only).
    double ox0 = 0, oy0 = 0;
    double cx[4] = {}, cy[4] = {};
};

// Collision and spatial queries over instance masks, kept cheap by a spatial index.
//
// Masks. An instance collides through the mask of its `mask_index` sprite, or of its
// `sprite_index` sprite when `mask_index` is `no_sprite`; without either (or with a scale of 0) it
// never collides. The mask is the sprite's MaskShape on its bbox rectangle, placed at the instance's
// position, scaled (a negative scale mirrors) and turned counterclockwise by image_angle about the
// sprite's origin. Precise masks use the bitmap of frame floor(image_index).
//
// Edges (see collision_shapes.hpp): an unturned box covers [left, right) x [top, bottom). Masks
// overlap when they share interior, so boxes that touch along an edge do not; a point on a left or
// top edge is inside, one on a right or bottom edge is not; a line running along the border of two
// boxes laid edge to edge meets one of them.
//
// `precise`: the collision_* queries test the exact shape when true; when false every mask counts as
// its (turned) mask rectangle, so the flag changes nothing for box masks. The place_*, instance_*,
// move_* queries and the frame's collision operations always use the exact shape.
//
// Kinds include their descendants (pass `all()` for every kind). Removed instances never answer, from
// the moment they are removed. `notme` leaves out one instance (usually the caller); the place_*
// queries always leave out `self`. Where a query returns one instance, it is the earliest created
// among those that qualify; lists come in creation order, or, when `ordered`, by distance from the
// query's reference point (the point, the line's start, the rectangle's or circle's centre, the
// probed position) to each instance's position, ties in creation order. Lists are cleared and filled;
// the count is returned.
//
// Queries never move an instance and, once the index and its scratch buffers have grown to the
// room's needs, never allocate: the predictor runs them at imagined positions every frame.
// They may be called from any phase, also from inside each_overlap callbacks and while instances
// move, are created or removed; instances created by a callback are not visited by the iteration
// that is running.
class Collision {
public:
    explicit Collision(Game& g);
    ~Collision();
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;

    // ---- index hooks, called by the Game ----
    void on_create(Instance* i);  // the instance joins the index (also on returning to a room)
    void on_remove(Instance* i);  // it leaves at once (destroyed, or its room was set aside)
    void mark(Instance* i);       // a tracked field changed: re-indexed at the next flush
    void flush();                 // brings every marked instance up to date; every query calls it

    KindId all() const;  // the root kind: every instance
    // Some instance of k or of a kind derived from it is in the index: without one, every query
    // about k finds nothing.
    bool holds_kind(KindId k) const;

    // ---- the instance's own mask at a chosen position (x, y) ----
    // No solid instance overlaps self placed at (x, y).
    bool place_free(const Instance& self, double x, double y);
    // No instance of k overlaps self placed at (x, y).
    bool place_empty(const Instance& self, double x, double y, KindId k);
    // Some instance of k (or the given one) overlaps self placed at (x, y).
    bool place_meeting(const Instance& self, double x, double y, KindId k);
    bool place_meeting(const Instance& self, double x, double y, const Instance& other);
    // The earliest created instance of k overlapping self placed at (x, y), or nullptr.
    Instance* instance_place(const Instance& self, double x, double y, KindId k);
    int instance_place_list(const Instance& self, double x, double y, KindId k, std::vector<Instance*>& out,
                            bool ordered = false);

    // ---- a held mask at chosen positions (see HeldMask) ----
    // Takes self's mask as it stands now; false when self has none (it then meets nothing).
    bool hold_mask(const Instance& self, HeldMask& m);
    bool place_free(const HeldMask& m, double x, double y);
    bool place_meeting(const HeldMask& m, double x, double y, KindId k);
    // Where move_contact_solid would stop from (x0, y0), without moving anything.
    bool contact_position_solid(const HeldMask& m, double x0, double y0, double dir_deg, double maxdist, double& x,
                                double& y);

    // ---- primitives ----
    // Instances of k whose exact mask holds the point.
    Instance* instance_position(double x, double y, KindId k);
    int instance_position_list(double x, double y, KindId k, std::vector<Instance*>& out, bool ordered = false);

    Instance* collision_point(double x, double y, KindId k, bool precise, const Instance* notme = nullptr);
    bool collision_point(double x, double y, const Instance& target, bool precise);
    int collision_point_list(double x, double y, KindId k, bool precise, const Instance* notme,
                             std::vector<Instance*>& out, bool ordered = false);

    // The closed rectangle between two corners (in any order). This also serves "every instance of a
    // kind whose mask overlaps a rectangle": collision_rectangle_list with precise true.
    Instance* collision_rectangle(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                  const Instance* notme = nullptr);
    bool collision_rectangle(double x1, double y1, double x2, double y2, const Instance& target, bool precise);
    int collision_rectangle_list(double x1, double y1, double x2, double y2, KindId k, bool precise,
                                 const Instance* notme, std::vector<Instance*>& out, bool ordered = false);

    // The closed segment from (x1, y1) to (x2, y2).
    Instance* collision_line(double x1, double y1, double x2, double y2, KindId k, bool precise,
                             const Instance* notme = nullptr);
    bool collision_line(double x1, double y1, double x2, double y2, const Instance& target, bool precise);
    int collision_line_list(double x1, double y1, double x2, double y2, KindId k, bool precise,
                            const Instance* notme, std::vector<Instance*>& out, bool ordered = false);

    // The open disc of radius r (a radius of 0 or less is the centre point).
    Instance* collision_circle(double x, double y, double r, KindId k, bool precise, const Instance* notme = nullptr);
    bool collision_circle(double x, double y, double r, const Instance& target, bool precise);
    int collision_circle_list(double x, double y, double r, KindId k, bool precise, const Instance* notme,
                              std::vector<Instance*>& out, bool ordered = false);

    // ---- distances ----
    // By instance position (masks play no part); ties go to the earliest created. nullptr when none.
    Instance* instance_nearest(double x, double y, KindId k, const Instance* notme = nullptr);
    Instance* instance_furthest(double x, double y, KindId k, const Instance* notme = nullptr);
    // Between the two mask bounding boxes, 0 when they touch or overlap. An instance without a mask
    // counts as the point at its position.
    double distance_to_object(const Instance& self, const Instance& other);
    // To the nearest instance of k other than self; infinity when there is none.
    double distance_to_object(const Instance& self, KindId k);
    // From self's mask bounding box to the point, 0 inside.
    double distance_to_point(const Instance& self, double x, double y);

    // ---- moving into and out of contact ----
    // Direction in degrees counterclockwise (0 right, 90 up, y grows downward). The instance moves in
    // steps of 1 px (the last one shorter when maxdist is fractional), at most 1000 steps; maxdist of
    // 0 or less means 1000. Positions keep their fractions.
    //
    // move_contact*: when the start is not free, nothing happens and false is returned. Otherwise the
    // instance stops at the last free position before one that is not (true) or after the whole
    // distance (false). "Free" is place_free for the _solid form, no instance of k / no overlap with
    // `other` for the others.
    bool move_contact_solid(Instance& self, double dir_deg, double maxdist);
    bool move_contact(Instance& self, double dir_deg, double maxdist, KindId k);
    bool move_contact(Instance& self, double dir_deg, double maxdist, const Instance& other);
    // move_outside*: when the start is free, nothing happens and true is returned. Otherwise the
    // instance steps until the first free position (true), or ends at the whole distance (false).
    bool move_outside_solid(Instance& self, double dir_deg, double maxdist);
    bool move_outside(Instance& self, double dir_deg, double maxdist, KindId k);
    // Where move_contact_solid would stop, without moving: fills (x, y), returns the same result.
    bool contact_position_solid(const Instance& self, double dir_deg, double maxdist, double& x, double& y);

    // ---- instance against instance ----
    // Calls fn(other) for every live instance of kind k (self excluded) whose mask overlaps i's mask
    // at their current positions, in creation order. The frame's collision operations run through
    // it; fn may move, create and remove instances (removed ones are skipped, new ones not visited).
    template <class Fn>
    void each_overlap(Instance& i, KindId k, Fn&& fn) {
        Scratch s(*this);
        gather_overlaps(i, k, s.list);
        for (Instance* o : s.list) {
            if (i.removed()) return;
            if (!o->removed()) fn(*o);
        }
    }
    // Mask overlap of two instances at their current positions.
    bool overlaps(const Instance& a, const Instance& b);

    // The mask of an instance placed at (x, y), in room coordinates (kind none when it has none).
    geom::Shape shape_at(const Instance& i, double x, double y, bool precise = true);
    // The room box of the mask at the current position; the point at the position when maskless.
    geom::Aabb mask_box(const Instance& i);

    // Cell size of the index in pixels (for benchmarks and tests).
    double cell_size() const;

private:
    struct Impl;
    // A list from the pool kept for nested iterations (a callback may query again).
    struct Scratch {
        explicit Scratch(Collision& c);
        ~Scratch();
        Collision& c;
        std::vector<Instance*>& list;
    };
    void gather_overlaps(const Instance& i, KindId k, std::vector<Instance*>& out);

    Game& game_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
