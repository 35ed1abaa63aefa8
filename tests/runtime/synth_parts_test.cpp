// The synthesiser's bus processing: what the game's music is mixed through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/random.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {
namespace {

// The loop echo as it reads: two passes round the loop, each sample the dry one plus the echo of
// the sample `delay` before it, wrapping, the second pass echoing the first's values.
std::vector<double> echo_loop_reference(std::vector<double> s, size_t delay, double feedback) {
    if (delay == 0 || delay >= s.size()) return s;
    const std::vector<double> dry = s;
    const size_t n = s.size();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) s[i] = dry[i] + feedback * s[(i + n - delay) % n];
    return s;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The loop echo comes out exactly, bit for bit, as the two passes over a copy of the dry bus: the
// music's samples (and the sound hashes) hang on it. Delays at both ends of the range, one that
// divides the length and ones that do not, and the lengths it leaves alone.
TEST(SynthParts, LoopEchoIsTheTwoPassesOverTheDryBusToTheLastBit) {
    struct Case {
        size_t n, delay;
        double feedback;
    };
    const Case cases[] = {
        {1000, 1, 0.5},   {1000, 250, 0.3},  {1000, 333, 0.35}, {1000, 999, 0.2},
        {1001, 500, 0.9}, {7, 3, 1.2},       {44100, 22050, 0.25},
        {10, 0, 0.5},     {10, 10, 0.5},     {10, 11, 0.5},     {0, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " delay " << c.delay << " feedback " << c.feedback);
        Rng rng(c.n * 31 + c.delay);
        std::vector<double> s(c.n);
        for (double& x : s) x = rng.random(2.0) - 1.0;
        const std::vector<double> want = echo_loop_reference(s, c.delay, c.feedback);
        synth::echo_loop(s, c.delay, c.feedback);
        ASSERT_EQ(s.size(), want.size());
        size_t differ = 0;
        for (size_t i = 0; i < s.size(); ++i) differ += same_bits(s[i], want[i]) ? 0 : 1;
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
}  // namespace vk
