#pragma once
#include "runtime/game.hpp"

namespace vk {

// Registers the standing hazards, the difficulty zones, the glitch hazards and every enemy with
// their named fields, sprites and sounds; adds lava's row to the player's lethal table (and the
// respawn grace to the rows of the killers that may sit on the respawn point), the reset steps of
// these kinds, and the hits of shots, balls and falling blocks. Runs after the player and the
// destructibles are registered and before the player's collisions are bound.
void register_enemies(Game& g);

// The painted images (enemy_sprites.cpp) and the sounds (enemy_sounds.cpp); once per game.
void register_enemy_sprites(Game& g);
void register_enemy_sounds(Game& g);

}  // namespace vk
