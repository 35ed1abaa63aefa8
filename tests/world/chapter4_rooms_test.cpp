// The fourth chapter's rooms as the game's own setup starts them: each configured entry is placed,
// of a kind with the field it sets, and holds the configured value; the gates and the AI follow the
// difficulty and the water run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_victory.hpp"
#include "runtime/kind.hpp"
#include "world/room_entries.hpp"

namespace vk {
namespace {

Instance* entry(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    return nullptr;
}

// Starts ROOM at a difficulty, dry or in the water run, the way the pause menu's change does.
void start(test::Harness& h, const char* room, int difficulty = 0, bool water = false) {
    test::start_room_at(h, room, difficulty, water, 2);
}

std::set<int> entries(Game& g) { return test::entries_present(g); }

struct Setting {
    const char* room;
    int entry;
    const char* field;
    test::EntryValue value;  // a room field reads as the room's name
};

TEST(Chapter4Rooms, EachConfiguredEntryHoldsItsValue) {
    const Setting settings[] = {
        {"D_01_start", 0, "lookdir", 1.0},
        {"D_01_start", 1, "go_to_room", "D_06_tower_defense_intro"},
        {"D_01_start", 2, "go_to_room", "D_02_jumpyjumpy"},
        {"D_01_start", 3, "name", "TDLevelsEntry"},
        {"D_01_start", 4, "dialog_file", "evil"},
        {"D_02_jumpyjumpy", 0, "lookdir", 1.0},
        {"D_02_jumpyjumpy", 1, "cam_target_offset_x", -200.0},
        {"D_02_jumpyjumpy", 1, "cam_target_offset_y", 200.0},
        {"D_02_jumpyjumpy", 2, "vl_intro", "levelstart_D02_jumpyjumpy"},
        {"D_03_falling_spikes", 0, "lookdir", -1.0},
        {"D_03_falling_spikes", 2, "cam_target_offset_x", -200.0},
        {"D_03_falling_spikes", 2, "cam_target_offset_y", 0.0},
        {"D_03_falling_spikes", 3, "cam_target_offset_x", 150.0},
        {"D_03_falling_spikes", 3, "cam_target_offset_y", -150.0},
        {"D_03_falling_spikes", 4, "cam_target_offset_x", 150.0},
        {"D_03_falling_spikes", 4, "cam_target_offset_y", -200.0},
        {"D_03_falling_spikes", 5, "cam_target_offset_x", 125.0},
        {"D_03_falling_spikes", 5, "cam_target_offset_y", -200.0},
        {"D_03_falling_spikes", 6, "cam_target_offset_x", 100.0},
        {"D_03_falling_spikes", 6, "cam_target_offset_y", -300.0},
        {"D_04_jumpyjumpy2", 0, "lookdir", 1.0},
        {"D_04_jumpyjumpy2", 2, "cam_target_offset_x", 200.0},
        {"D_04_jumpyjumpy2", 2, "cam_target_offset_y", -100.0},
        {"D_04_jumpyjumpy2", 3, "cam_target_offset_x", 200.0},
        {"D_04_jumpyjumpy2", 3, "cam_target_offset_y", -50.0},
        {"D_04_jumpyjumpy2", 4, "cam_target_offset_x", 200.0},
        {"D_04_jumpyjumpy2", 4, "cam_target_offset_y", -50.0},
        {"D_04_jumpyjumpy2", 5, "cam_target_offset_x", 200.0},
        {"D_04_jumpyjumpy2", 5, "cam_target_offset_y", -100.0},
        {"D_04_jumpyjumpy2", 6, "name", "DropBetweenSpikes"},
        {"D_04_jumpyjumpy2", 6, "range", 500.0},
        {"D_05_bubble_platforming", 0, "lookdir", 1.0},
        {"D_05_bubble_platforming", 2, "vl_intro", "levelstart_D05_bubbleplat"},
        {"D_05_bubble_platforming", 3, "go_to_room", "D_05_bubble_climbing"},
        {"D_05_bubble_platforming", 4, "go_to_room", "D_06_ball_game_intro"},
        {"D_05_bubble_platforming", 5, "cam_target_offset_x", 150.0},
        {"D_05_bubble_platforming", 5, "cam_target_offset_y", 0.0},
        {"D_05_bubble_platforming", 6, "cam_target_offset_x", 250.0},
        {"D_05_bubble_platforming", 6, "cam_target_offset_y", 0.0},
        {"D_05_bubble_climbing", 0, "lookdir", 1.0},
        {"D_05_bubble_climbing", 1, "name", "GoingDownMan"},
        {"D_09_bubbles", 0, "lookdir", 1.0},
        {"D_09_bubbles", 1, "vl_intro", "levelstart_D09_bubbles"},
        {"D_15_after_boss", 0, "lookdir", 1.0},
        {"D_15_after_boss", 1, "dialog_file", "ethical_questions"},
    };
    std::string room;
    for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(s.room) + " entry " + std::to_string(s.entry) + " " + s.field);
        test::Harness h(true);
        Game& g = h.g();
        start(h, s.room);
        ASSERT_EQ(g.room_name(), s.room);
        test::expect_entry_value(g, entry(g, s.entry), s.field, s.value);
    }
}

