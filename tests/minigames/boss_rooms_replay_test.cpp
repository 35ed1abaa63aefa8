// The boss rooms played by recorded input in varnok-headless at difficulty 0: the boss is beaten,
// (after as many tries as it took), the defeat sequence runs its course, and the room ends in the state it was recorded in.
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
    const char* input;       // a file of data/inputs
    int victory_frame;       // the first frame whose line shows the win under way
    int sequence_end_frame;  // the first frame without the defeat sequence (held while Squid speaks)
    const char* state_hash;  // at the sequence's end
};

const BossReplay replays[] = {
    {"A_10_boss_fight", "data/inputs/A_10_boss_fight.txt", 1927, 2551, "894284e2317384c8"},
    {"X_12_boss_P2", "data/inputs/X_12_boss_P2.txt", 3680, 4400, "68098610594b7fda"},
};

TEST(BossRoomReplays, EachBossIsBeatenAndItsRoomEndsInItsRecordedState) {
    for (const BossReplay& r : replays) {
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", std::to_string(r.sequence_end_frame), "--input",
                                std::string(VARNOK_SOURCE_DIR) + "/" + r.input, "--every", "1", "--watch", "player",
                                "--watch", "destroyed_boss_parent", "--state-hash"},
                               out, err),
                  0)
            << err.str();
        std::istringstream lines(out.str());
        int won_at = -1, ended_at = -1;
        bool sequence_seen = false;
        std::string last;
        for (std::string l; std::getline(lines, l);) {
            if (l.empty()) continue;
            last = l;
            const auto j = nlohmann::json::parse(l);
            for (const auto& p : j["instances"]["player"]) {
                if (won_at < 0 && p["victory"].get<double>() >= 0) won_at = j["frame"].get<int>();
            }
            const bool seq = !j["instances"]["destroyed_boss_parent"].empty();
            if (seq) sequence_seen = true;
            if (sequence_seen && !seq && ended_at < 0) ended_at = j["frame"].get<int>();
        }
        EXPECT_EQ(won_at, r.victory_frame) << r.room;
        EXPECT_EQ(ended_at, r.sequence_end_frame) << r.room;
        const auto closing = nlohmann::json::parse(last);
        EXPECT_EQ(closing["room"], r.room);
        EXPECT_EQ(closing["state_hash"], r.state_hash) << r.room;
    }
}

}  // namespace
}  // namespace vk
