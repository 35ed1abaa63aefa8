#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "player/camera.hpp"
#include "player/camera_variants.hpp"
#include "player/camera_zones.hpp"

namespace vk {
namespace {

// A stand-in for the snail: a 40 by 40 box centred on its position that moves by its speeds, with
// the named fields the camera and its neighbours read.
class stand_in_player : public Instance {
public:
    // These are reached through the field names bound in register_stand_in, so a member renamed
    // here must be changed there as well.
    double dead = -1, victory = -1, lookdir = 1;
    bool inbubble = false;
    // The sprite is looked up by name when an instance is created, so register_stand_in must have
    // added it by then. It gives the snail the box on which the zone test's frame numbers depend.
    void create() override { sprite_index = game().sprites.find("spr_stand_in"); }
};

// Stand-ins for the story kinds the camera looks up by name.
class stand_in_defeat : public Instance {};
class stand_in_dance : public Instance {};

// Says when the player kind is registered relative to the camera kinds. The zone test runs both
// orders and expects the same frame numbers from each; with none, a lookup of "player" by name
// finds no kind.
enum class PlayerKind { before_camera, after_camera, none };

// The kind is added before its fields are bound to it. An origin of 20 in a 40 px sprite makes the
// box run from x - 20 to x + 20, and likewise in y.
void register_stand_in(Game& g) {
    g.kinds.add<stand_in_player>("player");
    g.kinds.field("dead", &stand_in_player::dead);
    g.kinds.field("victory", &stand_in_player::victory);
    g.kinds.field("lookdir", &stand_in_player::lookdir);
    g.kinds.field("inbubble", &stand_in_player::inbubble);
    SpriteDef d;
    d.name = "spr_stand_in";
    d.width = d.height = 40;
    d.xorigin = d.yorigin = 20;
    g.sprites.add(std::move(d));
}

// One room of play of the given size, with the camera kinds registered and, unless told otherwise,
// the stand-in player kind registered before them.
struct World {
    test::Harness h;
    explicit World(int room_w = 8000, int room_h = 3000, PlayerKind pk = PlayerKind::before_camera,
                   std::vector<PlacedInstance> placed = {}) {
        // The order below matters: placed instances name their kinds as strings, so the kinds are
        // registered before the room is added and started. Room 0 is the one added here.
        Game& game = g();
        if (pk == PlayerKind::before_camera) register_stand_in(game);
        register_camera(game);
        if (pk == PlayerKind::after_camera) register_stand_in(game);
        game.kinds.add<stand_in_defeat>("destroyed_boss_parent");
        game.kinds.add<stand_in_dance>("mr_dance");
        RoomDef r;
        r.name = "play";
        r.width = room_w;
        r.height = room_h;
        // Both layers are needed: players and cameras are created on "Player", zones and story
        // kinds on "Instances".
        r.layers = {LayerDef{"Player", 0}, LayerDef{"Instances", 0}};
        r.instances = std::move(placed);
        game.add_room(r);
        game.start(0);
    }
    Game& g() { return h.g(); }
    Globals& gl() { return g().state<Globals>(); }
    stand_in_player* player(double x, double y) { return g().create<stand_in_player>(x, y, "Player"); }
    // Returns the camera already in the room if there is one, a variant included, and otherwise
    // creates one. Tests that want a variant therefore create it by name instead of calling this.
    camera_control* cam() { return ensure_camera(g(), "Player"); }
    void frames(int n) { h.frames(n); }
};

// Compares exactly, without a tolerance: it is used to show that a view was not touched at all,
// not that it is close.
bool same_view(const View& a, const View& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.angle == b.angle;
}

// ---------------------------------------------------------------- zoom

struct ZoomCase {
    // frames_to_reach is the distance from 1 to the target divided by a quarter of zoom_speed. For
    // 0.7 at 0.04 that is 0.3 / 0.01 = 30 frames; for 0.5 at 0.02 it is 0.5 / 0.005 = 100.
    double target, zoom_speed;
    int frames_to_reach;
};

TEST(CameraZoom, LinearZoomWalksToTheTargetAndStopsOnItWhileTheZoomEasesBehind) {
    const ZoomCase cases[] = {{0.7, 0.04, 30}, {1.2, 0.04, 20}, {0.7, 0.08, 15}, {0.5, 0.02, 100}};
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target) + " rate " + std::to_string(c.zoom_speed));
        World w;
        w.player(3000, 1500);
        camera_control* cam = w.cam();
        w.frames(1);  // the first frame jumps to the target of 1
        cam->cam_zoom_target = c.target;
        cam->cam_zoom_speed = c.zoom_speed;
        // The linear zoom moves by a quarter of the zoom speed each frame, 0.01 at the usual 0.04,
        // downward for targets below 1 and upward for those above.
        const double walk = c.zoom_speed / 4, dir = c.target < 1 ? -1 : 1;
        double zoom = 1;
        // Ten frames past the arrival show that the walk does not overshoot or swing around the
        // target.
        for (int f = 1; f <= c.frames_to_reach + 10; ++f) {
            w.frames(1);
            if (f < c.frames_to_reach) {
                EXPECT_NEAR(cam->cam_zoom_linear, 1 + dir * walk * f, 1e-9) << "frame " << f;
                EXPECT_NE(cam->cam_zoom_linear, c.target) << "frame " << f;
            } else {
                // An exact comparison on purpose: repeated steps of 0.01 gather rounding errors,
                // so the walk has to land on the target value itself.
                EXPECT_EQ(cam->cam_zoom_linear, c.target) << "stops on the target, frame " << f;
            }
            // Eases toward the linear value already moved in this frame, so walking comes before
            // easing. In the first case the first frame gives 0.99 for the walk and 1 - 0.01 x
            // 0.04 = 0.9996 for the zoom, a view 1919.232 px wide.
            zoom += (cam->cam_zoom_linear - zoom) * c.zoom_speed;
            EXPECT_NEAR(cam->cam_zoom, zoom, 1e-12) << "frame " << f;
            EXPECT_NEAR(w.g().view().w, 1920 * cam->cam_zoom, 1e-9);
            EXPECT_NEAR(w.g().view().h, 1080 * cam->cam_zoom, 1e-9);
        }
    }
}

