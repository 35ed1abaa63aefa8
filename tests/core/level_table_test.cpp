/*
 * Checks the level table: its fixed columns against the room order, and the calls that read and
 * change its saved columns. The fixture registers the rooms first and then builds the table with
 * `level_dat_ini`, because rows are matched to rooms by name. The tests then drive the
 * `level_dat_*` functions by room id and look at the columns, the save counter and the recorded
 * achievement names. Two flags in the progress globals steer many of the results:
 * `save_pump_is_inverted` sends wins to the underwater column, and `save_exploration_mode` makes
 * main rows read as open. Tests that need a clean table halfway through build it again, which puts
 * every saved column back to its starting values.
 */
#include "core/level_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/room_order_shells.hpp"
#include "harness.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

// A game with every room of the order registered and a freshly built level table. Saves and
// achievements are recorded.
struct LevelTableTest : ::testing::Test {
    // Must stay above `g`: members are initialised in declaration order, and `g` binds to the game
    // this harness owns.
    test::Harness h;
    Game& g = h.g();
    std::vector<std::string> order;
    // Saves written to the slot since the fixture was made (each write takes the next save id).
    int64_t saves_before = 0;
    // Counts saves as the distance the save id has moved since the constructor took its baseline,
    // so the save function needs no fake.
    int saves() { return static_cast<int>(g.state<Globals>().save_id - saves_before); }
    std::vector<std::string> achievements;

    // The order of steps matters. Rooms come before the table, which looks them up by name, and
    // the achievement hook is in place before the build. The save baseline and the emptied list
    // come last, so nothing that happens while building counts against a test.
    LevelTableTest() {
        order = test::register_room_shells(g);
        ProgressHooks& hooks = progress_hooks(g);
        hooks.set_achievement = [this](const std::string& id) { achievements.push_back(id); };
        level_dat_ini(g);
        saves_before = g.state<Globals>().save_id;
        achievements.clear();
    }
    // Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. A
    // misspelt room name therefore fails the test but still hands `no_room` to the caller.
    RoomId id(const std::string& name) {
        RoomId r = g.room_id(name);
        EXPECT_NE(r, no_room) << name;
        return r;
    }
    LevelTable& t() { return level_table(g); }
    // `no_room` is caught before `room_def`, so a missing next room shows up as the text "-1" in a
    // failed comparison instead of being looked up.
    std::string name_of(RoomId r) { return r == no_room ? "-1" : g.room_def(r)->name; }
    int count_of(const std::string& achievement) const {
        return static_cast<int>(std::count(achievements.begin(), achievements.end(), achievement));
    }
    // Every saved value of every row, for before/after comparisons.
    std::vector<double> saved_snapshot() {
        // Runs column by column, then row by row: 7 saved columns of 127 rows give 889 values. Two
        // snapshots can be compared directly because this order is the same each time.
        std::vector<double> v;
        for (auto c : LevelTable::saved_columns)
            for (size_t i = 0; i < t().rows(); ++i) v.push_back(t().saved_value(c, i));
        return v;
    }
};

// ---------------------------------------------------------------- room order

TEST_F(LevelTableTest, RoomOrderFileHasEveryRoomOnceAtItsFixedNumber) {
    // Stops here on an empty list, since the duplicate check below would otherwise pass without
    // looking at anything.
    ASSERT_FALSE(order.empty()) << "data/rooms/order.txt not found";
    std::set<std::string> seen;
    for (const auto& n : order) EXPECT_TRUE(seen.insert(n).second) << n << " stands twice in the room order";

    // Anchors on both sides of each place where the numbering could slip: the first table rooms,
    // the step around `RoomOfHaha` at 24, the last table room at 132 and the run of rooms behind
    // it up to 146. A room inserted or dropped in between moves at least one of them.
    const std::map<std::string, RoomId> fixed = {
        {"empty_start_room", 0},       {"T_01_first_contact", 5},           {"T_06_test_results", 13},
        {"S_01_lights", 14},           {"A_04_parcour", 23},                {"RoomOfHaha", 24},
        {"A_05_parcour", 25},          {"S_15_after_final_boss", 131},      {"S_15_after_final_bossSecr", 132},
        {"EndGameCredits", 133},       {"level_select", 134},               {"story_library", 135},
        {"end_of_game_story_file", 136}, {"AngerManagementRoom", 137},      {"level_spke_n_stop", 138},
        {"B_11_level_disco_boss_battle1", 139}, {"B_16_disco_puzzle_04x", 140}, {"B_17_disco_puzzle_05x", 141},
        {"TRAILER_SQUID", 142},        {"TRAILER_EXPLANATION", 143},        {"level_select_side", 144},
        {"community_campaign_lvlselect", 145}, {"the_elevator", 146},
    };
    for (const auto& [name, number] : fixed) EXPECT_EQ(g.room_id(name), number) << name;

    // The rooms outside the table stand at 1 to 4 or from 147 on, before the development rooms.
    const std::vector<std::string> outside = {"performance_check", "qelt_room", "studio_logo_room", "login_room",
                                              "disclaimer_photoepilepsy", "disclaimer_data", "difficulty_select",
                                              "disclaimer_playtest", "main_menu_dark", "menu", "empty_black_room",
                                              "level_editor", "level_editor_play_mode"};
    for (const auto& n : outside) {
        RoomId r = id(n);
        // The two ranges hold 4 + 9 = 13 numbers, exactly as many as there are names in the list,
        // so these rooms fill them completely.
        EXPECT_TRUE((r >= 1 && r <= 4) || (r >= 147 && r < 156)) << n << " at " << r;
    }
    // 156 rooms of the game, then the development and test rooms.
    ASSERT_GE(order.size(), 156u);
    // The game's rooms take numbers 0 to 155, which makes 156 the first number after them.
    EXPECT_EQ(g.room_id("demo_room"), 156);
}

