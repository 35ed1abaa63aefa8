// The snail movement model, driven through the player and a type-1 snail in the test rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "input/touch_controls.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

using test::SnailRoom;

constexpr int key_jump = vkey::up, key_right = vkey::right, key_left = vkey::left;

// Jumps from rest and returns how far the snail rose; `held` frames with jump down (0: held to the
// apex and beyond).
double jump_height(const char* room, int held_frames) {
    SnailRoom r(room);
    r.frames(2);
    r.unlock();
    player* p = r.p();
    const double y0 = p->y;
    r.down(key_jump);
    if (held_frames > 0) {
        r.frames(held_frames);
        r.up(key_jump);
    }
    double top = y0;
    for (int k = 0; k < 120; ++k) {
        r.frames();
        top = std::min(top, static_cast<double>(r.p()->y));
    }
    EXPECT_NEAR(r.p()->y, y0, 1) << "the snail lands where it jumped";
    return y0 - top;
}

TEST(SnailJump, HeightsOnLandAndUnderWater) {
    struct Case {
        const char* room;
        int held;
        double height;
    } cases[] = {
        {"test_flat", 0, 221},     // jump held throughout
        {"test_flat", 1, 105},     // a tap: released at once
        {"test_water", 0, 247.5},  // under water, held
        {"test_water", 1, 102.5},  // under water, a tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " held " + std::to_string(c.held));
        EXPECT_NEAR(jump_height(c.room, c.held), c.height, 1e-9);
    }
}

