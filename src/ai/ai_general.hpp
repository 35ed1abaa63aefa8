#pragma once
#include <cstdint>
#include <vector>

#include "player/snail_move.hpp"
#include "runtime/game.hpp"

namespace vk {

struct Globals;
struct SharedParticles;

// One imagined input of a prediction's plan, `timing` simulated frames after its start.
struct PlannedAction {
    enum Kind : int8_t { jump_press = 0, jump_release = 1, stop = 2, start = 3, turn_around = 4 };
    Kind kind = jump_press;
    int timing = 0;
    // For a start: the side it picks when the virtual snail stands (drawn when the plan is made, so
    // that the simulation itself draws no random number).
    int8_t side = 1;
};

// The plan of one prediction: entries given up smallest timing first, equal timings in the order
// they were planned. Its storage is made once and reused from prediction to prediction.
class PlanQueue {
public:
    PlanQueue() { entries_.reserve(16); }
    void clear() { entries_.clear(); head_ = 0; }
    void push(PlannedAction a);
    bool empty() const { return head_ >= entries_.size(); }
    size_t size() const { return entries_.size() - head_; }
    // The entry with the smallest timing, removed from the queue.
    PlannedAction pop();

private:
    std::vector<PlannedAction> entries_;  // sorted by timing, stable
    size_t head_ = 0;
};

// Squid's predictor. In every end step it runs one pass of a forward simulation of the snail: the
// first pass of a prediction copies the snail's movement state after this frame's move and draws a
// short plan of imagined inputs; each pass replays the snail's own movement model (type 1: motion
// only) for its slice of the F = `setting_calculate_frames_ahead` frames, spread over P =
// `calc_pass_count` passes. When the last pass ends the simulated position becomes the finished
// prediction, held in the instance's position (its speed is always 0 outside the end step), and
// the trap placement runs at it. The instance also schedules the flips of the shared conveyor
// direction. Its collision shape is the snail's.
//
// It waits (predicts nothing) after creation and after every room reset until the snail first moves
// sideways. The presets and the room's own code change the settings right after creation.
class ai_general : public Instance, public SnailMotion {
public:
    ai_general();

    // ---- settings ----
    int setting_calculate_frames_ahead = 90;
    int setting_override_calc_pass_amount = -1;
    bool setting_combletely_disabled = false;
    double setting_jump_probability = 0.6;
    int setting_release_jumps = 1;
    double setting_stop_probability = 0.1;
    double setting_start_probability = 0.5;
    double setting_turnaround_probability = 0.1;
    double setting_conveyor_belt_change_probability = 0.01;
    bool setting_traps_may_spawn_out_of_view = false;
    double setting_ground_spike_probability = 0;
    double setting_wall_spike_probability = 0;
    double setting_ceiling_spike_probability = 0;
    double setting_air_cat_probability = 0;
    double setting_fireworks_probability = 0;
    double setting_badball_probability = 0;
    double setting_ice_spike_down_probability = 0;
    double setting_laser_probability = 0;
    double difficulty_multi = 0.33;

    // ---- the trap placement's variant (the laser-room adversary sets both at creation) ----
    // Traps wherever the predicted spot lies, without the view test.
    bool traps_ignore_view = false;
    // An AI laser warning whenever the room holds neither a laser nor a warning (the roll is drawn
    // anyway), so a laser is always going once the snail moves.
    bool keep_laser_armed = false;

    // ---- prediction state ----
    bool enabled = false;
    int calc_pass = 0;
    int calc_pass_count = 0;
    double calc_x_remember = 0, calc_y_remember = 0, calc_hspeed_remember = 0, calc_vspeed_remember = 0;
    double virtual_key_x = 0;
    bool virtual_key_jump = false, virtual_key_jump_pressed = false;
    int simulation_time = 0;
    int next_action = -1;
    int next_action_timing = -1;
    double calc_x_finished = 0, calc_y_finished = 0;
    int change_conveyor_belt_in = -1;
    double lookdir = 1;

    void create() override;
    void end_step() override;
    void draw() override;
    void clean_up() override;

    // `ai_set_difficulty_multi`: the table multiplier for the difficulty, unless a pass count is
    // forced.
    void ai_set_difficulty_multi();
    // The pass count a prediction started now takes (the editor-level AI has its own rule).
    virtual int pass_count_for_difficulty() const;
    // The plan, for tests and the prediction display.
    const PlanQueue& plan() const { return plan_; }
    PlanQueue& plan() { return plan_; }

    // The pieces of the end step, in the order it runs them (public for tests).
    void conveyor_countdown();
    void start_prediction();
    // One simulated frame of `s`, the world `w` as the model sees it.
    void simulate_frame(SnailState& s, SnailWorld& w);
    // What every simulated frame of one pass reads, looked up once: the pass creates and removes
    // no instance, so whether bubbles exist holds for all of it.
    struct PassLookups {
        Globals* gl = nullptr;
        const SharedParticles* sp = nullptr;  // only when predictions are shown
        bool bubbles = false;
    };
    PassLookups pass_lookups();
    void simulate_frame(SnailState& s, SnailWorld& w, const PassLookups& l);

protected:
    // The jump presses and releases of a new plan (the first part of the plan's draws).
    virtual void plan_jumps(int frames_ahead);
    // One planned timing, 0 to F.
    int plan_timing(int frames_ahead);
    // The trap placement at the finished prediction.
    virtual void place_traps(double px, double py);

private:
    void apply(const PlannedAction& a);

    PlanQueue plan_;
    PlannedAction pending_;
    KindId bubble_kind_ = no_kind;
};

// 90, 60, 40, 30 for the difficulties 0 to 3 (`get_difficulty_reaction_time`).
int get_difficulty_reaction_time(Game& g);
// Shows or hides the simulated path (`set_ai_predictions`).
void set_ai_predictions(Game& g, bool value);
// The slice of simulated frames [first, end) that pass `pass` of P covers for horizon F.
struct PassSlice {
    int first = 0, end = 0;
};
PassSlice ai_pass_slice(int frames_ahead, int passes, int pass);

// The room's adversary (any preset or variant), or nullptr.
ai_general* find_ai(Game& g);

// Registers `ai_general` with its named fields, the presets and the laser-room adversary derived
// from it.
void register_ai(Game& g);

// The adversary of rooms built around AI lasers: `ai_general` in everything but its placement,
// which ignores the view and keeps a laser warning armed at all times.
class ai_laser_room : public ai_general {
public:
    void create() override;
};

}  // namespace vk