// The message check covers the build done in the fixture's constructor, so a complete room order
// has to produce no complaint at all.
TEST_F(LevelTableTest, EveryTableRoomStandsInTheRoomOrderAtItsNumber) {
    EXPECT_TRUE(level_table_room_order_problems(g).empty());
    EXPECT_TRUE(g.messages().empty());
    ASSERT_EQ(t().rows(), 127u);
    for (size_t i = 0; i < t().rows(); ++i) {
        ASSERT_NE(t().li_lvldat_ids[i], no_room) << "row " << i;
        // The step from +5 to +6 is the gap left by `RoomOfHaha`, which has a number but no row.
        // Row 18 is room 23 (`A_04_parcour`), row 19 is room 25 (`A_05_parcour`), and row 126 is
        // room 132.
        EXPECT_EQ(t().li_lvldat_ids[i], static_cast<RoomId>(i < 19 ? i + 5 : i + 6)) << name_of(t().li_lvldat_ids[i]);
    }
    EXPECT_EQ(t().row_of(id("RoomOfHaha")), -1);
}

// A plain TEST rather than the fixture, because the fixture would register the full order before a
// room could be left out.
TEST(LevelTableRoomOrder, AMissingOrMisplacedRoomIsReportedOnce) {
    test::Harness h;
    Game& g = h.g();
    auto order = test::read_room_order(g);
    ASSERT_FALSE(order.empty());
    // Drop `RoomOfHaha`: every later room moves down by one.
    for (const auto& n : order)
        if (n != "RoomOfHaha") g.add_room(RoomDef{n});
    level_dat_ini(g);
    // The build sums up the trouble in a single message, however many rows are affected; the full
    // list comes from `level_table_room_order_problems`.
    ASSERT_EQ(g.messages().size(), 1u);
    EXPECT_NE(g.messages()[0].find("RoomOfHaha"), std::string::npos) << g.messages()[0];
    // With room 24 gone, row 19 finds its room at 24 instead of 25, and so on down to row 126 at
    // 131 instead of 132. That is 126 - 19 + 1 = 108 misplaced rows, plus one entry for the
    // missing room.
    EXPECT_EQ(level_table_room_order_problems(g).size(), 1u + 108u);  // RoomOfHaha and rows 19..126
    // The table still stands, keyed by the rooms as they are.
    EXPECT_EQ(level_dat_get_type(g, g.room_id("A_05_parcour")), level_type_challenge);
}

// This walk follows room numbers, not table rows, so it stops at `RoomOfHaha` and goes on past the
// end of the table. `level_dat_get_next_level` differs on both points.
TEST_F(LevelTableTest, NextRoomFollowsTheRoomOrderAroundRoomOfHaha) {
    EXPECT_EQ(name_of(room_after_in_order(g, id("A_04_parcour"))), "RoomOfHaha");
    EXPECT_EQ(name_of(room_after_in_order(g, id("RoomOfHaha"))), "A_05_parcour");
    EXPECT_EQ(name_of(room_after_in_order(g, id("S_15_after_final_bossSecr"))), "EndGameCredits");
    EXPECT_EQ(name_of(room_after_in_order(g, id("disclaimer_playtest"))), "T_01_first_contact");
    // The last registered room has nothing after it, and `no_room` must stay `no_room` rather than
    // be counted up to a real room.
    EXPECT_EQ(room_after_in_order(g, static_cast<RoomId>(g.rooms().size() - 1)), no_room);
    EXPECT_EQ(room_after_in_order(g, no_room), no_room);
}

// ---------------------------------------------------------------- the table's fixed columns

