#pragma once
#include <cstdint>
#include <vector>

#include "elements/power_grid.hpp"
#include "runtime/game.hpp"

namespace vk {

// The ray cast that ends blocked and lost wires at the face of what stops them, and the drawing
// of a node's links.

// A block's box: 60 px per unit of scale from its origin along its image angle (horizontal scale)
// and along the image angle - 90 (vertical scale), in quarter turns. The angle is brought into
// 0..360 first, so -90 is the same box as 270; a negative scale still gives a proper box.
struct BlockBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
BlockBox block_box(const Instance& block);
double get_lower_bound_of_obj(const Instance& block);
double get_upper_bound_of_obj(const Instance& block);
double get_right_bound_of_obj(const Instance& block);
double get_left_bound_of_obj(const Instance& block);

// Keeps (px, py) as the ray's output when it lies nearer to (x0, y0) than `best`; true when kept.
bool raycast_check_collision_dist(Game& g, double x0, double y0, double px, double py, double& best);
// The nearest point where the line from (x0, y0) through (x1, y1) enters one of the candidate
// blocks, facing the start, into RAYCAST_OUTPUT_X/Y (-1, -1 when none). Glass editor doors are
// skipped.
void raycast(Game& g, double x0, double y0, double x1, double y1, const std::vector<Instance*>& candidates);
// The walls (every wall kind, the story door included) and editor doors whose boxes the segment
// meets, in creation order, into `out`.
void raycast_candidates(Game& g, double x0, double y0, double x1, double y1, std::vector<Instance*>& out);
// The candidates for the segment, then the ray cast over them.
void raycast_segment(Game& g, double x0, double y0, double x1, double y1);

// The palette's snail and trap colours, read straight from the level styler (the defaults without
// one): the grid recolours every antenna in each update, so this stays cheap.
uint32_t power_col_snail(Game& g);
uint32_t power_col_traps(Game& g);
// Every colour of the grid from one look at the styler.
struct PowerPalette {
    uint32_t snail, wire_powered, wire_unpowered, wire_corrupted;
};
PowerPalette power_palette(Game& g);
// The wire colours of the palette: powered, unpowered, corrupted.
uint32_t wire_colour_powered(Game& g);
uint32_t wire_colour_unpowered(Game& g);
uint32_t wire_colour_corrupted(Game& g);

// How one link looks from the drawing node (exposed for tests).
struct WireLook {
    bool powered = false, corrupted = false;
    uint32_t colour = 0;
    double width = 15;  // without the random part of the alpha
};
WireLook wire_look(Game& g, const powerable_parent& node, const powerable_parent& other);
// The wire key: the end with the greater key draws the link.
inline double wire_key(const Instance& i) { return i.x + 0.12458081234 * i.y; }
// Draws the links for which `node` is the drawing end; leaves the last link's colour in col_line.
void draw_powerable_connections(powerable_parent& node);

// The broken-wire effect between two points on "Fx" (`fx_destroyed_connection` when registered,
// else fading flares along the wire).
void spawn_broken_wire(Game& g, double x1, double y1, double x2, double y2);
// A lightning flicker (`fx_lightning` when registered, else a quick flare) on a layer.
void spawn_lightning(Game& g, double x, double y, double life, double scale, uint32_t colour, const char* layer);

}  // namespace vk
