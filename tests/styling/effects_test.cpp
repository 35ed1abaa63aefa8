// The effect objects: their lifetimes, the gibs' bounce, the followed flare and the editor outlines.
#include <gtest/gtest.h>

#include "player/colgrid.hpp"
#include "player/player_death.hpp"
#include "styling/effects.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// A bare instance that serves as a target. Registered under the name "player", it can be followed
// without bringing in the real snail's behaviour.
class chased_snail : public Instance {};

struct FxRoom {
    StylingGame sg;
    FxRoom() {
        sg.g().kinds.add<chased_snail>("player");
        RoomDef r = test::styled_room("A_01", 20, 12);
        test::place(r, "levelstyler", 0, 0);
        // Cells are 60 wide, so the top of the floor lies at y = 600. The gib tests below rely on
        // that height.
        test::place(r, "wall", 0, 10, 20, 2);  // the floor
        sg.start(r);
        // As the persistent controller does in the first frame of every room.
        colgrid_fill(sg.g());
    }
    Game& g() { return sg.g(); }
    template <class K>
    K* make(double x, double y) {
        return g().create<K>(x, y, "Fx");
    }
    // Frames until the instance is gone (at most `limit`).
    int lifetime(const Instance& i, int limit = 2000) {
        // The handle is taken before the first frame, since the reference must not be used once
        // the instance has been removed. A result of -1 means that it outlived the limit.
        const Handle h = i.handle();
        for (int f = 1; f <= limit; ++f) {
            sg.h->frames(1);
            if (!g().get(h)) return f;
        }
        return -1;
    }
};

// The flare counts fit an end below an opacity of 0.01: 0.9 to the power of 44 is 0.0097, while
// the power of 43 is still 0.0108. Starting at 2 takes 51 frames for the same reason. Lightning
// loses 0.05 of its life a frame, hence 20 and 10.
TEST(Effects, LifetimesOfTheFadingEffects) {
    struct Case {
        const char* what;
        std::function<Instance*(FxRoom&)> make;
        int frames;
    };
    const Case cases[] = {
        {"flare at 0.9", [](FxRoom& w) { return w.make<fx_flare>(100, 100); }, 44},
        {"flare at 0.95", [](FxRoom& w) { auto* f = w.make<fx_flare>(100, 100); f->decay = 0.95; return f; }, 90},
        {"flare above 1", [](FxRoom& w) { auto* f = w.make<fx_flare>(100, 100); f->image_alpha = 2; return f; }, 51},
        {"lightning of life 1", [](FxRoom& w) { return w.make<fx_lightning>(100, 100); }, 20},
        {"lightning of life 0.5", [](FxRoom& w) { auto* l = w.make<fx_lightning>(100, 100); l->life = 0.5; return l; }, 10},
        {"respawn spark", [](FxRoom& w) { return w.make<fx_respawn_sparks>(100, 100); }, 25},
        {"paper snippet", [](FxRoom& w) { return w.make<fx_present_paper_snippet>(100, 100); }, 198},
        {"death bounce", [](FxRoom& w) { return w.make<fx_death_bounce>(100, 100); }, 14},
    };
    for (const Case& c : cases) {
        FxRoom w;
        Instance* i = c.make(w);
        EXPECT_EQ(w.lifetime(*i), c.frames) << c.what;
    }
}

TEST(Effects, AFlareFollowsUntilItsTargetGoesThenFadesWhereItWas) {
    FxRoom w;
    Instance* target = w.g().create<chased_snail>(200, 300, "Instances");
    auto* f = w.make<fx_flare>(0, 0);
    f->decay = 0.95;
    // The target is held as an id in a double, not as a pointer, and -1 means that nothing is
    // followed.
    f->follow = static_cast<double>(target->id());
    w.sg.h->frames(1);
    EXPECT_EQ(f->x, 200);
    target->x = 260;
    w.sg.h->frames(1);
    EXPECT_EQ(f->x, 260);
    w.g().destroy(target);
    // A newcomer in the freed slot is not the followed instance.
    Instance* other = w.g().create<chased_snail>(900, 900, "Instances");
    const double alpha = f->image_alpha;
    // The new instance stands at (900, 900). A flare that looked only at the slot would jump there
    // instead of staying at (260, 300).
    w.sg.h->frames(3);
    EXPECT_EQ(f->x, 260);
    EXPECT_EQ(f->y, 300);
    EXPECT_EQ(f->follow, -1);
    EXPECT_LT(f->image_alpha, alpha);
    EXPECT_NE(other->x, f->x);
}

