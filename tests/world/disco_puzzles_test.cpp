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

struct Point {
    double x, y;
};
struct Dump {
    Point corrupted, dump, kept_from;  // the dump sees the corrupted antenna, not `kept_from`
};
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

void start(test::Harness& h, const char* room, bool water) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(3);
}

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
            std::vector<door*> doors;
            g.each<door>([&](door& d) { doors.push_back(&d); });
            ASSERT_EQ(doors.size(), pz.door_x.size());
            for (size_t k = 0; k < doors.size(); ++k) {
                SCOPED_TRACE("door at " + std::to_string(doors[k]->x));
                EXPECT_EQ(doors[k]->x, pz.door_x[k]);
                powerable_parent* a = doors[k]->antenna_of();
                ASSERT_NE(a, nullptr);
                EXPECT_NEAR(a->x, pz.door_antenna[k].x, 4);
                EXPECT_NEAR(a->y, pz.door_antenna[k].y, 4);
                EXPECT_FALSE(a->powered) << "nothing is wired at the start";
                EXPECT_FALSE(doors[k]->fully_open());
            }
            for (const auto& line : pz.lines) {
                SCOPED_TRACE("the line from the generator at " + std::to_string(line.front().x));
                std::vector<antenna*> nodes;
                for (const Point& q : line) nodes.push_back(antenna_at(g, q.x, q.y));
                ASSERT_EQ(std::count(nodes.begin(), nodes.end(), nullptr), 0);
                for (size_t i = 0; i < nodes.size(); ++i)
                    for (size_t j = i + 1; j < nodes.size(); ++j) {
                        SCOPED_TRACE("from " + std::to_string(i) + " to " + std::to_string(j));
                        if (j == i + 1)
                            EXPECT_TRUE(wire_fits(g, *nodes[i], *nodes[j])) << "each link of the line fits";
                        else
                            EXPECT_FALSE(wire_fits(g, *nodes[i], *nodes[j])) << "no antenna can be skipped";
                    }
            }
            size_t corrupted = 0;
            g.each<antenna>([&](antenna& a) { corrupted += a.corrupted ? 1 : 0; });
            EXPECT_EQ(corrupted, pz.corrupted.size()) << "only the configured antennas start corrupted";
            for (const Point& c : pz.corrupted) {
                antenna* a = antenna_at(g, c.x, c.y);
                if (a) {
                    EXPECT_TRUE(a->corrupted) << c.x;
                }
            }
            for (const Dump& d : pz.dumps) {
                SCOPED_TRACE("the corruption of the antenna at " + std::to_string(d.corrupted.x));
                antenna* from = antenna_at(g, d.corrupted.x, d.corrupted.y);
                antenna* dump = antenna_at(g, d.dump.x, d.dump.y);
                antenna* kept = antenna_at(g, d.kept_from.x, d.kept_from.y);
                if (!from || !dump || !kept) continue;
                EXPECT_TRUE(wire_fits(g, *from, *dump)) << "its wire reaches the hiding place";
                EXPECT_FALSE(wire_fits(g, *dump, *kept)) << "the hiding place cannot hand it on";
            }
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
