// The player's step: the movement lock, facing, the glitch move, the speed boost, the hub's
// acceleration, the input overriders and the gravity zone.
#include <gtest/gtest.h>

#include <cmath>

#include "core/room_transition.hpp"
#include "core/services.hpp"
#include "player/input_overriders.hpp"
#include "runtime/by_name.hpp"
#include "player/snaili_eye.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

using test::SnailRoom;

TEST(PlayerStep, AFreshRoomIgnoresMovementForItsFirst39Frames) {
    SnailRoom r("test_flat");
    r.down(vkey::right);
    // The key is held from the first frame, so only the lock can keep x at 300. The 40th frame
    // moves the full 10 px at once: outside the hub the snail has no run-up.
    r.frames(39);
    EXPECT_DOUBLE_EQ(r.p()->x, 300);
    r.frames();
    EXPECT_DOUBLE_EQ(r.p()->x, 310);
}

TEST(PlayerStep, APlayerPlacedFlippedFacesLeftWithAnUnflippedScale) {
    test::Harness h(true);
    Game& g = h.g();
    RoomDef d;
    d.name = "flipped_room";
    d.layers = {{"Player", 100}, {"Player_Eyes", 0}, {"Walls", 300}};
    PlacedInstance pi;
    pi.kind = "player";
    pi.x = 400;
    pi.y = 400;
    pi.xscale = -1;
    pi.layer = "Player";
    d.instances.push_back(pi);
    g.add_room(d);
    g.start(g.room_id("flipped_room"));
    player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    // One frame is enough for the placement's flip to move into lookdir. The smoothed direction
    // must be at -1 by then too; a snail that eased round from 1 would still be on its way.
    h.frames(1);
    EXPECT_DOUBLE_EQ(p->lookdir, -1);
    EXPECT_DOUBLE_EQ(p->image_xscale, 1);
    EXPECT_DOUBLE_EQ(p->lookdir_smooth, -1);
}

// Holds jump without moving from a frame after the lock and reports the glitch direction found.
double glitch_after_holding(SnailRoom& r, int frames) {
    // The lock must be cleared by hand here, or the first 39 frames of the hold would be ignored.
    // The result is -1 while no glitch move runs and otherwise its angle in degrees, which is why
    // the callers wait for a value of 0 or more.
    r.frames(2);
    r.unlock();
    r.down(vkey::up);
    r.frames(frames);
    return r.p()->glitch_mode_and_dir;
}

TEST(PlayerStep, HoldingJumpInAClosedSpotStartsTheGlitchMove) {
    {
        SCOPED_TRACE("shaft: up");
        SnailRoom r("test_shaft");
        // The press jumps first; the timer counts only the frames on the ground.
        EXPECT_DOUBLE_EQ(glitch_after_holding(r, 100), -1);
        ASSERT_TRUE(r.until([&] { return r.p()->glitch_mode_and_dir >= 0; }, 200));
        EXPECT_DOUBLE_EQ(r.p()->glitch_mode_and_dir, 90);
        const double y = r.p()->y;
        // The direction is found in one frame and the movement shows in the next: 20 px straight
        // up, with no gravity taken off the speed.
        r.frames();
        EXPECT_DOUBLE_EQ(r.p()->vspeed, -20);
        EXPECT_DOUBLE_EQ(r.p()->y, y - 20);
        EXPECT_GT(r.gl().player_using_glitch_timer, 0);
        // It ends at the ceiling, where the speed falls to 0.
        ASSERT_TRUE(r.until([&] { return r.p()->glitch_mode_and_dir < 0; }, 100));
        EXPECT_LT(r.p()->y, 90) << "at the ceiling, whose underside is 20 px above the snail at y 80";
    }
    {
        SCOPED_TRACE("corridor: right");
        SnailRoom r("test_corridor");
        // A single frame is enough to press the key. The wait below does the holding, since jump
        // stays down until its release is scripted.
        glitch_after_holding(r, 1);
        ASSERT_TRUE(r.until([&] { return r.p()->glitch_mode_and_dir >= 0; }, 300));
        EXPECT_DOUBLE_EQ(r.p()->glitch_mode_and_dir, 0);
        r.frames();
        EXPECT_DOUBLE_EQ(r.p()->hspeed, 20);
        // Releasing jump ends it.
        r.up(vkey::up);
        // The release lands in this very frame, so the move has to end without a frame of delay.
        r.frames();
        EXPECT_DOUBLE_EQ(r.p()->glitch_mode_and_dir, -1);
    }
    {
        SCOPED_TRACE("open floor: nothing");
        SnailRoom r("test_flat");
        // The 400 frames are longer than the 301 at most that the corridor case may take, so a
        // result of -1 means refused and not merely late.
        EXPECT_DOUBLE_EQ(glitch_after_holding(r, 400), -1);
    }
}

