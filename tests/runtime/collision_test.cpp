/*
 * Runs the collision queries, contact moves and per-frame collision operations, and compares them
 * with answers worked by hand or found by asking the instances one by one. The fixture registers
 * kinds, sprites and two rooms, then starts a room; a test makes instances and puts its questions
 * to the game's Collision object. Fixed tables pin down edges and shapes, while seeded random
 * tests hold the lookups by kind against the single-instance overloads of the same queries.
 * Instance fields are assigned directly, so a query straight after a change also tests that the
 * index noticed it. Room changes and the sweep of removed instances need a frame run before they
 * are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness.hpp"
#include "runtime/collision.hpp"

namespace vk {
namespace {

// The usual target. Its constructor leaves solid alone, so free-space tests ignore it until a test
// sets the flag by hand.
class thing : public Instance {};
class wall : public Instance {
public:
    // Setting the flag in the constructor passes it on to wall_child, so both kinds block
    // place_free without further setup.
    wall() { solid = true; }
};
// Adds nothing to wall; it exists to show that a query or operation on a parent kind also reaches
// its descendants.
class wall_child : public wall {};
// The instance that asks or moves. Being a kind of its own, it does not turn up in queries for
// things or walls.
class probe : public Instance {};

// Records the walls its collision operation meets.
class wall_meter : public Instance {
public:
    // Ids are kept, not pointers, so the record can still be compared after a met wall has been
    // destroyed.
    std::vector<int64_t> met;
    // Takes the base class by reference, so a wall_child that is met arrives here as well and is
    // recorded under its own id.
    void on_wall(wall& w) { met.push_back(w.id()); }
};

// Counts the frame's collision operations and, on a hit, replaces the thing by a new one.
class bullet : public Instance {
public:
    // One entry for each call, in the order the operations ran; the size therefore tells how many
    // hits the frames so far have made.
    std::vector<int64_t> hits;
    void on_thing(thing& t) {
        hits.push_back(t.id());
        // Place and sprite are copied out before the destroy, since the newcomer needs them after
        // t has been removed.
        double tx = t.x, ty = t.y;
        SpriteId s = t.sprite_index;
        t.instance_destroy();
        auto* n = game().create<thing>(tx, ty, "Instances");
        // Without a sprite the newcomer would have no mask and could not be hit. With it, the
        // newcomer lies exactly where the old thing lay, so it would be hit in the same frame if
        // newcomers were not left out.
        n->sprite_index = s;
    }
};

// GoogleTest builds a new fixture for each test, so instances, changed flags and log lines do not
// carry over from one test to the next.
struct CollisionTest : ::testing::Test {
    test::Harness h;
    // Must stay declared after h: members are initialised in declaration order, and this reference
    // is bound to the game inside the harness.
    Game& g = h.g();
    KindId k_thing = 0, k_wall = 0, k_child = 0, k_probe = 0;

    CollisionTest() {
        k_thing = g.kinds.add<thing>("thing");
        k_wall = g.kinds.add<wall>("wall");
        // The second template argument names the parent kind. The tests rely on it when they ask
        // for k_wall and expect a wall_child.
        k_child = g.kinds.add<wall_child, wall>("wall_child");
        k_probe = g.kinds.add<probe>("probe");
        g.kinds.add<bullet>("bullet");
        g.kinds.add<wall_meter>("wall_meter");
        // The numbers are width, height and origin. With its origin in the top-left corner, sq60
        // at (100, 100) covers 100 up to but not including 160 on both axes.
        sprite("sq60", 60, 60, 0, 0);
        sprite("bar", 60, 20, 0, 0);
        // The origin is the centre, so at (200, 200) this covers 180 to 220, and turning it keeps
        // the middle in place.
        sprite("sq40c", 40, 40, 20, 20);
        sprite("ell", 40, 20, 20, 10, MaskShape::ellipse);
        sprite("circ", 20, 20, 10, 10, MaskShape::ellipse);
        // Half-diagonals of 20 around the centre: a point is inside while |dx| + |dy| < 20. An
        // offset of (9, 9) gives 18 and is in; (10, 10) gives 20 and is out.
        sprite("dia", 40, 40, 20, 20, MaskShape::diamond);
        sprite("p10", 10, 10, 0, 0);
        sprite("p5", 5, 5, 0, 0);
        // An L: the left column and the bottom row.
        sprite("L", 4, 4, 0, 0, MaskShape::precise, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
        // Keeps the default size of RoomDef. Some tests place instances well outside it on
        // purpose, to reach the index beyond its grid.
        RoomDef r;
        r.name = "room";
        g.add_room(r);
        RoomDef big;
        big.name = "big";
        // Large enough that an instance at (7000, 3500), outside the first room, lies inside this
        // one.
        big.width = 8000;
        big.height = 4000;
        g.add_room(big);
        g.start(0);
    }

    // Registers a sprite and returns its id. The bits of a precise mask hold one byte for each
    // pixel, row by row, so w * h of them are expected; the count is not checked here, which the
    // test with the broken mask makes use of.
    SpriteId sprite(const std::string& name, int w, int h_, double xo, double yo, MaskShape m = MaskShape::box,
                    std::vector<uint8_t> bits = {}) {
        SpriteDef d;
        d.name = name;
        d.width = w;
        d.height = h_;
        d.xorigin = xo;
        d.yorigin = yo;
        d.mask = m;
        // Box, ellipse and diamond sprites pass no bits and keep an empty list; a precise one gets
        // a single mask.
        if (!bits.empty()) d.precise.push_back(std::move(bits));
        return g.sprites.add(std::move(d));
    }

    // Creates an instance and then assigns its sprite, scales and angle as plain fields, so the
    // index has to pick up the final shape at the next query. Angles are in degrees and turn
    // counter-clockwise on the screen: at 90 the bar stands above its origin. The game owns the
    // result; tests remove it with g.destroy.
    template <class K>
    K* make(const std::string& spr, double x, double y, double xs = 1, double ys = 1, double angle = 0) {
        K* i = g.create<K>(x, y, "Instances");
        i->sprite_index = g.sprites.find(spr);
        i->image_xscale = xs;
        i->image_yscale = ys;
        i->image_angle = angle;
        return i;
    }

    Collision& col() { return g.collision(); }
};

// ---------------------------------------------------------------- shapes

enum class Q { point, rect, line, circle, place };

// One row: a target instance, one query and the expected answers. What a to d mean depends on q: a
// point is (a, b); a rectangle or line runs from (a, b) to (c, d); a circle has its centre at (a,
// b) and radius c; for place, (a, b) is where the probe is imagined to stand.
struct ShapeCase {
    const char* what;
    const char* sprite;
    double x, y, xs, ys, angle;
    Q q;
    double a, b, c, d;
    bool exact;  // precise queries and the instance-mask queries
    // Not read for place rows, because those queries take no precise flag and go by the exact
    // masks.
    bool loose;  // precise = false (mask rectangle)
    // This and the angle below matter for place rows alone; the other queries make no probe.
    const char* probe_sprite = "p10";
    double probe_angle = 0;
};

// Left and top edges belong to a box, right and bottom ones do not: sq60 at 100 covers [100, 160),
// and mirrored it covers [40, 100). The 40 px square turned 45 degrees has its tips 20 * sqrt(2) =
// 28.28 from the centre, so 227 is in and 229 is out; a circle centred 33.28 away needs a radius
// above 5. The ellipse has half-axes 20 and 10: offset (17, 8) gives 0.7225 + 0.64 > 1, outside
// the shape but inside its rectangle. The L is scaled by 10, so each mask pixel covers 10 by 10.
const ShapeCase shape_cases[] = {
    {"box: point on the top-left corner is inside", "sq60", 100, 100, 1, 1, 0, Q::point, 100, 100, 0, 0, true, true},
    {"box: point on the right edge is outside", "sq60", 100, 100, 1, 1, 0, Q::point, 160, 130, 0, 0, false, false},
    {"box: point on the bottom edge is outside", "sq60", 100, 100, 1, 1, 0, Q::point, 130, 160, 0, 0, false, false},
    {"box: point just inside the far corner", "sq60", 100, 100, 1, 1, 0, Q::point, 159.999, 159.999, 0, 0, true, true},
    {"box: probe touching the right edge", "sq60", 100, 100, 1, 1, 0, Q::place, 160, 100, 0, 0, false, false},
    {"box: probe overlapping by half a pixel", "sq60", 100, 100, 1, 1, 0, Q::place, 159.5, 100, 0, 0, true, true},
    {"box: probe touching the left edge", "sq60", 100, 100, 1, 1, 0, Q::place, 90, 100, 0, 0, false, false},
    {"box: probe touching the bottom edge", "sq60", 100, 100, 1, 1, 0, Q::place, 100, 160, 0, 0, false, false},
    {"box: rectangle starting on the right edge", "sq60", 100, 100, 1, 1, 0, Q::rect, 160, 100, 170, 110, false, false},
    {"box: overlapping rectangle", "sq60", 100, 100, 1, 1, 0, Q::rect, 150, 150, 200, 200, true, true},
    {"box: line stopping short", "sq60", 100, 100, 1, 1, 0, Q::line, 0, 130, 99.9, 130, false, false},
    {"box: line ending on the left edge", "sq60", 100, 100, 1, 1, 0, Q::line, 0, 130, 100, 130, true, true},
    {"box: line ending on the right edge", "sq60", 100, 100, 1, 1, 0, Q::line, 200, 130, 160, 130, false, false},
    {"box: circle touching", "sq60", 100, 100, 1, 1, 0, Q::circle, 170, 130, 10, 0, false, false},
    {"box: circle overlapping", "sq60", 100, 100, 1, 1, 0, Q::circle, 170, 130, 10.5, 0, true, true},
    {"box x2: in the stretched part", "sq60", 100, 100, 2, 1, 0, Q::point, 219, 130, 0, 0, true, true},
    {"box x2: beyond it", "sq60", 100, 100, 2, 1, 0, Q::point, 221, 130, 0, 0, false, false},
    {"box x0: never collides", "sq60", 100, 100, 0, 1, 0, Q::point, 100, 100, 0, 0, false, false},
    {"mirrored box: left of its origin", "sq60", 100, 100, -1, 1, 0, Q::point, 50, 130, 0, 0, true, true},
    {"mirrored box: right of its origin", "sq60", 100, 100, -1, 1, 0, Q::point, 110, 130, 0, 0, false, false},
    {"mirrored box: left edge inside", "sq60", 100, 100, -1, 1, 0, Q::point, 40, 130, 0, 0, true, true},
    {"mirrored box: right edge outside", "sq60", 100, 100, -1, 1, 0, Q::point, 100, 130, 0, 0, false, false},
    {"flipped box: above its origin", "sq60", 100, 100, 1, -1, 0, Q::point, 130, 50, 0, 0, true, true},
    {"bar turned 90: inside", "bar", 100, 100, 1, 1, 90, Q::point, 110, 50, 0, 0, true, true},
    {"bar turned 90: below its origin", "bar", 100, 100, 1, 1, 90, Q::point, 110, 101, 0, 0, false, false},
    {"bar turned 90: where it lay unturned", "bar", 100, 100, 1, 1, 90, Q::point, 130, 105, 0, 0, false, false},
    {"bar turned 90: probe touching its top", "bar", 100, 100, 1, 1, 90, Q::place, 105, 30, 0, 0, false, false},
    {"bar turned 90: probe overlapping its top", "bar", 100, 100, 1, 1, 90, Q::place, 105, 30.5, 0, 0, true, true},
    {"box turned 45: near the right tip", "sq40c", 200, 200, 1, 1, 45, Q::point, 227, 200, 0, 0, true, true},
    {"box turned 45: beyond the right tip", "sq40c", 200, 200, 1, 1, 45, Q::point, 229, 200, 0, 0, false, false},
    {"box turned 45: corner of its bounds", "sq40c", 200, 200, 1, 1, 45, Q::point, 225, 225, 0, 0, false, false},
    {"box turned 45: line grazing the tip", "sq40c", 200, 200, 1, 1, 45, Q::line, 150, 228, 250, 228, true, true},
    {"box turned 45: line above the tip", "sq40c", 200, 200, 1, 1, 45, Q::line, 150, 229, 250, 229, false, false},
    {"box turned 45: rectangle over the tip", "sq40c", 200, 200, 1, 1, 45, Q::rect, 222, 195, 230, 205, true, true},
    {"box turned 45: rectangle past the tip", "sq40c", 200, 200, 1, 1, 45, Q::rect, 229, 195, 240, 205, false, false},
    {"box turned 45: circle reaching the tip", "sq40c", 200, 200, 1, 1, 45, Q::circle, 233.28, 200, 5.1, 0, true, true},
    {"box turned 45: circle short of the tip", "sq40c", 200, 200, 1, 1, 45, Q::circle, 233.28, 200, 4.9, 0, false, false},
    {"box turned 45: probe in its bounds' corner", "sq40c", 200, 200, 1, 1, 45, Q::place, 222, 222, 0, 0, false, false},
    {"box turned 45: probe on its body", "sq40c", 200, 200, 1, 1, 45, Q::place, 205, 205, 0, 0, true, true},
    {"ellipse: near the end of the long axis", "ell", 300, 300, 1, 1, 0, Q::point, 319, 300, 0, 0, true, true},
    {"ellipse: beyond the short axis", "ell", 300, 300, 1, 1, 0, Q::point, 300, 311, 0, 0, false, false},
    {"ellipse: corner of its rectangle", "ell", 300, 300, 1, 1, 0, Q::point, 317, 308, 0, 0, false, true},
    {"ellipse: probe at the long axis' end", "ell", 300, 300, 1, 1, 0, Q::place, 318, 296, 0, 0, true, true},
    {"ellipse: probe by the rim", "ell", 300, 300, 1, 1, 0, Q::place, 316, 307, 0, 0, false, false},
    {"ellipse: line under it", "ell", 300, 300, 1, 1, 0, Q::line, 280, 311, 320, 311, false, false},
    {"ellipse: line through it", "ell", 300, 300, 1, 1, 0, Q::line, 280, 309, 320, 309, true, true},
    {"ellipse: line across its rectangle's corner", "ell", 300, 300, 1, 1, 0, Q::line, 316, 309.5, 330, 309.5, false, true},
    {"ellipse turned 90: along the new long axis", "ell", 300, 300, 1, 1, 90, Q::point, 300, 319, 0, 0, true, true},
    {"ellipse turned 90: along the old long axis", "ell", 300, 300, 1, 1, 90, Q::point, 319, 300, 0, 0, false, false},
    {"circles 19.9 apart", "circ", 400, 400, 1, 1, 0, Q::place, 419.9, 400, 0, 0, true, true, "circ"},
    {"circles 20.1 apart", "circ", 400, 400, 1, 1, 0, Q::place, 420.1, 400, 0, 0, false, false, "circ"},
    {"circles 20.08 apart on a diagonal", "circ", 400, 400, 1, 1, 0, Q::place, 414.2, 414.2, 0, 0, false, false, "circ"},
    {"circles 19.94 apart on a diagonal", "circ", 400, 400, 1, 1, 0, Q::place, 414.1, 414.1, 0, 0, true, true, "circ"},
    {"ellipse against a turned ellipse, meeting", "ell", 300, 300, 1, 1, 0, Q::place, 329, 300, 0, 0, true, true, "ell", 90},
    {"ellipse against a turned ellipse, apart", "ell", 300, 300, 1, 1, 0, Q::place, 330.1, 300, 0, 0, false, false, "ell", 90},
    {"diamond: near the tip", "dia", 500, 500, 1, 1, 0, Q::point, 519, 500, 0, 0, true, true},
    {"diamond: on its edge", "dia", 500, 500, 1, 1, 0, Q::point, 510, 510, 0, 0, false, true},
    {"diamond: inside its edge", "dia", 500, 500, 1, 1, 0, Q::point, 509, 509, 0, 0, true, true},
    {"diamond: corner of its rectangle", "dia", 500, 500, 1, 1, 0, Q::point, 515, 515, 0, 0, false, true},
    {"diamond: probe in its rectangle's corner", "dia", 500, 500, 1, 1, 0, Q::place, 512, 512, 0, 0, false, false},
    {"diamond: probe touching its tip", "dia", 500, 500, 1, 1, 0, Q::place, 520, 495, 0, 0, false, false},
    {"diamond: probe's corner on its slanted edge", "dia", 500, 500, 1, 1, 0, Q::place, 510, 510, 0, 0, false, false},
    {"diamond: probe's corner past its slanted edge", "dia", 500, 500, 1, 1, 0, Q::place, 509.5, 510, 0, 0, true, true},
    {"diamond: probe over its tip", "dia", 500, 500, 1, 1, 0, Q::place, 519.5, 495, 0, 0, true, true},
    {"diamond: probe on its body", "dia", 500, 500, 1, 1, 0, Q::place, 508, 508, 0, 0, true, true},
    {"diamond: line near the bottom tip", "dia", 500, 500, 1, 1, 0, Q::line, 480, 519, 520, 519, true, true},
    {"diamond: line across its rectangle's corner", "dia", 500, 500, 1, 1, 0, Q::line, 525, 510, 510, 525, false, true},
    {"precise: set pixel", "L", 600, 600, 10, 10, 0, Q::point, 605, 605, 0, 0, true, true},
    {"precise: clear pixel", "L", 600, 600, 10, 10, 0, Q::point, 615, 605, 0, 0, false, true},
    {"precise: far corner pixel", "L", 600, 600, 10, 10, 0, Q::point, 635, 635, 0, 0, true, true},
    {"precise: probe over clear pixels", "L", 600, 600, 10, 10, 0, Q::place, 612, 612, 0, 0, false, false, "p5"},
    {"precise: probe reaching a set pixel", "L", 600, 600, 10, 10, 0, Q::place, 608, 612, 0, 0, true, true, "p5"},
    {"precise: line down a clear column", "L", 600, 600, 10, 10, 0, Q::line, 615, 590, 615, 629, false, true},
    {"precise: line ending on the bottom row", "L", 600, 600, 10, 10, 0, Q::line, 615, 590, 615, 630, true, true},
    {"precise: circle among clear pixels", "L", 600, 600, 10, 10, 0, Q::circle, 620, 620, 5, 0, false, true},
    {"precise: circle reaching set pixels", "L", 600, 600, 10, 10, 0, Q::circle, 620, 620, 10.5, 0, true, true},
    {"precise: rectangle over clear pixels", "L", 600, 600, 10, 10, 0, Q::rect, 612, 602, 638, 628, false, true},
    {"precise against precise, apart", "L", 600, 600, 10, 10, 0, Q::place, 612, 612, 0, 0, false, false, "L"},
    {"precise against precise, meeting", "L", 600, 600, 10, 10, 0, Q::place, 606, 612, 0, 0, true, true, "L"},
    {"mirrored precise: set column", "L", 700, 600, -10, 10, 0, Q::point, 695, 605, 0, 0, true, true},
    {"mirrored precise: clear pixel", "L", 700, 600, -10, 10, 0, Q::point, 685, 605, 0, 0, false, true},
    {"mirrored precise: right edge outside", "L", 700, 600, -10, 10, 0, Q::point, 700, 605, 0, 0, false, false},
    {"mirrored precise: left edge inside", "L", 700, 600, -10, 10, 0, Q::point, 660, 635, 0, 0, true, true},
    {"precise turned 90: former left column", "L", 800, 600, 10, 10, 90, Q::point, 805, 595, 0, 0, true, true},
    {"precise turned 90: former bottom row", "L", 800, 600, 10, 10, 90, Q::point, 835, 565, 0, 0, true, true},
    {"precise turned 90: clear pixel", "L", 800, 600, 10, 10, 90, Q::point, 815, 565, 0, 0, false, true},
    {"precise turned 45: set pixel", "L", 900, 600, 10, 10, 45, Q::point, 907.07, 600, 0, 0, true, true},
    {"precise turned 45: clear pixel", "L", 900, 600, 10, 10, 45, Q::point, 914.14, 592.93, 0, 0, false, true},
};

TEST_F(CollisionTest, ShapeTable) {
    for (const ShapeCase& c : shape_cases) {
        SCOPED_TRACE(c.what);
        // The one thing in the room while its row runs. A query by kind can therefore give back
        // this instance or null, which is why the comparisons with t yield a plain yes or no.
        thing* t = make<thing>(c.sprite, c.x, c.y, c.xs, c.ys, c.angle);
        switch (c.q) {
            case Q::point:
                EXPECT_EQ(col().collision_point(c.a, c.b, *t, true), c.exact);
                EXPECT_EQ(col().collision_point(c.a, c.b, *t, false), c.loose);
                EXPECT_EQ(col().collision_point(c.a, c.b, k_thing, true) == t, c.exact);
                EXPECT_EQ(col().collision_point(c.a, c.b, k_thing, false) == t, c.loose);
                // instance_position has no precise flag and must give the exact answer.
                EXPECT_EQ(col().instance_position(c.a, c.b, k_thing) == t, c.exact);
                break;
            case Q::rect:
                EXPECT_EQ(col().collision_rectangle(c.a, c.b, c.c, c.d, *t, true), c.exact);
                EXPECT_EQ(col().collision_rectangle(c.a, c.b, c.c, c.d, *t, false), c.loose);
                // The corners are passed in swapped order here, so this also checks that the
                // answer does not depend on which corner comes first.
                EXPECT_EQ(col().collision_rectangle(c.c, c.d, c.a, c.b, k_thing, true) == t, c.exact);
                EXPECT_EQ(col().collision_rectangle(c.a, c.b, c.c, c.d, k_thing, false) == t, c.loose);
                break;
            case Q::line:
                EXPECT_EQ(col().collision_line(c.a, c.b, c.c, c.d, *t, true), c.exact);
                EXPECT_EQ(col().collision_line(c.a, c.b, c.c, c.d, *t, false), c.loose);
                // The ends are swapped, as the corners are for rectangles: a line has to meet the
                // same shapes in both directions.
                EXPECT_EQ(col().collision_line(c.c, c.d, c.a, c.b, k_thing, true) == t, c.exact);
                EXPECT_EQ(col().collision_line(c.a, c.b, c.c, c.d, k_thing, false) == t, c.loose);
                break;
            case Q::circle:
                EXPECT_EQ(col().collision_circle(c.a, c.b, c.c, *t, true), c.exact);
                EXPECT_EQ(col().collision_circle(c.a, c.b, c.c, *t, false), c.loose);
                EXPECT_EQ(col().collision_circle(c.a, c.b, c.c, k_thing, true) == t, c.exact);
                EXPECT_EQ(col().collision_circle(c.a, c.b, c.c, k_thing, false) == t, c.loose);
                break;
            case Q::place: {
                // Parked far from the shapes in the table, so a hit can come only from the
                // position passed to the query, not from where the probe stands.
                probe* p = make<probe>(c.probe_sprite, -3000, -3000, 1, 1, c.probe_angle);
                // Exact masks decide: for the ellipse row "probe by the rim" the two rectangles
                // overlap, but the probe's nearest corner is at offset (16, 7), and 0.64 + 0.49 >
                // 1, so the answer is no.
                EXPECT_EQ(col().place_meeting(*p, c.a, c.b, *t), c.exact);
                EXPECT_EQ(col().place_meeting(*p, c.a, c.b, k_thing), c.exact);
                EXPECT_EQ(col().instance_place(*p, c.a, c.b, k_thing) == t, c.exact);
                // The probe itself, moved there, overlaps the same way.
                p->x = c.a;
                p->y = c.b;
                EXPECT_EQ(col().overlaps(*p, *t), c.exact);
                g.destroy(p);
                break;
            }
        }
        // Needed before the next row: several rows share a position, and a leftover thing would
        // answer their queries by kind.
        g.destroy(t);
    }
}

TEST_F(CollisionTest, LinesDoNotSlipBetweenBlocksLaidEdgeToEdge) {
    // Covers y from 60 up to but not including 120, so the border line belongs to the block below
    // it and not to this one.
    make<wall>("sq60", 120, 60);
    make<wall>("sq60", 120, 120);  // stacked: the border is y = 120
    make<wall>("sq60", 300, 60);
    make<wall>("sq60", 360, 60);  // side by side: the border is x = 360
    // At y = 120 the lower block of the stack is the one met, because its top edge counts as
    // inside. If both touching edges were left out, a line could run between the blocks unseen.
    EXPECT_NE(col().collision_line(0, 120, 400, 120, k_wall, true), nullptr);
    EXPECT_NE(col().collision_line(360, 0, 360, 200, k_wall, true), nullptr);
    // A zero-width rectangle along the border is a line too.
    EXPECT_NE(col().collision_rectangle(100, 120, 200, 120, k_wall, true), nullptr);
    // Along the outer edges nothing is met.
    EXPECT_EQ(col().collision_line(0, 180, 250, 180, k_wall, true), nullptr);
    // x = 420 is the right edge of the last block, which does not belong to it, and no neighbour
    // starts there.
    EXPECT_EQ(col().collision_line(420, 0, 420, 200, k_wall, true), nullptr);
}

// ---------------------------------------------------------------- kinds, removal, order

TEST_F(CollisionTest, KindsIncludeDescendantsAndPlaceFreeSeesOnlySolids) {
    wall_child* c = make<wall_child>("sq60", 100, 100);
    thing* t = make<thing>("sq60", 300, 100);
    probe* p = make<probe>("p10", 0, 0);
    EXPECT_EQ(col().collision_point(110, 110, k_wall, true), c);
    EXPECT_EQ(col().collision_point(110, 110, k_child, true), c);
    EXPECT_EQ(col().collision_point(310, 110, k_wall, true), nullptr);
    // col().all() stands for every kind, so the thing is found without naming its kind.
    EXPECT_EQ(col().collision_point(310, 110, col().all(), true), t);
    EXPECT_FALSE(col().place_free(*p, 110, 110));  // a solid descendant
    EXPECT_TRUE(col().place_free(*p, 310, 110));   // not solid
    EXPECT_TRUE(col().place_meeting(*p, 310, 110, k_thing));
    // Unlike place_free, place_empty does not ask for solidity: the thing blocks it although its
    // flag is still off.
    EXPECT_FALSE(col().place_empty(*p, 310, 110, col().all()));
    // Solidity is read at the query.
    t->solid = true;
    // The same position was free a few lines above. The thing has not moved, so the changed flag
    // alone has to turn the answer.
    EXPECT_FALSE(p->place_free(310, 110));
    // A kind without instances, and no kind at all.
    EXPECT_EQ(col().collision_point(110, 110, k_probe, true), nullptr);
    // An invalid kind id is answered with null, just like a valid kind that has no instances.
    EXPECT_EQ(col().collision_point(110, 110, no_kind, true), nullptr);
}

TEST_F(CollisionTest, SelfAndNotmeAreLeftOut) {
    wall* a = make<wall>("sq60", 100, 100);
    EXPECT_TRUE(col().place_free(*a, a->x, a->y));  // its own solid mask does not count
    wall* b = make<wall>("sq60", 130, 100);
    EXPECT_FALSE(col().place_free(*a, a->x, a->y));
    // a covers 100 to 160, so b placed at 160 shares an edge with it but no area. b's own mask,
    // now at 130, must not count either.
    EXPECT_TRUE(col().place_free(*b, 160, 100));  // touching a
    EXPECT_EQ(col().instance_place(*a, a->x, a->y, k_wall), b);
    // x = 140 lies in both walls; a is returned because it was created first. Passing a as the
    // instance to leave out, as on the next line, brings up b.
    EXPECT_EQ(col().collision_point(140, 110, k_wall, true), a);
    EXPECT_EQ(col().collision_point(140, 110, k_wall, true, a), b);
}

TEST_F(CollisionTest, RemovedInstanceIsInvisibleAtOnce) {
    probe* p = make<probe>("p10", 0, 0);
    wall* a = make<wall>("sq60", 100, 100);
    wall* b = make<wall>("sq60", 120, 100);
    wall* c = make<wall>("sq60", 140, 100);
    // b spans 120 to 180 and overlaps both neighbours. No frame has run when the next lines ask,
    // so the removal must show before any sweep.
    g.destroy(b);
    // x = 165 was covered by b and c; with b gone, c has to be found behind it.
    EXPECT_EQ(col().collision_point(165, 110, k_wall, true), c);
    EXPECT_EQ(col().collision_point(125, 110, k_wall, true), a);
    // Removed during an iteration: later candidates of the same iteration are skipped.
    std::vector<Instance*> seen;
    p->x = 130;
    p->y = 110;
    col().each_overlap(*p, k_wall, [&](Instance& o) {
        seen.push_back(&o);
        if (&o == a) g.destroy(c);
    });
    EXPECT_EQ(seen, (std::vector<Instance*>{a}));
    // a ends at x = 160, so what could block here is b or c, and both have been removed without a
    // frame in between.
    EXPECT_TRUE(col().place_free(*p, 165, 110));
    // After the sweep the slots are reused; the newcomer is found where it is, nothing where the
    // old ones were.
    h.frames(1);
    wall* d = make<wall>("sq60", 1000, 500);
    EXPECT_EQ(col().collision_point(165, 110, k_wall, true), nullptr);
    EXPECT_EQ(col().collision_point(1010, 510, k_wall, true), d);
}

TEST_F(CollisionTest, ListsComeInCreationOrderOrByDistance) {
    thing* far = make<thing>("p10", 400, 0);
    thing* near = make<thing>("p10", 10, 0);
    thing* mid = make<thing>("p10", 200, 0);
    make<thing>("p10", 1000, 0);  // outside the rectangle
    std::vector<Instance*> out;
    // Returns the number found and replaces the contents of out, so the same vector can be passed
    // again without clearing it.
    EXPECT_EQ(col().collision_rectangle_list(0, 0, 500, 20, k_thing, true, nullptr, out), 3);
    EXPECT_EQ(out, (std::vector<Instance*>{far, near, mid}));
    // The extra true sorts by distance from the middle of the rectangle: mid is about 50 away, far
    // about 150 and near about 240.
    col().collision_rectangle_list(0, 0, 500, 20, k_thing, true, nullptr, out, true);  // centre (250, 10)
    EXPECT_EQ(out, (std::vector<Instance*>{mid, far, near}));
    // near is left out by the notme argument, and distances count from the first end of the line:
    // 200 for mid, 400 for far, then the one at 1000.
    col().collision_line_list(0, 5, 2000, 5, k_thing, true, near, out, true);  // from (0, 5)
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], mid);
    EXPECT_EQ(out[1], far);
    // The first hit is the earliest created, wherever the index keeps it.
    EXPECT_EQ(col().collision_line(2000, 5, 0, 5, k_thing, true), far);
    // The circle spans x from 100 to 500 and reaches both far and mid; far was created earlier and
    // is the one returned.
    EXPECT_EQ(col().collision_circle(300, 5, 200, k_thing, true), far);
}

// ---------------------------------------------------------------- the index under change

TEST_F(CollisionTest, IndexFollowsMovesScalesAnglesAndMasks) {
    // One instance is changed field by field, and after each change the test asks both where it
    // should now be found and where it should no longer be. A stale entry would fail the second
    // kind of question, a missing one the first.
    thing* t = make<thing>("sq60", 100, 100);
    // A long move across many cells, and out of the grid and back.
    t->x = 5000;
    t->y = 3000;
    EXPECT_EQ(col().collision_point(110, 110, k_thing, true), nullptr);
    EXPECT_EQ(col().collision_point(5010, 3010, k_thing, true), t);
    // Far outside the room, hence outside the grid; the instance must still be found there and
    // again after coming back.
    t->x = -20000;
    EXPECT_EQ(col().collision_point(-19990, 3010, k_thing, true), t);
    t->x = 100;
    t->y = 100;
    EXPECT_EQ(col().collision_point(110, 110, k_thing, true), t);
    // Scale: it now reaches far to the right (and spans so many cells it is kept apart from them).
    t->image_xscale = 40;
    // The mask is now 2400 by 600 and covers x 100 to 2500 and y 100 to 700; the two points lie
    // near its far right side and near its bottom.
    t->image_yscale = 10;
    EXPECT_EQ(col().collision_point(2390, 110, k_thing, true), t);
    EXPECT_EQ(col().collision_point(1200, 690, k_thing, true), t);
    // Back to 60 by 60: the instance has to leave its place among the very large ones and return
    // to ordinary cells, or the old far points would still hit.
    t->image_xscale = 1;
    t->image_yscale = 1;
    EXPECT_EQ(col().collision_point(2390, 110, k_thing, true), nullptr);
    EXPECT_EQ(col().collision_point(1200, 690, k_thing, true), nullptr);
    // Angle: turned 90 it stands above its origin.
    t->image_angle = 90;
    EXPECT_EQ(col().collision_point(110, 50, k_thing, true), t);
    EXPECT_EQ(col().collision_point(110, 130, k_thing, true), nullptr);
    t->image_angle = 0;
    // Mask: a smaller mask sprite wins over the sprite; no sprite at all means no collisions.
    t->mask_index = g.sprites.find("p10");
    // The p10 mask covers 100 to 110, so (150, 150) is now outside, although the sprite itself
    // would still cover it.
    EXPECT_EQ(col().collision_point(150, 150, k_thing, true), nullptr);
    EXPECT_EQ(col().collision_point(105, 105, k_thing, true), t);
    // Clearing the mask falls back to the sprite's own mask; collisions end once the sprite is
    // cleared too.
    t->mask_index = no_sprite;
    EXPECT_EQ(col().collision_point(150, 150, k_thing, true), t);
    t->sprite_index = no_sprite;
    EXPECT_EQ(col().collision_point(105, 105, k_thing, true), nullptr);
    t->sprite_index = g.sprites.find("bar");
    // bar is 20 high and covers y from 100 to 120, so 115 is in and 125 is out.
    EXPECT_EQ(col().collision_point(150, 115, k_thing, true), t);
    EXPECT_EQ(col().collision_point(150, 125, k_thing, true), nullptr);
}

TEST_F(CollisionTest, IndexAgreesWithDirectTestsUnderRandomChanges) {
    // A fixed seed gives the same sequence on each run, so the round and query printed by a
    // failure can be reached again.
    Rng rng(7);
    const char* sprites[] = {"sq60", "bar", "sq40c", "ell", "circ", "dia", "L", "p10"};
    const double angles[] = {0, 90, 180, 270, 30, 45};
    // irandom includes its upper bound, so the size minus one is passed to keep the index inside
    // the array.
    auto pick = [&](auto& arr) { return arr[rng.irandom(static_cast<int64_t>(std::size(arr)) - 1)]; };
    // Gives a new sprite, scales and angle. Scales run from -3 to 3 and so include mirrored and
    // very thin shapes; about one in ten gets a width factor of 30, which makes sq60 1800 px wide
    // and spreads it over many cells.
    auto randomise = [&](Instance& i) {
        i.sprite_index = g.sprites.find(pick(sprites));
        double s = rng.random_range(-3, 3);
        i.image_xscale = rng.random(1) < 0.1 ? 30.0 : s;
        i.image_yscale = rng.random_range(-3, 3);
        i.image_angle = pick(angles);
    };
    // One roll decides for both axes: about one instance in twenty goes up to 30000 px away, far
    // beyond the grid, and the rest stay in and around the room.
    auto place = [&](Instance& i) {
        double r = rng.random(1);
        i.x = r < 0.05 ? rng.random_range(-30000, 30000) : rng.random_range(-700, 2600);
        i.y = r < 0.05 ? rng.random_range(-30000, 30000) : rng.random_range(-700, 1800);
    };
    std::vector<Instance*> live;
    for (int n = 0; n < 250; ++n) {
        // Every third instance is a wall, so solid and non-solid ones are mixed from the start.
        // The cast gives both branches a common type.
        Instance* i = n % 3 ? static_cast<Instance*>(make<thing>("sq60", 0, 0)) : make<wall>("sq60", 0, 0);
        randomise(*i);
        place(*i);
        live.push_back(i);
    }
    // Kept out of live, so the random changes never move or destroy it. It stays at (0, 0), since
    // the queries pass their own positions.
    probe* p = make<probe>("sq40c", 0, 0);
    std::vector<Instance*> got, want;
    // Fills want by asking each instance on its own, in the order g.all gives them. The lists are
    // compared as whole vectors, so order is checked as well as membership.
    auto brute = [&](auto&& hit) {
        want.clear();
        for (Instance* i : g.all(col().all()))
            if (i != p && hit(*i)) want.push_back(i);
    };
    for (int round = 0; round < 25; ++round) {
        for (Instance* i : live) {
            // One roll chooses the change: below 0.3 a new place, then a tenth each for a new
            // shape, a short move and a flipped solid flag. The remaining four tenths leave the
            // instance as it is, so old index entries are tested beside new ones.
            double r = rng.random(1);
            if (r < 0.3) place(*i);
            else if (r < 0.4) randomise(*i);
            else if (r < 0.5) i->x += rng.random_range(-200, 200);
            else if (r < 0.6) i->solid = !i->solid;  // solid grid membership without a move
        }
        for (int n = 0; n < 8; ++n) {
            size_t k = static_cast<size_t>(rng.irandom(static_cast<int64_t>(live.size()) - 1));
            // The destroyed instance is replaced in the same slot of live at once, so live never
            // keeps a removed pointer, even if the same k is drawn twice in a round.
            g.destroy(live[k]);
            live[k] = make<thing>("sq60", 0, 0);
            randomise(*live[k]);
            place(*live[k]);
        }
        // In the other rounds the removed instances are still unswept while the queries run, so
        // both states are covered.
        if (round % 5 == 4) h.frames(1);  // sweeps removed instances, so slots get reused
        for (int q = 0; q < 40; ++q) {
            double x = rng.random_range(-800, 2700), y = rng.random_range(-800, 1900);
            // The offsets may be negative, so the second corner can lie left of or above the
            // first.
            double x2 = x + rng.random_range(-900, 900), y2 = y + rng.random_range(-900, 900);
            if (q % 2) {
                // Ends close to round coordinates, where index cells and boxes have their borders.
                auto near_round = [&](double v) { return std::round(v / 64) * 64 + rng.random_range(-1.5, 1.5); };
                // Every second query snaps its ends to within 1.5 px of a multiple of 64: 130
                // becomes 128 plus or minus that much.
                x = near_round(x);
                y = near_round(y);
                x2 = near_round(x2);
                y2 = near_round(y2);
            }
            double r = rng.random(150);
            bool precise = rng.random(1) < 0.7;
            // Changed before each query, so place queries meet the probe at many angles and its
            // cached shape has to follow.
            p->image_angle = pick(angles);
            col().collision_point_list(x, y, col().all(), precise, p, got);
            brute([&](Instance& i) { return col().collision_point(x, y, i, precise); });
            EXPECT_EQ(got, want) << "point, round " << round;
            col().collision_rectangle_list(x, y, x2, y2, col().all(), precise, p, got);
            brute([&](Instance& i) { return col().collision_rectangle(x, y, x2, y2, i, precise); });
            EXPECT_EQ(got, want) << "rectangle, round " << round;
            col().collision_line_list(x, y, x2, y2, col().all(), precise, p, got);
            brute([&](Instance& i) { return col().collision_line(x, y, x2, y2, i, precise); });
            EXPECT_EQ(got, want) << "line, round " << round;
            col().collision_circle_list(x, y, r, col().all(), precise, p, got);
            brute([&](Instance& i) { return col().collision_circle(x, y, r, i, precise); });
            EXPECT_EQ(got, want) << "circle, round " << round;
            col().instance_place_list(*p, x, y, col().all(), got);
            brute([&](Instance& i) { return col().place_meeting(*p, x, y, i); });
            EXPECT_EQ(got, want) << "place, round " << round;
            bool any_solid = false;
            // want still holds the hits of the place query just above, so this must stay after
            // that comparison and before want is filled again.
            for (Instance* i : want) any_solid = any_solid || i->solid;
            EXPECT_EQ(col().place_free(*p, x, y), !any_solid);
            HeldMask held;
            // Taken anew for each query because the probe's angle was just picked again; the held
            // mask must then answer as the live instance does.
            col().hold_mask(*p, held);
            EXPECT_EQ(col().place_free(held, x, y), !any_solid) << "held mask, round " << round;
            EXPECT_EQ(col().place_meeting(held, x, y, col().all()), !want.empty()) << "held mask, round " << round;
            // A short contact move against a free-space test made instance by instance.
            auto brute_free = [&](double px, double py) {
                for (Instance* i : g.all(col().all()))
                    if (i != p && i->solid && col().place_meeting(*p, px, py, *i)) return false;
                return true;
            };
            // Mixes straight and slanted directions: q = 1 gives 90, q = 0 gives 30 and q = 3
            // gives 270 + 30 = 300.
            const double dir = q % 4 * 90.0 + (q % 3 == 0 ? 30 : 0);
            double cx = 0, cy = 0;
            const bool stopped = col().contact_position_solid(held, x, y, dir, 40, cx, cy);
            // y grows downwards, so the sine is negated: direction 90 moves up and 270 moves down.
            const double ux = std::cos(dir * M_PI / 180), uy = -std::sin(dir * M_PI / 180);
            double ex = x, ey = y;
            // Holds "free at the start" for a moment. If the start is blocked it stays false and
            // the walk is skipped: the expected result is the starting point and no contact.
            // Otherwise it is reset and the walk decides.
            bool e_stopped = brute_free(x, y);
            if (e_stopped) {
                e_stopped = false;
                for (int step = 1; step <= 40; ++step) {
                    // Stops before the first blocked step and keeps the last free one: if step 13
                    // is blocked, the result is the position after 12 steps and contact is true.
                    // If all 40 are free, the move ends at 40 without contact.
                    if (!brute_free(x + ux * step, y + uy * step)) {
                        e_stopped = true;
                        break;
                    }
                    ex = x + ux * step;
                    ey = y + uy * step;
                }
            }
            EXPECT_EQ(stopped, e_stopped) << "contact, round " << round << ", query " << q;
            // A small tolerance, because the two sides may add up their steps differently and
            // differ in the last digits.
            EXPECT_NEAR(cx, ex, 1e-9) << "contact, round " << round << ", query " << q;
            EXPECT_NEAR(cy, ey, 1e-9) << "contact, round " << round << ", query " << q;
        }
    }
}

TEST_F(CollisionTest, RoomChangesKeepTheIndexRight) {
    thing* keep = make<thing>("sq60", 7000, 3500);  // beyond the small room's grid
    // Persistent instances travel along when the room changes; gone, without the flag, has to
    // vanish from the index.
    keep->persistent = true;
    thing* gone = make<thing>("sq60", 100, 100);
    (void)gone;
    EXPECT_EQ(col().collision_point(7010, 3510, k_thing, true), keep);
    g.goto_room("big");
    // The frame lets the requested room change take effect before the index is asked again.
    h.frames(1);
    EXPECT_EQ(col().collision_point(7010, 3510, k_thing, true), keep);
    EXPECT_EQ(col().collision_point(110, 110, k_thing, true), nullptr);
    thing* here = make<thing>("sq60", 4000, 2000);
    EXPECT_EQ(col().collision_point(4010, 2010, k_thing, true), here);
    // A room set aside takes its instances out of the index and brings them back on return.
    g.set_room_aside(true);
    g.goto_room("room");
    h.frames(1);
    EXPECT_EQ(col().collision_point(4010, 2010, k_thing, true), nullptr);
    // keep is persistent, so it comes along and is not put away with the room it leaves.
    EXPECT_EQ(col().collision_point(7010, 3510, k_thing, true), keep);
    g.goto_room("big");
    h.frames(1);
    EXPECT_EQ(col().collision_point(4010, 2010, k_thing, true), here);
}

// Which kinds the index holds follows creation, destruction with slots reused, and rooms set
// aside and returned to; queries by kind agree with the instances one by one throughout.
TEST_F(CollisionTest, KindsHeldFollowTheInstancesThroughSlotsAndRooms) {
    const KindId kinds[] = {k_thing, k_wall, k_child, k_probe, col().all()};
    probe* p = make<probe>("sq40c", 0, 0);
    // check() asks with this probe in each room, so it has to come along through the room changes.
    p->persistent = true;
    Rng rng(5);
    std::vector<Instance*> live;
    // Compares three answers for each kind with a walk over g.all. For k_probe the first and
    // second differ: the kind is held, since p exists, but p must not meet itself.
    auto check = [&](const std::string& when) {
        for (KindId k : kinds) {
            bool any = false, meets = false;
            const double x = 200, y = 200;
            for (Instance* i : g.all(k)) {
                any = true;
                meets = meets || (i != p && col().place_meeting(*p, x, y, *i));
            }
            EXPECT_EQ(col().holds_kind(k), any) << when << ", kind " << k;
            EXPECT_EQ(col().place_meeting(*p, x, y, k), meets) << when << ", kind " << k;
            EXPECT_EQ(col().collision_point(210, 210, k, true, p) != nullptr,
                      [&] {
                          for (Instance* i : g.all(k))
                              if (i != p && col().collision_point(210, 210, *i, true)) return true;
                          return false;
                      }())
                << when << ", kind " << k;
        }
    };
    check("at the start");
    for (int round = 0; round < 30; ++round) {
        // Chooses thing, wall or wall_child. They land around (200, 200), where check() places the
        // probe; the random coordinate puts some just out of reach, so both outcomes occur.
        const int pick = static_cast<int>(rng.irandom(2));
        Instance* made = pick == 0   ? static_cast<Instance*>(make<thing>("sq60", 180, 180))
                         : pick == 1 ? make<wall>("p10", rng.random_range(150, 260), 190)
                                     : make<wall_child>("p10", 205, rng.random_range(150, 260));
        live.push_back(made);
        // Thirty are made and one is removed in every third round, so twenty are left at the end.
        // Removal and sweep run on different beats, which lets checks see removed instances both
        // before and after their slots are freed.
        if (round % 3 == 2) {
            const size_t k = static_cast<size_t>(rng.irandom(static_cast<int64_t>(live.size()) - 1));
            g.destroy(live[k]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (round % 4 == 3) h.frames(1);  // sweeps the removed, so their slots are taken again
        check("round " + std::to_string(round));
    }
    // Also keeps the pointers in live usable: the instances are put away with the room, and the
    // end of the test destroys them through these pointers.
    g.set_room_aside(true);
    g.goto_room("big");
    h.frames(1);
    check("in a fresh room");
    // A single descendant must be enough for both k_wall and k_child to count as held in this
    // room.
    make<wall_child>("p10", 205, 205);
    check("with a newcomer there");
    g.goto_room("room");
    h.frames(1);
    check("back in the room set aside");
    // Destroys what came back with the room. After the sweep the other kinds must read as empty
    // again, while k_probe and all() still hold the probe.
    for (Instance* i : live) g.destroy(i);
    h.frames(1);
    check("with every instance gone");
}

TEST_F(CollisionTest, FrameCollisionOperationsSkipNewcomersAndRemovedInstances) {
    g.kinds.on_collision(&bullet::on_thing);
    bullet* b = make<bullet>("sq60", 100, 100);
    thing* t1 = make<thing>("p10", 110, 110);
    thing* t2 = make<thing>("p10", 130, 110);
    make<thing>("p10", 500, 500);  // not touching
    b->hspeed = 1;                  // motion runs before the operations
    // Read before the frame runs, because the operations destroy both things during it.
    int64_t id1 = t1->id(), id2 = t2->id();
    h.frames(1);
    // Each hit thing was replaced by a newcomer at its place: the newcomers wait for the next frame.
    EXPECT_EQ(b->hits, (std::vector<int64_t>{id1, id2}));
    // Two replacements and the untouched thing at (500, 500): the number is unchanged although two
    // were destroyed.
    EXPECT_EQ(g.count<thing>(), 3);
    h.frames(1);
    // An assertion and not an expectation, since the next lines index into the vector. The second
    // frame adds one hit for each newcomer.
    ASSERT_EQ(b->hits.size(), 4u);
    // Newcomers get higher ids than the things they replaced, and they are met in the order they
    // were created.
    EXPECT_GT(b->hits[2], id2);
    EXPECT_LT(b->hits[2], b->hits[3]);
}

// An operation on a kind meets nothing while the room holds no instance of it or its descendants,
// and meets them from the frame they appear in.
TEST_F(CollisionTest, FrameCollisionOperationsFindKindsThatAppearOnlyThroughDescendants) {
    g.kinds.on_collision(&wall_meter::on_wall);
    wall_meter* m = make<wall_meter>("sq60", 100, 100);
    h.frames(2);
    EXPECT_TRUE(m->met.empty());
    wall_child* c = make<wall_child>("p10", 110, 110);
    // Kept apart from the pointer because the last check needs the id long after the instance is
    // gone.
    const int64_t child = c->id();
    h.frames(1);
    EXPECT_EQ(m->met, (std::vector<int64_t>{child}));
    g.destroy(c);
    h.frames(1);
    EXPECT_EQ(m->met.size(), 1u);
    wall* w = make<wall>("p10", 700, 700);  // a wall far off: the kind exists, nothing touches
    h.frames(1);
    EXPECT_EQ(m->met.size(), 1u);
    // Moves the wall from outside to inside the meter's 100 to 160 square; the next frame must
    // meet it although no instance was created.
    w->x = 120;
    w->y = 120;
    h.frames(1);
    EXPECT_EQ(m->met, (std::vector<int64_t>{child, w->id()}));
}

// ---------------------------------------------------------------- moves

TEST_F(CollisionTest, MoveContactStopsAtTheLastFreePositionKeepingFractions) {
    // Scaled 20 times in width it covers x 0 to 1200 and y 200 to 260.
    make<wall>("sq60", 0, 200, 20, 1);  // a floor whose top is y = 200
    // Three times as tall: y 0 to 180, with the left side at 400.
    make<wall>("sq60", 400, 0, 1, 3);   // a wall whose left side is x = 400
    struct Case {
        const char* what;
        // -1 and 0 both mean the default limit of 1000 steps. The flag in the last field says
        // whether a solid stopped the move, not whether the probe moved.
        double x, y, dir, maxdist;
        double want_x, want_y;
        bool contact;
    };
    // Steps are one pixel long and keep the fraction of the start. From y = 50.5 the box's bottom
    // is at 70.5 and gets to 199.5 at y = 179.5; one more step would overlap the floor. From 50 it
    // gets to 180, where touching is still free. A limit of 2.5 ends with half a step.
    const Case cases[] = {
        {"down from a fractional height", 100, 50.5, 270, -1, 100, 179.5, true},
        {"down from a whole height, touching at the end", 100, 50, 270, 0, 100, 180, true},
        {"down, stopped short by maxdist", 100, 50.5, 270, 10, 100, 60.5, false},
        {"down by a fractional maxdist", 100, 50, 270, 2.5, 100, 52.5, false},
        {"right to the wall", 300.25, 100, 0, 1000, 379.25, 100, true},
        {"up with nothing above: the 1000-step cap", 100, 150, 90, 5000, 100, -850, false},
        {"maxdist 0 means 1000", 100, 150, 90, 0, 100, -850, false},
        {"start inside the floor: no move", 100, 190, 270, -1, 100, 190, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe* p = make<probe>("sq40c", c.x, c.y);
        double px, py;
        // Works out the end position without moving; the real move below must then reach the same
        // place with the same flag.
        bool probed = col().contact_position_solid(*p, c.dir, c.maxdist, px, py);
        EXPECT_EQ(p->x, c.x);  // probing does not move
        EXPECT_EQ(col().move_contact_solid(*p, c.dir, c.maxdist), c.contact);
        EXPECT_EQ(probed, c.contact);
        EXPECT_DOUBLE_EQ(p->x, c.want_x);
        EXPECT_DOUBLE_EQ(p->y, c.want_y);
        EXPECT_DOUBLE_EQ(px, c.want_x);
        EXPECT_DOUBLE_EQ(py, c.want_y);
        g.destroy(p);
    }
    // Diagonally into the corner of floor and wall: stops where the next step would overlap.
    probe* p = make<probe>("sq40c", 300, 100);
    // Both gaps are 80 px, and each step covers about 0.7071 on each axis: 113 steps give 79.90
    // and fit, while 114 give 80.61 and would overlap.
    EXPECT_TRUE(p->move_contact_solid(315, -1));
    EXPECT_TRUE(col().place_free(*p, p->x, p->y));
    double s = std::sqrt(0.5);
    // s is the share of one diagonal step on each axis, so this asks for the very next position.
    EXPECT_FALSE(col().place_free(*p, p->x + s, p->y + s));
    EXPECT_NEAR(p->x - 300, p->y - 100, 1e-9);
}

// Walls lying on the room's 60 px tiles are read from the tiles: free-space tests and contact moves
// (short ones, and long ones that outgrow their first stretch) through a held mask must agree with
// the walls' shapes taken one by one, for an unturned, a mirrored and a turned probe, and for a
// solid probe standing on a tile itself, near tile edges and between tiles: with every solid on a
// tile, and as solids off the tiles, beyond the room and spanning it come and go.
TEST_F(CollisionTest, HeldQueriesAmongWallsOnTilesAgreeWithTheWallsOneByOne) {
    g.start(g.room_id("big"));
    // Floors, steps and a ceiling on tiles, one turned onto a tile and one that is not solid.
    for (int col = 0; col < 20; ++col) make<wall>("sq60", col * 60.0, 900);
    // A staircase going up to the right: column 4 at y = 660, then 60 higher for each column up to
    // 420 at column 8.
    for (int col = 4; col < 9; ++col) make<wall>("sq60", col * 60.0, 660 - (col - 4) * 60.0);
    // Every second column is left open, so probes meet gaps one tile wide in the ceiling.
    for (int col = 2; col < 14; col += 2) make<wall>("sq60", col * 60.0, 300);
    // Turned about its top-left origin it covers x 960 to 1020 and y 660 to 720, exactly one tile
    // although its origin is at a different corner.
    make<wall>("sq60", 960, 720, 1, 1, 90);
    // Lies on a tile but must not block: a tile may count as taken only by solid walls.
    make<wall>("sq60", 1020, 840)->solid = false;

    struct Probe {
        const char* what;
        const char* sprite;
        // Chooses a wall instead of a probe. The wall is made at (420, 840) without the row's
        // scale and angle, which is why its row gives 1 and 0.
        bool solid;
        double xs, angle;
    };
    const Probe probes[] = {
        {"an unturned box", "sq40c", false, 1, 0},
        {"a mirrored box", "sq40c", false, -1, 0},
        {"a box turned a quarter", "bar", false, 1, 90},
        {"a turned box", "sq40c", false, 1, 30},
        {"a solid wall on a tile", "sq60", true, 1, 0},
    };
    Rng rng(11);
    // Rounds to the nearest tile line and shifts by a small amount. The shifts of 20 are half the
    // width of sq40c: at 900 - 20 = 880 its right side falls exactly on the line at 900, where
    // touching and overlapping are hardest to tell apart.
    auto near_tile = [&](double lo, double hi) {
        static constexpr double nudges[] = {0, 1e-9, -1e-9, 0.5, -0.5, 20, -20, 0.25};
        const double tile = 60.0 * std::round(rng.random_range(lo, hi) / 60);
        return tile + nudges[rng.irandom(static_cast<int64_t>(std::size(nudges)) - 1)];
    };
    auto compare = [&](const std::string& layout) {
        for (const Probe& pr : probes) {
            SCOPED_TRACE(layout + ", " + pr.what);
            // The solid one is itself a wall on a tile and takes part in the index, so the queries
            // must leave it out of its own answer.
            Instance* p = pr.solid ? static_cast<Instance*>(make<wall>(pr.sprite, 420, 840))
                                   : make<probe>(pr.sprite, 0, 0, pr.xs, 1, pr.angle);
            // Taken once and used for all the queries below. That holds because neither the probe
            // nor the walls change until this probe is destroyed.
            HeldMask held;
            ASSERT_TRUE(col().hold_mask(*p, held));
            auto brute_free = [&](double px, double py) {
                for (Instance* i : g.all(col().all()))
                    if (i != p && i->solid && col().place_meeting(*p, px, py, *i)) return false;
                return true;
            };
            int wrong = 0;
            // Gives up after about five mismatches, so one broken layout does not flood the
            // output.
            for (int q = 0; q < 150 && wrong < 5; ++q) {
                const double x = near_tile(-60, 1300), y = near_tile(200, 1000);
                const bool want_free = brute_free(x, y);
                if (col().place_free(held, x, y) != want_free || col().place_free(*p, x, y) != want_free) {
                    ++wrong;
                    ADD_FAILURE() << "free at (" << x << ", " << y << "): shapes say " << want_free;
                }
                const double dir = (q % 5) * 90.0 + (q % 5 == 4 ? -330 : 0);  // 0, 90, 180, 270, 30
                // A limit of 3 stays within a short stretch, while 200 crosses more than three
                // tiles.
                const double maxdist = q % 3 == 0 ? 3 : 200;
                double cx = 0, cy = 0;
                const bool stopped = col().contact_position_solid(held, x, y, dir, maxdist, cx, cy);
                const double ux = std::cos(dir * M_PI / 180), uy = -std::sin(dir * M_PI / 180);
                const bool axis = q % 5 != 4;
                // The cosine of 90 degrees comes out as about 6e-17 and not 0. At a tile edge even
                // that could turn touching into overlapping, so straight directions are rounded to
                // whole steps.
                auto along = [&](double v) { return axis ? std::round(v) : v; };
                double ex = x, ey = y;
                bool e_stopped = false;
                // A blocked start leaves the expected end at the start, with no contact reported.
                if (want_free) {
                    for (int step = 1; step <= maxdist; ++step) {
                        const double sx = x + along(ux) * step, sy = y + along(uy) * step;
                        if (!brute_free(sx, sy)) {
                            e_stopped = true;
                            break;
                        }
                        ex = sx;
                        ey = sy;
                    }
                }
                if (stopped != e_stopped || std::fabs(cx - ex) > 1e-9 || std::fabs(cy - ey) > 1e-9) {
                    ++wrong;
                    ADD_FAILURE() << "contact from (" << x << ", " << y << ") at " << dir << " over " << maxdist
                                  << ": got (" << cx << ", " << cy << ", " << stopped << "), shapes say (" << ex
                                  << ", " << ey << ", " << e_stopped << ")";
                }
            }
            // Removed before the next probe is made; the solid one would otherwise stand in the
            // way of the others as one more wall.
            g.destroy(p);
        }
    };
    compare("every solid on a tile");
    // A second wall on a taken tile, then the tile's first wall gone.
    wall* twin = make<wall>("sq60", 240, 900);
    compare("with two walls on one tile");
    wall* first = nullptr;
    // Looks for the original wall by its position and skips the twin, which stands at the same
    // coordinates.
    g.each<wall>([&](wall& w) {
        if (!first && &w != twin && w.x == 240 && w.y == 900) first = &w;
    });
    ASSERT_NE(first, nullptr);
    g.destroy(first);
    // The twin still fills the tile, so removing one of its two walls must not open it.
    compare("with the tile's first wall gone");
    g.destroy(twin);
    // Solids off the tiles: a hair and half a pixel beside them, and thinner than a tile.
    wall* half = make<wall>("sq60", 780.5, 840);
    // Off the tile by far less than a pixel: it must be treated by its real position and not
    // rounded onto the tile.
    wall* hair = make<wall>("sq60", 900 + 1e-9, 780);
    // Covers y 870 to 890, part of a tile row, so a probe may fit beside it where a full tile
    // would block.
    wall* bar = make<wall>("bar", 600, 870);
    compare("with walls off the tiles");
    g.destroy(half);
    g.destroy(hair);
    g.destroy(bar);
    // A wall spanning most of the room that gains and loses its flag, and a solid beyond the grid.
    wall* span = make<wall>("bar", 0, 960, 120, 20);
    span->solid = false;
    compare("with a wall spanning the room, not solid");
    // Only the flag changes, with no move, so whatever keeps track of solids has to notice the
    // flag by itself.
    span->solid = true;
    compare("with a solid spanning the room");
    span->solid = false;
    compare("once the spanning wall is no longer solid");
    g.destroy(span);
    // The same wall again, but solid from its creation, instead of becoming solid after it was
    // indexed.
    span = make<wall>("bar", 0, 960, 120, 20);
    compare("with a solid spanning the room from its start");
    g.destroy(span);
    // Too far away to touch a probe here, so the answers must be those of the plain layout despite
    // a solid that lies on none of the grid.
    wall* far = make<wall>("sq60", -20000, 500);
    compare("with a solid beyond the grid");
    g.destroy(far);
    // The first layout once more: nothing of the walls that came and went may be left in the
    // answers.
    compare("every solid on a tile again");
}

TEST_F(CollisionTest, MoveContactWithAKindOrOneInstance) {
    // Its top is at y = 300, on the way to the wall at 500, so each kind of target stops the probe
    // at a different height.
    thing* marker = make<thing>("sq60", 0, 300, 10, 1);  // not solid
    wall* w = make<wall>("sq60", 0, 500, 10, 1);
    probe* p = make<probe>("sq40c", 100, 100.5);
    EXPECT_TRUE(col().move_contact(*p, 270, -1, k_thing));
    // The probe reaches 20 below its centre: at 279.5 its bottom is at 299.5, and one more step
    // would enter the marker.
    EXPECT_DOUBLE_EQ(p->y, 279.5);
    p->y = 100.5;
    EXPECT_TRUE(col().move_contact_solid(*p, 270, -1));  // the marker is not solid
    EXPECT_DOUBLE_EQ(p->y, 479.5);
    p->y = 100.5;
    // With a single instance as the target, other instances on the way are passed through, here
    // the marker.
    EXPECT_TRUE(col().move_contact(*p, 270, -1, *w));
    EXPECT_DOUBLE_EQ(p->y, 479.5);
    (void)marker;
}

TEST_F(CollisionTest, MoveOutsideStepsToTheFirstFreePosition) {
    make<wall>("sq60", 100, 200);
    probe* p = make<probe>("sq40c", 130, 210.5);
    EXPECT_TRUE(p->move_outside_solid(90, -1));
    // The probe must rise until its bottom is no lower than the wall's top at 200: 31 steps take y
    // from 210.5 to 179.5, while 30 would leave it at 180.5.
    EXPECT_DOUBLE_EQ(p->y, 179.5);
    EXPECT_DOUBLE_EQ(p->x, 130);
    // Already free: nothing happens.
    EXPECT_TRUE(p->move_outside_solid(270, -1));
    EXPECT_DOUBLE_EQ(p->y, 179.5);
    // Too short a distance: it ends at the distance, still inside.
    p->y = 230;
    // Ten steps up from 230 reach 220, where the box still spans 200 to 240 and overlaps the wall;
    // the result is false but the move is kept.
    EXPECT_FALSE(p->move_outside_solid(90, 10));
    EXPECT_DOUBLE_EQ(p->y, 220);
    // Goes on from (130, 220): fifty steps to the right bring the left side to 160, where touching
    // already counts as outside.
    EXPECT_TRUE(col().move_outside(*p, 0, -1, k_wall));
    EXPECT_DOUBLE_EQ(p->x, 180);  // left side of the probe at the wall's right edge
}

// ---------------------------------------------------------------- distances

TEST_F(CollisionTest, NearestFurthestAndDistances) {
    thing* a = make<thing>("p10", 100, 0);
    thing* b = make<thing>("p10", -100, 0);  // as far from the origin as a, created later
    wall_child* c = make<wall_child>("p10", 50, 50);
    thing* far = make<thing>("p10", 1000, 1000);
    far->sprite_index = no_sprite;  // masks play no part in nearest
    // a and b are both 100 away; the tie goes to the one created first.
    EXPECT_EQ(col().instance_nearest(0, 0, k_thing), a);
    EXPECT_EQ(col().instance_nearest(0, 0, k_thing, a), b);
    // (50, 50) is about 70.7 away and closer than both things.
    EXPECT_EQ(col().instance_nearest(0, 0, col().all()), c);
    EXPECT_EQ(col().instance_nearest(0, 0, k_wall), c);
    EXPECT_EQ(col().instance_furthest(0, 0, k_thing), far);
    EXPECT_EQ(col().instance_nearest(0, 0, k_probe), nullptr);
    // Box distances: a covers [100, 110) x [0, 10), c covers [50, 60) x [50, 60).
    EXPECT_DOUBLE_EQ(col().distance_to_object(*a, *c), std::hypot(40, 40));
    EXPECT_DOUBLE_EQ(col().distance_to_point(*a, 105, 5), 0);
    EXPECT_DOUBLE_EQ(col().distance_to_point(*a, 0, 5), 100);
    EXPECT_DOUBLE_EQ(col().distance_to_point(*far, 1000, 1003), 3);  // maskless: its position
    EXPECT_DOUBLE_EQ(col().distance_to_object(*a, k_wall), std::hypot(40, 40));
    // With no instance to measure to, the answer is infinity, so a "closer than" test on it fails
    // by itself.
    EXPECT_EQ(col().distance_to_object(*a, k_probe), std::numeric_limits<double>::infinity());
    // Moves c onto a; overlapping boxes are at distance 0, never a negative one.
    c->x = 105;
    c->y = 5;
    EXPECT_DOUBLE_EQ(col().distance_to_object(*a, *c), 0);
}

TEST_F(CollisionTest, HypotheticalQueriesLeaveTheInstanceWhereItIs) {
    make<wall>("sq60", 100, 100);
    probe* p = make<probe>("sq40c", 500, 500);
    std::vector<Instance*> out;
    // The probe is imagined at (120, 120), inside the wall, while it really stands at (500, 500).
    EXPECT_FALSE(p->place_free(120, 120));
    EXPECT_TRUE(p->place_meeting(120, 120, k_wall));
    EXPECT_NE(p->instance_place(120, 120, k_wall), nullptr);
    // Gives the number of hits and fills out, again without moving the probe.
    EXPECT_EQ(col().instance_place_list(*p, 120, 120, k_wall, out), 1);
    EXPECT_EQ(p->x, 500);
    EXPECT_EQ(p->y, 500);
    // And the index still finds the probe where it really is.
    EXPECT_EQ(col().collision_point(500, 500, k_probe, true), p);
    EXPECT_EQ(col().collision_point(120, 120, k_probe, true), nullptr);
}

TEST_F(CollisionTest, BadPreciseMaskFallsBackToItsBox) {
    // A 4 by 4 mask needs sixteen bytes and gets three.
    SpriteId s = sprite("broken", 4, 4, 0, 0, MaskShape::precise, {1, 0, 1});  // too short
    // Made with a good sprite and switched afterwards; at scale 10 the broken one covers 0 to 40
    // on both axes.
    thing* t = make<thing>("sq60", 0, 0, 10, 10);
    t->sprite_index = s;
    // (15, 5) falls on the second pixel of the first row, which is 0 in the short data. A hit
    // therefore shows that the whole box is used and the bits are not.
    EXPECT_TRUE(col().collision_point(15, 5, *t, true));
    EXPECT_EQ(col().collision_point(15, 5, k_thing, true), t);
    int reports = 0;
    // Counts log lines that name the sprite. Two queries have used the bad mask by now, and it
    // must have been reported once, not once for each query.
    for (const auto& line : g.log_lines()) reports += line.find("broken") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace vk