// The small on-screen button gives a short hop even while held; the big one beside it does not
// undo that; a jump from a key after the small button was used is a full jump again.
TEST(SnailJump, TheSmallJumpButtonCutsItsJumpsUnlessTheHeightIsFixed) {
    struct Case {
        const char* what;
        bool small, big, by_key, fixed;
        double height;
    } cases[] = {
        {"small button held", true, false, false, false, 105},
        {"both buttons held", true, true, false, false, 105},
        {"big button held", false, true, false, false, 221},
        {"key jump after the small button was used", false, false, true, false, 221},
        {"small button, fixed jump height", true, false, false, true, 221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnailRoom r("test_flat");
        KeyMap* km = r.g.first<KeyMap>();
        ASSERT_NE(km, nullptr);
        km->isJumpSwitch = true;  // the small button was touched before
        km->isBigJumpSwitch = false;
        r.g.state<Globals>().save_fixed_jump_height = c.fixed;
        r.frames(2);
        ASSERT_FALSE(km->bForceNotDraw);
        km->compute_drawn();  // what the GUI pass does
        r.unlock();
        const double y0 = r.p()->y;
        using E = ScriptedInput::Event;
        int touch = 0;
        if (c.big) r.h.input->add({r.h.next_frame(), E::touch_down, touch++, km->drawBigJumpPosX, km->drawBigJumpPosY});
        if (c.small) r.h.input->add({r.h.next_frame(), E::touch_down, touch++, km->drawJumpPosX, km->drawJumpPosY});
        if (c.by_key) r.down(key_jump);
        double top = y0;
        for (int k = 0; k < 60; ++k) {
            r.frames();
            top = std::min(top, static_cast<double>(r.p()->y));
        }
        EXPECT_NEAR(y0 - top, c.height, 1e-9);
    }
}

// The frame (counted from the first frame run) at which the snail, dropped from 200 px above the
// floor of test_flat, first finds ground within 10 px below.
// Lifts the resting snail 200 px, with no memory of the ground and no air jump left.
void drop(SnailRoom& r) {
    r.p()->y = 800;
    r.p()->groundedremember = -1;
    r.p()->airjumps = 0;
}

int ground_frame_after_drop(SnailRoom& r) {
    for (int k = 1; k <= 200; ++k) {
        r.frames();
        if (r.p()->groundedremember == 5) return static_cast<int>(r.g.frame_number());
    }
    return -1;
}

TEST(SnailJump, APressIsBufferedForTenFrames) {
    // Landing frame L: a press on frame L - d is a jump on landing while d <= 10.
    SnailRoom probe("test_flat");
    probe.frames(2);
    probe.unlock();
    drop(probe);
    const int landing = ground_frame_after_drop(probe);
    ASSERT_GT(landing, 10);

    struct Case {
        int frames_before_landing;
        bool jumps;
    } cases[] = {{0, true}, {1, true}, {5, true}, {10, true}, {11, false}, {14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames_before_landing);
        SnailRoom r("test_flat");
        r.frames(2);
        r.unlock();
        drop(r);
        const int press = landing - c.frames_before_landing;
        r.h.input->key_down(press, key_jump);
        r.h.input->key_up(press + 1, key_jump);
        bool jumped = false;
        while (r.g.frame_number() < landing + 2) {
            r.frames();
            if (r.g.frame_number() >= landing && r.p()->vspeed == -25) jumped = true;
        }
        EXPECT_EQ(jumped, c.jumps);
    }
}

TEST(SnailJump, CoyoteFramesAfterLeavingALedgeThenTheSingleAirJump) {
    // Walk right off the ledge of test_big (cells 10 to 16 of row 28, its top at y 1680); G is the
    // last frame with ground within 10 px below.
    auto start = [](SnailRoom& r) {
        r.frames(2);
        r.unlock();
        r.p()->x = 960;
        r.p()->y = 1660;
        r.down(key_right);
    };
    SnailRoom probe("test_big");
    start(probe);
    int last_ground = -1;
    for (int k = 0; k < 40 && last_ground < 0; ++k) {
        probe.frames();
        if (probe.p()->groundedremember < 5) last_ground = static_cast<int>(probe.g.frame_number()) - 1;
    }
    ASSERT_GT(last_ground, 0);

    struct Case {
        int after;        // frames after G of the press
        bool ground_jump; // keeps the air jump
    } cases[] = {{1, true}, {3, true}, {5, true}, {6, false}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        SnailRoom r("test_big");
        start(r);
        const int press = last_ground + c.after;
        r.h.input->key_down(press, key_jump);
        r.h.input->key_up(press + 1, key_jump);
        while (r.g.frame_number() < press) r.frames();
        EXPECT_EQ(r.p()->vspeed, -25) << "the press jumps at once";
        EXPECT_EQ(r.p()->airjumps, c.ground_jump ? 1 : 0);
    }

    // With the air jump spent, a further press in the air is only buffered.
    SnailRoom r("test_big");
    start(r);
    r.h.input->key_down(last_ground + 8, key_jump);
    r.h.input->key_up(last_ground + 9, key_jump);
    r.h.input->key_down(last_ground + 14, key_jump);
    r.h.input->key_up(last_ground + 15, key_jump);
    while (r.g.frame_number() < last_ground + 14) r.frames();
    EXPECT_EQ(r.p()->airjumps, 0);
    EXPECT_GT(r.p()->vspeed, -25);
    EXPECT_EQ(r.p()->jumpremember, 10);
}

TEST(SnailMove, ThePlayerStepsUpAStepAndARampAtFullSpeedATypeOneSnailStopsAtTheStep) {
    SnailRoom r("test_step");
    test::ensure_mimic(r.g);
    r.frames(2);
    r.unlock();
    player* p = r.p();
    auto* stopper = static_cast<test::mimic_snail*>(r.g.create_kind(r.g.kinds.find("mimic_snail"), p->x, p->y,
                                                                    r.g.find_layer("Player"), 0, true));
    r.down(key_right);
    double last_x = p->x;
    int frames = 0;
    // Over the 10 px step at x 700 and up the ramp to the ledge (its top at y 927).
    while (p->x < 1600 && frames++ < 200) {
        r.frames();
        EXPECT_DOUBLE_EQ(p->hspeed, 10) << "at x " << p->x;
        EXPECT_DOUBLE_EQ(p->x - last_x, 10);
        last_x = p->x;
    }
    EXPECT_GE(p->x, 1600);
    EXPECT_NEAR(p->y, 907, 1) << "standing on the ledge";
    // The type-1 snail without the ramp flag stopped dead in front of the step.
    EXPECT_DOUBLE_EQ(stopper->hspeed, 0);
    EXPECT_NEAR(stopper->x, 700 - 18, 1e-9);
    EXPECT_DOUBLE_EQ(stopper->y, 1000);
}

TEST(SnailMove, TypeOneWithTheRampFlagTakesThePlayersPathFrameByFrame) {
    // The same inputs (the sampled ones, after the movement lock) drive both; jumps, the step, the
    // ramp, a landing on the ledge and a turn.
    SnailRoom r("test_step");
    test::ensure_mimic(r.g);
    player* p = r.p();
    auto* m = static_cast<test::mimic_snail*>(
        r.g.create_kind(r.g.kinds.find("mimic_snail"), p->x, p->y, r.g.find_layer("Player"), 0, true));
    m->simulte_movements_on_ramps = true;
    auto& in = *r.h.input;
    in.key_down(5, key_right);  // held during the lock: ignored for both
    in.key_down(60, key_jump);
    in.key_up(64, key_jump);
    in.key_down(90, key_jump);
    in.key_up(110, key_jump);
    in.key_up(150, key_right);
    in.key_down(151, key_left);
    in.key_down(170, key_jump);
    in.key_up(171, key_jump);
    in.key_up(200, key_left);
    in.key_down(205, key_right);
    bool moved = false;
    for (int k = 0; k < 260; ++k) {
        r.frames();
        ASSERT_DOUBLE_EQ(m->x, p->x) << "frame " << r.g.frame_number();
        ASSERT_DOUBLE_EQ(m->y, p->y) << "frame " << r.g.frame_number();
        ASSERT_DOUBLE_EQ(m->hspeed, p->hspeed);
        ASSERT_DOUBLE_EQ(m->vspeed, p->vspeed);
        ASSERT_EQ(m->groundedremember, p->groundedremember);
        ASSERT_EQ(m->airjumps, p->airjumps);
        moved = moved || p->x != p->xstart;
    }
    EXPECT_TRUE(moved);
    EXPECT_NE(p->y, p->ystart) << "the run ends up on the plateau or the ramp";
}

TEST(SnailMove, ATypeOneCallDrawsNoRandomNumberAndCreatesNothing) {
    SnailRoom r("test_flat");
    test::ensure_mimic(r.g);
    auto* m = static_cast<test::mimic_snail*>(
        r.g.create_kind(r.g.kinds.find("mimic_snail"), 600, 900, r.g.find_layer("Player"), 0, true));
    const size_t instances = r.g.instances().size();
    const Rng::State play = r.g.rng.state(), fx = r.g.fx_rng.state();
    for (int k = 0; k < 40; ++k) move_like_a_snail(*m, *m, k < 20 ? 1 : -1, true, k % 7 == 0, 1);
    EXPECT_EQ(r.g.instances().size(), instances);
    const Rng::State play_after = r.g.rng.state(), fx_after = r.g.fx_rng.state();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(play.s[i], play_after.s[i]);
        EXPECT_EQ(fx.s[i], fx_after.s[i]);
    }
}

