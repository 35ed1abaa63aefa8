#pragma once
#include <string>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// One level's portal on the hub's line. It is selected when the snail stands within 70 px of it and
// it is the nearest portal; touching the selected, open portal chooses it (one choice per visit):
// it rises with the snail and asks for its room's fade every frame until the room changes.
// Selection is decided in the end step, after the frame's movement, so the touch test and the step
// of the next frame use it and a run without drawing plays as a drawn one.
class level_select_portal : public Instance {
public:
    level_select_portal();
    RoomId level = -1;
    int type = -1;
    int beaten_on_diff = -1, beaten_on_diff_underw = -1;
    int64_t deaths = 0, playtime = 0, autodiff_playtime = 0;
    int autodiff_difficulty = -1;
    bool is_boss = false;
    std::string name;
    bool more_to_explore = false;
    int exploration_points = 0, exploration_points_collected = 0;
    bool locked_level = false;
    bool main_story_highlight = false;
    bool enabled = true, active = false, hoverover = false;
    double afterflash = 0;
    double showx = 0, showy = 0, scalevar = 0;
    double time = 0;
    VoiceId playsound = -1;
    bool inview = true;

    void create() override;
    void step() override;
    void end_step() override;
    void draw() override;
    void clean_up() override;
    void touch(Instance& snail);

    // Whether this portal is the selected one for a snail at (px, py).
    bool selected_for(double px, double py) const;
};

// The line and chapter digit before a chapter's first portal; it steps aside from the snail and
// away from its chapter's portal while that one is selected.
class level_select_seperator : public Instance {
public:
    level_select_seperator();
    std::string text;
    Handle reference;
    double showx = 0;

    void create() override;
    void end_step() override;
    void draw() override;
};

// A barrier in a level room that is gone once its room was beaten on some difficulty (read at
// creation), and in exploration mode unless told otherwise. It never closes on the snail.
class level_select_blockage : public Instance {
public:
    level_select_blockage();
    bool lvl_beaten = false;
    bool accept_exploration_mode = true;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
};

// The hub: builds one portal per level-table row in table order when created, a separator at each
// chapter's start, the end door and the last pedestal; places the snail at the portal of the room
// it came from; keeps and draws the two collection totals. A changed exploration mode rebuilds it.
class level_selection : public Instance {
public:
    level_selection();
    int collected_difficulty_points = 0, collected_difficulty_points_underw = 0, available_difficulty_points = 0;
    int collected_exploration_points = 0, available_exploration_points = 0;
    bool exploration_mode_remember = false;
    Handle levelselect_main_story_highlight;
    Handle end_door;

    void create() override;
    void end_step() override;
    void draw() override;
};

// The picture of a level-table icon name (every name gets one; an unknown name a plain plate).
std::string level_icon_sprite(const std::string& icon);
SpriteId level_icon(Game& g, const std::string& icon);

void register_level_select(Game& g);

}  // namespace vk
