#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// Point tests against the collision shapes of every instance of one kind (descendants included),
// for the room-start passes that ask thousands of them. Built once per pass from the instances as
// they stand; instances are bucketed by the 60-px cells their bounding boxes cover.
class CellPointIndex {
public:
    CellPointIndex(Game& g, KindId k);

    // True when the shape of some indexed instance holds (px, py); with `of_kind`, only instances
    // of that kind or its descendants count.
    bool any_at(double px, double py, KindId of_kind = no_kind) const;

    // True when the instance's collision shape holds the point: its mask's box, scaled and turned
    // with the instance.
    static bool holds(const Instance& i, double px, double py);

private:
    static int64_t key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }
    std::unordered_map<int64_t, std::vector<Instance*>> cells_;
    std::vector<Instance*> huge_;  // instances too large to bucket, tested always
};

}  // namespace vk
