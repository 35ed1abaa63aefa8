#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the start-up route, the login screen, the start screen and its cards, their sounds, and
// installs the platform services' desktop stand-in and the controller's start-screen hooks. Runs
// once per Game, after the subsystems below it and before the rooms are loaded.
void register_frontend(Game& g);

}  // namespace vk