TEST(SnailMove, ASnailInsideASolidDoesNotMove) {
    SnailRoom r("test_flat");
    player* p = r.p();
    r.frames(2);
    p->y = 1040;  // inside the floor
    SnailState s;
    static_cast<SnailMotion&>(s) = *p;
    s.x = p->x;
    s.y = p->y;
    s.hspeed = 3;
    s.vspeed = 4;
    InstanceSnailWorld w(*p);
    move_like_a_snail(s, w, 1, false, false, 1);
    EXPECT_DOUBLE_EQ(s.x, p->x);
    EXPECT_DOUBLE_EQ(s.y, 1040);
    EXPECT_DOUBLE_EQ(s.hspeed, 0);
    EXPECT_DOUBLE_EQ(s.vspeed, 0);
}

TEST(SnailMove, UnderWaterFullInputTendsTo855AndNeverPassesIt) {
    SnailRoom r("test_flat");
    r.frames(2);
    r.unlock();
    r.p()->underwater = true;
    r.down(key_right);
    double h = 0;
    for (int k = 0; k < 150; ++k) {
        r.frames();
        h = (h + 0.45) * 0.95;
        ASSERT_NEAR(r.p()->hspeed, h, 1e-9);
        ASSERT_LT(r.p()->hspeed, 8.55);
    }
    EXPECT_NEAR(r.p()->hspeed, 8.55, 0.01);
}

