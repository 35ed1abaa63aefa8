#pragma once
#include <functional>
#include <vector>

#include "runtime/instance.hpp"

namespace vk {

class Game;

// Collision and spatial queries over instance masks, kept cheap by a spatial index.
// (The queries are declared below the index hooks.)
class Collision {
public:
    explicit Collision(Game& g);
    ~Collision();

    // ---- index hooks, called by the Game ----
    void on_create(Instance* i);
    void on_remove(Instance* i);
    void mark(Instance* i);  // a tracked field changed
    void flush();            // brings every marked instance up to date

    // Calls fn(other) for every live instance of kind k whose mask overlaps i's mask at its
    // current position, in creation order. Used by the frame's collision operations.
    void each_overlap(Instance& i, KindId k, const std::function<void(Instance&)>& fn);

    // Mask overlap of two instances at their current positions.
    bool overlaps(const Instance& a, const Instance& b);

private:
    Game& game_;
};

}  // namespace vk
