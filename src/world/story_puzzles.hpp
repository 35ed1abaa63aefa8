#pragma once
#include <string>

#include "elements/power_buttons.hpp"
#include "player/wall.hpp"
#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// Small story props: the number button and its secret door, the tutorial's order button with its
// counter text, the control prompt, signposts, the second room's tip, the glitch into the next
// room and the walls that slide away after a boss.

// The number that opens the doors when the number button is released on it. The button's release
// rule and the second tutorial room's preset (a player who found the hats before) both read it.
inline constexpr int numbersecret_door_code = 42;

// Held, it counts up (at once, then every 10 frames, every 5 after 100 frames, every 2 after 200;
// past 200 back to 0); released on the door code it opens every manual door of the room.
// `preset_door_code` (room configuration) shows the door code from the start.
class button_numbersecret : public button_basic_parent {
public:
    int mynumber = 0;
    double holdtime = 0;
    bool preset_door_code = false;
    double alpha = 1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;
};
// Whether the number steps up in this frame of holding.
bool numbersecret_counts_at(double holdtime);

// Counts every new touch into `save_button_presses_in_tutorial`, with a beep that rises each time.
class button_order : public Instance {
public:
    bool last_collided = false;
    double flash = 0;
    void create() override;
    void step() override;
    void draw() override;
};
// The joke under the order button, brightening once the snail has come near.
class tutorialbutton_text : public Instance {
public:
    double active = 0;
    uint32_t image_blend_real = 0;
    uint32_t drawn_colour = 0;
    void create() override;
    void step() override;
    void draw() override;
};
// The order text for a count of presses.
std::string order_button_text(Game& g, int count);

// A pulsing control prompt that fades once the snail has moved sideways.
class button_prompts : public Instance {
public:
    double fadeout = 1;
    double time = 0;
    void create() override;
    void end_step() override;
    void draw() override;
};

class signpost : public Instance {
public:
    std::string loca_key;
    bool use_shortcut_col = false;
    bool use_wall_outline_col = false;
    std::string text;
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// A hint line for a player who has done nothing for 30 seconds in the second room.
class second_room_tip : public Instance {
public:
    second_room_tip() { visible = false; }
    double time_since_sth_happened = 0;
    void step() override;
};

// Throws the snail into the next room of the order, with a glitch and no fade.
class glitch_to_next_level : public Instance {
public:
    glitch_to_next_level() { visible = false; }
    void create() override;
    void step() override;
};

// A wall block that slides down without end once opened (user 0), sounding while it moves when
// `can_make_sound`.
class wall_afterboss : public wall {
public:
    bool opening = false;
    double open_speed = 0.3;
    bool can_make_sound = false;
    double opening_sound_target = 0;
    double opening_sound_vol = 0;
    VoiceId opening_sound = -1;

    void step() override;
    void user(int n) override;
    void clean_up() override;
};

void register_story_puzzles(Game& g);

}  // namespace vk
