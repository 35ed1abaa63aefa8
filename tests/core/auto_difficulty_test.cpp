/*
 * Checks how the difficulty moves: one step down after a death when a room has taken too long, one
 * step up after a quick first win or ahead of an unplayed boss room, and freely when the player
 * sets it. The tests write their conditions straight into the progress globals and the level
 * table, call the function under test, then compare its result, the globals and what the fixture's
 * hooks recorded. A test that runs a table of cases uses one game for them, so what one case
 * changes has to be put back before the next case's own setup runs.
 */
#include "core/auto_difficulty.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/room_order_shells.hpp"
#include "harness.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

// Play time is kept in the level table as frames, while the limit and the time since the last
// change are globals in seconds. A limit of 150 s is therefore met at 150 * 60 = 9000 frames.
constexpr int64_t fps = 60;

// The difficulty's globals back at their first values between the cases of a table.
void reset_progress_values(Globals& pg) {
    pg.save_difficulty = 0;
    pg.save_auto_difficulty = true;
    pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = -1;
    pg.save_difficulty_selection_unlocked = false;
    pg.save_exploration_mode = false;
    pg.save_pump_is_inverted = false;
    // Far more than the 90 s that have to pass between two changes, so the waiting time holds
    // nothing back unless a case sets a shorter one.
    pg.difficulty_was_last_changed_before = 10000;
    pg.difficulty_was_last_changed_by_ai = false;
    pg.difficulty_was_last_changed_by_human = true;
    pg.difficulty_was_last_changed_in_direction = 0;
    // A limit so high that no play time used here passes it. A case that expects a lowering has to
    // set its own limit after this reset.
    pg.reduce_difficulty_after = 10000000;
    pg.conveyor_belt_speed = 0;
}

// A game with the room order and a fresh level table; every hook of the difficulty is recorded.
struct AutoDifficultyTest : ::testing::Test {
    // The harness owns the game and the two references below point into it, so it has to be
    // declared first: members are built in the order of declaration.
    test::Harness h;
    Game& g = h.g();
    Globals& pg = progress_globals(g);
    // Saves written to the slot since the fixture was made (each write takes the next save id).
    int64_t saves_before = 0;
    int saves() { return static_cast<int>(g.state<Globals>().save_id - saves_before); }
    std::vector<std::string> achievements;
    std::vector<std::pair<int, int>> announced;  // direction, save_difficulty when announced
    std::vector<int> styler_backup, styler_set_by_ai;
    // The answer the fake room gives when asked for its dontRestartLevelOnDifficultyChange marker.
    // The hook reads it at each call, so a test can switch it after the fixture is built.
    bool marker = false;

    AutoDifficultyTest() {
        // The rooms have to be registered before any name can be looked up, which includes the
        // member initialisers of fixtures derived from this one.
        test::register_room_shells(g);
        level_dat_ini(g);
        ProgressHooks& k = progress_hooks(g);
        k.set_achievement = [this](const std::string& id) { achievements.push_back(id); };
        // The difficulty is read at the moment of the call, so the recorded pair shows whether the
        // announcement came before or after the value changed.
        test::install_fake<test::FakeVoice>(g).event_auto_difficulty_change = [this](Game&, int dir) {
            announced.emplace_back(dir, pg.save_difficulty);
        };
        k.set_levelstyler_difficulty_backup = [this](int d) { styler_backup.push_back(d); };
        k.set_levelstyler_difficulty_set_by_ai = [this](int d) { styler_set_by_ai.push_back(d); };
        k.room_has_dont_restart_marker = [this] { return marker; };
    }
    // An unknown name fails the test but does not stop it, and the caller still gets no_room back.
    RoomId id(const std::string& name) {
        RoomId r = g.room_id(name);
        EXPECT_NE(r, no_room) << name;
        return r;
    }
    // Under which run a win is filed depends on save_pump_is_inverted at the time of the call, so
    // that flag has to be set before this is used.
    void beat(const std::vector<std::string>& rooms, int d) {
        for (const auto& r : rooms) level_dat_set_beaten_on_diff(g, id(r), d);
    }
};

// ---------------------------------------------------------------- the time limit

