// The input samplings: the persistent controller's user operations 0, 1, 2 and 4. Objects never read
// the input actions for play; they ask for one of these, which copy the actions into the global
// input values. The values stay as the last sampling left them.
#include <algorithm>
#include <cmath>

#include "core/seams.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/services.hpp"
#include "input/touch_controls.hpp"

namespace vk {

namespace {

// For the length of one sampling the dead-zone setting is raised to the smaller of 2.5 times it and
// 3 (the default 1 gives an action dead zone of 0.75 instead of 0.3), and restored afterwards.
class WidenedDeadZones {
public:
    WidenedDeadZones(Globals& gl, persistent& ctl) : gl_(gl) {
        ctl.save_dead_zones_temp = gl.setting_gp_dead_zones;
        saved_ = gl.setting_gp_dead_zones;
        gl.setting_gp_dead_zones = std::min(2.5 * gl.setting_gp_dead_zones, 3.0);
    }
    ~WidenedDeadZones() { gl_.setting_gp_dead_zones = saved_; }
    WidenedDeadZones(const WidenedDeadZones&) = delete;
    WidenedDeadZones& operator=(const WidenedDeadZones&) = delete;

private:
    Globals& gl_;
    double saved_;
};

int edge(bool plus, bool minus) { return static_cast<int>(plus) - static_cast<int>(minus); }

// Auto-repeat of the editor's selection steps: on the press, 30 frames into the hold, then every 3.
bool repeat(InputAction& a) { return a.GetDown_WithAutoTicks(30, 3); }

}  // namespace

void persistent::sample_gameplay() {
    Globals& gl = game().state<Globals>();
    gl.input_confirm_pressed = gl.inputaction_navigate_confirm.GetDownPlus();
    gl.input_cancel_pressed = gl.inputaction_navigate_cancel.GetDownPlus();
    gl.input_x = gl.inputaction_move_right.GetValue() - gl.inputaction_move_left.GetValue();
    gl.input_x_pressed = edge(gl.inputaction_move_right.GetDown(), gl.inputaction_move_left.GetDown());
    gl.input_jump = gl.inputaction_jump.GetPressed();
    gl.input_jump_pressed = gl.inputaction_jump.GetDownPlus();
    if (gl.input_jump_pressed) keymap_jump_fired(game());
    gl.input_down = gl.inputaction_navigate_down.GetPressed();
    gl.input_down_pressed = gl.inputaction_navigate_down.GetDownPlus();
    gl.input_skipvoice_pressed = gl.inputaction_skip_voiceline.GetDownPlus();
    gl.input_reset = gl.inputaction_self_destruct.GetDown();
    gl.input_analysis_using_gamepad = gl.inputsystem_is_player_using_gamepad;
}

void persistent::sample_menu() {
    Globals& gl = game().state<Globals>();
    WidenedDeadZones wide(gl, *this);
    gl.input_confirm_pressed = gl.inputaction_navigate_confirm.GetDownPlus();
    gl.input_cancel_pressed = gl.inputaction_navigate_cancel.GetDownPlus();
    gl.input_x = gl.inputaction_move_right.GetValue() - gl.inputaction_move_left.GetValue();
    gl.input_x_pressed = edge(gl.inputaction_move_right.GetDownPlus(), gl.inputaction_move_left.GetDownPlus());
    // Up stands for jump in menus.
    gl.input_jump = gl.inputaction_navigate_up.GetPressed();
    gl.input_jump_pressed = gl.inputaction_navigate_up.GetDownPlus();
    gl.input_down = gl.inputaction_navigate_down.GetPressed();
    gl.input_down_pressed = gl.inputaction_navigate_down.GetDownPlus();
    gl.input_skipvoice_pressed = false;
    gl.input_reset = false;
    gl.input_analysis_using_gamepad = gl.inputsystem_is_player_using_gamepad;
}

void persistent::sample_gameplay_menu_dead_zones() {
    Globals& gl = game().state<Globals>();
    WidenedDeadZones wide(gl, *this);
    sample_gameplay();
}

void persistent::sample_editor() {
    Game& g = game();
    Globals& gl = g.state<Globals>();

    auto clear_all_but_cursor = [&gl] {
        gl.input_virtualmouse_lbutton = gl.input_virtualmouse_lbutton_pressed = gl.input_virtualmouse_lbutton_released = false;
        gl.input_virtualmouse_rbutton = gl.input_virtualmouse_rbutton_pressed = gl.input_virtualmouse_rbutton_released = false;
        gl.input_virtualmouse_drag = gl.input_virtualmouse_drag_pressed = gl.input_virtualmouse_drag_released = false;
        gl.input_camera_zoom_in = 0;
        gl.input_camera_move_x = gl.input_camera_move_y = 0;
        gl.input_lvledit_select_x_pressed = gl.input_lvledit_select_y_pressed = 0;
        gl.input_lvledit_quick_select_pressed = 0;
        gl.input_lvledit_tool_selection_pressed = gl.input_lvledit_tool_settings_pressed = false;
        gl.input_tool_rotation_pressed = 0;
    };
    // While a level is saved or loaded, a cursor movement held before keeps moving the cursor and
    // every other editor input reads 0.
    if (exists_named(g, "lvledit_save_loader")) {
        clear_all_but_cursor();
        return;
    }

    gl.input_virtualmouse_x = gl.inputaction_virtualmouse_right.GetValue() - gl.inputaction_virtualmouse_left.GetValue();
    gl.input_virtualmouse_y = gl.inputaction_virtualmouse_down.GetValue() - gl.inputaction_virtualmouse_up.GetValue();
    gl.input_virtualmouse_lbutton = gl.inputaction_virtualmouse_click.GetPressed();
    gl.input_virtualmouse_lbutton_pressed = gl.inputaction_virtualmouse_click.GetDown();
    gl.input_virtualmouse_lbutton_released = gl.inputaction_virtualmouse_click.GetUp();
    gl.input_virtualmouse_rbutton = gl.inputaction_virtualmouse_rclick.GetPressed();
    gl.input_virtualmouse_rbutton_pressed = gl.inputaction_virtualmouse_rclick.GetDown();
    gl.input_virtualmouse_rbutton_released = gl.inputaction_virtualmouse_rclick.GetUp();
    gl.input_virtualmouse_drag = gl.inputaction_virtualmouse_drag.GetPressed();
    gl.input_virtualmouse_drag_pressed = gl.inputaction_virtualmouse_drag.GetDown();
    gl.input_virtualmouse_drag_released = gl.inputaction_virtualmouse_drag.GetUp();

    InputAction& zin = gl.inputaction_camera_zoom_in;
    InputAction& zout = gl.inputaction_camera_zoom_out;
    // A wheel step counts four.
    gl.input_camera_zoom_in = zin.GetValue() - zout.GetValue() + 4.0 * edge(zin.GetScrollWheelValue(), zout.GetScrollWheelValue());

    gl.input_lvledit_select_x_pressed =
        edge(repeat(gl.inputaction_lvled_select_right), repeat(gl.inputaction_lvled_select_left));
    gl.input_lvledit_select_y_pressed = edge(repeat(gl.inputaction_lvled_select_down), repeat(gl.inputaction_lvled_select_up));

    // The highest slot pressed in the same frame wins.
    InputAction* slots[10] = {&gl.inputaction_lvled_select_1, &gl.inputaction_lvled_select_2, &gl.inputaction_lvled_select_3,
                              &gl.inputaction_lvled_select_4, &gl.inputaction_lvled_select_5, &gl.inputaction_lvled_select_6,
                              &gl.inputaction_lvled_select_7, &gl.inputaction_lvled_select_8, &gl.inputaction_lvled_select_9,
                              &gl.inputaction_lvled_select_10};
    gl.input_lvledit_quick_select_pressed = 0;
    for (int n = 1; n <= 10; ++n)
        if (slots[n - 1]->GetDown()) gl.input_lvledit_quick_select_pressed = n;

    gl.input_lvledit_tool_selection_pressed = gl.inputaction_lvled_tool_selection.GetDown();
    gl.input_lvledit_tool_settings_pressed = gl.inputaction_lvled_tool_settings.GetDown();
    gl.input_tool_rotation_pressed = edge(gl.inputaction_lvled_rotate_right.GetDown(), gl.inputaction_lvled_rotate_left.GetDown());

    if (editor_seam(g).editor_tools_window_open(g)) {
        int& sx = gl.input_lvledit_select_x_pressed;
        int& sy = gl.input_lvledit_select_y_pressed;
        {
            WidenedDeadZones wide(gl, *this);
            sx += edge(repeat(gl.inputaction_camera_move_right), repeat(gl.inputaction_camera_move_left));
            sy += edge(repeat(gl.inputaction_camera_move_down), repeat(gl.inputaction_camera_move_up));
        }
        const int zoom_step = edge(repeat(zin), repeat(zout));
        const int wheel = edge(zin.GetScrollWheelValue(), zout.GetScrollWheelValue());
        // On the tool-selection tab, or with the cursor on the right half, zooming steps sideways;
        // on the settings tab with the cursor on the left half it steps up and down (wheel up
        // moves up the list).
        if (editor_seam(g).editor_tools_window_tab(g) == 0 || gl.cursor_on_gui_x > 960) {
            sx += zoom_step;
            sx = std::clamp(sx, -1, 1);
            sy = std::clamp(sy, -1, 1);
            if (std::abs(wheel) >= std::abs(sx)) sx = wheel;
        } else {
            sy += zoom_step;
            sx = std::clamp(sx, -1, 1);
            sy = std::clamp(sy, -1, 1);
            if (std::abs(wheel) >= std::abs(sy)) sy = -wheel;
        }
        gl.input_camera_zoom_in = 0;
        gl.input_camera_move_x = gl.input_camera_move_y = 0;
    } else {
        gl.input_camera_move_x = gl.inputaction_camera_move_right.GetValue() - gl.inputaction_camera_move_left.GetValue();
        gl.input_camera_move_y = gl.inputaction_camera_move_down.GetValue() - gl.inputaction_camera_move_up.GetValue();
    }

    // A dialog or the on-screen keyboard holds the input: only the cursor and its two buttons stay.
    if (gl.onscreen_keyboard_enabled || gl.editor_input_disabled) {
        gl.input_virtualmouse_drag = gl.input_virtualmouse_drag_pressed = gl.input_virtualmouse_drag_released = false;
        gl.input_camera_zoom_in = 0;
        gl.input_lvledit_select_x_pressed = gl.input_lvledit_select_y_pressed = 0;
        gl.input_lvledit_quick_select_pressed = 0;
        gl.input_lvledit_tool_selection_pressed = gl.input_lvledit_tool_settings_pressed = false;
        gl.input_tool_rotation_pressed = 0;
        gl.input_camera_move_x = gl.input_camera_move_y = 0;
    }
}

}  // namespace vk
