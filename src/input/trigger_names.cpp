/*
 * Turns held input into a (trigger, kind) pair and such pairs back into text for display. The
 * number means something only together with its kind: a key code, a mouse button from 1, or a
 * gamepad code. keybinding_listen() fills the pair, trigger_label() names it, and
 * input_action_to_string() joins the names of a whole action. A code added to the listening tables
 * therefore needs a label below as well, or it shows as unknown or blank.
 */
#include "input/trigger_names.hpp"

#include <cmath>

#include "input/input_action.hpp"
#include "input/input_text.hpp"
#include "runtime/game.hpp"
#include "runtime/input_state.hpp"

namespace vk {

namespace {

// The fixed capture threshold of sticks and analog triggers, compared in the devices' precision so
// that a stick reported at 0.6 is not captured.
constexpr float listen_threshold = 0.6f;

// The order matters when several buttons are held: each one found replaces the one before, so the
// last held in this list is captured.
constexpr int listened_buttons[] = {gp::face1, gp::face2,  gp::face3,  gp::face4, gp::shoulderl,
                                    gp::shoulderr, gp::select, gp::start, gp::stickl, gp::stickr,
                                    gp::padu,  gp::padd,   gp::padl,   gp::padr};
// Axis codes with their index in GamepadState::axes, in the listening order.
constexpr struct {
    // The index is stored because the listening order differs from the order in
    // GamepadState::axes. Horizontal axes come first, so a stick pushed diagonally past the
    // threshold on both axes is captured as its vertical one.
    int code, index;
} listened_axes[] = {{gp::axislh, 0}, {gp::axisrh, 2}, {gp::axislv, 1}, {gp::axisrv, 3}};

// Overwrites any earlier capture of the same call, which is what lets the last source win.
void found(KeybindingListenResult& r, double trigger, int kind) {
    r.keybinding_found = true;
    r.trigger = trigger;
    r.trigger_type = kind;
}

// With is_key false the text is shown directly and the text lookup is skipped, as for signs that
// read the same in every language.
struct KeyText {
    int code;
    const char* text;
    bool is_key;  // a text key to look up, or shown as it stands
};

// key_label() searches this table before its code ranges, so an entry here overrides them. The
// byte escapes are UTF-8 and keep the letters independent of the source file's encoding.
constexpr KeyText key_texts[] = {
    {32, "key_space", true},      {13, "key_enter", true},      {16, "key_shift", true},
    {8, "key_backspace", true},   {27, "key_escape", true},     {163, "key_rcontrol", true},
    {162, "key_lcontrol", true},  {9, "key_tab", true},         {164, "key_leftalt", true},
    {165, "key_rightalt", true},  {38, "key_arrowup", true},    {40, "key_arrowdown", true},
    {37, "key_arrowleft", true},  {39, "key_arrowright", true}, {19, "key_pause", true},
    {107, "key_add", true},       {109, "key_substract", true}, {46, "key_delete", true},
    {35, "key_end", true},        {33, "key_pageup", true},     {34, "key_pagedown", true},
    {44, "key_print", true},      {45, "key_insert", true},     {222, "\xC3\x84", false},
    {192, "\xC3\x96", false},     {186, "\xC3\x9C", false},     {190, "key_dot", true},
    {188, "key_comma", true},     {220, "^", false},            {189, "-", false},
    {191, "#", false},            {187, "+", false},            {221, "\xC2\xB4", false},
    {219, "\xC3\x9F", false},     {111, "key_divide", true},    {106, "key_multiply", true},
};

// Names for the same codes as listened_buttons; a code without an entry gets the unknown button
// text.
constexpr struct {
    int code;
    const char* text;
} pad_texts[] = {
    {gp::face1, "controller_action1"},          {gp::face2, "controller_action2"},
    {gp::face3, "controller_action3"},          {gp::face4, "controller_action4"},
    {gp::shoulderl, "controller_lshoulder"},    {gp::shoulderr, "controller_rshoulder"},
    {gp::select, "controller_select"},          {gp::start, "controller_start"},
    {gp::stickl, "controller_leftstick_press"}, {gp::stickr, "controller_rightstick_press"},
    {gp::padu, "controller_padup"},             {gp::padd, "controller_paddown"},
    {gp::padl, "controller_padleft"},           {gp::padr, "controller_padright"},
};

// Codes outside the table are worked out from their range: 116 gives "F5" (116 - 111), 103 gives
// "Num7" (103 - 96), and 82 gives "R", since digits and capital letters are their own character
// codes. Anything else shows the unknown text followed by the number, so two unknown keys can
// still be told apart.
std::string key_label(Game& g, int code) {
    for (const KeyText& k : key_texts)
        if (k.code == code) return k.is_key ? input_text(g, k.text) : std::string(k.text);
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    if (code >= 96 && code <= 105) return "Num" + std::to_string(code - 96);
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::string(1, static_cast<char>(code));
    return input_text(g, "keyboard_key_unknown") + std::to_string(code);
}

}  // namespace

KeybindingListenResult& keybinding_listen(const InputState& in, KeybindingListenResult& r) {
    // Only the flag is reset; trigger and trigger_type stay as they were until found() replaces
    // them.
    r.keybinding_found = false;
    if (in.last_key != 0) found(r, in.last_key, trigger_kind::key);
    // Stored as index + 1, the numbering trigger_label() expects. The break makes the first held
    // button win here, unlike the other sources.
    for (int b = 0; b < 3; ++b)
        if (in.mouse[static_cast<size_t>(b)].down) {
            found(r, b + 1, trigger_kind::mouse);
            break;
        }
    // The wheel has no code of its own: the kind carries the direction and the trigger is a plain
    // 0.
    if (in.wheel_up > 0) found(r, 0, trigger_kind::wheel_up);
    if (in.wheel_down > 0) found(r, 0, trigger_kind::wheel_down);
    for (const GamepadState& pad : in.pads) {
        if (!pad.connected) continue;
        // Gamepad codes start at gamepad_code_base, so subtracting it gives the slot in the pad's
        // arrays.
        for (int code : listened_buttons)
            if (pad.buttons[static_cast<size_t>(code - gamepad_code_base)].down) found(r, code, trigger_kind::pad_button);
        for (int code : {gp::shoulderlb, gp::shoulderrb})
            if (pad.analog[static_cast<size_t>(code - gamepad_code_base)] > listen_threshold)
                found(r, code, trigger_kind::analog);
        for (const auto& a : listened_axes) {
            const float v = pad.axes[static_cast<size_t>(a.index)];
            // The sign goes into the kind and not the code, so both directions of an axis share
            // one code.
            if (v > listen_threshold) found(r, a.code, trigger_kind::axis_plus);
            if (v < -listen_threshold) found(r, a.code, trigger_kind::axis_minus);
        }
    }
    return r;
}

KeybindingListenResult& keybinding_listen(Game& g, KeybindingListenResult& r) {
    return keybinding_listen(g.input(), r);
}

// The value is stored as a double and rounded to the nearest integer, so one slightly off, such as
// 31.9999, still names key 32.
std::string trigger_label(Game& g, double value, int kind) {
    const int code = static_cast<int>(std::lround(value));
    switch (kind) {
    case trigger_kind::key: return key_label(g, code);
    case trigger_kind::mouse:
        return input_text(g, code == 1 ? "mouse_left" : code == 2 ? "mouse_right" : code == 3 ? "mouse_middle"
                                                                                              : "mouse_special");
    case trigger_kind::wheel_up: return input_text(g, "mouse_wheel_up");
    case trigger_kind::wheel_down: return input_text(g, "mouse_wheel_down");
    case trigger_kind::analog:
        return input_text(g, code == gp::shoulderlb ? "controller_ltrigger"
                            : code == gp::shoulderrb ? "controller_rtrigger"
                                                     : "controller_unknown_trigger");
    case trigger_kind::axis_plus:
    case trigger_kind::axis_minus: {
        const char* key = code == gp::axislh ? "controller_lstickh" : code == gp::axislv ? "controller_lstickv"
                        : code == gp::axisrh ? "controller_rstickh" : code == gp::axisrv ? "controller_rstickv"
                                                                                         : nullptr;
        // An unknown axis gives an empty label, which input_action_to_string() leaves out; unknown
        // buttons and analog triggers get a visible placeholder instead.
        if (!key) return {};
        return input_text(g, key) + (kind == trigger_kind::axis_plus ? "(+)" : "(-)");
    }
    case trigger_kind::pad_button:
        for (const auto& p : pad_texts)
            if (p.code == code) return input_text(g, p.text);
        return input_text(g, "controller_button_unknown");
    default: return {};
    }
}

// For the labels "Space" and "F5" the result is "Space, F5"; in a right-to-left language F5 is put
// in front instead.
std::string input_action_to_string(Game& g, const InputAction& action) {
    const bool rtl = input_text_right_to_left(g);
    std::string out;
    // The two lists are parallel; if their lengths differ, the surplus entries of the longer one
    // are ignored, which keeps both indexings in range.
    const size_t n = std::min(action.li_triggers.size(), action.li_trigger_types.size());
    for (size_t i = 0; i < n; ++i) {
        const Value& v = action.li_triggers[i];
        if (!v.is_real()) continue;  // on-screen controls are named by text and have no label
        std::string label = trigger_label(g, v.real(), action.li_trigger_types[i]);
        // Skipped before joining, so a trigger without a label leaves no stray comma.
        if (label.empty()) continue;
        if (out.empty()) out = label;
        // A right-to-left text arrives in visual order: the first trigger stands rightmost, and
        // the language's own comma follows each name toward the left.
        else if (rtl) out = label + " \xD8\x8C" + out;
        else out += ", " + label;
    }
    return out;
}

}  // namespace vk
