#pragma once
#include <cstdint>

#include "core/globals.hpp"

namespace vk {

// Level styling's own globals, reached through `game.state<StylingGlobals>()`: set by every level
// styler at its creation, changed by colour files, read by the walls, the lights, the fireworks and
// the level select. What styling reads of the run (the settings, the save values, `underwater`,
// the post-processing curves that the game's start resets) stays in `Globals`.
struct StylingGlobals {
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
    bool levelstyler_colors_need_to_be_reloaded = false;
    double spotlight_alpha = 1;  // strength of the snail's spotlight
};

}  // namespace vk
