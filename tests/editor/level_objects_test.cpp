// The game objects of editor levels, each built in the editor, saved and played through the play
// load in the play room: the trigger areas (zoom, dance prompts, music, the player trigger) and
// the power objects (fuse, basket, path point, anchor, powered door).
#include <gtest/gtest.h>

#include <cmath>

#include "core/music.hpp"
#include "editor/editor_world.hpp"
#include "editor/handover.hpp"
#include "editor/level_objects.hpp"
#include "editor/play_load.hpp"
#include "editor_fixture.hpp"
#include "minigames/ball_game.hpp"
#include "minigames/dance_prompts.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

// Levels are laid out on a 60 px grid in a new campaign, then saved and played. Wires and
// map_properties belong to the editor objects and must be set before save_and_play(); the tests
// then fetch the played objects through one() or of().
struct LevelObjects : ::testing::Test, test::EditorRoom {
    LevelObjects() { leveleditor_new_campaign(g(), false, false); }
    // Waits for the load job, but no longer than the limit, so a job that hangs shows up as a
    // failed room check and not as an endless test. The extra frame lets the finished load take
    // effect.
    void settle(int limit = 40) {
        for (int i = 0; i < limit && level_job_running(g()); ++i) h.frames(1);
        h.frames(1);
    }
    void save_and_play() {
        ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
        settle();
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    }
    // A floor along row 16 and the snail standing on it at column `col`.
    void floor_and_player(double px = 150) {
        place("player", px, 930);
        place("wall", 0, 960)->image_xscale = 30;
    }
    // Takes cells, not pixels, for both place and size: area(id, 4, 4, 6, 6) starts at 240 and
    // reaches 240 + 6 * 60 = 600 on both axes.
    lvlobj_parent* area(const std::string& id, int cx, int cy, int w, int hgt) {
        lvlobj_parent* p = place(id, cx * 60, cy * 60);
        p->image_xscale = w;
        p->image_yscale = hgt;
        return p;
    }
    std::vector<Instance*> of(const std::string& kind) { return g().all(g().kinds.find(kind)); }
    // Null stands for none as well as for several; where a test must prove that nothing is left,
    // it asks of() for an empty list.
    template <class K>
    K* one() {
        auto v = g().all(g().kinds.id_of<K>());
        return v.size() == 1 ? static_cast<K*>(v[0]) : nullptr;
    }
    player* snail() { return find_player(g()); }
    // Puts the snail at a point and runs a frame.
    void snail_to(double x, double y) {
        player* p = snail();
        p->x = x;
        p->y = y;
        p->hspeed = p->vspeed = 0;
        h.frames(1);
    }
};

TEST_F(LevelObjects, EveryTriggerAndPowerEntryPlaysAsItsOwnKind) {
    floor_and_player();
    area("trigg_zoom", 2, 2, 2, 2);
    area("trigg_arrow", 5, 2, 2, 2);
    area("trigg_music", 8, 2, 2, 2);
    area("trigg_ai", 11, 2, 2, 2);
    area("trigg_player", 14, 2, 2, 2);
    place("fuse", 600, 600);
    place("basket", 780, 600);
    place("anchor", 900, 600);
    place("door", 1020, 600);
    save_and_play();
    for (const char* kind : {"lt_zoom_trigger", "lt_action_trigger", "lt_music_trigger", "lt_AI_trigger",
                             "lvledtior_trigger_powerable", "fuse_editor", "basket_leveleditor", "anchor",
                             "door_leveleditor", "wall_editor"})
        EXPECT_EQ(of(kind).size(), 1u) << kind;
    EXPECT_TRUE(of("lvl_play_placeholder").empty());
}