TEST_F(AutoDifficultyTest, TimeLimitExamples) {
    // A group of rooms won at the same difficulty. With water_run set, the wins are entered as
    // wins of the water run.
    struct Beaten {
        std::vector<std::string> rooms;
        int d;
        bool water_run = false;
    };
    struct Case {
        std::string label;
        std::vector<Beaten> beaten;
        int playing;
        double limit_s;
    };
    // Challenge rooms in a fixed list, so that a case can take the whole of it or its first five.
    const std::vector<std::string> ten = {"A_03_hello_spikes", "A_04_parcour", "A_05_parcour", "A_06_conveyor_tower",
                                          "A_07_conveyor_tower", "A_08_shooter", "A_09_shooter", "A_10_boss_fight",
                                          "B_01_laser_intro", "B_02_dance_intro"};
    const std::vector<std::string> five(ten.begin(), ten.begin() + 5);
    // Two beaten rooms count by their sum, 1 + 1 = 2, while three count by their mean, (3 + 0 + 0)
    // / 3 = 1. The limit is held between 45 and 300 s, and at difficulties 0 and 1 it is then
    // doubled, which is how ten rooms on 3 give 2 * 300 = 600 s when playing 1 but a plain 270 s
    // when playing 3.
    const Case cases[] = {
        {"new game on 0: 70, doubled", {}, 0, 140},
        {"five rooms beaten on 2, playing 2", {{five, 2}}, 2, 170},
        {"two rooms beaten on 1 add up to 2, playing 1", {{{"A_03_hello_spikes", "A_04_parcour"}, 1}}, 1, 440},
        {"ten rooms beaten on 3, playing 1: clamped, doubled", {{ten, 3}}, 1, 600},
        {"ten rooms beaten on 3, playing 3", {{ten, 3}}, 3, 270},
        {"one on 3 and one on 2 add up to 5, playing 2: 880 clamped",
         {{{"A_03_hello_spikes"}, 3}, {{"A_04_parcour"}, 2}}, 2, 300},
        {"three rooms take the mean: 3, 0, 0 playing 1",
         {{{"A_03_hello_spikes"}, 3}, {{"A_04_parcour", "A_05_parcour"}, 0}}, 1, 260},
        {"nothing beaten, playing 3: clamped up", {}, 3, 45},
        {"a tower-defence room counts", {{{"D_06_tower_defense_intro"}, 1}}, 1, 180},
        {"story and puzzle rooms do not count", {{{"S_01_lights", "A_12_puzzle_tutorial"}, 3}}, 0, 140},
        {"water-run wins do not count", {{{"A_03_hello_spikes", "A_04_parcour"}, 3, true}}, 0, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh table for each case, or the wins of earlier cases would add to the sum or the
        // mean.
        level_dat_ini(g);
        for (const Beaten& b : c.beaten) {
            pg.save_pump_is_inverted = b.water_run;
            beat(b.rooms, b.d);
        }
        // Back to the normal run before the limit is worked out, so that a water-run win is seen
        // from outside that run.
        pg.save_pump_is_inverted = false;
        pg.save_difficulty = c.playing;
        EXPECT_DOUBLE_EQ(difficulty_reaction_time_calc(g), c.limit_s);
    }
}

// ---------------------------------------------------------------- the lowered difficulty

TEST_F(AutoDifficultyTest, TargetDifficulty) {
    // Each case changes one thing of a base that does lower the difficulty, so an unchanged 2 is
    // the effect of that one thing. Both limits are tested at their edge: 90 s since the last
    // change is enough and 89.9 s is not, while 9000 frames of play are still within 150 s and
    // 9001 are over it.
    struct Case {
        std::string label;
        std::function<void(AutoDifficultyTest&)> setup;
        int want;
    };
    // Base: difficulty 2, an unbeaten challenge room, 100 s since the last change, 200 s played
    // against a limit of 150 s: one step down.
    const Case cases[] = {
        {"base", [](AutoDifficultyTest&) {}, 1},
        {"automatic difficulty off", [](AutoDifficultyTest& t) { t.pg.save_auto_difficulty = false; }, 2},
        {"difficulty 0 stays 0", [](AutoDifficultyTest& t) { t.pg.save_difficulty = 0; }, 0},
        {"89.9 s after a change", [](AutoDifficultyTest& t) { t.pg.difficulty_was_last_changed_before = 89.9; }, 2},
        {"90 s after a change", [](AutoDifficultyTest& t) { t.pg.difficulty_was_last_changed_before = 90; }, 1},
        {"just in the limit",
         [](AutoDifficultyTest& t) { level_dat_set_autodiff_playtime(t.g, t.id("A_06_conveyor_tower"), 150 * fps); }, 2},
        {"one frame over the limit",
         [](AutoDifficultyTest& t) { level_dat_set_autodiff_playtime(t.g, t.id("A_06_conveyor_tower"), 150 * fps + 1); },
         1},
        {"hours over the limit: still one step",
         [](AutoDifficultyTest& t) { level_dat_set_autodiff_playtime(t.g, t.id("A_06_conveyor_tower"), 36000 * fps); },
         1},
        {"room beaten on 0", [](AutoDifficultyTest& t) { level_dat_set_beaten_on_diff(t.g, t.id("A_06_conveyor_tower"), 0); },
         2},
        {"room beaten only in the water run",
         [](AutoDifficultyTest& t) {
             // The flag is raised only while the win is entered. Afterwards the room still counts
             // as unbeaten in the normal run, so the step down to 1 stays due, even though the win
             // was on 3.
             t.pg.save_pump_is_inverted = true;
             level_dat_set_beaten_on_diff(t.g, t.id("A_06_conveyor_tower"), 3);
             t.pg.save_pump_is_inverted = false;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        level_dat_ini(g);
        reset_progress_values(pg);
        pg.save_difficulty = 2;
        pg.difficulty_was_last_changed_before = 100;
        pg.reduce_difficulty_after = 150;
        RoomId room = id("A_06_conveyor_tower");
        level_dat_set_autodiff_playtime(g, room, 200 * fps);
        // Runs after the base values are in place, because it overrides some of them.
        c.setup(*this);
        EXPECT_EQ(get_target_difficulty(g, room), c.want);
    }
}

// Every room gets 200 s of play against a limit of 150 s, so only the kind of room decides. The
// tower-defence and the boss room step down to 1, while story, puzzle, test, menu and editor rooms
// keep 2.
TEST_F(AutoDifficultyTest, TargetDifficultyActsOnlyInChallengeAndTowerDefenceRooms) {
    pg.save_difficulty = 2;
    pg.difficulty_was_last_changed_before = 100;
    pg.reduce_difficulty_after = 150;
    const std::pair<const char*, int> rooms[] = {
        {"D_07_tower_defense", 1}, {"X_12_boss_P2", 1},     {"S_02_consciousness", 2}, {"A_12_puzzle_tutorial", 2},
        {"T_04_before_test", 2},   {"RoomOfHats", 2},       {"bonus_puzzle_2paths", 2}, {"level_select", 2},
        {"level_editor_play_mode", 2},
    };
    for (const auto& [name, want] : rooms) {
        level_dat_set_autodiff_playtime(g, id(name), 200 * fps);
        EXPECT_EQ(get_target_difficulty(g, id(name)), want) << name;
    }
}

TEST_F(AutoDifficultyTest, TargetDifficultyWithoutARoomAsksForTheCurrentRoom) {
    pg.save_difficulty = 3;
    pg.difficulty_was_last_changed_before = 100;
    pg.reduce_difficulty_after = 150;
    // Just one second over the limit, and booked on this room alone. The room entered later has no
    // play time of its own, so there the answer goes back to 3.
    level_dat_set_autodiff_playtime(g, id("C_03_fish_mania"), 151 * fps);
    g.start(id("C_03_fish_mania"));
    EXPECT_EQ(get_target_difficulty(g), 2);
    g.goto_room(id("C_04_jellyfish_and_currents"));
    // The change of room gets a frame to take effect before the current room is asked for again.
    h.frames(1);
    EXPECT_EQ(get_target_difficulty(g), 3);
}

// ---------------------------------------------------------------- the player's change

TEST_F(AutoDifficultyTest, PlayersChangeSavesAndTellsTheStyler) {
    g.start(id("B_05_bomb_mania"));
    // Cleared first, so that finding it true below proves that the player's change set it.
    pg.difficulty_was_last_changed_by_human = false;
    set_difficulty(g, 3);
    EXPECT_EQ(pg.save_difficulty, 3);
    EXPECT_TRUE(pg.difficulty_was_last_changed_by_human);
    EXPECT_EQ(styler_backup, std::vector<int>{3});
    EXPECT_EQ(saves(), 1);
    // The same value saves again.
    set_difficulty(g, 3);
    EXPECT_EQ(saves(), 2);
    // Outside the menu room the player's change earns no achievement, and it is not announced in
    // any case: the announcement belongs to the automatic changes.
    EXPECT_TRUE(achievements.empty());
    EXPECT_TRUE(announced.empty());
}

// The same call as in the test before, made while the current room is the menu. The room is what
// brings the achievement, and the change is still saved once.
TEST_F(AutoDifficultyTest, PlayersChangeInThePauseMenuIsAnAchievement) {
    g.start(id("menu"));
    set_difficulty(g, 0);
    EXPECT_EQ(achievements, std::vector<std::string>{"KNOW_YOUR_LIMITS"});
    EXPECT_EQ(saves(), 1);
}

TEST_F(AutoDifficultyTest, ConveyorSpeedByDifficulty) {
    // The speed is 2 * (difficulty + 1), so 2 on the lowest and 8 on the highest.
    const double want[] = {2, 4, 6, 8};
    for (int d = 0; d < 4; ++d) {
        pg.save_difficulty = d;
        EXPECT_DOUBLE_EQ(get_difficulty_conveyor_speed(g), want[d]) << d;
    }
}

// ---------------------------------------------------------------- deaths

TEST_F(AutoDifficultyTest, AttemptsCountOnlyAtOneDifficulty) {
    RoomId r = id("B_06_disco_conveyor");
    pg.save_difficulty = 1;
    autodiff_book_attempt(g, r, 100);
    autodiff_book_attempt(g, r, 50);
    EXPECT_EQ(level_dat_get_autodiff_playtime(g, r), 150);
    EXPECT_EQ(level_dat_get_autodiff_difficulty(g, r), 1);
    // Booking at another difficulty starts the room's count over: the 150 frames played on 1 are
    // dropped and only the 30 played on 2 remain. Time spent on an easier setting thus never
    // counts against a harder one.
    pg.save_difficulty = 2;
    autodiff_book_attempt(g, r, 30);
    EXPECT_EQ(level_dat_get_autodiff_playtime(g, r), 30);
    EXPECT_EQ(level_dat_get_autodiff_difficulty(g, r), 2);
}

// A death that is due for a lowering: 200 s played on 2 against a limit of 150 s, with the last
// change 100 s back.
struct AutoDifficultyDeathTest : AutoDifficultyTest {
    RoomId room = id("A_07_conveyor_tower");
    AutoDifficultyDeathTest() {
        pg.save_difficulty = 2;
        pg.difficulty_was_last_changed_before = 100;
        pg.reduce_difficulty_after = 150;
        // Booked after save_difficulty is set, since the attempt is filed under the difficulty in
        // force at that moment.
        autodiff_book_attempt(g, room, 200 * fps);
    }
};

TEST_F(AutoDifficultyDeathTest, LongPlayLowersByOneStepAfterTheAnnouncement) {
    EXPECT_TRUE(auto_difficulty_after_death(g, room));
    // Direction -1 with the old value 2 shows that the announcement is made before the difficulty
    // drops to 1.
    EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{-1, 2}}));
    EXPECT_EQ(pg.save_difficulty, 1);
    // The room's count is emptied and filed under the new difficulty, so the player gets the full
    // time again on 1.
    EXPECT_EQ(level_dat_get_autodiff_playtime(g, room), 0);
    EXPECT_EQ(level_dat_get_autodiff_difficulty(g, room), 1);
    EXPECT_EQ(pg.difficulty_was_last_changed_before, 0);
    EXPECT_TRUE(pg.difficulty_was_last_changed_by_ai);
    EXPECT_FALSE(pg.difficulty_was_last_changed_by_human);
    EXPECT_EQ(pg.difficulty_was_last_changed_in_direction, -1);
    EXPECT_EQ(styler_set_by_ai, std::vector<int>{1});

    // The next death comes within 90 seconds of the change: no further step.
    autodiff_book_attempt(g, room, 400 * fps);
    // However long the attempt was, the time since the last change stands at 0, which is below the
    // 90 s needed.
    EXPECT_FALSE(auto_difficulty_after_death(g, room));
    EXPECT_EQ(pg.save_difficulty, 1);
}

