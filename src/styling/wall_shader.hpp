#pragma once
#include <cstdint>
#include <string>

#include "runtime/game.hpp"

namespace vk {

class levelstyler;

// The wall shader brackets the walls layer: created on a layer whose depth is a multiple of 100,
// it replaces itself by an opener just before the layer (depth + 1, `mode` 1) and a closer just
// after it (depth - 1, `mode` -1). The opener switches the two-gradient shader `two_gradients` on
// with the palette's four wall colours; the closer switches it off. Every wall block in between is
// drawn through it: its blend colour carries its state (red: brightness on gradient A, green:
// brightness on gradient B, blue: share of B).
//
// The opener also colours the wall-line elements of the layer "WallLines" with a slow diagonal
// wave between the two outline colours, darkening with `level_flicker`: one element in 40 per
// frame, at the end of each step, so that drawing only reads.
//
// Countdown 1 (one frame after creation, again every 2 frames while no styler exists): the opener
// copies the four wall colours. Countdown 0 (two frames after creation, only under the debug
// auto-restart): the opener colours every line at once.
class wall_shader : public Instance {
public:
    int mode = 0;          // 1 opener, -1 closer, 0 single instance
    int64_t time = 10000;  // frame clock
    LayerId layOutlines = -1;
    uint32_t col_wall_A = 0, col_wall_B = 0, col_wall_A_dark = 0, col_wall_B_dark = 0;
    float uniform_vCol_A_r = 0, uniform_vCol_A_g = 0, uniform_vCol_A_b = 0;
    float uniform_vCol_B_r = 0, uniform_vCol_B_g = 0, uniform_vCol_B_b = 0;
    float uniform_vCol_A_Dark_r = 0, uniform_vCol_A_Dark_g = 0, uniform_vCol_A_Dark_b = 0;
    float uniform_vCol_B_Dark_r = 0, uniform_vCol_B_Dark_g = 0, uniform_vCol_B_Dark_b = 0;
    // Names of the shader's four inputs.
    std::string uniform_vCol_A = "u_vCol_A", uniform_vCol_B = "u_vCol_B";
    std::string uniform_vCol_A_Dark = "u_vCol_A_Dark", uniform_vCol_B_Dark = "u_vCol_B_Dark";

    void create() override;
    void on_alarm(int n) override;
    void end_step() override;
    void draw() override;

    // Colours one element by the outline wave in the styler's outline colours.
    void colour_line(LayerElement& e) const;
    void colour_line(LayerElement& e, const levelstyler& s) const;
};

// The outline colour of a wall line at (ex, ey) at frame `time`, for light failure f (0 to 1).
uint32_t wall_line_colour(uint32_t outline, uint32_t outline2, int64_t time, double ex, double ey, double f);

// The shader program `two_gradients` (compiled once per game, on first use). 0 when it does not build.
ShaderId two_gradients_shader(Game& g);

void register_wall_shader(Game& g);

}  // namespace vk
