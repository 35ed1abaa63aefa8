#pragma once

#include "runtime/game.hpp"

namespace vk {

// The April-fools scramble of a room, run by its level styler once (while hat 11 is worn): a
// random zoom and tilt of the camera, the room's enemies and spawners exchanged for other kinds
// through one swap table per room (each instance with a 22 % chance of a freshly drawn kind), and
// a disabled adversary AI where the room had none, for swapped-in kinds that read its prediction.
// All draws come from the play generator, so a seeded room scrambles alike every time. Returns
// false, changing nothing, in a room without a camera.
bool aprilfools_randomizer(Game& g);

// The kinds that take part, in the order the draws index them.
inline constexpr const char* aprilfools_kinds[] = {
    "enemy",        "squasher",      "evil_snail",            "protector",     "deadly_bubble", "sh_enemy_spawnpoint_normy",
    "bomb_spawner", "drone_piranha_spawner", "drone_spawner", "fish",          "jellyfish",
};

}  // namespace vk
