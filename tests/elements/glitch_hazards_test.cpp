// The glitching boss's leftovers: fragments, wall holes and the shots that pass them.
#include <gtest/gtest.h>

#include "elements/enemy_rooms.hpp"
#include "elements/glitch_hazards.hpp"
#include "player/room_reset.hpp"
#include "player/snail_support.hpp"
#include "player/wall.hpp"
#include "runtime/collision.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;
using test::wall_at;

// The in-level difficulty display, a kind of wall, for a game that has none of its own yet.
class shower_standin : public wall {};

TEST(GlitchThing, TearsAHoleIntoAWallButNotIntoTheDifficultyDisplay) {
    for (bool display : {false, true}) {
        EnemyRoom r({}, 3, false);
        Instance* w = nullptr;
        if (display) {
            KindId k = r.g.kinds.find("difficulty_shower");
            // Registered with `wall` as its parent, so the display is met as a wall and differs
            // from the plain one only by its kind. That makes the kind the sole reason for the
            // different outcome.
            if (k == no_kind) k = r.g.kinds.add<shower_standin, wall>("difficulty_shower");
            w = r.g.create_kind(k, 900, 480, r.g.find_layer("Walls"), 0, true);
        } else {
            w = create_named(r.g, "wall", 900, 480, "Walls");
        }
        // A width other than the default of 1 lets the check at the end show that the hole takes
        // over the scale of the wall it replaces.
        w->image_xscale = 2;
        auto* t = r.g.create<glitchy_thing_destroy_walls>(930, 510, "Spikes");
        // Held still, the thing stays at 930, 510, inside the first 60 px tile of the wall.
        t->set_speed(0);
        const double timer_before = t->timer;
        r.frames(1);
        EXPECT_EQ(r.count("glitchy_thing_destroy_walls"), 0);
        ASSERT_EQ(r.count("glitchy_thing"), 1) << "it becomes a plain glitch thing";
        // The timer carries over into the plain thing and moves on by one frame, so the change
        // does not restart it.
        EXPECT_DOUBLE_EQ(r.first<glitchy_thing>()->timer, timer_before + 1);
        EXPECT_EQ(r.count("destroyed_wall"), display ? 0 : 1);
        if (!display) {
            EXPECT_DOUBLE_EQ(r.first<destroyed_wall>()->image_xscale, 2);
        }
    }
}

TEST(DestroyedWall, APlainShotIsStrengthenedOnceAndFiveCloseTheHole) {
    EnemyRoom r({placed("destroyed_wall", 900, 480, 1, 1, 0, "Goal"), placed("destroyed_wall", 1200, 480, 1, 1, 0, "Goal")},
                3, false);
    Instance* s = r.shoot(930, 510, 0, 0);
    const double xs = s->image_xscale;
    r.frames(1);
    EXPECT_DOUBLE_EQ(field_real(*s, "stronger"), 1);
    EXPECT_DOUBLE_EQ(s->image_xscale, 2 * xs);
    auto* first = r.first<destroyed_wall>();
    EXPECT_DOUBLE_EQ(first->hp, 4);
    // The strengthened shot passes the second hole without effect.
    s->x = 1230;
    r.frames(1);
    int hps = 0;
    // Summing over both holes avoids relying on their order: 4 left in the first plus an untouched
    // 5 in the second makes 9.
    r.g.each<destroyed_wall>([&](destroyed_wall& d) { hps += static_cast<int>(d.hp); });
    EXPECT_EQ(hps, 4 + 5);
    EXPECT_DOUBLE_EQ(s->image_xscale, 2 * xs);
    // The strengthened shot has done its part, so it is removed before the plain shots are
    // counted.
    s->instance_destroy();
    for (int i = 0; i < 4; ++i) {
        r.shoot(930, 510, 0, 0);
        r.frames(1);
        // Each round needs a fresh shot, because one that has been strengthened no longer takes
        // anything from a hole. Four rounds bring the first hole from 4 to 0.
        r.g.each(r.g.kinds.find("sh_projectile"), [](Instance& i) { i.instance_destroy(); });
    }
    EXPECT_EQ(r.count("destroyed_wall"), 1) << "five shots closed the first hole";
    Instance* back = r.g.collision().collision_point(930, 510, r.g.kinds.find("wall"), true);
    EXPECT_NE(back, nullptr) << "a wall stands there again";
}

TEST(DestroyedWall, TheResetAndTimeTurnHolesBackIntoWalls) {
    EnemyRoom r({placed("destroyed_wall", 900, 480, 2, 1, 0, "Goal"), placed("glitchy_projectile", 300, 300, 1, 1, 0, "Spikes"),
                 placed("player", 300, 1000, 1, 1, 0, "Player")});
    r.frames(1);
    room_reset(r.g);
    EXPECT_EQ(r.count("destroyed_wall"), 0);
    EXPECT_EQ(r.count("glitchy_projectile"), 0);
    // At scale 2 the hole spans x 900 to 1020. The point 990 lies in its second tile, so a wall
    // restored at single width, ending at 960, would be missed.
    Instance* w = r.g.collision().collision_point(990, 510, r.g.kinds.find("wall"), true);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->image_xscale, 2);

    // A second room without a reset leaves time as the only thing that can close the hole. It must
    // still be there after 1199 frames and gone after one more.
    EnemyRoom t({placed("destroyed_wall", 900, 480, 1, 1, 0, "Goal")}, 3, false);
    t.frames(1199);
    EXPECT_EQ(t.count("destroyed_wall"), 1);
    t.frames(1);
    EXPECT_EQ(t.count("destroyed_wall"), 0) << "1200 frames at most";
}

}  // namespace
}  // namespace vk
