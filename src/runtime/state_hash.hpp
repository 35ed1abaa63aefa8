#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vk {

class Game;

// Receives the words of one part of the hashed state.
class StateHashWriter {
public:
    virtual ~StateHashWriter() = default;
    virtual void word(uint64_t v) = 0;
    virtual void real(double d) = 0;  // -0 and 0 alike, every NaN alike
    virtual void text(std::string_view s) = 0;
};

// Play state that lives outside the instances (a subsystem's globals that steer the simulation):
// each part, added at setup, writes its values after the instances, in the order added.
struct StateHashParts {
    std::vector<std::function<void(const Game&, StateHashWriter&)>> parts;
};

// A 64-bit hash of the simulation state: the frame number, the room, the play generator's state,
// and for every live instance in creation order its kind, creation number, position, speeds,
// countdown timers and named fields (KindRegistry::field), then the parts of StateHashParts. The same seed and the same input give
// the same hash, headless or windowed; cosmetic state (fx_rng, drawing) is left out on purpose.
uint64_t state_hash(const Game& g);
// The same over what a room set aside keeps: the room's name, the play generator and its own
// (non-persistent) instances, without the frame number, the persistent instances or the parts.
uint64_t room_state_hash(const Game& g);

}  // namespace vk