TEST(CameraZoom, FirstFrameWithAPlayerJumpsToTheTargetThenEases) {
    World w;
    camera_control* cam = w.cam();
    // Set before any player exists, so the later jump must pick up the current target and not the
    // starting zoom of 1.
    cam->cam_zoom_target = 0.7;
    w.frames(3);  // no player yet: nothing happens
    EXPECT_FALSE(cam->firstSetupDone);
    EXPECT_EQ(cam->cam_zoom, 1);
    auto* p = w.player(3000, 1500);
    w.frames(1);
    EXPECT_TRUE(cam->firstSetupDone);
    EXPECT_EQ(cam->cam_zoom, 0.7);
    EXPECT_EQ(cam->camx, p->x);
    EXPECT_EQ(cam->camy, p->y);
    auto centre = loca(w.g()).hooks.camera_centre(w.g());
    EXPECT_EQ(centre.first, cam->camx) << "text objects drift with the camera's unshaken centre";
    EXPECT_EQ(centre.second, cam->camy);
    // Exactly one walking step of 0.01 below 0.7, so the linear zoom arrives within this frame and
    // the eased zoom becomes 0.7 - 0.0004 = 0.6996.
    cam->cam_zoom_target = 0.69;
    w.frames(1);
    EXPECT_NEAR(cam->cam_zoom, 0.7 - 0.01 * 0.04, 1e-12) << "4 % of the way to the walked value";
}

// ---------------------------------------------------------------- shake

struct ShakeCase {
    // max_off is shake x setting / 2 / zoom, and max_rot is shake x setting x 0.0075 degrees, with
    // no zoom in it. For shake 40, setting 1 and zoom 2 that makes 40 / 2 / 2 = 10 px and 0.3
    // degrees.
    double shake, setting, zoom, max_off, max_rot;
};

TEST(CameraShake, OffsetsAndRotationStayWithinTheirBounds) {
    const ShakeCase cases[] = {
        {100, 1, 1, 50, 0.75}, {100, 2, 1, 100, 1.5}, {100, 0, 1, 0, 0}, {100, 1, 0.5, 100, 0.75}, {40, 1, 2, 10, 0.3},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE("shake " + std::to_string(c.shake) + " setting " + std::to_string(c.setting) + " zoom " +
                     std::to_string(c.zoom));
        World w;
        w.player(3000, 1500);
        camera_control* cam = w.cam();
        // Set before the first frame so the camera jumps to this zoom. If it eased there instead,
        // the offset bound, which depends on the zoom, would change during the run.
        cam->cam_zoom_target = c.zoom;
        w.frames(1);
        w.gl().setting_screenshake = c.setting;
        double seen_off = 0, seen_rot = 0;
        for (int f = 0; f < 300; ++f) {
            // Written again before each frame because a frame takes a tenth off the shake;
            // otherwise the bounds would soon be far too wide to test anything.
            screenshake(w.g()) = c.shake;
            w.frames(1);
            ASSERT_LE(std::abs(cam->cam_off_x), c.max_off);
            ASSERT_LE(std::abs(cam->cam_off_y), c.max_off);
            ASSERT_LE(std::abs(cam->cam_off_rot), c.max_rot);
            seen_off = std::max({seen_off, std::abs(cam->cam_off_x), std::abs(cam->cam_off_y)});
            seen_rot = std::max(seen_rot, std::abs(cam->cam_off_rot));
            const View& v = w.g().view();
            // The view's position is its top left corner: the centre less half the size, plus the
            // shake offset. The offset goes into the view while camx and camy stay unshaken.
            EXPECT_NEAR(v.x, cam->camx - cam->camw / 2 + cam->cam_off_x, 1e-9);
            EXPECT_NEAR(v.y, cam->camy - cam->camh / 2 + cam->cam_off_y, 1e-9);
            EXPECT_NEAR(v.angle, cam->cam_off_rot, 1e-12);
            EXPECT_NEAR(screenshake(w.g()), c.shake * 0.9, 1e-9);
        }
        // The draws cover their range, not a sliver of it.
        EXPECT_GE(seen_off, 0.8 * c.max_off);
        EXPECT_GE(seen_rot, 0.8 * c.max_rot);
    }
}

