#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/input_state.hpp"

namespace vk {

// The virtual-key code of a key, or 0 when the game has none for it.
// - The digit row gives 48 to 57 by its position, so layouts with symbols there still give digits.
// - A key whose layout character is a letter gives that letter's upper-case code (65 to 90).
// - Punctuation gives the code of its character (';' 186, '=' and '+' 187, ',' 188, '-' 189,
//   '.' 190, '/' and '#' 191, '`' 192, '[' 219, '\\' and '^' 220, ']' 221, '\'' 222, plus the
//   letters with marks that sit on those keys of other layouts).
// - Everything else goes by its position: the US layout's punctuation, letters for layouts whose
//   characters are no Latin letters, Enter 13, arrows 37 to 40, F1 to F24 112 to 135, numpad 96 to
//   111, left/right Shift 160/161, Ctrl 162/163, Alt 164/165 and the navigation keys.
int translate_key(SDL_Keycode sym, SDL_Scancode sc);

// The generic code of a side-specific modifier (160/161 -> 16, 162/163 -> 17, 164/165 -> 18), or 0.
int generic_modifier(int code);

// UTF-8 to code points; a malformed sequence gives one U+FFFD and decoding goes on after it.
std::u32string decode_utf8(const char* text);

// Turns SDL events into the frame's InputState. It calls no SDL function, so tests feed it
// hand-made SDL_Event structs without SDL_Init or a window.
//
// Per frame: begin_frame (clears the last frame's edges), handle() for each event in order, then
// end_frame. Held state carries over from frame to frame in the InputState itself.
//
// Mouse and touch are never counted twice: SDL's mouse events made from a touch
// (which == SDL_TOUCH_MOUSEID) and its touch events made from the mouse (touchId ==
// SDL_MOUSE_TOUCHID) are dropped. Touch point 0 is the mouse's left button while no finger holds
// it; fingers take the first touch point that is not down, and a third finger is ignored.
class SdlEventTranslator {
public:
    void set_window_size(int w, int h);
    int window_width() const { return window_w_; }
    int window_height() const { return window_h_; }

    void begin_frame(InputState& s);
    void handle(const SDL_Event& e, InputState& s);
    void end_frame(InputState& s);

    // Gamepads by SDL joystick instance id. attach gives the first free slot (the same slot when
    // the id is already attached), or -1 when all slots are taken; detach lets go of everything the
    // pad held and answers its slot, or -1 for an unknown id.
    int attach_pad(SDL_JoystickID id, const std::string& name, InputState& s);
    int detach_pad(SDL_JoystickID id, InputState& s);
    int pad_slot(SDL_JoystickID id) const;

private:
    void key(int code, bool down, InputState& s);
    void set_key(int code, bool down, InputState& s);
    void mouse_button(int index, bool down, InputState& s);
    void mouse_touch_follow(InputState& s);
    void release_all(InputState& s);
    void pad_button(int slot, int code, bool down, InputState& s);

    int window_w_ = 1920, window_h_ = 1080;
    std::vector<int> held_order_;               // held keys, most recent last (generic for modifiers)
    std::array<SDL_FingerID, 2> finger_{};      // the finger on each touch point
    std::array<bool, 2> finger_down_{};
    bool mouse_touch_ = false;                  // touch point 0 follows the mouse's left button
    // A left click pressed and let go within one frame: touch point 0 stays down for that frame and
    // is let go at the start of the next, so readers of the held state see the click too.
    bool mouse_touch_release_due_ = false;
    // The same for the mouse buttons themselves (left, right, middle).
    std::array<bool, 3> mouse_release_due_{};
    std::array<SDL_JoystickID, gamepad_slots> pad_ids_{-1, -1, -1, -1};
};

// The real input source: polls SDL's event queue once per frame and opens gamepads as they come.
// Needs SDL's video and game-controller subsystems initialised.
class SdlInput : public InputSource {
public:
    // `mapping_file`: a gamepad mapping database to add to SDL's own; ignored when missing.
    explicit SdlInput(const std::string& mapping_file);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll(InputState& state, int frame) override;
    // Motor strengths 0..1 (left is the low-frequency motor). SDL's rumble lasts a limited time,
    // so a strength other than 0 is sent again every 30 frames while it lasts.
    void set_vibration(int slot, double left, double right) override;
    void set_window_size(int w, int h) override;

private:
    void send_rumble(int slot, int frame);

    SdlEventTranslator tr_;
    std::array<SDL_GameController*, gamepad_slots> pads_{};
    std::array<std::array<double, 2>, gamepad_slots> rumble_{};
    std::array<int, gamepad_slots> rumble_sent_{};
    int frame_ = 0;
};

}  // namespace vk
