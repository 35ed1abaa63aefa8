#pragma once
#include "runtime/game.hpp"

namespace vk {

inline constexpr int portrait_frames = 15;

// Paints (when first needed) the pedestal "spr_dialog_file" (head, base, hint arrow, read head,
// locked head), the 15 portraits "spr_dialog_portraits" (the Unicorn's nine, then Zezevi's six, in
// the order of the portrait table), the reader's arrows "spr_dialog_arrows" and the notes'
// picture "spr_secret_file".
void register_dialog_sprites(Game& g);

}  // namespace vk
