/*
 * Predicts where the snail will be some frames ahead and has traps placed at that spot. Each end
 * step first advances the real conveyor countdown, then, once the snail has moved, simulates one
 * slice of the prediction. The first pass copies the snail's state and draws a random plan of
 * inputs; later passes carry on from the remembered position, speed and motion state, and the last
 * one publishes the result and calls the trap placement. Simulated frames use the same global
 * conveyor direction and countdown as the real game, so the end step saves both before a slice and
 * puts them back after it.
 */
#include "ai/ai_general.hpp"

#include <algorithm>
#include <cmath>

#include "ai/trap_placement.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/movement_gadgets.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "runtime/collision.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

// ---------------------------------------------------------------- the plan

void PlanQueue::push(PlannedAction a) {
    // Entries already given up are dropped first, so the storage never grows past one plan.
    if (head_ > 0) {
        // Popped entries still sit in front of head_, so they must go before the search below,
        // which covers the whole vector and would otherwise count them.
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    // The upper bound lands behind entries of equal timing, which keeps them in planning order:
    // with 10, 40 and 60 queued, a new 40 goes between the old 40 and the 60.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), a.timing,
                               [](int t, const PlannedAction& e) { return t < e.timing; });
    entries_.insert(at, a);
}

// Moves head_ on without erasing anything. There is no check here, so the caller must test empty()
// first, as simulate_frame does.
PlannedAction PlanQueue::pop() { return entries_[head_++]; }

// ---------------------------------------------------------------- helpers

int get_difficulty_reaction_time(Game& g) {
    // An unknown difficulty gets the longest horizon, the same as difficulty 0.
    switch (g.state<Globals>().save_difficulty) {
        case 0: return 90;
        case 1: return 60;
        case 2: return 40;
        case 3: return 30;
        default: return 90;
    }
}

void set_ai_predictions(Game& g, bool value) { g.state<Globals>().setting_show_ai_predictions = value; }

PassSlice ai_pass_slice(int frames_ahead, int passes, int pass) {
    // floor(F / P x k) in whole numbers, so that the slices meet exactly and cover 0 to F - 1.
    const int64_t f = std::max(frames_ahead, 0), p = std::max(passes, 1);
    // With F = 40 and P = 3 the slices are [0, 13), [13, 26) and [26, 40). The 64-bit product
    // keeps a large horizon from overflowing before the division.
    return {static_cast<int>(f * pass / p), static_cast<int>(f * (pass + 1) / p)};
}

ai_general* find_ai(Game& g) {
    KindId k = g.kinds.id_of<ai_general>();
    // The kind is tested first, so a game that never registered the adversary gets nullptr without
    // a search for instances.
    return k == no_kind ? nullptr : g.first<ai_general>();
}

// ---------------------------------------------------------------- the instance

ai_general::ai_general() {
    depth = -50;
    // Invisible in normal play; the prediction display shows it as a ghost of the snail.
    visible = true;
}

void ai_general::ai_set_difficulty_multi() {
    // Any override other than -1 leaves the multiplier as it stands. The pass count below is
    // stricter and takes an override only above 0, so 0 freezes the multiplier while the passes
    // still follow the difficulty.
    if (setting_override_calc_pass_amount != -1) return;
    switch (game().state<Globals>().save_difficulty) {
        case 0: difficulty_multi = 0.33; break;
        case 1: difficulty_multi = 0.66; break;
        case 2: difficulty_multi = 1; break;
        case 3: difficulty_multi = 1.3; break;
        default: difficulty_multi = 1; break;
    }
}

int ai_general::pass_count_for_difficulty() const {
    if (setting_override_calc_pass_amount > 0) return setting_override_calc_pass_amount;
    // The count is also the number of end steps one prediction takes: a new one is finished every
    // 4 steps on the low difficulties, every 2 on the highest.
    switch (game().state<Globals>().save_difficulty) {
        case 2: return 3;
        case 3: return 2;
        default: return 4;
    }
}

