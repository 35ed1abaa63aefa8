// The boss rooms played by recorded input in varnok-headless at difficulty 0, from start to exit: the
// boss is beaten (after as many tries as it took), the defeat sequence runs its course, the snail
// leaves for the next room, and the boss room's last frame is in the state it was recorded in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

struct BossReplay {
    const char* room;
    const char* next_room;   // where the exit leads
    const char* input;       // a file of data/inputs
    int victory_frame;       // the first frame whose line shows the win under way
    int sequence_end_frame;  // the first frame without the defeat sequence (held while Squid speaks)
    int exit_frame;          // the first frame in the next room
    const char* state_hash;  // the last frame in the boss room
};

const BossReplay replays[] = {
    {"A_10_boss_fight", "A_11_after_boss", "data/inputs/A_10_boss_fight.txt", 1927, 2551, 2602, "55c4921759fb37ff"},
    {"X_11_boss_P1", "X_12_boss_P2", "data/inputs/X_11_boss_P1.txt", 3049, 3649, 3700, "37ce241d3b6ecae4"},
    // The room after the final boss has no file yet: the exit leads back to the start screen.
    {"X_12_boss_P2", "main_menu_dark", "data/inputs/X_12_boss_P2.txt", 1879, 2599, 2650, "2f404f04c0751d8c"},
};

TEST(BossRoomReplays, EachBossIsBeatenAndItsRoomIsLeftInItsRecordedState) {
    for (const BossReplay& r : replays) {
        const std::string input = std::string(VARNOK_SOURCE_DIR) + "/" + r.input;
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", std::to_string(r.exit_frame), "--input", input, "--every",
                                "1", "--watch", "player", "--watch", "destroyed_boss_parent"},
                               out, err),
                  0)
            << err.str();
        std::istringstream lines(out.str());
        int won_at = -1, ended_at = -1, left_at = -1;
        bool sequence_seen = false;
        for (std::string l; std::getline(lines, l);) {
            if (l.empty()) continue;
            const auto j = nlohmann::json::parse(l);
            const int frame = j["frame"].get<int>();
            if (j["room"] != r.room) {
                if (left_at < 0) left_at = frame;
                EXPECT_EQ(j["room"], r.next_room);
                continue;
            }
            for (const auto& p : j["instances"]["player"]) {
                if (won_at < 0 && p["victory"].get<double>() >= 0) won_at = frame;
            }
            const bool seq = !j["instances"]["destroyed_boss_parent"].empty();
            if (seq) sequence_seen = true;
            if (sequence_seen && !seq && ended_at < 0) ended_at = frame;
        }
        EXPECT_EQ(won_at, r.victory_frame) << r.room;
        EXPECT_EQ(ended_at, r.sequence_end_frame) << r.room;
        EXPECT_EQ(left_at, r.exit_frame) << r.room;

        // The state of the boss room's last frame.
        std::ostringstream last, err2;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", std::to_string(r.exit_frame - 1), "--input", input,
                                "--state-hash"},
                               last, err2),
                  0)
            << err2.str();
        const auto closing = nlohmann::json::parse(last.str());
        EXPECT_EQ(closing["room"], r.room);
        EXPECT_EQ(closing["state_hash"].get<std::string>(), r.state_hash) << r.room;
    }
}

}  // namespace
}  // namespace vk
