#pragma once
#include "runtime/game.hpp"

namespace vk {

// The room code of the development rooms that show the snail and its gadgets (demo_room and the
// test_ rooms of data/rooms): until the level styler sets the room's look and conveyor speed, and
// the save holds the anger game's level, these rooms set what their gadgets need themselves.
// - test_conveyor and demo_room give the belts the difficulty's conveyor speed when none is set;
// - test_pads and demo_room unlock their pads.
// test_water needs no code: it places an underwater level styler before its snail.
void register_snail_dev_rooms(Game& g);

}  // namespace vk