// Each case removes one condition from the fixture's lowering, and nothing at all may then change:
// not the difficulty, the time since the last change or the booked difficulty, and nobody is told.
TEST_F(AutoDifficultyDeathTest, NoLoweringInTheWaterRunWithTheMarkerOrWithoutTheAutomaticDifficulty) {
    const std::pair<const char*, std::function<void(AutoDifficultyDeathTest&)>> cases[] = {
        {"water run", [](AutoDifficultyDeathTest& t) { t.pg.save_pump_is_inverted = true; }},
        {"dontRestartLevelOnDifficultyChange", [](AutoDifficultyDeathTest& t) { t.marker = true; }},
        {"automatic difficulty off", [](AutoDifficultyDeathTest& t) { t.pg.save_auto_difficulty = false; }},
        {"within the limit", [](AutoDifficultyDeathTest& t) { level_dat_set_autodiff_playtime(t.g, t.room, 100 * fps); }},
    };
    for (const auto& [label, setup] : cases) {
        SCOPED_TRACE(label);
        // Only what the setups touch is put back. The difficulty and the records need no reset,
        // since a refused lowering leaves them as they were.
        pg.save_pump_is_inverted = false;
        pg.save_auto_difficulty = true;
        marker = false;
        level_dat_set_autodiff_playtime(g, room, 200 * fps);
        setup(*this);
        EXPECT_FALSE(auto_difficulty_after_death(g, room));
        EXPECT_EQ(pg.save_difficulty, 2);
        EXPECT_EQ(level_dat_get_autodiff_difficulty(g, room), 2);
        EXPECT_EQ(pg.difficulty_was_last_changed_before, 100);
        EXPECT_TRUE(announced.empty());
        EXPECT_TRUE(styler_set_by_ai.empty());
    }
}

