#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

struct SetupOptions {
    // Tests of the lower subsystems put a stand-in snail of their own under the name "player".
    bool player = true;
};

// Registers every kind, sprite, sound and room of the game, in the subsystems' order. Runs once
// per Game before its first room.
void setup_game(Game& g, const SetupOptions& o = {});

// The room the game opens in: the start-up route begins there.
std::string start_room_name();

}  // namespace vk
