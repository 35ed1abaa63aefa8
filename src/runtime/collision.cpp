#include "runtime/collision.hpp"

#include "runtime/game.hpp"

namespace vk {

// Placeholder index: a linear scan over bounding boxes.
Collision::Collision(Game& g) : game_(g) {}
Collision::~Collision() = default;
void Collision::on_create(Instance*) {}
void Collision::on_remove(Instance*) {}
void Collision::mark(Instance*) {}
void Collision::flush() {}

bool Collision::overlaps(const Instance& a, const Instance& b) {
    auto x = a.bbox(), y = b.bbox();
    return x.left < y.right && y.left < x.right && x.top < y.bottom && y.top < x.bottom;
}

void Collision::each_overlap(Instance& i, KindId k, const std::function<void(Instance&)>& fn) {
    game_.each(k, [&](Instance& o) {
        if (&o != &i && overlaps(i, o)) fn(o);
    });
}

}  // namespace vk