// ---------------------------------------------------------------- wins

// A first win of a challenge room at difficulty 1, with the levels-till-increase count at 1 and
// the last change 100 s back; the play time and deaths are those of the whole room.
struct AutoDifficultyWinTest : AutoDifficultyTest {
    // The count of 1 is used up by the win under test, which brings it to 0 and lets the raise
    // through.
    AutoDifficultyWinTest() {
        pg.save_difficulty = 1;
        pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 1;
        pg.difficulty_was_last_changed_before = 100;
        pg.difficulty_was_last_changed_by_ai = false;
    }
    // Books the room's whole play at the current difficulty, as deaths and the win would.
    void played(RoomId r, double seconds, int deaths) {
        // The cast drops any part of a frame, so 59.9 s stays below the 60 s edge.
        auto frames = static_cast<int64_t>(seconds * fps);
        level_dat_add_playtime(g, r, frames);
        level_dat_add_deaths(g, r, deaths);
        // The same frames go into the room's total and into its count for the current difficulty.
        // The two have to agree for a quick win, since a difference means that part of the play
        // was at another difficulty.
        autodiff_book_attempt(g, r, frames);
    }
    // With plain false the win is one through an exit marker. The room ahead is taken from the
    // room order, so a boss raise could also apply here if that room were an unplayed boss.
    AutoRaise win(RoomId r, bool plain = true) { return auto_difficulty_after_win(g, {r, plain, room_after_in_order(g, r)}); }
};

