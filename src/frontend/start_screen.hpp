#pragma once
#include "runtime/game.hpp"

namespace vk {

class UIMenuTouchCotrol;

// The start screen of `main_menu_dark`: three save-slot cards; left and right choose the slot,
// jump or confirm (or a short tap on the active card) start it. The start runs 600 frames (squares,
// the jingle, the chosen card carried off, the logo, Squid's flash), then fades to the slot's room.
class start_screen : public Instance {
public:
    bool game_starting = false;
    int64_t time = 0;
    int go_to_room_timer = 0;
    double rumble = 0;

    void create() override;
    void step() override;
    void room_end() override;
    void draw() override {}
    void draw_gui() override;

    // Starts the game in the active slot (from a key or a tap); `from_tap` takes the on-screen
    // controls out of menu mode.
    void start_game(bool from_tap);
    // Moves the active slot by p (-1 or +1) with wrap-around, writes the index and loads the slot.
    void change_slot(int p);
};

// The touch control's frame, run by the start screen at the start of its step: touch points 0 and
// 1 (point 0 is the mouse on a desktop); a press of 10 frames or more is a hold (it marks the
// active card under the finger for deletion), a release after 1 to 9 frames a tap.
void ui_menu_touch_step(Game& g, UIMenuTouchCotrol& t, start_screen& s);

// The falling squares of the start.
class start_screen_bsquares : public Instance {
public:
    uint32_t colour = 0xffffff;
    double vspeed_limit = 20, speed_rate = 0.1, size_rate = 0.05, size_factor = 1, width = 8;
    double w_scale = 0, h_scale = 0, v = 0, a = 1;
    int64_t life = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// A title letter: hidden until something clears `bForceNotDraw` (nothing does in this edition).
class VRK_letter : public Instance {
public:
    bool bForceNotDraw = true, active = false;
    int64_t active_time = 0, life = 0;
    double setting_delay = 0, setting_offset_dir = -1, setting_offset_len = 150, setting_movetime = 240;
    double target_x = 0, target_y = 0, start_x = 0, start_y = 0, a = 0;
    void create() override;
    void step() override;
    void draw() override;
};
class VRK_letter_eye : public VRK_letter {};

// The logo that stands in for the title letters: fades in over 240 frames once active.
class draw_logo_for_check : public Instance {
public:
    bool active = false, bForceNotDraw = false;
    int64_t active_time = 0;
    double setting_movetime = 240;
    void step() override;
    void draw_gui() override;
};

void register_start_screen(Game& g);

}  // namespace vk
