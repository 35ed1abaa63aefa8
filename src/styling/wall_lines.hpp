#pragma once

namespace vk {

class Game;

// Room-start passes that give the walls their look. A "wall" below is an instance of `wall` or of
// any kind derived from it; a wall lies at a point when its collision shape holds the point.
// Cells are 60 x 60 px from the room's top-left corner; cell (i, j) has its centre at
// (60 i + 30, 60 j + 30).

// Cuts every large, unturned wall block into blocks of at most 5 cells a side, each at most three
// times as long as wide and covering fewer than 8 cells or exactly 9; the left or upper piece takes
// the smaller half. Doors, the after-boss wall, the manual door, the difficulty display and
// transparent walls stay whole. New blocks run their own creation.
void split_walls(Game& g);

// Lays a wall-line element on the layer "WallLines" along every edge where a solid wall cell meets
// an open cell (destructible walls count as open), floor and ceiling lines reaching 8 px into
// concave corners, and along every edge where a B wall meets another wall kind. Every line starts
// black; the wall shader colours it.
void create_wall_lines(Game& g);

// In dark rooms: a `light_stripe` on "BackDecoration" over every horizontal run of open cells that
// stand on a wall (not on a transparent wall in the room `the_elevator`).
void create_floor_lights(Game& g);

// Removes every wall-line element and every light stripe (the campaign elevator clears a floor).
void undo_levelstyler_decorations(Game& g);

}  // namespace vk