// Under 60 s a win is quick whatever the deaths, so 59.9 s with 100 deaths raises. From 60 s to
// just under 180 s it may have 3 deaths at most: 70 s with 3 raises, with 4 it does not. From 180
// s on even a win without a death is too slow.
TEST_F(AutoDifficultyWinTest, QuickFirstWinExamples) {
    struct Case {
        double seconds;
        int deaths;
        bool raises;
    };
    const Case cases[] = {
        {50, 10, true},  {59.9, 100, true}, {70, 4, false}, {70, 3, true},
        {60, 10, false}, {179.9, 3, true}, {180, 0, false}, {600, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.deaths) + " deaths");
        level_dat_ini(g);
        reset_progress_values(pg);
        pg.save_difficulty = 1;
        pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 1;
        pg.difficulty_was_last_changed_before = 100;
        announced.clear();
        RoomId r = id("B_03_laser_balls");
        played(r, c.seconds, c.deaths);
        EXPECT_EQ(win(r), c.raises ? AutoRaise::quick_first_win : AutoRaise::none);
        EXPECT_EQ(pg.save_difficulty, c.raises ? 2 : 1);
        EXPECT_EQ(announced.size(), c.raises ? 1u : 0u);
    }
}

TEST_F(AutoDifficultyWinTest, QuickFirstWinRaisesWithItsBookkeeping) {
    RoomId r = id("B_03_laser_balls");
    played(r, 40, 0);
    ASSERT_EQ(win(r), AutoRaise::quick_first_win);
    // Announced while the old difficulty still stood.
    EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(pg.save_difficulty, 2);
    // The win lowered the count from 1 to 0, and the raise then set it to 2, so further wins have
    // to come before the next quick raise.
    EXPECT_EQ(pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 2);
    EXPECT_EQ(pg.difficulty_was_last_changed_before, 0);
    EXPECT_TRUE(pg.difficulty_was_last_changed_by_ai);
    EXPECT_FALSE(pg.difficulty_was_last_changed_by_human);
    EXPECT_EQ(pg.difficulty_was_last_changed_in_direction, 1);
    EXPECT_EQ(styler_set_by_ai, std::vector<int>{2});
}

