/*
 * Computes how loud an emitter is at the listener: with reference 100 and factor 1, distance 200
 * gives 0.5.
 */
#include "runtime/audio.hpp"

#include <cmath>

namespace vk {

double distance_gain(const Emitter& e, double lx, double ly) {
    if (!(e.reference > 0) || !(e.factor > 0)) return 1;
    double dx = e.x - lx, dy = e.y - ly;
    double d = std::sqrt(dx * dx + dy * dy + e.z * e.z);
    if (!(d > e.reference)) return 1;  // also catches a NaN distance
    return std::pow(d / e.reference, -e.factor);
}

}  // namespace vk
