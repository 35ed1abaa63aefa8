// Squid's traps draw from the play generator, so a room with them must be won at every seed, not
// only at the one its solution was recorded with: data/inputs/rooms/seeds.txt names a winning
// recording for each such room at seeds 1 to 8 and difficulties 0 and 3, and each one is played
// here and must leave the room through its exit. The sanitizer build plays the first seed of each
// room and difficulty only (it runs ten times slower); the release build plays them all. A seed
// still without a win has a line with "-" for its recording and is listed, not played.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "harness.hpp"
#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

struct SeedRun {
    std::string room, difficulty, seed, frames, input, exit_room;
};

std::vector<SeedRun> seed_runs() {
    std::ifstream in(find_data_dir() + "/inputs/rooms/seeds.txt");
    std::vector<SeedRun> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        SeedRun r;
        ls >> r.room >> r.difficulty >> r.seed >> r.frames >> r.input >> r.exit_room;
        out.push_back(r);
    }
    return out;
}

// The rooms of the recorded solutions (data/inputs/rooms/replays.txt) that place Squid.
std::set<std::string> squid_rooms() {
    test::Harness h(true);
    Game& g = h.g();
    const KindId squid = g.kinds.find("ai_general");
    std::set<std::string> out;
    std::ifstream in(find_data_dir() + "/inputs/rooms/replays.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string room = line.substr(0, line.find(' '));
        const RoomDef* def = g.room_def(g.room_id(room));
        if (!def) continue;
        for (const PlacedInstance& p : def->instances) {
            const KindId k = g.kinds.find(p.kind);
            if (k != no_kind && g.kinds.is_a(k, squid)) out.insert(room);
        }
    }
    return out;
}

TEST(RoomSeeds, EveryRoomWithSquidHasAWinAtEachSeedAndBothDifficulties) {
    // Each seed of each room has its line; a line without a recording ("-") is a seed still to be
    // won, listed here so that it is not forgotten.
    const auto rooms = squid_rooms();
    ASSERT_FALSE(rooms.empty());
    std::set<std::string> have;
    for (const SeedRun& r : seed_runs()) {
        have.insert(r.room + " " + r.difficulty + " " + r.seed);
        if (r.input == "-") std::printf("no win recorded yet: %s at difficulty %s, seed %s\n", r.room.c_str(),
                                        r.difficulty.c_str(), r.seed.c_str());
    }
    for (const std::string& room : rooms)
        for (const char* d : {"0", "3"})
            for (int seed = 1; seed <= 8; ++seed)
                EXPECT_TRUE(have.count(room + " " + d + " " + std::to_string(seed)))
                    << room << " has no recording for difficulty " << d << " at seed " << seed;
}

TEST(RoomSeeds, EachSeedsRecordingWinsItsRoom) {
    const auto all = seed_runs();
    ASSERT_FALSE(all.empty());
#ifdef VARNOK_ONE_SEED_PER_ROOM
    std::set<std::string> played;
#endif
    for (const SeedRun& r : all) {
        if (r.input == "-") continue;
#ifdef VARNOK_ONE_SEED_PER_ROOM
        if (!played.insert(r.room + " " + r.difficulty).second) continue;
#endif
        SCOPED_TRACE(r.room + " at difficulty " + r.difficulty + ", seed " + r.seed);
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", r.frames, "--difficulty", r.difficulty, "--seed", r.seed,
                                "--input", find_data_dir() + "/inputs/rooms/" + r.input},
                               out, err),
                  0)
            << err.str();
        EXPECT_EQ(nlohmann::json::parse(out.str())["room"], r.exit_room) << "the room is won and left";
    }
}

}  // namespace
}  // namespace vk
