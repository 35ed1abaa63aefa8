#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// The anger room: a calm room without goal where smileys drift about. Catching them fills the
// anger level's experience bar (level and experience live in the save); quick catches build a
// combo of up to x500. The manager keeps the smileys, the combo and the bar.

// The experience one level needs, and the smileys kept in the room, at an anger level.
double anger_required_xp(int level);
int anger_smiley_count(int level);

// One row of the combo table: what a caught smiley brings at a combo level.
struct ComboRow {
    double experience;
    double score;        // the score shown over the smiley
    double combo_score;  // added to the running combo's score
    int sound;           // combo sound 1, 3, 5, 7 or 9; 0 none
    const char* label;   // "x1.5" ..; empty at level 1
};
const ComboRow& anger_combo_row(int combo_lvl);
// The combo charge's drain per frame at a combo level.
double anger_combo_drain(int combo_lvl);
inline constexpr int anger_max_level = 1000;

class anger_room_manager : public Instance {
public:
    double required_xp_for_next_level = 22;
    double smily_collectibles = 11;
    double combo_lvl = 1;
    double combo_lvl_charge = 0;
    double combo_up_down_limit = 5;
    double combo_score = 0;
    std::string level_text;

    void create() override;
    void step() override;
    void draw_gui() override;
    // 0: requirement and smiley count from the level, missing smileys made; 1: a catch's charge.
    void user(int n) override;
};

// The smileys: hidden at (-1000, -1000) until their cooldown reaches 0, then at a free random spot.
class smily_collictible : public Instance {
public:
    double cooldown = 1;
    bool collected = false;
    double collected_speed = 0;
    double collection_range = 160;
    double spin = 0, spin_speed = 1;
    double size = 0;

    void create() override;
    void step() override;
    void draw() override;
    virtual void touch_player(Instance& p);
    // Looks for a free spot, at most `smiley_spot_tries` draws; false when none was found.
    bool enter_room();
};
// Random spots a smiley draws per frame while it looks for a free one; a room without a free
// spot makes it look again next frame instead of hanging.
inline constexpr int smiley_spot_tries = 64;

class smily_collictible_bonus : public smily_collictible {
public:
    double cant_be_collected_timer = 60;
    double countdown = 500;

    void create() override;
    void step() override;
    void draw() override;
    void touch_player(Instance& p) override;
};

// The catch of a smiley: particles, charge, experience, popup and sounds. Shared by both kinds.
void anger_catch(Game& g, Instance& smiley);

class fx_score_popup : public Instance {
public:
    double number = 10;
    bool combo = false;
    double life = 0;
    double tilt = 0;
    void create() override;
    void step() override;
    void draw() override;
};

class levelup_fx : public Instance {
public:
    double e = 0;
    void create() override;
    void step() override;
    void draw_gui() override;
};

class combo_levelup_fx : public Instance {
public:
    double e = 0;
    double combo_level = 3;
    void create() override;
    void step() override;
    void draw_gui() override;
    // The sound of reaching a combo level (3 and up).
    void sound();
};

// The room's placed props that carry an unlock level, in placement order.
extern const int anger_room_unlock_levels[33];

void register_anger_room(Game& g);

}  // namespace vk
