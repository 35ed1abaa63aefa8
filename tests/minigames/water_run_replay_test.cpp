// The beat and chase bosses' rooms in the water run, played by recorded input in varnok-headless
// with --water-run: the dance boss's room plays underwater (its hovering phase then cannot lift the
// head off the stage) and the mother squid's room plays dry, her stumps spitting bad balls. Each
// recording leaves its room, and its last frame is in the recorded state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

TEST(WaterRunReplays, EachBossIsBeatenInTheWaterRun) {
    const struct {
        const char *room, *difficulty, *frames, *input, *exit_room, *state_hash;
    } runs[] = {
        // The rooms after these bosses have no files yet: their exits lead on to the next room made.
        {"B_11_level_disco_boss_battle", "0", "1422", "B_11_level_disco_boss_battle_water_d0.txt", "C_05_race_tutorial",
         "f3e844492b504ac7"},
        {"B_11_level_disco_boss_battle", "3", "2040", "B_11_level_disco_boss_battle_water_d3.txt", "C_05_race_tutorial",
         "7eff7a7b92ee0f03"},
        {"C_14_underw_boss_fight", "0", "3233", "C_14_underw_boss_fight_water_d0.txt", "C_16_underw_puzzle_01",
         "e7e3b75487c1103b"},
        // The first tower-defence room, whose table loses its second swarm in the water run.
        {"D_06_tower_defense_intro", "0", "3950", "D_06_tower_defense_intro_water_d0.txt", "D_07_tower_defense",
         "b0d2f6c1e6206340"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(std::string(r.room) + " at difficulty " + r.difficulty);
        std::ostringstream out, err;
        const std::string input = find_data_dir() + "/inputs/rooms/" + r.input;
        ASSERT_EQ(run_headless({"--room", r.room, "--frames", r.frames, "--difficulty", r.difficulty, "--water-run",
                                "--input", input, "--state-hash"},
                               out, err),
                  0)
            << err.str();
        const auto line = nlohmann::json::parse(out.str());
        EXPECT_EQ(line["room"], r.exit_room);
        EXPECT_EQ(line["state_hash"], r.state_hash);
    }
}

}  // namespace
}  // namespace vk
