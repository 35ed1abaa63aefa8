/*
 * Turns lines, lasers, rectangles and borders into stretched, tinted sprites: a shape is first
 * worked out as a SpritePlacement, then draw_placed finds the sprite by name and draws it.
 * register_draw_helper_sprites has to run earlier, since a sprite that is not found is skipped
 * silently. Outlined text and the nested squares use the current colour of Draw instead and leave
 * it changed. The hit tests read the editor's cursor and button press from Globals, and
 * ui_create_lvled_button combines drawing, testing and the callback in one call.
 */
#include "core/draw_helpers.hpp"

#include <cmath>

#include "core/globals.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// Radians per degree: dividing an angle in radians by it gives degrees.
constexpr double deg = 3.14159265358979323846 / 180.0;
constexpr uint32_t white = 16777215;

// Screen y grows downward, so the y difference is negated to count angles counterclockwise: from
// (0, 0) to (0, -10) gives 90.
double direction_deg(double x1, double y1, double x2, double y2) {
    // Two equal points have no direction; the angle is then a plain 0.
    if (x1 == x2 && y1 == y2) return 0;
    return std::atan2(-(y2 - y1), x2 - x1) / deg;
}

void draw_placed(Game& g, const char* sprite, double frame, const SpritePlacement& p, uint32_t colour, double alpha) {
    SpriteId s = g.sprites.find(sprite);
    if (s == no_sprite) return;
    g.draw().sprite_ext(s, frame, p.x, p.y, p.xscale, p.yscale, p.angle, colour, alpha);
}

// Paints every row white with the opacity alpha_of(row).
template <class AlphaOf>
void fill_rows(Canvas& c, AlphaOf&& alpha_of) {
    // The pointer runs on from row to row without a stride, so the canvas must hold 4 bytes per
    // pixel with no padding between rows.
    uint8_t* px = c.data();
    for (int y = 0; y < c.height(); ++y) {
        uint8_t a = alpha_of(y);
        for (int x = 0; x < c.width(); ++x, px += 4) {
            px[0] = px[1] = px[2] = 255;
            px[3] = a;
        }
    }
}

void draw_border(Game& g, double cx, double cy, double w, double h, double b, uint32_t colour, double alpha) {
    for (const SpritePlacement& p : rectangle_border_strips(cx, cy, w, h, b)) draw_placed(g, spr_square, 0, p, colour, alpha);
}

}  // namespace

void register_draw_helper_sprites(Game& g) {
    if (g.sprites.find(spr_square) == no_sprite) {
        SpriteDef d;
        d.name = spr_square;
        d.width = d.height = 2;
        // With the origin in the middle of 2 pixels, a scale is half the wanted size: 100 wide
        // needs xscale 50.
        d.xorigin = d.yorigin = 1;
        d.paint = [](Canvas& c, int) { fill_rows(c, [](int) { return uint8_t{255}; }); };
        g.sprites.add(std::move(d));
    }
    if (g.sprites.find(spr_puzzle_laser) == no_sprite) {
        SpriteDef d;
        d.name = spr_puzzle_laser;
        d.width = d.height = 60;
        // The origin is the middle of the left edge, so the band grows out of its start point and
        // turns about it.
        d.xorigin = 0;
        d.yorigin = 30;
        // A bright core fading to the band's edges.
        d.paint = [](Canvas& c, int) {
            fill_rows(c, [](int y) {
                // The 0.5 samples the row's centre, which keeps the band symmetric and t between 0
                // and 1. Rows 29 and 30 get alpha 247, row 15 gets 68 and row 0 gets 0.
                double t = 1 - std::fabs((y + 0.5) - 30.0) / 30.0;
                return static_cast<uint8_t>(std::lround(255 * t * t));
            });
        };
        g.sprites.add(std::move(d));
    }
}

// From (0, 0) to (30, 40) with thickness 4 the length is 50, so the sprite sits at (15, 20) with
// scales 25 and 2.
SpritePlacement line_sprite_placement(double x1, double y1, double x2, double y2, double thickness) {
    double len = std::hypot(x2 - x1, y2 - y1);
    return {(x1 + x2) / 2, (y1 + y2) / 2, len / 2, thickness / 2, direction_deg(x1, y1, x2, y2)};
}

// Placed at the start point, not the midpoint, to match the sprite's origin. A length of 120 and a
// width of 30 give scales 2 and 0.5.
SpritePlacement puzzle_laser_placement(double x1, double y1, double x2, double y2, double width) {
    double len = std::hypot(x2 - x1, y2 - y1);
    return {x1, y1, len / 60.0, width / 60.0, direction_deg(x1, y1, x2, y2)};
}

// For a rectangle 100 by 60 at (0, 0) with b = 5, the left strip is centred on x = -45 and covers
// -50 to -40, over the full height from -30 to 30.
std::array<SpritePlacement, 4> rectangle_border_strips(double cx, double cy, double w, double h, double b) {
    // The strips overlap at the corners; the square sprite covers 2 sx by 2 sy.
    return {{{cx - w / 2 + b, cy, b, h / 2, 0},
             {cx + w / 2 - b, cy, b, h / 2, 0},
             {cx, cy - h / 2 + b, w / 2, b, 0},
             {cx, cy + h / 2 - b, w / 2, b, 0}}};
}