TEST_F(LevelTableTest, RowCountsByTypeChapterAndBoss) {
    std::map<int, int> by_type, by_chapter;
    std::vector<std::string> bosses;
    for (size_t i = 0; i < t().rows(); ++i) {
        ++by_type[t().li_lvldat_types[i]];
        ++by_chapter[t().li_lvldat_chapter[i]];
        if (t().li_lvldat_is_boss[i]) bosses.push_back(name_of(t().li_lvldat_ids[i]));
    }
    // The counts add up to 127. Types 0 to 3 are the 101 main rows and types 4 to 6 the 26 side
    // rows, the split that display numbers and exploration mode rely on.
    EXPECT_EQ(by_type, (std::map<int, int>{{0, 6}, {1, 25}, {2, 56}, {3, 14}, {4, 16}, {5, 5}, {6, 5}}));
    EXPECT_EQ(by_chapter, (std::map<int, int>{{1, 26}, {2, 24}, {3, 24}, {4, 29}, {5, 24}}));
    // Collected in row order, so this pins where the bosses stand relative to each other as well
    // as which rows they are.
    EXPECT_EQ(bosses, (std::vector<std::string>{"A_10_boss_fight", "B_11_level_disco_boss_battle",
                                                "C_14_underw_boss_fight", "D_14_tower_BOSS", "D_14_ball_boss",
                                                "X_11_boss_P1", "X_12_boss_P2"}));
    // Icons are shared between rows: 51 different names serve 127 rows.
    std::set<std::string> icons(t().li_lvldat_icons.begin(), t().li_lvldat_icons.end());
    EXPECT_EQ(icons.size(), 51u);
}

// Works out each display name again from the type and chapter columns, so a name typed wrongly in
// the table, or a row moved without renumbering, shows up at that row.
TEST_F(LevelTableTest, DisplayNumbersFollowFromTypesAndChapters) {
    // Main rows count per chapter from 01 behind the chapter digit; side rows count after their
    // main row from 1.
    int main_rows = 0, side_rows = 0, chapter = 0, main_in_chapter = 0, side_after_main = 0;
    std::string last_main;
    for (size_t i = 0; i < t().rows(); ++i) {
        int type = t().li_lvldat_types[i];
        // `chapter` starts at 0, which no row uses, so the first row also takes this branch and
        // begins its count from 1.
        if (t().li_lvldat_chapter[i] != chapter) {
            chapter = t().li_lvldat_chapter[i];
            main_in_chapter = 0;
        }
        char want[32];
        if (type <= level_type_puzzle) {
            ++main_rows;
            ++main_in_chapter;
            side_after_main = 0;
            // The leading digit is the chapter less one: the tenth main row of chapter 3 becomes
            // "210", and the first row of chapter 1 becomes "001".
            std::snprintf(want, sizeof want, "%d%02d", chapter - 1, main_in_chapter);
            last_main = want;
        } else {
            ++side_rows;
            ++side_after_main;
            // A side row borrows the number of the main row before it. The table's last row is the
            // first side row after "419", hence "419.1".
            std::snprintf(want, sizeof want, "%s.%d", last_main.c_str(), side_after_main);
        }
        EXPECT_EQ(t().li_lvldat_name[i], want) << name_of(t().li_lvldat_ids[i]);
    }
    EXPECT_EQ(main_rows, 101);
    EXPECT_EQ(side_rows, 26);
    EXPECT_EQ(t().li_lvldat_name.back(), "419.1");
}

TEST_F(LevelTableTest, UnlockableListsAndExplorationPoints) {
    std::set<std::string> points;
    int empty_lists = 0;
    for (size_t i = 0; i < t().rows(); ++i) {
        const auto& reaches = t().li_lvldat_unlockable_levels[i];
        if (reaches.empty()) {
            ++empty_lists;
            // A main row with an empty list would lead nowhere. Types from `level_type_secret` up
            // are the side rows, and 16 of those 26 are dead ends.
            EXPECT_GE(t().li_lvldat_types[i], level_type_secret) << "only side rows reach nothing";
        }
        for (RoomId r : reaches) {
            // The marker stands for whichever row follows this one, so the last row would have
            // nothing for it to point at.
            if (r == unlockable_next_row) {
                EXPECT_LT(i + 1, t().rows()) << "next on the last row";
            } else {
                // A room without a row reads as locked and ignores `level_dat_set_unlocked`.
                // Listed here, it would keep `level_dat_get_moretoexplore` true for good.
                EXPECT_GE(t().row_of(r), 0) << name_of(r) << " reached from row " << i << " has no row";
            }
        }
        const auto& p = t().li_lvldat_exploration_points[i];
        // With at most one point in a row and no name used twice, the 43 points counted below
        // belong to 43 different rows.
        EXPECT_LE(p.size(), 1u);
        for (const auto& n : p) EXPECT_TRUE(points.insert(n).second) << n << " twice";
    }
    EXPECT_EQ(empty_lists, 16);
    EXPECT_EQ(points.size(), 43u);

    // `T_02_first_jumpies` lists next, which is the side room `RoomOfHats`, and `T_03_first_lowjump` by name.
    std::vector<RoomId> t02 = t().li_lvldat_unlockable_levels[static_cast<size_t>(t().row_of(id("T_02_first_jumpies")))];
    // Entries are compared in stored order, and the marker comes back as it is: the column is not
    // resolved to real rooms.
    EXPECT_EQ(t02, (std::vector<RoomId>{id("T_03_first_lowjump"), unlockable_next_row}));
    EXPECT_EQ(name_of(level_dat_get_next_level(g, id("T_02_first_jumpies"))), "RoomOfHats");
    // `A_04_parcour` lists next and `A_05_parcour`, which are the same room.
    std::vector<RoomId> a04 = t().li_lvldat_unlockable_levels[static_cast<size_t>(t().row_of(id("A_04_parcour")))];
    EXPECT_EQ(a04, (std::vector<RoomId>{unlockable_next_row, id("A_05_parcour")}));
    // `RoomOfHaha` stands between the two by number, 23 and 25, but the next level is taken from
    // the next row and so passes over it.
    EXPECT_EQ(level_dat_get_next_level(g, id("A_04_parcour")), id("A_05_parcour"));
    std::vector<RoomId> s15 =
        t().li_lvldat_unlockable_levels[static_cast<size_t>(t().row_of(id("S_15_after_final_boss")))];
    EXPECT_EQ(s15, (std::vector<RoomId>{id("S_15_after_final_bossSecr")}));
    EXPECT_EQ(level_dat_get_exploration_points(g, id("T_01_secret_shortcut")), (std::vector<std::string>{"SecretPassage"}));
}