// The fork's two exits are both open at every difficulty and in the water run: no gate removes one.
TEST(Chapter4Rooms, TheForkKeepsBothRoadsEverywhere) {
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(std::to_string(d) + (water ? " water" : ""));
            test::Harness h(true);
            start(h, "D_01_start", d, water);
            const std::set<int> e = entries(h.g());
            for (int k = 0; k <= 4; ++k) EXPECT_EQ(e.count(k), 1u) << k;
        }
}

double field(Game& g, int n, const char* name) {
    Instance* i = entry(g, n);
    if (!i) {
        ADD_FAILURE() << "no entry " << n;
        return 0;
    }
    return g.kinds.find_field(i->kind(), name)->get(*i).real();
}

// The AI of a room looks further ahead in the water run by the room's own addition, at every
// difficulty, and keeps its trap chances there.
TEST(Chapter4Rooms, TheAILooksFurtherAheadInTheWaterRun) {
    const struct {
        const char* room;
        int ai_entry;
        double added;
        const char* trap;
        double chance;
    } rooms[] = {
        {"D_03_falling_spikes", 1, 5, "setting_ice_spike_down_probability", 0.15},
        {"D_04_jumpyjumpy2", 1, 10, "setting_ground_spike_probability", 0.005},
    };
    for (const auto& r : rooms)
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(std::string(r.room) + " at difficulty " + std::to_string(d));
            test::Harness dry(true), wet(true);
            start(dry, r.room, d, false);
            start(wet, r.room, d, true);
            const double horizon = field(dry.g(), r.ai_entry, "setting_calculate_frames_ahead");
            EXPECT_GT(horizon, 0);
            EXPECT_EQ(field(wet.g(), r.ai_entry, "setting_calculate_frames_ahead"), horizon + r.added);
            EXPECT_DOUBLE_EQ(field(dry.g(), r.ai_entry, r.trap), r.chance);
            EXPECT_DOUBLE_EQ(field(wet.g(), r.ai_entry, r.trap), r.chance);
        }
}

// The gates of bubble platforming: the spike at the far end of the second ledge goes in the water
// run, the near-end spikes come from difficulty 2, the roof spikes over the bubble chain at 3, and
// the spare bubble in the chain stands only at 0. Everything else stays.
TEST(Chapter4Rooms, BubblePlatformingGatesFollowTheDifficultyAndTheWaterRun) {
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(std::to_string(d) + (water ? " water" : ""));
            test::Harness h(true);
            start(h, "D_05_bubble_platforming", d, water);
            const std::set<int> e = entries(h.g());
            std::set<int> want = {0, 2, 3, 4, 5, 6};
            if (!water) want.insert(1);
            if (d >= 2) want.insert({7, 8});
            if (d >= 3) want.insert({9, 10});
            if (d == 0) want.insert(11);
            EXPECT_EQ(e, want);
        }
}

// Where each way out of bubble platforming leads: the high opening into the secret climb, the floor's
// opening on to the ball game, and leaving anywhere else (off every marker) into the climb too, the
// room after it in the order.
TEST(Chapter4Rooms, BubblePlatformingLeadsIntoTheClimbAwayFromItsExits) {
    test::Harness h(true);
    Game& g = h.g();
    start(h, "D_05_bubble_platforming");
    player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    const struct {
        double x, y;
        const char* room;
    } ways[] = {
        {3850, 220, "D_05_bubble_climbing"},
        {3850, 1000, "D_06_ball_game_intro"},
        {1500, -60, "D_05_bubble_climbing"},
        {-60, 820, "D_05_bubble_climbing"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(std::to_string(w.x) + "," + std::to_string(w.y));
        p->x = w.x;
        p->y = w.y;
        EXPECT_EQ(victory_target(g, *p).room, g.room_id(w.room));
    }
}

}  // namespace
}  // namespace vk
