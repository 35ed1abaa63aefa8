// The fourth chapter's later underwater puzzles as the game's own setup starts them, dry and in the
// water run: the snail swims in the dry run and walks in the water run, each door follows the antenna
// the room means it to (a door binds to the nearest antenna, so a moved part silently rewires a
// puzzle), and each generator's wire reaches its door only through every floating antenna of its
// line, one after another (each link fits, no antenna of the line can be skipped). Then the rooms'
// configured entries and where their ways out lead. The recorded ways through are lines of
// data/inputs/rooms/replays.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/level_table.hpp"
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
struct Puzzle {
    const char* room;
    std::vector<double> door_x;
    std::vector<Point> door_antenna;        // the antenna each door must follow, in door order
    std::vector<std::vector<Point>> lines;  // generator, the antennas in turn, the door's antenna
};

const Puzzle puzzles[] = {
    {"C_18_underw_puzzle_03",
     {1500},
     {{1320, 1020}},
     {{{360, 1020}, {620, 780}, {1060, 600}, {1320, 1020}}}},
};

void start(test::Harness& h, const char* room, bool water) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(3);
}

TEST(LateUnderwaterPuzzles, DoorsFollowTheirAntennasAndEachLinePassesEveryFloatingAntenna) {
    for (const Puzzle& pz : puzzles)
        for (bool water : {false, true}) {
            SCOPED_TRACE(std::string(pz.room) + (water ? " in the water run" : " dry"));
            test::Harness h(true);
            Game& g = h.g();
            start(h, pz.room, water);
            player* p = find_player(g);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->underwater, !water) << "the snail swims in the dry run and walks in the water run";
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
        }
}

TEST(LateUnderwaterPuzzles, TheRoomsConfiguredEntriesAndWaysOut) {
    SCOPED_TRACE("C_18_underw_puzzle_03");
    test::Harness h(true);
    Game& g = h.g();
    start(h, "C_18_underw_puzzle_03", false);
    ASSERT_NE(find_player(g), nullptr);
    EXPECT_EQ(find_player(g)->lookdir, 1);
    EXPECT_EQ(field(g, 1, "name").text(), "BlockedByUnderwCurrent");
    EXPECT_EQ(static_cast<RoomId>(field(g, 2, "go_to_room").real()), g.room_id("C_19_underw_puzzle_04"));
    EXPECT_EQ(static_cast<RoomId>(field(g, 3, "go_to_room").real()), g.room_id("bonus_puzzle_connectthrough"));
    EXPECT_FALSE(field(g, 2, "is_shortcut").truthy());
    EXPECT_FALSE(field(g, 3, "is_shortcut").truthy());
    // Won away from both markers, the room leads on to the next of the order: the bonus puzzle.
    EXPECT_EQ(room_after_in_order(g, g.room_id("C_18_underw_puzzle_03")), g.room_id("bonus_puzzle_connectthrough"));
}

}  // namespace
}  // namespace vk
