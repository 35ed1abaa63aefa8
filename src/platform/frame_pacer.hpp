#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "runtime/window.hpp"

namespace vk {

// Paces the game loop in real time and measures it. The loop calls, per turn:
//   n = pacer.wait_for_frames(settings)   -- waits until a frame is due; n frames are due now
//   for each of the n frames: pacer.frame_started(); game.frame(...)
//   present the last one
// It reads real time only through the Clock, so a test drives it with a fake clock.
//
// Two methods:
// - vsync counting: one frame per vertical sync, the swap of the frame does the waiting. It is
//   in force only when the display's refresh rate matches the frame rate (60 times the game
//   speed, to within 1.5 Hz); otherwise the pacer sleeps. When the swap comes back far too early
//   (a driver that ignores the swap interval), the pacer waits out the rest of the frame period
//   itself, so the game never runs faster than its frame rate.
// - sleep: frames are due at fixed deadlines one frame period apart. The pacer sleeps until the
//   sleep margin before the deadline (a sleep may overshoot by about that much), then yields
//   until the deadline. After a stall it runs at most `max_catch_up` frames beyond the one due and
//   then starts the deadlines afresh from now, so a long stall never turns into a burst of frames.
class FramePacer {
public:
    struct Settings {
        double frame_rate = 60;      // frames per second the game asks for
        FrameTiming timing = FrameTiming::vsync;
        int sleep_margin_ms = 10;
        double refresh_hz = 0;       // the display's refresh rate; 0 when unknown
    };
    static constexpr int max_catch_up = 3;

    // `yield` gives the processor away for a moment while waiting for a deadline.
    FramePacer(Clock& clock, std::function<void()> yield);

    // Whether the swap of each frame paces the loop under these settings (the loop then asks the
    // window for a swap interval of 1).
    static bool counts_vsync(const Settings& s);

    // Waits until the next frame is due; returns how many frames are due now (1 to
    // 1 + max_catch_up). The loop draws only the last of them.
    int wait_for_frames(const Settings& s);

    // Marks the start of one game frame: measures the real time since the previous frame's start
    // and the frames started in the last second.
    void frame_started();
    // Real time between the starts of the last two frames, in microseconds (one nominal period
    // before the second frame).
    int64_t delta_us() const { return delta_us_; }
    // Frames started in the second up to the last frame's start.
    int fps() const { return static_cast<int>(starts_.size()); }

private:
    void wait_until(int64_t deadline_us, int margin_us);

    Clock& clock_;
    std::function<void()> yield_;
    bool started_ = false;
    int64_t deadline_us_ = 0;    // sleep method: when the last frame returned was due
    int64_t last_wake_us_ = 0;   // when wait_for_frames last returned
    int64_t last_start_us_ = -1;
    int64_t delta_us_ = 16667;
    std::deque<int64_t> starts_;  // frame starts in the last second
};

}  // namespace vk
