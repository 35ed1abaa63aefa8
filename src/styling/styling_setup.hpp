#pragma once

namespace vk {

class Game;

// Registers the level styler and its variants, the wall shader, the dark level, the lights and
// their images. Runs once per Game before its first room, after the walls are registered.
void register_styling(Game& g);

}  // namespace vk
