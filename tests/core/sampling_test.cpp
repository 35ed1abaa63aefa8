/*
 * Checks how the controller turns keys, mouse, pad and stick into the input values held in
 * Globals. Each test sets the devices through the world, runs a frame and then calls user on the
 * controller: 0 asks for play input, 1 for menu input and 4 for the editor's. The order matters,
 * because presses belong to one frame and the first reading of an action is kept until the next.
 * The editor fixture adds a fake editor whose tools window the tests open, since the wheel and the
 * camera keys then step a selection instead of moving the camera.
 */
#include <gtest/gtest.h>

#include "controller_world.hpp"
#include "editor/level_file.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

using test::ControllerWorld;

// A controller running in an ordinary room; samplings are asked after a frame, within its
// `current_frame`, as an object's step would.
struct Sampling : ::testing::Test {
    ControllerWorld w;
    persistent* c = nullptr;
    void SetUp() override { c = &w.start("T_01_first_contact"); }
    Globals& gl() { return w.gl(); }
    // The frame runs first so that the device changes made before it are in force. A further
    // c->user after this call is a second ask within the same frame, which several tests rely on.
    void frame_then(int op) {
        w.frames(1);
        c->user(op);
    }
};

TEST_F(Sampling, AHalfStickIsInputInPlayAndNothingInMenus) {
    w.axis(gp::axislh, 0.5);
    frame_then(0);
    // The play dead zone is 0.3 and the rest of the range is stretched to 0..1: (0.5 - 0.3) / 0.7
    // = 0.286.
    EXPECT_NEAR(gl().input_x, 0.286, 0.0005);
    EXPECT_TRUE(gl().input_analysis_using_gamepad);

    // A fresh controller whose first ask of the frame is the menu sampling.
    ControllerWorld other;
    persistent& c2 = other.start("T_01_first_contact");
    other.axis(gp::axislh, 0.5);
    other.frames(1);
    c2.user(1);
    // Menus widen the dead zone 2.5 times, from 0.3 to 0.75, so a stick at 0.5 reads as nothing.
    EXPECT_DOUBLE_EQ(other.gl().input_x, 0);
    c2.user(2);
    EXPECT_DOUBLE_EQ(other.gl().input_x, 0);
    EXPECT_DOUBLE_EQ(other.gl().setting_gp_dead_zones, 1);  // restored after each
    other.axis(gp::axislh, -0.9);
    other.frames(1);
    c2.user(2);
    // Past the dead zone of 0.75: (0.9 - 0.75) / 0.25 = 0.6, with the stick's sign kept.
    EXPECT_NEAR(other.gl().input_x, -0.6, 1e-6);
    // A low setting is widened 2.5 times too: 0.2 gives a dead zone of 0.15.
    other.gl().setting_gp_dead_zones = 0.2;
    other.axis(gp::axislh, 0.575);
    other.frames(1);
    c2.user(1);
    // (0.575 - 0.15) / 0.85 = 0.5.
    EXPECT_NEAR(other.gl().input_x, 0.5, 1e-6);
}

TEST_F(Sampling, AnActionReadsTheSameAllThroughAFrame) {
    w.axis(gp::axislh, 0.5);
    frame_then(0);
    c->user(1);  // the menu's wider dead zone comes too late in this frame
    // A new reading with the menu's dead zone of 0.75 would give 0 here.
    EXPECT_NEAR(gl().input_x, 0.286, 0.0005);
}

TEST_F(Sampling, MenusTakeARePressOfMoveRightAsANewPress) {
    w.key_down('D');
    frame_then(0);
    EXPECT_EQ(gl().input_x_pressed, 1);
    w.key_down(vkey::right);
    frame_then(0);
    // D is still held, so the direction stays 1 and play sees no change, though a second key for
    // it went down.
    EXPECT_EQ(gl().input_x_pressed, 0);
    c->user(1);
    EXPECT_EQ(gl().input_x_pressed, 1);
    EXPECT_DOUBLE_EQ(gl().input_x, 1);
}

