#include "ai/ai_general.hpp"
#include "ai/ai_level_editor.hpp"
#include "ai/ai_presets.hpp"
#include "ai/exit_distance.hpp"
#include "player/room_reset.hpp"
#include "runtime/sprites.hpp"
#include "runtime/by_name.hpp"

namespace vk {

void ai_laser_room::create() {
    ai_general::create();
    traps_ignore_view = true;
    keep_laser_armed = true;
}

namespace {

// Squid's ghost of the snail at the predicted spot: a shell and a body, white, so that the draw
// colour and opacity show it as a translucent double.
void add_ghost_sprite(Game& g) {
    if (g.sprites.find("spr_ai_ghost") != no_sprite) return;
    SpriteDef d;
    d.name = "spr_ai_ghost";
    d.width = 44;
    d.height = 44;
    d.xorigin = 22;
    d.yorigin = 24;
    const uint32_t white = rgba(255, 255, 255);
    d.paint = [white](Canvas& c, int) {
        c.round_rect(4, 32, 42, 44, 6, rgba(255, 255, 255, 170));
        c.circle(20, 24, 14, white);
        c.ring(20, 24, 9, 2.5f, rgba(255, 255, 255, 120));
        c.ring(20, 24, 4, 2, rgba(255, 255, 255, 120));
        c.line(36, 33, 40, 16, 2.5f, white);
        c.circle(40, 15, 3, white);
    };
    g.sprites.add(d);
}

}  // namespace

void register_ai(Game& g) {
    register_snail_mask(g);
    add_ghost_sprite(g);
    KindRegistry& k = g.kinds;
    k.add<ai_general>("ai_general");
    k.field("setting_calculate_frames_ahead", &ai_general::setting_calculate_frames_ahead);
    k.field("setting_override_calc_pass_amount", &ai_general::setting_override_calc_pass_amount);
    k.field("setting_combletely_disabled", &ai_general::setting_combletely_disabled);
    k.field("setting_jump_probability", &ai_general::setting_jump_probability);
    k.field("setting_release_jumps", &ai_general::setting_release_jumps);
    k.field("setting_stop_probability", &ai_general::setting_stop_probability);
    k.field("setting_start_probability", &ai_general::setting_start_probability);
    k.field("setting_turnaround_probability", &ai_general::setting_turnaround_probability);
    k.field("setting_conveyor_belt_change_probability", &ai_general::setting_conveyor_belt_change_probability);
    k.field<ai_general, bool>("simulte_movements_on_ramps", &ai_general::simulte_movements_on_ramps);
    k.field("setting_traps_may_spawn_out_of_view", &ai_general::setting_traps_may_spawn_out_of_view);
    k.field("setting_ground_spike_probability", &ai_general::setting_ground_spike_probability);
    k.field("setting_wall_spike_probability", &ai_general::setting_wall_spike_probability);
    k.field("setting_ceiling_spike_probability", &ai_general::setting_ceiling_spike_probability);
    k.field("setting_air_cat_probability", &ai_general::setting_air_cat_probability);
    k.field("setting_fireworks_probability", &ai_general::setting_fireworks_probability);
    k.field("setting_badball_probability", &ai_general::setting_badball_probability);
    k.field("setting_ice_spike_down_probability", &ai_general::setting_ice_spike_down_probability);
    k.field("setting_laser_probability", &ai_general::setting_laser_probability);
    k.field("difficulty_multi", &ai_general::difficulty_multi);
    k.field("enabled", &ai_general::enabled);
    k.field("calc_pass", &ai_general::calc_pass);
    k.field("calc_pass_count", &ai_general::calc_pass_count);
    k.field("calc_x_remember", &ai_general::calc_x_remember);
    k.field("calc_y_remember", &ai_general::calc_y_remember);
    k.field("calc_hspeed_remember", &ai_general::calc_hspeed_remember);
    k.field("calc_vspeed_remember", &ai_general::calc_vspeed_remember);
    k.field("virtual_key_x", &ai_general::virtual_key_x);
    k.field("virtual_key_jump", &ai_general::virtual_key_jump);
    k.field("virtual_key_jump_pressed", &ai_general::virtual_key_jump_pressed);
    k.field("simulation_time", &ai_general::simulation_time);
    k.field("next_action", &ai_general::next_action);
    k.field("next_action_timing", &ai_general::next_action_timing);
    k.field("calc_x_finished", &ai_general::calc_x_finished);
    k.field("calc_y_finished", &ai_general::calc_y_finished);
    k.field("change_conveyor_belt_in", &ai_general::change_conveyor_belt_in);
    k.field("lookdir", &ai_general::lookdir);
    // The movement state of the simulated snail (the level styler writes `underwater`).
    k.field<ai_general, int>("groundedremember", &ai_general::groundedremember);
    k.field<ai_general, int>("jumpremember", &ai_general::jumpremember);
    k.field<ai_general, int>("airjumps", &ai_general::airjumps);
    k.field<ai_general, bool>("underwater", &ai_general::underwater);
    k.field<ai_general, bool>("inbubble", &ai_general::inbubble);
    k.field<ai_general, int>("timesincelastjump", &ai_general::timesincelastjump);
    register_ai_presets(g);
    k.add<ai_laser_room, ai_general>("ai_laser_room");
    register_ai_level_editor(g);
    register_exit_distance(g);

    add_room_reset_each(g, 47, "ai_general", [](Instance& i, RoomResetContext&) {
        set_field(i, "enabled", false);
        reset_to_start(i);
        set_field(i, "calc_x_finished", i.xstart);
        set_field(i, "calc_y_finished", i.ystart);
        set_field(i, "calc_pass", 0.0);
    });
    // After a death every adversary waits for the snail's first move again (the step before
    // puts it back at its start); the multiplier returns to the difficulty's value.
    add_room_reset_step(g, 47, "ai_general multiplier", [](RoomResetContext& c) {
        c.game.each<ai_general>([](ai_general& ai) { ai.ai_set_difficulty_multi(); });
    });
}

}  // namespace vk
