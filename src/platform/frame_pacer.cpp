#include "platform/frame_pacer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vk {

FramePacer::FramePacer(Clock& clock, std::function<void()> yield) : clock_(clock), yield_(std::move(yield)) {}

bool FramePacer::counts_vsync(const Settings& s) {
    return s.timing == FrameTiming::vsync && s.refresh_hz > 0 && std::fabs(s.refresh_hz - s.frame_rate) < 1.5;
}

void FramePacer::wait_until(int64_t deadline_us, int margin_us) {
    int64_t now = clock_.now_us();
    if (deadline_us - now > margin_us) clock_.sleep_us(deadline_us - now - margin_us);
    while (clock_.now_us() < deadline_us) yield_();
}

int FramePacer::wait_for_frames(const Settings& s) {
    double rate = s.frame_rate > 1 ? s.frame_rate : 1;
    auto period = static_cast<int64_t>(std::llround(1e6 / rate));
    int margin = std::max(0, s.sleep_margin_ms) * 1000;
    bool counting = counts_vsync(s);
    int64_t now = clock_.now_us();
    if (!started_) {
        started_ = true;
        deadline_us_ = last_wake_us_ = now;
        return 1;
    }
    if (counting) {
        // The swap should have waited for the vertical sync; one that came back before three
        // quarters of a period did not, so wait out the period here.
        int64_t target = last_wake_us_ + period;
        if (now < target - period / 4) wait_until(target, margin);
        last_wake_us_ = clock_.now_us();
        // Should the method change to sleeping, its deadlines start from this frame.
        deadline_us_ = last_wake_us_;
        return 1;
    }
    deadline_us_ += period;
    wait_until(deadline_us_, margin);
    now = clock_.now_us();
    int64_t behind = (now - deadline_us_) / period;
    int due = 1;
    if (behind > max_catch_up) {
        due += max_catch_up;
        deadline_us_ = now;
    } else {
        due += static_cast<int>(behind);
        deadline_us_ += behind * period;
    }
    last_wake_us_ = now;
    return due;
}

void FramePacer::frame_started() {
    int64_t now = clock_.now_us();
    if (last_start_us_ >= 0) delta_us_ = now - last_start_us_;
    last_start_us_ = now;
    starts_.push_back(now);
    while (!starts_.empty() && starts_.front() <= now - 1000000) starts_.pop_front();
}

}  // namespace vk