TEST(SnailMove, ConveyorsPushByTheirSpeedOnLandAndATenthUnderWater) {
    SnailRoom r("test_conveyor");
    r.frames(3);
    r.unlock();
    const double s = r.gl().conveyor_belt_speed * (r.gl().conveyor_belt_direction > 0 ? 1 : -1);
    ASSERT_GT(s, 0);
    player* p = r.p();
    // Walking over the strip (x 600 to 960): 10 plus the belt.
    r.down(key_right);
    ASSERT_TRUE(r.until([&] { return r.p()->x > 650; }));
    r.frames();
    EXPECT_DOUBLE_EQ(p->hspeed, 10 + s);
    EXPECT_DOUBLE_EQ(p->bonus_speed_by_conveyor, s);
    EXPECT_EQ(r.gl().player_on_conveyor_timer > 0, true);
    r.up(key_right);
    // Standing still on it under water: each frame keeps 0.95 of the speed and adds a tenth of s.
    r.frames();
    p->x = 700;
    p->hspeed = 0;
    p->underwater = true;
    double h = 0;
    for (int k = 0; k < 5; ++k) {
        r.frames();
        h = h * 0.95 + 0.1 * s;
        EXPECT_NEAR(p->hspeed, h, 1e-9);
    }
    // A belt with walls on both sides pushes too (x 1560 between the walls at 1500 and 1620).
    p->underwater = false;
    p->x = 1590;
    r.frames();
    EXPECT_DOUBLE_EQ(p->hspeed, s);
}

TEST(SnailMove, CurrentsPushAlongTheirAngle) {
    SnailRoom r("test_water");
    r.frames(3);
    r.unlock();
    player* p = r.p();
    // The floor current pushes right: + 0.5 a frame, with the water's damping.
    p->x = 1320;
    p->hspeed = 0;
    double h = 0;
    for (int k = 0; k < 10; ++k) {
        r.frames();
        h = (h + 0.5) * 0.95;
        EXPECT_NEAR(p->hspeed, h, 1e-9);
    }
    EXPECT_NE(p->water_current, no_handle);
    EXPECT_GT(r.gl().player_underwater_current_timer, 0);
    // The column in the middle lifts the snail off the floor.
    p->x = 990;
    p->y = 1000;
    p->hspeed = p->vspeed = 0;
    r.frames(20);
    EXPECT_LT(p->y, 950);
    EXPECT_LT(p->vspeed, 0);
}

TEST(SnailBubble, RisesTowardItsTerminalSpeedAndBurstsAtTheCeilingWithOneAirJump) {
    SnailRoom r("test_big");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    // The bubble floats 180 px above the start; a held jump carries the snail into it.
    r.down(key_jump);
    ASSERT_TRUE(r.until([&] { return r.p()->inbubble; }, 60));
    r.up(key_jump);
    double last = 0, y_before = p->y;
    int rising = 0;
    while (p->inbubble && rising < 400) {
        y_before = p->y;
        r.frames();
        ++rising;
        if (!p->inbubble) break;
        EXPECT_GE(p->vspeed, -9.7 - 1e-9);
        if (rising > 3) {
            EXPECT_LE(p->vspeed, last + 1e-9) << "the rise keeps speeding up";
        }
        last = p->vspeed;
    }
    ASSERT_FALSE(p->inbubble);
    EXPECT_NEAR(last, -9.7, 0.2) << "close to the terminal speed by the ceiling";
    // The burst: zero vertical speed, one air jump, and no contact move against the ceiling.
    EXPECT_DOUBLE_EQ(p->vspeed, 0);
    EXPECT_EQ(p->airjumps, 1);
    EXPECT_DOUBLE_EQ(p->y, y_before) << "the snail is not moved into contact with the ceiling";
    EXPECT_LT(p->y, 90) << "the ceiling's underside is at 60, 20 px above the snail's top";
}

