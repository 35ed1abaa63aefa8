// player_victory: what a win books and where it leads.
#include <gtest/gtest.h>

#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/progress_globals.hpp"
#include "core/room_transition.hpp"
#include "runtime/by_name.hpp"
#include "player/player_victory.hpp"
#include "seam_fakes.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

// The whole game in one room of the shipped order, with the game's own exit markers.
struct WinRoom {
    test::Harness h{true};
    Game& g = h.g();
    int comments = 0;

    explicit WinRoom(const std::string& room, int difficulty = 0) {
        test::install_fake<test::FakeVoice>(g).event_win = [this](Game&) { ++comments; };
        g.start(g.room_id(room));
        // Only the room's place in the order counts here, not its layout.
        const std::vector<Instance*> placed = g.instances();
        for (Instance* i : placed)
            if (!i->persistent) g.destroy(i, false);
        // The persistent controller starts an empty game when it is created (the snail creates it
        // in a room without one), so it comes first and the save values are set after it.
        ensure_controller(g);
        level_dat_ini(g);
        progress_globals(g).save_difficulty = difficulty;
        g.create<player>(500, 500, "Player");
    }
    // The fade the win asked for, or nullptr.
    level_transition* fade() { return g.first<level_transition>(); }
    RoomId fade_target() {
        level_transition* t = fade();
        return t ? t->target_room : no_room;
    }
    player* p() { return find_player(g); }
    Instance* marker(const char* kind, const std::string& target) {
        Instance* m = g.create_by_name(kind, 500, 500, "Instances");
        set_field(*m, "go_to_room", static_cast<double>(g.room_id(target)));
        return m;
    }
};

