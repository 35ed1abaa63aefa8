#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Shared drawing and GUI helpers, called from draw and GUI-draw operations only. Lines and
// rectangles are the 2 by 2 white square sprite (origin at its centre) stretched and tinted.

inline constexpr const char* spr_square = "spr_square";              // 2 x 2 white, origin centre
inline constexpr const char* spr_puzzle_laser = "spr_puzzle_laser";  // 60 x 60 band, origin (0, 30)
inline constexpr const char* spr_lvled_button = "spr_lvled_button";  // 80 x 80; frame 0 background

// Registers the square and the puzzle-laser sprites unless registered already. Runs at setup.
void register_draw_helper_sprites(Game& g);

// Where and how a sprite is drawn: position, scales and angle.
struct SpritePlacement {
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
};
// The square sprite as a band of the given thickness with flat ends at the two points.
SpritePlacement line_sprite_placement(double x1, double y1, double x2, double y2, double thickness);
// The puzzle-laser sprite from (x1, y1) toward (x2, y2), `width` across.
SpritePlacement puzzle_laser_placement(double x1, double y1, double x2, double y2, double width);
// The four border strips of a rectangle centred on (cx, cy): left, right, top, bottom, each lying
// inside the rectangle against its edge and 2 b thick. As square-sprite placements.
std::array<SpritePlacement, 4> rectangle_border_strips(double cx, double cy, double w, double h, double b);

void draw_outline_text(Game& g, double x, double y, const std::string& text, double xscale, double yscale,
                       uint32_t outline_colour, uint32_t text_colour);
void draw_line_sprite(Game& g, double x1, double y1, double x2, double y2, double thickness, uint32_t colour);
void draw_line_sprite_a(Game& g, double x1, double y1, double x2, double y2, double thickness, uint32_t colour,
                        double alpha);
void draw_puzzle_laser(Game& g, double x1, double y1, double x2, double y2, double width, uint32_t colour, double alpha);
void draw_rectangle_centered(Game& g, double cx, double cy, double w, double h, uint32_t colour, double alpha);
void draw_rectangle_with_border(Game& g, double cx, double cy, double w, double h, uint32_t fill_colour,
                                double fill_alpha, double b, uint32_t border_colour);
void draw_rectangle_border(Game& g, double cx, double cy, double w, double h, double b, uint32_t colour);
void draw_rectangle_border_a(Game& g, double cx, double cy, double w, double h, double b, uint32_t colour,
                             double alpha);
void draw_rectangle_border_fromto(Game& g, double x1, double y1, double x2, double y2, double b, uint32_t colour);
// A filled rectangle from (x, y) to (x + w, y + h) in the current colour.
void draw_square(Game& g, double x, double y, double w, double h);
// Three nested squares in greys 112, 85 and 54, each `inset` further in; the colour is white after.
void draw_stylized_square(Game& g, double x, double y, double w, double h, double inset);
// Draws nothing; the credits call it every frame.
void draw_esc_propmt(Game& g);

// The level editor's GUI hit tests on its cursor (`cursor_on_gui_x`, `cursor_on_gui_y`), bounds
// excluded, and with the virtual left button's press of this frame.
bool ui_detectvmouse(Game& g, double x1, double y1, double x2, double y2);
bool ui_detectvmouse_lpress(Game& g, double x1, double y1, double x2, double y2);
bool ui_detectvmouse_square_lpress(Game& g, double x, double y, double w, double h);
// The hover test of icons drawn centred on (x, y).
bool ui_detectvmouse_square_centered(Game& g, double x, double y, double w, double h);
// An 80 by 80 editor button at (x, y): background, hover (sets *mouse_is_over_button when
// hover_flag), the callback on a press over it, then the icon frame (tilted 2 degrees clockwise
// while hovered). Returns whether the cursor is over it.
bool ui_create_lvled_button(Game& g, double x, double y, int icon_frame, const std::function<void()>& callback,
                            bool hover_flag, bool* mouse_is_over_button = nullptr);

}  // namespace vk
