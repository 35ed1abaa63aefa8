#include "ai/ai_level_editor.hpp"

#include <algorithm>
#include <cmath>

#include "player/player.hpp"
#include "core/room_reset_steps.hpp"
#include "runtime/by_name.hpp"

namespace vk {

int editor_ai_pass_count(int frames_ahead) {
    const int p = static_cast<int>(std::ceil(frames_ahead / 60.0));
    return std::clamp(p, 1, 5);
}

void ai_level_editor::create() {
    ai_general::create();
    setting_calculate_frames_ahead = 60;
    setting_conveyor_belt_change_probability = 0;
    setting_jump_release_probability = 1;
    setting_badball_speed = 3;
}

int ai_level_editor::pass_count_for_difficulty() const { return editor_ai_pass_count(setting_calculate_frames_ahead); }

TrapRules ai_level_editor::trap_rules() const {
    TrapRules r;
    r.multiplier = 1;
    r.badball_cap = 7 + 4 * setting_badball_speed;
    r.ice_needs_clear_line = true;
    return r;
}

void ai_level_editor::plan_jumps(int f) {
    Game& g = game();
    const double u = g.rng.random(6);
    const int presses = static_cast<int>(std::lround(setting_jump_probability * f * std::pow(2.0, u - 3) * 0.1));
    const double v = g.rng.random(6);
    const int releases =
        static_cast<int>(std::lround(setting_jump_release_probability * f * std::pow(2.0, v - 3) * 0.1));
    for (int i = 0; i < presses; ++i) plan().push({PlannedAction::jump_press, plan_timing(f)});
    for (int i = 0; i < releases; ++i) plan().push({PlannedAction::jump_release, plan_timing(f)});
}

void ai_level_editor::place_traps(double px, double py) { ai_place_traps(*this, px, py, trap_rules()); }

// ---------------------------------------------------------------- trigger areas

bool lvledtior_trigger_parent::holds(double px, double py) const {
    const double x2 = x + 60 * image_xscale, y2 = y + 60 * image_yscale;
    return px > std::min(x.get(), x2) && px < std::max(x.get(), x2) && py > std::min(y.get(), y2) &&
           py < std::max(y.get(), y2);
}

void lvledtior_trigger_parent::step() {
    player* p = find_player(game());
    const bool inside = p && holds(p->x, p->y);
    if (inside && !player_is_in_trigger) {
        player_is_in_trigger = true;
        user(0);
    } else if (!inside && player_is_in_trigger) {
        player_is_in_trigger = false;
        user(1);
    }
}

void lt_AI_trigger::user(int n) {
    if (n != 0) return;
    ai_level_editor* ai = game().first<ai_level_editor>();
    if (!ai) return;
    // A new horizon drops the prediction in progress; the finished one stays until the next.
    if (ai->setting_calculate_frames_ahead != setting_calculate_frames_ahead) ai->calc_pass = 0;
    ai->setting_calculate_frames_ahead = setting_calculate_frames_ahead;
    ai->setting_combletely_disabled = setting_combletely_disabled;
    ai->setting_traps_may_spawn_out_of_view = setting_traps_may_spawn_out_of_view;
    ai->setting_jump_probability = setting_jump_probability;
    ai->setting_jump_release_probability = setting_jump_release_probability;
    ai->setting_stop_probability = setting_stop_probability;
    ai->setting_start_probability = setting_start_probability;
    ai->setting_turnaround_probability = setting_turnaround_probability;
    ai->setting_badball_speed = setting_badball_speed;
    auto sq = [](double v) { return v * v; };
    ai->setting_ground_spike_probability = sq(setting_ground_spike_probability);
    ai->setting_wall_spike_probability = sq(setting_wall_spike_probability);
    ai->setting_ceiling_spike_probability = sq(setting_ceiling_spike_probability);
    ai->setting_air_cat_probability = sq(setting_air_cat_probability);
    ai->setting_badball_probability = sq(setting_badball_probability);
    ai->setting_ice_spike_down_probability = sq(setting_ice_spike_down_probability);
    ai->setting_fireworks_probability = sq(setting_fireworks_probability);
    ai->setting_laser_probability = sq(setting_laser_probability);
    ai->setting_conveyor_belt_change_probability = sq(setting_conveyor_belt_change_probability);
}

void prepforplay_ai_trigger(lt_AI_trigger& t, const std::map<std::string, double>& props) {
    for (const auto& [key, v] : props) {
        if (key == "onoff") t.setting_combletely_disabled = !(v != 0);
        else if (key == "ahea") t.setting_calculate_frames_ahead = static_cast<int>(std::lround(v));
        else if (key == "fsp") t.setting_ground_spike_probability = v;
        else if (key == "wsp") t.setting_wall_spike_probability = v;
        else if (key == "csp") t.setting_ceiling_spike_probability = v;
        else if (key == "asp") t.setting_air_cat_probability = v;
        else if (key == "drp") t.setting_ice_spike_down_probability = v;
        else if (key == "fiw") t.setting_fireworks_probability = v;
        else if (key == "lsr") t.setting_laser_probability = v;
        else if (key == "inview") t.setting_traps_may_spawn_out_of_view = !(v != 0);
        else if (key == "jmp") t.setting_jump_probability = v;
        else if (key == "rjmp") t.setting_jump_release_probability = v;
        else if (key == "stp") t.setting_stop_probability = v;
        else if (key == "st") t.setting_start_probability = v;
        else if (key == "tur") t.setting_turnaround_probability = v;
        else if (key == "cbfp") t.setting_conveyor_belt_change_probability = v;
        else if (key == "gp") t.setting_badball_probability = v;
        else if (key == "bs") t.setting_badball_speed = v;
    }
}

void register_ai_level_editor(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<ai_level_editor, ai_general>("ai_level_editor");
    k.field("setting_jump_release_probability", &ai_level_editor::setting_jump_release_probability);
    k.field("setting_badball_speed", &ai_level_editor::setting_badball_speed);

    k.add<lvledtior_trigger_parent>("lvledtior_trigger_parent");
    k.field("player_is_in_trigger", &lvledtior_trigger_parent::player_is_in_trigger);
    k.add<lt_AI_trigger, lvledtior_trigger_parent>("lt_AI_trigger");
    k.field("setting_combletely_disabled", &lt_AI_trigger::setting_combletely_disabled);
    k.field("setting_calculate_frames_ahead", &lt_AI_trigger::setting_calculate_frames_ahead);
    k.field("setting_ground_spike_probability", &lt_AI_trigger::setting_ground_spike_probability);
    k.field("setting_wall_spike_probability", &lt_AI_trigger::setting_wall_spike_probability);
    k.field("setting_ceiling_spike_probability", &lt_AI_trigger::setting_ceiling_spike_probability);
    k.field("setting_air_cat_probability", &lt_AI_trigger::setting_air_cat_probability);
    k.field("setting_fireworks_probability", &lt_AI_trigger::setting_fireworks_probability);
    k.field("setting_laser_probability", &lt_AI_trigger::setting_laser_probability);
    k.field("setting_badball_probability", &lt_AI_trigger::setting_badball_probability);
    k.field("setting_badball_speed", &lt_AI_trigger::setting_badball_speed);
    k.field("setting_ice_spike_down_probability", &lt_AI_trigger::setting_ice_spike_down_probability);
    k.field("setting_conveyor_belt_change_probability", &lt_AI_trigger::setting_conveyor_belt_change_probability);
    k.field("setting_jump_probability", &lt_AI_trigger::setting_jump_probability);
    k.field("setting_jump_release_probability", &lt_AI_trigger::setting_jump_release_probability);
    k.field("setting_stop_probability", &lt_AI_trigger::setting_stop_probability);
    k.field("setting_start_probability", &lt_AI_trigger::setting_start_probability);
    k.field("setting_turnaround_probability", &lt_AI_trigger::setting_turnaround_probability);
    k.field("setting_traps_may_spawn_out_of_view", &lt_AI_trigger::setting_traps_may_spawn_out_of_view);
    // The in-place reset: the trigger areas let go, the editor's adversary stays off.
    add_room_reset_each(g, 5, "lvledtior_trigger_parent",
                        [](Instance& i, RoomResetContext&) { set_field(i, "player_is_in_trigger", false); });
    add_room_reset_each(g, 60, "ai_level_editor",
                        [](Instance& i, RoomResetContext&) { set_field(i, "setting_combletely_disabled", true); });
}

}  // namespace vk
