#include "core/persistent.hpp"

#include <algorithm>

#include "core/draw_helpers.hpp"
#include "core/play_state_hash.hpp"
#include "core/save_game.hpp"
#include "core/seams.hpp"
#include "core/register_progress.hpp"
#include "core/services.hpp"
#include "core/speedrun_startup_stats.hpp"
#include "input/keybindings.hpp"
#include "input/touch_controls.hpp"

namespace vk {

persistent::persistent() {
    // The kind's name is also this class's name, which hides the inherited flag inside it.
    Instance::persistent = true;
}

GuiRate measure_screen_and_gui_rate(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    double W = w, H = h;
    if (H > W) std::swap(W, H);
    GuiRate r{1920.0 / W, 1080.0 / H};
    if (r.X > 1) r.X = (H / 1080.0) / (W / 1920.0);
    if (r.Y > 1) r.Y = 1;
    return r;
}

persistent* controller(Game& g) { return g.first<persistent>(); }

persistent* ensure_controller(Game& g, const std::string& layer) {
    if (persistent* c = controller(g)) return c;
    persistent* c = g.create<persistent>(0, 0, layer);
    return c && c->alive() ? c : nullptr;
}

// The community levels' icon keys and the level table's icon names they show.
static std::map<std::string, std::string> community_level_icons() {
    return {{"normal", "normal"},     {"bubble", "poison_bubbles"}, {"spike", "spike"},
            {"thin_spike", "sharp_spike"}, {"bomb", "bombs"},      {"fish", "fish"},
            {"winter", "snow"},       {"evil_snail", "evil_snail"}, {"shooter", "shooter"},
            {"laser", "lasers"},      {"puzzle", "puzzle"},         {"baby_squid", "race"},
            {"stars", "space"},       {"conveyor", "conveyor"},     {"tower_defense", "tower_defence"},
            {"ball", "ball"},         {"protector", "protector"}};
}

void persistent::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    CoreServices& s = services(g);

    inMainMenu = false;
    roomBeforeMenu = no_room;
    room_time = 0;
    reset_to_defaults(gl, &Globals::inCustomCampaignPlayMode, &Globals::deathCountInLevel, &Globals::deathCountDisable,
                      &Globals::EasterEggsLevelEnable);

    // One controller per run. A second one leaves the first one's state alone, the GUI scale
    // included: the on-screen controls were laid out with it and must not change size mid-run.
    if (g.count<persistent>() > 1) {
        instance_destroy();
        return;
    }
    const Window* win = g.backend.window.get();
    gl.ScreenAndGuiRate = win ? measure_screen_and_gui_rate(win->width(), win->height()) : GuiRate{};

    // The touch controls: created once, they live across rooms (their constructors make them persistent).
    InitMobileMacro(g);
    if (g.kinds.id_of<KeyMap>() != no_kind) g.create_depth<KeyMap>(0, 0, -1);
    if (g.kinds.id_of<Joystick>() != no_kind) g.create_depth<Joystick>(0, 0, -1);
    if (g.kinds.id_of<UIMenuTouchCotrol>() != no_kind) g.create_depth<UIMenuTouchCotrol>(0, 0, -1);
    s.LaunchFullScreen(g);

    keybinding_ini_defaults(g);
    keybinding_load(g);

    reset_to_defaults(gl, &Globals::onscreen_keyboard_enabled, &Globals::editor_input_disabled,
                      &Globals::easter_eggs_dialog_draw_level);
    // The effect images are painted with every other sprite at setup; nothing to preload here.
    s.load_save_slot_data(g);
    // Positional sound already uses the unclamped exponential model per emitter, and the renderer
    // has no depth buffers, depth test, culling or alpha test to switch off.
    s.loca_find_available(g);

    speed_run_alpha = 1;
    go_to_credits_next = false;
    reset_to_defaults(gl, &Globals::player_seems_to_be_speedrunning, &Globals::level_flicker,
                      &Globals::conveyor_belt_direction, &Globals::last_called_voice_line,
                      &Globals::reduce_difficulty_after, &Globals::language_testing_mode);

    s.load_empty_game(g);
    // The slot's own save is loaded when a slot is chosen; nothing is saved before that.
    save_file_state(g).slot_loaded = false;

