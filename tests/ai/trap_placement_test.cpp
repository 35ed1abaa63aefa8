/*
 * Checks where ai_place_traps puts each kind of trap, and with what timing, speed or aim. Nearly
 * every test builds a PlacementRoom, raises one chance to 1, calls ai_place_traps directly on a
 * chosen spot and then looks up what was made by kind name. Expected delays come from trap_leads,
 * fed with the same frames-ahead setting and pass count that the placement sees, so the pass count
 * must be set before any placement. The last test skips the direct call and lets the game's own
 * frames drive the prediction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "ai/ai_general.hpp"
#include "ai/trap_placement.hpp"
#include "elements/destructibles.hpp"
#include "runtime/by_name.hpp"
#include "player/wall.hpp"
#include "styling/levelstyler.hpp"

namespace vk::test {
namespace {

// Stand-ins for the trap kinds of later work that the placement reaches by name.
class stand_in_firework : public Instance {
public:
    // Both start at -1, a value no lead takes, so a later match with the arrival lead proves that
    // the placement wrote them.
    double delay = -1, delay_max = -1;
};
// Needs no fields of its own: the tests read only the position, speed and direction that Instance
// has.
class stand_in_badball : public Instance {};
class stand_in_ice_spike : public Instance {};

// Squid's playground with an adversary placed in code, every chance 0, and the prediction's pass
// count as a finished prediction has it. The view covers the whole room.
struct PlacementRoom : SnailRoom {
    // Made by the game in the constructor; this struct only points at it and never deletes it.
    ai_general* ai = nullptr;
    // The room is already built when the difficulty is written, so the styler's own copy is set
    // too. Both come before ai_general is created and asked for its pass count, which goes by the
    // difficulty.
    explicit PlacementRoom(int difficulty = 0, const char* room = "test_squid") : SnailRoom(room) {
        gl().save_difficulty = difficulty;
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_backup = difficulty;
        // Removes any ai_general the room brought along, so everything a test counts comes from
        // the one made next.
        each_named(g, "ai_general", [](Instance& i) { i.instance_destroy(); });
        ai = g.create<ai_general>(100, 100, "Player");
        ai->calc_pass_count = ai->pass_count_for_difficulty();
        frames(1);
    }
    int count(const char* kind) { return g.count(g.kinds.find(kind)); }
    std::vector<Instance*> all(const char* kind) { return g.all(g.kinds.find(kind)); }
    // Call this before placing fireworks, bad balls or icicles. The one check on
    // firework_explosion stands for all three names, so they are added together or not at all. The
    // two delays are registered by name because the tests read them through field_real.
    void register_stand_ins() {
        if (g.kinds.find("firework_explosion") == no_kind) {
            g.kinds.add<stand_in_firework>("firework_explosion");
            g.kinds.field("delay", &stand_in_firework::delay);
            g.kinds.field("delay_max", &stand_in_firework::delay_max);
            g.kinds.add<stand_in_badball>("badball");
            g.kinds.add<stand_in_ice_spike>("ice_spike");
        }
    }
};

// Each surface row starts 20 or 25 px off its surface and must end on it: the floor spot at y 1000
// moves to 1020, the ceiling spot at y 85 to 60. The air row keeps its place.
TEST(TrapPlacement, SpikesSnapToTheirSurfacesWithTheWarningLead) {
    struct Case {
        const char* what;
        double x, y;
        const char* chance;
        const char* kind;
        double ex, ey, angle;
    };
    const Case cases[] = {
        {"floor", 500, 1000, "setting_ground_spike_probability", "spikewarning", 500, 1020, 0},
        {"left wall", 80, 700, "setting_wall_spike_probability", "spikewarning", 60, 700, -90},
        {"ceiling", 500, 85, "setting_ceiling_spike_probability", "spikewarning", 500, 60, 180},
        {"air", 800, 300, "setting_air_cat_probability", "catwarning", 800, 300, 0},
    };
    for (int difficulty : {0, 3}) {
        for (const Case& c : cases) {
            // A fresh room for each row, since a warning left from an earlier row could cover the
            // next spot and have it refused.
            PlacementRoom r(difficulty);
            set_field(*r.ai, c.chance, 1.0);
            ai_place_traps(*r.ai, c.x, c.y);
            auto made = r.all(c.kind);
            ASSERT_EQ(made.size(), 1u) << c.what;
            const TrapLeads leads = trap_leads(r.ai->setting_calculate_frames_ahead, r.ai->calc_pass_count);
            // The lead shrinks as difficulty rises: 84 frames at 0, 26 at 3. Literal numbers here
            // keep the later comparisons from merely agreeing with trap_leads.
            EXPECT_EQ(leads.warning, difficulty == 0 ? 84 : 26);
            EXPECT_NEAR(made[0]->x, c.ex, 1e-9) << c.what;
            EXPECT_NEAR(made[0]->y, c.ey, 1e-9) << c.what;
            EXPECT_NEAR(made[0]->image_angle, c.angle, 1e-9) << c.what;
            EXPECT_EQ(made[0]->alarm[0], leads.warning) << c.what;
            EXPECT_EQ(field_real(*made[0], "delay"), leads.warning) << c.what;
            EXPECT_EQ(made[0]->layer, r.g.find_layer("Spikes")) << c.what;
        }
    }
}

TEST(TrapPlacement, ASpotWithoutTheSurfaceItNeedsPlacesNothing) {
    PlacementRoom r;
    for (const char* f : {"setting_ground_spike_probability", "setting_wall_spike_probability",
                          "setting_ceiling_spike_probability"})
        set_field(*r.ai, f, 1.0);
    ai_place_traps(*r.ai, 800, 300);  // open air: no floor, wall or ceiling near
    EXPECT_EQ(r.count("spikewarning"), 0);
    // An air spike needs free space all round; beside a wall there is none.
    r.ai->setting_air_cat_probability = 1;
    // The left wall's face is at x 60, as in the table above, so this spot is 25 px from it. The
    // three surface chances are still 1 here, which is why only catwarning is counted.
    ai_place_traps(*r.ai, 85, 600);
    EXPECT_EQ(r.count("catwarning"), 0);
}

// Both sides of a 60-px shaft are tried in one prediction; the right-hand warning then finds its
// spot covered by the left-hand one, which reaches across the shaft, and refuses it.
TEST(TrapPlacement, BothWallsOfAShaftAreTriedAndTheSecondFindsItsSpotCovered) {
    for (bool left_wall : {true, false}) {
        PlacementRoom r;
        // Walls are 60 px wide and placed by their top left corner: the left column spans x 480 to
        // 540, the right one 600 to 660. The spot at 570, 630 is the middle of the shaft both
        // ways.
        for (double y : {540.0, 600.0, 660.0}) {
            if (left_wall) r.g.create<wall>(480, y, "Walls");
            r.g.create<wall>(600, y, "Walls");
        }
        r.ai->setting_wall_spike_probability = 1;
        ai_place_traps(*r.ai, 570, 630);
        auto made = r.all("spikewarning");
        ASSERT_EQ(made.size(), 1u) << left_wall;
        // With both columns the left side wins, at 540 and -90 degrees. Without the left one the
        // same call gives 600 and 90, which shows that the right side really is tried.
        EXPECT_EQ(std::make_pair(double(made[0]->x), double(made[0]->image_angle)),
                  left_wall ? std::make_pair(540.0, -90.0) : std::make_pair(600.0, 90.0));
    }
}

TEST(TrapPlacement, TheViewTestCountsItsEdgesAndCanBeLifted) {
    PlacementRoom r;
    r.ai->setting_ground_spike_probability = 1;
    View& v = r.g.view();
    v.x = 0;
    v.y = 0;
    v.w = 1920;
    // The bottom edge is at y 999, one pixel short of the spot at 1000. No frame runs between
    // these writes and the placement, so the view stays as set here.
    v.h = 999;
    ai_place_traps(*r.ai, 500, 1000);  // just below the view
    EXPECT_EQ(r.count("spikewarning"), 0);
    v.h = 1000;  // on its bottom edge
    ai_place_traps(*r.ai, 500, 1000);
    EXPECT_EQ(r.count("spikewarning"), 1);
    v.h = 500;
    r.ai->setting_traps_may_spawn_out_of_view = true;
    // Uses x 900, not 500, so the warning already standing at 500 can't be the reason for a
    // refusal.
    ai_place_traps(*r.ai, 900, 1000);
    EXPECT_EQ(r.count("spikewarning"), 2);
}

TEST(TrapPlacement, ARefusedWarningIsGoneAtOnce) {
    PlacementRoom r;
    r.ai->setting_ground_spike_probability = 1;
    ai_place_traps(*r.ai, 500, 1000);
    // The count is read with no frame in between, so a refused warning must be gone by the time
    // ai_place_traps returns.
    ai_place_traps(*r.ai, 510, 1000);  // the first warning covers this spot
    EXPECT_EQ(r.count("spikewarning"), 1);
    r.ai->setting_ground_spike_probability = 0;
    r.ai->setting_air_cat_probability = 1;
    ai_place_traps(*r.ai, 1890, 300);  // within 40 px of the room's right edge
    EXPECT_EQ(r.count("catwarning"), 0);
}

TEST(TrapPlacement, FireworksKeepFiftyPixelsApart) {
    PlacementRoom r;
    r.register_stand_ins();
    r.ai->setting_fireworks_probability = 1;
    ai_place_traps(*r.ai, 800, 300);
    ai_place_traps(*r.ai, 850, 300);  // exactly 50 px away
    EXPECT_EQ(r.count("firework_explosion"), 1);
    // Distance is measured from the firework at 800: 50 px is still too close, 50.1 px is enough.
    ai_place_traps(*r.ai, 850.1, 300);
    auto made = r.all("firework_explosion");
    ASSERT_EQ(made.size(), 2u);
    // Fireworks wait for the arrival lead, the moment the snail is due, and not for the warning
    // lead that spikes use.
    const int t = trap_leads(r.ai->setting_calculate_frames_ahead, r.ai->calc_pass_count).arrival;
    EXPECT_EQ(field_real(*made[1], "delay"), t);
    EXPECT_EQ(field_real(*made[1], "delay_max"), t);
    EXPECT_EQ(made[1]->layer, r.g.find_layer("Fx"));
}

// A gun scores minus the difference between its distance to the spot and 350 px, and the highest
// score fires. On a tie the gun met first keeps the shot, so creation order matters in this test.
TEST(TrapPlacement, BadBallsComeFromTheGunNearest350PixelsAndAreCapped) {
    PlacementRoom r(3);
    r.register_stand_ins();
    r.ai->setting_badball_probability = 1;
    ai_place_traps(*r.ai, 900, 300);
    EXPECT_EQ(r.count("badball"), 0) << "no gun, no ball";

    gun* near = r.g.create<gun>(900 - 300, 300, "Traps");   // 300 px: score -50
    gun* best = r.g.create<gun>(900, 300 + 340, "Traps");   // 340 px: score -10
    gun* twin = r.g.create<gun>(900 + 360, 300, "Traps");   // 360 px: score -10, met later
    (void)near;
    ai_place_traps(*r.ai, 900, 300);
    auto balls = r.all("badball");
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(std::make_pair(double(balls[0]->x), double(balls[0]->y)), std::make_pair(900.0, 640.0));
    // The ball flies from y 640 to y 300; y grows downward, so straight up is 90 degrees.
    EXPECT_NEAR(balls[0]->direction(), 90, 1e-9);
    // The speed is the distance over the arrival lead: 340 / 29 is about 11.7 px per frame, below
    // the cap of 19 at this difficulty.
    EXPECT_NEAR(balls[0]->speed(), 340.0 / 29, 1e-9);  // T 29 at difficulty 3
    EXPECT_EQ(best->override_image_angle_timer, 30);
    EXPECT_NEAR(best->override_image_angle, 90, 1e-9);
    EXPECT_EQ(twin->override_image_angle_timer, 0);

    // A far ball is capped at 7 + 4 x difficulty px per frame and arrives late.
    for (Instance* g : r.all("gun")) g->instance_destroy();
    // Now the only gun, so it fires despite its poor score of -520. Arriving in 29 frames would
    // take 870 / 29 = 30 px per frame; at the cap of 19 the ball needs about 46.
    r.g.create<gun>(900 - 870, 300, "Traps");
    ai_place_traps(*r.ai, 900, 300);
    balls = r.all("badball");
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_NEAR(balls[1]->speed(), 19, 1e-9);
}

// An icicle drops only if it hangs at rest, less than 17 px to the side and strictly between 150
// and 500 px above the spot. Its speed is the height divided by the arrival lead.
TEST(TrapPlacement, IciclesAboveTheSpotFallToArriveWithTheSnail) {
    PlacementRoom r;
    r.register_stand_ins();
    r.ai->setting_ice_spike_down_probability = 1;
    const double sx = 1000, sy = 1000;
    struct Case {
        const char* what;
        double x, y, angle, vspeed;
        bool falls;
    };
    // Each row that must stay breaks just one condition. The small side offsets of 5 to 8 px are
    // well inside the 17 px limit, so they can't be what holds an icicle back.
    const Case cases[] = {
        {"hanging 300 px above", sx, sy - 300, 180, 0, true},
        {"16.9 px to the side", sx + 16.9, sy - 300, 180, 0, true},
        {"17 px to the side", sx - 17, sy - 300, 180, 0, false},
        {"exactly 150 px above", sx + 5, sy - 150, 180, 0, false},
        {"exactly 500 px above", sx + 6, sy - 500, 180, 0, false},
        {"standing, not hanging", sx + 7, sy - 300, 0, 0, false},
        {"already falling", sx + 8, sy - 300, 180, 3, false},
    };
    std::vector<Instance*> ice;
    for (const Case& c : cases) {
        Instance* i = create_named(r.g, "ice_spike", c.x, c.y, "Traps");
        i->image_angle = c.angle;
        i->vspeed = c.vspeed;
        ice.push_back(i);
    }
    ai_place_traps(*r.ai, sx, sy);
    const int t = trap_leads(r.ai->setting_calculate_frames_ahead, r.ai->calc_pass_count).arrival;
    for (size_t k = 0; k < ice.size(); ++k) {
        const Case& c = cases[k];
        if (c.falls)
            EXPECT_NEAR(ice[k]->vspeed, (sy - c.y) / t, 1e-9) << c.what;
        else
            EXPECT_EQ(ice[k]->vspeed, c.vspeed) << c.what;
    }
    // One that qualifies but has a wall between it and the spot stays.
    r.g.create<wall>(1370, 750, "Walls");
    // At 400 px above and 0 to the side it meets every other condition. The wall covers x 1370 to
    // 1430 at y 750, between the icicle at y 600 and the spot at y 1000.
    Instance* walled = create_named(r.g, "ice_spike", 1400, sy - 400, "Traps");
    walled->image_angle = 180;
    ai_place_traps(*r.ai, 1400, sy);
    EXPECT_EQ(walled->vspeed, 0);
}

TEST(TrapPlacement, TheLaserRunsThroughTheSpotAndTheSnail) {
    PlacementRoom r;
    r.ai->setting_laser_probability = 1;
    player* p = r.p();
    ai_place_traps(*r.ai, p->x + 400, p->y - 400);  // aimed down-left at the snail
    auto made = r.all("ai_laser_warning");
    ASSERT_EQ(made.size(), 1u);
    const TrapLeads leads = trap_leads(r.ai->setting_calculate_frames_ahead, r.ai->calc_pass_count);
    EXPECT_EQ(field_real(*made[0], "countdown"), leads.laser);
    EXPECT_EQ(field_real(*made[0], "countdown_max"), leads.laser);
    // The spanned line runs through the snail.
    const double x1 = field_real(*made[0], "x1"), y1 = field_real(*made[0], "y1");
    const double x2 = field_real(*made[0], "x2"), y2 = field_real(*made[0], "y2");
    // The cross product divided by the line's length is the snail's distance from the line, so 0
    // means the line passes through it, whichever end comes first.
    const double cross = (x2 - x1) * (p->y - y1) - (y2 - y1) * (p->x - x1);
    EXPECT_NEAR(cross / std::hypot(x2 - x1, y2 - y1), 0, 1e-6);
}

// Compares the whole generator state, since one stray roll would shift every later random draw.
// The spot is the floor spot from the first table, so a surface is there and only the zero chance
// holds the spike back.
TEST(TrapPlacement, EachKindRollsOnlyWhenItsChanceIsAboveZero) {
    PlacementRoom r;
    const Rng::State before = r.g.rng.state();
    ai_place_traps(*r.ai, 500, 1000);
    const Rng::State after = r.g.rng.state();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(before.s[k], after.s[k]);
}

// In play: Squid arms a floor spike where the running snail will be, and the spike is out when the
// snail gets there.
TEST(TrapPlacement, InPlayASpikeRisesWhereTheSnailArrives) {
    // A plain SnailRoom, because PlacementRoom sets the pass count by hand and here the running
    // game has to reach it by itself.
    SnailRoom r("test_squid");
    each_named(r.g, "ai_general", [](Instance& i) { i.instance_destroy(); });
    auto* ai = r.g.create<ai_general>(r.p()->x, r.p()->y, "Player");
    // With jumps, stops, starts and turns at 0 the predicted snail just keeps running, which
    // matches the one key held down below.
    ai->setting_jump_probability = 0;
    ai->setting_release_jumps = 0;
    ai->setting_stop_probability = ai->setting_start_probability = ai->setting_turnaround_probability = 0;
    ai->setting_ground_spike_probability = 1;
    r.unlock();
    r.down(vkey::right);
    ASSERT_TRUE(r.until([&] { return r.g.count(r.g.kinds.find("spikewarning")) > 0; }, 20));
    Instance* w = r.g.first(r.g.kinds.find("spikewarning"));
    // Copied now, because the warning may no longer exist when the snail dies.
    const double spike_x = w->x;
    ASSERT_TRUE(r.until([&] { return r.p()->dead != -1; }, 200)) << "the snail runs into it";
    EXPECT_NEAR(r.p()->x, spike_x, 40);
    // The death must be credited to the risen spike, not to its warning or to anything else in the
    // room.
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("spike"));
}

}  // namespace
}  // namespace vk::test
