// The test rooms of the hazards and enemies played from start to exit by recorded input in
// varnok-headless, each ending in the same state as when it was recorded. A room whose input is
// kept as a file in data/inputs is played by that file, as a player would replay it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

struct Replay {
    const char* room;
    const char* input;  // lines "FRAME KEYCODE down|up": 39 right, 38 jump; null: data/inputs/ROOM.txt
    int victory_frame;  // the first frame whose line shows the win under way
    const char* state_hash;  // ten frames after the win
};

const Replay replays[] = {
    {"test_hazards", "1 39 down\n58 38 down\n66 38 up\n81 38 down\n92 38 up\n170 38 down\n174 38 up\n"
                     "183 38 down\n207 38 up\n",
     237, "64b4de478478d35d"},
    {"test_sea", "1 39 down\n107 38 down\n127 38 up\n162 38 down\n185 38 up\n189 38 down\n194 38 up\n"
                 "196 38 down\n199 38 up\n255 38 down\n273 38 up\n",
     268, "ac1b9638ebd35b0d"},
    {"test_drones", "1 39 down\n", 218, "264b982b540be0c0"},
    {"test_glitch", "1 39 down\n", 218, "32fefa297806b45c"},
    {"test_enemies", nullptr, 223, "9985d759665d7394"},
};

TEST(EnemyRoomReplays, EachRoomIsPlayedToItsExitAndEndsInItsRecordedState) {
    const std::string dir = make_temp_dir("varnok-enemy-replays");
    for (const Replay& r : replays) {
        std::string input = find_data_dir() + "/inputs/" + r.room + ".txt";
        if (r.input) {
            input = dir + "/" + r.room + ".txt";
            std::ofstream(input) << r.input;
        }
        std::ostringstream out, err;
        const int frames = r.victory_frame + 10;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", std::to_string(frames), "--input", input, "--every", "1",
                                "--watch", "player", "--state-hash"},
                               out, err),
                  0)
            << err.str();
        std::istringstream lines(out.str());
        int won_at = -1;
        std::string last;
        for (std::string l; std::getline(lines, l);) {
            if (l.empty()) continue;
            last = l;
            const auto j = nlohmann::json::parse(l);
            for (const auto& p : j["instances"]["player"]) {
                EXPECT_LT(p["dead"].get<double>(), 0) << r.room << " frame " << j["frame"];
                if (won_at < 0 && p["victory"].get<double>() >= 0) won_at = j["frame"].get<int>();
            }
        }
        EXPECT_EQ(won_at, r.victory_frame) << r.room;
        const auto closing = nlohmann::json::parse(last);
        EXPECT_EQ(closing["room"], r.room);
        EXPECT_EQ(closing["state_hash"], r.state_hash) << r.room;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vk
