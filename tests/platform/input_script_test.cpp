// The scripted input's text form: key lines, touch lines and room sections, and the lines it refuses.
#include <gtest/gtest.h>

#include <map>
#include <vector>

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

// A script cut into rooms: each section's frames count from the arrival in its room, and each part
// stops playing when the next begins.
TEST(InputScript, RoomSectionsCountFromTheArrivalAndEndWhenTheNextBegins) {
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.load_script("2 39 down\n"
                               "7 39 up\n"     // after B began: never played
                               "room B\n"
                               "1 32 down\n"   // the frame B began on: played on the first frame in B
                               "3 32 up\n"
                               "9 38 down\n"   // after C began: never played
                               "room C\n"
                               "2 40 down\n",
                               error))
        << error;
    EXPECT_EQ(in.section_count(), 2u);
    std::string room = "A";
    in.set_room_source([&] { return room; });
    InputState s;
    std::map<int, std::vector<int>> pressed, released;
    for (int f = 1; f <= 14; ++f) {
        if (f == 5) room = "B";   // the room changed during frame 4
        if (f == 9) room = "C";   // during frame 8
        in.poll(s, f);
        for (int k : {32, 38, 39, 40}) {
            if (s.keys[static_cast<size_t>(k)].pressed) pressed[f].push_back(k);
            if (s.keys[static_cast<size_t>(k)].released) released[f].push_back(k);
        }
    }
    EXPECT_EQ(pressed, (std::map<int, std::vector<int>>{{2, {39}}, {5, {32}}, {9, {40}}}));
    EXPECT_EQ(released, (std::map<int, std::vector<int>>{{6, {32}}}));
    EXPECT_TRUE(s.key(39)) << "a key the part before left held stays held";
    EXPECT_EQ(in.sections_begun(), 2u);
}

TEST(InputScript, ASectionOfTheRoomTheRunStartsInCountsFromTheFirstFrame) {
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.load_script("room A\n1 37 down\n3 37 up\n", error)) << error;
    in.set_room_source([] { return std::string("A"); });
    InputState s;
    in.poll(s, 1);
    EXPECT_TRUE(s.keys[37].pressed);
    in.poll(s, 2);
    EXPECT_TRUE(s.key(37));
    in.poll(s, 3);
    EXPECT_TRUE(s.keys[37].released);
}

TEST(InputScript, BadRoomLinesAreRefusedAndSectionsWaitWithoutARoomSource) {
    for (const char* text : {"room\n", "room A B\n"}) {
        ScriptedInput in;
        std::string error;
        EXPECT_FALSE(in.load_script(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.load_script("room A\n1 37 down\n", error));
    InputState s;
    for (int f = 1; f <= 3; ++f) in.poll(s, f);
    EXPECT_FALSE(s.key(37));
    EXPECT_EQ(in.sections_begun(), 0u);
}

}  // namespace
}  // namespace vk