    // After the empty game, which may have put slot values over them: the fuses are whole at
    // every start, whatever a save holds.
    reset_to_defaults(gl, &Globals::save_fuse_ai_voice, &Globals::save_fuse_spike_warnings, &Globals::save_fuse_lights,
                      &Globals::save_fuse_spike_limits, &Globals::credits_mode, &Globals::last_boss_hp);
    // The on-screen layout, then the settings the settings file may put its values over.
    reset_to_defaults(gl, &Globals::CustomKeyEnable, &Globals::CustomKey_Fixed_Joysick_OffsetX,
                      &Globals::CustomKey_Fixed_Joysick_OffsetY, &Globals::CustomKey_Moved_Joysick_OffsetX,
                      &Globals::CustomKey_Moved_Joysick_OffsetY, &Globals::CustomKey_Left_Btn_OffsetX,
                      &Globals::CustomKey_Left_Btn_OffsetY, &Globals::CustomKey_Right_Btn_OffsetX,
                      &Globals::CustomKey_Right_Btn_OffsetY, &Globals::CustomKey_Jump_OffsetX,
                      &Globals::CustomKey_Jump_OffsetY, &Globals::CustomKey_Big_Jump_OffsetX,
                      &Globals::CustomKey_Big_Jump_OffsetY, &Globals::CustomKey_Fixed_Joysick_Trans,
                      &Globals::CustomKey_Fixed_Joysick_Scale, &Globals::CustomKey_Moved_Joysick_Trans,
                      &Globals::CustomKey_Moved_Joysick_Scale, &Globals::CustomKey_Left_Btn_Trans,
                      &Globals::CustomKey_Left_Btn_Scale, &Globals::CustomKey_Right_Btn_Trans,
                      &Globals::CustomKey_Right_Btn_Scale, &Globals::CustomKey_Jump_Trans, &Globals::CustomKey_Jump_Scale,
                      &Globals::CustomKey_Big_Jump_Trans, &Globals::CustomKey_Big_Jump_Scale);
    reset_to_defaults(gl, &Globals::setting_volume_master, &Globals::setting_volue_voice, &Globals::setting_volue_music,
                      &Globals::setting_volue_fx, &Globals::setting_gamepad_rumble, &Globals::setting_screenshake,
                      &Globals::setting_loca_voice, &Globals::setting_loca_text, &Globals::save_auto_difficulty,
                      &Globals::setting_gp_dead_zones, &Globals::setting_speedrun_timer_game,
                      &Globals::setting_speedrun_timer_chapter, &Globals::setting_speedrun_timer_level,
                      &Globals::setting_vsync, &Globals::setting_show_ai_predictions, &Globals::setting_timing_method,
                      &Globals::setting_sleep_margin, &Globals::setting_speedrun_show_fps, &Globals::setting_color_scheme,
                      &Globals::setting_squid_opacity, &Globals::setting_squid_facial_expressions,
                      &Globals::setting_squid_stay_in_background, &Globals::setting_font_nr);

    // The voice language stays "English"; the text language follows the system's language.
    s.preselect_correct_languages(g);
    reset_to_defaults(gl, &Globals::loca_map_all_audio_voice_lines, &Globals::setting_window_mode,
                      &Globals::setting_post_processing, &Globals::setting_subtitles, &Globals::auto_subtitle_target_pos,
                      &Globals::setting_subtitle_size, &Globals::setting_visual_details, &Globals::setting_mobile_control);

    time = 0;
    reset_to_defaults(gl, &Globals::last_death_by, &Globals::last_death_pos_x, &Globals::last_death_pos_y,
                      &Globals::last_death_by_image_anlge, &Globals::last_death_by_hspeed, &Globals::last_death_by_vspeed,
                      &Globals::last_death_by_age, &Globals::deaths_per_second, &Globals::last_deaths_position);
    s.colgrid_ini(g);
    reset_to_defaults(gl, &Globals::li_last_dialog_sounds_played, &Globals::li_last_dialog_sounds_played_at);
    // Five entries, so that a look up to three voice-line starts back never runs off the start.
    list_last_aivl_timings.assign(5, -10000);
    reset_to_defaults(gl, &Globals::stats_td_normal_damage, &Globals::stats_td_normal_uptime,
                      &Globals::stats_td_splash_damage, &Globals::stats_td_splash_uptime, &Globals::stats_td_sniper_damage,
                      &Globals::stats_td_sniper_uptime, &Globals::difficulty_was_last_changed_by_human,
                      &Globals::difficulty_was_last_changed_by_ai, &Globals::difficulty_was_last_changed_before,
                      &Globals::difficulty_was_last_changed_in_direction);

