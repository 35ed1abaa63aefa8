#pragma once
#include <vector>

#include "core/globals.hpp"
#include "runtime/game.hpp"

namespace vk {

// The persistent controller: one instance for the whole run; room changes never remove it. Its
// create operation starts the run (every global to its first value, the input actions, the files);
// a second controller removes itself in its create and leaves everything of the first as it is.
//
// Per frame, as an instance created before the room's own ones:
// - begin step: advances `current_frame` before anyone asks an input action, fills the collision
//   grid in the first frame of a room;
// - step: clocks, slow frames and the timing fallback, the credits request, the debug keys, the
//   automatic restart, the pause key, the light drift;
// - end step (after every step): input analysis, the difficulty clock, the speedrun timers;
// - room start: caption, limits, vibration off, the room made ordinary again, darkness, blending
//   switches, timing; room end: the collision grid is marked for rebuilding;
// - countdown timer 0, every 60 frames: the window-shape check.
// User operations 0, 1, 2 and 4 are the input samplings other objects ask for (input_sampling.cpp).
//
// Inside another kind's members the bare name `persistent` is the inherited Instance flag; name the
// controller there as `vk::persistent` (or use controller(game())).
class persistent : public Instance {
public:
    persistent();

    bool inMainMenu = false;
    RoomId roomBeforeMenu = no_room;
    // The room `menu` gets the list menu's root when it is entered next (the pause action came
    // from a key or a gamepad button), else the touch root. Not a named field.
    bool pause_menu_list_root = false;
    int64_t room_time = 0;  // frames since the room started
    int64_t time = 0;       // frames since the run started, not counting the pause-menu room
    std::vector<double> list_last_aivl_timings;
    bool go_to_credits_next = false;
    double speedrun_timer_game_width = 0, speedrun_timer_chapter_width = 0, speedrun_timer_level_width = 0;
    double speed_run_alpha = 1;
    int missed_frames = 0;
    double input_analysis_last_x_direction = 0;
    // The dead-zone setting saved while a sampling widens it.
    double save_dead_zones_temp = 1;
    // Set by `queue_update_power_grid`; the end step runs the queued power-grid update and clears it.
    // Not a named field, so the state hash of rooms without a grid stays as it was.
    bool power_grid_queued = false;

    void create() override;
    void begin_step() override;
    void step() override;
    void end_step() override;
    void room_start() override;
    void room_end() override;
    void on_alarm(int n) override;
    void draw_gui() override;
    void user(int n) override;

    // The samplings (user operations 0, 1, 2 and 4).
    void sample_gameplay();
    void sample_menu();
    void sample_gameplay_menu_dead_zones();
    void sample_editor();

private:
    void route_pause_key();
    void apply_frame_timing();
};

// The screen-to-GUI scale for a window of w by h pixels (either orientation: the longer side counts
// as the width). A window without area gives 1 and 1.
GuiRate measure_screen_and_gui_rate(int w, int h);

// The persistent controller, or nullptr before it exists.
persistent* controller(Game& g);

// Creates the persistent controller on the named layer when none exists (the player does this when
// a room of play starts without one). Returns the controller.
persistent* ensure_controller(Game& g, const std::string& layer = "Walls");

// Registers the core kinds and sprites. Runs once per Game, before register_input.
void register_core(Game& g);

}  // namespace vk
