#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/input_globals.hpp"
#include "runtime/audio.hpp"
#include "runtime/room.hpp"

namespace vk {

// The campaign registry's list: campaign ids in list order.
struct CampaignList {
    std::vector<std::string> campaigns;
    int version = 0;
};

// Every global of the game, one field per global, named as the game's vocabulary names it
// (misspellings included). Held by game.state<Globals>(). The member initialisers below are the
// first values, written once: the persistent controller's create operation puts the fields back to
// them (reset_to_defaults), group by group in the order of the start-up sequence. The new-game reset (`load_empty_game`) gives the save values their
// new-game values, and the save-game and settings files put their stored values over them.
//
// Globals that belong to subsystems above core and input (the palette, the text maps) live in
// those subsystems' own state; the level table's columns live in LevelTable.
//
// The input subsystem's globals (the actions, the on-screen layout, the dead-zone and touch-scheme
// settings) are its own struct, InputGlobals, the base of this one: game.state<InputGlobals>() is
// this object's base part, so input reads them without including core.
struct Globals : InputGlobals {
    using shared_state_base = InputGlobals;

    // ---- settings (the settings file puts its stored values over these) ----
    double setting_volume_master = 1;
    double setting_volue_voice = 1;
    double setting_volue_music = 1;
    double setting_volue_fx = 1;
    double setting_gamepad_rumble = 1;
    double setting_screenshake = 1;
    // The languages in force; the text subsystem reads them at every load and its language pages
    // write them. A voice-language folder name, and a language of the Main table's header.
    std::string setting_loca_voice = "English";
    std::string setting_loca_text = "English";
    bool setting_speedrun_timer_game = false;
    bool setting_speedrun_timer_chapter = false;
    bool setting_speedrun_timer_level = false;
    bool setting_speedrun_show_fps = false;
    bool setting_vsync = false;
    int setting_timing_method = 2;  // 0 sleep-based, 1 counting vertical syncs, 2 automatic
    int setting_sleep_margin = 10;  // milliseconds
    int setting_window_mode = 0;    // 0 full screen, 1 display-sized window, 3 window of 80 %
    bool setting_show_ai_predictions = false;
    int setting_color_scheme = 2;
    double setting_squid_opacity = 1;
    bool setting_squid_facial_expressions = true;
    bool setting_squid_stay_in_background = false;
    int setting_font_nr = 0;  // 0 the text language's normal font, otherwise its accessibility font
    int setting_post_processing = 0;
    int setting_subtitles = 3;
    double setting_subtitle_size = 1;
    int setting_visual_details = 1;

    // ---- save values (the active slot's save-game file stores them) ----
    // Automatic difficulty on; the slot's file decides it, the settings file's copy is never read.
    bool save_auto_difficulty = true;
    // The four story fuses are kept in no file: whole at every start.
    bool save_fuse_ai_voice = true;
    bool save_fuse_spike_warnings = true;
    bool save_fuse_lights = true;
    bool save_fuse_spike_limits = true;
    // Current difficulty, 0 (easiest) to 3. Objects pick their four-entry tuning from it at creation.
    int save_difficulty = 0;
    // Wins of challenge and tower-defence rooms still needed before the next automatic raise; every
    // automatic raise sets it to 2, the level styler's noticing of any change to 4.
    int save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = -1;
    // The menus offer the difficulty choice.
    bool save_difficulty_selection_unlocked = false;
    // Exploration mode: every main row of the level table reads as unlocked.
    bool save_exploration_mode = false;
    // The water run: wins go to the underwater column of the level table.
    bool save_pump_is_inverted = false;
    int64_t save_deaths = 0;
    // Voice-line keys already played, in the order they first played.
    std::vector<std::string> save_played_locakeys;
    // The speedrun timers in real seconds; a run has started once the game timer is above 0.
    double save_speedrun_timer_game = 0;
    double save_speedrun_timer_chapter = 0;
    double save_speedrun_timer_level = 0;
    // Chapter (1 to 5) of the last room entered by a transition; -1 none.
    int save_speedrun_current_chapter = -1;
    std::vector<std::string> save_collected_exploration_points;
    // The frame rate is 60 times it (0.5 to 2).
    double save_game_speed = 1;
    bool save_speedrun_training_mode = false;
    std::vector<std::string> save_unlocked_dialogs;
    int save_equipped_hat = -1;  // -1 none
    bool save_heart_fixed = false;
    bool save_final_final_credits_reached = false;
    bool save_speedrun_is_still_legit = true;
    int save_anger_game_level = 1;
    double save_anger_game_xp = 0;
    bool save_fixed_jump_height = false;
    // Kept in no file: the new-game reset clears them.
    int save_button_presses_in_tutorial = 0;
    std::vector<std::string> save_played_sounds;
    // The start screen's pending room: where starting the chosen slot leads.
    RoomId gotolevel_after_start_screen = no_room;

