#pragma once
#include <cstdint>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Room objects that show or change the difficulty. The styler's `col_snail` and
// `minimalist_color_mode` and Squid's `difficulty_multi` are read by name (white, off and untouched
// when those kinds are absent).

// Names one difficulty and lights up while it is the current one. Its text is looked up one frame
// after creation and then every 60 frames, so a change of language shows within a second.
class big_diff_marker : public Instance {
public:
    int difficulty = 0;
    std::string lloca_key = "menu_difficulty-1";
    std::string text;

    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// The first touch of the snail in a life doubles Squid's trap multiplier; the room reset after a
// death clears `switched` (the player's reset table) and puts the multiplier back (Squid's).
class difficulty_switch : public Instance {
public:
    bool switched = false;
    void create() override;
    void step() override;
};

// The keyboard difficulty choice: up (arrow, W, T) and down (arrow, S, G) move the selection,
// wrapping within 0-3; Space or Enter sets the difficulty; Escape fades to `main_menu_dark`.
class difficulty_selection : public Instance {
public:
    int selected_option = 0;
    double time = 0;
    void step() override;
    void draw() override;
};

void register_difficulty_objects(Game& g);

}  // namespace vk