// ---------------------------------------------------------------- building and rebuilding

TEST_F(LevelTableTest, FreshTableHasNewRowValuesAndOnlyTheFirstRowUnlocked) {
    // Difficulties start at -1 because 0 is a real difficulty that a level can be beaten on.
    // Unlocking the first row while building must not open the difficulty menu either.
    for (size_t i = 0; i < t().rows(); ++i) {
        SCOPED_TRACE(name_of(t().li_lvldat_ids[i]));
        EXPECT_EQ(t().li_lvldat_deaths[i], 0);
        EXPECT_EQ(t().li_lvldat_playtime[i], 0);
        EXPECT_EQ(static_cast<bool>(t().li_lvldat_unlocked[i]), i == 0);
        EXPECT_EQ(t().li_lvldat_beaten_on_difficulty[i], -1);
        EXPECT_EQ(t().li_lvldat_beaten_on_difficulty_underwater[i], -1);
        EXPECT_EQ(t().li_lvldat_autodiff_playtime[i], 0);
        EXPECT_EQ(t().li_lvldat_autodiff_difficulty[i], -1);
    }
    EXPECT_FALSE(progress_globals(g).save_difficulty_selection_unlocked);
}

// Touches all seven saved columns, spread over two rows, so a column forgotten in the rebuild
// leaves a difference in the snapshot.
TEST_F(LevelTableTest, RebuildDuringAGameResetsEverySavedColumn) {
    std::vector<double> fresh = saved_snapshot();
    RoomId a05 = id("A_05_parcour"), x11 = id("X_11_boss_P1");
    level_dat_set_unlocked(g, a05);
    level_dat_set_unlocked(g, x11);
    level_dat_add_deaths(g, a05, 7);
    level_dat_add_playtime(g, a05, 900);
    level_dat_set_beaten_on_diff(g, a05, 2);
    // While this is set, a win is written to the underwater column. It is cleared right after the
    // one call that needs it.
    progress_globals(g).save_pump_is_inverted = true;
    level_dat_set_beaten_on_diff(g, x11, 1);
    progress_globals(g).save_pump_is_inverted = false;
    level_dat_set_autodiff_playtime(g, x11, 300);
    level_dat_set_autodiff_difficulty(g, x11, 2);
    // Guards the comparison further down: if the setters had done nothing, an unchanged snapshot
    // would prove nothing about the rebuild.
    ASSERT_NE(saved_snapshot(), fresh);

    level_dat_ini(g);
    EXPECT_EQ(saved_snapshot(), fresh);
    // The rebuild has to replace the rows; appending them would give 254.
    EXPECT_EQ(t().rows(), 127u);
    EXPECT_TRUE(level_dat_get_unlocked(g, id("T_01_first_contact")));
    EXPECT_FALSE(level_dat_get_unlocked(g, a05));
}

// ---------------------------------------------------------------- saved columns for the save file

TEST_F(LevelTableTest, SavedColumnsInFileOrderWithTheirSections) {
    std::vector<std::string> sections;
    for (auto c : LevelTable::saved_columns) sections.push_back(LevelTable::section_name(c));
    // Compares the whole list at once, so a section that is renamed, added, dropped or moved fails
    // here.
    EXPECT_EQ(sections, (std::vector<std::string>{
                            "Level Data: Deaths", "Level Data: Playtime", "Level Data: Unlocked",
                            "Level Data: Beaten On Difficulty", "Level Data: Beaten On Difficulty Underwater",
                            "Level Data: Autodiff-Playtime", "Level Data: Autodiff-Deaths"}));
}

