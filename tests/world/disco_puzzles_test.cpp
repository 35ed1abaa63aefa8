// The third chapter's later disco puzzles as the game's own setup starts them, dry and in the water
// run: each door follows the antenna the room means it to (a door binds to the nearest antenna, so a
// moved part silently rewires a puzzle), nothing is powered at the start, only the configured
// antennas start corrupted, each generator's line reaches its door only link by link (each link fits
// and no antenna of the line can be skipped, or the puzzle solves itself), each corruption has a
// hiding place that cannot hand it on, and the rooms' configured entries. The recorded ways through
// are lines of data/inputs/rooms/replays.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/maths.hpp"
#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/kind.hpp"
#include "world/room_entries.hpp"

namespace vk {
namespace {

using test::antenna_at;
using test::field;
using test::wire_fits;

using test::Dump;
using test::Point;
struct Puzzle {
    const char* room;
    std::vector<double> door_x;
    std::vector<Point> door_antenna;        // the antenna each door must follow, in door order
    std::vector<std::vector<Point>> lines;  // generator, the antennas in turn, the door's antenna
    std::vector<Point> corrupted;
    std::vector<Dump> dumps;
};

const Puzzle puzzles[] = {
    {"BonusPuzzle_CloseItUp",
     {1320, 360},
     {{1140, 2100}, {600, 1020}},
     {{{420, 2100}, {720, 2100}, {1140, 2100}}, {{1440, 1020}, {1020, 1020}, {600, 1020}}},
     {{720, 2100}, {1020, 1020}},
     {{{720, 2100}, {930, 1850}, {1140, 2100}}, {{1020, 1020}, {870, 850}, {600, 1020}}}},
    {"B_14_disco_puzzle_02",
     {1800, 3360},
     {{1680, 1020}, {2955, 600}},
     {{{360, 1020}, {705, 840}, {1680, 1020}}, {{2100, 1020}, {2700, 420}, {2955, 600}}},
     {},
     {}},
    {"B_15_disco_puzzle_03", {3000}, {{2325, 780}}, {{{300, 1020}, {615, 780}, {2325, 780}}}, {}, {}},
};

void start(test::Harness& h, const char* room, bool water) { test::start_room(h, room, water); }

TEST(DiscoPuzzles, DoorsFollowTheirAntennasAndEachLineIsLaidLinkByLink) {
    for (const Puzzle& pz : puzzles)
        for (bool water : {false, true}) {
            SCOPED_TRACE(std::string(pz.room) + (water ? " in the water run" : " dry"));
            test::Harness h(true);
            Game& g = h.g();
            start(h, pz.room, water);
            player* p = find_player(g);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->underwater, water) << "the disco rooms are flooded in the water run only";
            test::expect_doors_follow(g, pz.door_x, pz.door_antenna);
            for (const auto& line : pz.lines) test::expect_line_link_by_link(g, line);
            test::expect_corruption(g, pz.corrupted, pz.dumps, false);
        }
}

// The third puzzle's two roads: the pillar's antenna sees the snail all along the high road but not
// in the tunnel under the block, so a wire carried by the low road is lost there.
TEST(DiscoPuzzles, TheLongLineKeepsThePillarInSightOnlyByTheHighRoad) {
    test::Harness h(true);
    Game& g = h.g();
    start(h, "B_15_disco_puzzle_03", false);
    antenna* pillar = antenna_at(g, 615, 780);
    ASSERT_NE(pillar, nullptr);
    const Point high_road[] = {{990, 760}, {1350, 760}, {1680, 760}, {2000, 760}, {2300, 760}};
    for (const Point& q : high_road)
        EXPECT_TRUE(validate_line(g, pillar->wire_x(), pillar->wire_y(), q.x, q.y)) << q.x;
    const Point tunnel[] = {{2100, 1000}, {2300, 1000}};
    for (const Point& q : tunnel)
        EXPECT_FALSE(validate_line(g, pillar->wire_x(), pillar->wire_y(), q.x, q.y)) << q.x;
}

TEST(DiscoPuzzles, TheRoomsConfiguredEntries) {
    {
        SCOPED_TRACE("BonusPuzzle_CloseItUp");
        test::Harness h(true);
        Game& g = h.g();
        start(h, "BonusPuzzle_CloseItUp", false);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 1, "name").text(), "CloseItUp");
        EXPECT_TRUE(field(g, 2, "corrupted").truthy());
        EXPECT_TRUE(field(g, 3, "corrupted").truthy());
        EXPECT_EQ(field(g, 4, "cam_target_offset_x").real(), 0);
        EXPECT_EQ(field(g, 4, "cam_target_offset_y").real(), -200);
        EXPECT_EQ(field(g, 5, "cam_target_offset_x").real(), 0);
        EXPECT_EQ(field(g, 5, "cam_target_offset_y").real(), 0);
        EXPECT_EQ(field(g, 6, "dialog_file").text(), "new_life");
        EXPECT_EQ(field(g, 7, "dialog_file").text(), "approval");
    }
    {
        SCOPED_TRACE("B_14_disco_puzzle_02");
        test::Harness h(true);
        Game& g = h.g();
        start(h, "B_14_disco_puzzle_02", false);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 1, "name").text(), "DifferentConnectors");
        EXPECT_EQ(field(g, 2, "dialog_file").text(), "out_of_control");
    }
    {
        SCOPED_TRACE("B_15_disco_puzzle_03");
        test::Harness h(true);
        Game& g = h.g();
        start(h, "B_15_disco_puzzle_03", false);
        ASSERT_NE(find_player(g), nullptr);
        EXPECT_EQ(find_player(g)->lookdir, 1);
        EXPECT_EQ(field(g, 1, "dialog_file").text(), "metal_angels");
        EXPECT_EQ(field(g, 2, "name").text(), "LongLines");
    }
}

}  // namespace
}  // namespace vk
