#pragma once
#include "runtime/game.hpp"

namespace vk {

// The kinds and sprites of the development rooms: plain walls and a block steered with the arrow
// keys or WASD (data/rooms/test_mover.room), and the overlay of the demo room, where the snail
// plays among the walls (data/rooms/demo_room.room).
void register_demo(Game& g);
void register_demo_showcase(Game& g);

}  // namespace vk
