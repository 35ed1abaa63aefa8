#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The graphics settings that trade looks for speed: `setting_post_processing` (0 off, 1 grading,
// 2 grading with blur and bloom, 3 with a second, finer blur pair) and `setting_visual_details`
// (0 to 3: decoration thinned, particle counts scaled).

// 0, 0.5, 1, 1 for visual detail 0 to 3. Callers multiply a particle or debris count (rounding as
// each chooses) or a spawn probability by it.
double particle_multiplyer(Game& g);

// Sets both settings from one preset, as the first-start graphics measurement tries them:
// -1 gives 0/0, 0 gives 1/1, 1 gives 2/2, 2 gives 3/2, 3 gives 3/3; any other preset changes nothing.
void quality_setting_presets(Game& g, int preset);

// Sets `setting_post_processing` (the post-processing page of the list menu gives 0 to 3). It
// takes effect at the next frame.
void set_post_processing(Game& g, int level);

// The colour for showing without post-processing: saturation + 35 (above 220: 255), value v to
// (v - 60) x 1.3 + 60 kept within min(v, 20) and 255 (above 200: 255); hue unchanged.
uint32_t col_to_without_pp(uint32_t colour);

}  // namespace vk