void ai_general::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    SpriteId mask = g.sprites.find(spr_snail_mask);
    mask_index = mask;
    sprite_index = g.sprites.find("spr_ai_ghost");
    setting_calculate_frames_ahead = get_difficulty_reaction_time(g);
    gl.conveyor_belt_direction = 1;
    // A large start value, so that a fresh room does not look as if its belts had just turned.
    gl.last_changed_conveyor_belt_before = 10000;
    plan_.clear();
    pending_ = PlannedAction{};
    next_action = -1;
    next_action_timing = -1;
    change_conveyor_belt_in = -1;
    move_like_a_snail_ini(*this, underwater_styler_exists(g));
    enabled = false;
    lookdir = 1;
    ai_set_difficulty_multi();
    calc_pass = 0;
    calc_pass_count = 0;
    calc_x_remember = calc_y_remember = calc_hspeed_remember = calc_vspeed_remember = 0;
    // The finished position starts at the creation point, because end_step moves the instance back
    // to it on every pass, even before the first prediction is done.
    calc_x_finished = x;
    calc_y_finished = y;
    bubble_kind_ = g.kinds.find("bubble");
}

void ai_general::clean_up() { plan_.clear(); }

void ai_general::conveyor_countdown() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Below zero means that no flip is scheduled; the count simply goes on falling until
    // start_prediction sets it again.
    --change_conveyor_belt_in;
    // The warning comes half a horizon before the flip: 45 steps ahead for F = 90, 15 for F = 30.
    const int warn_at = static_cast<int>(std::lround(setting_calculate_frames_ahead / 2.0));
    if (change_conveyor_belt_in == warn_at) {
        KindId belt = g.kinds.find("conveyor_belt");
        if (belt != no_kind && g.exists(belt)) {
            play_fx(g, "snd_click", 1, 1);
            const uint32_t warn = merge_colour(snail_palette(g).col_conveyor_belts, 0xFFFFFF, 0.7);
            g.each(belt, [warn](Instance& i) { i.image_blend = warn; });
            each_named(g, "conveyor_belt_ending", [warn](Instance& i) { i.image_blend = warn; });
        }
    }
    if (change_conveyor_belt_in == 0) {
        gl.last_changed_conveyor_belt_before = 0;
        gl.conveyor_belt_direction = -gl.conveyor_belt_direction;
        update_conveyor_visuals(g);
    }
}

void ai_general::start_prediction() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    calc_pass_count = pass_count_for_difficulty();
    // Without a snail the values remembered from the last pass stay, and the prediction starts
    // from them.
    if (player* p = find_player(g)) {
        calc_x_remember = p->x;
        calc_y_remember = p->y;
        calc_hspeed_remember = p->hspeed;
        calc_vspeed_remember = p->vspeed;
        inbubble = p->inbubble;
        groundedremember = p->groundedremember;
        jumpremember = p->jumpremember;
        airjumps = p->airjumps;
    }
    const int f = setting_calculate_frames_ahead;
    // The roll happens once per prediction, so the chance is scaled by the steps a prediction
    // takes: 0.01 with 4 passes gives 0.04. While a flip is pending nothing is rolled and no
    // random number is drawn.
    if (change_conveyor_belt_in < 0 && g.rng.chance(setting_conveyor_belt_change_probability * calc_pass_count))
        change_conveyor_belt_in = f;
    // The virtual snail starts with the keys the player holds now. A held jump does not count as a
    // new press, so the pressed flag starts false.
    virtual_key_x = gl.input_x;
    virtual_key_jump = gl.input_jump;
    virtual_key_jump_pressed = false;

    plan_.clear();
    pending_ = PlannedAction{};
    next_action = -1;
    next_action_timing = -1;
    auto timing = [&] { return plan_timing(f); };
    // The draws below share the game's random stream, so changing their order or number changes
    // every later roll for the same seed.
    plan_jumps(f);
    if (g.rng.chance(setting_stop_probability)) plan_.push({PlannedAction::stop, timing()});
    if (g.rng.chance(setting_start_probability)) {
        PlannedAction a{PlannedAction::start, timing()};
        a.side = g.rng.irandom(1) == 0 ? 1 : -1;
        plan_.push(a);
    }
    if (g.rng.chance(setting_turnaround_probability)) plan_.push({PlannedAction::turn_around, timing()});
    simulation_time = 0;
}

