#pragma once
#include <cstdint>

namespace vk {

class Game;

// A 64-bit hash of the simulation state: the frame number, the room, the play generator's state,
// and for every live instance in creation order its kind, creation number, position, speeds,
// countdown timers and named fields (KindRegistry::field). The same seed and the same input give
// the same hash, headless or windowed; cosmetic state (fx_rng, drawing) is left out on purpose.
uint64_t state_hash(const Game& g);

}  // namespace vk