TEST_F(Sampling, MenusReadUpAsJumpAndNeverReportSkipOrRestart) {
    w.key_down(vkey::space);
    w.key_down('Q');
    w.key_down('R');
    frame_then(0);
    EXPECT_TRUE(gl().input_jump);
    EXPECT_TRUE(gl().input_jump_pressed);
    EXPECT_TRUE(gl().input_confirm_pressed);
    EXPECT_TRUE(gl().input_skipvoice_pressed);
    EXPECT_TRUE(gl().input_reset);
    c->user(1);
    EXPECT_FALSE(gl().input_jump);  // space confirms, it is not up
    EXPECT_TRUE(gl().input_confirm_pressed);
    EXPECT_FALSE(gl().input_skipvoice_pressed);
    EXPECT_FALSE(gl().input_reset);
    w.key_down('W');
    frame_then(1);
    EXPECT_TRUE(gl().input_jump);
    EXPECT_TRUE(gl().input_jump_pressed);
}

TEST_F(Sampling, DownAndCancelAndTheRestartEdge) {
    w.key_down('S');
    frame_then(0);
    EXPECT_TRUE(gl().input_down);
    EXPECT_TRUE(gl().input_down_pressed);
    frame_then(0);
    EXPECT_TRUE(gl().input_down);
    // S was not released: the held value stays while the press lasts one frame.
    EXPECT_FALSE(gl().input_down_pressed);
    // Cancel is bound to the on-screen jump button only.
    w.key_down(vkey::escape);
    frame_then(0);
    EXPECT_FALSE(gl().input_cancel_pressed);
    w.key_down('R');
    frame_then(0);
    EXPECT_TRUE(gl().input_reset);
    // R is still down, but a restart is reported just in the frame of its press, so holding the
    // key does not repeat it.
    frame_then(0);
    EXPECT_FALSE(gl().input_reset);
}

struct EditorSampling : Sampling {
    bool tools_open = false;
    int tab = 0;
    void SetUp() override {
        Sampling::SetUp();
        test::FakeEditor& editor = test::install_fake<test::FakeEditor>(w.g);
        // Both hooks read the fixture's fields at each call, so a test can change tools_open or
        // tab after SetUp and the next sampling sees it.
        editor.tools_window_open = [this](Game&) { return tools_open; };
        editor.tools_window_tab = [this](Game&) { return tab; };
    }
};

TEST_F(EditorSampling, HeldSelectionStepsOnThePressThenAt30AndEvery3) {
    w.pad_down(gp::padr);
    std::vector<int> steps;
    for (int f = 0; f < 40; ++f) {
        frame_then(4);
        if (gl().input_lvledit_select_x_pressed != 0) steps.push_back(f);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 30, 33, 36, 39}));
}

TEST_F(EditorSampling, TheHighestQuickSlotPressedInAFrameWins) {
    w.key_down('2');
    w.key_down('7');
    frame_then(4);
    EXPECT_EQ(gl().input_lvledit_quick_select_pressed, 7);
    frame_then(4);
    // Both keys are still held; a slot is reported on the press alone.
    EXPECT_EQ(gl().input_lvledit_quick_select_pressed, 0);
    w.key_down('0');
    frame_then(4);
    // Key 0 means slot 10, as the value 0 already says that no slot was pressed.
    EXPECT_EQ(gl().input_lvledit_quick_select_pressed, 10);
}

TEST_F(EditorSampling, TheWheelZoomsFourStepsAndCameraKeysPan) {
    w.wheel_up();
    w.key_down('D');
    frame_then(4);
    EXPECT_DOUBLE_EQ(gl().input_camera_zoom_in, 5);  // the wheel fires the action and counts four more
    EXPECT_DOUBLE_EQ(gl().input_camera_move_x, 1);
    w.key_down(vkey::up);
    frame_then(4);
    // The wheel counts for one frame, while D and the up key stay held; up is negative y.
    EXPECT_DOUBLE_EQ(gl().input_camera_zoom_in, 0);
    EXPECT_DOUBLE_EQ(gl().input_camera_move_y, -1);
}