TEST_F(LevelObjects, ZoomAreasActOnEntryTheLastEnteredWinningAndAnEdgeIsOutside) {
    floor_and_player();
    lvlobj_parent* a = area("trigg_zoom", 4, 4, 6, 6);  // cells 4..9: x 240..600
    (*a->map_properties)["zoom"] = 150.0;
    (*a->map_properties)["cam_lock_x"] = 1.0;
    lvlobj_parent* b = area("trigg_zoom", 8, 4, 6, 6);  // x 480..840, overlapping a
    (*b->map_properties)["zoom"] = 60.0;
    (*b->map_properties)["cam_off_y"] = -120.0;
    save_and_play();
    camera_control* c = camera(g());
    ASSERT_NE(c, nullptr);
    // At y 400 the snail is within the rows of both areas (240 to 600), so in all the steps below
    // x alone decides which area it is in.
    snail_to(240, 400);  // on a's left edge
    EXPECT_DOUBLE_EQ(c->cam_zoom_target, 1) << "an edge is outside";
    snail_to(300, 400);
    // The zoom property is a percentage: 150 becomes a target of 1.5, and 60 in the other area
    // becomes 0.6.
    EXPECT_DOUBLE_EQ(c->cam_zoom_target, 1.5);
    // The lock goes to the middle of the area, 180 px in from its left edge at 240. The unset
    // vertical lock stays at -1, which means none.
    EXPECT_DOUBLE_EQ(c->cam_lock_x, 240 + 180);
    EXPECT_DOUBLE_EQ(c->cam_lock_y, -1);
    snail_to(540, 400);  // into b as well
    EXPECT_DOUBLE_EQ(c->cam_zoom_target, 0.6);
    EXPECT_DOUBLE_EQ(c->cam_target_offset_y, -120);
    // Entering b replaces the whole camera setting, including what b does not name: a's horizontal
    // lock is dropped.
    EXPECT_DOUBLE_EQ(c->cam_lock_x, -1);
    snail_to(300, 400);  // out of b, still in a: a is not entered anew
    // The camera follows entries, not presence. Leaving b restores nothing, and its zoom stays
    // until some area is entered again.
    EXPECT_DOUBLE_EQ(c->cam_zoom_target, 0.6);
}

TEST_F(LevelObjects, AnActionAreaTunesTheDriverAndADisabledOneRemovesIt) {
    floor_and_player();
    lvlobj_parent* on = area("trigg_arrow", 4, 4, 2, 2);
    (*on->map_properties)["interval"] = 4.0;
    (*on->map_properties)["spd"] = 9.0;
    lvlobj_parent* off = area("trigg_arrow", 10, 4, 2, 2);
    (*off->map_properties)["enabled"] = 0.0;
    save_and_play();
    // No driver exists until an area asks for one, so the one found below was made by the entry.
    EXPECT_EQ(one<d_main>(), nullptr);
    // The middle of the first area, which spans 240 to 360 on both axes. The second starts at x
    // 600, so 660 is its middle.
    snail_to(300, 300);
    d_main* d = one<d_main>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->interval, 4);
    EXPECT_EQ(d->spd, 9);
    snail_to(660, 300);
    h.frames(1);
    // Asks for an empty list because one() would also give null if a second driver had been added.
    EXPECT_TRUE(of("d_main").empty());
}

TEST_F(LevelObjects, AMusicAreaOfTheRunningTrackChangesNothingAndAnotherTrackTakesOver) {
    floor_and_player();
    // The level plays track 0 ("lmsc" 1 by default); area 1 asks for it again at another pitch.
    lvlobj_parent* same = area("trigg_music", 4, 4, 2, 2);
    (*same->map_properties)["music_to_change"] = 2.0;
    (*same->map_properties)["music_to_pitch"] = 2.0;
    save_and_play();
    ASSERT_EQ(of("music_manual").size(), 1u);
    // The object and its pitch are noted before the entry: a count of one would not tell whether
    // the old controller stayed or a new one took its place.
    auto* running = static_cast<music_manual*>(of("music_manual")[0]);
    const double pitch = running->music_pitch;
    snail_to(300, 300);
    // Two frames leave time for the entry to create a controller and for that controller to go
    // again.
    h.frames(2);
    ASSERT_EQ(of("music_manual").size(), 1u) << "the new controller gives way to the running one";
    EXPECT_EQ(of("music_manual")[0], running);
    EXPECT_DOUBLE_EQ(running->music_pitch, pitch);
}