TEST(PlayerStep, TheSpeedPadBoostsUntilSixSlowFrames) {
    SnailRoom r("test_pads");
    r.frames(12);  // the pads show after their first 10 frames
    r.unlock();
    player* p = r.p();
    r.down(vkey::right);
    ASSERT_TRUE(r.until([&] { return r.p()->speedboosted; }, 80));
    // The wait stops on the frame that sets the flag; the boost reaches hspeed one frame later.
    r.frames();
    EXPECT_DOUBLE_EQ(p->hspeed, 22) << "10 of the model and 12 of the boost";
    r.up(vkey::right);
    // With the key up the snail is slow from the next frame on. Five such frames keep the boost
    // and the sixth, after the loop, ends it.
    for (int k = 0; k < 5; ++k) {
        r.frames();
        EXPECT_TRUE(p->speedboosted) << k;
    }
    r.frames();
    EXPECT_FALSE(p->speedboosted);
}

TEST(PlayerStep, TheHubAcceleratesHeldInputTo20) {
    SnailRoom r("level_select");
    // The hub's own floor is kept; its portals and pedestals, which would catch the snail, go.
    for (const char* k : {"level_select_portal", "dialog_file_pedestal", "exploration_point"}) destroy_all_named(r.g, k);
    player* p = r.g.create<player>(100, 740, "Player");
    // Creating the snail in this room sets the mode, before any frame has run.
    EXPECT_TRUE(p->extra_speed_mode);
    p->lockmovement = 0;
    r.down(vkey::right);
    auto run = [&](int n) {
        for (int k = 0; k < n; ++k) {
            r.frames();
            // Kept in the room: moved back with its last position, so the travel stays the same.
            if (p->x > 1500) {
                p->x -= 1000;
                p->xlast -= 1000;
            }
        }
    };
    // The gain grows with the time the key is held: about 1 over the plain 10 in the first 101
    // frames, then 9 more in the next 90. The 20 is a limit that is reached exactly, so it needs
    // no tolerance.
    run(101);
    EXPECT_NEAR(p->hspeed, 11, 0.1);
    run(90);
    EXPECT_DOUBLE_EQ(p->hspeed, 20);
}

TEST(InputOverriders, RightOfTheEndTheSnailWalksRightAndLooksWhereItIsPushed) {
    SnailRoom r("test_flat");
    r.g.create<input_overrider_end>(600, 0, "Instances");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    r.down(vkey::right);
    // From 300 at 10 px a frame the snail stands at 630 after 33 frames, right of the overrider at
    // 600 and well within the limit of 60.
    ASSERT_TRUE(r.until([&] { return r.p()->x > 620; }, 60));
    r.up(vkey::right);
    r.down(vkey::left);
    r.frames();
    EXPECT_DOUBLE_EQ(p->hspeed, 10) << "walks right whatever the user does";
    EXPECT_DOUBLE_EQ(p->lookdir, -1) << "and faces where the user pushes";
    r.up(vkey::left);
    // A jump started there loses 5% of its rise per frame.
    r.down(vkey::up);
    r.frames();
    EXPECT_DOUBLE_EQ(p->vspeed, -25);
    // The order shows in the number: damping first gives -23.75 + 1.5 = -22.25, while gravity
    // first would give -23.5 * 0.95 = -22.325. The press frame keeps its full -25 because the
    // overrider has already run when the model jumps.
    r.frames();
    EXPECT_DOUBLE_EQ(p->vspeed, -25 * 0.95 + 1.5) << "the overrider runs before the model";
    // Left of it the user steers.
    p->x = 400;
    r.up(vkey::up);
    // No key is held any more, so an overrider still at work would show as an hspeed of 10.
    r.frames(30);
    EXPECT_DOUBLE_EQ(p->hspeed, 0);
}

