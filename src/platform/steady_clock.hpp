#pragma once
#include <chrono>

#include "runtime/window.hpp"

namespace vk {

// Real time from the monotonic clock, counted from the moment the clock was made, so that wall
// clock changes (daylight saving, a time server) never jump the frame pacing.
class SteadyClock : public Clock {
public:
    SteadyClock();
    int64_t now_us() const override;
    // Sleeps at least `us` microseconds; 0 or less gives the processor away once.
    void sleep_us(int64_t us) override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vk