void draw_outline_text(Game& g, double x, double y, const std::string& text, double xscale, double yscale,
                       uint32_t outline_colour, uint32_t text_colour) {
    // The outline first, in this order of offsets, so the text itself lies on top.
    static constexpr double offsets[8][2] = {{2, 2}, {-2, -2}, {0, 2}, {2, 0}, {0, -2}, {-2, 0}, {-2, 2}, {2, -2}};
    Draw& d = g.draw();
    // The offsets are not multiplied by the text scales, so the outline keeps its 2-unit reach at
    // any text size.
    d.set_colour(outline_colour);
    for (const auto& o : offsets) d.text_transformed(x + o[0], y + o[1], text, xscale, yscale, 0);
    // The text colour stays current afterwards.
    d.set_colour(text_colour);
    d.text_transformed(x, y, text, xscale, yscale, 0);
}

void draw_line_sprite(Game& g, double x1, double y1, double x2, double y2, double thickness, uint32_t colour) {
    draw_line_sprite_a(g, x1, y1, x2, y2, thickness, colour, 1);
}

void draw_line_sprite_a(Game& g, double x1, double y1, double x2, double y2, double thickness, uint32_t colour,
                        double alpha) {
    draw_placed(g, spr_square, 0, line_sprite_placement(x1, y1, x2, y2, thickness), colour, alpha);
}

void draw_puzzle_laser(Game& g, double x1, double y1, double x2, double y2, double width, uint32_t colour, double alpha) {
    draw_placed(g, spr_puzzle_laser, 0, puzzle_laser_placement(x1, y1, x2, y2, width), colour, alpha);
}

void draw_rectangle_centered(Game& g, double cx, double cy, double w, double h, uint32_t colour, double alpha) {
    draw_placed(g, spr_square, 0, {cx, cy, w / 2, h / 2, 0}, colour, alpha);
}

void draw_rectangle_with_border(Game& g, double cx, double cy, double w, double h, uint32_t fill_colour,
                                double fill_alpha, double b, uint32_t border_colour) {
    // The fill covers the full size and goes first; the opaque border then hides its rim.
    draw_rectangle_centered(g, cx, cy, w, h, fill_colour, fill_alpha);
    draw_border(g, cx, cy, w, h, b, border_colour, 1);
}

void draw_rectangle_border(Game& g, double cx, double cy, double w, double h, double b, uint32_t colour) {
    draw_border(g, cx, cy, w, h, b, colour, 1);
}

void draw_rectangle_border_a(Game& g, double cx, double cy, double w, double h, double b, uint32_t colour,
                             double alpha) {
    draw_border(g, cx, cy, w, h, b, colour, alpha);
}

// Expects x1 <= x2 and y1 <= y2. Swapped corners make the width or height negative, which moves
// the strips outside the rectangle.
void draw_rectangle_border_fromto(Game& g, double x1, double y1, double x2, double y2, double b, uint32_t colour) {
    draw_border(g, (x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1, b, colour, 1);
}

void draw_square(Game& g, double x, double y, double w, double h) { g.draw().rectangle(x, y, x + w, y + h, false); }

// The inset comes off both sides, so a width of 80 with inset 4 gives 80, 72 and 64. It must stay
// below a quarter of w and h for the innermost square to keep a positive size.
void draw_stylized_square(Game& g, double x, double y, double w, double h, double inset) {
    Draw& d = g.draw();
    d.set_colour(0x707070);  // grey 112
    draw_square(g, x, y, w, h);
    d.set_colour(0x555555);  // grey 85
    draw_square(g, x + inset, y + inset, w - 2 * inset, h - 2 * inset);
    d.set_colour(0x363636);  // grey 54
    draw_square(g, x + 2 * inset, y + 2 * inset, w - 4 * inset, h - 4 * inset);
    d.set_colour(white);
}

void draw_esc_propmt(Game&) {}

// Strict comparisons mean that two areas sharing an edge are never both hit; a cursor exactly on
// that edge hits neither.
bool ui_detectvmouse(Game& g, double x1, double y1, double x2, double y2) {
    const Globals& gl = g.state<Globals>();
    return x1 < gl.cursor_on_gui_x && gl.cursor_on_gui_x < x2 && y1 < gl.cursor_on_gui_y && gl.cursor_on_gui_y < y2;
}

bool ui_detectvmouse_lpress(Game& g, double x1, double y1, double x2, double y2) {
    return g.state<Globals>().input_virtualmouse_lbutton_pressed && ui_detectvmouse(g, x1, y1, x2, y2);
}

bool ui_detectvmouse_square_lpress(Game& g, double x, double y, double w, double h) {
    return ui_detectvmouse_lpress(g, x, y, x + w, y + h);
}

bool ui_detectvmouse_square_centered(Game& g, double x, double y, double w, double h) {
    return ui_detectvmouse(g, x - w / 2, y - h / 2, x + w / 2, y + h / 2);
}

bool ui_create_lvled_button(Game& g, double x, double y, int icon_frame, const std::function<void()>& callback,
                            bool hover_flag, bool* mouse_is_over_button) {
    draw_placed(g, spr_lvled_button, 0, {x, y, 1, 1, 0}, white, 1);
    // Taken before the callback runs, so the tilt and the return value describe the cursor as it
    // was on entry.
    bool over = ui_detectvmouse(g, x, y, x + 80, y + 80);
    // The flag is only ever set here, never cleared, so several buttons can share one; the caller
    // resets it beforehand.
    if (over && hover_flag && mouse_is_over_button) *mouse_is_over_button = true;
    // The callback runs before the icon is drawn, hover flag or not.
    if (ui_detectvmouse_lpress(g, x, y, x + 80, y + 80) && callback) callback();
    draw_placed(g, spr_lvled_button, icon_frame, {x, y, 1, 1, over ? -2.0 : 0.0}, white, 1);
    return over;
}

}  // namespace vk
