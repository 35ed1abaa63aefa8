#pragma once
#include <vector>

namespace vk::voicegen {

// Turns a plain synthesised voice into Squid's: a short metallic comb, a ring modulator blended in,
// a slow chorus, a touch of sample-rate and bit reduction, then the peak brought to 0.9. Mono
// samples in -1..1 at `rate`; the result is a little longer (the comb's and chorus's tail).
std::vector<float> squid_voice(const std::vector<float>& in, int rate);

}  // namespace vk::voicegen