// Both 0 and F can come up. Simulated time ends at F - 1, so an action timed at F is never
// applied.
int ai_general::plan_timing(int frames_ahead) { return static_cast<int>(game().rng.irandom(std::max(frames_ahead, 0))); }

void ai_general::plan_jumps(int f) {
    Game& g = game();
    if (g.rng.chance(setting_jump_probability)) {
        const int presses = g.rng.irandom(1) == 0 ? 1 : 2;
        for (int i = 0; i < presses; ++i) plan_.push({PlannedAction::jump_press, plan_timing(f)});
    }
    // Releases are timed independently of the presses. One that falls before the last press does
    // not end it, and the key then stays held to the end of the prediction.
    for (int i = 0; i < setting_release_jumps; ++i) plan_.push({PlannedAction::jump_release, plan_timing(f)});
}

void ai_general::place_traps(double px, double py) { ai_place_traps(*this, px, py); }

void ai_general::apply(const PlannedAction& a) {
    // Start acts only on a standing snail and turn_around only on a moving one, so the effect of
    // an entry depends on those applied before it.
    switch (a.kind) {
        case PlannedAction::jump_press:
            virtual_key_jump = true;
            virtual_key_jump_pressed = true;
            break;
        case PlannedAction::jump_release: virtual_key_jump = false; break;
        case PlannedAction::stop: virtual_key_x = 0; break;
        case PlannedAction::start:
            if (virtual_key_x == 0) virtual_key_x = a.side;
            break;
        case PlannedAction::turn_around:
            if (virtual_key_x != 0) virtual_key_x = -virtual_key_x;
            break;
    }
}

ai_general::PassLookups ai_general::pass_lookups() {
    Game& g = game();
    PassLookups l;
    l.gl = &g.state<Globals>();
    if (l.gl->setting_show_ai_predictions) l.sp = &shared_particles(g);
    l.bubbles = bubble_kind_ != no_kind && g.exists(bubble_kind_);
    return l;
}

void ai_general::simulate_frame(SnailState& s, SnailWorld& w) { simulate_frame(s, w, pass_lookups()); }

void ai_general::simulate_frame(SnailState& s, SnailWorld& w, const PassLookups& l) {
    Game& g = game();
    Globals& gl = *l.gl;
    // Drawn before the move, so each particle marks where its frame began.
    if (l.sp) g.particles().particles_create(l.sp->part_sys_fx, s.x, s.y, l.sp->part_type_showPrediction, 1);
    // The simulated conveyor flip: from this frame on the virtual snail rides the turned belts.
    if (--change_conveyor_belt_in == 0) gl.conveyor_belt_direction = -gl.conveyor_belt_direction;
    w.rules.conveyor_push = gl.conveyor_belt_speed * (gl.conveyor_belt_direction < 0 ? -1 : 1);

    // At most one action is applied per frame. Two entries timed at 5 therefore take effect in
    // frames 5 and 6.
    if (next_action < 0 && !plan_.empty()) {
        pending_ = plan_.pop();
        next_action = pending_.kind;
        next_action_timing = pending_.timing;
    }
    if (next_action >= 0 && simulation_time >= next_action_timing) {
        apply(pending_);
        next_action = -1;
        next_action_timing = -1;
    }
    // The model updates the speed first and the position follows from it. The pressed flag is
    // cleared afterwards, so a press lasts exactly one frame.
    move_like_a_snail(s, w, virtual_key_x, virtual_key_jump, virtual_key_jump_pressed, 1);
    s.x += s.hspeed;
    s.y += s.vspeed;
    ++simulation_time;
    virtual_key_jump_pressed = false;
    // Tests the instance's own shape at the simulated position; the instance itself stays where it
    // is.
    if (l.bubbles && g.collision().place_meeting(*this, s.x, s.y, bubble_kind_))
        enter_bubble(s);
}

