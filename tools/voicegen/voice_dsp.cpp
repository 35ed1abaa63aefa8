#include "voice_dsp.hpp"

#include <algorithm>
#include <cmath>

namespace vk::voicegen {

std::vector<float> squid_voice(const std::vector<float>& in, int rate) {
    const double pi = 3.14159265358979323846;
    const size_t tail = static_cast<size_t>(rate * 0.12);
    std::vector<float> x(in);
    x.resize(in.size() + tail, 0.0f);

    // Comb: a resonance at 1 / 4.5 ms that rings like a small metal box.
    const size_t comb = static_cast<size_t>(rate * 0.0045);
    std::vector<float> c(x.size());
    for (size_t n = 0; n < x.size(); ++n) c[n] = x[n] + (n >= comb ? 0.42f * c[n - comb] : 0.0f);

    std::vector<float> out(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        // Ring modulation at 95 Hz, a quarter of the mix: the machine's buzz under the words.
        const double ring = c[n] * std::sin(2 * pi * 95 * t);
        // Chorus: a copy 9 to 15 ms late, its delay swaying at 0.4 Hz.
        const double delay_s = 0.012 + 0.003 * std::sin(2 * pi * 0.4 * t);
        const double pos = static_cast<double>(n) - delay_s * rate;
        double late = 0;
        if (pos >= 0) {
            const size_t i = static_cast<size_t>(pos);
            const double f = pos - static_cast<double>(i);
            late = c[i] * (1 - f) + (i + 1 < c.size() ? c[i + 1] : 0) * f;
        }
        out[n] = static_cast<float>(0.62 * c[n] + 0.25 * ring + 0.28 * late);
    }

    // A touch of crushing: every second sample held, 10-bit steps, blended in at 30 %.
    for (size_t n = 0; n < out.size(); ++n) {
        const float held = out[n - n % 2];
        const float crushed = std::round(held * 512.0f) / 512.0f;
        out[n] = 0.7f * out[n] + 0.3f * crushed;
    }

    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : out) v *= 0.9f / peak;
    return out;
}

}  // namespace vk::voicegen
