// The later underwater puzzles' configured entries and where their ways out lead (their doors and
// lines are checked with the other underwater puzzles'). The recorded ways through are lines of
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

void start(test::Harness& h, const char* room, bool water) { test::start_room(h, room, water); }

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
