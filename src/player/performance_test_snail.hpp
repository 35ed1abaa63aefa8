#pragma once
#include "player/snail_move.hpp"
#include "runtime/game.hpp"

namespace vk {

// A snail that drives itself through the movement model (type 1: no effects), wandering right,
// left or standing, with random jumps; rooms place it to put the model under load.
class performance_test_snail : public Instance, public SnailMotion {
public:
    int direction = 0;  // -1 left, 0 none, 1 right
    double facing = 1;

    void create() override;
    void step() override;
    void draw() override;

private:
    void draw_direction();
};

void register_performance_test_snail(Game& g);

}  // namespace vk