TEST(Effects, ACutLinkClosesTowardItsMiddle) {
    FxRoom w;
    auto* c = w.make<fx_destroyed_connection>(0, 0);
    c->x1 = 100;
    c->x2 = 112;
    c->y1 = c->y2 = 50;
    const Handle h = c->handle();
    // Each frame keeps about 92 percent of the gap: 12, 11.06, 10.19. The next step would leave
    // about 9.4, and by then the link is gone.
    const double gaps[] = {11.06, 10.19};
    for (double gap : gaps) {
        w.sg.h->frames(1);
        ASSERT_NE(w.g().get(h), nullptr);
        EXPECT_NEAR(c->x2 - c->x1, gap, 0.01);
    }
    w.sg.h->frames(1);
    EXPECT_FALSE(w.g().exists<fx_destroyed_connection>());
    // Far apart, it fades out instead: 77 frames from opacity 1.
    auto* far = w.make<fx_destroyed_connection>(0, 0);
    // At this distance the gap is still well over 100 after 77 frames, so fading has to end the
    // link and not closing.
    far->x2 = 100000;
    EXPECT_EQ(w.lifetime(*far), 77);
}

TEST(Effects, AGibBouncesOffTheFloorAndShrinksAway) {
    FxRoom w;
    auto* gib = w.make<fx_death>(300, 540);
    gib->xspeed = 3;
    // At 25 a frame the gib would pass 600 on about its third step if nothing stopped it, so the
    // ten frames are sure to include the contact.
    gib->yspeed = 25;
    gib->damping = 0.95;
    gib->size_multi = 0.97;
    bool bounced = false;
    for (int f = 0; f < 10 && gib->alive(); ++f) {
        w.sg.h->frames(1);
        EXPECT_LE(gib->y, 600) << "through the floor at frame " << f;
        bounced |= gib->yspeed < 0;
    }
    EXPECT_TRUE(bounced);
    // From scale 1 even the slowest shrinking (0.98 a frame) is gone within 194 frames.
    auto* slow = w.make<fx_death>(300, 300);
    slow->size_multi = 0.98;
    EXPECT_LE(w.lifetime(*slow), 194);
}

TEST(Effects, TheSetupMovesGibsThroughTheCollisionGrid) {
    // The real setup installs the grid: a gib stops on a floor cell that the grid knows.
    FxRoom w;
    Instance* probe = w.make<fx_death>(300, 500);
    // Direction 270 is down. The move may go as far as 500 but must stop at the floor, about 100
    // below the start. The two points checked next lie 10 inside the floor and 10 above it.
    w.g().state<EffectHooks>().point_move_contact(*probe, 270, 500);
    EXPECT_NEAR(probe->y, 600, 1);
    EXPECT_TRUE(w.g().state<EffectHooks>().wall_at(w.g(), 300, 610));
    EXPECT_FALSE(w.g().state<EffectHooks>().wall_at(w.g(), 300, 590));
}

TEST(Effects, TheSpawnerBurstsByVisualDetail) {
    const int counts[4] = {0, 5, 25, 75};
    for (int detail = 0; detail < 4; ++detail) {
        FxRoom w;
        w.sg.globals().setting_visual_details = detail;
        auto* s = w.g().create<detath_particle_spawner>(300, 300, "Instances");
        // Creating the spawner does not burst anything by itself in this test; the event is called
        // directly, after the detail level has been set.
        s->user(0);
        EXPECT_EQ(w.g().count<fx_death>(), counts[detail]) << detail;
    }
}

