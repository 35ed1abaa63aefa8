/*
 * Turns SDL events into the InputState the game reads each frame: keys, typed text, mouse, two
 * touch points and gamepads. A poll runs begin_frame to clear old edges and deliver postponed
 * releases, passes queued events to handle in order of arrival, then runs end_frame to pick the
 * last held key. The translator opens no devices; it keeps what must outlive a frame, such as
 * held-key order, finger and pad ids and releases still due. SdlInput owns the opened controllers,
 * indexed by the slots the translator hands out, and keeps their rumble going.
 */
#include "platform/sdl_input.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "runtime/gui.hpp"

namespace vk {

namespace {

// Layout characters of punctuation keys and their codes.
int code_of_character(SDL_Keycode sym) {
    // Several characters share a code because layouts label the same key differently. 0 tells
    // translate_key to go by position instead.
    switch (sym) {
    case ';': return 186;
    case '=': case '+': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': case '#': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': case '^': return 220;
    case ']': return 221;
    case '\'': return 222;
    case '<': return 226;
    // Letters with marks on the punctuation keys of Central European layouts.
    case 0xFC: return 186;  // u umlaut
    case 0xF6: return 192;  // o umlaut
    case 0xE4: return 222;  // a umlaut
    case 0xDF: return 219;  // sharp s
    case 0xB4: return 221;  // acute accent
    default: return 0;
    }
}

// Goes by the key's physical place, whatever the layout prints on it. The range checks rely on SDL
// numbering these scancodes in a row: F5 gives 112 + 4 = 116. Keypad 0 comes after keypad 9 in
// SDL, so it has its own case below.
int code_of_position(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 97 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_RETURN2: return vkey::enter;
    case SDL_SCANCODE_ESCAPE: return vkey::escape;
    case SDL_SCANCODE_BACKSPACE: return vkey::backspace;
    case SDL_SCANCODE_TAB: return vkey::tab;
    case SDL_SCANCODE_SPACE: return vkey::space;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return vkey::pause;
    case SDL_SCANCODE_INSERT: return vkey::insert;
    case SDL_SCANCODE_HOME: return vkey::home;
    case SDL_SCANCODE_PAGEUP: return vkey::page_up;
    case SDL_SCANCODE_DELETE: return vkey::del;
    case SDL_SCANCODE_END: return vkey::end;
    case SDL_SCANCODE_PAGEDOWN: return vkey::page_down;
    case SDL_SCANCODE_RIGHT: return vkey::right;
    case SDL_SCANCODE_LEFT: return vkey::left;
    case SDL_SCANCODE_DOWN: return vkey::down;
    case SDL_SCANCODE_UP: return vkey::up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_PERIOD: case SDL_SCANCODE_KP_DECIMAL: return 110;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_LCTRL: return vkey::lcontrol;
    case SDL_SCANCODE_RCTRL: return vkey::rcontrol;
    case SDL_SCANCODE_LSHIFT: return vkey::lshift;
    case SDL_SCANCODE_RSHIFT: return vkey::rshift;
    case SDL_SCANCODE_LALT: return vkey::lalt;
    case SDL_SCANCODE_RALT: case SDL_SCANCODE_MODE: return vkey::ralt;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    default: return 0;
    }
}

int pad_code(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return gp::face1;
    case SDL_CONTROLLER_BUTTON_B: return gp::face2;
    case SDL_CONTROLLER_BUTTON_X: return gp::face3;
    case SDL_CONTROLLER_BUTTON_Y: return gp::face4;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return gp::shoulderl;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return gp::shoulderr;
    case SDL_CONTROLLER_BUTTON_BACK: return gp::select;
    case SDL_CONTROLLER_BUTTON_START: return gp::start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return gp::stickl;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return gp::stickr;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return gp::padu;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return gp::padd;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return gp::padl;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return gp::padr;
    default: return 0;  // guide, paddles, touchpad: the game has no code for them
    }
}

// Mouse buttons in SDL's numbering to the state's order: left, right, middle.
int mouse_index(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Raises an edge on a change only, so repeating a state is harmless. A press and a release within
// one frame leave both flags set until begin_frame clears them.
void edge(ButtonState& b, bool down) {
    if (down && !b.down) b.pressed = true;
    if (!down && b.down) b.released = true;
    b.down = down;
}

// SDL's range reaches -32768, which would give slightly less than -1 without the clamp.
float axis_value(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

}  // namespace

// The order decides how layouts behave. Digits go by position, so the top row of a French keyboard
// still gives 1 to 9 although it types other characters. Letters go by what the layout types, so
// the key in the US Q position gives 'A' there. Position comes last, for keys without a known
// character.
int translate_key(SDL_Keycode sym, SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sym >= 'a' && sym <= 'z') return sym - 'a' + 'A';
    // Keypad keys have keycodes outside the character range, so keypad minus falls through to 109
    // and is not taken for the 189 of '-'.
    if (int c = code_of_character(sym)) return c;
    return code_of_position(sc);
}

