// The second chapter's rooms as the game's own setup starts them: the puzzle tutorial's doors each
// follow the antenna the room means them to (a door binds to the nearest antenna, so a moved part
// silently rewires a puzzle), its last door cannot be powered without the floating antenna, its
// configured entries, and the rooms' recorded ways through in the water run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "harness.hpp"
#include "world/room_entries.hpp"
#include "headless/headless_run.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

using test::antenna_at;
using test::entry;
using test::field;
using test::wire_fits;

TEST(PuzzleRooms, TheTutorialsDoorsFollowTheAntennasBesideThemAndTheLastNeedsTheFloatingOne) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water run" : "dry");
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("A_12_puzzle_tutorial"));
        progress_globals(g).save_pump_is_inverted = water;
        g.restart_room();
        h.frames(3);
        // Door (its x) and the antenna it must follow (its position).
        const struct {
            double door_x, antenna_x, antenna_y;
        } wiring[] = {{1800, 1440, 1020}, {3720, 3030, 660}, {5580, 5400, 1020}};
        std::vector<door*> doors;
        g.each<door>([&](door& d) { doors.push_back(&d); });
        ASSERT_EQ(doors.size(), std::size(wiring));
        for (size_t k = 0; k < doors.size(); ++k) {
            SCOPED_TRACE("door at " + std::to_string(doors[k]->x));
            EXPECT_EQ(doors[k]->x, wiring[k].door_x);
            powerable_parent* a = doors[k]->antenna_of();
            ASSERT_NE(a, nullptr);
            EXPECT_NEAR(a->x, wiring[k].antenna_x, 4) << "the antenna jitters by a few pixels at most";
            EXPECT_NEAR(a->y, wiring[k].antenna_y, 4);
            EXPECT_FALSE(a->powered) << "nothing is wired at the start";
            EXPECT_FALSE(doors[k]->fully_open());
        }
        // The third generator cannot reach the last door's antenna: the wire must pass the floating one.
        power_generator* last_generator = nullptr;
        g.each<power_generator>([&](power_generator& p) { last_generator = &p; });
        antenna_floaty* floating = g.first<antenna_floaty>();
        ASSERT_NE(last_generator, nullptr);
        ASSERT_NE(floating, nullptr);
        const powerable_parent* last = doors.back()->antenna_of();
        const double straight = std::hypot(last->wire_x() - last_generator->wire_x(), last->wire_y() - last_generator->wire_y());
        EXPECT_GT(straight, last_generator->dragging_range);
        EXPECT_LT(std::hypot(floating->wire_x() - last_generator->wire_x(), floating->wire_y() - last_generator->wire_y()),
                  last_generator->dragging_range);
        EXPECT_LT(std::hypot(last->wire_x() - floating->wire_x(), last->wire_y() - floating->wire_y()),
                  floating->dragging_range);
        // The configured entries.
        player* p = find_player(g);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lookdir, 1);
        EXPECT_EQ(field(g, 1, "cam_target_offset_x").real(), 250);
        EXPECT_EQ(field(g, 1, "cam_target_offset_y").real(), 0);
        EXPECT_EQ(field(g, 2, "dialog_file").text(), "first_memories");
    }
}

TEST(PuzzleRooms, TheChillPuzzlesEntriesAndItsShortcut) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("A_13_chill_puzzle"));
    h.frames(2);
    EXPECT_EQ(field(g, 1, "name").text(), "FirstPuzzleRewardInB");
    EXPECT_EQ(static_cast<RoomId>(field(g, 2, "go_to_room").real()), g.room_id("S_11_brain_room"));
    EXPECT_TRUE(field(g, 2, "is_shortcut").truthy());
    const struct {
        int entry;
        double y;
    } cameras[] = {{3, -300}, {4, -100}, {5, -100}};
    for (const auto& c : cameras) {
        EXPECT_EQ(field(g, c.entry, "cam_target_offset_x").real(), 0) << c.entry;
        EXPECT_EQ(field(g, c.entry, "cam_target_offset_y").real(), c.y) << c.entry;
    }
    EXPECT_EQ(field(g, 6, "dialog_file").text(), "first_questions");
    EXPECT_EQ(field(g, 7, "loca_key").text(), "skip_puzzles");
    // The sign beside the shortcut has its text in the table (a missing key shows the key itself).
    h.frames(2);
    const std::string shown = field(g, 7, "text").text();
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, "skip_puzzles");
}

// The water run floods the dry rooms: each has a recorded way through swum, from its start.
TEST(PuzzleRooms, EachRoomIsLeftInTheWaterRunByItsRecording) {
    const struct {
        const char *room, *difficulty, *frames, *input, *exit_room, *state_hash;
    } runs[] = {
        {"A_12_puzzle_tutorial", "0", "830", "A_12_puzzle_tutorial_water.txt", "A_13_chill_puzzle", "c92c383ef295a218"},
        {"A_12_puzzle_tutorial", "3", "830", "A_12_puzzle_tutorial_water.txt", "A_13_chill_puzzle", "f6fddbf9ebbad275"},
        // The chill puzzle leads on to the second one; its shortcut skips both to the brain room.
        {"A_13_chill_puzzle", "0", "1400", "A_13_chill_puzzle_water.txt", "A_14_chill_puzzle", "5d4e3c32950bccca"},
        {"A_13_chill_puzzle", "3", "1400", "A_13_chill_puzzle_water.txt", "A_14_chill_puzzle", "77f9cb691254a994"},
        {"A_13_chill_puzzle", "0", "400", "A_13_chill_puzzle_shortcut.txt", "S_11_brain_room", "61b8a77238219243"},
        {"A_13_chill_puzzle", "3", "400", "A_13_chill_puzzle_shortcut.txt", "S_11_brain_room", "e8e562729a770b2f"},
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
