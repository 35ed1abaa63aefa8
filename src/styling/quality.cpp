/*
 * Stores the two graphics settings in the shared globals, turns visual detail into a count factor,
 * and reworks a colour for display without post-processing.
 */
#include "styling/quality.hpp"

#include <algorithm>

#include "styling/colour.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

double particle_multiplyer(Game& g) {
    switch (g.state<Globals>().setting_visual_details) {
        case 0: return 0;
        case 1: return 0.5;
        default: return 1;
    }
}

void quality_setting_presets(Game& g, int preset) {
    struct Preset {
        int post_processing, visual_details;
    };
    static constexpr Preset presets[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {3, 3}};
    // Presets start at -1, so the table index is the preset plus one; this guard keeps it within 0
    // to 4.
    if (preset < -1 || preset > 3) return;
    Globals& gl = g.state<Globals>();
    gl.setting_post_processing = presets[preset + 1].post_processing;
    gl.setting_visual_details = presets[preset + 1].visual_details;
}

void set_post_processing(Game& g, int level) { g.state<Globals>().setting_post_processing = level; }

// A dark value of 10 computes to -5 and is held at 10; 100 becomes 112; 170 gives 203 and jumps to
// 255.
uint32_t col_to_without_pp(uint32_t colour) {
    const double h = colour_get_hue(colour);
    double s = std::clamp(colour_get_saturation(colour) + 35, 0.0, 255.0);
    if (s > 220) s = 255;
    const double v0 = colour_get_value(colour);
    double v = std::clamp((v0 - 60) * 1.3 + 60, std::min(v0, 20.0), 255.0);
    if (v > 200) v = 255;
    return make_colour_hsv(h, s, v);
}

}  // namespace vk
