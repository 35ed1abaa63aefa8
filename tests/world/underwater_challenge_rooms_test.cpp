// The underwater challenge rooms of the third chapter as the game's own setup starts them: which of
// their gated entries each difficulty keeps, flooded and in the water run (which dries them), and
// the settings their configuration gives the rest.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "runtime/kind.hpp"
#include "world/room_entries.hpp"

namespace vk {
namespace {

using test::field;

void start(test::Harness& h, const char* room, int difficulty, bool water) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_difficulty = difficulty;
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(2);
}

std::set<int> entries_present(Game& g) {
    std::set<int> out;
    for (Instance* i : g.instances())
        if (i->alive() && i->config >= 0) out.insert(i->config);
    return out;
}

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

}  // namespace
}  // namespace vk
