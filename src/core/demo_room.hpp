#pragma once
#include "runtime/game.hpp"

namespace vk {

// The kinds and sprites of the small room that shows the whole stack at work: walls and a block
// steered with the arrow keys or WASD. The room itself is data/rooms/demo_room.room.
void register_demo(Game& g);
void register_demo_showcase(Game& g);

}  // namespace vk