TEST_F(LevelTableTest, SavedValuesFromAFileAreKeptInRange) {
    using C = LevelTable::Column;
    struct Case {
        C column;
        double in;
        double stored;
    };
    const double nan = std::nan("");
    // Values are rounded, then held to the column's range: 2.6 deaths become 3, difficulty 7
    // becomes 3 and -9 becomes -1. NaN and infinity turn into 0, while a huge finite count stops
    // at 9007199254740992, which is 2^53, the end of the range where a double holds every whole
    // number. For the unlocked flag exactly 0.5 still means locked.
    const Case cases[] = {
        {C::deaths, 12, 12},          {C::deaths, 2.6, 3},          {C::deaths, -5, 0},
        {C::deaths, nan, 0},          {C::deaths, 1e300, 9007199254740992.0},
        {C::playtime, 3600.4, 3600},  {C::playtime, INFINITY, 0},   {C::unlocked, 0.6, 1},
        {C::unlocked, 0.5, 0},        {C::beaten_on_difficulty, 2, 2}, {C::beaten_on_difficulty, 7, 3},
        {C::beaten_on_difficulty, -9, -1}, {C::beaten_on_difficulty_underwater, 1.2, 1},
        {C::autodiff_playtime, 120, 120}, {C::autodiff_difficulty, -0.4, 0}, {C::autodiff_difficulty, -3, -1},
    };
    const size_t row = 40;
    for (const Case& c : cases) {
        // Starts each case from fresh values, so a result cannot be left over from the case before
        // it.
        level_dat_ini(g);
        t().set_saved_value(c.column, row, c.in);
        EXPECT_EQ(t().saved_value(c.column, row), c.stored)
            << LevelTable::section_name(c.column) << " given " << c.in;
    }
}

// ---------------------------------------------------------------- rooms outside the table

TEST_F(LevelTableTest, RoomsOutsideTheTableGetTheFixedAnswers) {
    struct Case {
        std::string label;
        RoomId room;
        std::string name;  // level_dat_get_name
    };
    // Covers three ways to have no row: a registered room that the table leaves out, `no_room`,
    // and a number no room has. Only the name tells them apart, since a registered room answers
    // with its own name and the others with an empty string.
    const Case cases[] = {
        {"RoomOfHaha", id("RoomOfHaha"), "RoomOfHaha"},
        {"level_select", id("level_select"), "level_select"},
        {"empty_start_room", id("empty_start_room"), "empty_start_room"},
        {"no room", no_room, ""},
        {"a number past the order", 100000, ""},
    };
    progress_globals(g).save_exploration_mode = true;  // opens main rows only, never outside rooms
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(level_dat_get_type(g, c.room), -1);
        EXPECT_FALSE(level_dat_get_unlocked(g, c.room));
        EXPECT_FALSE(level_dat_get_unlocked_ignore_exploration_mode(g, c.room));
        EXPECT_EQ(level_dat_get_deaths(g, c.room), 0);
        EXPECT_EQ(level_dat_get_playtime(g, c.room), 0);
        EXPECT_EQ(level_dat_get_beaten_on_diff(g, c.room), -1);
        EXPECT_EQ(level_dat_get_beaten_on_diff_underw(g, c.room), -1);
        EXPECT_EQ(level_dat_get_autodiff_playtime(g, c.room), 0);
        EXPECT_EQ(level_dat_get_autodiff_difficulty(g, c.room), -1);
        EXPECT_EQ(level_dat_get_icon(g, c.room), "");
        EXPECT_EQ(level_dat_get_name(g, c.room), c.name);
        EXPECT_FALSE(level_dat_get_moretoexplore(g, c.room));
        EXPECT_EQ(level_dat_get_chapter(g, c.room), -1);
        EXPECT_EQ(level_dat_get_next_level(g, c.room), no_room);
        EXPECT_FALSE(level_dat_is_boss(g, c.room));
        EXPECT_TRUE(level_dat_get_exploration_points(g, c.room).empty());
    }
}

// `RoomOfHaha` (24) and 100000 both lie past `T_06_test_results` (13), yet the difficulty menu
// stays shut. The missing row has to stop the unlock before its side effects, not just before the
// write.
TEST_F(LevelTableTest, ChangesToRoomsOutsideTheTableDoNothing) {
    std::vector<double> before = saved_snapshot();
    for (RoomId r : {id("RoomOfHaha"), id("menu"), no_room, RoomId{100000}}) {
        level_dat_set_unlocked(g, r);
        level_dat_add_deaths(g, r, 3);
        level_dat_add_playtime(g, r, 60);
        level_dat_set_beaten_on_diff(g, r, 3);
        level_dat_set_autodiff_playtime(g, r, 60);
        level_dat_add_autodiff_playtime(g, r, 60);
        level_dat_set_autodiff_difficulty(g, r, 2);
    }
    EXPECT_EQ(saved_snapshot(), before);
    EXPECT_EQ(saves(), 0);
    EXPECT_TRUE(achievements.empty());
    EXPECT_FALSE(progress_globals(g).save_difficulty_selection_unlocked);
}

// This room has no row but still answers as a story room. Its name is the room's own until an
// editor supplies the level's name; the chapter stays -1 either way.
TEST_F(LevelTableTest, EditorPlayRoomReadsAsAStoryRoomWithTheLevelsName) {
    RoomId editor = id("level_editor_play_mode");
    EXPECT_EQ(level_dat_get_type(g, editor), level_type_story);
    EXPECT_EQ(level_dat_get_name(g, editor), "level_editor_play_mode");
    test::install_fake<test::FakeEditor>(g).level_name = [](Game&) { return std::string("Lava Lane"); };
    EXPECT_EQ(level_dat_get_name(g, editor), "Lava Lane");
    EXPECT_EQ(level_dat_get_chapter(g, editor), -1);
}