    // ---- save slots and the save-game file's own bookkeeping ----
    // The slot in use (1 to 3; another stored number is used as it is).
    int active_save_slot = 1;
    // Id of the active slot's newest save: 0 after the new-game reset, the id of the file a load
    // read, raised by 1 by every save before it is written.
    int64_t save_id = 0;
    // Which of a slot's two files the last save of this run wrote (false the primary, true the
    // alternate); empty until the first save of the run. One toggle for the whole run, all slots.
    std::optional<bool> altsave;

    // ---- post-processing (colour channels are fractions 0 to 1) ----
    double pp_curve_mid_r = 0.5, pp_curve_mid_g = 0.5, pp_curve_mid_b = 0.5;
    double pp_curve_strength_r = 1.6, pp_curve_strength_g = 1.6, pp_curve_strength_b = 1.6;
    double pp_curve_ol_top_r = 0, pp_curve_ol_top_g = 0, pp_curve_ol_top_b = 0;
    double pp_curve_ol_bot_r = 0, pp_curve_ol_bot_g = 0, pp_curve_ol_bot_b = 0;
    double pp_curve_vignette_r = 0, pp_curve_vignette_g = 0, pp_curve_vignette_b = 0;
    double pp_curve_vignette_a = 0;
    double pp_curve_vignette_size = 0;
    double pp_bloom_strength = 1;
    uint32_t pp_bloom_color = 16777215;

    // ---- run-time values (kept in no file) ----
    bool inCustomCampaignPlayMode = false;
    int deathCountInLevel = 0;
    bool deathCountDisable = false;
    bool EasterEggsLevelEnable = false;
    std::string easter_eggs_dialog_draw_level;
    bool onscreen_keyboard_enabled = false;
    bool editor_input_disabled = false;
    bool player_seems_to_be_speedrunning = false;
    double level_flicker = 1;
    // Shake amount in pixels, 0 at rest: any object raises it, the room's camera turns it into view
    // offset and rotation and multiplies it by 0.9 each frame.
    double screenshake = 0;
    // Strength of the glitch shader; the glitch jolt sets it and the level styler settles it.
    double glitchA = 0;
    int conveyor_belt_direction = 1;
    double conveyor_belt_speed = 0;
    int last_changed_conveyor_belt_before = 10000;
    // The answer of the validation a creator runs right after making a warning (or a voice-line
    // object): true means "refused", and the creator removes the new instance before anything else.
    bool destroy_this_obj = false;
    std::string last_called_voice_line;
    int skipped_voice_lines_in_this_playsession = 0;
    int auto_subtitle_target_pos = 2;  // 1 bottom, 2 top
    double reduce_difficulty_after = 10000000;  // seconds
    bool language_testing_mode = false;
    int credits_mode = 0;
    double last_boss_hp = 0;
    double last_death_by = -1;
    double last_death_pos_x = -1, last_death_pos_y = -1;
    double last_death_by_image_anlge = -1, last_death_by_hspeed = -1, last_death_by_vspeed = -1,
           last_death_by_age = -1;
    double deaths_per_second = 0;
    std::vector<double> last_deaths_position;  // x, y pairs
    std::vector<std::string> li_last_dialog_sounds_played;
    double li_last_dialog_sounds_played_at = -10000;
    // Voice-line key to its voice stream, for the keys whose recording exists in the voice
    // language's folder; filled by the text subsystem, each stream opened when its line is first
    // asked for (-1 until then, -2 when it could not be opened and the placeholder serves).
    std::unordered_map<std::string, SoundId> loca_map_all_audio_voice_lines;
    double stats_td_normal_damage = 0, stats_td_normal_uptime = 0, stats_td_splash_damage = 0,
           stats_td_splash_uptime = 0, stats_td_sniper_damage = 0, stats_td_sniper_uptime = 0;
    bool difficulty_was_last_changed_by_human = true;
    bool difficulty_was_last_changed_by_ai = false;
    double difficulty_was_last_changed_before = 10000;  // seconds
    int difficulty_was_last_changed_in_direction = 0;
    double input_analysis_idle_timer = 0, input_analysis_one_button_timer = 0,
           input_analysis_hectic_button_smashing = 0, input_analysis_performing_jump_timer = 0,
           input_analysis_performing_fall_timer = 0;
    double player_on_conveyor_timer = 0, player_underwater_current_timer = 0, player_using_glitch_timer = 0;
    int measured_difficulty = -1;
    RoomId go_to_room_after_menu = no_room;
    bool coming_from_pause_menu = false;
    RoomId room_before = no_room;
    RoomId coming_from_room = no_room;
    int testing_restart_level_timer = -1;
    bool collected_light_with_unicorn_power = false;
    // Written by the water pump of `SecretPump`: whether its room's exits lead out. Empty until a
    // pump has been created.
    std::optional<bool> exits_in_this_level_are_available;

