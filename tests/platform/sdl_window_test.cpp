#include <gtest/gtest.h>

#include "platform/sdl_window.hpp"

namespace vk {
namespace {

TEST(SdlWindowSize, StartSizeFitsTheDisplay) {
    struct { int uw, uh, w, h; } cases[] = {
        {1920, 1050, 1600, 900},  // fits
        {1600, 900, 1600, 900},
        {1366, 738, 1048, 590},   // 80 % of the height: 80 % of the width would be too tall
        {1500, 1000, 1200, 675},  // 80 % of the width at 16:9
        {1280, 1024, 1024, 576},
        {1024, 500, 711, 400},    // height-bound: 80 % of the height
        {100, 50, 160, 90},       // never below 160 by 90
        {0, 0, 1600, 900},        // unknown display
    };
    for (auto c : cases) {
        WindowSize s = initial_window_size(c.uw, c.uh);
        EXPECT_EQ(s.w, c.w) << c.uw << "x" << c.uh;
        EXPECT_EQ(s.h, c.h) << c.uw << "x" << c.uh;
    }
}

}  // namespace
}  // namespace vk