// ---------------------------------------------------------------- per-row changes

TEST_F(LevelTableTest, DeathsAndPlayTimesAddUpPerRoom) {
    // `other` is a second row left alone, which shows that the changes land on one row only.
    RoomId r = id("C_03_fish_mania"), other = id("C_04_jellyfish_and_currents");
    level_dat_add_deaths(g, r, 1);
    level_dat_add_deaths(g, r, 2);
    level_dat_add_playtime(g, r, 100);
    level_dat_add_playtime(g, r, 50);
    // Setting replaces the value and adding builds on it, so 40 and then 2 reads back as 42.
    level_dat_set_autodiff_playtime(g, r, 40);
    level_dat_add_autodiff_playtime(g, r, 2);
    level_dat_set_autodiff_difficulty(g, r, 3);
    EXPECT_EQ(level_dat_get_deaths(g, r), 3);
    EXPECT_EQ(level_dat_get_playtime(g, r), 150);
    EXPECT_EQ(level_dat_get_autodiff_playtime(g, r), 42);
    EXPECT_EQ(level_dat_get_autodiff_difficulty(g, r), 3);
    EXPECT_EQ(level_dat_get_deaths(g, other), 0);
    EXPECT_EQ(level_dat_get_playtime(g, other), 0);
    EXPECT_EQ(level_dat_get_autodiff_difficulty(g, other), -1);
    EXPECT_EQ(level_dat_get_name(g, r), "210");
    EXPECT_EQ(level_dat_get_icon(g, r), "fish");
    EXPECT_EQ(level_dat_get_chapter(g, r), 3);
}

// ---------------------------------------------------------------- unlocks

TEST_F(LevelTableTest, DifficultyMenuOpensOncePastTheTestResults) {
    // `T_06_test_results` itself is still too early; the first room behind it, `S_01_lights` at
    // 14, opens the menu and causes the one save.
    level_dat_set_unlocked(g, id("T_05_skill_test"));
    level_dat_set_unlocked(g, id("T_06_test_results"));
    EXPECT_TRUE(level_dat_get_unlocked(g, id("T_06_test_results")));
    EXPECT_FALSE(progress_globals(g).save_difficulty_selection_unlocked);
    EXPECT_EQ(saves(), 0);

    level_dat_set_unlocked(g, id("S_01_lights"));
    EXPECT_TRUE(progress_globals(g).save_difficulty_selection_unlocked);
    EXPECT_EQ(saves(), 1);

    // Only the change saves: later unlocks, the same room again included, do not.
    level_dat_set_unlocked(g, id("S_01_lights"));
    level_dat_set_unlocked(g, id("X_12_boss_P2"));
    EXPECT_EQ(saves(), 1);
}

TEST_F(LevelTableTest, MenuAlreadyOpenIsNotSavedAgain) {
    // The save hangs on the flag changing from off to on, so a room far past the threshold writes
    // nothing when the flag is already set.
    progress_globals(g).save_difficulty_selection_unlocked = true;
    level_dat_set_unlocked(g, id("A_03_hello_spikes"));
    EXPECT_EQ(saves(), 0);
}

TEST_F(LevelTableTest, ExplorationModeOpensMainRowsWithoutChangingTheStoredFlags) {
    // `S_01_lights` is a main row; the other two are side rows, which exploration mode leaves
    // closed until their own flag is set.
    RoomId lights = id("S_01_lights"), hats = id("RoomOfHats"), td = id("D_06_tower_defense_intro");
    progress_globals(g).save_exploration_mode = true;
    EXPECT_TRUE(level_dat_get_unlocked(g, lights));
    EXPECT_TRUE(level_dat_get_unlocked(g, id("X_12_boss_P2")));
    EXPECT_FALSE(level_dat_get_unlocked_ignore_exploration_mode(g, lights));
    EXPECT_FALSE(level_dat_get_unlocked(g, hats));
    EXPECT_FALSE(level_dat_get_unlocked(g, td));
    EXPECT_FALSE(level_dat_get_unlocked(g, id("bonus_puzzle_2paths")));
    level_dat_set_unlocked(g, hats);
    EXPECT_TRUE(level_dat_get_unlocked(g, hats));

    // Switching the mode off brings back the stored flags: `RoomOfHats` was really unlocked and
    // stays open, while `S_01_lights` was open through the mode alone.
    progress_globals(g).save_exploration_mode = false;
    EXPECT_FALSE(level_dat_get_unlocked(g, lights));
    EXPECT_TRUE(level_dat_get_unlocked(g, hats));
}

TEST_F(LevelTableTest, SeenItAllWhenTheLastRowOpens) {
    // Opens every row but the last, to show that 126 of 127 is not enough for the achievement.
    for (size_t i = 0; i + 1 < t().rows(); ++i) level_dat_set_unlocked(g, t().li_lvldat_ids[i]);
    EXPECT_EQ(count_of("YOUVE_SEEN_IT_ALL"), 0);
    level_dat_set_unlocked(g, t().li_lvldat_ids.back());
    EXPECT_EQ(count_of("YOUVE_SEEN_IT_ALL"), 1);
}