// The count afterwards tells two kinds of refusal apart. Where the win does not count at all
// (water run, story room, editor level, exit marker) it stays at 1. Where the win counts but
// something else forbids the raise, it still goes down to 0. A raise sets it to 2.
TEST_F(AutoDifficultyWinTest, WhatStopsTheQuickWinRaise) {
    struct Case {
        std::string label;
        std::string room;
        bool plain;
        std::function<void(AutoDifficultyWinTest&, RoomId)> setup;
        AutoRaise want;
        int levels_after;  // the levels-till-increase count after the win
    };
    auto none = [](AutoDifficultyWinTest&, RoomId) {};
    const Case cases[] = {
        {"the base case raises", "B_03_laser_balls", true, none, AutoRaise::quick_first_win, 2},
        {"a tower-defence room raises", "D_07_tower_defense", true, none, AutoRaise::quick_first_win, 2},
        {"already on 3", "B_03_laser_balls", true, [](AutoDifficultyWinTest& t, RoomId) { t.pg.save_difficulty = 3; },
         AutoRaise::none, 0},
        {"count still above 0 after this win", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId) { t.pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 2; },
         AutoRaise::none, 1},
        {"water run", "B_03_laser_balls", true, [](AutoDifficultyWinTest& t, RoomId) { t.pg.save_pump_is_inverted = true; },
         AutoRaise::none, 1},
        {"beaten before", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId r) { level_dat_set_beaten_on_diff(t.g, r, 0); }, AutoRaise::none, 0},
        {"story room", "S_12_nested_sim", true, none, AutoRaise::none, 1},
        {"editor level", "level_editor_play_mode", true, none, AutoRaise::none, 1},
        {"through an exit marker", "B_03_laser_balls", false, none, AutoRaise::none, 1},
        {"automatic difficulty off", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId) { t.pg.save_auto_difficulty = false; }, AutoRaise::none, 0},
        {"dontRestartLevelOnDifficultyChange", "B_03_laser_balls", true, [](AutoDifficultyWinTest& t, RoomId) { t.marker = true; },
         AutoRaise::none, 0},
        {"the player changed it 50 s ago", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId) { t.pg.difficulty_was_last_changed_before = 50; }, AutoRaise::none, 0},
        {"the AI changed it 50 s ago", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId) {
             // Only a recent change by the player holds the raise back. After one by the AI the
             // same 50 s are no obstacle.
             t.pg.difficulty_was_last_changed_before = 50;
             t.pg.difficulty_was_last_changed_by_ai = true;
         },
         AutoRaise::quick_first_win, 2},
        {"part of the play at another difficulty", "B_03_laser_balls", true,
         [](AutoDifficultyWinTest& t, RoomId r) { level_dat_set_autodiff_playtime(t.g, r, 20 * fps); }, AutoRaise::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        level_dat_ini(g);
        reset_progress_values(pg);
        pg.save_difficulty = 1;
        pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 1;
        pg.difficulty_was_last_changed_before = 100;
        marker = false;
        announced.clear();
        RoomId r = id(c.room);
        played(r, 30, 1);
        // Runs after the play is booked, so a case can alter the record: one sets the count for
        // this difficulty to 20 s while the room's total stays at 30 s.
        c.setup(*this, r);
        // Read after the setup, because one case starts from 3 instead of 1.
        int before = pg.save_difficulty;
        EXPECT_EQ(win(r, c.plain), c.want);
        EXPECT_EQ(pg.save_difficulty, c.want == AutoRaise::none ? before : before + 1);
        EXPECT_EQ(pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, c.levels_after);
    }
}

