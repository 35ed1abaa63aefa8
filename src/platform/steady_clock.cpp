/*
 * Subtracts a start point stored at construction from the monotonic clock, cut to whole
 * microseconds, and hands waits to the thread library's sleep or yield.
 */
#include "platform/steady_clock.hpp"

#include <thread>

namespace vk {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

int64_t SteadyClock::now_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void SteadyClock::sleep_us(int64_t us) {
    if (us <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

}  // namespace vk
