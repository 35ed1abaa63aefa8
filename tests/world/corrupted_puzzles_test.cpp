// The last chapter's corrupted-antenna puzzles as the game's own setup starts them, dry and in the
// water run: each door follows the antenna the room means it to (a door binds to the nearest antenna,
// so a moved part silently rewires a puzzle), the configured antennas start corrupted and the others
// clean, the places meant to take a corruption see the corrupted antenna but not the door's antenna
// (or the puzzle solves itself or cannot be solved), and the rooms' configured entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "core/maths.hpp"
#include "harness.hpp"
#include "world/room_entries.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

using test::antenna_at;
using test::entry;
using test::field;
using test::wire_fits;

using test::Dump;
using test::Point;
struct Puzzle {
    const char* room;
    std::vector<double> door_x;
    std::vector<Point> door_antenna;  // the antenna each door must follow, in door order
    std::vector<Point> corrupted;
    std::vector<Dump> dumps;
};

const Puzzle puzzles[] = {
    {"D_16_puzzle_intro",
     {1680, 3600, 5580},
     {{1320, 900}, {3360, 600}, {4980, 840}},
     {{840, 900}},
     {{{840, 900}, {1000, 1020}, {1320, 900}}}},
    {"D_17_puzzle_2",
     {1440, 240},
     {{1260, 2100}, {600, 1020}},
     {{840, 2100}, {1200, 1020}},
     {{{840, 2100}, {1020, 1860}, {1260, 2100}}, {{1200, 1020}, {1070, 660}, {810, 1020}}}},
    {"D_18_puzzle_3",
     {1800, 3720},
     {{1680, 900}, {3450, 1020}},
     {{780, 900}, {1200, 900}, {2580, 1020}, {3040, 840}},
     {{{780, 900}, {880, 1020}, {1200, 900}},
      {{1200, 900}, {1380, 640}, {1680, 900}},
      {{2580, 1020}, {2720, 660}, {3040, 840}},
      {{3040, 840}, {3150, 600}, {3450, 1020}}}},
    {"bonus_puzzle_antijump",
     {2100},
     {{2520, 900}},
     {{3000, 900}},
     {{{3000, 900}, {2840, 1020}, {2520, 900}}}},
    // One line from the one generator to the one door; the fourth corruption is carried along the
    // pillars' antennas (each sees the next) and its hiding place is seen from the last of them.
    {"D_19_puzzle_4",
     {5640},
     {{5520, 900}},
     {{780, 900}, {2160, 900}, {3000, 900}, {4260, 900}},
     {{{780, 900}, {960, 1020}, {1260, 900}},
      {{2160, 900}, {2310, 600}, {2580, 900}},
      {{3000, 900}, {3180, 640}, {3420, 900}},
      {{4260, 900}, {4620, 780}, {3840, 900}},
      {{4620, 780}, {5070, 780}, {4260, 900}},
      {{5070, 780}, {5280, 1020}, {5520, 900}}}},
};

TEST(CorruptedPuzzles, DoorsFollowTheirAntennasAndEachCorruptionHasAHidingPlace) {
    for (const Puzzle& pz : puzzles)
        for (bool water : {false, true}) {
            SCOPED_TRACE(std::string(pz.room) + (water ? " in the water run" : " dry"));
            test::Harness h(true);
            Game& g = h.g();
            test::start_room(h, pz.room, water);
            test::expect_doors_follow(g, pz.door_x, pz.door_antenna);
            test::expect_corruption(g, pz.corrupted, pz.dumps, true);
        }
}

TEST(CorruptedPuzzles, TheRoomsConfiguredEntries) {
    {
        SCOPED_TRACE("D_16_puzzle_intro");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("D_16_puzzle_intro"));
        h.frames(2);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        for (int e : {2, 3, 4}) {
            EXPECT_EQ(field(g, e, "cam_target_offset_x").real(), 100) << e;
            EXPECT_EQ(field(g, e, "cam_target_offset_y").real(), 0) << e;
        }
    }
    {
        SCOPED_TRACE("D_17_puzzle_2");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("D_17_puzzle_2"));
        h.frames(4);
        EXPECT_EQ(field(g, 3, "name").text(), "HandleTheHack");
        EXPECT_EQ(static_cast<RoomId>(field(g, 4, "go_to_room").real()), g.room_id("S_14_repeat_history"));
        EXPECT_TRUE(field(g, 4, "is_shortcut").truthy());
        EXPECT_EQ(field(g, 5, "cam_target_offset_x").real(), 0);
        EXPECT_EQ(field(g, 5, "cam_target_offset_y").real(), -250);
        EXPECT_EQ(field(g, 6, "loca_key").text(), "skip_puzzles");
        const std::string shown = field(g, 6, "text").text();
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(shown, "skip_puzzles") << "the sign's text is in the table";
    }
    {
        SCOPED_TRACE("D_18_puzzle_3");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("D_18_puzzle_3"));
        h.frames(2);
        EXPECT_EQ(field(g, 5, "name").text(), "TheHackingTower");
        EXPECT_EQ(static_cast<RoomId>(field(g, 6, "go_to_room").real()), g.room_id("D_19_puzzle_4"));
        EXPECT_FALSE(field(g, 6, "is_shortcut").truthy());
    }
    {
        SCOPED_TRACE("bonus_puzzle_antijump");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("bonus_puzzle_antijump"));
        h.frames(2);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, -1) << "it is walked from the right";
        EXPECT_EQ(field(g, 2, "name").text(), "Antijumppuzzle");
    }
    {
        SCOPED_TRACE("D_19_puzzle_4");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("D_19_puzzle_4"));
        h.frames(2);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 5, "name").text(), "OneLine");
        // No exit marker: the way out past the door is the room's win.
        EXPECT_FALSE(exists_named(g, "go_to_room_marker"));
        // The shelf's antenna is out of the wire's reach of the antenna before the corrupted one,
        // so the corruption parked there cannot be handed back down the line.
        antenna* shelf = antenna_at(g, 2310, 600);
        antenna* before = antenna_at(g, 1740, 900);
        if (shelf && before) {
            EXPECT_FALSE(wire_fits(g, *shelf, *before));
        }
    }
}

}  // namespace
}  // namespace vk