TEST(PlayerVictory, TheDecisionTable) {
    struct Case {
        const char* what;
        const char* room;
        const char* marker;  // nullptr: none
        const char* target;
        int difficulty;
        int seconds_played;
        int deaths;
        // expected
        bool comment;
        int beaten_on;
        int difficulty_after;
        int levels_counter;
    } cases[] = {
        {"quick first win, many deaths", "A_03_hello_spikes", nullptr, "A_04_parcour", 0, 50, 10, true, 0, 1, 2},
        {"slower, few deaths", "A_03_hello_spikes", nullptr, "A_04_parcour", 0, 70, 4, true, 0, 0, -2},
        {"three minutes", "A_03_hello_spikes", nullptr, "A_04_parcour", 0, 180, 0, true, 0, 0, -2},
        {"a plain exit marker", "A_03_hello_spikes", "go_to_room_marker", "test_flat", 0, 50, 10, false, -1, 0, -1},
        {"the victory marker", "A_03_hello_spikes", "go_to_room_victory", "test_flat", 0, 50, 10, true, 0, 1, 2},
        {"a story room", "S_01_lights", nullptr, "S_02_consciousness", 1, 20, 0, true, 1, 1, -1},
        {"before an unplayed boss room, through a marker", "A_09_shooter", "go_to_room_marker", "A_10_boss_fight", 1,
         400, 0, false, -1, 2, 2},
        {"before a boss room at the top difficulty", "A_09_shooter", nullptr, "A_10_boss_fight", 3, 400, 0, true, 3, 3,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinRoom w(c.room, c.difficulty);
        const RoomId room = w.g.room();
        if (c.marker) w.marker(c.marker, c.target);
        level_dat_add_deaths(w.g, room, c.deaths);
        w.p()->active_time = c.seconds_played * 60 - 50;
        player_victory(w.g);
        EXPECT_EQ(w.comments, c.comment ? 1 : 0);
        EXPECT_EQ(level_dat_get_playtime(w.g, room), c.seconds_played * 60);
        EXPECT_EQ(level_dat_get_beaten_on_diff(w.g, room), c.beaten_on);
        EXPECT_EQ(progress_globals(w.g).save_difficulty, c.difficulty_after);
        EXPECT_EQ(progress_globals(w.g).save_levels_you_have_to_beat_till_difficulty_can_be_increased_again,
                  c.levels_counter);
        EXPECT_DOUBLE_EQ(w.p()->victory, 0);
        // Fifteen frames later the snail asks for the fade to the target.
        w.h.frames(14);
        EXPECT_EQ(w.fade(), nullptr);
        w.h.frames(1);
        EXPECT_EQ(w.fade_target(), w.g.room_id(c.target));
    }
}

TEST(PlayerVictory, OnceAndNeverWithoutASnail) {
    WinRoom w("A_03_hello_spikes");
    const RoomId room = w.g.room();
    player_victory(w.g);
    player_victory(w.g);
    EXPECT_EQ(level_dat_get_playtime(w.g, room), 50);
    EXPECT_EQ(w.comments, 1);
    // Dead snails do not win, and with no snail there is nothing to win.
    WinRoom d("A_03_hello_spikes");
    d.p()->dead = 3;
    player_victory(d.g);
    EXPECT_DOUBLE_EQ(d.p()->victory, -1);
    d.g.destroy(d.p());
    player_victory(d.g);
    EXPECT_EQ(level_dat_get_playtime(d.g, d.g.room()), 0);
}

TEST(PlayerVictory, AVictoryDelayHoldsTheRoomWhileItLasts) {
    WinRoom w("A_03_hello_spikes");
    Instance* delay = w.g.create<victory_delay>(0, 0, "Instances");
    delay->alarm[0] = 100;
    player_victory(w.g);
    w.h.frames(99);
    EXPECT_EQ(w.fade(), nullptr);
    w.h.frames(1);
    EXPECT_EQ(w.fade_target(), w.g.room_id("A_04_parcour"));
    // The fade darkens over its 50 frames, and the room changes while it is black.
    w.h.frames(transition_steps);
    EXPECT_EQ(w.g.room_name(), "A_04_parcour");
}

TEST(PlayerVictory, SpeedrunTrainingReplaysTheRoomUnlessOnALevelSelectMarker) {
    for (bool on_marker : {false, true}) {
        SCOPED_TRACE(on_marker);
        WinRoom w("A_03_hello_spikes");
        test::all_rooms_made(w.g);
        w.g.state<Globals>().save_speedrun_training_mode = true;
        if (on_marker) w.marker("go_to_lvl_select", "level_select");
        const int64_t first = w.p()->id();
        player_victory(w.g);
        w.h.frames(15);
        EXPECT_EQ(w.fade_target(), w.g.room_id(on_marker ? "level_select" : "A_03_hello_spikes"));
        w.h.frames(transition_steps);
        EXPECT_EQ(w.g.room_name(), on_marker ? "level_select" : "A_03_hello_spikes");
        if (!on_marker) {
            ASSERT_NE(w.p(), nullptr);
            EXPECT_GT(w.p()->id(), first) << "the room started again";
        }
    }
}

TEST(PlayerVictory, LeavingTheRoomWinsButNotThroughTheHubsTop) {
    for (const char* room : {"test_flat", "level_select", "AngerManagementRoom"}) {
        SCOPED_TRACE(room);
        test::SnailRoom r(room);
        if (!r.p()) r.g.create<player>(500, 500, "Player");
        player* p = r.p();
        p->y = -100;  // out through the top
        r.frames();
        EXPECT_EQ(p->victory >= 0, std::string(room) == "test_flat");
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(PlayerVictory, AShortcutExitShowsItsBannerAlsoInSpeedrunTraining) {
    struct Case {
        const char* marker;
        bool shortcut;
        bool training;
        const char* target;  // where the fade leads
    };
    const Case cases[] = {
        {"go_to_room_marker", true, false, "A_12_puzzle_tutorial"},
        {"go_to_room_marker", false, false, "A_12_puzzle_tutorial"},
        {"go_to_lvl_select", true, true, "level_select"},  // training: the level-select marker's own fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + (c.shortcut ? " shortcut" : "") + (c.training ? " training" : ""));
        WinRoom w("A_03_hello_spikes");
        test::all_rooms_made(w.g);
        w.g.state<Globals>().save_speedrun_training_mode = c.training;
        Instance* m = w.marker(c.marker, c.target);
        set_field(*m, "is_shortcut", c.shortcut);
        player_victory(w.g);
        w.h.frames(15);
        ASSERT_NE(w.fade(), nullptr);
        EXPECT_EQ(w.fade_target(), w.g.room_id(c.target));
        EXPECT_EQ(w.fade()->bUsingShortcut, c.shortcut);
    }
}

}  // namespace
}  // namespace vk
