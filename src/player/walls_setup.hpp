#pragma once

namespace vk {

class Game;

// Registers the wall kinds and the wall images.
void register_walls(Game& g);

}  // namespace vk
