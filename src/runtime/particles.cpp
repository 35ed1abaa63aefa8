#include "runtime/particles.hpp"

#include "runtime/game.hpp"

namespace vk {

Particles::Particles(Game& g) : game_(g) {}
Particles::~Particles() = default;
void Particles::update() {}

}  // namespace vk
