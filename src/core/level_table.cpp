/*
 * Keeps one row per level room, with fixed facts such as type, chapter and reachable rooms beside
 * the player's progress. level_dat_ini empties the table, fills it from the constant rows through
 * level_dat_add, checks the room numbers and opens the first room, so it has to run before the
 * accessors can find anything. The table is a set of parallel lists, and accessors turn a room
 * into a row index that is valid in every list. A room without a row gives a fallback value or is
 * ignored. Unlocking a room or recording a win can also grant achievements, and unlocking can save
 * the game.
 */
#include "core/level_table.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string_view>

#include "core/save_game.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/seams.hpp"

namespace vk {

namespace {

// One row's fixed facts, in table order. "next" in the reachable rooms stands for the next row's room.
struct RowFacts {
    // Looked up by this name when the table is built, so it has to match the registered room name
    // exactly.
    std::string_view room;
    int type;
    std::string_view icon;
    // The text level_dat_get_name answers for the room. A side room takes its parent's number with
    // a suffix, as 002.1 does after 002.
    std::string_view shown_as;
    // Up to three entries; unused places are empty strings and are skipped when the row is built.
    std::array<std::string_view, 3> reaches;
    bool boss;
    int chapter;
    std::string_view exploration_point;  // empty: none
};

// Translated by level_dat_ini into unlockable_next_row before any room lookup, so no real room may
// carry this name.
constexpr std::string_view next_row_word = "next";

// clang-format off
constexpr RowFacts table_rows[] = {
    {"T_01_first_contact", 0, "normal", "001", {"T_02_first_jumpies", "T_01_secret_shortcut"}, false, 1, ""},
    {"T_01_secret_shortcut", 4, "normal", "001.1", {"T_05_skill_test"}, false, 1, "SecretPassage"},
    {"T_02_first_jumpies", 0, "normal", "002", {"T_03_first_lowjump", "next"}, false, 1, ""},
    {"RoomOfHats", 4, "hats", "002.1", {}, false, 1, ""},
    {"T_03_first_lowjump", 0, "normal", "003", {"T_04_before_test", "next"}, false, 1, ""},
    {"DianasStory", 4, "diana", "003.1", {}, false, 1, "DianasStory"},
    {"T_04_before_test", 0, "normal", "004", {"next"}, false, 1, ""},
    {"T_05_skill_test", 0, "difficulty_test", "005", {"next"}, false, 1, ""},
    {"T_06_test_results", 0, "difficulty_results", "006", {"next"}, false, 1, ""},
    {"S_01_lights", 1, "space", "007", {"next"}, false, 1, ""},
    {"S_02_consciousness", 1, "space", "008", {"next"}, false, 1, ""},
    {"S_03_indifferent", 1, "space", "009", {"next"}, false, 1, ""},
    {"S_04_alive", 1, "space", "010", {"S_05_pain", "next"}, false, 1, ""},
    {"IntoTheStars1", 4, "space", "010.1", {"next"}, false, 1, "LookingAtTheStars"},
    {"IntoTheStars2", 4, "space", "010.2", {}, false, 1, "ExpansionInSpace"},
    {"S_05_pain", 1, "space", "011", {"next"}, false, 1, ""},
    {"S_06_can_you_stop_it", 1, "empty", "012", {"next"}, false, 1, ""},
    {"A_03_hello_spikes", 2, "spike", "013", {"next"}, false, 1, ""},
    {"A_04_parcour", 2, "spike", "014", {"next", "A_05_parcour"}, false, 1, ""},
    {"A_05_parcour", 2, "spike", "015", {"next"}, false, 1, ""},
    {"A_06_conveyor_tower", 2, "conveyor", "016", {"next"}, false, 1, ""},
    {"A_07_conveyor_tower", 2, "conveyor", "017", {"next"}, false, 1, ""},
    {"A_08_shooter", 2, "shooter", "018", {"next"}, false, 1, ""},
    {"A_09_shooter", 2, "shooter", "019", {"next"}, false, 1, ""},
    {"A_10_boss_fight", 2, "boss", "020", {"next"}, true, 1, ""},
    {"A_11_after_boss", 1, "empty", "021", {"next"}, false, 1, "AHardClimb"},
    {"A_12_puzzle_tutorial", 3, "puzzle", "101", {"next"}, false, 2, ""},
    {"A_13_chill_puzzle", 3, "puzzle", "102", {"next", "S_11_brain_room"}, false, 2, "FirstPuzzleRewardInB"},
    {"A_14_chill_puzzle", 3, "puzzle", "103", {"next", "S_11_brain_room"}, false, 2, "2ndPuzzleRewardInB"},
    {"bonus_puzzle_2paths", 6, "puzzle", "103.1", {}, false, 2, "TheDoubleLine"},
    {"S_11_brain_room", 1, "brain_room", "104", {"next", "S_12_nested_sim"}, false, 2, ""},
    {"InBrain_01", 4, "brain_room", "104.1", {"next"}, false, 2, ""},
    {"InBrain_01b", 4, "firewall", "104.2", {"next", "InBrain_Controlroom"}, false, 2, ""},
    {"InBrain_02", 4, "heart", "104.3", {}, false, 2, ""},
    {"InBrain_Controlroom", 4, "cpu", "104.4", {}, false, 2, "ResetSquid"},
    {"S_12_nested_sim", 1, "nested_simulation", "105", {"next"}, false, 2, ""},
    {"S_12_nested_sim2", 1, "nested_simulation", "106", {"next"}, false, 2, ""},
    {"S_12_nested_sim3", 1, "nested_simulation", "107", {"next"}, false, 2, ""},
    {"B_01_laser_intro", 2, "lasers", "108", {"next"}, false, 2, ""},
    {"B_02_dance_intro", 2, "spike", "109", {"next"}, false, 2, ""},
    {"B_03_laser_balls", 2, "dodgeball", "110", {"next"}, false, 2, ""},
    {"B_04_ai_lasers", 2, "lasers", "111", {"next"}, false, 2, ""},
    {"B_05_bomb_mania", 2, "bombs", "112", {"next"}, false, 2, ""},
    {"B_06_disco_conveyor", 2, "conveyor", "113", {"next"}, false, 2, ""},
    {"B_07_ball_dance", 2, "dodgeball", "114", {"next"}, false, 2, ""},
    {"B_08_shooter", 2, "shooter", "115", {"next"}, false, 2, ""},
    {"B_09_dont_shoot_ground", 2, "shooter", "116", {"next"}, false, 2, "CanOnlyReachWithWater"},
    {"B_10_disco_shoot_drones", 2, "shooter", "117", {"next"}, false, 2, ""},
    {"B_11_level_disco_boss_battle", 2, "mr_dance", "118", {"next"}, true, 2, "TopOfDiscoBoss"},
    {"B_12_after_boss", 1, "empty", "119", {"next"}, false, 2, ""},
    {"B_13_disco_puzzle_01", 3, "puzzle", "201", {"next", "BonusPuzzle_CloseItUp", "S_13_evolution1"}, false, 3, "StretchTheLine"},
    {"BonusPuzzle_CloseItUp", 6, "puzzle", "201.1", {}, false, 3, "CloseItUp"},
    {"B_14_disco_puzzle_02", 3, "puzzle", "202", {"next"}, false, 3, "DifferentConnectors"},
    {"B_15_disco_puzzle_03", 3, "puzzle", "203", {"next"}, false, 3, "LongLines"},
    {"S_13_evolution1", 1, "existence", "204", {"next"}, false, 3, ""},
    {"S_13_evolution2", 1, "existence", "205", {"next"}, false, 3, ""},
    {"S_13_evolution3", 1, "existence", "206", {"next"}, false, 3, ""},
    {"S_13_evolution4", 1, "existence", "207", {"next"}, false, 3, ""},
    {"C_01_floaty_platforming", 2, "spike", "208", {"next"}, false, 3, ""},
    {"C_02_underwater_spikes", 2, "spike", "209", {"next"}, false, 3, ""},
    {"C_03_fish_mania", 2, "fish", "210", {"next"}, false, 3, ""},
    {"C_04_jellyfish_and_currents", 2, "fish", "211", {"next"}, false, 3, "MiniUnderwCave"},
    {"C_05_race_tutorial", 2, "race", "212", {"next"}, false, 3, ""},
    {"C_06_long_race", 2, "race", "213", {"next", "C_07_bombs"}, false, 3, ""},
    {"SecretPump", 4, "pump", "213.1", {}, false, 3, ""},
    {"C_07_bombs", 2, "bombs", "214", {"next"}, false, 3, "OverTheBombs"},
    {"C_08_hardcore_mix", 2, "fish", "215", {"next"}, false, 3, ""},
    {"C_09_danger_race", 2, "race", "216", {"next"}, false, 3, ""},
    {"C_10_shooter_down", 2, "shooter", "217", {"next"}, false, 3, "DrillDownAndFlyHigh"},
    {"C_11_piranha_tower", 2, "shooter", "218", {"next"}, false, 3, "PiranhaTower"},
    {"C_12_shooter_race", 2, "race", "219", {"next"}, false, 3, "InTheShortcut"},
    {"C_13_before_boss", 1, "empty", "220", {"next"}, false, 3, "BlockedByUnderwCurrents"},
    {"C_14_underw_boss_fight", 2, "mama_squid", "221", {"next"}, true, 3, ""},
    {"C_15_after_boss", 1, "empty", "222", {"next"}, false, 3, ""},
    {"C_16_underw_puzzle_01", 3, "puzzle", "301", {"next", "S_13_history"}, false, 4, "FloatyLines"},
    {"C_17_underw_puzzle_02", 3, "puzzle", "302", {"next"}, false, 4, "LongUnderwLines"},
    {"C_18_underw_puzzle_03", 3, "puzzle", "303", {"C_19_underw_puzzle_04", "next"}, false, 4, "BlockedByUnderwCurrent"},
    {"bonus_puzzle_connectthrough", 6, "puzzle", "303.1", {}, false, 4, "2ToSkip"},
    {"C_19_underw_puzzle_04", 3, "puzzle", "304", {"next"}, false, 4, "UnderwComplex"},
    {"S_13_history", 1, "wipe_out", "305", {"next", "D_01_start"}, false, 4, ""},
    {"S_13b_2ndWipe", 4, "second_wipe", "305.1", {"next"}, false, 4, "2ndWipeDiscovery"},
    {"S_13c_Afterworld", 4, "afterworld", "305.2", {}, false, 4, ""},
    {"D_01_start", 1, "empty", "306", {"D_02_jumpyjumpy", "next"}, false, 4, "TDLevelsEntry"},
    {"D_06_tower_defense_intro", 5, "tower_defence", "306.1", {"next"}, false, 4, ""},
    {"D_07_tower_defense", 5, "tower_defence", "306.2", {"next"}, false, 4, ""},
    {"D_13_tower_defense", 5, "tower_defence", "306.3", {"next"}, false, 4, ""},
    {"D_14_tower_BOSS", 5, "tower_defence_boss", "306.4", {"next"}, true, 4, ""},
    {"D_TowerDefReward", 4, "normal", "306.5", {}, false, 4, "TDReward"},
    {"D_02_jumpyjumpy", 2, "sharp_spike", "307", {"next"}, false, 4, ""},
    {"D_03_falling_spikes", 2, "sharp_spike", "308", {"next"}, false, 4, ""},
    {"D_04_jumpyjumpy2", 2, "sharp_spike", "309", {"next"}, false, 4, "DropBetweenSpikes"},
    {"D_05_bubble_platforming", 2, "sharp_spike", "310", {"next", "D_06_ball_game_intro"}, false, 4, ""},
    {"D_05_bubble_climbing", 4, "normal", "310.1", {}, false, 4, "GoingDownMan"},
    {"D_06_ball_game_intro", 2, "ball", "311", {"next"}, false, 4, ""},
    {"D_07_ball_game_advanced", 2, "ball", "312", {"next"}, false, 4, ""},
    {"D_08_fly_bubbles", 2, "protector", "313", {"next"}, false, 4, "InTheWallsLol"},
    {"D_09_bubbles", 2, "poison_bubbles", "314", {"next"}, false, 4, ""},
    {"D_10_jumpyEnemies", 2, "jumpy_enemies", "315", {"next"}, false, 4, ""},
    {"D_11_jelly_explosions", 2, "explosions", "316", {"next"}, false, 4, ""},
    {"D_12_explosions_and_shots", 2, "explosions", "317", {"next"}, false, 4, ""},
    {"D_13_ball_tower", 2, "ball", "318", {"next"}, false, 4, "GoDownToGoUp"},
    {"D_14_ball_boss", 2, "helpy", "319", {"next"}, true, 4, ""},
    {"D_15_after_boss", 1, "empty", "320", {"next"}, false, 4, ""},
    {"D_16_puzzle_intro", 3, "puzzle", "401", {"next"}, false, 5, ""},
    {"D_17_puzzle_2", 3, "puzzle", "402", {"next", "S_14_repeat_history"}, false, 5, "HandleTheHack"},
    {"D_18_puzzle_3", 3, "puzzle", "403", {"D_19_puzzle_4", "next"}, false, 5, "TheHackingTower"},
    {"bonus_puzzle_antijump", 6, "puzzle", "403.1", {}, false, 5, "Antijumppuzzle"},
    {"D_19_puzzle_4", 3, "puzzle", "404", {"next"}, false, 5, "OneLine"},
    {"S_14_repeat_history", 1, "timeline", "405", {"next"}, false, 5, "OnTheHorizon"},
    {"S_SecretFriends", 1, "amelia", "406", {"next", "X_01_glitchy_spikes"}, false, 5, "InPrison"},
    {"BonusPuzzle_GlitchIt", 6, "puzzle", "406.1", {}, false, 5, "DifficultGlitchPuzzle"},
    {"X_01_glitchy_spikes", 2, "broken_spike", "407", {"next"}, false, 5, ""},
    {"X_02_random_fall", 2, "broken_spike", "408", {"next"}, false, 5, ""},
    {"X_03_glitchy_disco", 2, "broken_lasers", "409", {"next"}, false, 5, ""},
    {"X_04_bartender", 2, "bartender", "410", {"next"}, false, 5, "BartenderSecret"},
    {"X_05_calm_snow", 2, "snow", "411", {"next"}, false, 5, ""},
    {"X_06_snowman_mafia", 2, "snowman", "412", {"next"}, false, 5, ""},
    {"x_07_underw_madness", 2, "broken_spike", "413", {"next"}, false, 5, ""},
    {"x_08_underw_crazyness", 2, "crazy_underwater_boss", "414", {"next"}, false, 5, ""},
    {"x_09_bubble_glitches", 2, "evil_snail", "415", {"next", "X_11_boss_P1"}, false, 5, ""},
    {"x_10_pop_the_bubbles", 5, "crazy_tower_defence", "415.1", {"next"}, false, 5, ""},
    {"x_BubbleDefReward", 4, "normal", "415.2", {}, false, 5, "BubbleDReward"},
    {"S_BeforeFinalBoss", 1, "space", "416", {"next"}, false, 5, ""},
    {"X_11_boss_P1", 2, "final_boss", "417", {"next"}, true, 5, ""},
    {"X_12_boss_P2", 2, "final_boss_second_phase", "418", {"next"}, true, 5, ""},
    {"S_15_after_final_boss", 1, "defeated", "419", {"S_15_after_final_bossSecr"}, false, 5, "BehindTheFinalHorizon"},
    {"S_15_after_final_bossSecr", 4, "heart", "419.1", {}, false, 5, ""},
};
// clang-format on

constexpr size_t table_row_count = sizeof(table_rows) / sizeof(table_rows[0]);
// Stops the build when a row is added or removed, because fixed_number_of_row relies on the exact
// layout: a row inserted at index 10 would shift the expected number of each row after it.
static_assert(table_row_count == 127);

// Rows 0 to 18 stand at numbers 5 to 23, `RoomOfHaha` at 24, rows 19 to 126 at 25 to 132.
constexpr RoomId fixed_number_of_row(size_t row) { return static_cast<RoomId>(row < 19 ? row + 5 : row + 6); }

// Decides which rows count towards the difficulty points and the water run; story, puzzle, secret
// and bonus rows do not.
bool is_scored_type(int type) { return type == level_type_challenge || type == level_type_tower_defence; }

}  // namespace

// ---- the table object ----

int LevelTable::row_of(RoomId room) const {
    // A row whose room could not be found holds no_room as its id. Without this test, asking for
    // no_room would match such a row and read or change its progress.
    if (room == no_room) return -1;
    // A linear search that answers the first match, so a room entered twice would only ever use
    // its earlier row.
    auto it = std::find(li_lvldat_ids.begin(), li_lvldat_ids.end(), room);
    return it == li_lvldat_ids.end() ? -1 : static_cast<int>(it - li_lvldat_ids.begin());
}

// The heading under which each column's values are kept, one distinct text per column.
const char* LevelTable::section_name(Column c) {
    switch (c) {
    case Column::deaths: return "Level Data: Deaths";
    case Column::playtime: return "Level Data: Playtime";
    case Column::unlocked: return "Level Data: Unlocked";
    case Column::beaten_on_difficulty: return "Level Data: Beaten On Difficulty";
    case Column::beaten_on_difficulty_underwater: return "Level Data: Beaten On Difficulty Underwater";
    case Column::autodiff_playtime: return "Level Data: Autodiff-Playtime";
    case Column::autodiff_difficulty: return "Level Data: Autodiff-Deaths";
    }
    // Reached only by a value outside the enumeration. With no default case in the switch, a
    // compiler can warn when a new column is left out.
    return "";
}

// Gives every column as a double, so one loop can handle them all; the unlocked flag becomes 1 or
// 0. The row has to be below rows(), which the assert checks only in builds that keep asserts.
double LevelTable::saved_value(Column c, size_t row) const {
    assert(row < rows());
    switch (c) {
    case Column::deaths: return static_cast<double>(li_lvldat_deaths[row]);
    case Column::playtime: return static_cast<double>(li_lvldat_playtime[row]);
    case Column::unlocked: return li_lvldat_unlocked[row] ? 1 : 0;
    case Column::beaten_on_difficulty: return li_lvldat_beaten_on_difficulty[row];
    case Column::beaten_on_difficulty_underwater: return li_lvldat_beaten_on_difficulty_underwater[row];
    case Column::autodiff_playtime: return static_cast<double>(li_lvldat_autodiff_playtime[row]);
    case Column::autodiff_difficulty: return li_lvldat_autodiff_difficulty[row];
    }
    return 0;
}

// The counterpart of saved_value. It brings the number into the column's range before storing it,
// so a damaged or out-of-range value cannot put the table in a state the rest of the code does not
// expect.
void LevelTable::set_saved_value(Column c, size_t row, double v) {
    assert(row < rows());
    // NaN would pass through the clamp unchanged and has no meaningful whole number to round to.
    // Infinities are refused as well, and the row keeps the value it had.
    if (!std::isfinite(v)) return;
    // Counts stay below 2^53, where every whole number still has an exact double.
    auto count = [v] { return static_cast<int64_t>(std::llround(std::clamp(v, 0.0, 9007199254740992.0))); };
    // -1 means never beaten and 3 is the highest difficulty. For example 2.4 is stored as 2, 7 as
    // 3 and -5 as -1.
    auto difficulty = [v] { return static_cast<int>(std::lround(std::clamp(v, -1.0, 3.0))); };
    switch (c) {
    case Column::deaths: li_lvldat_deaths[row] = count(); break;
    case Column::playtime: li_lvldat_playtime[row] = count(); break;
    // Any value above one half counts as open, which fits the 1 and 0 that saved_value gives.
    case Column::unlocked: li_lvldat_unlocked[row] = v > 0.5; break;
    case Column::beaten_on_difficulty: li_lvldat_beaten_on_difficulty[row] = difficulty(); break;
    case Column::beaten_on_difficulty_underwater: li_lvldat_beaten_on_difficulty_underwater[row] = difficulty(); break;
    case Column::autodiff_playtime: li_lvldat_autodiff_playtime[row] = count(); break;
    case Column::autodiff_difficulty: li_lvldat_autodiff_difficulty[row] = difficulty(); break;
    }
}

// ---- building ----

void level_dat_add(Game& g, RoomId room, int type, const std::string& icon, const std::string& display_number,
                   std::vector<RoomId> unlockable, bool is_boss, int chapter,
                   std::vector<std::string> exploration_points) {
    // Appends one entry to each of the fifteen lists. They are joined only by index, so a new
    // column needs its push_back here too, or its entries will no longer line up with the rooms.
    LevelTable& t = level_table(g);
    t.li_lvldat_ids.push_back(room);
    t.li_lvldat_types.push_back(type);
    t.li_lvldat_icons.push_back(icon);
    t.li_lvldat_name.push_back(display_number);
    t.li_lvldat_unlockable_levels.push_back(std::move(unlockable));
    t.li_lvldat_is_boss.push_back(is_boss);
    t.li_lvldat_chapter.push_back(chapter);
    t.li_lvldat_exploration_points.push_back(std::move(exploration_points));
    // From here on come the player's own values, which start blank.
    t.li_lvldat_deaths.push_back(0);
    t.li_lvldat_playtime.push_back(0);
    t.li_lvldat_unlocked.push_back(false);
    // -1 rather than 0, because 0 is a real win on the lowest difficulty and would earn a point.
    t.li_lvldat_beaten_on_difficulty.push_back(-1);
    t.li_lvldat_beaten_on_difficulty_underwater.push_back(-1);
    t.li_lvldat_autodiff_playtime.push_back(0);
    t.li_lvldat_autodiff_difficulty.push_back(-1);
}

// Builds the table from nothing. All progress held in it is lost, so saved values can only be put
// back after this call.
void level_dat_ini(Game& g) {
    // Replacing the whole table lets a second call start empty instead of adding every row again.
    g.state<LevelTable>() = LevelTable{};
    std::vector<std::string> missing;
    auto resolve = [&](std::string_view name) {
        RoomId id = g.room_id(std::string(name));
        if (id == no_room) missing.emplace_back(name);
        return id;
    };
    for (const RowFacts& f : table_rows) {
        // A row is added even when its room is unknown, with no_room as its id. That keeps the row
        // indexes equal to the order of table_rows, on which the next-row lookups depend.
        RoomId room = resolve(f.room);
        std::vector<RoomId> reaches;
        for (std::string_view r : f.reaches) {
            if (r.empty()) continue;
            // Stored as a marker, because the row it points to has not been added yet;
            // level_dat_get_moretoexplore resolves it when asked.
            if (r == next_row_word) {
                reaches.push_back(unlockable_next_row);
                continue;
            }
            // An unknown room is dropped rather than kept as a number that reads as "next".
            if (RoomId id = resolve(r); id != no_room) reaches.push_back(id);
        }
        std::vector<std::string> points;
        // The lists allow several points per room, but this source gives each row one or none.
        if (!f.exploration_point.empty()) points.emplace_back(f.exploration_point);
        level_dat_add(g, room, f.type, std::string(f.icon), std::string(f.shown_as), std::move(reaches), f.boss,
                      f.chapter, std::move(points));
    }
    // A mismatch is only reported, as a single message with the count and the first problem; the
    // table stays as built and the start goes on.
    std::vector<std::string> problems = level_table_room_order_problems(g);
    if (!problems.empty()) {
        std::string text = "The room order does not fit the level table (" + std::to_string(problems.size()) +
                           " problems), so progress may be saved on the wrong rooms. First: " + problems.front();
        g.message(text);
    }
    // Comes last because unlocking needs the finished rows. In the expected order this room is
    // number 5, before the test results at 13, so the unlock does not set off a save while the
    // progress is still blank.
    level_dat_set_unlocked(g, g.room_id("T_01_first_contact"));
}

// Compares the registered rooms with the numbers fixed for this table and gives one text per
// deviation. An empty list means that the order fits.
std::vector<std::string> level_table_room_order_problems(Game& g) {
    std::vector<std::string> out;
    // A room that is absent is reported as missing, not as misnumbered, so each room adds at most
    // one problem.
    auto expect = [&](std::string_view name, RoomId number) {
        RoomId got = g.room_id(std::string(name));
        if (got == no_room)
            out.push_back("room " + std::string(name) + " is missing from the room order");
        else if (got != number)
            out.push_back("room " + std::string(name) + " is number " + std::to_string(got) + ", not " +
                          std::to_string(number));
    };
    expect("empty_start_room", 0);
    // This room has no row but takes a number between two rows: A_04_parcour is row 18 at 23, and
    // A_05_parcour is row 19 at 25. It is therefore checked by hand.
    expect("RoomOfHaha", 24);
    // A single room inserted early in the order shifts all the later ones, so one mistake can
    // yield a long list of problems.
    for (size_t i = 0; i < table_row_count; ++i) expect(table_rows[i].room, fixed_number_of_row(i));
    return out;
}

// Rooms numbered above last_play_room count as development rooms; last_play_room itself does not.
// If that room is not registered, no room counts as one.
bool is_development_room(const Game& g, RoomId room) {
    const RoomId last = g.room_id(last_play_room);
    return last != no_room && room != no_room && room > last;
}

// Steps by room number and not by table row, so rooms without a row are included. After
// A_04_parcour (23) it gives RoomOfHaha (24), where level_dat_get_next_level gives A_05_parcour.
RoomId room_after_in_order(const Game& g, RoomId room) {
    // The end of the registered rooms, a development room and no_room itself all answer no_room,
    // so a caller has to test the result before going there.
    if (room == no_room || !g.room_def(room + 1) || is_development_room(g, room)) return no_room;
    return room + 1;
}

// ---- accessors ----

namespace {

// Runs fn(table, row) when the room has a row; answers `outside` otherwise.
template <class R, class Fn>
R with_row(Game& g, RoomId room, R outside, Fn&& fn) {
    // The result type R comes from the fallback alone. That is why the counters pass int64_t{0}: a
    // plain 0 would make R an int and cut large counts. The answer is returned by value, so
    // callers get a copy and not a view into the table.
    LevelTable& t = level_table(g);
    int row = t.row_of(room);
    if (row < 0) return outside;
    return fn(t, static_cast<size_t>(row));
}

// The form for changes, which have nothing to answer. A room without a row is passed over
// silently, so callers need not check first.
template <class Fn>
void with_row_do(Game& g, RoomId room, Fn&& fn) {
    LevelTable& t = level_table(g);
    int row = t.row_of(room);
    if (row >= 0) fn(t, static_cast<size_t>(row));
}

// An unregistered room has no definition and matches no name.
bool is_room_named(const Game& g, RoomId room, std::string_view name) {
    const RoomDef* d = g.room_def(room);
    return d && d->name == name;
}

}  // namespace

int level_dat_get_type(Game& g, RoomId room) {
    // Editor levels play as story rooms, so the automatic difficulty leaves them alone.
    if (is_room_named(g, room, "level_editor_play_mode")) return level_type_story;
    // -1 equals none of the types used in the table, so a room without a row fails every
    // comparison with a level type.
    return with_row(g, room, -1, [](LevelTable& t, size_t i) { return t.li_lvldat_types[i]; });
}

// Answers whether the player may enter now, which can differ from the stored flag. A room without
// a row stays closed even in exploration mode.
bool level_dat_get_unlocked(Game& g, RoomId room) {
    bool exploring = progress_globals(g).save_exploration_mode;
    return with_row(g, room, false, [exploring](LevelTable& t, size_t i) {
        // Exploration mode opens the main path only; secret, tower-defence and bonus rooms keep
        // their earned flag.
        if (exploring && t.li_lvldat_types[i] <= level_type_puzzle) return true;
        // The cast gives both returns the type bool, as the lambda can have only one deduced
        // return type.
        return static_cast<bool>(t.li_lvldat_unlocked[i]);
    });
}

// Reads the stored flag alone, for callers that need what was earned whatever mode is on.
bool level_dat_get_unlocked_ignore_exploration_mode(Game& g, RoomId room) {
    return with_row(g, room, false, [](LevelTable& t, size_t i) { return static_cast<bool>(t.li_lvldat_unlocked[i]); });
}

void level_dat_set_unlocked(Game& g, RoomId room) {
    LevelTable& t = level_table(g);
    int row = t.row_of(room);
    // A room without a row ends the call here, so it neither opens the difficulty menu nor leads
    // to a count for the achievement.
    if (row < 0) return;
    t.li_lvldat_unlocked[static_cast<size_t>(row)] = true;

    // Past the skill test's results the difficulty menu opens, and that is saved at once.
    Globals& pg = progress_globals(g);
    // The comparison is by room number, which works because the checked room order follows the
    // rows. S_01_lights, at 14, is the first level room after the results at 13.
    RoomId test_results = g.room_id("T_06_test_results");
    // The flag limits this to the first such unlock; without it every later unlock would save
    // again. Both the room's flag and this one are set before save_game runs.
    if (test_results != no_room && room > test_results && !pg.save_difficulty_selection_unlocked) {
        pg.save_difficulty_selection_unlocked = true;
        save_game(g);
    }

    // Counts with level_dat_get_unlocked, so in exploration mode the main path counts as open and
    // the remaining rooms decide. A row holding no_room never counts as open, which keeps the
    // achievement out of reach while a room is missing.
    size_t open = 0;
    for (RoomId r : t.li_lvldat_ids)
        if (level_dat_get_unlocked(g, r)) ++open;
    // Tested after each unlock, so it is asked for again whenever a room is unlocked with the
    // whole table open.
    if (open == t.rows()) set_achievement(g, "YOUVE_SEEN_IT_ALL");
}

// Adds the count as given; the limits in set_saved_value apply only to values that come in through
// that method.
void level_dat_add_deaths(Game& g, RoomId room, int64_t count) {
    with_row_do(g, room, [count](LevelTable& t, size_t i) { t.li_lvldat_deaths[i] += count; });
}

int64_t level_dat_get_deaths(Game& g, RoomId room) {
    return with_row(g, room, int64_t{0}, [](LevelTable& t, size_t i) { return t.li_lvldat_deaths[i]; });
}

// Time is held as a number of frames, not seconds.
void level_dat_add_playtime(Game& g, RoomId room, int64_t frames) {
    with_row_do(g, room, [frames](LevelTable& t, size_t i) { t.li_lvldat_playtime[i] += frames; });
}

int64_t level_dat_get_playtime(Game& g, RoomId room) {
    return with_row(g, room, int64_t{0}, [](LevelTable& t, size_t i) { return t.li_lvldat_playtime[i]; });
}

// Records a win on difficulty d and keeps the best result: a row at 2 beaten again on 1 stays at
// 2, while a first win on 0 lifts it from -1 to 0.
void level_dat_set_beaten_on_diff(Game& g, RoomId room, int d) {
    LevelTable& t = level_table(g);
    int found = t.row_of(room);
    if (found < 0) return;
    size_t row = static_cast<size_t>(found);

    // With the pump inverted the win goes to the underwater column only. The early return then
    // keeps it away from the chapter and point achievements below, which belong to normal play.
    if (progress_globals(g).save_pump_is_inverted) {
        int& uw = t.li_lvldat_beaten_on_difficulty_underwater[row];
        uw = std::max(d, uw);
        // Every challenge and tower-defence row won at least once in the water run.
        size_t scored = 0, beaten = 0;
        // Runs after the new result is stored, so the win that completes the set is already
        // counted.
        for (size_t i = 0; i < t.rows(); ++i) {
            if (!is_scored_type(t.li_lvldat_types[i])) continue;
            ++scored;
            // Any difficulty will do here, as 0 is the lowest win and -1 means none.
            if (t.li_lvldat_beaten_on_difficulty_underwater[i] >= 0) ++beaten;
        }
        if (beaten == scored) set_achievement(g, "WATERRUN");
        return;
    }

    int& normal = t.li_lvldat_beaten_on_difficulty[row];
    normal = std::max(d, normal);

    // Rooms are matched by name, so these tests do not depend on room numbers. An unregistered
    // room gives an empty name and matches none of them.
    const RoomDef* def = g.room_def(room);
    const std::string name = def ? def->name : std::string();
    if (name == "A_05_parcour") set_achievement(g, "FIRST_CHALLENGES_COMPLETE");
    else if (name == "A_10_boss_fight") set_achievement(g, "1ST_CHAPTER_COMPLETE");
    else if (name == "B_11_level_disco_boss_battle") set_achievement(g, "2ND_CHAPTER_COMPLETE");
    else if (name == "C_14_underw_boss_fight") set_achievement(g, "3RD_CHAPTER_COMPLETE");
    else if (name == "D_14_ball_boss") set_achievement(g, "4TH_CHAPTER_COMPLETE");

    // Each threshold on its own test, on every call, in rising order.
    DifficultyPoints p = level_dat_difficulty_points(g, false);
    // Multiplying both sides avoids the rounding of a whole-number division. With 40 points
    // available the four tests pass from 10, 20, 30 and 40 collected, and a player who has 30
    // passes the first three on the same call.
    if (p.collected * 4 >= p.available) set_achievement(g, "INFINITELY_EASY");
    if (p.collected * 2 >= p.available) set_achievement(g, "EXTREMELY_EASY");
    if (p.collected * 4 >= p.available * 3) set_achievement(g, "VERY_EASY");
    if (p.collected >= p.available) set_achievement(g, "EASY");
}

// -1 stands both for a row never beaten and for a room without a row; use row_of to tell them
// apart.
int level_dat_get_beaten_on_diff(Game& g, RoomId room) {
    return with_row(g, room, -1, [](LevelTable& t, size_t i) { return t.li_lvldat_beaten_on_difficulty[i]; });
}

// Wins of the water run, held apart from the normal ones, so a room can be beaten in one column
// and still read -1 in the other.
int level_dat_get_beaten_on_diff_underw(Game& g, RoomId room) {
    return with_row(g, room, -1,
                    [](LevelTable& t, size_t i) { return t.li_lvldat_beaten_on_difficulty_underwater[i]; });
}

// A frame count of its own, separate from level_dat_get_playtime, so replacing it leaves the total
// playtime untouched.
int64_t level_dat_get_autodiff_playtime(Game& g, RoomId room) {
    return with_row(g, room, int64_t{0}, [](LevelTable& t, size_t i) { return t.li_lvldat_autodiff_playtime[i]; });
}

// Replaces the count, where level_dat_add_autodiff_playtime adds to it; passing 0 starts the
// measurement again.
void level_dat_set_autodiff_playtime(Game& g, RoomId room, int64_t frames) {
    with_row_do(g, room, [frames](LevelTable& t, size_t i) { t.li_lvldat_autodiff_playtime[i] = frames; });
}

void level_dat_add_autodiff_playtime(Game& g, RoomId room, int64_t frames) {
    with_row_do(g, room, [frames](LevelTable& t, size_t i) { t.li_lvldat_autodiff_playtime[i] += frames; });
}

// -1 means that no difficulty has been stored for the row, or that the room has no row.
int level_dat_get_autodiff_difficulty(Game& g, RoomId room) {
    return with_row(g, room, -1, [](LevelTable& t, size_t i) { return t.li_lvldat_autodiff_difficulty[i]; });
}

// Stores d as it is. Unlike level_dat_set_beaten_on_diff it does not keep the higher value, so the
// difficulty can go down as well as up.
void level_dat_set_autodiff_difficulty(Game& g, RoomId room, int d) {
    with_row_do(g, room, [d](LevelTable& t, size_t i) { t.li_lvldat_autodiff_difficulty[i] = d; });
}

// An empty string tells the caller that the room has no row.
std::string level_dat_get_icon(Game& g, RoomId room) {
    return with_row(g, room, std::string(), [](LevelTable& t, size_t i) { return t.li_lvldat_icons[i]; });
}

// Picks the shown name from three sources: the editor's level name for the editor play room, the
// number from the table for a room with a row, and the room's own registered name for the rest.
std::string level_dat_get_name(Game& g, RoomId room) {
    if (is_room_named(g, room, "level_editor_play_mode")) {
        return editor_seam(g).editor_level_name(g);
    }
    // May be null for an unregistered room, in which case the fallback becomes an empty string.
    const RoomDef* def = g.room_def(room);
    return with_row(g, room, def ? def->name : std::string(),
                    [](LevelTable& t, size_t i) { return t.li_lvldat_name[i]; });
}

// Tells whether at least one room reachable from this one is still closed. T_02_first_jumpies
// leads to T_03_first_lowjump and, as its next row, RoomOfHats; with the first open and the second
// closed the answer is true.
bool level_dat_get_moretoexplore(Game& g, RoomId room) {
    LevelTable& t = level_table(g);
    int row = t.row_of(room);
    if (row < 0) return false;
    // A reference into the table is enough, as nothing called in the loop adds or removes rows.
    const std::vector<RoomId>& reaches = t.li_lvldat_unlockable_levels[static_cast<size_t>(row)];
    for (RoomId r : reaches) {
        // On the last row the marker would become no_room, which reads as closed and would make
        // the answer true for good. That row lists no reachable rooms, so the case does not arise;
        // keep this in mind when adding rows at the end.
        RoomId target = r == unlockable_next_row ? level_dat_get_next_level(g, room) : r;
        // Uses the mode-aware test, so in exploration mode main-path rooms no longer count as left
        // to explore, while a secret room still does until it is earned.
        if (!level_dat_get_unlocked(g, target)) return true;
    }
    // Also the answer for rows that lead nowhere, such as RoomOfHats.
    return false;
}

int level_dat_get_chapter(Game& g, RoomId room) {
    return with_row(g, room, -1, [](LevelTable& t, size_t i) { return t.li_lvldat_chapter[i]; });
}

// Follows the table, so side rooms are included: after T_02_first_jumpies comes RoomOfHats, not
// T_03_first_lowjump. The last row and a room without a row both give no_room.
RoomId level_dat_get_next_level(Game& g, RoomId room) {
    return with_row(g, room, no_room, [](LevelTable& t, size_t i) {
        return i + 1 < t.rows() ? t.li_lvldat_ids[i + 1] : no_room;
    });
}

bool level_dat_is_boss(Game& g, RoomId room) {
    return with_row(g, room, false, [](LevelTable& t, size_t i) { return static_cast<bool>(t.li_lvldat_is_boss[i]); });
}

std::vector<std::string> level_dat_get_exploration_points(Game& g, RoomId room) {
    return with_row(g, room, std::vector<std::string>{},
                    [](LevelTable& t, size_t i) { return t.li_lvldat_exploration_points[i]; });
}

// Sums the difficulty points over the scored rows, for either normal play or the water run.
// Nothing is stored, so the result always fits the current table.
DifficultyPoints level_dat_difficulty_points(Game& g, bool underwater) {
    LevelTable& t = level_table(g);
    const std::vector<int>& beaten =
        underwater ? t.li_lvldat_beaten_on_difficulty_underwater : t.li_lvldat_beaten_on_difficulty;
    DifficultyPoints p;
    for (size_t i = 0; i < t.rows(); ++i) {
        if (!is_scored_type(t.li_lvldat_types[i])) continue;
        // Each scored row offers four points, one per difficulty from 0 to 3, whether it has been
        // beaten or not. Three such rows, one beaten on 3, one on 0 and one never, give 4 + 1 + 0
        // = 5 of 12.
        p.available += 4;
        // A beaten row earns d + 1; rows never beaten (-1) earn nothing.
        if (beaten[i] >= 0) p.collected += beaten[i] + 1;
    }
    return p;
}

}  // namespace vk
