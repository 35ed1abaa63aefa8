/*
 * Turns an action's list of keys, mouse buttons, wheel directions, gamepad controls and on-screen
 * controls into one number from 0 to 1, and derives edges and hold ticks from it. GetValue does
 * the sampling; the held, down, up and auto-tick queries call it first and then read what it left
 * behind. The frame counter, the dead-zone setting and the gamepad flag come from the context
 * given at construction, so a new sample is taken only once that counter has changed. The wheel
 * query and the fresh-press test read the devices directly and bypass the stored sample.
 */
#include "input/input_action.hpp"

#include <algorithm>
#include <cassert>

#include "input/touch_controls.hpp"
#include "runtime/game.hpp"

namespace vk {

namespace {

// A trigger value as a whole number, or -1 for a text or a value no device has.
int code_of(const Value& v) {
    // The range test below is written so that NaN fails it too. A fraction is cut off, so 65.9
    // becomes 65.
    if (!v.is_real()) return -1;
    double d = std::get<double>(v.v);
    if (!(d >= 0 && d <= 65535)) return -1;
    return static_cast<int>(d);
}

const ButtonState* pad_button(const GamepadState& pad, int code) {
    // A code outside the button range gives null, so callers skip the trigger instead of indexing
    // past the array.
    int idx = code - gamepad_code_base;
    if (idx < 0 || idx >= gamepad_button_count) return nullptr;
    return &pad.buttons[static_cast<size_t>(idx)];
}

double pad_analog(const GamepadState& pad, int code) {
    int idx = code - gamepad_code_base;
    if (idx < 0 || idx >= gamepad_button_count) return 0;
    return pad.analog[static_cast<size_t>(idx)];
}

// Stick axes by code: left horizontal, left vertical, right horizontal, right vertical.
double pad_axis(const GamepadState& pad, int code) {
    int idx = code - gp::axislh;
    if (idx < 0 || idx >= 4) return 0;
    return pad.axes[static_cast<size_t>(idx)];
}

const ButtonState* mouse_button(const InputState& in, int b) {
    // Buttons count from 1 but the array from 0, so button 1 reads element 0. The -1 that code_of
    // gives for a bad value ends up null here.
    if (b < 1 || b > static_cast<int>(in.mouse.size())) return nullptr;
    return &in.mouse[static_cast<size_t>(b - 1)];
}

// Devices report axes and analog buttons in single precision; the dead zone is compared in the
// same precision, so that a deflection exactly at the dead zone gives 0.
double rescale(double raw, double dz) {
    const double dzf = static_cast<float>(dz);
    // Stretches what lies beyond the dead zone over the whole range: with a zone of 0.3, a raw
    // 0.65 gives 0.35 / 0.7 = 0.5 and a full push gives 1, so the value grows from 0 without a
    // jump. The clamp turns readings inside the zone into 0.
    return std::clamp((raw - dzf) / (1 - dzf), 0.0, 1.0);
}

}  // namespace

// A setting of 1 gives 0.3, 0 gives 0.01, and 4 gives 0.9 rather than 1.2. The upper limit keeps
// the divisor in rescale well above zero.
double input_dead_zone(double setting_gp_dead_zones) { return std::clamp(0.3 * setting_gp_dead_zones, 0.01, 0.9); }

InputAction::InputAction(Game& g, std::string name, InputActionContext& context)
    : locaString(std::move(name)), game_(&g), context_(&context) {}

int InputAction::FindTriggerIndex(const Value& value, int kind) const {
    // Value and kind must both match, since the same number can be a key code under one kind and a
    // mouse button under another.
    for (size_t i = 0; i < li_triggers.size(); ++i)
        if (li_trigger_types[i] == kind && li_triggers[i] == value) return static_cast<int>(i);
    return -1;
}

bool InputAction::AddTrigger(const Value& value, int kind) {
    if (FindTriggerIndex(value, kind) >= 0) return false;
    li_triggers.push_back(value);
    li_trigger_types.push_back(kind);
    return true;
}

bool InputAction::RemoveTrigger(const Value& value, int kind) {
    int i = FindTriggerIndex(value, kind);
    if (i < 0) return false;
    if (keep_last_trigger && li_triggers.size() == 1) {
        if (game_) game_->log("input: " + locaString + " keeps its last trigger");
        return false;
    }
    // Both lists lose the same index; otherwise the later triggers would be read with a
    // neighbour's kind.
    li_triggers.erase(li_triggers.begin() + i);
    li_trigger_types.erase(li_trigger_types.begin() + i);
    return true;
}

double InputAction::GetValue() {
    assert(game_ && "input action used before the key bindings were built");
    if (!game_) return 0;
    InputActionContext& gl = *context_;
    // This return must come before previous_value is touched: a second sample in one frame would
    // copy the current value over it and wipe out the edge that GetDown and GetUp look for.
    if (last_checked_input_in_frame == gl.current_frame) return current_value;
    last_checked_input_in_frame = gl.current_frame;
    previous_value = current_value;

    const InputState& in = game_->input();
    const double dz = input_dead_zone(gl.setting_gp_dead_zones);
    double value = 0;
    for (size_t t = 0; t < li_triggers.size(); ++t) {
        const Value& tv = li_triggers[t];
        const int kind = li_trigger_types[t];
        switch (kind) {
        case trigger_kind::key:
        case trigger_kind::mouse:
        case trigger_kind::wheel_up:
        case trigger_kind::wheel_down: {
            int code = code_of(tv);
            bool on = false;
            if (kind == trigger_kind::key) on = in.key(code);
            else if (kind == trigger_kind::mouse) on = mouse_button(in, code) && mouse_button(in, code)->down;
            else if (kind == trigger_kind::wheel_up) on = in.wheel_up > 0;
            else on = in.wheel_down > 0;
            if (on) {
                value += 1;
                gl.inputsystem_is_player_using_gamepad = false;
            }
            break;
        }
        case trigger_kind::pad_button: {
            int code = code_of(tv);
            for (const GamepadState& pad : in.pads) {
                const ButtonState* b = pad_button(pad, code);
                if (b && b->down) {
                    value += 1;
                    gl.inputsystem_is_player_using_gamepad = true;
                }
            }
            break;
        }
        case trigger_kind::axis_plus:
        case trigger_kind::axis_minus:
        case trigger_kind::analog: {
            int code = code_of(tv);
            for (const GamepadState& pad : in.pads) {
                double raw;
                // Each direction sees only its own half of the axis: at -0.8 the plus kind reads 0
                // and the minus kind 0.8.
                if (kind == trigger_kind::axis_plus) raw = std::clamp(pad_axis(pad, code), 0.0, 1.0);
                else if (kind == trigger_kind::axis_minus) raw = -std::clamp(pad_axis(pad, code), -1.0, 0.0);
                else raw = pad_analog(pad, code);
                // Only a deflection past the dead zone counts, so a stick resting slightly off
                // centre neither moves the action nor flips the gamepad flag.
                double c = rescale(raw, dz);
                if (c > 0) {
                    value += c;
                    gl.inputsystem_is_player_using_gamepad = true;
                }
            }
            break;
        }
        case trigger_kind::onscreen: {
            if (!tv.is_string()) break;
            const std::string& name = std::get<std::string>(tv.v);
            const KeyMap* km = game_->first<KeyMap>();
            const Joystick* js = game_->first<Joystick>();
            if ((km && km->isBtnPressed(name)) || (js && js->checkJoystickDir(name))) {
                value = 1;
                gl.inputsystem_is_player_using_gamepad = false;
            }
            break;
        }
        default: break;
        }
    }
    // Contributions add up across triggers and pads, so a held key (1) with a half-pushed stick
    // (0.5) makes 1.5, cut to 1 here.
    current_value = std::clamp(value, 0.0, 1.0);

    if (invalid_till_released) {
        // The frame of the release still reads 0, so a press in a later frame reads as going down.
        if (current_value <= 0) invalid_till_released = false;
        previous_value = current_value = 0;
        hold_timer = -1;
        return 0;
    }
    hold_timer = current_value > 0 ? hold_timer + 1 : -1;
    return current_value;
}

bool InputAction::GetPressed() { return GetValue() > 0; }

bool InputAction::GetDown() {
    GetValue();
    return current_value > 0 && previous_value <= 0;
}

bool InputAction::GetUp() {
    GetValue();
    return current_value <= 0 && previous_value > 0;
}

bool InputAction::GetDownPlus() {
    // A key pressed and let go between two frames reads as up at the frame, yet it was pressed:
    // the tap counts, so a quick tap of a key or button is never lost.
    if (GetValue() <= 0) return AnyTriggerPressedThisFrame();
    if (previous_value <= 0) return true;
    return AnyTriggerPressedThisFrame();
}

bool InputAction::AnyTriggerPressedThisFrame() const {
    if (!game_) return false;
    const InputState& in = game_->input();
    for (size_t t = 0; t < li_triggers.size(); ++t) {
        int code = code_of(li_triggers[t]);
        switch (li_trigger_types[t]) {
        case trigger_kind::key:
            if (in.key_pressed(code)) return true;
            break;
        case trigger_kind::mouse:
            if (const ButtonState* b = mouse_button(in, code); b && b->pressed) return true;
            break;
        case trigger_kind::wheel_up:
            if (in.wheel_up > 0) return true;
            break;
        case trigger_kind::wheel_down:
            if (in.wheel_down > 0) return true;
            break;
        case trigger_kind::pad_button:
            for (const GamepadState& pad : in.pads)
                if (const ButtonState* b = pad_button(pad, code); b && b->pressed) return true;
            break;
        default: break;  // sticks, analog buttons and on-screen controls give no re-press
        }
    }
    return false;
}

bool InputAction::GetDown_WithAutoTicks(int delay, int period) {
    assert(period > 0);
    GetValue();
    // With delay 20 and period 5 this fires at hold_timer 20, 25, 30 and so on, while the first
    // press is caught by the last return. The test for a negative result matters: at hold_timer 15
    // the difference is -5, whose remainder by 5 is also 0.
    int64_t into = hold_timer - delay;
    if (period > 0 && hold_timer >= 0 && into >= 0 && into % period == 0) return true;
    return current_value > 0 && previous_value <= 0;
}

bool InputAction::GetScrollWheelValue() const {
    if (!game_) return false;
    const InputState& in = game_->input();
    for (int k : li_trigger_types) {
        if (k == trigger_kind::wheel_up && in.wheel_up > 0) return true;
        if (k == trigger_kind::wheel_down && in.wheel_down > 0) return true;
    }
    return false;
}

void InputAction::MakeInvalidTillReleased() {
    invalid_till_released = true;
    // Clearing the stored sample makes the lock work at once: if the action was already sampled
    // this frame, later calls to GetValue return this 0.
    previous_value = current_value = 0;
    hold_timer = -1;
}

}  // namespace vk
