#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace vk {

class Game;

// The on-screen keyboard's state, kept in the object that shows it (the level editor). The editor
// calls onscreen_keyboard_draw once per frame from its GUI draw while the keyboard is open.
struct OnscreenKeyboard {
    std::string onscreen_keyboard_text;
    int onscreen_keyboard_character_limit = 32;
    bool onscreen_keyboard_symbols_mode = false;
    int onscreen_keyboard_uppercase_state = 0;
    std::array<std::string, 36> onscreen_keyboard_characters{};
    std::array<std::string, 36> onscreen_keyboard_characters_symbol{};
    double onscreen_keyboard_size = 90;
    // The characters the hardware keyboard typed since the buffer was last emptied.
    std::u32string typed_buffer;
};

// What the keyboard reads from the object that hosts it: the editor's cursor in GUI units and
// whether its left virtual button went down this frame.
struct KeyboardPointer {
    double x = -1, y = -1;
    bool left_pressed = false;
};

// Prepares the keyboard: the starting text, the limit, the letter page, shift off, key size 90, both
// pages, and an empty typed-text buffer (what the hardware typed before does not arrive).
void onscreen_keyboard_init(Game& g, OnscreenKeyboard& k, int limit = 32, const std::string& text = "");

// Runs and draws the keyboard for one frame with its origin at (x, y): (true, text) in the frame in
// which ENTER acted, else (false, text). The letter keys type capitals while shift is on; shift
// turns off after one character unless the hardware Shift is held; a text longer than the limit is
// cut back to it with a beep.
std::pair<bool, std::string> onscreen_keyboard_draw(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p,
                                                    double x, double y);

// One row of character keys: page entries [first, end) from (x, y), one key size apart.
void onscreen_keyboard_draw_row(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p, double x, double y,
                                int first, int end, bool drawn = true);

// What a key's action gives back: ENTER gives its pair.
using KeyboardAction = std::optional<std::pair<bool, std::string>> (*)(OnscreenKeyboard&, const std::string&);
// One key: reacts to its hardware key or a tap, draws when drawn, and returns what its action
// returned when it acted.
std::optional<std::pair<bool, std::string>> onscreen_keyboard_createbutton(Game& g, OnscreenKeyboard& k,
                                                                           const KeyboardPointer& p, double x,
                                                                           double y, double w, double h,
                                                                           std::string caption,
                                                                           KeyboardAction action, bool drawn = true);

}  // namespace vk