TEST(SnailBubble, AJumpLeavesTheBubbleAsAnAirJumpKeepingOne) {
    SnailRoom r("test_big");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    r.down(key_jump);
    ASSERT_TRUE(r.until([&] { return r.p()->inbubble; }, 60));
    r.up(key_jump);
    r.frames(20);
    ASSERT_TRUE(p->inbubble);
    r.down(key_jump);
    r.frames();
    EXPECT_FALSE(p->inbubble);
    EXPECT_EQ(p->vspeed, -25);
    EXPECT_EQ(p->airjumps, 1);
}

// A room of axis-aligned solid boxes, seen through the snail's 36 x 40 shape.
class BoxWorld final : public SnailWorld {
public:
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> solids;
    int queries = 0;
    bool free(double x, double y) override {
        ++queries;
        const double l = x - 18, t = y - 20, r = l + snail_mask_width, b = t + snail_mask_height;
        for (const Box& s : solids)
            if (l < s.right && r > s.left && t < s.bottom && b > s.top) return false;
        return true;
    }
    bool on_conveyor(double, double) override { return false; }
    bool current_at(double, double, double&, Handle&) override { return false; }
    void contact(double& x, double& y, double dir_deg) override {
        if (!free(x, y)) return;
        const double dx = std::cos(dir_deg * 3.14159265358979323846 / 180), dy = -std::sin(dir_deg * 3.14159265358979323846 / 180);
        for (int k = 0; k < 1000 && free(x + dx, y + dy); ++k) {
            x += dx;
            y += dy;
        }
    }
};

TEST(SnailMove, AFallInATallRoomLandsOnAThinFloorWhateverItsSpeed) {
    // Floors 60 px thick at several depths of a 9,600 px shaft: each is met at another speed.
    for (double floor_top : {300.0, 1500.0, 4000.0, 9000.0}) {
        SCOPED_TRACE(floor_top);
        for (int type : {0, 1}) {
            BoxWorld w;
            w.solids.push_back({0, floor_top, 1000, floor_top + 60});
            SnailState s;
            move_like_a_snail_ini(s, false);
            s.x = 500;
            s.y = 100;
            double fastest = 0;
            for (int f = 0; f < 400; ++f) {
                move_like_a_snail(s, w, 0, false, false, type);
                fastest = std::max(fastest, s.vspeed);
                s.x += s.hspeed;
                s.y += s.vspeed;
            }
            // Contact moves go by whole pixels, so the snail rests less than one above the floor.
            EXPECT_LE(s.y + 20, floor_top) << "the snail stands on the floor";
            EXPECT_GT(s.y + 20, floor_top - 1) << "the snail stands on the floor";
            EXPECT_DOUBLE_EQ(s.vspeed, 0);
            if (floor_top > 4000) EXPECT_GT(fastest, 100) << "the fall was longer than floor and shape together";
        }
    }
}

TEST(SnailMove, AFastSideMoveStopsAtAThinWallAndShortMovesAskOnlyTheirEnd) {
    BoxWorld w;
    w.solids.push_back({600, 0, 610, 1000});  // a wall 10 px thick
    w.solids.push_back({0, 500, 2000, 560});   // the floor
    SnailState s;
    move_like_a_snail_ini(s, true);
    s.x = 500;
    s.y = 480;
    s.hspeed = 150;  // pushed far beyond the shape's width in one frame (a current, under water)
    move_like_a_snail(s, w, 0, false, false, 1);
    EXPECT_EQ(s.hspeed, 0);
    EXPECT_DOUBLE_EQ(s.x + 18, 600) << "moved into contact with the wall";
    // Moves within the shape's size test only where they end: two tests per axis step as before.
    BoxWorld open;
    SnailState q;
    move_like_a_snail_ini(q, false);
    q.x = 500;
    q.y = 100;
    q.vspeed = 30;
    move_like_a_snail(q, open, 1, false, false, 1);
    const int short_move = open.queries;
    open.queries = 0;
    q.vspeed = 200;
    move_like_a_snail(q, open, 1, false, false, 1);
    EXPECT_GT(open.queries, short_move) << "the long fall is tested along its way";
}

}  // namespace
}  // namespace vk