    // ---- campaign registry (records belong to the editor subsystem) ----
    CampaignList campaignList;
    std::map<std::string, std::any> campaignMap;
    std::array<std::map<std::string, std::any>, 3> campaignSaveArray;  // index: slot - 1
    int campaignLevelIndex = 0;
    // The level last entered from a portal of the community level select.
    int currentCampaignLevelIndex = 0;
    std::string currentCampaign;
    int currentlyDownloadingCampaigns = 0;
    // Icon key of a community level to the name of its level icon (the level table's icon names).
    std::map<std::string, std::string> communityLevelIcons;

    // ---- the level editor's cursor (written by the editor's pointer) ----
    double cursor_on_gui_x = 0, cursor_on_gui_y = 0;
    double cursor_in_level_x = -1, cursor_in_level_y = -1;

    // ---- input values, filled by the controller's samplings ----
    double input_x = 0;
    int input_x_pressed = 0;
    bool input_jump = false, input_jump_pressed = false;
    bool input_down = false, input_down_pressed = false;
    bool input_confirm_pressed = false, input_cancel_pressed = false;
    bool input_skipvoice_pressed = false;
    bool input_reset = false;
    bool input_analysis_using_gamepad = false;
    // The level editor's, filled by the editor sampling.
    double input_virtualmouse_x = 0, input_virtualmouse_y = 0;
    bool input_virtualmouse_lbutton = false, input_virtualmouse_lbutton_pressed = false,
         input_virtualmouse_lbutton_released = false;
    bool input_virtualmouse_rbutton = false, input_virtualmouse_rbutton_pressed = false,
         input_virtualmouse_rbutton_released = false;
    bool input_virtualmouse_drag = false, input_virtualmouse_drag_pressed = false,
         input_virtualmouse_drag_released = false;
    double input_camera_zoom_in = 0;
    double input_camera_move_x = 0, input_camera_move_y = 0;
    int input_lvledit_select_x_pressed = 0, input_lvledit_select_y_pressed = 0;
    int input_lvledit_quick_select_pressed = 0;
    bool input_lvledit_tool_selection_pressed = false, input_lvledit_tool_settings_pressed = false;
    int input_tool_rotation_pressed = 0;

    // ---- level styling (the rest of styling's globals are its own, StylingGlobals) ----
    bool underwater = false;  // the room plays under water (copied from the styler)
};

// Puts the named fields of `gl` back to their first values (the member initialisers above).
template <class... Fields>
void reset_to_defaults(Globals& gl, Fields... fields) {
    const Globals first;
    ((gl.*fields = first.*fields), ...);
}

}  // namespace vk
