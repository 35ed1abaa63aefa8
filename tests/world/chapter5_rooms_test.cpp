// The last chapter's story and challenge rooms as the game's own setup starts them: each configured
// entry is placed, of a kind with the field it sets, and holds the configured value; the repeating
// history counts its laps through its own exit.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/globals.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"
#include "world/room_config.hpp"
#include "world/room_entries.hpp"

namespace vk {
namespace {

using test::field;

Instance* placed(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    return nullptr;
}

// Starts ROOM as if the snail came in from FROM (no room: started on its own).
void enter(test::Harness& h, const char* room, const char* from = nullptr) {
    Game& g = h.g();
    Globals& gl = progress_globals(g);
    gl.coming_from_room = gl.room_before = from ? g.room_id(from) : no_room;
    g.start(g.room_id(room));
    h.frames(2);
}

struct Setting {
    const char* room;
    int entry;
    const char* field;
    test::EntryValue value;  // a room field reads as the room's name
};

TEST(Chapter5Rooms, EachConfiguredEntryHoldsItsValue) {
    const Setting settings[] = {
        {"S_14_repeat_history", 0, "lookdir", 1.0},
        {"S_14_repeat_history", 0, "lookdir_start", 1.0},
        {"S_14_repeat_history", 1, "keyword", "story_timeline_event_01"},
        {"S_14_repeat_history", 2, "keyword", "story_timeline_event_02"},
        {"S_14_repeat_history", 3, "keyword", "story_timeline_event_03"},
        {"S_14_repeat_history", 4, "keyword", "story_timeline_event_04"},
        {"S_14_repeat_history", 6, "keyword", "story_timeline_event_05"},
        {"S_14_repeat_history", 5, "cam_target_offset_x", 500.0},
        {"S_14_repeat_history", 5, "cam_target_offset_y", 0.0},
        {"S_14_repeat_history", 7, "go_to_room", "S_14_repeat_history"},
        {"S_14_repeat_history", 7, "is_shortcut", 0.0},
        {"S_14_repeat_history", 9, "dialog_file", "first_simulations"},
        {"x_07_underw_madness", 0, "lookdir", 1.0},
        {"x_07_underw_madness", 1, "vl_intro", "levelstart_X07_madness"},
        {"x_08_underw_crazyness", 0, "lookdir", 1.0},
        {"x_08_underw_crazyness", 1, "vl_intro", "levelstart_X08_underwcraziness"},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(s.room) + " entry " + std::to_string(s.entry) + " " + s.field);
        test::Harness h(true);
        Game& g = h.g();
        enter(h, s.room);
        ASSERT_EQ(g.room_name(), s.room);
        test::expect_entry_value(g, placed(g, s.entry), s.field, s.value);
    }
}

// Every way into the repeating history but its own exit starts the loop again: the pedestal of the
// first simulations and the seal of the way on. The first lap through the hole lifts the seal and
// shows the strange war; later laps show no pedestal.
TEST(Chapter5Rooms, TheRepeatingHistoryCountsItsLaps) {
    for (const char* from : {"D_19_puzzle_4", "D_17_puzzle_2", "level_select"}) {
        SCOPED_TRACE(std::string("coming from ") + from);
        test::Harness h(true);
        Game& g = h.g();
        enter(h, "S_14_repeat_history", from);
        ASSERT_EQ(g.room_name(), "S_14_repeat_history");
        EXPECT_EQ(g.state<HistoryLaps>().laps, 0);
        ASSERT_NE(placed(g, 9), nullptr);
        EXPECT_EQ(field(g, 9, "dialog_file").text(), "first_simulations");
        EXPECT_NE(placed(g, 8), nullptr) << "the way on stays sealed";
        EXPECT_TRUE(exists_named(g, "manual_door")) << "the first visit keeps the door";

        // The lap: the snail drops into the hole under "today", which leads back into the room.
        const char* expected[] = {"the_strange_war", nullptr, nullptr};
        for (int lap = 1; lap <= 3; ++lap) {
            SCOPED_TRACE("lap " + std::to_string(lap));
            player* p = find_player(g);
            ASSERT_NE(p, nullptr);
            p->x = p->xprevious = 5220;
            p->y = p->yprevious = 1000;
            int frames = 0;
            while (g.state<HistoryLaps>().laps != lap && frames < 400) {
                h.frames(1);
                ++frames;
            }
            h.frames(2);
            ASSERT_EQ(g.room_name(), "S_14_repeat_history");
            ASSERT_EQ(g.state<HistoryLaps>().laps, lap) << "the hole leads back into the room";
            EXPECT_EQ(placed(g, 8), nullptr) << "a lap lifts the seal";
            EXPECT_FALSE(exists_named(g, "manual_door")) << "the timeline took the door away";
            if (expected[lap - 1]) {
                ASSERT_NE(placed(g, 9), nullptr);
                EXPECT_EQ(field(g, 9, "dialog_file").text(), expected[lap - 1]);
            } else {
                EXPECT_EQ(placed(g, 9), nullptr) << "no pedestal after the second lap";
            }
        }

        // Leaving for the level select and coming back starts the loop over.
        enter(h, "S_14_repeat_history", "level_select");
        EXPECT_EQ(g.state<HistoryLaps>().laps, 0);
        EXPECT_NE(placed(g, 8), nullptr);
        ASSERT_NE(placed(g, 9), nullptr);
        EXPECT_EQ(field(g, 9, "dialog_file").text(), "first_simulations");
    }
}

}  // namespace
}  // namespace vk