TEST(InputOverriders, WithNoRestartTheSelfDestructKeyDoesNothing) {
    for (bool overrider : {false, true}) {
        SCOPED_TRACE(overrider);
        SnailRoom r("test_flat");
        if (overrider) r.g.create<input_overrider_norestart>(0, 0, "Instances");
        r.frames(2);
        r.unlock();
        r.down('R');
        r.frames();
        // A dead value of 0 or more means the snail is dying. The run without the overrider proves
        // that the key works at all.
        EXPECT_EQ(r.p()->dead >= 0, !overrider);
    }
}

TEST(InputOverriders, TheSecondWipePullsTowardTheBrainAndLeavesAfter300Frames) {
    SnailRoom r("test_flat");
    // The wipe leads to a room by name, and a room listed as missing could be turned away from.
    test::all_rooms_made(r.g);
    test::ensure_box_kind<5>(r.g, "brain");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    Instance* brain = r.g.create_by_name("brain", 800, 700, "Instances");
    auto* wipe = r.g.create<input_override_to2ndwipe>(200, 0, "Instances");
    EXPECT_DOUBLE_EQ(wipe->timer, 300);
    // Left is held on purpose: if the input got through, the snail would end up left of x0 in
    // spite of the pull.
    r.down(vkey::left);
    const double x0 = p->x, y0 = p->y;
    r.frames();
    EXPECT_DOUBLE_EQ(p->x, x0 + 2) << "input zeroed right of it, then pulled 2 px toward the brain";
    EXPECT_DOUBLE_EQ(p->y, y0 - 3);
    EXPECT_DOUBLE_EQ(p->hspeed, 0);
    r.g.destroy(brain);
    r.frames(5);  // no brain: nothing to pull toward, no harm
    // The countdown belongs to the wipe, so it must go on without a snail. Frames since its
    // creation: 1 + 5 + 292 = 298 with no fade yet, and the next 2 make 300.
    r.g.destroy(p);
    r.frames(292);
    EXPECT_FALSE(r.g.exists<level_transition>());
    r.frames(2);
    level_transition* fade = r.g.first<level_transition>();
    ASSERT_NE(fade, nullptr) << "300 frames after its creation, with or without a snail";
    EXPECT_EQ(fade->target_room, r.g.room_id("S_13b_2ndWipe"));
    r.frames(transition_steps);
    EXPECT_EQ(r.g.room_name(), "S_13b_2ndWipe");
}

TEST(InputOverriders, NoneRunsAndNoInputArrivesWhileAFileIsRead) {
    SnailRoom r("test_flat");
    r.g.create<input_overrider_end>(0, 0, "Instances");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    // Both the held key and the overrider at x 0 would send the snail right, so an x that stays at
    // 300 rules out both.
    p->reading_file = 12345;
    r.down(vkey::right);
    r.frames(5);
    EXPECT_DOUBLE_EQ(p->x, 300);
    EXPECT_DOUBLE_EQ(p->hspeed, 0);
}

TEST(GravityZone, OnceADialogWasOpenedTheSnailFloatsWithEndlessAirJumps) {
    SnailRoom r("test_flat");
    test::ensure_box_kind<6>(r.g, "dialog_drawer");
    auto* zone = r.g.create<decrease_gravity>(0, 0, "Instances");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    r.frames(3);
    EXPECT_FALSE(zone->decrease_activated);
    Instance* drawer = r.g.create_by_name("dialog_drawer", 0, 0, "Instances");
    // The zone has to see the drawer during a frame. One is enough, and the drawer is destroyed
    // before the checks to show that the zone does not need it any longer.
    r.frames();
    r.g.destroy(drawer);
    EXPECT_TRUE(zone->decrease_activated);
    // In mid-air: 1.5 of the model less 0.95 of the zone per frame.
    p->y = 500;
    p->vspeed = 0;
    // The first frame only gives a base value; the gain is measured between two frames that both
    // start in the air.
    r.frames();
    const double v1 = p->vspeed;
    r.frames();
    EXPECT_NEAR(p->vspeed - v1, 0.55, 1e-9);
    EXPECT_EQ(p->airjumps, 1);
    r.down(vkey::up);
    r.frames();
    // The jump sets -25 and the zone then takes its 0.95 off. The model adds no gravity in the
    // frame of a jump, so 1.5 does not appear here.
    EXPECT_DOUBLE_EQ(p->vspeed, -25 - 0.95);
    EXPECT_EQ(p->airjumps, 1) << "the air jump comes back at once";
    EXPECT_TRUE(zone->decrease_activated) << "stays on after the file is closed";
}

}  // namespace
}  // namespace vk