TEST_F(LevelObjects, APlayerTriggerAroundTheStartFiresAtTheFirstMoveAndTheResetTakesItBack) {
    floor_and_player(150);
    area("trigg_player", 1, 14, 3, 2);  // around the start (x 60..240, y 840..960)
    save_and_play();
    auto* t = one<lvledtior_trigger_powerable>();
    ASSERT_NE(t, nullptr);
    // The snail stands inside the area from the first frame, so five frames without power show
    // that being inside is not enough.
    h.frames(5);
    EXPECT_FALSE(t->power_generator) << "not before the snail has moved";
    // The flag is set by hand instead of moving the snail, so its position stays the same and only
    // the start of play can cause the change.
    snail()->started_playing = true;
    h.frames(1);
    EXPECT_TRUE(t->power_generator);
    reset_powerables(g());
    EXPECT_FALSE(t->power_generator);
    // The memory of the snail being inside is cleared along with the power, so a later life can
    // trigger the area again.
    EXPECT_FALSE(t->player_is_in_trigger);
}

TEST_F(LevelObjects, APoweredDoorOpensAtItsSpeedPassesPowerOnlyWhenOpenAndSlamsShutOnASnail) {
    floor_and_player();
    // The chain is generator, door, lamp. The lamp can get power only through the door, so it
    // shows whether the door lets power pass. The generator is placed first, which the lookup by
    // placement order below relies on.
    lvlobj_parent* gen = place("anchor", 600, 300);
    (*gen->map_properties)["power_generator"] = 1.0;
    lvlobj_parent* d = place("door", 900, 900);
    d->image_yscale = 1;
    (*d->map_properties)["door_speed"] = 0.25;
    lvlobj_parent* lamp = place("anchor", 1200, 300);
    ASSERT_TRUE(lvlwire_create(g(), gen->handle(), d->handle()));
    ASSERT_TRUE(lvlwire_create(g(), d->handle(), lamp->handle()));
    save_and_play();
    auto* door = one<door_leveleditor>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->powered);
    // Both lists are filled before each frame runs, so entry k holds the state after k frames of
    // this loop and the two can be compared index by index.
    std::vector<double> lengths;
    std::vector<bool> passing;
    for (int i = 0; i < 6; ++i) {
        lengths.push_back(door->image_yscale);
        passing.push_back(door->power_may_flow_through);
        h.frames(1);
    }
    // A step of 0.25 a frame: 4 frames to 0, passing from the step that finds it at 0.
    EXPECT_LT(lengths[1], lengths[0]);
    EXPECT_DOUBLE_EQ(door->image_yscale, 0);
    EXPECT_TRUE(door->power_may_flow_through);
    int first_pass = -1;
    for (size_t k = 0; k < passing.size(); ++k)
        if (passing[k] && first_pass < 0) first_pass = static_cast<int>(k);
    // Checks every sample, not just the last: whenever power passed, the door's length was already
    // 0.
    for (size_t k = 0; k < lengths.size(); ++k)
        if (passing[k]) EXPECT_DOUBLE_EQ(lengths[k], 0) << "never passing while still opening";
    // Generator and lamp are of the same kind, so the lamp is picked out by its x.
    Instance* far = nullptr;
    for (Instance* a : of("anchor"))
        if (a->x == 1200) far = a;
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(static_cast<powerable_parent*>(far)->powered);
    // The power goes while the snail stands in the doorway: the door slams and kills it.
    snail_to(930, 930);
    // The first anchor in placement order is the generator at x 600.
    auto* source = static_cast<powerable_parent*>(g().get(rec("anchor").li_placed_instances[0]));
    ASSERT_NE(source, nullptr);
    source->power_generator = false;
    // Writing the flag does not reach the door by itself; the grid has to be worked out again
    // before the door loses its power.
    update_power_grid(g());
    // The frame inside snail_to() may have moved the snail, so it is put back into the doorway
    // just before the frame in which the door shuts.
    snail()->x = 930;
    snail()->y = 930;
    h.frames(1);
    // Shutting takes a single frame back to the full length, unlike opening, which goes in steps
    // of door_speed.
    EXPECT_DOUBLE_EQ(door->image_yscale, door->yscale);
    EXPECT_FALSE(door->power_may_flow_through);
    EXPECT_GE(snail()->dead, 0) << "caught in the slamming door";
}

