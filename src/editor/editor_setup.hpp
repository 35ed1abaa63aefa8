#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the editor's kinds (the editor object, cursor, camera, grid, placeholders, the level
// job), its tool scripts, and the controller's hooks into the editor and the campaign storage.
void register_editor(Game& g);

}  // namespace vk
