// The underwater challenge rooms of the third chapter as the game's own setup starts them: which of
// their gated entries each difficulty keeps, flooded and in the water run (which dries them), and
// the settings their configuration gives the rest.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/ai_general.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_globals.hpp"
#include "runtime/kind.hpp"
#include "world/room_entries.hpp"

namespace vk {
namespace {

using test::field;

void start(test::Harness& h, const char* room, int difficulty, bool water) {
    test::start_room_at(h, room, difficulty, water, 2);
}

std::set<int> entries_present(Game& g) { return test::entries_present(g); }

// Floaty platforming: the water run thins the swimmer's spikes (1 to 22) by difficulty, and in
// every run the difficulty thins the stepping stones (23 to 35) and adds the narrowing spikes (36
// to 38).
TEST(UnderwaterChallengeRooms, FloatyPlatformingKeepsTheEntriesOfItsDifficultyAndRun) {
    // The lowest difficulty at which an entry of 1 to 22 stays in the water run (4: never).
    auto dry_from = [](int n) {
        for (int k : {2, 3, 6, 9, 11, 13, 15, 19})
            if (n == k) return 4;
        for (int k : {4, 8, 20})
            if (n == k) return 3;
        for (int k : {1, 5, 10, 14, 17, 22})
            if (n == k) return 2;
        return 1;  // 7, 12, 16, 18, 21
    };
    // Entries 23 to 38: the difficulties at which each is present, in every run.
    auto present_at = [](int n, int d) {
        if (n <= 24) return d <= 2;
        if (n <= 26) return d <= 1;
        if (n <= 35) return d == 0;
        if (n == 37) return d == 3;
        return d >= 2;  // 36, 38
    };
    for (bool water : {false, true})
        for (int d : {0, 1, 3}) {
            SCOPED_TRACE(std::string(water ? "water run" : "flooded") + " at difficulty " + std::to_string(d));
            test::Harness h(true);
            Game& g = h.g();
            start(h, "C_01_floaty_platforming", d, water);
            ASSERT_EQ(g.room_name(), "C_01_floaty_platforming");
            EXPECT_EQ(underwater_global(g), !water);
            const std::set<int> present = entries_present(g);
            for (int n = 1; n <= 38; ++n) {
                const bool expected = n <= 22 ? !water || d >= dry_from(n) : present_at(n, d);
                EXPECT_EQ(present.count(n) == 1, expected) << "entry " << n;
            }
            EXPECT_EQ(find_player(g)->lookdir, 1);
            EXPECT_EQ(field(g, 39, "cam_target_offset_x").real(), 450);
            EXPECT_EQ(field(g, 39, "cam_target_offset_y").real(), 0);
            EXPECT_EQ(field(g, 40, "vl_intro").text(), "levelstart_C01_floatyplat");
        }
}

// Underwater spikes: flooded, Squid and its intro; dry, neither, and fixed spikes in their place,
// five at difficulty 0 and one more with each difficulty.
TEST(UnderwaterChallengeRooms, UnderwaterSpikesTradesSquidForFixedSpikesInTheWaterRun) {
    const double multi[] = {0.6, 0.9, 1.1, 1.3};
    const double horizon[] = {90, 70, 50, 40};  // the adversary's own, plus 10 from difficulty 1 on
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(std::string(water ? "water run" : "flooded") + " at difficulty " + std::to_string(d));
            test::Harness h(true);
            Game& g = h.g();
            start(h, "C_02_underwater_spikes", d, water);
            const std::set<int> present = entries_present(g);
            int fixed = 0;
            for (int n = 10; n <= 17; ++n) fixed += static_cast<int>(present.count(n));
            EXPECT_EQ(fixed, water ? 5 + d : 0);
            if (water) {
                EXPECT_EQ(present.count(12) == 1, d >= 1);
                EXPECT_EQ(present.count(14) == 1, d >= 2);
                EXPECT_EQ(present.count(16) == 1, d >= 3);
            }
            for (int n : {1, 5, 6}) EXPECT_EQ(present.count(n) == 1, !water) << "entry " << n;
            EXPECT_EQ(g.count(g.kinds.find("ai_general")), water ? 0 : 1);
            if (!water) {
                EXPECT_EQ(field(g, 5, "vl_intro").text(), "levelstart_C02_underwaterspikes");
                auto* ai = dynamic_cast<ai_general*>(test::entry(g, 6));
                ASSERT_NE(ai, nullptr);
                EXPECT_DOUBLE_EQ(ai->setting_ground_spike_probability, 0.09);
                EXPECT_DOUBLE_EQ(ai->setting_air_cat_probability, 0.02);
                EXPECT_DOUBLE_EQ(ai->difficulty_multi, multi[d]);
                EXPECT_DOUBLE_EQ(ai->setting_calculate_frames_ahead, horizon[d]);
            }
            const struct {
                int entry;
                double x, y;
            } cameras[] = {{2, 150, 0}, {3, 150, 0}, {4, 0, 250}, {7, 0, 150}, {8, -150, 0}, {9, 150, 300}};
            for (const auto& c : cameras) {
                EXPECT_EQ(field(g, c.entry, "cam_target_offset_x").real(), c.x) << "camera " << c.entry;
                EXPECT_EQ(field(g, c.entry, "cam_target_offset_y").real(), c.y) << "camera " << c.entry;
            }
            EXPECT_EQ(find_player(g)->lookdir, 1);
        }
}

// The room's multiplier holds until the snail's first death; the reset gives Squid the difficulty's own.
TEST(UnderwaterChallengeRooms, UnderwaterSpikesMultiplierLastsUntilTheFirstDeath) {
    test::Harness h(true);
    Game& g = h.g();
    start(h, "C_02_underwater_spikes", 1, false);
    auto* ai = dynamic_cast<ai_general*>(test::entry(g, 6));
    ASSERT_NE(ai, nullptr);
    EXPECT_DOUBLE_EQ(ai->difficulty_multi, 0.9);
    h.frames(30);
    EXPECT_DOUBLE_EQ(ai->difficulty_multi, 0.9) << "holds while the snail lives";
    player_death(g, 0, 0);
    for (int k = 0; k < 120 && !(find_player(g) && find_player(g)->dead == -1); ++k) h.frames(1);
    ASSERT_NE(find_player(g), nullptr);
    EXPECT_EQ(find_player(g)->dead, -1);
    ai = dynamic_cast<ai_general*>(g.first(g.kinds.find("ai_general")));
    ASSERT_NE(ai, nullptr);
    EXPECT_DOUBLE_EQ(ai->difficulty_multi, 0.66);
}

}  // namespace
}  // namespace vk
