#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>
#include <cassert>

namespace vk {

// The game's seedable generator (xoshiro256**). Every random draw of the simulation comes from a
// generator owned by the Game; nothing reads a global generator or the clock.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { set_seed(seed); }

    void set_seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t next_u64();
    // Uniform real in [0, n).
    double random(double n);
    // Uniform real in [a, b).
    double random_range(double a, double b) { return a + random(b - a); }
    // Whole number from 0 to n, both ends included.
    int64_t irandom(int64_t n);
    // Whole number from a to b, both ends included.
    int64_t irandom_range(int64_t a, int64_t b);
    // A chance p succeeds when a draw in [0,1) is below p; p >= 1 always succeeds and draws anyway,
    // so the sequence does not depend on the value of p.
    bool chance(double p) { return random(1.0) < p; }

    template <class T>
    const T& choose(const std::vector<T>& v) {
        assert(!v.empty());
        return v[static_cast<size_t>(irandom(static_cast<int64_t>(v.size()) - 1))];
    }
    template <class T>
    T choose(std::initializer_list<T> v) {
        assert(v.size() > 0);
        return *(v.begin() + irandom(static_cast<int64_t>(v.size()) - 1));
    }

    // The full state, for copying the generator into a prediction and back.
    struct State { uint64_t s[4]; };
    State state() const { return {{s_[0], s_[1], s_[2], s_[3]}}; }
    void set_state(const State& st) { for (int i = 0; i < 4; ++i) s_[i] = st.s[i]; }

private:
    uint64_t s_[4]{};
    uint64_t seed_ = 1;
};

}  // namespace vk
