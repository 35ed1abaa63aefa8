// The on-screen buttons and the virtual joystick, driven by scripted touches in a room with the snail.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "runtime/by_name.hpp"
#include "core/seams.hpp"
#include "../player/snail_support.hpp"
#include "input/touch_controls.hpp"
#include "input/touch_sprites.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

using E = ScriptedInput::Event;

struct Touch : ::testing::Test {
    test::SnailRoom r{"test_flat"};
    Globals& gl = r.gl();
    KeyMap* keys = r.g.first<KeyMap>();
    Joystick* stick = r.g.first<Joystick>();

    void SetUp() override {
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(stick, nullptr);
        r.frames(2);
        ASSERT_FALSE(keys->bForceNotDraw);  // the room with the snail shows them
    }
    // What a GUI pass computes; the steps test against it.
    void gui_pass() {
        keys->compute_drawn();
        stick->compute_drawn();
    }
    // A touch point going down or moving (touch_down on a held point moves it), then one frame.
    void touch(int n, double x, double y) {
        r.h.input->add({r.h.next_frame(), E::touch_down, n, x, y});
        r.frames();
    }
    void lift(int n) {
        r.h.input->add({r.h.next_frame(), E::touch_up, n, 0, 0});
        r.frames();
    }
};

TEST_F(Touch, TheControlsShowAfterATouchAndHideAgainOnAKeyOrPadPress) {
    // A keyboard player's screen has nothing over it: the controls are drawn once the game is
    // touched (or clicked, which the platform gives as touch 0) and until a key or pad button goes down.
    EXPECT_FALSE(gl.onscreen_controls_shown) << "nothing is drawn before the first touch";
    touch(0, 1200, 300);
    EXPECT_TRUE(gl.onscreen_controls_shown);
    lift(0);
    EXPECT_TRUE(gl.onscreen_controls_shown) << "lifting the finger keeps them";
    r.h.input->key_down(r.h.next_frame(), 39);
    r.frames();
    EXPECT_FALSE(gl.onscreen_controls_shown) << "a key press hides them";
    r.h.input->key_up(r.h.next_frame(), 39);
    touch(1, 900, 500);
    EXPECT_TRUE(gl.onscreen_controls_shown);
    lift(1);
    r.h.input->add({r.h.next_frame(), E::pad_connect, 1});
    r.frames();
    EXPECT_TRUE(gl.onscreen_controls_shown) << "a pad that only connects changes nothing";
    r.h.input->add({r.h.next_frame(), E::pad_down, gp::face1});
    r.frames();
    EXPECT_FALSE(gl.onscreen_controls_shown) << "a pad button hides them";
    // Hidden controls still answer a touch: the tap that shows them is not lost.
    gui_pass();
    touch(0, keys->menuKeyPosX, keys->menuKeyPosY);
    EXPECT_TRUE(keys->isMenuPressed);
    EXPECT_TRUE(gl.onscreen_controls_shown);
}

TEST(JoystickDirections, TheKnobsLeanGivesAtMostOneDirection) {
    struct Case {
        double dx, dy;  // knob minus base, y down
        const char* dir;
    } cases[] = {
        {60, -30, "Right"}, {-60, 30, "Left"}, {10, -60, "Up"}, {-10, 60, "Down"},
        {30, -40, ""},      // leans towards the horizontal but less than 50 along it
        {15, 49, ""},       {49, 0, ""}, {0, 0, ""},
        {33, 100, ""},      // exactly 0.33: neither side of the rule
    };
    test::SnailRoom r("test_flat");
    Joystick* j = r.g.first<Joystick>();
    ASSERT_NE(j, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        j->stickPosX = j->joystickPosX + c.dx;
        j->stickPosY = j->joystickPosY + c.dy;
        for (bool held : {false, true}) {
            j->bCheckTapPos = held;
            for (const char* d : {"Left", "Right", "Up", "Down"})
                EXPECT_EQ(j->checkJoystickDir(d), held && std::string(d) == c.dir) << d;
        }
        EXPECT_FALSE(j->checkJoystickDir("Jump"));
    }
}

TEST(LineCircle, PointsAlongTheLineOrNothing) {
    auto p = LineCircleIntersect(0, 0, 10, 0, 0, 30, 40);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[1].X, 6, 1e-9);  // the second point lies towards (30, 40)
    EXPECT_NEAR(p[1].Y, 8, 1e-9);
    EXPECT_NEAR(p[0].X, -6, 1e-9);
    EXPECT_TRUE(LineCircleIntersect(0, 0, 10, 5, 5, 5, 5).empty());    // the two points coincide
    EXPECT_TRUE(LineCircleIntersect(0, 0, 10, 20, 0, 20, 10).empty());  // the line misses
    auto t = LineCircleIntersect(0, 0, 10, 10, -5, 10, 5);               // a tangent: its point twice
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(t[0].X, 10);
    EXPECT_DOUBLE_EQ(t[1].Y, 0);
}

