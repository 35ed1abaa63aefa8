#pragma once
// The community road: the campaign elevator hub (room `the_elevator`), the campaign level select
// (room `community_campaign_lvlselect`), the community transition that fades into a campaign level
// or back into the editor, and the availability rule of the editor and the campaigns.
//
// The elevator rides a shaft with one floor per listed campaign (floor k at y = 240 k + 240); at
// the chosen floor it builds a corridor to the right with the campaign's sign, and walking out
// there leads into that campaign's level select. Riding up past the first floor fades back to
// `level_select`. The level select switches campaign play on and lays one portal per level, locked
// by the active slot's progress; a portal fades into its level through `level_edit_transition`.
#include <string>
#include <vector>

#include "editor/campaigns.hpp"
#include "player/input_overriders.hpp"
#include "runtime/instance.hpp"

namespace vk {

// True while the editor and the community campaigns may not be used: no campaign is listed, a
// campaign download is running, the snail wears a weird hat, or the pump is inverted.
bool isnt_valid_state_for_editor(Game& g);
inline bool is_in_valid_state_for_editor(Game& g) { return !isnt_valid_state_for_editor(g); }

// ---- the community transition ----

// Darkens over 50 frames, then plays (`play_instant`) or opens in the editor (a load job) the level
// `target_room` of the current campaign, and lightens over 50 frames across the rooms the job
// passes through. Only one exists at a time; the speedrun timers are shown frozen meanwhile.
class level_edit_transition : public Instance {
public:
    level_edit_transition();
    int target_room = -1;
    bool play_instant = true;
    double blend = 0, blend_speed = 0.02;
    bool went_to_next_room = false;
    bool show_speedrun_timers = false;
    double sr_game = 0, sr_chapter = 0, sr_level = 0;

    void create() override;
    void step() override;
    void draw() override;
    void draw_gui() override;

private:
    int steps_ = 0;
};

// Starts the transition into level `index` (played at once, or opened in the editor); a second
// call while one runs changes nothing. Returns the running transition when this call made it.
level_edit_transition* fade_to_editor(Game& g, int index, bool play_instant = true);

// ---- the campaign level select ----

class campaign_select_spawner : public Instance {
public:
    campaign_select_spawner();
    CampaignRecord camp_data;
    std::vector<Handle> portals;
    int level_count = 0;
    int collected_exploration_points = 0, available_exploration_points = 0;
    int collected_difficulty_points = 0, available_difficulty_points = 0;
    bool exploration_mode_remember = false;

    void create() override;
    void user(int n) override;  // 0: locks, marks and counters again from the stored progress
    void step() override;
    void end_step() override;
    void draw_gui() override;

private:
    void derive_portals();
    bool portals_wait_for_snail_ = false;
    double return_x_ = 0;
};

// Whether level i of a campaign is locked in the level select.
bool community_level_locked(Game& g, const CampaignRecord& c, int i);

// ---- the elevator hub ----

class campaign_sign : public Instance {
public:
    CampaignRecord camp_data;
    int completion_percentage = 0;
    void create() override;
    void draw() override;
};

class elevator : public input_overrider_parent {
public:
    elevator();
    int target_campaign = -1, old_target = -1, last_spawned_index = -1;
    double elevator_close = -240;
    int input_pressed = 0;
    Handle invisible_wall, invisible_wall_ceil, invisible_wall_floor;
    std::vector<Handle> created_objects;
    bool laser_got_enabled = false;
    VoiceId opening_sound = -1;
    uint32_t cabin_colour = 0xFFFFFF;

    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;

    // The floor of campaign k.
    static double floor_y(int k) { return 240.0 * k + 240; }
    // The room height the shaft of `count` campaigns needs.
    static int shaft_height(size_t count);

private:
    void set_door_gain(bool at_end);
    double door_gain_ = 0;
};

void elevator_create_wall_at_pos(Game& g, double x, double y, double xscale, double yscale, std::vector<Handle>* into = nullptr);

void register_community(Game& g);

}  // namespace vk
