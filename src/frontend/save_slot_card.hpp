#pragma once
#include <string>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// The completion share of a slot as a whole percentage: 0 below 0.005, floor above 0.5, else
// ceiling. A count whose available total is 0 adds nothing.
struct CompletionCounts {
    double difficulty_collected = 0, difficulty_available = 0, difficulty_underw = 0;
    double exploration_collected = 0, exploration_available = 0;
    double levels_discovered = 0, levels_total = 0;
};
double completion_share(const CompletionCounts& c);
int completion_percentage(double share);

// One save-slot card of the start screen. Loaded once (user operation 0) after the start screen set
// `saveslot_nr`; deleting runs in its drawing operation, once per drawn frame, before it draws.
class start_screen_save_slot : public Instance {
public:
    int saveslot_nr = 1;
    bool slot_is_filled = false;
    double playtime = 0;
    std::string playtime_string;
    int64_t deaths = 0;
    int collected_difficulty_points = 0, available_difficulty_points = 0, collected_difficulty_points_underw = 0;
    int collected_exploration_points = 0, available_exploration_points = 0;
    int ttotal_levels = 0, ttotal_levels_discovered = 0;
    int percentage_completed = 0;
    double deletion_progress = 0, deletion_speed = 1, min_delete_timer = 0, flash_deletion = 0;
    int selected_state = 0;
    int selected_time = 0;
    double grip_arm_top = 0, grip_arm_bot = 0, garbage_can_alpha = 1;
    double xtarget = 0, ytarget = 0;
    int64_t time = 0;
    double bgWidth = 500, bgHeight = 710;
    bool bTouchStartDelete = false, bTouchStartDeleteOnce = false, bTouchStartDeleteOnceFlg = false;
    VoiceId charge_sound = -1;

    void create() override;
    void user(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;

    // The deletion's frame (input, progress, the deletion at 1, the charge sound).
    void deletion_frame();

private:
    void load_card();
    void draw_card();
};

void register_save_slot_cards(Game& g);

}  // namespace vk