TEST_F(AutoDifficultyWinTest, UnplayedBossRoomAheadRaisesWithoutAComment) {
    RoomId r = id("A_09_shooter"), boss = id("A_10_boss_fight");
    played(r, 400, 20);  // far too slow for a quick win
    // The boss room is passed in directly. With 400 s and 20 deaths the quick win is ruled out, so
    // the raise can only come from the unplayed boss ahead.
    EXPECT_EQ(auto_difficulty_after_win(g, {r, true, boss}), AutoRaise::before_boss);
    EXPECT_EQ(pg.save_difficulty, 2);
    EXPECT_EQ(pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 2);
    // Unlike the quick win, this raise is not announced to the player, though the styler is still
    // told the new difficulty.
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(styler_set_by_ai, std::vector<int>{2});
}

// This raise is less strict than the quick win: it also works from story rooms, through exit
// markers and in the water run. It does need the automatic difficulty on and a boss room ahead
// that has never been played, and a single frame of play there is enough to stop it.
TEST_F(AutoDifficultyWinTest, BossRoomRaiseCases) {
    struct Case {
        std::string label;
        std::string room, next;
        bool plain;
        std::function<void(AutoDifficultyWinTest&)> setup;
        AutoRaise want;
        int difficulty_after;
    };
    auto none = [](AutoDifficultyWinTest&) {};
    // In the last case both raises would apply. The quick win is the one reported, and the
    // difficulty ends at 2, not 3.
    const Case cases[] = {
        {"from a story room", "S_BeforeFinalBoss", "X_11_boss_P1", true, none, AutoRaise::before_boss, 2},
        {"through an exit marker", "C_13_before_boss", "C_14_underw_boss_fight", false, none, AutoRaise::before_boss, 2},
        {"at 3 it stays 3", "S_BeforeFinalBoss", "X_11_boss_P1", true,
         [](AutoDifficultyWinTest& t) { t.pg.save_difficulty = 3; }, AutoRaise::before_boss, 3},
        {"also in the water run", "S_BeforeFinalBoss", "X_11_boss_P1", true,
         [](AutoDifficultyWinTest& t) { t.pg.save_pump_is_inverted = true; }, AutoRaise::before_boss, 2},
        {"boss room played before", "S_BeforeFinalBoss", "X_11_boss_P1", true,
         [](AutoDifficultyWinTest& t) { level_dat_add_playtime(t.g, t.id("X_11_boss_P1"), 1); }, AutoRaise::none, 1},
        {"automatic difficulty off", "S_BeforeFinalBoss", "X_11_boss_P1", true,
         [](AutoDifficultyWinTest& t) { t.pg.save_auto_difficulty = false; }, AutoRaise::none, 1},
        {"next room no boss", "S_BeforeFinalBoss", "X_01_glitchy_spikes", true, none, AutoRaise::none, 1},
        {"a quick first win into a boss room raises once", "A_09_shooter", "A_10_boss_fight", true,
         [](AutoDifficultyWinTest& t) { t.pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 0; },
         AutoRaise::quick_first_win, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        level_dat_ini(g);
        reset_progress_values(pg);
        pg.save_difficulty = 1;
        pg.difficulty_was_last_changed_before = 100;
        announced.clear();
        RoomId r = id(c.room);
        played(r, 30, 0);
        c.setup(*this);
        // The next room comes from the case and not from the room order, so any pair of rooms can
        // be tried.
        EXPECT_EQ(auto_difficulty_after_win(g, {r, c.plain, id(c.next)}), c.want);
        EXPECT_EQ(pg.save_difficulty, c.difficulty_after);
        // The bookkeeping is done for either kind of raise, even when the difficulty was already 3
        // and could not go higher.
        if (c.want != AutoRaise::none) {
            EXPECT_EQ(pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 2);
            EXPECT_EQ(pg.difficulty_was_last_changed_before, 0);
            EXPECT_EQ(pg.difficulty_was_last_changed_in_direction, 1);
        }
    }
}

}  // namespace
}  // namespace vk
