// The solid queries of the game's rooms against a plain reading of every solid instance's exact
// mask, also while walls move, go, lose their flag and pile up on one spot between the queries of
// one held mask.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "harness.hpp"
#include "player/player.hpp"
#include "player/wall.hpp"
#include "runtime/collision.hpp"

namespace vk {
namespace {

// Whether some solid instance other than self overlaps self placed at (x, y), by shapes alone.
bool solid_at_by_shapes(Game& g, const Instance& self, double x, double y) {
    Collision& col = g.collision();
    const geom::Shape s = col.shape_at(self, x, y);
    if (s.kind == geom::ShapeKind::none) return false;
    for (Instance* o : g.instances()) {
        if (o == &self || o->removed() || !o->solid) continue;
        const geom::Shape os = col.shape_at(*o, o->x, o->y);
        if (os.kind != geom::ShapeKind::none && geom::overlap(s, os)) return true;
    }
    return false;
}

// Positions near walls and on their edges: tile corners give or take nothing, a hair or half a
// pixel, and anywhere in the room.
struct Positions {
    std::mt19937 rng{1234};
    int room_w, room_h;
    double next(bool horizontal) {
        const int n = (horizontal ? room_w : room_h) / 60 + 1;
        const double tile = 60.0 * std::uniform_int_distribution<int>(0, n)(rng);
        static constexpr double nudges[] = {0, 1e-9, -1e-9, 0.5, -0.5, 30, -30};
        switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
            case 0: return tile;
            case 1: return tile + nudges[std::uniform_int_distribution<int>(0, 6)(rng)];
            default: return std::uniform_real_distribution<double>(-100, (horizontal ? room_w : room_h) + 100)(rng);
        }
    }
};

// Asks a batch of random positions through the held mask and the instance, against the reference.
void compare(Game& g, Instance& probe, const HeldMask& m, Positions& pos, const std::string& where) {
    Collision& col = g.collision();
    int disagreements = 0;
    for (int n = 0; n < 600; ++n) {
        const double x = pos.next(true), y = pos.next(false);
        const bool expect_free = !solid_at_by_shapes(g, probe, x, y);
        const bool held = col.place_free(m, x, y);
        const bool direct = col.place_free(probe, x, y);
        if ((held != expect_free || direct != expect_free) && ++disagreements <= 5)
            ADD_FAILURE() << where << " at (" << x << ", " << y << "): held " << held << ", direct " << direct
                          << ", shapes say free " << expect_free;
    }
}

TEST(SolidQueries, AgreeWithEveryShapeInTheRoomsAndAfterWallsChangeMidPass) {
    for (const char* room : {"test_squid", "A_04_parcour", "A_07_conveyor_tower", "A_09_shooter"}) {
        SCOPED_TRACE(room);
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id(room));
        h.frames(2);
        player* p = find_player(g);
        ASSERT_NE(p, nullptr);
        Positions pos{.room_w = g.room_width(), .room_h = g.room_height()};
        Collision& col = g.collision();

        for (double angle : {0.0, 30.0}) {
            p->image_angle = angle;
            HeldMask m;
            ASSERT_TRUE(col.hold_mask(*p, m));
            const std::string turn = std::string(room) + (angle != 0 ? " turned" : "");
            compare(g, *p, m, pos, turn);

            // Mid-pass: the first walls move onto another tile, off the tiles, lose their flag,
            // go, and two share a tile of which the first then goes.
            std::vector<wall*> walls;
            g.each<wall>([&](wall& w) { walls.push_back(&w); });
            ASSERT_GE(walls.size(), 6u) << room;
            walls[0]->x += 60;
            walls[1]->x += 0.5;
            walls[2]->solid = false;
            walls[3]->instance_destroy();
            wall* twin = g.create_depth<wall>(walls[4]->x, walls[4]->y, 0);
            compare(g, *p, m, pos, turn + " after walls changed");
            walls[4]->instance_destroy();
            walls[2]->solid = true;
            walls[1]->x -= 0.5;
            compare(g, *p, m, pos, turn + " after the twin's first went");
            twin->instance_destroy();
            compare(g, *p, m, pos, turn + " after both twins went");
        }
    }
}

}  // namespace
}  // namespace vk
