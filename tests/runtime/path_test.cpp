#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"
#include "runtime/paths.hpp"

namespace vk {
namespace {

class rider : public Instance {
public:
    int ends = 0;
    void path_end() override { ++ends; }
};

struct PathTest : ::testing::Test {
    test::Harness h;
    Game& g = h.g();

    PathTest() {
        g.kinds.add<rider>("rider");
        RoomDef r;
        r.name = "room";
        g.add_room(r);
        g.start(0);
    }
    Paths& paths() { return g.paths(); }
    // (0, 0) -> (100, 0) -> (100, 50): length 150.
    PathId corner(double speed_factor = 100) {
        PathDef d;
        d.points = {{0, 0, speed_factor}, {100, 0, speed_factor}, {100, 50, speed_factor}};
        return paths().add(d);
    }
    rider* make(double x = 0, double y = 0) { return g.create<rider>(x, y, "Instances"); }
};

TEST_F(PathTest, LengthAndPositionsOfStraightPaths) {
    PathDef d;
    d.points = {{0, 0}, {30, 40}, {30, 100}};
    PathId open = paths().add(d);
    d.closed = true;
    PathId closed = paths().add(d);
    EXPECT_DOUBLE_EQ(paths().length(open), 110);
    EXPECT_DOUBLE_EQ(paths().length(closed), 110 + std::hypot(30, 100));
    // Halfway along the open path: 55 px, 5 px down the second segment.
    EXPECT_DOUBLE_EQ(paths().x_at(open, 0.5), 30);
    EXPECT_DOUBLE_EQ(paths().y_at(open, 0.5), 45);
    EXPECT_DOUBLE_EQ(paths().x_at(open, 2), 30);  // clamped to the end
    EXPECT_DOUBLE_EQ(paths().x_at(closed, 1), 0);  // a closed path ends where it began
    EXPECT_EQ(paths().point_count(open), 3);
    EXPECT_DOUBLE_EQ(paths().point(open, 1).y, 40);
    EXPECT_DOUBLE_EQ(paths().point(open, 7).x, 0);  // out of range reads as a zero point
    // One point: length 0, always there. Unknown ids read as empty.
    PathId one = paths().add({"", {{5, 6}}});
    EXPECT_DOUBLE_EQ(paths().length(one), 0);
    EXPECT_DOUBLE_EQ(paths().y_at(one, 0.7), 6);
    EXPECT_EQ(paths().point_count(-1), 0);
    EXPECT_DOUBLE_EQ(paths().length(99), 0);
    // Points can be edited afterwards.
    paths().add_point(open, 30, 200);
    EXPECT_DOUBLE_EQ(paths().length(open), 210);
    paths().delete_point(open, 1);
    EXPECT_DOUBLE_EQ(paths().length(open), std::hypot(30, 100) + 100);
}

TEST_F(PathTest, SmoothPathsRunThroughTheirPoints) {
    PathDef d;
    d.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    d.smooth = true;
    d.closed = true;
    PathId p = paths().add(d);
    // A symmetric loop: each quarter of its length ends at the next point.
    const double want[][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(paths().x_at(p, k * 0.25), want[k][0], 1e-6) << k;
        EXPECT_NEAR(paths().y_at(p, k * 0.25), want[k][1], 1e-6) << k;
    }
    // It is a curve: it bows outwards between the points and is longer than the square.
    EXPECT_LT(paths().y_at(p, 0.125), -1);
    EXPECT_GT(paths().length(p), 400);
    EXPECT_LT(paths().length(p), 2 * 3.14159265 * std::hypot(50, 50));
    // An open smooth path passes through its middle point and ends at its last.
    PathDef o;
    o.points = {{0, 0}, {50, 80}, {200, 0}};
    o.smooth = true;
    PathId q = paths().add(o);
    double best = 1e9;
    for (int k = 0; k <= 2000; ++k)
        best = std::min(best, std::hypot(paths().x_at(q, k / 2000.0) - 50, paths().y_at(q, k / 2000.0) - 80));
    EXPECT_LT(best, 0.5);
    EXPECT_DOUBLE_EQ(paths().x_at(q, 1), 200);
}

struct EndCase {
    const char* what;
    PathEnd end;
    double speed;
    int frames;
    double x, y;
    bool still_on_path;
    int ends;
    double speed_after;
};

TEST_F(PathTest, FollowingAndEndActions) {
    const EndCase cases[] = {
        {"stop at the end", PathEnd::stop, 10, 15, 100, 50, false, 1, 10},
        {"stop: stays after the end", PathEnd::stop, 10, 20, 100, 50, false, 1, 10},
        {"before the end", PathEnd::stop, 10, 12, 100, 20, true, 0, 10},
        {"restart jumps to the start", PathEnd::restart, 10, 15, 0, 0, true, 1, 10},
        {"restart goes on from the start", PathEnd::restart, 10, 16, 10, 0, true, 1, 10},
        {"restart keeps the overshoot", PathEnd::restart, 20, 8, 10, 0, true, 1, 20},
        {"reverse turns round", PathEnd::reverse, 10, 15, 100, 50, true, 1, -10},
        {"reverse comes back", PathEnd::reverse, 10, 17, 100, 30, true, 1, -10},
        {"reverse keeps the overshoot", PathEnd::reverse, 20, 8, 100, 40, true, 1, -20},
        {"reverse twice", PathEnd::reverse, 10, 30, 0, 0, true, 2, 10},
        {"continue from the end", PathEnd::continue_from_end, 10, 16, 110, 50, true, 1, 10},
        {"continue: second lap shifted again", PathEnd::continue_from_end, 10, 31, 210, 100, true, 2, 10},
        {"backwards from the last point", PathEnd::stop, -10, 5, 100, 0, true, 0, -10},
        {"backwards to the first point", PathEnd::stop, -10, 15, 0, 0, false, 1, -10},
        {"backwards restart", PathEnd::restart, -10, 16, 100, 40, true, 1, -10},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        PathId p = corner();
        rider* r = make(400, 400);
        path_start(*r, p, c.speed, c.end, true);
        EXPECT_DOUBLE_EQ(r->x, c.speed < 0 ? 100 : 0);  // absolute: on the path at once
        h.frames(c.frames);
        EXPECT_NEAR(r->x, c.x, 1e-9);
        EXPECT_NEAR(r->y, c.y, 1e-9);
        EXPECT_EQ(r->path_index >= 0, c.still_on_path);
        EXPECT_EQ(r->ends, c.ends);
        EXPECT_DOUBLE_EQ(r->path_speed, c.speed_after);
        g.destroy(r);
        paths().remove(p);
    }
}

TEST_F(PathTest, RelativeScaledAndSlowedFollowing) {
    PathId p = corner();
    rider* r = make(500, 500);
    path_start(*r, p, 10, PathEnd::stop, false);
    EXPECT_DOUBLE_EQ(r->x, 500);  // relative: starts where it stands
    h.frames(10);
    EXPECT_DOUBLE_EQ(r->x, 600);
    EXPECT_DOUBLE_EQ(r->y, 500);
    EXPECT_DOUBLE_EQ(r->direction(), 0);
    h.frames(2);
    EXPECT_DOUBLE_EQ(r->direction(), 270);  // going down the second leg
    // Scale 2: twice the size, so the same speed covers half the fraction.
    rider* s = make(500, 500);
    s->path_scale = 2;
    path_start(*s, p, 10, PathEnd::stop, false);
    h.frames(5);
    EXPECT_DOUBLE_EQ(s->x, 550);
    EXPECT_NEAR(s->path_position, 50.0 / 300, 1e-12);
    // A speed factor of 50 % halves the step.
    PathId slow = corner(50);
    rider* t = make();
    path_start(*t, slow, 10, PathEnd::stop, true);
    h.frames(4);
    EXPECT_DOUBLE_EQ(t->x, 20);
    // The position can be set from outside; it takes effect at the next frame.
    t->path_position = 1.0 / 3;  // 50 px along
    t->path_speed = 0;
    h.frames(1);
    EXPECT_DOUBLE_EQ(t->x, 50);
}

TEST_F(PathTest, PathEndAndDeletedPathsStopFollowers) {
    PathId p = corner();
    rider* r = make();
    path_start(*r, p, 10, PathEnd::restart, true);
    h.frames(3);
    vk::path_end(*r);
    h.frames(3);
    EXPECT_DOUBLE_EQ(r->x, 30);
    EXPECT_EQ(r->ends, 0);
    path_start(*r, p, 10, PathEnd::restart, true);
    paths().remove(p);
    h.frames(1);
    EXPECT_EQ(r->path_index, -1);
    EXPECT_EQ(r->ends, 0);
    // Ids are not reused: the deleted one stays invalid.
    PathId q = corner();
    EXPECT_NE(q, p);
    EXPECT_FALSE(paths().exists(p));
    path_start(*r, p, 10, PathEnd::stop, true);
    EXPECT_EQ(r->path_index, -1);
    EXPECT_FALSE(g.log_lines().empty());
}

TEST_F(PathTest, NamedPathsAndClosedLoops) {
    PathDef d;
    d.name = "loop";
    d.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    d.closed = true;
    PathId p = paths().add(d);
    EXPECT_EQ(paths().find("loop"), p);
    EXPECT_EQ(paths().find("nothing"), -1);
    // Continuing on a closed path loops in place.
    rider* r = make();
    path_start(*r, p, 25, PathEnd::continue_from_end, true);
    h.frames(17);  // 425 px: one lap and 25 px
    EXPECT_NEAR(r->x, 25, 1e-9);
    EXPECT_NEAR(r->y, 0, 1e-9);
    EXPECT_EQ(r->ends, 1);
}

}  // namespace
}  // namespace vk
