// Every campaign room's recorded solution, replayed in varnok-headless: it must leave the room
// through its exit, and its final state hash must be the one kept in the table. A change to the
// movement, the AI or a room that breaks a solution, or changes how it plays, fails here; after an
// intended change scripts/bless-rooms.sh writes the hashes again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

struct Replay {
    std::string room, difficulty, frames, input, exit_room, hash;
    bool water_run = false;  // an optional last field "water": the replay starts in the water run
    // Further optional fields: "hat=N" wears hat N, "heart" starts with Squid's heart fixed.
    std::vector<std::string> story;
};

std::vector<Replay> replays() {
    std::ifstream in(find_data_dir() + "/inputs/rooms/replays.txt");
    std::vector<Replay> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Replay r;
        ls >> r.room >> r.difficulty >> r.frames >> r.input >> r.exit_room >> r.hash;
        for (std::string flag; ls >> flag;) {
            if (flag == "water") r.water_run = true;
            else if (flag.rfind("hat=", 0) == 0) r.story.insert(r.story.end(), {"--hat", flag.substr(4)});
            else if (flag == "heart") r.story.push_back("--heart-fixed");
            else ADD_FAILURE() << r.room << ": unknown field " << flag;
        }
        out.push_back(r);
    }
    return out;
}

// The table is played in shards, every eighth line in each, so that ctest runs them side by side and
// no one test runs long under the sanitizer.
constexpr size_t replay_shards = 8;

struct RoomReplayShard : ::testing::TestWithParam<size_t> {};

TEST_P(RoomReplayShard, EveryRecordedSolutionLeavesItsRoomWithItsGoldenHash) {
    const auto all = replays();
    ASSERT_GE(all.size(), replay_shards);
    for (size_t k = GetParam(); k < all.size(); k += replay_shards) {
        const Replay& r = all[k];
        SCOPED_TRACE(r.room + " at difficulty " + r.difficulty + (r.water_run ? " in the water run" : ""));
        std::ostringstream out, err;
        const std::string input = find_data_dir() + "/inputs/rooms/" + r.input;
        std::vector<std::string> args = {"--room",  r.room, "--frames",     r.frames, "--difficulty", r.difficulty,
                                         "--input", input,  "--state-hash"};
        if (r.water_run) args.push_back("--water-run");
        args.insert(args.end(), r.story.begin(), r.story.end());
        ASSERT_EQ(run_headless(args, out, err), 0) << err.str();
        const auto line = nlohmann::json::parse(out.str());
        EXPECT_EQ(line["room"], r.exit_room) << "the solution reaches the exit";
        EXPECT_EQ(line["state_hash"], r.hash);
    }
}

INSTANTIATE_TEST_SUITE_P(RoomReplays, RoomReplayShard, ::testing::Range<size_t>(0, replay_shards));

TEST(RoomReplays, ARecordingReplaysToTheSameState) {
    // Record a played input, replay the recording: the same frames give the same state.
    const std::string dir = make_temp_dir("varnok-record");
    const std::string played = dir + "/played.txt", recorded = dir + "/recorded.txt";
    {
        std::ofstream f(played);
        f << "1 39 down\n40 32 down\n52 32 up\n90 39 up\n95 37 down\n130 37 up\n";
    }
    auto run = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--room", "T_01_first_contact", "--frames", "150", "--state-hash"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(run_headless(args, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str())["state_hash"].get<std::string>();
    };
    const std::string first = run({"--input", played, "--record", recorded});
    EXPECT_EQ(run({"--input", recorded}), first);
    std::ifstream f(recorded);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("40 32 down\n52 32 up\n"), std::string::npos) << text.str();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace vk