// The check reads rows the way the player sees them. Exploration mode accounts for the 101 main
// rows, so unlocking the 26 side rows completes the set, and only the last of those calls reports
// it.
TEST_F(LevelTableTest, SeenItAllCountsExplorationModesOpenRows) {
    progress_globals(g).save_exploration_mode = true;
    std::vector<RoomId> side;
    for (size_t i = 0; i < t().rows(); ++i)
        if (t().li_lvldat_types[i] >= level_type_secret) side.push_back(t().li_lvldat_ids[i]);
    ASSERT_EQ(side.size(), 26u);
    for (RoomId r : side) level_dat_set_unlocked(g, r);
    EXPECT_EQ(count_of("YOUVE_SEEN_IT_ALL"), 1);
}

TEST_F(LevelTableTest, MoreToExploreUntilEveryReachableRoomIsOpen) {
    RoomId a13 = id("A_13_chill_puzzle");
    // This row leads to two rooms, the next row through the marker and `S_11_brain_room` by name.
    // The answer stays true until both are open.
    EXPECT_TRUE(level_dat_get_moretoexplore(g, a13));
    level_dat_set_unlocked(g, id("A_14_chill_puzzle"));  // the next row
    EXPECT_TRUE(level_dat_get_moretoexplore(g, a13));
    level_dat_set_unlocked(g, id("S_11_brain_room"));
    EXPECT_FALSE(level_dat_get_moretoexplore(g, a13));

    // An empty list has nothing more; the stored lists keep their next markers.
    EXPECT_FALSE(level_dat_get_moretoexplore(g, id("RoomOfHats")));
    EXPECT_EQ(t().li_lvldat_unlockable_levels[static_cast<size_t>(t().row_of(a13))].front(), unlockable_next_row);

    // Exploration mode opens the main rows but not the secret ones they lead to.
    progress_globals(g).save_exploration_mode = true;
    EXPECT_TRUE(level_dat_get_moretoexplore(g, id("T_03_first_lowjump")));
    level_dat_set_unlocked(g, id("DianasStory"));
    EXPECT_FALSE(level_dat_get_moretoexplore(g, id("T_03_first_lowjump")));
}

TEST_F(LevelTableTest, NextLevelIsTheNextRow) {
    // The table's last row has no next level, although the room order goes on to `EndGameCredits`
    // behind it.
    EXPECT_EQ(level_dat_get_next_level(g, id("S_15_after_final_bossSecr")), no_room);
    EXPECT_EQ(name_of(level_dat_get_next_level(g, id("X_12_boss_P2"))), "S_15_after_final_boss");
    EXPECT_EQ(name_of(level_dat_get_next_level(g, id("A_09_shooter"))), "A_10_boss_fight");
    EXPECT_EQ(name_of(level_dat_get_next_level(g, id("C_06_long_race"))), "SecretPump");
}

// ---------------------------------------------------------------- beaten difficulties

TEST_F(LevelTableTest, BeatenDifficultyOnlyRises) {
    // The column keeps the highest difficulty seen: 2 survives a later 1 and a -5, and 3 replaces
    // it.
    RoomId r = id("B_04_ai_lasers");
    level_dat_set_beaten_on_diff(g, r, 2);
    level_dat_set_beaten_on_diff(g, r, 1);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, r), 2);
    level_dat_set_beaten_on_diff(g, r, -5);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, r), 2);
    level_dat_set_beaten_on_diff(g, r, 3);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, r), 3);
    EXPECT_EQ(level_dat_get_beaten_on_diff_underw(g, r), -1);
}

TEST_F(LevelTableTest, WaterRunWinsGoToTheUnderwaterColumnOnly) {
    RoomId r = id("A_10_boss_fight");
    level_dat_set_beaten_on_diff(g, r, 1);
    // The normal win just made has already reported its chapter achievement. Clearing the list
    // leaves what the underwater win adds, which must be nothing.
    achievements.clear();
    progress_globals(g).save_pump_is_inverted = true;
    level_dat_set_beaten_on_diff(g, r, 3);
    EXPECT_EQ(level_dat_get_beaten_on_diff_underw(g, r), 3);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, r), 1);
    // No chapter or point hooks in the water run.
    EXPECT_TRUE(achievements.empty());
}