TEST(CameraShake, DecaysOnlyWhileThereIsAPlayer) {
    World w;
    camera_control* cam = w.cam();
    EXPECT_EQ(screenshake(w.g()), 0) << "the camera's creation puts the shake to rest";
    // Has to come after the camera is created, since its creation sets the shake to 0.
    screenshake(w.g()) = 100;
    const View before = w.g().view();
    w.frames(10);
    EXPECT_EQ(screenshake(w.g()), 100) << "no player: no decay";
    EXPECT_TRUE(same_view(before, w.g().view())) << "no player: the view stays";
    w.player(3000, 1500);
    w.frames(10);
    EXPECT_NEAR(screenshake(w.g()), 100 * std::pow(0.9, 10), 1e-9);
    EXPECT_NEAR(screenshake(w.g()), 34.87, 0.01);
    // By now 310 frames have decayed the shake to 100 x 0.9^310, about 6.5e-13, well under the
    // limit. It fades out gradually and need not reach exactly 0.
    w.frames(300);
    EXPECT_LT(screenshake(w.g()), 1e-9);
    EXPECT_LT(std::abs(cam->cam_off_x), 1e-9);
}

// ---------------------------------------------------------------- following

TEST(CameraFollow, TrailsAMovingPlayerBySteadyEasing) {
    World w;  // 8000 x 3000: the camera follows the snail itself on both axes
    auto* p = w.player(1000, 1500);
    p->hspeed = 5;
    camera_control* cam = w.cam();
    w.frames(1);
    EXPECT_EQ(cam->camx, p->x) << "the first frame jumps to the moved snail";
    // The snail ends at x 3005 and the camera at about 2885, so the view spans roughly 1925 to
    // 3845. That is clear of the room's edges, and no clamping disturbs the measured lag.
    w.frames(400);
    // Easing by 0.04 toward a point moving 5 px per frame settles 5 x 0.96 / 0.04 px behind it.
    EXPECT_NEAR(p->x - cam->camx, 120, 0.01);
    EXPECT_EQ(cam->camy, 1500);
    EXPECT_NEAR(w.g().view().x, cam->camx - 960, 1e-9);
    EXPECT_NEAR(w.g().view().y, 1500 - 540, 1e-9);
    p->hspeed = 0;
    w.frames(600);
    EXPECT_NEAR(cam->camx, p->x, 1e-6) << "comes to rest on a resting snail";
}

TEST(CameraFollow, SmallRoomsPullTheFollowedPointTowardTheirCentre) {
    struct Case {
        int w, h;
        double sx, sy;
    };
    // sx and sy are the share by which the followed point is drawn to the room's centre. It falls
    // in a straight line from 0.5 at 1920 px to 0 at 2670 px in width, and from 0.5 at 1080 px to
    // 0 at 1580 px in height. It is capped at both ends: a height of 900 still gives 0.5, a width
    // of 9000 gives 0.
    const Case cases[] = {{1920, 1080, 0.5, 0.5}, {2295, 1330, 0.25, 0.25}, {2670, 1580, 0, 0}, {9000, 900, 0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        World w(c.w, c.h);
        camera_control* cam = w.cam();
        EXPECT_DOUBLE_EQ(cam->smoothityx, c.sx);
        EXPECT_DOUBLE_EQ(cam->smoothityy, c.sy);
    }
    World w(2295, 1330);
    w.player(1300, 700);
    camera_control* cam = w.cam();
    w.frames(1);
    // The room's centre is (1147.5, 665), so a quarter of the way from the snail gives (1261.875,
    // 691.25). The two axes are worked out separately.
    EXPECT_DOUBLE_EQ(cam->targetx, 1300 + (1147.5 - 1300) * 0.25);
    EXPECT_DOUBLE_EQ(cam->targety, 700 + (665 - 700) * 0.25);
}

TEST(CameraFollow, LooksAheadOfABubblesFlight) {
    World w(8000, 6000);
    auto* p = w.player(4000, 3000);
    camera_control* cam = w.cam();
    w.frames(1);
    p->vspeed = -4;
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targety, p->y) << "no look-ahead outside a bubble";
    p->inbubble = true;
    w.frames(1);
    // The look-ahead is 50 frames of the current speed times the zoom: -4 x 50 = -200 at zoom 1.
    EXPECT_DOUBLE_EQ(cam->targety, p->y - 200);
    // All three zoom values are set together so that the zoom stays at 0.5 during the next frame.
    // Setting cam_zoom alone would let it ease back toward the linear value.
    cam->cam_zoom = cam->cam_zoom_linear = cam->cam_zoom_target = 0.5;
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targety, p->y - 100) << "scaled by the zoom";
}