    if (Window* w = g.backend.window.get()) {
        w->set_size(w->display_width(), w->display_height());
        w->set_position(0, 0);
    }
    apply_frame_timing();
    missed_frames = 0;
    g.set_sleep_margin_ms(gl.setting_sleep_margin);

    // The settings file is read after the language pre-selection (so a stored text language wins)
    // and before the text tables load (so they load in that language).
    if (s.save_settings_exists(g)) s.load_settings(g);
    else s.set_window_mode(g, 0);
    s.loca_text_load(g);
    s.loca_load_all_audio_into_memory(g);

    reset_to_defaults(gl, &Globals::input_analysis_idle_timer, &Globals::input_analysis_one_button_timer,
                      &Globals::input_analysis_hectic_button_smashing, &Globals::input_analysis_performing_jump_timer,
                      &Globals::input_analysis_performing_fall_timer, &Globals::input_analysis_using_gamepad);
    input_analysis_last_x_direction = 0;
    reset_to_defaults(gl, &Globals::player_on_conveyor_timer, &Globals::player_underwater_current_timer,
                      &Globals::player_using_glitch_timer, &Globals::measured_difficulty, &Globals::go_to_room_after_menu,
                      &Globals::coming_from_pause_menu);

    s.level_dat_ini(g);
    alarm[0] = 60;

    speedrun_timer_game_width = speedrun_timer_chapter_width = speedrun_timer_level_width = 0;
    reset_to_defaults(gl, &Globals::room_before, &Globals::conveyor_belt_speed,
                      &Globals::last_changed_conveyor_belt_before, &Globals::pp_curve_mid_r, &Globals::pp_curve_mid_g,
                      &Globals::pp_curve_mid_b, &Globals::pp_curve_strength_r, &Globals::pp_curve_strength_g,
                      &Globals::pp_curve_strength_b, &Globals::pp_curve_ol_top_r, &Globals::pp_curve_ol_top_g,
                      &Globals::pp_curve_ol_top_b, &Globals::pp_curve_ol_bot_r, &Globals::pp_curve_ol_bot_g,
                      &Globals::pp_curve_ol_bot_b, &Globals::pp_curve_vignette_r, &Globals::pp_curve_vignette_g,
                      &Globals::pp_curve_vignette_b, &Globals::pp_curve_vignette_a, &Globals::pp_curve_vignette_size,
                      &Globals::pp_bloom_strength, &Globals::pp_bloom_color,
                      &Globals::skipped_voice_lines_in_this_playsession, &Globals::testing_restart_level_timer,
                      &Globals::collected_light_with_unicorn_power);

    reset_to_defaults(gl, &Globals::campaignList, &Globals::campaignMap, &Globals::campaignSaveArray,
                      &Globals::campaignLevelIndex, &Globals::currentCampaign);
    editor_seam(g).load_leveleditor_campaignlist(g);
    if (!gl.campaignList.campaigns.empty()) gl.currentCampaign = gl.campaignList.campaigns.front();
    reset_to_defaults(gl, &Globals::currentlyDownloadingCampaigns);
    reset_to_defaults(gl, &Globals::currentCampaignLevelIndex);

    gl.communityLevelIcons = community_level_icons();

    // Every input value gets its first value.
    sample_gameplay();
    sample_menu();
}

void persistent::user(int n) {
    switch (n) {
    case 0: sample_gameplay(); break;
    case 1: sample_menu(); break;
    case 2: sample_gameplay_menu_dead_zones(); break;
    case 4: sample_editor(); break;
    default: break;
    }
}

void register_core(Game& g) {
    g.kinds.add<persistent>("persistent");
    register_draw_helper_sprites(g);
    register_progress(g);
    register_play_state_hash(g);
    register_speedrun_startup_stats(g);
}

}  // namespace vk