TEST_F(Touch, TheFixedStickIsTakenInsideItsRingOnlyOnceDrawnAndStopsAtTheRing) {
    gl.setting_mobile_control = 0;
    const double bx = stick->joystickPosX, by = stick->joystickPosY;
    touch(0, bx + 10, by);
    EXPECT_FALSE(stick->bCheckTapPos) << "before the first GUI pass no touch takes the stick";
    lift(0);
    gui_pass();
    touch(0, bx + 400, by);  // outside the ring
    EXPECT_FALSE(stick->bCheckTapPos);
    lift(0);
    touch(0, bx + 10, by);
    EXPECT_TRUE(stick->bCheckTapPos);
    touch(0, bx + 70, by - 20);  // the finger slides; the knob follows
    EXPECT_DOUBLE_EQ(stick->stickPosX, bx + 70);
    EXPECT_TRUE(stick->isRight());
    touch(0, bx + 1000, by);  // far beyond the ring: the knob stops on it
    EXPECT_NEAR(stick->stickPosX - bx, stick->drawJoyStickR, 1e-9);
    EXPECT_NEAR(stick->stickPosY, by, 1e-9);
    lift(0);
    EXPECT_FALSE(stick->bCheckTapPos);
    EXPECT_DOUBLE_EQ(stick->stickPosX, stick->joystickPosX);
}

TEST_F(Touch, TheMovingStickAppearsUnderTheFingerButNotOnTheButtons) {
    gl.setting_mobile_control = 1;
    gl.CustomKey_Moved_Joysick_OffsetX = 40;  // the offset cancels out while held
    gui_pass();
    touch(0, 1200, 300);  // empty screen in the right half
    ASSERT_TRUE(stick->bCheckTapPos);
    gui_pass();
    EXPECT_DOUBLE_EQ(stick->drawJoyStickPosX, 1200);
    EXPECT_DOUBLE_EQ(stick->drawJoyStickPosY, 300);
    lift(0);
    for (auto [x, y] : {std::pair{keys->drawJumpPosX, keys->drawJumpPosY}, {keys->menuKeyPosX, keys->menuKeyPosY}}) {
        touch(0, x, y);
        EXPECT_FALSE(stick->bCheckTapPos) << x << ", " << y;
        lift(0);
    }
}

