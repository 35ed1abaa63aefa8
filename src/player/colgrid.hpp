#pragma once
#include <cstdint>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// A coarse map of the room's wall blocks in cells of 60 px, built once per room, so that long rays
// cost one lookup per crossed cell border. A room position (x, y) lies in the cell
// (floor(x / 60) + 1, floor(y / 60) + 1): column 0 and row 0 are a guard band left of and above the
// room, and one guard column and row lie right of and below it. The grid knows only the blocks that
// existed when it was built; nothing changes it until the next build.
//
// Built by colgrid_fill in the first frame of every room (the persistent controller's begin step
// asks every frame; the build happens once `collision_grid_filled` was cleared by the room end's
// colgrid_destroy). Covers every `wall` (derived kinds included) and every `difficulty_shower`, each
// looked up by name and skipped when not registered.
struct CollisionGrid {
    // collision_array[column][row]; grown when a larger room needs it, never shrunk: cells beyond
    // the current w and h keep old values, which the ray never reads.
    std::vector<std::vector<uint8_t>> collision_array;
    int collision_array_w = 0, collision_array_h = 0;
    bool collision_grid_filled = false;

    bool cell(int col, int row) const {
        return collision_array[static_cast<size_t>(col)][static_cast<size_t>(row)] != 0;
    }
};

inline CollisionGrid& collision_grid(Game& g) { return g.state<CollisionGrid>(); }

inline constexpr double colgrid_cell_px = 60;
// The most cell borders one ray crosses.
inline constexpr int colgrid_ray_iterations = 101;

// At game start: not filled, one cell [0][0] = false.
void colgrid_ini(Game& g);
// Builds the grid for the current room unless it is filled already.
void colgrid_fill(Game& g);
// Marks the cells covering the pixel rectangle (both corners included), skipping cells outside
// 1..w-1 and 1..h-1.
void colgrid_fill_area(Game& g, double x1, double y1, double x2, double y2);
// The next room builds its own grid.
void colgrid_destroy(Game& g);
// True when any cell covering the rectangle is marked; the rectangle must lie within the grid.
bool colgrid_collision_box(Game& g, double x1, double y1, double x2, double y2);

// The ray: moves (x, y) along dir (degrees counterclockwise, y down) through the grid until it is
// about to enter a marked cell, has covered `maxdist`, has left the room by 60 px, or has crossed
// colgrid_ray_iterations cell borders (so a long ray may end in open space).
void colgrid_ray(const CollisionGrid& grid, int room_w, int room_h, double& x, double& y, double dir_deg,
                 double maxdist);
// The same on the running instance's position (`colgrid_point_move_contact`).
void colgrid_point_move_contact(Instance& self, double dir_deg, double maxdist);

// The grid twin of dont_move_through_solid_walls for a box given by offsets from the position: a
// hit on an axis moves into contact with solid instances along it and zeroes that speed.
void colgrid_not_through_walls(Instance& self, double left, double top, double right, double bottom);

// Installs colgrid_ini, colgrid_fill and colgrid_destroy as the persistent controller's hooks.
void install_colgrid_services(Game& g);

}  // namespace vk
