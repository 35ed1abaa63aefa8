#pragma once
#include <cstdint>

#include "player/snail_move.hpp"
#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

class snaili_eye;

// The snail the user steers, one per room of play. Placed by the room, created by the objects that
// start a room without one, or created anew at its start by room_reset after every death.
//
// Creation makes sure the singletons of a room of play exist (the persistent controller, and by
// name when registered: Squid's face, the camera, the level styler, the wall shader, the dark
// level's flare), sets up the movement state and creates the two eye stalks. Per frame:
// - countdown timers 0 (one frame after creation: facing from the placed scale, colours), 1 (every
//   300 frames: Squid's filler comments) and 2 (the smiley count);
// - step: listener, sound loops, input sampling with the input overriders, glitch move,
//   self-destruct, movement lock, trail, movement (speed boost, hub acceleration), the death
//   counter (and room_reset at 40, or 10 after a self-destruct; nothing of this instance runs after
//   that), the victory counter with the exit fade, the gun, idle comments;
// - the runtime's motion, then the collision operations (player_collisions.cpp): lethal touches,
//   gun pickups, bubbles;
// - end step: rumble, eye stalks, hats; outside room: a win; draw: shell, body, bubbles.
// `dead` and `victory` are -1 while alive and not winning, else frames since the death or win.
class player : public Instance, public SnailMotion {
public:
    player();

    double dead = -1;
    double victory = -1;
    double lookdir = 1;
    double lookdir_start = 1;
    double lookdir_smooth = 1;
    bool override_lookdir = false;
    double active_time = 0;
    bool started_playing = false;
    double time = 0;
    double gun_equipped = 0;  // 1 to 5, or 0 (-1 once the final boss took the gun) for none
    double gun_cooldown = 0;
    double speed_mult = 1;
    // The instance being read (its creation number), -1 none.
    double reading_file = -1;
    double gamepad_rumble = 0;
    // The antenna whose wire the snail drags (its creation number), -1 none.
    double dragging_power_connection = -1;
    double lockmovement = 40;
    bool allow_restarts = true;
    bool extra_speed_mode = false;
    bool speedboosted = false;
    double speedboosted_grace_period = -1;
    double glitch_mode_and_dir = -1;
    double holding_jump_without_moving_timer = 0;
    double house_height = 1, house_width = 1, house_tilt = 0;
    Handle eye1, eye2;
    uint32_t col_snail_body = 0, col_snail_outline = 0, col_snail_shell = 0, col_snail_eye = 0;
    double max_smilies = 0, collected_smilies = 0, smilie_counters_played = 0;
    double in_water_current = 0;
    double xlast = 0, ylast = 0;
    bool handled_custom_exit = false;
    VoiceId snail_voice_sound = -1;
    VoiceId wind_sound_fall = -1, wind_sound_slither = -1;
    double wind_sound_fall_volume = 0, wind_sound_slither_volume = 0;
    double particletraveldist = 0;
    double inbubble_flash = 0, hspeed_last = 0, bubbleindicator = 0;
    double death_direction = 0, death_power = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void end_step() override;
    void outside_room() override;
    void room_start() override;
    void room_end() override;
    void clean_up() override;
    void user(int n) override;
    void draw() override;

    // User operation 0: the snail colours from the level styler (or the default palette) into the
    // player and both eye stalks.
    void take_snail_colours();
    snaili_eye* eye(int n) const;

    // The collision operations (player_collisions.cpp).
    void collide_bubble(Instance& bubble);
    void collide_gun(Instance& pickup);

private:
    void step_sound_loops();
    void step_input();
    void step_glitch();
    void step_self_destruct();
    void step_trail();
    void step_movement();
    // False when the room was reset and this instance is gone.
    bool step_death_counter();
    void step_victory_counter();
    void step_gun();
    void step_idle_comments();
    void fire_gun_shot();
    // The shell's squash and tilt, the air-jump bubbles and the bubble outline's flash, advanced
    // once per frame while the snail is visible (its end step), so that drawing only reads them.
    void update_drawing_state();
};

// The one player of the room (the first in creation order), or nullptr.
player* find_player(Game& g);

// Registers `player` with its named fields and its collision operations.
void register_player_kind(Game& g);

}  // namespace vk