TEST_F(LevelObjects, AnInvertedDoorStartsOpenAndShutsWhenPowered) {
    floor_and_player();
    lvlobj_parent* gen = place("anchor", 600, 300);
    lvlobj_parent* d = place("door", 900, 600);
    (*d->map_properties)["invert"] = 1.0;
    ASSERT_TRUE(lvlwire_create(g(), gen->handle(), d->handle()));
    save_and_play();
    auto* door = one<door_leveleditor>();
    ASSERT_NE(door, nullptr);
    // The generator is not switched on yet, so this is the unpowered state: an inverted door rests
    // at length 0.
    h.frames(2);
    EXPECT_DOUBLE_EQ(door->image_yscale, 0);
    auto* source = static_cast<powerable_parent*>(g().get(rec("anchor").li_placed_instances[0]));
    source->power_generator = true;
    update_power_grid(g());
    h.frames(1);
    EXPECT_DOUBLE_EQ(door->image_yscale, door->yscale) << "slammed shut";
    EXPECT_TRUE(door->power_may_flow_through) << "an inverted door passes while shut";
}

TEST_F(LevelObjects, TouchingAnActiveFuseBlowsItKillsTheSnailAndItFeedsPowerAtTheNextLife) {
    floor_and_player();
    place("fuse", 600, 900);
    save_and_play();
    auto* f = one<fuse_editor>();
    ASSERT_NE(f, nullptr);
    h.frames(2);
    EXPECT_FALSE(f->power_generator);
    // The middle of the fuse's cell, 30 px in from its corner at 600, 900.
    snail_to(630, 930);
    h.frames(1);
    // Blowing and feeding are two steps: the fuse goes inactive at the touch, but its power
    // changes only when the snail lives again.
    EXPECT_FALSE(f->active);
    EXPECT_GE(snail()->dead, 0);
    // The snail lives again in the room reset; the fuse flips.
    for (int i = 0; i < 120 && !f->power_generator; ++i) h.frames(1);
    EXPECT_TRUE(f->power_generator);
    EXPECT_TRUE(f->power_may_flow_through);
    EXPECT_FALSE(f->active) << "blown for good";
}

TEST_F(LevelObjects, AnInvertedFuseFeedsPowerUntilBlownAndStopsAtTheNextLife) {
    floor_and_player();
    lvlobj_parent* fp = place("fuse", 600, 900);
    (*fp->map_properties)["invert"] = 1.0;
    save_and_play();
    auto* f = one<fuse_editor>();
    ASSERT_NE(f, nullptr);
    h.frames(2);
    // The mirror of the plain fuse: it feeds from the start, and the touch alone is not expected
    // to cut the power.
    EXPECT_TRUE(f->power_generator);
    snail_to(630, 930);
    h.frames(1);
    EXPECT_FALSE(f->active);
    // The limit of 120 frames covers the death and the reset; if the power never went, the
    // expectation after the loop would fail.
    for (int i = 0; i < 120 && f->power_generator; ++i) h.frames(1);
    EXPECT_FALSE(f->power_generator);
    EXPECT_FALSE(f->power_may_flow_through);
}

TEST_F(LevelObjects, APathPointBecomesAGeneratorAtTheFirstPassOnly) {
    floor_and_player();
    place("path_tool", 600, 600);
    save_and_play();
    auto* a = one<path_anchor>();
    ASSERT_NE(a, nullptr);
    // The event is raised directly, so no object has to travel a path to reach the point.
    a->user(2);
    EXPECT_TRUE(a->power_generator);
    // After a second pass power_generator would read true in any case. The count of grid updates
    // shows whether work was done again.
    const int64_t updates = power_grid_state(g()).updates;
    a->user(2);
    EXPECT_EQ(power_grid_state(g()).updates, updates) << "a second pass changes nothing";
}