TEST_F(Touch, AHoldIsLetGoWhenTheStickStopsReacting) {
    struct Case {
        const char* what;
        std::function<void(Game&, bool)> stop;
    } cases[] = {
        {"menu mode", [](Game& g, bool on) { mobile_key_menu_mode(g, on); }},
        {"hidden", [](Game& g, bool on) { mobile_key_draw_off(g, on); }},
        {"scheme 2", [](Game& g, bool on) { g.state<Globals>().setting_mobile_control = on ? 2 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.setting_mobile_control = 0;
        gui_pass();
        const double bx = stick->joystickPosX, by = stick->joystickPosY;
        touch(0, bx, by);
        touch(0, bx - 100, by);
        ASSERT_TRUE(stick->isLeft());
        c.stop(r.g, true);
        r.frames();
        lift(0);  // released while the stick does not react
        c.stop(r.g, false);
        r.frames();
        EXPECT_FALSE(stick->bCheckTapPos);
        EXPECT_FALSE(stick->isLeft()) << "the snail would walk on by itself";
    }
}

TEST_F(Touch, TheMenuKeyIsAPressEdgeAndTheJumpButtonsAreHeld) {
    gui_pass();
    touch(0, keys->menuKeyPosX, keys->menuKeyPosY);
    EXPECT_TRUE(keys->isMenuPressed);
    EXPECT_TRUE(keys->isBtnPressed("Menu"));
    lift(0);
    EXPECT_TRUE(in_room(r.g, "menu")) << "the menu key opens the pause menu (read by the next frame's controller)";
    menu_seam(r.g).open_close_pause_menu(r.g);
    r.frames();
    ASSERT_TRUE(in_room(r.g, "test_flat"));
    r.frames();
    EXPECT_FALSE(keys->isMenuPressed) << "only in the frame of the touch-down";

    touch(1, 900, 500);  // a finger already down slides onto the menu key
    touch(1, keys->menuKeyPosX, keys->menuKeyPosY);
    EXPECT_FALSE(keys->isMenuPressed);
    touch(1, keys->drawBigJumpPosX, keys->drawBigJumpPosY);  // and onto a jump button: held
    EXPECT_TRUE(keys->isBtnPressed("BigJump"));
    EXPECT_TRUE(keys->isBigJumpSwitch);
    touch(0, keys->drawJumpPosX, keys->drawJumpPosY);
    EXPECT_TRUE(keys->isBtnPressed("Jump"));
    EXPECT_TRUE(keys->isBtnPressed("BigJump"));
    EXPECT_TRUE(keys->isJumpSwitch);
    EXPECT_FALSE(keys->isBigJumpSwitch) << "with both held the small one's switch wins";
    lift(1);
    lift(0);
    EXPECT_FALSE(keys->isBtnPressed("Jump"));
    EXPECT_TRUE(keys->isJumpSwitch) << "the switches change only when a button is touched";
}

TEST_F(Touch, TheLeftAndRightKeysSteerInSchemeTwoOnly) {
    gl.setting_mobile_control = 2;
    gui_pass();
    const double lx = (keys->drawLBPosX1 + keys->drawLBPosX2) / 2, rx = (keys->drawRBPosX1 + keys->drawRBPosX2) / 2;
    touch(0, lx, keys->drawLBPosY);
    EXPECT_TRUE(keys->isBtnPressed("Left"));
    touch(0, rx, keys->drawRBPosY);
    EXPECT_FALSE(keys->isBtnPressed("Left"));
    EXPECT_TRUE(keys->isBtnPressed("Right"));
    gl.setting_mobile_control = 0;
    r.frames();
    EXPECT_FALSE(keys->isBtnPressed("Right"));
    lift(0);
}

TEST_F(Touch, AMenuPressDoesNotStayWhileTheButtonsAreHidden) {
    touch(0, keys->menuKeyPosX, keys->menuKeyPosY);
    ASSERT_TRUE(keys->isMenuPressed);
    mobile_key_draw_off(r.g, true);
    r.frames();
    EXPECT_FALSE(keys->isBtnPressed("Menu"));
}

TEST_F(Touch, MenuModeLeavesOnlyTheMenuKey) {
    gui_pass();
    mobile_key_menu_mode(r.g, true);
    touch(0, keys->drawBigJumpPosX, keys->drawBigJumpPosY);
    EXPECT_FALSE(keys->isBigJumpPressed);
    lift(0);
    touch(0, keys->menuKeyPosX, keys->menuKeyPosY);
    EXPECT_TRUE(keys->isMenuPressed);
}

// The game's setup has the keys' images painted ahead: after the first screen is shown they are in
// the atlas before anything draws them.
TEST(TouchSprites, TheSetupHasTheKeysPaintedAheadOnceTheFirstFrameIsShown) {
    test::Harness h(true);
    Game& g = h.g();
    const char* names[] = {touch_sprite::menu_key, touch_sprite::big_jump, touch_sprite::jump,
                           touch_sprite::left_key, touch_sprite::right_key};
    std::vector<SpriteId> ids;
    for (const char* n : names) ids.push_back(g.sprites.find(n));
    const std::vector<SpriteId>& asked = g.draw().sprites_to_paint_ahead();
    for (SpriteId s : ids) EXPECT_NE(std::find(asked.begin(), asked.end(), s), asked.end()) << g.sprites.get(s).name;
    g.start(g.room_id(start_room_name()));
    g.draw().record(true);
    EXPECT_TRUE(test::frames_until_painted(g, ids));
    for (const DrawRecord& r : g.draw().records()) {
        EXPECT_EQ(r.name.rfind("spr_mobile_", 0), std::string::npos) << r.name << " was drawn";
        EXPECT_EQ(r.name.rfind("spr_joystick_", 0), std::string::npos) << r.name << " was drawn";
    }
}

TEST(TouchAnchors, TheControlsFollowTheWindowSize) {
    struct Case {
        int w, h;
        double rx, ry;
        double left_x, right_x, row_y, big_x, drawn_jump_x, jump_y;
    } cases[] = {
        // base image 300 by 300, big-jump image 240 wide, jump image 170 wide
        {1920, 1080, 1, 1, 270, 290, 886, 1710, 1475, 921},
        // a wide window: rx 0.75, kw 4/3
        {2560, 1080, 0.75, 1, 292.5, 307.5, 886, 1680, 1496.25, 921},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        test::SnailRoom r("test_flat");
        Game& g = r.g;
        g.backend.window->set_size(c.w, c.h);
        g.state<Globals>().ScreenAndGuiRate = {c.rx, c.ry};
        KeyMap* k = g.first<KeyMap>();
        ASSERT_NE(k, nullptr);
        k->create();
        k->compute_drawn();
        EXPECT_NEAR(k->leftBtnX, c.left_x, 1e-9);
        EXPECT_NEAR(k->rightBtnX, c.right_x, 1e-9);
        EXPECT_NEAR(k->leftBtnY, c.row_y, 1e-9);
        EXPECT_NEAR(k->bigJumpPosX, c.big_x, 1e-9);
        EXPECT_NEAR(k->drawJumpPosX, c.drawn_jump_x, 1e-9);
        EXPECT_NEAR(k->jumpPosY, c.jump_y, 1e-9);
        EXPECT_DOUBLE_EQ(k->menuKeyX2 - k->menuKeyX1, touch_image_size(g, touch_sprite::menu_key).w)
            << "the menu key's hit rectangle is its unscaled image";
    }
}

}  // namespace
}  // namespace vk