void ai_general::end_step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // 1-4. The conveyor schedule runs while waiting or disabled too.
    conveyor_countdown();
    // The first sideways speed enables prediction for good, and the first pass already runs in
    // this same step.
    if (!enabled) {
        if (player* p = find_player(g); p && p->hspeed != 0) enabled = true;
    }
    // The countdown sets this to 0 on a flip, so the step of the flip itself ends with 1.
    ++gl.last_changed_conveyor_belt_before;
    if (!enabled || setting_combletely_disabled) return;

    // 5-7. Unpark; a new prediction at the first pass; remember the real conveyor schedule.
    if (calc_pass == 0) start_prediction();
    // Covers a pass index above 0 with no count set; the slice and the modulo below need a
    // positive number of passes.
    if (calc_pass_count <= 0) calc_pass_count = pass_count_for_difficulty();
    const int direction_before = gl.conveyor_belt_direction;
    const int countdown_before = change_conveyor_belt_in;
    const int passes = calc_pass_count;
    if (gl.setting_show_ai_predictions) {
        const SharedParticles& sp = shared_particles(g);
        // Particles of earlier passes live longer, with 4 passes 4, 3, 2 and 1 steps, so the whole
        // path vanishes together.
        if (sp.part_type_showPrediction >= 0)
            g.particles().type_life(sp.part_type_showPrediction, passes - calc_pass, passes - calc_pass);
    }

    // 8-9. This pass's slice of simulated frames.
    SnailState s;
    // Only the motion part is kept in the instance between passes. Position and speed have their
    // own fields, since x and y hold the last finished prediction.
    static_cast<SnailMotion&>(s) = *this;
    s.x = calc_x_remember;
    s.y = calc_y_remember;
    s.hspeed = calc_hspeed_remember;
    s.vspeed = calc_vspeed_remember;
    HeldSnailWorld world(*this);
    world.rules = snail_rules(g);
    const PassSlice slice = ai_pass_slice(setting_calculate_frames_ahead, passes, calc_pass);
    const PassLookups lookups = pass_lookups();
    for (int t = slice.first; t < slice.end; ++t) simulate_frame(s, world, lookups);

    // 10. The real schedule is back before any other object runs.
    gl.conveyor_belt_direction = direction_before;
    change_conveyor_belt_in = countdown_before;

    static_cast<SnailMotion&>(*this) = s;
    calc_x_remember = s.x;
    calc_y_remember = s.y;
    calc_hspeed_remember = s.hspeed;
    calc_vspeed_remember = s.vspeed;

    // 11-12. The last pass finishes the prediction and arms the traps there.
    const bool last = calc_pass + 1 >= passes;
    // Wraps to 0 after the last pass, which makes the next end step start a new prediction.
    calc_pass = (calc_pass + 1) % passes;
    hspeed = vspeed = 0;
    if (last) {
        calc_x_finished = s.x;
        calc_y_finished = s.y;
        // Set before the placement, so that it already finds the instance at the new spot.
        x = calc_x_finished;
        y = calc_y_finished;
        place_traps(calc_x_finished, calc_y_finished);
        // The placement may have removed this instance, in which case nothing more is done with
        // it.
        if (removed()) return;
    }
    // On the passes in between, this holds the instance at the previous result while the new one
    // is still being worked out.
    x = calc_x_finished;
    y = calc_y_finished;

    // 13. The finished prediction's corners on the display.
    if (gl.setting_show_ai_predictions) {
        const SharedParticles& sp = shared_particles(g);
        // The two low bits of k choose the sides: 0 is (-5, -5), 1 is (5, -5), 2 is (-5, 5) and 3
        // is (5, 5).
        for (int k = 0; k < 4; ++k)
            g.particles().particles_create(sp.part_sys_fx, x + (k & 1 ? 5 : -5), y + (k & 2 ? 5 : -5),
                                           sp.part_type_showPrediction, 1);
    }
}

void ai_general::draw() {
    // The lookup in create may have found no ghost sprite, and then nothing is drawn.
    if (!game().state<Globals>().setting_show_ai_predictions || sprite_index == no_sprite) return;
    game().draw().sprite_ext(sprite_index, 0, x, y, lookdir, 1, 0, 0xFFFFFF, 0.5);
}

}  // namespace vk
