#pragma once
#include <map>
#include <string>

#include "ai/ai_general.hpp"
#include "ai/trap_placement.hpp"
#include "runtime/game.hpp"

namespace vk {

// Squid of the editor levels: the predictor of every room, tuned by the AI trigger areas the
// level's author placed instead of a difficulty table. The play loader creates one at (0, 0) on
// "Player" after every placed object; until the snail enters an area it predicts (enemies aim at
// it) but places nothing. Each pass simulates at most 60 frames: P = F / 60 rounded up, 1 to 5.
class ai_level_editor : public ai_general {
public:
    // The scale of the random number of jump releases in a plan.
    double setting_jump_release_probability = 1;
    // The bad ball's speed cap is 7 + 4 x this value.
    double setting_badball_speed = 3;

    void create() override;
    int pass_count_for_difficulty() const override;
    // The rules of its trap placement.
    TrapRules trap_rules() const;

protected:
    // presses = round(jump x F x 2^(u - 3) x 0.1), releases likewise with v, u and v uniform in
    // [0, 6); the two counts first, then one timing per press, then one per release.
    void plan_jumps(int frames_ahead) override;
    void place_traps(double px, double py) override;
};

// The pass count of the editor-level AI for horizon F: ceil(F / 60), limited to 1 to 5.
int editor_ai_pass_count(int frames_ahead);

// The base of the editor levels' trigger areas: the rectangle from (x, y) to (x + 60 x xscale,
// y + 60 x yscale). In its step, when the player's position comes to lie strictly inside it, user
// operation 0 (entry) runs once; when it lies outside again, user operation 1 (leaving).
class lvledtior_trigger_parent : public Instance {
public:
    lvledtior_trigger_parent() { visible = false; }
    bool player_is_in_trigger = false;
    void step() override;
    bool holds(double px, double py) const;
};

// The AI trigger area. On entry it hands its settings to the room's `ai_level_editor`: as they
// are frames ahead, the disabled and out-of-view flags, the plan's values and the bad-ball speed;
// squared the trap and conveyor-flip chances. A different horizon restarts the prediction.
class lt_AI_trigger : public lvledtior_trigger_parent {
public:
    bool setting_combletely_disabled = false;
    int setting_calculate_frames_ahead = 50;
    double setting_ground_spike_probability = 0.4;
    double setting_wall_spike_probability = 0.4;
    double setting_ceiling_spike_probability = 0.4;
    double setting_air_cat_probability = 0;
    double setting_fireworks_probability = 0;
    double setting_laser_probability = 0;
    double setting_badball_probability = 0;
    double setting_badball_speed = 0;
    double setting_ice_spike_down_probability = 0;
    double setting_conveyor_belt_change_probability = 0.1;
    double setting_jump_probability = 0.3;
    double setting_jump_release_probability = 0.15;
    double setting_stop_probability = 0.15;
    double setting_start_probability = 0.5;
    double setting_turnaround_probability = 0.1;
    bool setting_traps_may_spawn_out_of_view = false;

    void user(int n) override;
};

// The editor's hand-over of a trigger's properties by their keys ("onoff", "ahea", "fsp" ...);
// keys it does not know are ignored.
void prepforplay_ai_trigger(lt_AI_trigger& t, const std::map<std::string, double>& props);

// Registers the editor-level AI and the trigger kinds (after `ai_general`).
void register_ai_level_editor(Game& g);

}  // namespace vk