// Maps a left or right modifier to the code that stands for both; 0 tells key() that there is no
// pair to combine.
int generic_modifier(int code) {
    switch (code) {
    case vkey::lshift: case vkey::rshift: return vkey::shift;
    case vkey::lcontrol: case vkey::rcontrol: return vkey::control;
    case vkey::lalt: case vkey::ralt: return vkey::alt;
    default: return 0;
    }
}

// Decodes one code point per turn. Malformed input becomes U+FFFD and decoding goes on, so one bad
// byte does not lose the rest of the text; null gives an empty string.
std::u32string decode_utf8(const char* text) {
    std::u32string out;
    if (!text) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        // The lead byte tells how many bytes follow. A stray continuation byte, or one from 0xF8
        // up, gives -1.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            out.push_back(U'\uFFFD');
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F:
        // 0x02 becomes 0x82 and then 0x20AC, the euro sign.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        int k = 1;
        for (; k <= extra; ++k) {
            // The closing zero is no continuation byte either, so a sequence cut off by the end of
            // the text stops here and nothing past it is read.
            if ((p[k] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // The smallest code point that needs each length. C0 80 would decode to 0, below 0x80, and
        // is refused as overlong; surrogates and values above 0x10FFFF are refused too.
        static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
        bool bad = k <= extra || cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? U'\uFFFD' : cp);
        // A sequence cut short resumes at the byte that broke it.
        p += k <= extra ? std::max(k, 1) : k;
    }
    return out;
}

// ---------------------------------------------------------------- translator

void SdlEventTranslator::set_window_size(int w, int h) {
    // Kept at 1 or more for the conversion in window_to_gui, even if a size of 0 is reported.
    window_w_ = std::max(w, 1);
    window_h_ = std::max(h, 1);
}

// Edges are cleared before the postponed releases are delivered; the other way round, the clearing
// would take those releases with it.
void SdlEventTranslator::begin_frame(InputState& s) {
    s.clear_edges();
    for (size_t b = 0; b < mouse_release_due_.size(); ++b)
        if (mouse_release_due_[b]) {
            mouse_release_due_[b] = false;
            edge(s.mouse[b], false);
        }
    if (mouse_touch_release_due_) {
        mouse_touch_release_due_ = false;
        // The mouse lets go of touch point 0 here, so later motion no longer drags it.
        mouse_touch_ = false;
        s.touch[0].released = true;
        s.touch[0].down = false;
    }
    // A finger resting without events still counts as touch. In the frame it lifts, handle sets
    // the flag again.
    s.real_touch = finger_down_[0] || finger_down_[1];
}

// Reports the newest key still held: press A, then B, and letting go of B brings back A. With
// nothing held it is 0.
void SdlEventTranslator::end_frame(InputState& s) {
    s.last_key = held_order_.empty() ? 0 : held_order_.back();
}

void SdlEventTranslator::set_key(int code, bool down, InputState& s) {
    ButtonState& b = s.keys[static_cast<size_t>(code)];
    // An unchanged state must not set any_key_pressed, which is why this returns before edge.
    if (down == b.down) return;
    edge(b, down);
    if (down) s.any_key_pressed = true;
}

// Updates the key itself, then for a modifier the shared code of both sides, and last the order of
// held keys that end_frame reads.
void SdlEventTranslator::key(int code, bool down, InputState& s) {
    // translate_key gives 0 for an unknown key, and the code indexes s.keys below.
    if (code <= 0 || code >= key_count) return;
    int generic = generic_modifier(code);
    bool was_held = s.keys[static_cast<size_t>(code)].down;
    set_key(code, down, s);
    int held_code = code;
    if (generic) {
        // Shift, Ctrl and Alt are held while either side is.
        int other = code == vkey::lshift ? vkey::rshift : code == vkey::rshift ? vkey::lshift
                  : code == vkey::lcontrol ? vkey::rcontrol : code == vkey::rcontrol ? vkey::lcontrol
                  : code == vkey::lalt ? vkey::ralt : vkey::lalt;
        // With both Shift keys down, letting go of the left one leaves either true: the shared
        // code sees no change and keeps its place in held_order_.
        bool either = s.keys[static_cast<size_t>(code)].down || s.keys[static_cast<size_t>(other)].down;
        was_held = s.keys[static_cast<size_t>(generic)].down;
        set_key(generic, either, s);
        down = either;
        // held_order_ lists the shared code, so last_key reports vkey::shift and not the side.
        held_code = generic;
    }
    if (down == was_held) return;
    // Removing the code before adding it keeps it in the list at most once; on a release, the
    // removal is the whole job.
    held_order_.erase(std::remove(held_order_.begin(), held_order_.end(), held_code), held_order_.end());
    if (down) held_order_.push_back(held_code);
}

void SdlEventTranslator::mouse_touch_follow(InputState& s) {
    // While a finger owns point 0, or nothing does, mouse motion must leave it alone.
    if (!mouse_touch_) return;
    GuiPoint g = window_to_gui(s.mouse_window_x, s.mouse_window_y, window_w_, window_h_);
    s.touch[0].gui_x = g.x;
    s.touch[0].gui_y = g.y;
}

void SdlEventTranslator::mouse_button(int index, bool down, InputState& s) {
    // mouse_index gives -1 for buttons the state has no place for.
    if (index < 0) return;
    ButtonState& m = s.mouse[static_cast<size_t>(index)];
    if (index < 3) {
        // Let go in the frame it went down: held through this frame, let go with the next, so a
        // reader of the held state (a button's action) sees the click as well.
        if (!down && m.down && m.pressed) mouse_release_due_[static_cast<size_t>(index)] = true;
        else {
            // Down, up and down again within one frame must end held, so the new press cancels the
            // release that was due.
            if (down) mouse_release_due_[static_cast<size_t>(index)] = false;
            edge(m, down);
        }
    } else {
        edge(m, down);
    }
    if (index != 0) return;
    // On a desktop, touch point 0 is the left button, unless a finger already holds it.
    TouchPoint& t = s.touch[0];
    // If a finger holds point 0, mouse_touch_ stays false, and the button's later release leaves
    // the finger's point alone too.
    if (down && !t.down) {
        mouse_touch_ = true;
        t.pressed = true;
        t.down = true;
        mouse_touch_follow(s);
    } else if (!down && mouse_touch_ && t.pressed) {
        // Let go in the frame it went down: the release comes with the next frame.
        mouse_touch_follow(s);
        mouse_touch_release_due_ = true;
    } else if (!down && mouse_touch_) {
        // The point moves first, so the release is reported where the button came up.
        mouse_touch_follow(s);
        mouse_touch_ = false;
        t.released = true;
        t.down = false;
    }
}

void SdlEventTranslator::release_all(InputState& s) {
    // Keys let go while another window has the focus never reach us: count everything as let go.
    for (int code = 1; code < key_count; ++code)
        if (s.keys[static_cast<size_t>(code)].down) edge(s.keys[static_cast<size_t>(code)], false);
    held_order_.clear();
    // Going through mouse_button also ends the touch made by the left button, and keeps the delay
    // for a click that began in this frame.
    for (int b = 0; b < 3; ++b) mouse_button(b, false, s);
}

void SdlEventTranslator::pad_button(int slot, int code, bool down, InputState& s) {
    // pad_slot gives -1 for a pad that is not attached; the range check on the code guards the
    // array index below.
    if (slot < 0 || code < gamepad_code_base || code >= gamepad_code_base + gamepad_button_count) return;
    auto idx = static_cast<size_t>(code - gamepad_code_base);
    GamepadState& p = s.pads[static_cast<size_t>(slot)];
    edge(p.buttons[idx], down);
    // Plain buttons have no travel, so their analog value is 0 or 1.
    p.analog[idx] = down ? 1.f : 0.f;
}

void SdlEventTranslator::handle(const SDL_Event& e, InputState& s) {
    switch (e.type) {
    case SDL_QUIT:
        s.quit_requested = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: s.quit_requested = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            set_window_size(e.window.data1, e.window.data2);
            mouse_touch_follow(s);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            release_all(s);
            s.focus_lost = true;
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is no new press; typed text repeats through SDL_TEXTINPUT.
        if (e.key.repeat) break;
        key(translate_key(e.key.keysym.sym, e.key.keysym.scancode), e.type == SDL_KEYDOWN, s);
        break;
    case SDL_TEXTINPUT:
        s.typed += decode_utf8(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. Taking them would count one finger both as a
        // touch and as the mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        s.mouse_window_x = e.motion.x;
        s.mouse_window_y = e.motion.y;
        mouse_touch_follow(s);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        s.mouse_window_x = e.button.x;
        s.mouse_window_y = e.button.y;
        mouse_button(mouse_index(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, s);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports the opposite sign, which is undone here. Both counters grow
        // upwards: turns of -2 adds 2 to wheel_down.
        int turns = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (turns > 0) s.wheel_up += turns;
        if (turns < 0) s.wheel_down -= turns;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: touches SDL makes from the mouse are dropped, as mouse_button already
        // drives point 0.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        s.real_touch = true;
        // A known finger keeps its slot until it lifts. Motion or a lift from a finger without a
        // slot, such as an ignored third one, ends at the check below.
        int slot = -1;
        for (int k = 0; k < 2; ++k)
            if (finger_down_[static_cast<size_t>(k)] && finger_[static_cast<size_t>(k)] == e.tfinger.fingerId) slot = k;
        if (e.type == SDL_FINGERDOWN && slot < 0) {
            // Free means that the point is not down, whoever holds it: while the left button holds
            // point 0, a first finger gets point 1.
            for (int k = 0; k < 2 && slot < 0; ++k)
                if (!s.touch[static_cast<size_t>(k)].down) slot = k;
            if (slot < 0) break;  // both points are held: a third finger is ignored
            finger_[static_cast<size_t>(slot)] = e.tfinger.fingerId;
            finger_down_[static_cast<size_t>(slot)] = true;
            TouchPoint& t = s.touch[static_cast<size_t>(slot)];
            t.pressed = true;
            t.down = true;
        }
        if (slot < 0) break;
        TouchPoint& t = s.touch[static_cast<size_t>(slot)];
        // Finger positions come as fractions of the window, which is the GUI layer's extent.
        t.gui_x = std::clamp(static_cast<double>(e.tfinger.x), 0.0, 1.0) * gui_width;
        t.gui_y = std::clamp(static_cast<double>(e.tfinger.y), 0.0, 1.0) * gui_height;
        if (e.type == SDL_FINGERUP) {
            finger_down_[static_cast<size_t>(slot)] = false;
            t.released = true;
            t.down = false;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pad_button(pad_slot(e.cbutton.which), pad_code(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, s);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        int slot = pad_slot(e.caxis.which);
        if (slot < 0) break;
        GamepadState& p = s.pads[static_cast<size_t>(slot)];
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: p.axes[0] = axis_value(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: p.axes[1] = axis_value(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: p.axes[2] = axis_value(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: p.axes[3] = axis_value(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // SDL reports triggers as axes, while the game reads them as buttons with an analog
            // value.
            int code = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? gp::shoulderlb : gp::shoulderrb;
            auto idx = static_cast<size_t>(code - gamepad_code_base);
            // For the button, a raw value of 16384 gives just over 0.5 and counts as held; 16383
            // does not.
            float v = std::clamp(axis_value(e.caxis.value), 0.f, 1.f);
            p.analog[idx] = v;
            // As a plain button, a trigger is held past half way.
            edge(p.buttons[idx], v > 0.5f);
            break;
        }
        default: break;
        }
        break;
    }
    default:
        break;
    }
}

// Free slots hold a negative id, so the id >= 0 test keeps an invalid id from matching one of
// them.
int SdlEventTranslator::pad_slot(SDL_JoystickID id) const {
    for (int k = 0; k < gamepad_slots; ++k)
        if (pad_ids_[static_cast<size_t>(k)] == id && id >= 0) return k;
    return -1;
}

// Returns the slot a known pad already has, leaving its state alone. A new pad takes the lowest
// free slot and starts from a fresh state; -1 means that no slot is free or the id is invalid.
int SdlEventTranslator::attach_pad(SDL_JoystickID id, const std::string& name, InputState& s) {
    if (id < 0) return -1;
    int slot = pad_slot(id);
    if (slot < 0) {
        for (int k = 0; k < gamepad_slots && slot < 0; ++k)
            if (pad_ids_[static_cast<size_t>(k)] < 0) slot = k;
        if (slot < 0) return -1;
        pad_ids_[static_cast<size_t>(slot)] = id;
        GamepadState& p = s.pads[static_cast<size_t>(slot)];
        p = GamepadState{};
        p.connected = true;
        p.description = name;
    }
    return slot;
}

// Held buttons are let go through edge, so the game sees their release and none stays stuck. The
// slot returned lets SdlInput close the matching controller.
int SdlEventTranslator::detach_pad(SDL_JoystickID id, InputState& s) {
    int slot = pad_slot(id);
    if (slot < 0) return -1;
    pad_ids_[static_cast<size_t>(slot)] = -1;
    GamepadState& p = s.pads[static_cast<size_t>(slot)];
    for (auto& b : p.buttons) edge(b, false);
    p.analog.fill(0);
    p.axes.fill(0);
    p.connected = false;
    return slot;
}

// ---------------------------------------------------------------- SDL input source

SdlInput::SdlInput(const std::string& mapping_file) {
    std::error_code ec;
    // A missing mapping file is no error, and one that fails to load only prints a message. With
    // ec, a failing file check does not throw.
    if (!mapping_file.empty() && std::filesystem::is_regular_file(mapping_file, ec)) {
        if (SDL_GameControllerAddMappingsFromFile(mapping_file.c_str()) < 0)
            std::fprintf(stderr, "varnok: gamepad mappings %s not read: %s\n", mapping_file.c_str(), SDL_GetError());
    }
    // Present gamepads arrive as SDL_CONTROLLERDEVICEADDED events in the first poll.
    SDL_GameControllerEventState(SDL_ENABLE);
    // SDL sends SDL_TEXTINPUT, the source of s.typed, only while text input is on.
    SDL_StartTextInput();
}

// Rumble stops before the handle is closed, as it cannot be used afterwards. SDL must still be
// running here, so destroy this object before SDL_Quit.
SdlInput::~SdlInput() {
    for (auto*& c : pads_)
        if (c) {
            SDL_GameControllerRumble(c, 0, 0, 0);
            SDL_GameControllerClose(c);
            c = nullptr;
        }
}

void SdlInput::set_window_size(int w, int h) {
    InputSource::set_window_size(w, h);
    tr_.set_window_size(w, h);
}

void SdlInput::poll(InputState& state, int frame) {
    // set_vibration gets no frame number, so it stamps its rumble with this one.
    frame_ = frame;
    tr_.begin_frame(state);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            // In an added event, which is a device index; in a removed event it is the instance
            // id. The translator tracks pads by instance id, hence the lookup after opening.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                std::fprintf(stderr, "varnok: gamepad not opened: %s\n", SDL_GetError());
                continue;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            const char* name = SDL_GameControllerName(c);
            int slot = tr_.attach_pad(id, name ? name : "gamepad", state);
            if (slot < 0 || pads_[static_cast<size_t>(slot)]) {
                // No free slot, or a pad we hold already (opening it again only counted a reference).
                SDL_GameControllerClose(c);
                continue;
            }
            pads_[static_cast<size_t>(slot)] = c;
            // A new pad does not inherit the vibration set for the slot's previous one.
            rumble_[static_cast<size_t>(slot)] = {0, 0};
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            int slot = tr_.detach_pad(e.cdevice.which, state);
            if (slot >= 0 && pads_[static_cast<size_t>(slot)]) {
                SDL_GameControllerClose(pads_[static_cast<size_t>(slot)]);
                pads_[static_cast<size_t>(slot)] = nullptr;
            }
        } else {
            tr_.handle(e, state);
        }
    }
    tr_.end_frame(state);
    // A resize during the events reached only the translator, so its size is copied back to the
    // base class.
    InputSource::set_window_size(tr_.window_width(), tr_.window_height());
    for (int k = 0; k < gamepad_slots; ++k) {
        auto& r = rumble_[static_cast<size_t>(k)];
        bool on = r[0] > 0 || r[1] > 0;
        // A rumble lasts for the time it was sent with, so a steady one is sent again: sent at
        // frame 100, it is renewed at 130.
        if (on && frame - rumble_sent_[static_cast<size_t>(k)] >= 30) send_rumble(k, frame);
    }
}

void SdlInput::send_rumble(int slot, int frame) {
    auto s = static_cast<size_t>(slot);
    rumble_sent_[s] = frame;
    if (!pads_[s]) return;
    // Scales 0..1 to SDL's 16 bits, with 0.5 added to round: 0.5 gives 32768, and 1 gives 65535.
    auto strength = [](double v) { return static_cast<Uint16>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); };
    // Two seconds outlast the 30 frames to the next refresh at any game speed.
    SDL_GameControllerRumble(pads_[s], strength(rumble_[s][0]), strength(rumble_[s][1]), 2000);
}

void SdlInput::set_vibration(int slot, double left, double right) {
    if (slot < 0 || slot >= gamepad_slots) return;
    auto s = static_cast<size_t>(slot);
    std::array<double, 2> want{std::clamp(left, 0.0, 1.0), std::clamp(right, 0.0, 1.0)};
    // Games may set the same strength every frame; only a change is sent at once, and poll renews
    // the rest. Setting 0 is such a change, so it stops the motors without waiting for the
    // timeout.
    if (want == rumble_[s]) return;
    rumble_[s] = want;
    send_rumble(slot, frame_);
}

}  // namespace vk
