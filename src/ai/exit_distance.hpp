#pragma once
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// A debugging view of how far the snail has come toward leaving the room: every open 60-px cell
// is labelled with its step distance (diagonals included) to the room's border. No game code
// creates it; a room that places one shows the grid.
class exitarray_manager : public Instance {
public:
    static constexpr double wall_cell = 999999;
    static constexpr double unreached = 100000;

    int cells_x = 0, cells_y = 0;
    std::vector<double> exitarray;  // cells_x x cells_y, column by column
    double exitarray_dist_start = unreached;
    double exitarray_dist_missing = unreached;
    double exitarray_dist_traveled = 0;
    double exitarray_dist_percentage = 0;

    exitarray_manager() { depth = -900; }
    // Every cell a wall; the grid is built one frame later.
    void create() override;
    void on_alarm(int n) override;
    // The player's cell (clamped into the grid); nothing without a player.
    void step() override;
    void draw() override;

    double at(int i, int j) const;
    // Builds the grid: open cells, the border ring, 200 sweeps, the start cell's distance.
    void build();
    // The cell holding a room position, clamped into the grid.
    void cell_of(double px, double py, int& i, int& j) const;
};

void register_exit_distance(Game& g);

}  // namespace vk
