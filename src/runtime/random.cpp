/*
 * Generates repeatable pseudo-random numbers with xoshiro256**, whose four-word state is filled
 * from one seed by splitmix64. The float and integer draws all consume next_u64(), so the order of
 * calls determines every result.
 */
#include "runtime/random.hpp"
#include <cmath>
#include <utility>

namespace vk {

static uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

static inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Rng::set_seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // Successive splitmix64 outputs differ, so the state cannot be all zero, from which the
    // generator would never leave.
    for (auto& s : s_) s = splitmix64(x);
}

uint64_t Rng::next_u64() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Rng::random(double n) {
    // 53 random bits give a uniform double in [0, 1).
    double u = static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
    return u * n;
}

int64_t Rng::irandom(int64_t n) {
    if (n <= 0) {
        // A draw is spent even though the result is fixed, so the sequence still advances.
        next_u64();
        return 0;
    }
    uint64_t range = static_cast<uint64_t>(n) + 1;
    // Rejection keeps the distribution exact.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
    uint64_t v;
    do v = next_u64(); while (v >= limit);
    return static_cast<int64_t>(v % range);
}

int64_t Rng::irandom_range(int64_t a, int64_t b) {
    if (b < a) std::swap(a, b);
    return a + irandom(b - a);
}

}  // namespace vk
