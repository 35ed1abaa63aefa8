#include <gtest/gtest.h>

#include "platform/frame_pacer.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

// A loop like the game's on a fake clock: each frame takes `work_us`, and the swap either waits
// for the next vertical sync of a `refresh` Hz display or returns at once.
struct Loop {
    FakeClock clock;
    FramePacer pacer{clock, [this] { clock.advance_us(50); }};
    FramePacer::Settings s;
    int64_t work_us = 2000;
    bool swap_waits = false;
    int frames = 0, turns = 0, max_due = 0;

    void turn() {
        int due = pacer.wait_for_frames(s);
        max_due = std::max(max_due, due);
        for (int k = 0; k < due; ++k) {
            pacer.frame_started();
            clock.advance_us(work_us);
            ++frames;
        }
        if (swap_waits && s.refresh_hz > 0) {
            auto vsync = static_cast<int64_t>(1e6 / s.refresh_hz);
            int64_t now = clock.now_us();
            clock.advance_us(vsync - now % vsync);
        }
        ++turns;
    }
    void run_for_us(int64_t us) {
        int64_t end = clock.now_us() + us;
        while (clock.now_us() < end) turn();
    }
};

TEST(FramePacer, SleepTimingRunsTheFrameRate) {
    struct { double rate; int margin_ms; } cases[] = {{60, 10}, {60, 0}, {120, 2}, {30, 10}};
    for (auto c : cases) {
        Loop l;
        l.s.frame_rate = c.rate;
        l.s.timing = FrameTiming::sleep;
        l.s.sleep_margin_ms = c.margin_ms;
        l.run_for_us(3000000);
        EXPECT_NEAR(l.frames, 3 * c.rate, 1) << c.rate;
        EXPECT_NEAR(l.pacer.fps(), c.rate, 1) << c.rate;
        EXPECT_NEAR(static_cast<double>(l.pacer.delta_us()), 1e6 / c.rate, 60) << c.rate;
        EXPECT_EQ(l.max_due, 1);
    }
}

TEST(FramePacer, StallRunsAFewCatchUpFramesThenResumes) {
    Loop l;
    l.s.timing = FrameTiming::sleep;
    l.run_for_us(500000);
    // A stall of 10 frame periods.
    l.clock.advance_us(166667);
    int due = l.pacer.wait_for_frames(l.s);
    EXPECT_EQ(due, 1 + FramePacer::max_catch_up);
    // After catching up, one frame per period again, not a burst for the lost time.
    for (int k = 0; k < due; ++k) {
        l.pacer.frame_started();
        l.clock.advance_us(l.work_us);
    }
    l.max_due = 0;
    int before = l.frames;
    l.run_for_us(1000000);
    EXPECT_EQ(l.max_due, 1);
    EXPECT_NEAR(l.frames - before, 60, 1);

    // A short stall is made up in full: the last frame was due 2 ms ago (its work), so 3.06
    // periods on, the frames due at 1, 2 and 3 periods run now.
    Loop m;
    m.s.timing = FrameTiming::sleep;
    m.run_for_us(200000);
    m.clock.advance_us(3 * 16667 + 1000 - m.work_us);
    EXPECT_EQ(m.pacer.wait_for_frames(m.s), 3);
}

TEST(FramePacer, VsyncCountingLetsTheSwapPace) {
    Loop l;
    l.s.timing = FrameTiming::vsync;
    l.s.refresh_hz = 60;
    l.swap_waits = true;
    l.run_for_us(2000000);
    EXPECT_NEAR(l.frames, 120, 1);
    EXPECT_NEAR(l.pacer.fps(), 60, 1);
    EXPECT_TRUE(FramePacer::counts_vsync(l.s));
}

TEST(FramePacer, VsyncCountingWithASwapThatDoesNotWaitStillHoldsTheRate) {
    Loop l;
    l.s.timing = FrameTiming::vsync;
    l.s.refresh_hz = 60;
    l.swap_waits = false;
    l.run_for_us(2000000);
    EXPECT_NEAR(l.frames, 120, 2);
}

TEST(FramePacer, RefreshThatDiffersFromTheFrameRateFallsBackToSleeping) {
    struct { double refresh, rate; bool counts; } cases[] = {
        {60, 60, true}, {59, 60, true}, {144, 60, false}, {60, 30, false}, {120, 120, true}, {0, 60, false},
    };
    for (auto c : cases) {
        FramePacer::Settings s;
        s.timing = FrameTiming::vsync;
        s.refresh_hz = c.refresh;
        s.frame_rate = c.rate;
        EXPECT_EQ(FramePacer::counts_vsync(s), c.counts) << c.refresh << " Hz at " << c.rate;
    }
    FramePacer::Settings sleep;
    sleep.timing = FrameTiming::sleep;
    sleep.refresh_hz = 60;
    EXPECT_FALSE(FramePacer::counts_vsync(sleep));

    // On a 144 Hz display whose swaps wait for its syncs, the game still runs at 60.
    Loop l;
    l.s.timing = FrameTiming::vsync;
    l.s.refresh_hz = 144;
    l.swap_waits = true;
    l.run_for_us(2000000);
    EXPECT_NEAR(l.frames, 120, 2);
}

TEST(FramePacer, GameSpeedChangeTakesEffectAtOnce) {
    Loop l;
    l.s.timing = FrameTiming::sleep;
    l.run_for_us(1000000);
    l.s.frame_rate = 120;
    int before = l.frames;
    l.run_for_us(1000000);
    EXPECT_NEAR(l.frames - before, 120, 2);
    EXPECT_EQ(l.max_due, 1);
}

}  // namespace
}  // namespace vk
