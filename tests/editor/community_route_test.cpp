// The community road played by a recorded input through the game's own rooms: from the elevator
// down to the second shipped campaign's floor, out through its corridor into its level select,
// through every level of it (each won, the next one played through the transition; the second's
// exploration point taken on its ledge, the last won by its victory item), back to the level select
// at the last level's portal, out to the elevator and up to the story hub. The progress file of the
// active slot then says every level was completed and unlocked and the point taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "editor/nlkvp.hpp"
#include "headless/headless_run.hpp"
#include "platform/headless.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

TEST(CommunityRoute, TheSecondCampaignIsPlayedThroughAndItsProgressKept) {
    const std::string user = make_temp_dir("varnok-community-route");
    std::ostringstream out, err;
    const std::string input = find_data_dir() + "/inputs/community_campaign.txt";
    ASSERT_EQ(run_headless({"--room", "the_elevator", "--frames", "2300", "--input", input, "--every", "1", "--watch",
                            "player", "--user-dir", user, "--state-hash"},
                           out, err),
              0)
        << err.str();
    // The rooms the run passed through, in order, each once per visit.
    std::vector<std::string> rooms;
    std::string last;
    int level_loads = 0;  // each level is played through the black room of the play load
    std::istringstream lines(out.str());
    nlohmann::json line;
    for (std::string l; std::getline(lines, l);) {
        line = nlohmann::json::parse(l);
        const std::string room = line["room"];
        if (room != last && room == "empty_black_room") ++level_loads;
        if (room != last && room != "empty_black_room" && (rooms.empty() || rooms.back() != room)) rooms.push_back(room);
        last = room;
    }
    const std::vector<std::string> road = {"the_elevator",           "community_campaign_lvlselect",
                                           "level_editor_play_mode", "community_campaign_lvlselect",
                                           "the_elevator",           "level_select"};
    EXPECT_EQ(rooms, road);
    EXPECT_EQ(level_loads, 3);
    EXPECT_EQ(line["state_hash"], "adaa32c13e3efafc");

    const std::string path = user + "/Community Saves/Data/SnailSteps000002.nlkvp";
    ASSERT_TRUE(std::filesystem::exists(path));
    ReadResult text = read_capped(path, 1 << 20);
    ASSERT_TRUE(text.ok());
    KvReadResult r = nlkvp_parse(text.bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const KvValue* stats = kv_get(r.record, "level_stats");
    ASSERT_TRUE(stats && stats->record());
    const struct {
        const char* file;
        bool unlocked, point;
    } levels[] = {{"firstSteps00001", false, false}, {"gemLedge0000002", true, true}, {"overTheTop00003", true, false}};
    for (const auto& l : levels) {
        const KvValue* rec = kv_get(*stats->record(), l.file);
        ASSERT_TRUE(rec && rec->record()) << l.file;
        EXPECT_EQ(*kv_get(*rec->record(), "completed")->boolean(), true) << l.file;
        EXPECT_EQ(*kv_get(*rec->record(), "unlocked")->boolean(), l.unlocked) << l.file;
        EXPECT_EQ(*kv_get(*rec->record(), "got_exploration_point")->boolean(), l.point) << l.file;
    }
    // The first campaign was only ridden past: no progress of it was written.
    EXPECT_FALSE(std::filesystem::exists(user + "/Community Saves/Data/SnailWorkshop001.nlkvp"));
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
}

}  // namespace
}  // namespace vk
