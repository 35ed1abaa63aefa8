#pragma once
#include <vector>

#include "input/input_action.hpp"

namespace vk {

// The screen-to-GUI scale: X and Y factors that on-screen controls and menu pages multiply their
// sizes by. Measured once, when the first persistent controller is created.
struct GuiRate {
    double X = 1;
    double Y = 1;
};

// The input subsystem's globals: the actions, the layout of the on-screen controls and the input
// settings. Held by game.state<InputGlobals>(); in the game this is the base part of core's
// Globals (which names them as the game's vocabulary does), so both read one object.
struct InputGlobals : InputActionContext {
    InputGlobals() = default;
    // The input actions point back into this object (all_input_actions): never copied or moved.
    InputGlobals(const InputGlobals&) = delete;
    InputGlobals& operator=(const InputGlobals&) = delete;

    GuiRate ScreenAndGuiRate;

    // ---- settings (the settings file puts its stored values over these) ----
    int setting_mobile_control = 2;  // 0 fixed joystick, 1 moving joystick, 2 left and right buttons

    // The on-screen controls are drawn only while this is true: a touch (or a mouse press on the
    // game) sets it, a key or gamepad button press clears it, so that a keyboard or pad player's
    // screen has nothing over it. They answer touches either way.
    bool onscreen_controls_shown = false;

    // ---- layout of the on-screen controls ----
    bool CustomKeyEnable = false;
    double CustomKey_Fixed_Joysick_OffsetX = 0, CustomKey_Fixed_Joysick_OffsetY = 0;
    double CustomKey_Fixed_Joysick_Trans = 1, CustomKey_Fixed_Joysick_Scale = 1;
    double CustomKey_Moved_Joysick_OffsetX = 0, CustomKey_Moved_Joysick_OffsetY = 0;
    double CustomKey_Moved_Joysick_Trans = 1, CustomKey_Moved_Joysick_Scale = 1;
    double CustomKey_Left_Btn_OffsetX = 0, CustomKey_Left_Btn_OffsetY = 0;
    double CustomKey_Left_Btn_Trans = 1, CustomKey_Left_Btn_Scale = 1;
    double CustomKey_Right_Btn_OffsetX = 0, CustomKey_Right_Btn_OffsetY = 0;
    double CustomKey_Right_Btn_Trans = 1, CustomKey_Right_Btn_Scale = 1;
    double CustomKey_Jump_OffsetX = 0, CustomKey_Jump_OffsetY = 0;
    double CustomKey_Jump_Trans = 1, CustomKey_Jump_Scale = 1;
    double CustomKey_Big_Jump_OffsetX = 0, CustomKey_Big_Jump_OffsetY = 0;
    double CustomKey_Big_Jump_Trans = 1, CustomKey_Big_Jump_Scale = 1;

    // ---- the input system ----
    // Every input action in creation order; the key-bindings file walks it.
    std::vector<InputAction*> all_input_actions;

    InputAction inputaction_jump, inputaction_move_right, inputaction_move_left, inputaction_self_destruct,
        inputaction_skip_voiceline, inputaction_navigate_down, inputaction_navigate_up,
        inputaction_navigate_confirm, inputaction_navigate_cancel, inputaction_pause_menu;
    InputAction inputaction_virtualmouse_right, inputaction_virtualmouse_left, inputaction_virtualmouse_up,
        inputaction_virtualmouse_down, inputaction_virtualmouse_click, inputaction_virtualmouse_rclick,
        inputaction_virtualmouse_drag;
    InputAction inputaction_camera_move_right, inputaction_camera_move_left, inputaction_camera_move_up,
        inputaction_camera_move_down, inputaction_camera_zoom_in, inputaction_camera_zoom_out;
    InputAction inputaction_lvled_select_right, inputaction_lvled_select_left, inputaction_lvled_select_up,
        inputaction_lvled_select_down, inputaction_lvled_reset;
    InputAction inputaction_lvled_select_1, inputaction_lvled_select_2, inputaction_lvled_select_3,
        inputaction_lvled_select_4, inputaction_lvled_select_5, inputaction_lvled_select_6,
        inputaction_lvled_select_7, inputaction_lvled_select_8, inputaction_lvled_select_9,
        inputaction_lvled_select_10;
    InputAction inputaction_lvled_tool_selection, inputaction_lvled_tool_settings, inputaction_lvled_rotate_left,
        inputaction_lvled_rotate_right;
};

}  // namespace vk
