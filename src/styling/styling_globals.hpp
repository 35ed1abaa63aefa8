#pragma once
#include <cstdint>
#include <vector>

namespace vk {

// The globals that level styling reads and writes, with their first values. They belong with the
// rest of the run's globals; until those live in one place, the styling code keeps its own copy here
// (`game.state<StylingGlobals>()`), and the other subsystems read and write these fields.
struct StylingGlobals {
    // ---- settings ----
    int setting_color_scheme = 2;        // folder number under "Colors" (1 to 5)
    int setting_visual_details = 1;      // 0 to 3
    double setting_volume_master = 1;
    double setting_volue_voice = 1;

    // ---- save values ----
    bool save_pump_is_inverted = false;  // the water run
    bool save_fuse_lights = true;        // the light fuse is whole; false darkens every room
    int save_difficulty = 0;             // 0 to 3
    bool save_exploration_mode = false;
    int save_equipped_hat = -1;          // -1 for none

    // ---- run-time values ----
    double level_flicker = 1;            // light failure: 0 lit, 1 dark
    double conveyor_belt_speed = 0;      // px per frame, set per room by the styler
    int testing_restart_level_timer = -1;  // debug auto-restart countdown, -1 off
    double spotlight_alpha = 1;          // strength of the snail's spotlight
    std::vector<double> last_deaths_position;  // x, y pairs

    // ---- set by every styler at its creation; colour files may change them ----
    double walls_brightness_when_lights_are_out = 0.7;
    double col_disco_light_hue_offset = 0;
    double col_disco_light_hue_spread = 50;
    double col_disco_light_saturation = 155;
    double col_disco_light_alpha = 0.3;
    uint32_t col_lvlselect_lvl_locked_front = 0x323232;      // RGB 50, 50, 50
    uint32_t col_lvlselect_lvl_locked_back = 0x191919;       // RGB 25, 25, 25
    uint32_t col_lvlselect_lvl_normal_front = 0x0064FF;      // RGB 255, 100, 0
    uint32_t col_lvlselect_lvl_normal_back = 0x64FFFF;       // RGB 255, 255, 100
    uint32_t col_lvlselect_lvl_story_front = 0xFF0000;       // RGB 0, 0, 255
    uint32_t col_lvlselect_lvl_story_back = 0xFF9696;        // RGB 150, 150, 255
    uint32_t col_lvlselect_lvl_secret_front = 0x6414C8;      // RGB 200, 20, 100
    uint32_t col_lvlselect_lvl_secret_back = 0x1478B4;       // RGB 180, 120, 20
    uint32_t col_lvlselect_moretoexplore_arrow = 0x19FFFF;   // RGB 255, 255, 25
    uint32_t col_lvlselect_moretoexplore_arrow_selected = 0x00FFFF;  // RGB 255, 255, 0
    double glitchA = 0;                  // strength of the glitch shader
    bool underwater = false;             // the room plays under water (copied from the styler)
    bool levelstyler_colors_need_to_be_reloaded = false;

    // ---- post-processing values; colour files put their own over them ----
    double pp_curve_mid_r = 0.5, pp_curve_mid_g = 0.5, pp_curve_mid_b = 0.5;
    double pp_curve_strength_r = 1.6, pp_curve_strength_g = 1.6, pp_curve_strength_b = 1.6;
    double pp_curve_ol_top_r = 0, pp_curve_ol_top_g = 0, pp_curve_ol_top_b = 0;
    double pp_curve_ol_bot_r = 0, pp_curve_ol_bot_g = 0, pp_curve_ol_bot_b = 0;
    double pp_curve_vignette_r = 0, pp_curve_vignette_g = 0, pp_curve_vignette_b = 0;
    double pp_curve_vignette_a = 0;
    double pp_curve_vignette_size = 0;
    double pp_bloom_strength = 1;
    uint32_t pp_bloom_color = 0xFFFFFF;
};

}  // namespace vk
