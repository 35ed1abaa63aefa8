#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "harness.hpp"
#include "input/input_action.hpp"
#include "input/keybindings.hpp"
#include "input/touch_controls.hpp"

namespace vk {
namespace {

// One action on a game whose input is written directly, frame by frame; the frame counter is
// advanced by hand, as the controller's begin step does.
struct ActionFixture : ::testing::Test {
    test::Harness h{true};
    Game& g = h.g();
    Globals& gl = g.state<Globals>();
    InputAction a{g, "input_action_test", gl};

    InputState& in() { return g.input_mut(); }
    // A new frame: edges of the previous frame are gone, held state stays.
    void next() {
        gl.current_frame += 1;
        in().clear_edges();
    }
    void key(int code, bool down) {
        auto& k = in().keys[static_cast<size_t>(code)];
        k.pressed = down && !k.down;
        k.released = !down && k.down;
        k.down = down;
    }
    void stick(double v, int slot = 0) { in().pads[static_cast<size_t>(slot)].axes[0] = static_cast<float>(v); }
    void button(int code, bool down, int slot = 0) {
        auto& b = in().pads[static_cast<size_t>(slot)].buttons[static_cast<size_t>(code - gamepad_code_base)];
        b.pressed = down && !b.down;
        b.down = down;
    }
};

TEST_F(ActionFixture, TheValueIsComputedOncePerFrameAndEveryAskSeesTheSameEdge) {
    a.AddTrigger(Value('K'), trigger_kind::key);
    next();
    key('K', true);
    EXPECT_TRUE(a.GetDown());
    key('K', false);  // the device changes later in the same frame: the action does not
    EXPECT_TRUE(a.GetDown());
    EXPECT_DOUBLE_EQ(a.GetValue(), 1);
    next();
    EXPECT_FALSE(a.GetDown());
    EXPECT_TRUE(a.GetUp());
    EXPECT_TRUE(a.GetUp());
    next();
    EXPECT_FALSE(a.GetUp());
}

TEST_F(ActionFixture, EdgesCompareWithTheLastFrameInWhichSomebodyAsked) {
    a.AddTrigger(Value('K'), trigger_kind::key);
    next();
    EXPECT_FALSE(a.GetPressed());
    // Pressed and released between two asks: never seen.
    next();
    key('K', true);
    next();
    key('K', false);
    next();
    EXPECT_FALSE(a.GetDown());
    // Pressed while nobody asked for a few frames: the next ask sees it go down.
    key('K', true);
    next();
    next();
    EXPECT_TRUE(a.GetDown());
    EXPECT_EQ(a.hold_timer, 0);
}

TEST_F(ActionFixture, TriggersAddUpToOneAndSticksAreRescaledByTheDeadZone) {
    struct Case {
        double axis;
        bool key_held;
        bool second_pad_button;
        double value;
    };
    a.AddTrigger(Value('K'), trigger_kind::key);
    a.AddTrigger(Value(gp::axislh), trigger_kind::axis_plus);
    a.AddTrigger(Value(gp::face1), trigger_kind::pad_button);
    const Case cases[] = {
        {0.3, false, false, 0},       // exactly at the dead zone
        {0.65, false, false, 0.5},    {1.0, false, false, 1},
        {-1.0, false, false, 0},      // the minus direction is not bound
        {1.0, true, false, 1},        // key and stick both full: 1, not 2
        {0.0, false, true, 1},        // the button held on two pads: 1
        {0.5, false, false, 0.2 / 0.7},
    };
    for (const Case& c : cases) {
        next();
        stick(c.axis);
        key('K', c.key_held);
        button(gp::face1, c.second_pad_button, 0);
        button(gp::face1, c.second_pad_button, 2);
        EXPECT_NEAR(a.GetValue(), c.value, 1e-6) << c.axis;
    }
}

TEST_F(ActionFixture, TheDeadZoneFollowsTheSettingWithinItsLimits) {
    EXPECT_DOUBLE_EQ(input_dead_zone(1), 0.3);
    EXPECT_DOUBLE_EQ(input_dead_zone(2.5), 0.75);
    EXPECT_DOUBLE_EQ(input_dead_zone(0), 0.01);
    EXPECT_DOUBLE_EQ(input_dead_zone(100), 0.9);
    a.AddTrigger(Value(gp::axislh), trigger_kind::axis_minus);
    gl.setting_gp_dead_zones = 2.5;
    next();
    stick(-0.875);
    EXPECT_NEAR(a.GetValue(), 0.5, 1e-6);
}

TEST_F(ActionFixture, TheGamepadFlagFollowsTheLastContributingTriggerInComputationOrder) {
    InputAction keys(g, "keys", gl), sticks(g, "sticks", gl);
    keys.AddTrigger(Value('K'), trigger_kind::key);
    sticks.AddTrigger(Value(gp::axislh), trigger_kind::axis_plus);
    next();
    key('K', true);
    stick(1);
    keys.GetValue();
    sticks.GetValue();
    EXPECT_TRUE(gl.inputsystem_is_player_using_gamepad);
    next();
    sticks.GetValue();
    keys.GetValue();
    EXPECT_FALSE(gl.inputsystem_is_player_using_gamepad);
    // A stick inside the dead zone contributes nothing and changes nothing.
    next();
    stick(0.3);
    sticks.GetValue();
    EXPECT_FALSE(gl.inputsystem_is_player_using_gamepad);
}

TEST_F(ActionFixture, ALockedActionReadsZeroUntilReleasedAndThenGoesDownAfresh) {
    a.AddTrigger(Value('K'), trigger_kind::key);
    next();
    key('K', true);
    for (int i = 0; i < 40; ++i) {
        next();
        a.GetValue();
    }
    ASSERT_EQ(a.hold_timer, 39);
    a.MakeInvalidTillReleased();
    // Later asks of the same frame read 0, and the auto-repeat does not fire on a stale count.
    EXPECT_DOUBLE_EQ(a.GetValue(), 0);
    EXPECT_FALSE(a.GetDown_WithAutoTicks(30, 3));
    EXPECT_FALSE(a.GetPressed());
    for (int i = 0; i < 5; ++i) {
        next();
        EXPECT_FALSE(a.GetPressed());
        EXPECT_FALSE(a.GetDown());
    }
    next();
    key('K', false);
    EXPECT_FALSE(a.GetUp());  // the frame of the release still reads 0
    EXPECT_FALSE(a.invalid_till_released);
    next();
    key('K', true);
    EXPECT_TRUE(a.GetDown());
}

TEST_F(ActionFixture, AutoRepeatFiresOnThePressThenAt30AndEvery3After) {
    a.AddTrigger(Value(gp::padr), trigger_kind::pad_button);
    std::vector<int64_t> fired;
    for (int i = 0; i < 40; ++i) {
        next();
        button(gp::padr, true);
        if (a.GetDown_WithAutoTicks(30, 3)) fired.push_back(a.hold_timer);
    }
    EXPECT_EQ(fired, (std::vector<int64_t>{0, 30, 33, 36, 39}));
}

TEST_F(ActionFixture, DownPlusAnswersARePressOfAnotherButtonWhileHeld) {
    a.AddTrigger(Value('D'), trigger_kind::key);
    a.AddTrigger(Value(vkey::right), trigger_kind::key);
    a.AddTrigger(Value(gp::axislh), trigger_kind::axis_plus);
    a.AddTrigger(Value(0), trigger_kind::wheel_up);
    next();
    key('D', true);
    EXPECT_TRUE(a.GetDownPlus());
    next();
    EXPECT_FALSE(a.GetDownPlus());
    next();
    key(vkey::right, true);
    EXPECT_TRUE(a.GetDownPlus());
    EXPECT_FALSE(a.GetDown());
    next();
    stick(1);  // sticks give no re-press
    EXPECT_FALSE(a.GetDownPlus());
    for (int i = 0; i < 3; ++i) {
        next();
        in().wheel_up = 1;  // a wheel that keeps turning re-presses every frame
        EXPECT_TRUE(a.GetDownPlus());
    }
}

// A key pressed and let go between two frames (a quick tap) is up when the frame reads it.
TEST_F(ActionFixture, DownPlusCountsATapThatEndedBeforeTheFrame) {
    a.AddTrigger(Value(vkey::enter), trigger_kind::key);
    a.AddTrigger(Value(gp::padr), trigger_kind::pad_button);
    next();
    key(vkey::enter, true);
    in().keys[vkey::enter].down = false;  // and up again before the frame
    in().keys[vkey::enter].released = true;
    EXPECT_TRUE(a.GetDownPlus());
    next();
    EXPECT_FALSE(a.GetDownPlus()) << "a tap counts once";
    next();
    button(gp::padr, true);
    in().pads[0].buttons[static_cast<size_t>(gp::padr - gamepad_code_base)].down = false;
    EXPECT_TRUE(a.GetDownPlus());
    next();
    EXPECT_FALSE(a.GetDownPlus());
}

TEST_F(ActionFixture, TriggerPairsAreUniqueAndTheirOrderIsTheOrderAdded) {
    EXPECT_TRUE(a.AddTrigger(Value('K'), trigger_kind::key));
    EXPECT_FALSE(a.AddTrigger(Value('K'), trigger_kind::key));
    EXPECT_TRUE(a.AddTrigger(Value('K'), trigger_kind::pad_button));  // another kind: another pair
    EXPECT_TRUE(a.AddTrigger(Value("Jump"), trigger_kind::onscreen));
    EXPECT_EQ(a.FindTriggerIndex(Value("75"), trigger_kind::key), -1);  // a text never equals a number
    EXPECT_EQ(a.FindTriggerIndex(Value(75), trigger_kind::pad_button), 1);
    EXPECT_FALSE(a.RemoveTrigger(Value('Q'), trigger_kind::key));
    EXPECT_TRUE(a.RemoveTrigger(Value('K'), trigger_kind::key));
    EXPECT_EQ(a.li_trigger_types, (std::vector<int>{trigger_kind::pad_button, trigger_kind::onscreen}));
    EXPECT_EQ(a.li_triggers.size(), a.li_trigger_types.size());
}

TEST_F(ActionFixture, PauseAndConfirmKeepTheirLastTrigger) {
    keybinding_ini_defaults(g);
    for (InputAction* essential : {&gl.inputaction_pause_menu, &gl.inputaction_navigate_confirm}) {
        while (essential->li_triggers.size() > 1)
            ASSERT_TRUE(essential->RemoveTrigger(essential->li_triggers.back(), essential->li_trigger_types.back()));
        EXPECT_FALSE(essential->RemoveTrigger(essential->li_triggers[0], essential->li_trigger_types[0]));
        EXPECT_EQ(essential->li_triggers.size(), 1u);
    }
    // Other actions may be left without any.
    InputAction& cancel = gl.inputaction_navigate_cancel;
    EXPECT_TRUE(cancel.RemoveTrigger(Value("Jump"), trigger_kind::onscreen));
    EXPECT_TRUE(cancel.li_triggers.empty());
}

TEST_F(ActionFixture, TheWheelIsReadDirectlyEvenWhileLocked) {
    a.AddTrigger(Value(0), trigger_kind::wheel_down);
    next();
    a.MakeInvalidTillReleased();
    in().wheel_down = 2;
    EXPECT_TRUE(a.GetScrollWheelValue());
    EXPECT_DOUBLE_EQ(a.GetValue(), 0);
    in().wheel_down = 0;
    in().wheel_up = 1;
    EXPECT_FALSE(a.GetScrollWheelValue());
}

TEST_F(ActionFixture, OnScreenTriggersAskTheTouchControlsWhenTheyExist) {
    a.AddTrigger(Value("Jump"), trigger_kind::onscreen);
    a.AddTrigger(Value("Up"), trigger_kind::onscreen);
    next();
    EXPECT_DOUBLE_EQ(a.GetValue(), 0);  // no touch controls: nothing

    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(g.room_id("r"));
    auto* keys = g.create_depth<KeyMap>(0, 0, -1);
    auto* stick_ctl = g.create_depth<Joystick>(0, 0, -1);
    next();
    EXPECT_DOUBLE_EQ(a.GetValue(), 0);
    keys->isJumpPressed = true;
    gl.inputsystem_is_player_using_gamepad = true;
    next();
    EXPECT_DOUBLE_EQ(a.GetValue(), 1);
    EXPECT_FALSE(gl.inputsystem_is_player_using_gamepad);
    keys->isJumpPressed = false;
    stick_ctl->bCheckTapPos = true;
    stick_ctl->stickPosX = stick_ctl->joystickPosX;
    stick_ctl->stickPosY = stick_ctl->joystickPosY - 60;  // knob 60 above the base
    next();
    EXPECT_DOUBLE_EQ(a.GetValue(), 1);
    stick_ctl->stickPosX = stick_ctl->joystickPosX + 50;  // leaning sideways as much: no longer up
    next();
    EXPECT_DOUBLE_EQ(a.GetValue(), 0);
}

}  // namespace
}  // namespace vk
