#pragma once
// Frames timed one by one and reported as the median, the 99th percentile and the worst frame, in
// real time and in the main thread's processor time (`cpu_` figures: what the frame itself did,
// without the time a loaded machine kept the thread waiting; a wait for a worker counts only in
// real time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace vk {

using frame_clock = std::chrono::steady_clock;

inline double micros(frame_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The calling thread's processor time in microseconds.
inline double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One frame's real and processor time.
struct FrameTimes {
    std::vector<double> real, cpu;
    template <class Fn>
    void time(Fn&& frame) {
        const double c0 = thread_cpu_us();
        const auto t0 = frame_clock::now();
        frame();
        const auto t1 = frame_clock::now();
        cpu.push_back(thread_cpu_us() - c0);
        real.push_back(micros(t1 - t0));
    }
};

// Median, 99th percentile (nearest rank) and worst of a set of frame times.
inline void report_frames(benchmark::State& st, std::vector<double> us, const std::string& prefix = "") {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto rank = [&](double q) {
        size_t k = static_cast<size_t>(q * static_cast<double>(us.size()) + 0.999999);
        return us[std::min(us.size() - 1, k == 0 ? 0 : k - 1)];
    };
    st.counters[prefix + "median_us"] = rank(0.5);
    st.counters[prefix + "p99_us"] = rank(0.99);
    st.counters[prefix + "worst_us"] = us.back();
    if (prefix.empty()) st.counters["frames"] = static_cast<double>(us.size());
}

inline void report_frames(benchmark::State& st, FrameTimes t) {
    report_frames(st, std::move(t.real));
    report_frames(st, std::move(t.cpu), "cpu_");
}

}  // namespace vk
