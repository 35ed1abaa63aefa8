// Squid's face: its body's wandering and distance rules, alpha, moods, and the eyes' and mouth's
// looks by mood, in a room the game's own setup built.
#include "voice/aivl_parent.hpp"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "ai/squid_face.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "runtime/draw.hpp"
#include "runtime/by_name.hpp"
#include "player/camera.hpp"

namespace vk {
namespace {

using test::SnailRoom;

struct FaceRoom : SnailRoom {
    explicit FaceRoom(const char* room = "test_flat") : SnailRoom(room) { frames(3); }
    ai_representation& face() { return *squid_face(g); }
    ai_eye& eye(int n) { return *g.get<ai_eye>(n == 1 ? face().eye1 : face().eye2); }
    ai_mouth& mouth() { return *g.get<ai_mouth>(face().mouth); }
    // A voice line is playing while this stand-in exists.
    Instance* start_talking() {
        auto* line = static_cast<aivl_parent*>(g.create_by_name("aivl_parent", 0, 0, "Instances"));
        // One silent part that lasts until the test removes it.
        line->li_loca_keywords = {"face_test_line"};
        line->li_script_start.assign(1, nullptr);
        line->li_script_end.assign(1, nullptr);
        line->enddelay = 1000000000;
        return line;
    }
    double dist_to_snail() { return std::hypot(face().x - p()->x, face().y - p()->y); }
};

// The game's setup has the face's strokes painted ahead, the talking mouths among them: once the
// first screen is shown they are in the atlas, though the start room has no Squid.
TEST(SquidFace, TheSetupHasItsStrokesPaintedAheadOnceTheFirstFrameIsShown) {
    test::Harness h(true);
    Game& g = h.g();
    std::vector<SpriteId> ids;
    for (const char* n : {"spr_ai_brow", "spr_ai_pupil", "spr_ai_mouth_talk", "spr_ai_mouth_smile", "spr_sq_face_flash"})
        ids.push_back(g.sprites.find(n));
    const std::vector<SpriteId>& asked = g.draw().sprites_to_paint_ahead();
    for (SpriteId s : ids) EXPECT_NE(std::find(asked.begin(), asked.end(), s), asked.end()) << g.sprites.get(s).name;
    g.start(g.room_id(start_room_name()));
    EXPECT_TRUE(test::frames_until_painted(g, ids));
}

TEST(SquidFace, ThePlayerCreatesItWithTwoEyesAndAMouthUnlessTheRoomHasNoSquid) {
    FaceRoom r;
    ASSERT_TRUE(squid_face_exists(r.g));
    EXPECT_EQ(r.g.count<ai_eye>(), 2);
    EXPECT_EQ(r.g.count<ai_mouth>(), 1);
    EXPECT_EQ(r.eye(1).eye, 1);
    EXPECT_EQ(r.eye(2).eye, 2);

    test::ensure_box_kind<31>(r.g, "no_squid_in_this_level");
    r.g.create_by_name("no_squid_in_this_level", 0, 0, "Instances");
    for (Instance* i : r.g.all(r.g.kinds.id_of<ai_representation>())) i->instance_destroy();
    r.frames();
    r.g.create<player>(600, 1000, "Player");
    r.frames();
    EXPECT_FALSE(squid_face_exists(r.g));
}

// The controller's blending switches draw everything between their depths opaque; the face's back
// layer lies outside that band, or its strokes show their whole boxes in black.
TEST(SquidFace, ItsBackLayerIsNotDrawnInTheOpaqueBand) {
    FaceRoom r;
    const Layer* back = r.g.layer("AI_Representation_Back");
    ASSERT_NE(back, nullptr);
    std::vector<double> switches;
    r.g.each(r.g.kinds.find("alphablending"), [&](Instance& i) { switches.push_back(i.depth); });
    ASSERT_EQ(switches.size(), 2u) << "the controller's room start makes both";
    const double lo = std::min(switches[0], switches[1]), hi = std::max(switches[0], switches[1]);
    EXPECT_FALSE(back->depth > lo && back->depth < hi) << back->depth << " lies in " << lo << ".." << hi;
}

TEST(SquidFace, KeepsItsDistanceAndStepsAtMostTwelvePixels) {
    FaceRoom r;
    ai_representation& f = r.face();
    player* p = r.p();
    struct Case {
        const char* what;
        double dx, dy;  // from the snail, before the step
        double expect_distance;
    };
    // Too close: pushed out to exactly 375 px on the far side, straight up when on the snail.
    for (const Case& c : {Case{"100 px right", 100, 0, 375}, Case{"on the snail", 0, 0, 375}}) {
        SCOPED_TRACE(c.what);
        f.x = p->x + c.dx;
        f.y = p->y + c.dy;
        f.airep_normal();
        EXPECT_NEAR(r.dist_to_snail(), c.expect_distance, 1e-6);
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
    }
    // Far from its target: 12 px toward it. Close to it: arrives.
    const double t0 = f.time;
    f.x = 3000;
    f.y = -2000;
    f.airep_normal();
    const double tx = f.target_x, ty = f.target_y;
    EXPECT_NEAR(std::hypot(f.x - 3000, f.y + 2000), 12, 1e-6);
    EXPECT_NEAR(std::hypot(tx - 3000, ty + 2000) - std::hypot(tx - f.x, ty - f.y), 12, 1e-6);
    f.time = t0;
    f.x = tx + 3;
    f.y = ty + 4;
    f.airep_normal();
    EXPECT_DOUBLE_EQ(f.x, tx);
    EXPECT_DOUBLE_EQ(f.y, ty);
}

TEST(SquidFace, TheDistanceRuleTable) {
    struct Case {
        const char* what;
        double x, y, ex, ey;  // the snail at (1000, 500)
    };
    const Case cases[] = {
        {"100 px right", 1100, 500, 1375, 500},
        {"300 px up and 0 across", 1000, 200, 1000, 125},
        {"exactly 375 px: stays", 1375, 500, 1375, 500},
        {"far: stays", 1900, 100, 1900, 100},
        {"on the snail: straight up", 1000, 500, 1000, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double x = c.x, y = c.y;
        squid_keep_away(x, y, 1000, 500);
        EXPECT_NEAR(x, c.ex, 1e-9);
        EXPECT_NEAR(y, c.ey, 1e-9);
    }
}

TEST(SquidFace, ATalkingFaceInAStoryRoomStaysInsideTheView) {
    FaceRoom r;
    ai_representation& f = r.face();
    camera_control* cam = camera(r.g);
    ASSERT_NE(cam, nullptr);
    struct Case {
        const char* what;
        bool stay_in_view, talking;
        double camw, camh;
        bool clamped;
    };
    const Case cases[] = {
        {"story room, talking", true, true, 1920, 1080, true},
        {"story room, quiet", true, false, 1920, 1080, false},
        {"challenge room, talking", false, true, 1920, 1080, false},
        {"a view narrower than its margins: its centre", true, true, 600, 1080, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.stay_in_view_mode = c.stay_in_view;
        f.talking = c.talking;
        cam->camw = c.camw;
        cam->camh = c.camh;
        for (int k = 0; k < 400; k += 7) {
            // The same step quiet, then as the case has it.
            const bool talking = c.talking;
            f.talking = false;
            f.time = k * 13;
            f.airep_normal();
            const double qx = f.target_x, qy = f.target_y;
            f.talking = talking;
            f.time = k * 13;
            f.airep_normal();
            if (!c.clamped) {
                ASSERT_EQ(std::make_pair(f.target_x, f.target_y), std::make_pair(qx, qy)) << "time " << f.time;
                continue;
            }
            const double hx = c.camw / 2 - 350, hy = c.camh / 2 - 350;
            if (hx < 0) ASSERT_DOUBLE_EQ(f.target_x, cam->camx) << "time " << f.time;
            else ASSERT_LE(std::fabs(f.target_x - cam->camx), hx + 1e-9) << "time " << f.time;
            ASSERT_LE(std::fabs(f.target_y - cam->camy), hy + 1e-9) << "time " << f.time;
        }
    }
}

TEST(SquidFace, AlphaClimbsWhileTalkingAndSettlesWhenQuiet) {
    FaceRoom r;
    ai_representation& f = r.face();
    f.go_completely_dark_when_not_talking = 0;
    r.frames(400);
    EXPECT_NEAR(f.image_alpha, 0.2, 1e-3) << "quiet: settles at 0.2";
    Instance* line = r.start_talking();
    std::vector<double> beats;
    for (int k = 0; k < 24; ++k) {
        r.frames();
        if (std::fmod(f.time, 4) == 0) beats.push_back(f.image_alpha);
    }
    ASSERT_GE(beats.size(), 5u);
    // The first beat after the line starts still reads `talking` of the step before.
    const size_t s = beats[0] < 0.3 ? 1 : 0;
    EXPECT_NEAR(beats[s], 0.45, 1e-3);
    EXPECT_NEAR(beats[s + 1], 0.7, 1e-3);
    EXPECT_NEAR(beats[s + 2], 0.95, 1e-3);
    EXPECT_DOUBLE_EQ(beats[s + 3], 1);
    line->instance_destroy();
    f.go_completely_dark_when_not_talking = 1;
    r.frames(600);
    EXPECT_LT(f.image_alpha, 0.01) << "a dark room's face fades to nothing";
}

TEST(SquidFace, MoodsRelaxFiftyNineStepsAfterTheLastLine) {
    struct Case {
        int mood, relaxed;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0},  {4, 4},   {5, 5},   {6, 0}, {7, 5},
                          {8, 5}, {9, 0}, {10, 5}, {11, 0}, {12, 5}, {13, 0}, {14, 0}};
    for (const Case& c : cases) EXPECT_EQ(squid_mood_relaxed(c.mood), c.relaxed) << c.mood;

    FaceRoom r;
    ai_representation& f = r.face();
    Instance* line = r.start_talking();
    f.mood = 7;
    r.frames(30);
    line->instance_destroy();
    // The step of this frame still saw the line; from the next one on Squid is quiet.
    r.frames(58);
    EXPECT_EQ(f.mood, 7);
    r.frames(1);
    EXPECT_EQ(f.mood, 5);

    // A marker's mood wins at the end of every quiet step.
    auto* marker = r.g.create<override_default_mood>(0, 0, "Instances");
    marker->mood = 7;
    f.mood = 12;
    r.frames();
    EXPECT_EQ(f.mood, 7);
    r.frames(5);
    EXPECT_EQ(f.mood, 7);
}

TEST(SquidEyes, BrowsByMoodWithTheirVariation) {
    struct Case {
        int mood;
        double ty, tx, ta, by, bx, ba;  // eye 1; eye 2 mirrors the X offsets and angles
        double off_var, angle_var;      // the largest draw added
    };
    const Case cases[] = {
        {0, -11, 0, 0, 11, 0, 0, 4, 5},       {1, -23, 0, 0, 10, 0, 0, 4, 1},   {3, -6, 7, -30, 11, 0, 0, 4, 5},
        {5, -11, 4, 20, 11, 0, 0, 4, 5},      {7, -11, 4, 20, 11, 0, 0, 4, 5},  {10, -9, 3, -30, 11, 0, 0, 4, 5},
        {11, -9, 3, -30, 11, 0, 0, 4, 5},     {12, 0, -11, 90, 0, 11, 90, 4, 5}, {13, 4, 6, 0, -7, 6, 0, 0, 0},
        {14, -23, 0, 0, 10, 0, 0, 4, 1},
    };
    FaceRoom r;
    ai_representation& f = r.face();
    for (const Case& c : cases) {
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE("mood " + std::to_string(c.mood) + ", eye " + std::to_string(n));
            const double s = n == 1 ? 1 : -1;
            // The mirrored columns: X offsets and angles of the moods whose brows tilt.
            const double ms = (c.mood == 12) ? 1 : s;
            f.mood = c.mood;
            for (int k = 0; k < 20; ++k) {
                ai_eye& e = r.eye(n);
                e.user(0);
                EXPECT_NEAR(e.browT_YOff_target, c.ty, c.off_var + 1e-9);
                EXPECT_NEAR(e.browT_XOff_target, c.tx * ms, c.off_var + 1e-9);
                EXPECT_NEAR(e.browT_angle_target, c.ta * ms, c.angle_var + 1e-9);
                EXPECT_NEAR(e.browB_YOff_target, c.by, c.off_var + 1e-9);
                EXPECT_NEAR(e.browB_XOff_target, c.bx * ms, c.off_var + 1e-9);
                EXPECT_NEAR(e.browB_angle_target, c.ba * ms, c.angle_var + 1e-9);
            }
        }
    }
    // Mood 8: the lower brow takes the upper one's X offset and angle after its variation.
    f.mood = 8;
    r.eye(1).user(0);
    EXPECT_DOUBLE_EQ(r.eye(1).browB_XOff_target, r.eye(1).browT_XOff_target);
    EXPECT_DOUBLE_EQ(r.eye(1).browB_angle_target, r.eye(1).browT_angle_target);
    EXPECT_DOUBLE_EQ(r.eye(1).browB_YOff_target, 4);
    // Mood 9: one eye squints, the other raises its brow, and they swap sides with the face.
    f.mood = 9;
    f.x = r.p()->x - 500;
    r.eye(1).user(0);
    r.eye(2).user(0);
    EXPECT_NEAR(r.eye(1).browT_YOff_target, -23, 4 + 1e-9);
    EXPECT_NEAR(r.eye(2).browT_YOff_target, -2, 4 + 1e-9);
    f.x = r.p()->x + 500;
    r.eye(1).user(0);
    EXPECT_NEAR(r.eye(1).browT_YOff_target, -2, 4 + 1e-9);
}

TEST(SquidEyes, PupilsLookByMood) {
    FaceRoom r;
    ai_representation& f = r.face();
    ai_eye& e = r.eye(1);
    player* p = r.p();
    struct Case {
        const char* what;
        int mood;
        double cx, cy;  // the eye's centre from the snail
        double lookX, lookY;
    };
    const Case cases[] = {
        {"600 px right of the snail", 0, 600, 0, 0.2, 0.5},
        {"the snail 300 px left and 600 px below", 0, 300, -600, 0.35, 0.8},
        {"happy: straight out", 1, 600, 0, 0.5, 0.5},
        {"shocked: fixed", 14, 600, 0, 0.4, 0.6},
        {"cheeky: sideways and level", 13, 600, 0, 0.14, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.mood = c.mood;
        // The eye's centre is the midpoint of its brows.
        e.xbrowT = e.xbrowB = p->x + c.cx;
        e.ybrowT = e.ybrowB = p->y + c.cy;
        e.step();
        EXPECT_NEAR(e.lookX, c.lookX, 1e-9);
        EXPECT_NEAR(e.lookY, c.lookY, 1e-9);
    }
    // Bored: the pupil sinks 1.5 px a step and levels off at 30 px.
    f.mood = 6;
    e.lookY_pxOffset = 0;
    for (int k = 0; k < 400; ++k) e.step();
    EXPECT_NEAR(e.lookY_pxOffset, 30, 1e-6);
    // Facial expressions off: neutral whatever the mood.
    r.gl().setting_squid_facial_expressions = false;
    f.mood = 14;
    e.xbrowT = e.xbrowB = p->x + 600;
    e.ybrowT = e.ybrowB = p->y;
    e.step();
    EXPECT_NEAR(e.lookX, 0.2, 1e-9);
    e.user(0);
    EXPECT_NEAR(e.browT_YOff_target, -11, 4 + 1e-9);
    r.mouth().user(0);
    EXPECT_EQ(r.mouth().sprite_index, r.g.sprites.find("spr_ai_mouth_talk"));
}

TEST(SquidMouth, SmilesFrownsAndTiltsByMood) {
    struct Case {
        int mood;
        const char* sprite;
        double yscale;
        double tilt;  // the tilt target; NAN: a random one within 20 degrees
    };
    const Case cases[] = {
        {0, "spr_ai_mouth_talk", 10, 0},   {1, "spr_ai_mouth_smile", 10, 0}, {3, "spr_ai_mouth_smile", -10, 0},
        {5, "spr_ai_mouth_smile", 10, 0},  {6, "spr_ai_mouth_talk", 10, 0},  {7, "spr_ai_mouth_smile", -10, 0},
        {9, "spr_ai_mouth_talk", 10, 15},  {11, "spr_ai_mouth_talk", 10, 0}, {12, "spr_ai_mouth_smile", 10, NAN},
        {13, "spr_ai_mouth_smile", 10, 0}, {14, "spr_ai_mouth_smile", -10, 0},
    };
    FaceRoom r;
    ai_representation& f = r.face();
    f.x = r.p()->x + 500;  // right of the snail
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        f.mood = c.mood;
        ai_mouth& m = r.mouth();
        m.user(0);
        EXPECT_EQ(m.sprite_index, r.g.sprites.find(c.sprite));
        EXPECT_DOUBLE_EQ(m.image_yscale, c.yscale);
        if (std::isnan(c.tilt)) EXPECT_LE(std::fabs(m.rotOffset_target), 20);
        else EXPECT_DOUBLE_EQ(m.rotOffset_target, c.tilt);
    }
    // A quiet mouth stands at frame 0; a talking one moves.
    r.frames(2);
    EXPECT_EQ(r.mouth().image_index, 0);
    r.start_talking();
    r.frames(3);
    EXPECT_NE(r.mouth().image_index, 0);
}

TEST(SquidFace, PushesRepulsionAndTheDestroyedMode) {
    FaceRoom r;
    ai_representation& f = r.face();
    f.image_alpha = 1;
    struct Case {
        double d, moved;
    };
    for (const Case& c : {Case{400, 0}, Case{500, 0}, Case{200, 20}, Case{0, 40}}) {
        SCOPED_TRACE(c.d);
        f.x = 1000 + c.d;
        f.y = 300;
        repulse_squid_visuals(r.g, 1000, 300, 400, 40);
        EXPECT_NEAR(std::hypot(f.x - 1000 - c.d, f.y - 300), c.moved, 1e-9);
    }
    EXPECT_LT(f.y, 300) << "from its own point the face goes straight up";

    // Mode 1 follows three markers; with fewer it floats as mode 0 does.
    f.mode = 1;
    r.g.create<destroyed_AI>(500, 500, "Instances");
    f.x = r.p()->x;
    f.y = r.p()->y - 10;
    r.frames();
    EXPECT_GE(r.dist_to_snail(), 375 - 1e-6);
    r.g.create<destroyed_AI>(700, 400, "Instances");
    r.g.create<destroyed_AI>(900, 400, "Instances");
    r.frames();
    EXPECT_DOUBLE_EQ(f.x, 500);
    EXPECT_DOUBLE_EQ(f.y, 500);
    EXPECT_EQ(f.mode, 1);
}

}  // namespace
}  // namespace vk
