#pragma once

namespace vk {

class Game;

// The story rooms' world: the placeholder for kinds this build lacks and the room-check additions.
// Runs in setup before the kinds are finalised.
void register_world(Game& g);
// Reads every room's configuration and installs it. Runs in setup after the rooms are loaded.
void load_world_rooms(Game& g);

}  // namespace vk