TEST_F(EditorSampling, InTheToolsWindowTheWheelStepsTheSelection) {
    struct Case {
        int tab;
        double cursor_x;
        int want_x, want_y;
    };
    // On tab 0 the wheel steps x. On tab 1 the cursor decides: at 1500 the wheel steps x, at 100
    // it steps y, with wheel up as -1. There the pad keeps the x axis, hence -1.
    for (Case k : {Case{0, 100, 1, 0}, Case{1, 1500, 1, 0}, Case{1, 100, -1, -1}}) {
        SCOPED_TRACE(std::to_string(k.tab) + " " + std::to_string(k.cursor_x));
        tools_open = true;
        tab = k.tab;
        gl().cursor_on_gui_x = k.cursor_x;
        // A selection key pressed the other way in the same frame: the wheel still wins its axis.
        w.pad_down(gp::padl);
        w.wheel_up();
        frame_then(4);
        EXPECT_EQ(gl().input_lvledit_select_x_pressed, k.want_x);
        EXPECT_EQ(gl().input_lvledit_select_y_pressed, k.want_y);
        EXPECT_DOUBLE_EQ(gl().input_camera_zoom_in, 0);
        w.pad_up(gp::padl);
        // A frame with the pad released makes the next case's pad_down a new press.
        frame_then(4);
    }
}

TEST_F(EditorSampling, CameraKeysStepTheToolsWindowWithWideDeadZones) {
    tools_open = true;
    w.axis(gp::axisrh, 0.6);  // outside the play dead zone, inside the widened one
    w.key_down(vkey::down);
    frame_then(4);
    EXPECT_EQ(gl().input_lvledit_select_x_pressed, 0);
    EXPECT_EQ(gl().input_lvledit_select_y_pressed, 1);
    EXPECT_DOUBLE_EQ(gl().input_camera_move_y, 0);
    EXPECT_DOUBLE_EQ(gl().setting_gp_dead_zones, 1);
}

// A level job that stays as long as the test keeps it (the editor's own job finishes by itself).
struct idle_level_job : lvledit_save_loader {
    void step() override {}
};

TEST_F(EditorSampling, WhileALevelIsSavedOnlyTheHeldCursorMovementStays) {
    // The parent kind makes the idle job count as a level job for the sampling.
    w.g.kinds.add<idle_level_job, lvledit_save_loader>("idle_level_job");
    w.axis(gp::axislh, 1);
    w.key_down('D');
    w.h.input->add({w.h.next_frame(), ScriptedInput::Event::mouse_down, 1});
    frame_then(4);
    EXPECT_DOUBLE_EQ(gl().input_virtualmouse_x, 1);
    EXPECT_TRUE(gl().input_virtualmouse_lbutton_pressed);
    w.g.create<idle_level_job>(0, 0, "Instances");
    w.axis(gp::axislh, 0);
    frame_then(4);
    // The stick is back at 0, yet the cursor movement of the frame before stays, while the button
    // and the camera read as idle although the mouse button and D are still down.
    EXPECT_DOUBLE_EQ(gl().input_virtualmouse_x, 1);
    EXPECT_FALSE(gl().input_virtualmouse_lbutton);
    EXPECT_DOUBLE_EQ(gl().input_camera_move_x, 0);
}

TEST_F(EditorSampling, TheOnScreenKeyboardLeavesOnlyTheCursorAndItsButtons) {
    gl().onscreen_keyboard_enabled = true;
    w.axis(gp::axislh, 1);
    w.key_down('D');
    w.key_down('3');
    w.pad_down(gp::shoulderr);
    w.h.input->add({w.h.next_frame(), ScriptedInput::Event::mouse_down, 2});
    // Without the keyboard, D would pan, 3 would pick a slot and the shoulder button would rotate
    // the tool.
    frame_then(4);
    EXPECT_DOUBLE_EQ(gl().input_virtualmouse_x, 1);
    EXPECT_TRUE(gl().input_virtualmouse_rbutton_pressed);
    EXPECT_DOUBLE_EQ(gl().input_camera_move_x, 0);
    EXPECT_EQ(gl().input_lvledit_quick_select_pressed, 0);
    EXPECT_EQ(gl().input_tool_rotation_pressed, 0);
}

}  // namespace
}  // namespace vk