TEST(CameraFollow, CatchesUpWithASnailOutsideTheView) {
    World w;
    auto* p = w.player(2000, 1500);
    camera_control* cam = w.cam();
    w.frames(1);
    // With the centre at 2000 and a view 1920 px wide, the right edge lies at 2960, so 2500 is
    // inside it.
    p->x = 2500;  // still in view: easing alone
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->camx, 2000 + 500 * 0.04);
    const double c0 = cam->camx;
    p->x = 5000;  // out of view: a second easing by 0.1
    w.frames(1);
    // The two easings run one after the other, the second starting from the result of the first:
    // 2020 goes to 2139.2 and then to 2425.28.
    const double c1 = c0 + (5000 - c0) * 0.04;
    EXPECT_DOUBLE_EQ(cam->camx, c1 + (5000 - c1) * 0.1);
    EXPECT_DOUBLE_EQ(cam->camy, 1500);
}

TEST(CameraFollow, LocksUseTheTargetOffsetAndStayInTheRoom) {
    World w;
    w.player(1000, 1500);
    camera_control* cam = w.cam();
    cam->cam_lock_x = 3000;
    cam->cam_target_offset_x = 100;
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targetx, 3100) << "the target offset itself, not the eased one";
    EXPECT_DOUBLE_EQ(cam->targety, 1500);
    // With the offset of 100 still in force the locked point would be 8000, on the room's edge. It
    // is held half a view inside, at 7040.
    cam->cam_lock_x = 7900;
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targetx, 8000 - 960);
}

TEST(CameraFollow, BossDefeatAndDancePuppetAreFollowedByName) {
    World w;
    auto* p = w.player(2000, 1500);
    camera_control* cam = w.cam();
    w.frames(1);
    Instance* dance = w.g().create_by_name("mr_dance", 2500, 1600, "Instances");
    // The followed point moves 0.4 of the way from the snail to the puppet, to (2200, 1540).
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targetx, 2000 + 500 * 0.4);
    EXPECT_DOUBLE_EQ(cam->targety, 1500 + 100 * 0.4);
    dance->y = 1500 + 800;  // 800 px away vertically: too far
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->targetx, 2000);
    dance->instance_destroy();

    Instance* defeat = w.g().create_by_name("destroyed_boss_parent", 6000, 1000, "Instances");
    w.frames(1);
    EXPECT_TRUE(cam->bossbode);
    EXPECT_DOUBLE_EQ(cam->targetx, 6000);
    EXPECT_DOUBLE_EQ(cam->targety, 1000);
    defeat->instance_destroy();
    // Moves the snail far away to show that it no longer steers the camera once a defeat has been
    // followed, even after the defeat instance is gone.
    p->x = 500;
    w.frames(600);
    EXPECT_DOUBLE_EQ(cam->targetx, 6000) << "rests on the defeat's last point";
    EXPECT_NEAR(cam->camx, 6000, 1e-6);
}

// ---------------------------------------------------------------- room bounds

