#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace vk {

inline constexpr int key_count = 256;
inline constexpr int gamepad_slots = 4;
inline constexpr int gamepad_button_count = 20;  // codes 32769 to 32788
inline constexpr int gamepad_code_base = 32769;

// Virtual-key codes used by the data (letters and digits by their upper-case character).
namespace vkey {
inline constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, control = 17, alt = 18,
                     pause = 19, escape = 27, space = 32, page_up = 33, page_down = 34, end = 35,
                     home = 36, left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46,
                     f1 = 112, f11 = 122, f12 = 123, lshift = 160, rshift = 161, lcontrol = 162,
                     rcontrol = 163, lalt = 164, ralt = 165;
}

// Gamepad controls by their data codes.
namespace gp {
inline constexpr int face1 = 32769, face2 = 32770, face3 = 32771, face4 = 32772,
                     shoulderl = 32773, shoulderr = 32774, shoulderlb = 32775, shoulderrb = 32776,
                     select = 32777, start = 32778, stickl = 32779, stickr = 32780,
                     padu = 32781, padd = 32782, padl = 32783, padr = 32784,
                     axislh = 32785, axislv = 32786, axisrh = 32787, axisrv = 32788;
}

struct ButtonState {
    bool down = false, pressed = false, released = false;
};

struct GamepadState {
    bool connected = false;
    std::string description;
    std::array<ButtonState, gamepad_button_count> buttons{};  // index: code - 32769
    // Analog value of each button code, 0..1 (triggers are analog; others 0 or 1).
    std::array<float, gamepad_button_count> analog{};
    // Stick axes -1..1: left h, left v, right h, right v.
    std::array<float, 4> axes{};
};

struct TouchPoint {
    bool down = false, pressed = false, released = false;
    double gui_x = 0, gui_y = 0;
};

// What the devices said this frame, read once before the frame's first step.
struct InputState {
    std::array<ButtonState, key_count> keys{};
    int last_key = 0;          // the key held now (0 when none)
    std::u32string typed;      // characters typed this frame
    bool any_key_pressed = false;

    // Mouse in window pixels; the runtime derives GUI and room positions.
    double mouse_window_x = 0, mouse_window_y = 0;
    // Derived by the Game right after the devices were read (runtime/gui.hpp): GUI units of the
    // 1920 by 1080 layer, and room coordinates through the view.
    double mouse_gui_x = 0, mouse_gui_y = 0;
    double mouse_room_x = 0, mouse_room_y = 0;
    std::array<ButtonState, 3> mouse{};  // left, right, middle
    int wheel_up = 0, wheel_down = 0;    // turns this frame

    std::array<GamepadState, gamepad_slots> pads{};
    std::array<TouchPoint, 2> touch{};
    bool real_touch = false;  // touch came from a touch screen this frame (not the mouse)

    bool quit_requested = false;
    // The window lost the keyboard focus in this frame (another window took it).
    bool focus_lost = false;

    // Whether this frame holds an edge (a press, a release, a wheel turn, typed text, a lost focus).
    bool has_edges() const {
        auto edge = [](const auto& b) { return b.pressed || b.released; };
        for (const auto& k : keys)
            if (edge(k)) return true;
        for (const auto& m : mouse)
            if (edge(m)) return true;
        for (const auto& p : pads)
            for (const auto& b : p.buttons)
                if (edge(b)) return true;
        for (const auto& t : touch)
            if (edge(t)) return true;
        return wheel_up || wheel_down || !typed.empty() || focus_lost;
    }

    // A new frame: every edge of the last one (pressed, released, wheel turns, typed characters,
    // any key pressed) is gone; held state stays. Every input source starts its frame with it.
    void clear_edges() {
        for (auto& k : keys) k.pressed = k.released = false;
        for (auto& m : mouse) m.pressed = m.released = false;
        for (auto& p : pads)
            for (auto& b : p.buttons) b.pressed = b.released = false;
        for (auto& t : touch) t.pressed = t.released = false;
        wheel_up = wheel_down = 0;
        typed.clear();
        any_key_pressed = false;
        focus_lost = false;
    }

    bool key(int code) const { return code >= 0 && code < key_count && keys[code].down; }
    bool key_pressed(int code) const { return code >= 0 && code < key_count && keys[code].pressed; }
    bool key_released(int code) const { return code >= 0 && code < key_count && keys[code].released; }
};

// Fills the next frame's input. Implementations translate their devices to the codes above; the
// scripted twin replays recorded input frame by frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame; `state` holds the previous frame's state and is updated in place.
    virtual void poll(InputState& state, int frame) = 0;
    virtual void set_vibration(int slot, double left, double right) = 0;
    // Window size in pixels, for the GUI mapping of mouse and touch.
    virtual void set_window_size(int w, int h) { window_w = w; window_h = h; }

protected:
    int window_w = 1920, window_h = 1080;
};

}  // namespace vk
