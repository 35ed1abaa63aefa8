/*
 * Registers what the snail needs before a room can run it: its mask and sprites, its kind with the
 * fields open to access by name, and the kinds and services around it. register_player() is the
 * entry point and runs the steps in a fixed order, ending with the collision bindings. The work is
 * done on the Game passed in, and nothing is kept here between calls.
 */
#include "player/player_setup.hpp"

#include "player/colgrid.hpp"
#include "player/input_overriders.hpp"
#include "player/performance_test_snail.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_lethal.hpp"
#include "player/player_victory.hpp"
#include "player/room_reset.hpp"
#include "player/snaili_eye.hpp"

namespace vk {

// The kind is added before its fields. Each field pairs a string with a member pointer, so
// renaming a member is caught by the compiler, while changing a string silently cuts off whoever
// looks it up by the old name.
void register_player_kind(Game& g) {
    g.kinds.add<player>("player");
    auto& k = g.kinds;
    // The movement state, read by the predictors and the gadgets by name.
    k.field<player, int>("groundedremember", &player::groundedremember);
    // Spelling out the owner and value types pins the owner to `player`. For a member inherited
    // from a base class, `&player::name` has the base's pointer type, and deduction would pick the
    // base.
    k.field<player, int>("jumpremember", &player::jumpremember);
    k.field<player, int>("airjumps", &player::airjumps);
    k.field<player, bool>("underwater", &player::underwater);
    k.field<player, bool>("inbubble", &player::inbubble);
    k.field<player, int>("timesincelastjump", &player::timesincelastjump);
    k.field<player, double>("bonus_speed_by_conveyor", &player::bonus_speed_by_conveyor);
    k.field("dead", &player::dead);
    k.field("victory", &player::victory);
    k.field("lookdir", &player::lookdir);
    k.field("lookdir_start", &player::lookdir_start);
    k.field("lookdir_smooth", &player::lookdir_smooth);
    k.field("override_lookdir", &player::override_lookdir);
    k.field("active_time", &player::active_time);
    k.field("started_playing", &player::started_playing);
    k.field("time", &player::time);
    k.field("gun_equipped", &player::gun_equipped);
    k.field("gun_cooldown", &player::gun_cooldown);
    k.field("speed_mult", &player::speed_mult);
    k.field("reading_file", &player::reading_file);
    k.field("gamepad_rumble", &player::gamepad_rumble);
    k.field("dragging_power_connection", &player::dragging_power_connection);
    k.field("lockmovement", &player::lockmovement);
    k.field("allow_restarts", &player::allow_restarts);
    k.field("extra_speed_mode", &player::extra_speed_mode);
    k.field("speedboosted", &player::speedboosted);
    k.field("speedboosted_grace_period", &player::speedboosted_grace_period);
    k.field("glitch_mode_and_dir", &player::glitch_mode_and_dir);
    k.field("holding_jump_without_moving_timer", &player::holding_jump_without_moving_timer);
    k.field("house_height", &player::house_height);
    k.field("house_width", &player::house_width);
    k.field("house_tilt", &player::house_tilt);
    k.field("col_snail_body", &player::col_snail_body);
    k.field("col_snail_outline", &player::col_snail_outline);
    k.field("col_snail_shell", &player::col_snail_shell);
    k.field("col_snail_eye", &player::col_snail_eye);
    k.field("max_smilies", &player::max_smilies);
    k.field("collected_smilies", &player::collected_smilies);
    k.field("smilie_counters_played", &player::smilie_counters_played);
    k.field("in_water_current", &player::in_water_current);
    k.field("xlast", &player::xlast);
    k.field("ylast", &player::ylast);
    k.field("handled_custom_exit", &player::handled_custom_exit);
    k.field("inbubble_flash", &player::inbubble_flash);
    k.field("bubbleindicator", &player::bubbleindicator);
    k.field("death_direction", &player::death_direction);
    k.field("death_power", &player::death_power);
}

void register_player(Game& g) {
    register_snail_mask(g);
    register_snail_sprites(g);
    register_player_kind(g);
    register_snaili_eye(g);
    register_death_kinds(g);
    register_victory_kinds(g);
    register_performance_test_snail(g);
    register_input_overriders(g);
    register_room_reset_steps(g);
    install_colgrid_services(g);
    // Stays last because it binds only against kinds registered by then, and the calls above add
    // some of them. A kind that comes later needs another call, which leaves the existing bindings
    // as they are.
    bind_player_collisions(g);
}

}  // namespace vk
