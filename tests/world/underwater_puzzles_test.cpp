// The fourth chapter's underwater power-grid puzzles as the game's own setup starts them, dry and in
// the water run: the snail swims in the dry run and walks in the water run (the rooms' styler turns
// over), each door follows the antenna the room means it to (a door binds to the nearest antenna, so
// a moved part silently rewires a puzzle), and each generator's wire reaches its door only through
// every floating antenna of its line, one after another: each link fits and no antenna of the line
// can be skipped (or the puzzle solves itself). The recorded ways through are lines of
// data/inputs/rooms/replays.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/maths.hpp"
#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "harness.hpp"
#include "world/room_entries.hpp"
#include "player/player.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

using test::antenna_at;
using test::entry;
using test::field;
using test::wire_fits;

using test::Point;
struct Puzzle {
    const char* room;
    std::vector<double> door_x;
    std::vector<Point> door_antenna;        // the antenna each door must follow, in door order
    std::vector<std::vector<Point>> lines;  // generator, the antennas in turn, the door's antenna
};

const Puzzle puzzles[] = {
    {"C_16_underw_puzzle_01",
     {1440, 120},
     {{1380, 2100}, {210, 1020}},
     {{{600, 2100}, {840, 1980}, {1110, 1900}, {1380, 2100}},
      {{1320, 1020}, {930, 900}, {750, 760}, {400, 900}, {210, 1020}}}},
    {"C_17_underw_puzzle_02", {3420}, {{3300, 1020}}, {{{420, 1020}, {720, 840}, {960, 480}, {3300, 1020}}}},
    {"C_18_underw_puzzle_03", {1500}, {{1320, 1020}}, {{{360, 1020}, {620, 780}, {1060, 600}, {1320, 1020}}}},
};

TEST(UnderwaterPuzzles, DoorsFollowTheirAntennasAndEachLinePassesEveryFloatingAntenna) {
    for (const Puzzle& pz : puzzles)
        for (bool water : {false, true}) {
            SCOPED_TRACE(std::string(pz.room) + (water ? " in the water run" : " dry"));
            test::Harness h(true);
            Game& g = h.g();
            test::start_room(h, pz.room, water);
            player* p = find_player(g);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->underwater, !water) << "the snail swims in the dry run and walks in the water run";
            test::expect_doors_follow(g, pz.door_x, pz.door_antenna);
            for (const auto& line : pz.lines) test::expect_line_link_by_link(g, line);
        }
}

TEST(UnderwaterPuzzles, TheRoomsConfiguredEntries) {
    {
        SCOPED_TRACE("C_16_underw_puzzle_01");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("C_16_underw_puzzle_01"));
        h.frames(2);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 1, "name").text(), "FloatyLines");
        EXPECT_EQ(static_cast<RoomId>(field(g, 2, "go_to_room").real()), g.room_id("S_13_history"));
        EXPECT_TRUE(field(g, 2, "is_shortcut").truthy());
        EXPECT_EQ(field(g, 3, "cam_target_offset_x").real(), 0);
        EXPECT_EQ(field(g, 3, "cam_target_offset_y").real(), -600);
        EXPECT_EQ(field(g, 4, "dialog_file").text(), "no_sleep");
        EXPECT_EQ(field(g, 5, "loca_key").text(), "skip_puzzles");
        const std::string shown = field(g, 5, "text").text();
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(shown, "skip_puzzles") << "the sign's text is in the table";
    }
    {
        SCOPED_TRACE("C_17_underw_puzzle_02");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("C_17_underw_puzzle_02"));
        h.frames(2);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 1, "name").text(), "LongUnderwLines");
        EXPECT_EQ(field(g, 2, "dialog_file").text(), "simulations");
    }
}

}  // namespace
}  // namespace vk
