#include "runtime/sounds.hpp"

#include "runtime/game.hpp"

namespace vk {

Sounds::Sounds(Game& g) : game_(g) {}
Sounds::~Sounds() = default;
void Sounds::update(double seconds) {
    if (game_.backend.audio) game_.backend.audio->update(seconds);
}

}  // namespace vk
