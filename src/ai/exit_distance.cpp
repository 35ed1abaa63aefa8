/*
 * Splits the room into 60-px cells and numbers the open ones by counting inward from the room's
 * border, where the count starts at 1. The grid begins as solid wall and is filled when alarm 0
 * calls build(), which also stores the number of the player's starting cell. After that, step()
 * compares the player's current cell with that stored number, and draw() prints the grid and the
 * three results. Neighbour and player lookups go through at(), which answers wall outside the
 * grid, so callers need no edge checks.
 */
#include "ai/exit_distance.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "player/player.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"

namespace vk {

void exitarray_manager::create() {
    Game& g = game();
    // Rounding up gives a leftover strip its own cell: a room 1000 px wide holds 16.67 cells, so
    // it gets 17 columns.
    cells_x = static_cast<int>(std::ceil(g.room_width() / 60.0));
    cells_y = static_cast<int>(std::ceil(g.room_height() / 60.0));
    exitarray.assign(static_cast<size_t>(std::max(cells_x, 0)) * std::max(cells_y, 0), wall_cell);
    alarm[0] = 1;
}

void exitarray_manager::on_alarm(int n) {
    if (n == 0) build();
}

double exitarray_manager::at(int i, int j) const {
    if (i < 0 || j < 0 || i >= cells_x || j >= cells_y) return wall_cell;
    return exitarray[static_cast<size_t>(i) * cells_y + j];
}

void exitarray_manager::cell_of(double px, double py, int& i, int& j) const {
    // The upper bound stays at 0 or more because std::clamp needs low <= high, even for a grid
    // without cells. A position of -5 lands in cell 0, and 130 in cell 2.
    i = std::clamp(static_cast<int>(std::floor(px / 60)), 0, std::max(cells_x - 1, 0));
    j = std::clamp(static_cast<int>(std::floor(py / 60)), 0, std::max(cells_y - 1, 0));
}

void exitarray_manager::build() {
    Game& g = game();
    if (exitarray.empty()) return;
    const KindId wall = g.kinds.find("wall");
    // For a width of 1000, last_i is 15.67, so of columns 0 to 16 only the first and last count as
    // border; for 960 it is exactly 15.
    const double last_i = g.room_width() / 60.0 - 1, last_j = g.room_height() / 60.0 - 1;
    bool has_exit = false;
    for (int i = 0; i < cells_x; ++i)
        for (int j = 0; j < cells_y; ++j) {
            const double cx = 60.0 * i + 30, cy = 60.0 * j + 30;
            if (wall != no_kind && g.collision().collision_point(cx, cy, wall, true)) continue;
            double& c = exitarray[static_cast<size_t>(i) * cells_y + j];
            c = unreached;
            if (i <= 0 || i >= last_i || j <= 0 || j >= last_j) {
                c = 1;
                has_exit = true;
            }
        }
    if (has_exit) {
        auto open = [&](int i, int j) { return at(i, j) != wall_cell; };
        for (int sweep = 0; sweep < 200; ++sweep)
            for (int i = 0; i < cells_x; ++i)
                for (int j = 0; j < cells_y; ++j) {
                    double& c = exitarray[static_cast<size_t>(i) * cells_y + j];
                    if (c != unreached) continue;
                    // A wall's 999999 lies above unreached, so it cannot beat a numbered cell.
                    // Neighbours of 999999, 100000 and 3 give 4; without a numbered neighbour the
                    // cell waits for a later sweep.
                    double best = std::min({at(i - 1, j), at(i + 1, j), at(i, j - 1), at(i, j + 1)});
                    for (int di : {-1, 1})
                        for (int dj : {-1, 1})
                            // A diagonal step needs an open cell beside it: no squeezing between two corners.
                            if (open(i + di, j) || open(i, j + dj)) best = std::min(best, at(i + di, j + dj));
                    if (best < unreached) c = best + 1;
                }
    }
    if (player* p = find_player(g)) {
        int i = 0, j = 0;
        cell_of(p->xstart, p->ystart, i, j);
        exitarray_dist_start = at(i, j);
    }
}

void exitarray_manager::step() {
    player* p = find_player(game());
    if (!p || exitarray.empty()) return;
    int i = 0, j = 0;
    cell_of(p->x, p->y, i, j);
    exitarray_dist_missing = at(i, j);
    exitarray_dist_traveled = exitarray_dist_start - exitarray_dist_missing;
    // A start of 12 and a current cell of 9 give 3 traveled and 0.25; a cell numbered higher than
    // the start makes both negative.
    exitarray_dist_percentage = exitarray_dist_start != 0 ? exitarray_dist_traveled / exitarray_dist_start : 0;
}

void exitarray_manager::draw() {
    Draw& d = game().draw();
    d.set_colour(0xFFFFFF);
    for (int i = 0; i < cells_x; ++i)
        for (int j = 0; j < cells_y; ++j) {
            const double v = at(i, j);
            if (v == wall_cell) continue;
            d.text(60.0 * i + 2, 60.0 * j + 2, std::to_string(static_cast<long long>(v)));
        }
    d.text(30, 30, std::to_string(exitarray_dist_traveled));
    d.text(30, 50, std::to_string(exitarray_dist_missing));
    d.text(30, 70, std::to_string(exitarray_dist_percentage));
}

void register_exit_distance(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<exitarray_manager>("exitarray_manager");
    k.field("cells_x", &exitarray_manager::cells_x);
    k.field("cells_y", &exitarray_manager::cells_y);
    k.field("exitarray_dist_start", &exitarray_manager::exitarray_dist_start);
    k.field("exitarray_dist_missing", &exitarray_manager::exitarray_dist_missing);
    k.field("exitarray_dist_traveled", &exitarray_manager::exitarray_dist_traveled);
    k.field("exitarray_dist_percentage", &exitarray_manager::exitarray_dist_percentage);
}

}  // namespace vk
