// The scripted input's text form: key lines and touch lines, and the lines it refuses.
#include <gtest/gtest.h>

#include "platform/headless.hpp"

namespace vk {
namespace {

TEST(InputScript, TouchLinesPressMoveAndLiftTouchPoints) {
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.load_script("1 touch 0 down 100 200\n2 touch 0 down 150 250\n2 touch 1 down 5 6\n3 touch 0 up\n"
                               "3 37 down\n",
                               error))
        << error;
    InputState s;
    in.poll(s, 1);
    EXPECT_TRUE(s.touch[0].pressed);
    EXPECT_DOUBLE_EQ(s.touch[0].gui_x, 100);
    in.poll(s, 2);
    EXPECT_FALSE(s.touch[0].pressed) << "a down on a held point moves it";
    EXPECT_TRUE(s.touch[0].down);
    EXPECT_DOUBLE_EQ(s.touch[0].gui_y, 250);
    EXPECT_TRUE(s.touch[1].pressed);
    in.poll(s, 3);
    EXPECT_TRUE(s.touch[0].released);
    EXPECT_TRUE(s.touch[1].down);
    EXPECT_TRUE(s.key(37));
}

TEST(InputScript, BadTouchLinesAreRefusedWithTheirLine) {
    for (const char* text : {"1 touch 2 down 1 1\n", "1 touch 0 down 5\n", "1 touch 0 sideways\n", "-1 touch 0 up\n"}) {
        ScriptedInput in;
        std::string error;
        EXPECT_FALSE(in.load_script(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vk