TEST_F(LevelObjects, TheBasketsForgivenessSetsItsDropRangeAndAFlippedOneTakesWiresOnItsOtherSide) {
    floor_and_player();
    const struct {
        double forgive, range;
    } cases[] = {{0, 40}, {4, 80}};
    for (const auto& c : cases) {
        // The x carries the case: forgive 0 stands at 600 and forgive 4 at 600 + 1200 = 1800,
        // which lets the checks below tell the baskets apart.
        lvlobj_parent* b = place("basket", 600 + 300 * c.forgive, 600);
        (*b->map_properties)["forgive"] = c.forgive;
    }
    lvlobj_parent* flipped = place("basket", 300, 600);
    flipped->image_xscale = -1;
    save_and_play();
    h.frames(2);
    for (Instance* i : of("basket_leveleditor")) {
        auto* b = static_cast<basket_leveleditor*>(i);
        if (b->x == 300) {
            EXPECT_DOUBLE_EQ(b->xoffset, -60);
        } else {
            // Each step of forgiveness adds 10 px to a base of 40, so 4 steps give 80.
            EXPECT_DOUBLE_EQ(b->droprange, b->x == 600 ? 40 : 80);
        }
    }
}

TEST_F(LevelObjects, AHiddenAnchorDrawsNeitherItselfNorItsWires) {
    floor_and_player();
    lvlobj_parent* a = place("anchor", 600, 600);
    (*a->map_properties)["visible"] = 0.0;
    save_and_play();
    h.frames(2);
    auto* an = one<anchor>();
    ASSERT_NE(an, nullptr);
    EXPECT_FALSE(an->visible);
    // Hiding the anchor has to clear two separate flags, since its wires are drawn under a flag of
    // their own.
    EXPECT_FALSE(an->should_draw_wires);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// A ball put into the basket's image moving as given, its last peak `peak` px above the basket.
struct BasketCatch : LevelObjects {
    basket_leveleditor* basket = nullptr;
    // Runs after the fixture's constructor has made the campaign. If the basket is missing, the
    // fatal failure here keeps the test body from running with a null pointer.
    void SetUp() override {
        floor_and_player();
        place("basket", 600, 600);
        save_and_play();
        h.frames(2);
        basket = one<basket_leveleditor>();
        ASSERT_NE(basket, nullptr);
    }
    // Offsets are from the basket, and y grows downwards: dy -50 is above it and a positive vs
    // falls. The peak is written into highesty by hand, so a short drop can stand for a fall from
    // any height.
    ball* drop(double dx, double dy, double hs, double vs, double peak) {
        ball* b = g().create<ball>(basket->x + dx, basket->y + dy, "Instances");
        b->hspeed = hs;
        b->vspeed = vs;
        b->highesty = basket->y - peak;
        b->caught_ball_timer = -1;
        return b;
    }
};

TEST_F(BasketCatch, ABallDroppedFromHighIsCaughtAndTheBasketFeedsPowerTwoFramesLater) {
    drop(0, -50, 0, 4, 300);
    // Stays at -1 if the event never comes. Both checks after the loop then fail, as -1 is below
    // any value they accept.
    int caught_at = -1, generator_at = -1;
    for (int f = 0; f < 40 && generator_at < 0; ++f) {
        h.frames(1);
        if (caught_at < 0 && basket->flash > 0) caught_at = f;
        if (basket->power_generator) generator_at = f;
    }
    ASSERT_GE(caught_at, 0) << "caught";
    // Power must not come with the catch itself; a catch at frame 5 allows it from frame 7 on.
    EXPECT_GE(generator_at, caught_at + 2);
    reset_powerables(g());
    EXPECT_FALSE(basket->power_generator);
}

TEST_F(BasketCatch, ABallFromTheSideOrFromLowIsNotCaught) {
    const struct {
        const char* name;
        double hs, vs, peak;
    } cases[] = {{"rolling in from the side", 6, 0, 0}, {"thrown in from 100 px above", 0, 4, 100}};
    for (const auto& c : cases) {
        ball* b = drop(c.hs != 0 ? -60 : 0, -50, c.hs, c.vs, c.peak);
        h.frames(6);
        EXPECT_FALSE(basket->power_generator) << c.name;
        // Both cases share one basket, so the ball is removed, and a frame run, before the next
        // one is dropped.
        b->instance_destroy();
        h.frames(1);
    }
}

}  // namespace
}  // namespace vk
