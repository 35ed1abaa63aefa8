#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Registers every kind, sprite, sound and room of the game, in the subsystems' order. Runs once
// per Game before its first room.
void setup_game(Game& g);

// The room the game opens in.
std::string start_room_name();

}  // namespace vk