TEST(Effects, TheShrinkingOutlineEndsAtTheCursor) {
    FxRoom w;
    w.sg.globals().cursor_in_level_x = 500;
    w.sg.globals().cursor_in_level_y = 400;
    auto* o = w.make<fx_square_to_mouse>(100, 100);
    // The far corner starts 60 away from the near one, so the outline begins as one cell.
    EXPECT_EQ(o->x2, 160);
    const Handle h = o->handle();
    int drawn = 0;
    double last_x1 = 0, last_y2 = 0, last_fade = 0;
    // The limit keeps the test from hanging if the outline never ends.
    while (drawn < 100) {
        w.sg.h->frames(1, true);
        auto* alive = w.g().get<fx_square_to_mouse>(h);
        if (!alive) break;
        ++drawn;
        // The values are copied on every frame, because the outline can no longer be read after
        // its last one.
        last_x1 = alive->x1;
        last_y2 = alive->y2;
        last_fade = alive->fade_speed;
    }
    EXPECT_EQ(drawn, 25);
    EXPECT_NEAR(last_x1, 500, 1e-9);
    EXPECT_NEAR(last_y2, 400, 1e-9);
    EXPECT_NEAR(last_fade, 1, 1e-9);

    // The opposite movement: this outline starts at the cursor and grows into a rectangle, whose
    // corners are given after creation. It needs the same 25 frames.
    auto* g = w.make<fx_mouse_to_square>(0, 0);
    g->x1_target = 10;
    g->y1_target = 20;
    g->x2_target = 70;
    g->y2_target = 90;
    EXPECT_EQ(g->x1, 500);
    w.sg.h->frames(25);
    EXPECT_NEAR(g->x2, 70, 1e-9);
    EXPECT_NEAR(g->y1, 20, 1e-9);
}

TEST(Effects, ASparkleHomesIntoTheSnail) {
    FxRoom w;
    Instance* snail = w.g().create<chased_snail>(600, 300, "Instances");
    auto* s = w.make<fx_exploralosion>(100, 300);
    // The sparkle starts straight up, not toward the snail on its right, so it has to turn before
    // it can arrive.
    s->motion_set(90, 25);
    const int life = w.lifetime(*s, 600);
    // Also catches a sparkle that never arrives, since lifetime would then return -1.
    EXPECT_GT(life, 100);
    EXPECT_LT(life, 600);
    (void)snail;
}

TEST(Effects, TheSnailsDeathAndRespawnMakeTheEffectObjects) {
    // The whole game's setup, the real snail: its death bursts gibs, lightning and flares.
    test::Harness h(true);
    Game& g = h.g();
    RoomDef r = test::styled_room("A_01", 20, 12);
    test::place(r, "wall", 0, 10, 20, 2);
    test::place(r, "player", 5, 8);
    g.add_room(r);
    g.start(g.room_id("A_01"));
    h.frames(2);
    // Set before the death, because the burst depends on it; level 2 gives the 25 gibs of the
    // spawner's table.
    g.state<Globals>().setting_visual_details = 2;
    player_death(g, 90, 10);
    h.frames(1);
    EXPECT_EQ(g.count<fx_death>(), 25);
    EXPECT_GE(g.count<fx_lightning>(), 1);
    EXPECT_GE(g.count<fx_flare>(), 1);
    // The gibs fall onto the floor and stay above it.
    h.frames(30);
    for (fx_death* gib : g.all<fx_death>()) EXPECT_LE(gib->y, 601) << gib->x;
    // The in-place reset brings the snail back with its 35 sparks.
    int sparks = 0;
    // Stops at the first frame that has sparks, since they fade after 25 frames and a later count
    // could miss them.
    for (int f = 0; f < 600 && sparks == 0; ++f) {
        h.frames(1);
        sparks = g.count<fx_respawn_sparks>();
    }
    EXPECT_EQ(sparks, 35);
}

}  // namespace
}  // namespace vk
