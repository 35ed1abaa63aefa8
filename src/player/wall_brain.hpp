#pragma once
#include "player/wall.hpp"

namespace vk {

// The brain wall: a wall block of the brain rooms that mixes both wall gradients by its own blue
// share b (a random whole number 0 to 255 fixed at creation): `base_col` (255, 255, b),
// `base_col_dark` (0, 0, b). It pulses between 80 % and 100 % in a lit room and between 95 % and
// 100 % while the lights fail, going dark at random like the other walls.
class wall_brain : public wall {
public:
    void create() override;
    void on_alarm(int n) override;
};

}  // namespace vk
