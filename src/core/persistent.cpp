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
    gl.inCustomCampaignPlayMode = false;
    gl.deathCountInLevel = 0;
    gl.deathCountDisable = false;
    gl.EasterEggsLevelEnable = false;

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

    gl.onscreen_keyboard_enabled = false;
    gl.editor_input_disabled = false;
    gl.easter_eggs_dialog_draw_level.clear();
    // The effect images are painted with every other sprite at setup; nothing to preload here.
    s.load_save_slot_data(g);
    // Positional sound already uses the unclamped exponential model per emitter, and the renderer
    // has no depth buffers, depth test, culling or alpha test to switch off.
    s.loca_find_available(g);

    speed_run_alpha = 1;
    go_to_credits_next = false;
    gl.player_seems_to_be_speedrunning = false;
    gl.level_flicker = 1;
    gl.conveyor_belt_direction = 1;
    gl.last_called_voice_line.clear();
    gl.reduce_difficulty_after = 10000000;
    gl.language_testing_mode = false;

    s.load_empty_game(g);
    // The slot's own save is loaded when a slot is chosen; nothing is saved before that.
    save_file_state(g).slot_loaded = false;

    // After the empty game, which may have put slot values over them: the fuses are whole at
    // every start, whatever a save holds.
    gl.save_fuse_ai_voice = gl.save_fuse_spike_warnings = gl.save_fuse_lights = gl.save_fuse_spike_limits = true;
    gl.credits_mode = 0;
    gl.last_boss_hp = 0;

    gl.CustomKeyEnable = false;
    for (double* off : {&gl.CustomKey_Fixed_Joysick_OffsetX, &gl.CustomKey_Fixed_Joysick_OffsetY,
                        &gl.CustomKey_Moved_Joysick_OffsetX, &gl.CustomKey_Moved_Joysick_OffsetY,
                        &gl.CustomKey_Left_Btn_OffsetX, &gl.CustomKey_Left_Btn_OffsetY, &gl.CustomKey_Right_Btn_OffsetX,
                        &gl.CustomKey_Right_Btn_OffsetY, &gl.CustomKey_Jump_OffsetX, &gl.CustomKey_Jump_OffsetY,
                        &gl.CustomKey_Big_Jump_OffsetX, &gl.CustomKey_Big_Jump_OffsetY})
        *off = 0;
    for (double* one : {&gl.CustomKey_Fixed_Joysick_Trans, &gl.CustomKey_Fixed_Joysick_Scale,
                        &gl.CustomKey_Moved_Joysick_Trans, &gl.CustomKey_Moved_Joysick_Scale,
                        &gl.CustomKey_Left_Btn_Trans, &gl.CustomKey_Left_Btn_Scale, &gl.CustomKey_Right_Btn_Trans,
                        &gl.CustomKey_Right_Btn_Scale, &gl.CustomKey_Jump_Trans, &gl.CustomKey_Jump_Scale,
                        &gl.CustomKey_Big_Jump_Trans, &gl.CustomKey_Big_Jump_Scale})
        *one = 1;

    gl.setting_volume_master = gl.setting_volue_voice = gl.setting_volue_music = gl.setting_volue_fx = 1;
    gl.setting_gamepad_rumble = 1;
    gl.setting_screenshake = 1;
    gl.setting_loca_voice = "English";
    gl.setting_loca_text = "English";
    gl.save_auto_difficulty = true;
    gl.setting_gp_dead_zones = 1;
    gl.setting_speedrun_timer_game = gl.setting_speedrun_timer_chapter = gl.setting_speedrun_timer_level = false;
    gl.setting_vsync = false;
    gl.setting_show_ai_predictions = false;
    gl.setting_timing_method = 2;
    gl.setting_sleep_margin = 10;
    gl.setting_speedrun_show_fps = false;
    gl.setting_color_scheme = 2;
    gl.setting_squid_opacity = 1;
    gl.setting_squid_facial_expressions = true;
    gl.setting_squid_stay_in_background = false;
    gl.setting_font_nr = 0;

    // The voice language stays "English"; the text language follows the system's language.
    s.preselect_correct_languages(g);
    gl.loca_map_all_audio_voice_lines.clear();

    gl.setting_window_mode = 0;
    gl.setting_post_processing = 0;
    gl.setting_subtitles = 3;
    gl.auto_subtitle_target_pos = 2;
    gl.setting_subtitle_size = 1;
    gl.setting_visual_details = 1;
    gl.setting_mobile_control = 2;

    time = 0;
    gl.last_death_by = -1;
    gl.last_death_pos_x = gl.last_death_pos_y = -1;
    gl.last_death_by_image_anlge = gl.last_death_by_hspeed = gl.last_death_by_vspeed = gl.last_death_by_age = -1;
    gl.deaths_per_second = 0;
    gl.last_deaths_position.clear();
    s.colgrid_ini(g);
    gl.li_last_dialog_sounds_played.clear();
    gl.li_last_dialog_sounds_played_at = -10000;
    // Five entries, so that a look up to three voice-line starts back never runs off the start.
    list_last_aivl_timings.assign(5, -10000);
    gl.stats_td_normal_damage = gl.stats_td_normal_uptime = gl.stats_td_splash_damage = 0;
    gl.stats_td_splash_uptime = gl.stats_td_sniper_damage = gl.stats_td_sniper_uptime = 0;
    gl.difficulty_was_last_changed_by_human = true;
    gl.difficulty_was_last_changed_by_ai = false;
    gl.difficulty_was_last_changed_before = 10000;
    gl.difficulty_was_last_changed_in_direction = 0;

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

    gl.input_analysis_idle_timer = gl.input_analysis_one_button_timer = gl.input_analysis_hectic_button_smashing = 0;
    gl.input_analysis_performing_jump_timer = gl.input_analysis_performing_fall_timer = 0;
    gl.input_analysis_using_gamepad = false;
    input_analysis_last_x_direction = 0;
    gl.player_on_conveyor_timer = gl.player_underwater_current_timer = gl.player_using_glitch_timer = 0;
    gl.measured_difficulty = -1;
    gl.go_to_room_after_menu = no_room;
    gl.coming_from_pause_menu = false;

    s.level_dat_ini(g);
    alarm[0] = 60;

    speedrun_timer_game_width = speedrun_timer_chapter_width = speedrun_timer_level_width = 0;
    gl.room_before = no_room;
    gl.conveyor_belt_speed = 0;
    gl.last_changed_conveyor_belt_before = 10000;

    gl.pp_curve_mid_r = gl.pp_curve_mid_g = gl.pp_curve_mid_b = 0.5;
    gl.pp_curve_strength_r = gl.pp_curve_strength_g = gl.pp_curve_strength_b = 1.6;
    gl.pp_curve_ol_top_r = gl.pp_curve_ol_top_g = gl.pp_curve_ol_top_b = 0;
    gl.pp_curve_ol_bot_r = gl.pp_curve_ol_bot_g = gl.pp_curve_ol_bot_b = 0;
    gl.pp_curve_vignette_r = gl.pp_curve_vignette_g = gl.pp_curve_vignette_b = 0;
    gl.pp_curve_vignette_a = 0;
    gl.pp_curve_vignette_size = 0;
    gl.pp_bloom_strength = 1;
    gl.pp_bloom_color = 16777215;
    gl.skipped_voice_lines_in_this_playsession = 0;
    gl.testing_restart_level_timer = -1;
    gl.collected_light_with_unicorn_power = false;

    gl.campaignList.version = 0;
    gl.campaignList.campaigns.clear();
    gl.campaignMap.clear();
    for (auto& m : gl.campaignSaveArray) m.clear();
    gl.campaignLevelIndex = 0;
    gl.currentCampaign.clear();
    editor_seam(g).load_leveleditor_campaignlist(g);
    if (!gl.campaignList.campaigns.empty()) gl.currentCampaign = gl.campaignList.campaigns.front();
    gl.currentlyDownloadingCampaigns = 0;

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
