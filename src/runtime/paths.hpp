#pragma once
#include "runtime/instance.hpp"

namespace vk {

class Game;

// Paths: numbered polylines of points, straight or smooth, open or closed, and path following.
class Paths {
public:
    explicit Paths(Game& g);
    ~Paths();
    // Moves an instance along its path for one frame (part of built-in motion).
    void advance(Instance& i);

private:
    Game& game_;
};

}  // namespace vk
