#include "runtime/paths.hpp"

#include "runtime/game.hpp"

namespace vk {

Paths::Paths(Game& g) : game_(g) {}
Paths::~Paths() = default;
void Paths::advance(Instance&) {}

}  // namespace vk