TEST_F(LevelTableTest, WaterRunAchievementOnceEveryScoredRowIsBeatenUnderwater) {
    progress_globals(g).save_pump_is_inverted = true;
    std::vector<RoomId> scored;
    // Only challenge and tower defence rows are scored: 56 + 5 = 61. Difficulty 0 is enough for
    // each of them in the water run.
    for (size_t i = 0; i < t().rows(); ++i)
        if (t().li_lvldat_types[i] == level_type_challenge || t().li_lvldat_types[i] == level_type_tower_defence)
            scored.push_back(t().li_lvldat_ids[i]);
    ASSERT_EQ(scored.size(), 61u);
    level_dat_set_beaten_on_diff(g, id("S_01_lights"), 0);  // other rows do not count
    for (size_t i = 0; i + 1 < scored.size(); ++i) level_dat_set_beaten_on_diff(g, scored[i], 0);
    EXPECT_EQ(count_of("WATERRUN"), 0);
    level_dat_set_beaten_on_diff(g, scored.back(), 0);
    EXPECT_EQ(count_of("WATERRUN"), 1);
    // Every later call runs the check again, a value below -1 included.
    level_dat_set_beaten_on_diff(g, scored.front(), -4);
    EXPECT_EQ(count_of("WATERRUN"), 2);
    EXPECT_EQ(level_dat_get_beaten_on_diff_underw(g, scored.front()), 0);
}

TEST_F(LevelTableTest, ChapterAchievementsByRoom) {
    const std::pair<const char*, const char*> cases[] = {
        {"A_05_parcour", "FIRST_CHALLENGES_COMPLETE"},      {"A_10_boss_fight", "1ST_CHAPTER_COMPLETE"},
        {"B_11_level_disco_boss_battle", "2ND_CHAPTER_COMPLETE"}, {"C_14_underw_boss_fight", "3RD_CHAPTER_COMPLETE"},
        {"D_14_ball_boss", "4TH_CHAPTER_COMPLETE"},         {"X_12_boss_P2", nullptr},
        {"D_14_tower_BOSS", nullptr},
    };
    // Chapter 4 has two bosses, and beating `D_14_ball_boss` is what completes it; the tower boss
    // reports no chapter, nor does `X_12_boss_P2`. The name filter keeps other achievements out of
    // the comparison.
    for (const auto& [room, want] : cases) {
        achievements.clear();
        level_dat_set_beaten_on_diff(g, id(room), 0);
        std::vector<std::string> chapter;
        for (const auto& a : achievements)
            if (a.find("CHAPTER") != std::string::npos || a.find("CHALLENGES") != std::string::npos) chapter.push_back(a);
        EXPECT_EQ(chapter, want ? std::vector<std::string>{want} : std::vector<std::string>{}) << room;
    }
}

TEST_F(LevelTableTest, DifficultyPointAchievementsAtEachQuarter) {
    std::vector<RoomId> scored;
    for (size_t i = 0; i < t().rows(); ++i)
        if (t().li_lvldat_types[i] == level_type_challenge || t().li_lvldat_types[i] == level_type_tower_defence)
            scored.push_back(t().li_lvldat_ids[i]);
    struct Case {
        int beaten_on;     // every scored row beaten on this difficulty
        bool all;          // false: the last scored row left unbeaten
        int collected;
        std::vector<std::string> hooks;  // point achievements of the last call, in order
    };
    // A scored row is worth its difficulty plus one, so 61 rows on difficulty 3 give 61 * 4 = 244
    // points and the steps lie at 61, 122, 183 and 244. With one row missing on difficulty 2 the
    // sum is 60 * 3 = 180, three short of "VERY_EASY".
    const Case cases[] = {
        {0, false, 60, {}},
        {0, true, 61, {"INFINITELY_EASY"}},
        {1, true, 122, {"INFINITELY_EASY", "EXTREMELY_EASY"}},
        {2, false, 180, {"INFINITELY_EASY", "EXTREMELY_EASY"}},
        {2, true, 183, {"INFINITELY_EASY", "EXTREMELY_EASY", "VERY_EASY"}},
        {3, true, 244, {"INFINITELY_EASY", "EXTREMELY_EASY", "VERY_EASY", "EASY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("all on " + std::to_string(c.beaten_on) + (c.all ? "" : " but one"));
        // Needed because beaten difficulties never go down: without a rebuild the case with one
        // row left out would still hold the wins of the case before.
        level_dat_ini(g);
        size_t n = c.all ? scored.size() : scored.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            // Cleared before every call so the list ends up holding the last call's reports. Each
            // call reports every step reached so far, not just a newly crossed one.
            achievements.clear();
            level_dat_set_beaten_on_diff(g, scored[i], c.beaten_on);
        }
        DifficultyPoints p = level_dat_difficulty_points(g, false);
        EXPECT_EQ(p.available, 244);
        EXPECT_EQ(p.collected, c.collected);
        std::vector<std::string> got;
        // "EASY" has no underscore in front and needs its own exact match; the other three names
        // are caught by the "_EASY" part.
        for (const auto& a : achievements)
            if (a.find("_EASY") != std::string::npos || a == "EASY") got.push_back(a);
        EXPECT_EQ(got, c.hooks);
    }
    // A call below -1 changes nothing and still runs the checks.
    achievements.clear();
    // The last case left every scored row on difficulty 3, so the total is still 244 and the top
    // step is reported again.
    level_dat_set_beaten_on_diff(g, scored.front(), -2);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, scored.front()), 3);
    EXPECT_EQ(count_of("EASY"), 1);
    // Passing true counts the underwater column, which is empty here although the normal one is
    // full.
    EXPECT_EQ(level_dat_difficulty_points(g, true).collected, 0);
}

}  // namespace
}  // namespace vk
