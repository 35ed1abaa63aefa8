// The collision grid: which cells a build marks, and where its ray stops.
#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"
#include "player/colgrid.hpp"

namespace vk {
namespace {

// A solid 60-px block with its corner at its position, standing in for the wall kinds.
class grid_wall : public Instance {
public:
    grid_wall() { solid = true; }
};
class grid_shower : public Instance {};

struct GridRoom {
    test::Harness h;
    Game& g = h.g();
    explicit GridRoom(int w = 1920, int hgt = 1080) {
        g.kinds.add<grid_wall>("wall");
        g.kinds.add<grid_shower>("difficulty_shower");
        RoomDef r;
        r.name = "grid_room";
        r.width = w;
        r.height = hgt;
        r.layers = {{"Walls", 300}};
        g.add_room(r);
        g.start(0);
        colgrid_ini(g);
    }
    Instance* wall(double x, double y, double xs = 1, double ys = 1, double angle = 0) {
        Instance* w = g.create<grid_wall>(x, y, "Walls");
        w->image_xscale = xs;
        w->image_yscale = ys;
        w->image_angle = angle;
        return w;
    }
    const CollisionGrid& grid() { return collision_grid(g); }
    bool cell(int c, int r) { return grid().cell(c, r); }
    std::pair<double, double> ray(double x, double y, double dir, double len) {
        colgrid_ray(grid(), g.room_width(), g.room_height(), x, y, dir, len);
        return {x, y};
    }
};

TEST(CollisionGrid, MarksTheCellsOfWallsAndDisplaysWithGuardBands) {
    GridRoom r;
    r.wall(120, 60);                // one cell: (3, 2)
    r.wall(300, 300, 2, 1.5);       // 120 x 90: columns 6 and 7, rows 6 and 7
    r.wall(600, 600, 1, 1, 45);     // turned: its unturned square, (11, 11)
    r.wall(900, 120, -1, 1);        // a negative scale marks nothing
    r.wall(-60, 180);               // left of the room: column 0 is never marked
    r.wall(1920, 240);              // the guard column right of the room is
    r.g.create<grid_shower>(1200, 600, "Walls");  // 120 x 240: columns 21, 22, rows 11 to 14
    colgrid_fill(r.g);
    const CollisionGrid& c = r.grid();
    EXPECT_TRUE(c.collision_grid_filled);
    EXPECT_EQ(c.collision_array_w, 34);
    EXPECT_EQ(c.collision_array_h, 20);
    EXPECT_TRUE(r.cell(3, 2));
    EXPECT_FALSE(r.cell(4, 2));
    EXPECT_FALSE(r.cell(3, 3));
    for (int col : {6, 7})
        for (int row : {6, 7}) EXPECT_TRUE(r.cell(col, row)) << col << "," << row;
    EXPECT_FALSE(r.cell(8, 6));
    EXPECT_TRUE(r.cell(11, 11));
    EXPECT_FALSE(r.cell(12, 11));
    EXPECT_FALSE(r.cell(16, 3));
    EXPECT_FALSE(r.cell(15, 3));
    EXPECT_FALSE(r.cell(0, 4));
    EXPECT_TRUE(r.cell(33, 5));
    for (int row = 11; row <= 14; ++row) EXPECT_TRUE(r.cell(21, row) && r.cell(22, row)) << row;
    EXPECT_FALSE(r.cell(21, 15));

    // Built once: a block created later is not in the grid until the next room builds its own.
    r.wall(1500, 900);
    colgrid_fill(r.g);
    EXPECT_FALSE(r.cell(26, 16));
    colgrid_destroy(r.g);
    colgrid_fill(r.g);
    EXPECT_TRUE(r.cell(26, 16));
}

TEST(CollisionGrid, TheRayStopsJustBeforeMarkedCellsAtItsLengthOrBeyondTheRoom) {
    GridRoom r;
    r.wall(600, 300);    // cell (11, 6)
    r.wall(120, 120);    // cell (3, 3): above the vertical ray on x = 120
    r.wall(-60, 600);    // in the band left of the room: never in the grid
    r.wall(1920, 900);   // in the guard column right of the room
    colgrid_fill(r.g);
    struct Case {
        const char* what;
        double x, y, dir, len;
        double ex, ey;
    } cases[] = {
        {"right into a wall", 100, 330, 0, 5000, 599.9995, 330},
        // The nudge into the next cell is not counted against the length.
        {"cut at the length", 100, 330, 0, 50, 150.0005, 330},
        {"left out of the room, through the band", 100, 630, 180, 5000, -60.0005, 630},
        {"right into the guard column", 1810, 930, 0, 5000, 1919.9995, 930},
        {"from a cell border into the guard column", 1800, 930, 0, 5000, 1919.9995, 930},
        {"up along a cell border", 120, 600, 90, 5000, 120, 180.0005},
        {"down out of the room", 500, 1000, 270, 5000, 500, 1140.0005},
        // Starts on a vertical border: the axis directions must not pass walls for rounding.
        {"left from a vertical border into a wall", 900, 330, 180, 5000, 660.0005, 330},
        {"right from a vertical border into a wall", 300, 330, 360, 5000, 599.9995, 330},
        {"up from a horizontal border into a wall", 630, 600, 90, 5000, 630, 360.0005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [x, y] = r.ray(c.x, c.y, c.dir, c.len);
        EXPECT_NEAR(x, c.ex, 1e-6);
        EXPECT_NEAR(y, c.ey, 1e-6);
    }
    // A ray starting on borders in both axes first moves a tenth of a pixel.
    GridRoom one;
    colgrid_fill(one.g);
    double x = 120, y = 120;
    CollisionGrid probe = one.grid();
    colgrid_ray(probe, 1920, 1080, x, y, 45, 0.1);
    EXPECT_NEAR(std::hypot(x - 120, y - 120), 0.1, 1e-9);
}

TEST(CollisionGrid, ARayCrossesAtMost101CellBorders) {
    GridRoom r(20000, 1080);
    r.wall(15000, 300);
    colgrid_fill(r.g);
    // Horizontal: the first border 20 px away, then one every 60 px, 101 in all.
    auto [x, y] = r.ray(100, 330, 0, 14000);
    EXPECT_NEAR(x, 120.0005 + 100 * 60, 1e-6);
    EXPECT_DOUBLE_EQ(y, 330);
    // A diagonal crosses borders in both axes and ends far sooner.
    GridRoom tall(20000, 20000);
    colgrid_fill(tall.g);
    auto [dx, dy] = tall.ray(30, 30, 315, 50000);
    EXPECT_NEAR(dx, 30 + 50.5 * 60, 61);
    EXPECT_NEAR(dx - 30, dy - 30, 0.1);
}

}  // namespace
}  // namespace vk