TEST(CameraBounds, ViewStaysInTheRoomAndIsCentredWhereTheRoomIsSmaller) {
    struct Case {
        const char* name;
        int rw, rh;
        double px, py, zoom, camx, camy;
    };
    // The centre stays half a view from each edge, and an axis on which the room is smaller than
    // the view gets the room's middle. At zoom 0.5 the view is 960 by 540, so in the 1200 by 700
    // room the centre may reach 1200 - 480 = 720 and 700 - 270 = 430. At zoom 1.2 the 2304 by 1296
    // view would fit the large room, yet the middle is expected and not the clamped corner
    // position 1152, 648.
    const Case cases[] = {
        {"large room, top-left corner", 4000, 3000, 100, 100, 1, 960, 540},
        {"large room, bottom-right corner", 4000, 3000, 3950, 2950, 1, 3040, 2460},
        {"large room, inside", 4000, 3000, 2000, 1500, 1, 2000, 1500},
        {"room smaller than the view", 1200, 700, 50, 50, 1, 600, 350},
        {"room smaller than the view, other corner", 1200, 700, 1150, 650, 1, 600, 350},
        {"narrower but taller", 1200, 3000, 1100, 2900, 1, 600, 2460},
        {"exactly the view", 1920, 1080, 1800, 1000, 1, 960, 540},
        {"small room zoomed in", 1200, 700, 1150, 650, 0.5, 720, 430},
        {"zoomed out: the room's middle", 4000, 3000, 100, 100, 1.2, 2000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(c.rw, c.rh);
        w.player(c.px, c.py);
        camera_control* cam = w.cam();
        cam->cam_zoom_target = c.zoom;
        w.frames(600);
        EXPECT_NEAR(cam->camx, c.camx, 1e-6);
        EXPECT_NEAR(cam->camy, c.camy, 1e-6);
        const View& v = w.g().view();
        EXPECT_NEAR(v.x, c.camx - 960 * c.zoom, 1e-6);
        EXPECT_NEAR(v.y, c.camy - 540 * c.zoom, 1e-6);
        EXPECT_TRUE(std::isfinite(cam->targetx) && std::isfinite(cam->targety));
    }
}

TEST(CameraBounds, PointInViewIsStrictAndUsesTheUnshakenRectangle) {
    World w;
    camera_control* cam = w.cam();
    // No player is created and no frame is run, so these values stay as written. At zoom 1 the
    // rectangle is 40 to 1960 by 60 to 1140, and a margin of 60 moves its left edge to -20. Points
    // on an edge count as outside.
    cam->camx = 1000;
    cam->camy = 600;
    cam->cam_off_x = 500;  // shake is left out
    struct Case {
        double x, y, margin;
        bool in;
    };
    const Case cases[] = {{1000, 600, 0, true},  {40, 600, 0, false},    {40.01, 600, 0, true}, {-20, 600, 60, false},
                          {-19.9, 600, 60, true}, {1960, 600, 0, false}, {1000, 60, 0, false}, {1000, 1140, 0, false},
                          {1000, 1139.9, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cam->is_point_in_view(c.x, c.y, c.margin), c.in) << c.x << ", " << c.y << " margin " << c.margin;
}

// ---------------------------------------------------------------- glitch

TEST(CameraGlitch, JoltsShakeShaderZoomAndCentreByStrength) {
    for (double s : {0.0, 0.5, 1.0, 2.0}) {
        SCOPED_TRACE("strength " + std::to_string(s));
        World w;
        camera_control* cam = w.cam();
        // The jolts are random, so each strength is drawn 50 times, with the state reset before
        // each draw so that the bounds describe a single jolt.
        for (int k = 0; k < 50; ++k) {
            screenshake(w.g()) = 0;
            w.gl().level_flicker = 5;  // out of range: shows whether the jolt wrote it
            cam->cam_zoom = cam->cam_zoom_linear = 1;
            cam->camx = 3000;
            cam->camy = 1500;
            glitch(w.g(), s);
            const Globals& gl = w.gl();
            EXPECT_GE(gl.screenshake, 0);
            EXPECT_LE(gl.screenshake, 120 * s);
            // Strength shifts this range and does not widen it: it is -0.1 to 0.1 at strength 1
            // and -0.2 to 0 at strength 2, always 0.2 across.
            EXPECT_GE(gl.glitchA, -0.1 * s);
            EXPECT_LT(gl.glitchA, 0.2 - 0.1 * s);
            if (s == 0) EXPECT_EQ(gl.level_flicker, 5) << "a chance of 0 never fails the lights";
            else EXPECT_TRUE(gl.level_flicker == 5 || (gl.level_flicker >= 0 && gl.level_flicker < 1));
            // The zoom bounds do not grow with the strength. Both zoom values must be jolted
            // alike, or the eased one would start at once to move toward the other.
            EXPECT_GT(cam->cam_zoom, 0.69);
            EXPECT_LE(cam->cam_zoom, 1);
            EXPECT_EQ(cam->cam_zoom, cam->cam_zoom_linear);
            EXPECT_LE(std::abs(cam->camx - 3000), 100 * s);
            EXPECT_LE(std::abs(cam->camy - 1500), 100 * s);
        }
    }
}

// ---------------------------------------------------------------- variants

TEST(CameraVariants, RunWithoutPlayerOrCameraAndStartFollowingOnceOneComes) {
    const char* kinds[] = {"camera_control", "camera_control_crazy", "camera_control_brain_room",
                           "camera_control_trailer"};
    // Each kind runs in a room with no player instance and again in a game where the player kind
    // is not even registered, because the lookup by name has to cope with both.
    for (const char* kind : kinds)
        for (PlayerKind pk : {PlayerKind::before_camera, PlayerKind::none}) {
            SCOPED_TRACE(std::string(kind) + (pk == PlayerKind::none ? ", no player kind" : ", no player"));
            World w(3000, 2000, pk);
            glitch(w.g(), 1);  // no camera at all: shake, shader and lights only
            glitch(w.g(), 2);
            EXPECT_EQ(camera(w.g()), nullptr);
            Instance* c = w.g().create_by_name(kind, 0, 0, "Player");
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(camera(w.g()), c) << "looked up as the room's camera";
            EXPECT_EQ(ensure_camera(w.g(), "Player"), c) << "no second camera next to a variant";
            screenshake(w.g()) = 50;
            glitch(w.g(), 1);
            // Read after the jolt, which may itself change the shake; the 60 frames without a
            // player must then leave this value as it is.
            const double shake = screenshake(w.g());
            const View before = w.g().view();
            w.frames(60);
            EXPECT_TRUE(same_view(before, w.g().view()));
            EXPECT_EQ(screenshake(w.g()), shake);
            if (pk == PlayerKind::none) continue;
            w.player(2500, 1500);
            w.frames(1);
            EXPECT_FALSE(same_view(before, w.g().view())) << "follows once a player exists";
            EXPECT_TRUE(std::isfinite(w.g().view().x) && std::isfinite(w.g().view().y));
        }
}

TEST(CameraVariants, UpsideDownCameraTurnsTheViewAndShakesWithoutTheSetting) {
    World w;
    w.player(3000, 1500);
    Instance* c = w.g().create_by_name("camera_control_crazy", 0, 0, "Player");
    // An unchecked cast: it relies on the variant deriving from camera_control, so the name passed
    // above must remain one of the camera kinds.
    auto* cam = static_cast<camera_control*>(c);
    w.frames(1);
    EXPECT_EQ(w.g().view().angle, 180);
    EXPECT_EQ(cam->camx, 3000);
    // At this setting the ordinary camera would have no offset or rotation. The bounds below are
    // those it has at setting 1 and zoom 1, here measured around 180 degrees.
    w.gl().setting_screenshake = 0;
    // The bounds alone would pass for a camera that does not shake, so at least one frame must
    // leave 180 degrees.
    bool shook = false;
    for (int f = 0; f < 50; ++f) {
        screenshake(w.g()) = 100;
        w.frames(1);
        ASSERT_LE(std::abs(w.g().view().angle - 180), 0.75);
        ASSERT_LE(std::abs(cam->cam_off_x), 50);
        shook = shook || w.g().view().angle != 180;
    }
    EXPECT_TRUE(shook) << "the player's shake setting does not apply";
}

TEST(CameraVariants, BrainRoomZoomFollowsTheSnailAcrossTheRoomAndNeverDropsBelowAQuarter) {
    struct Case {
        double px, zoom_target;
    };
    // The target falls in a straight line from 2 in the middle of the room to 0.25 at either side:
    // 2 - 1.75 x |px - 2000| / 2000. At 1000 that is 2 - 0.875 = 1.125. Positions outside the
    // room, which would give less, stay at 0.25.
    const Case cases[] = {{2000, 2}, {1000, 1.125}, {3000, 1.125}, {0, 0.25}, {4000, 0.25}, {-1000, 0.25},
                          {-100000, 0.25}, {9000, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE("snail at " + std::to_string(c.px));
        World w(4000, 3000);
        auto* p = w.player(c.px, 1500);
        auto* cam = static_cast<camera_control*>(w.g().create_by_name("camera_control_brain_room", 0, 0, "Player"));
        w.frames(1);
        EXPECT_NEAR(cam->cam_zoom_target, c.zoom_target, 1e-12);
        for (int f = 0; f < 200; ++f) {
            // A jolt can lower the zoom directly, past the limit on the target, so repeating it
            // tests the floor on the zoom values themselves. At 0.25 the view is 1920 x 0.25 = 480
            // px wide.
            if (f % 20 == 0) glitch(w.g(), 2);
            w.frames(1);
            ASSERT_GE(cam->cam_zoom, 0.25);
            ASSERT_GE(cam->cam_zoom_linear, 0.25);
            ASSERT_GE(w.g().view().w, 480);
        }
        EXPECT_EQ(p->x, c.px);
    }
}

TEST(CameraVariants, BrainRoomViewRestsAgainstTheLowerEdge) {
    World w(4000, 6000);
    w.player(2000, 3000);  // the middle: zoom 2, a view of 3840 x 2160
    auto* cam = static_cast<camera_control*>(w.g().create_by_name("camera_control_brain_room", 0, 0, "Player"));
    w.frames(300);
    EXPECT_DOUBLE_EQ(cam->cam_zoom, 2);
    // The snail is at y 3000, but the centre is half the view's 2160 px above the bottom edge, at
    // 4920: this variant does not follow the snail vertically here.
    EXPECT_DOUBLE_EQ(cam->camy, 6000 - 1080);
    EXPECT_NEAR(cam->camx, 2000, 1.25);
}

TEST(CameraVariants, TrailerCameraIsSteeredByMouseAndKeypad) {
    World w;
    auto* p = w.player(2000, 1500);
    auto* cam = static_cast<camera_control_trailer*>(w.g().create_by_name("camera_control_trailer", 0, 0, "Player"));
    w.frames(1);

    // Scroll speed 4: following at 0.16 per frame, the zoom walk 0.04 per frame.
    cam->TRAILER_CAM_SCROLL_SPEED = 4;
    cam->TRAILER_CAM_ZOOM = 0.8;
    p->x = 2500;
    w.frames(1);
    EXPECT_DOUBLE_EQ(cam->camx, 2000 + 500 * 0.16);
    EXPECT_NEAR(cam->cam_zoom_linear, 0.96, 1e-12);
    // Back to 1 so that the wheel steps below multiply from a known zoom.
    cam->TRAILER_CAM_SCROLL_SPEED = 1;
    cam->TRAILER_CAM_ZOOM = 1;

    // Three wheel steps down, then three up.
    for (int i = 0; i < 3; ++i) w.h.input->add({w.h.next_frame() + i, ScriptedInput::Event::wheel_down});
    w.frames(3);
    EXPECT_NEAR(cam->TRAILER_CAM_ZOOM, std::pow(1.05, 3), 1e-12);
    for (int i = 0; i < 3; ++i) w.h.input->add({w.h.next_frame() + i, ScriptedInput::Event::wheel_up});
    w.frames(3);
    EXPECT_NEAR(cam->TRAILER_CAM_ZOOM, 1, 1e-12);

    // Other writers of the zoom target have no effect.
    cam->cam_zoom_target = 0.5;
    w.frames(1);
    EXPECT_EQ(cam->cam_zoom_target, cam->TRAILER_CAM_ZOOM);

    // Keypad plus doubles the scroll speed; keypad 6 moves the followed point by 0.05 of the view.
    const int f = w.h.next_frame();
    w.h.input->key_down(f, 107);
    w.h.input->key_down(f, 102);
    const double camw_before = cam->camw;  // the share is of the previous frame's view
    w.frames(1);
    EXPECT_EQ(cam->TRAILER_CAM_SCROLL_SPEED, 2);
    EXPECT_DOUBLE_EQ(cam->TRAILER_CAM_OFFSET_X, 0.05);
    EXPECT_DOUBLE_EQ(cam->targetx, p->x + 0.05 * camw_before);
    w.frames(1);
    EXPECT_EQ(cam->TRAILER_CAM_SCROLL_SPEED, 2) << "only a fresh press counts";

    // Keypad 7 freezes the horizontal axis.
    w.h.input->key_down(w.h.next_frame(), 103);
    w.frames(1);
    // Taken after the frame that handled the key, when the axis is already frozen. The snail's
    // jump to 4000 must then leave it alone, while the vertical axis goes on following.
    const double frozen = cam->targetx;
    p->x = 4000;
    w.frames(5);
    EXPECT_TRUE(cam->TRAILER_CAM_FREEZE_X);
    EXPECT_EQ(cam->targetx, frozen);
    EXPECT_NEAR(cam->targety, p->y, 1e-6);

    // Holding the middle button zooms out, never without bound.
    w.h.input->add({w.h.next_frame(), ScriptedInput::Event::mouse_down, 3});
    w.frames(2);
    EXPECT_NEAR(cam->TRAILER_CAM_ZOOM, 1.005 * 1.005, 1e-12);
    // Each held frame multiplies the zoom by 1.005, which over 5000 frames would pass 10^10
    // without the limit.
    w.frames(5000);
    EXPECT_EQ(cam->TRAILER_CAM_ZOOM, camera_control_trailer::max_trailer_zoom);
    EXPECT_TRUE(std::isfinite(w.g().view().x));
}

// ---------------------------------------------------------------- zoom zones

PlacedInstance zone(const char* kind, double x, double y, double scale) {
    // x and y are the zone's top left corner and scale multiplies a 60 px square, so a scale of 5
    // covers 300 px. The layer has to be one that World declares.
    PlacedInstance z;
    z.kind = kind;
    z.x = x;
    z.y = y;
    z.xscale = z.yscale = scale;
    z.layer = "Instances";
    return z;
}

TEST(CameraZones, ZonesSetTheTargetsWhileTouchedAndTheTargetsOutlastThem) {
    for (PlayerKind pk : {PlayerKind::before_camera, PlayerKind::after_camera}) {
        SCOPED_TRACE(pk == PlayerKind::before_camera ? "player kind registered first" : "player kind registered later");
        // A 300 px square zooming to 0.7 at x 1000..1300 and one back to 1 at x 2000..2300.
        World w(8000, 3000, pk, {zone("cam_zoom_70", 1000, 1200, 5), zone("cam_zoom_100", 2000, 1200, 5)});
        // The cast to cam_zoom_100 works for the 70 zone because the other zone kinds derive from
        // that one.
        auto* near_zone = static_cast<cam_zoom_100*>(w.g().first(w.g().kinds.find("cam_zoom_70")));
        ASSERT_NE(near_zone, nullptr);
        near_zone->cam_target_offset_x = 200;  // as room code does after creation
        near_zone->cam_target_offset_y = -50;
        auto* p = w.player(700, 1350);
        p->hspeed = 10;
        camera_control* cam = w.cam();
        // The snail's box (x - 20 .. x + 20) first meets the zone at x 990, frame 29; it leaves it at
        // x 1320, frame 62; it meets the second zone at x 1990, frame 129.
        for (int f = 1; f <= 140; ++f) {
            w.frames(1);
            // Fixes the snail's position first, so that a wrong frame number below points at the
            // zones and not at the movement. At frame 28 its right edge is at x 1000, merely
            // touching the zone, which does not count as a meeting.
            ASSERT_EQ(p->x, 700 + 10 * f);
            if (f < 29) {
                ASSERT_EQ(cam->cam_zoom_target, 1) << "frame " << f;
            } else if (f < 129) {
                // Covers frames 62 to 128 as well, when the snail touches no zone: leaving one
                // does not restore the earlier targets.
                ASSERT_EQ(cam->cam_zoom_target, 0.7) << "frame " << f;
                ASSERT_EQ(cam->cam_target_offset_x, 200);
                ASSERT_EQ(cam->cam_target_offset_y, -50);
            } else {
                ASSERT_EQ(cam->cam_zoom_target, 1) << "frame " << f;
                // The second zone's own offsets are 0, and it writes them over the 200 and -50
                // left by the first.
                ASSERT_EQ(cam->cam_target_offset_x, 0);
                ASSERT_EQ(cam->cam_target_offset_y, 0);
            }
            if (f == 29) {
                EXPECT_NEAR(cam->cam_zoom_linear, 0.99, 1e-12) << "acts in the same frame's end step";
            }
        }
        EXPECT_EQ(cam->cam_speed, 0.05) << "zones leave the rates alone";
        EXPECT_EQ(cam->cam_lock_x, -1) << "zones leave the locks alone";
    }
}

TEST(CameraZones, EveryZoneKindHandsItsZoomAndAZoneUnderTheStartActsAtOnce) {
    struct Case {
        const char* kind;
        double zoom;
    };
    // The zoom has to be read from the kind, not from its name: cam_zoom_130 hands over 1.2.
    const Case cases[] = {{"cam_zoom_100", 1},  {"cam_zoom_130", 1.2}, {"cam_zoom_95", 0.95},
                          {"cam_zoom_90", 0.9}, {"cam_zoom_80", 0.8},  {"cam_zoom_70", 0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A scale of 4 covers x 2900 to 3140 and y 1400 to 1640, so the snail at (3000, 1500)
        // stands inside from the start.
        World w(8000, 3000, PlayerKind::before_camera, {zone(c.kind, 2900, 1400, 4)});
        Instance* z = w.g().first(w.g().kinds.find(c.kind));
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(z->is(w.g().kinds.find("cam_zoom_100")));
        const FieldDesc* f = w.g().kinds.find_field(z->kind(), "zoom");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get(*z).real(), c.zoom);
        EXPECT_FALSE(z->visible);
        w.player(3000, 1500);
        w.frames(1);  // a zone without a camera does nothing
        camera_control* cam = w.cam();
        // The zone must write the target before the camera's first jump reads it; otherwise the
        // camera would jump to 1 and then ease toward the zone's zoom.
        w.frames(1);
        EXPECT_EQ(cam->cam_zoom_target, c.zoom);
        EXPECT_EQ(cam->cam_zoom, c.zoom) << "the first frame jumps to a zone under the snail";
    }
}

}  // namespace
}  // namespace vk
