#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// Level types of the level table.
enum LevelType : int {
    level_type_tutorial = 0,
    level_type_story = 1,
    level_type_challenge = 2,
    level_type_puzzle = 3,
    level_type_secret = 4,
    level_type_tower_defence = 5,
    level_type_bonus_puzzle = 6,
};

// In an unlockable list: the room of the next row.
inline constexpr RoomId unlockable_next_row = -1;

// The campaign's 127 rooms of play, one row each, as fifteen parallel columns of equal length; row i
// is entry i of every column, and rows stand in room order. Built by level_dat_ini at the start of a
// run and at every new-game reset; the first eight columns never change after a build. The saved
// columns change only through the level_dat_set_* / level_dat_add_* operations and the save loader
// (which walks the rows in table order, see saved_value / set_saved_value). Everything else reads a
// row through the level_dat_get_* operations, keyed by room.
struct LevelTable {
    std::vector<RoomId> li_lvldat_ids;
    std::vector<int> li_lvldat_types;
    // Icon name, one of 51 ("normal", "spike", "final_boss"...); the hub draws the matching picture.
    std::vector<std::string> li_lvldat_icons;
    // Display number: "010" for a main row, "010.1" for the first side row after it.
    std::vector<std::string> li_lvldat_name;
    // Rooms that can be reached from the row's room; unlockable_next_row stands for the next row's
    // room and is resolved on every read.
    std::vector<std::vector<RoomId>> li_lvldat_unlockable_levels;
    std::vector<bool> li_lvldat_is_boss;
    std::vector<int> li_lvldat_chapter;
    std::vector<std::vector<std::string>> li_lvldat_exploration_points;
    // Saved columns.
    std::vector<int64_t> li_lvldat_deaths;
    std::vector<int64_t> li_lvldat_playtime;  // frames
    std::vector<bool> li_lvldat_unlocked;
    std::vector<int> li_lvldat_beaten_on_difficulty;             // -1 never
    std::vector<int> li_lvldat_beaten_on_difficulty_underwater;  // -1 never
    std::vector<int64_t> li_lvldat_autodiff_playtime;            // frames
    std::vector<int> li_lvldat_autodiff_difficulty;              // -1 none

    size_t rows() const { return li_lvldat_ids.size(); }
    // The row of a room, or -1 (always -1 for no_room).
    int row_of(RoomId room) const;

    // The saved columns, in the order the save file writes them.
    enum class Column { deaths, playtime, unlocked, beaten_on_difficulty, beaten_on_difficulty_underwater,
                        autodiff_playtime, autodiff_difficulty };
    static constexpr std::array<Column, 7> saved_columns = {
        Column::deaths, Column::playtime, Column::unlocked, Column::beaten_on_difficulty,
        Column::beaten_on_difficulty_underwater, Column::autodiff_playtime, Column::autodiff_difficulty};
    // The save file's section header of a saved column ("Level Data: Deaths"...; the auto-difficulty
    // difficulty goes under "Level Data: Autodiff-Deaths").
    static const char* section_name(Column c);
    // A saved value as a number (flags 1 or 0). row must be below rows().
    double saved_value(Column c, size_t row) const;
    // Puts a value read from a file: a flag is true above 0.5; counts are rounded and kept at 0 or
    // more, difficulties rounded into -1..3; a value that is no finite number leaves the row as it is.
    // row must be below rows().
    void set_saved_value(Column c, size_t row, double v);
};

inline LevelTable& level_table(Game& g) { return g.state<LevelTable>(); }

// ---- building ----
// Empties the table and adds the 127 rows in order, every saved column at its new-row value, then
// unlocks `T_01_first_contact`. Rooms are resolved by name in the game's room order, which must be
// registered first; a room missing from it, or a table room at a number other than its fixed one,
// is reported once through game.message (save files would map to the wrong rows).
void level_dat_ini(Game& g);
// Appends one row: the fixed columns from the arguments, the saved ones at their new-row values
// (deaths 0, play time 0, locked, beaten -1, beaten underwater -1, auto-difficulty time 0 and -1).
void level_dat_add(Game& g, RoomId room, int type, const std::string& icon, const std::string& display_number,
                   std::vector<RoomId> unlockable, bool is_boss, int chapter,
                   std::vector<std::string> exploration_points);

// ---- the room order ----
// Problems of the game's room order against the numbers the level table fixes (table rows at 5..23
// and 25..132, `RoomOfHaha` 24, `empty_start_room` 0); empty when all hold.
std::vector<std::string> level_table_room_order_problems(Game& g);
// The room after `room` in the room order, where a win without an exit target leads; no_room after
// the last room or for no room.
// Development rooms have none, so play never walks from one test room into the next.
RoomId room_after_in_order(const Game& g, RoomId room);
// The last room of play in the order; the rooms listed after it are for development and tests.
inline constexpr const char* last_play_room = "level_editor_play_mode";
bool is_development_room(const Game& g, RoomId room);

// ---- accessors, keyed by room; a room outside the table gets the fixed answer named here ----
int level_dat_get_type(Game& g, RoomId room);               // -1 (`level_editor_play_mode`: 1)
// Unlocks the row; unlocking a room after `T_06_test_results` unlocks the difficulty menu and saves,
// once; unlocking the last locked row calls the achievement "YOUVE_SEEN_IT_ALL". Outside: nothing.
void level_dat_set_unlocked(Game& g, RoomId room);
bool level_dat_get_unlocked(Game& g, RoomId room);          // false; exploration mode opens main rows
bool level_dat_get_unlocked_ignore_exploration_mode(Game& g, RoomId room);  // false
void level_dat_add_deaths(Game& g, RoomId room, int64_t count);
int64_t level_dat_get_deaths(Game& g, RoomId room);         // 0
void level_dat_add_playtime(Game& g, RoomId room, int64_t frames);
int64_t level_dat_get_playtime(Game& g, RoomId room);       // 0
// Records a win on difficulty d, keeping the highest; during the water run only the underwater
// column changes. Runs the chapter and difficulty-point achievement hooks on every call.
void level_dat_set_beaten_on_diff(Game& g, RoomId room, int d);
int level_dat_get_beaten_on_diff(Game& g, RoomId room);          // -1
int level_dat_get_beaten_on_diff_underw(Game& g, RoomId room);   // -1
int64_t level_dat_get_autodiff_playtime(Game& g, RoomId room);   // 0
void level_dat_set_autodiff_playtime(Game& g, RoomId room, int64_t frames);
void level_dat_add_autodiff_playtime(Game& g, RoomId room, int64_t frames);
int level_dat_get_autodiff_difficulty(Game& g, RoomId room);     // -1
void level_dat_set_autodiff_difficulty(Game& g, RoomId room, int d);
std::string level_dat_get_icon(Game& g, RoomId room);            // "" (no icon)
// The display number; outside the table the room's own name ("" for no room); in
// `level_editor_play_mode` the name of the campaign level being played.
std::string level_dat_get_name(Game& g, RoomId room);
// True while a room reachable from the row is still locked (next resolved to the next row's room).
bool level_dat_get_moretoexplore(Game& g, RoomId room);         // false
int level_dat_get_chapter(Game& g, RoomId room);                 // -1
RoomId level_dat_get_next_level(Game& g, RoomId room);           // the next row's room; -1
bool level_dat_is_boss(Game& g, RoomId room);                    // false
std::vector<std::string> level_dat_get_exploration_points(Game& g, RoomId room);  // empty

// Difficulty points over the challenge and tower-defence rows: each is worth 4, and one beaten on
// difficulty d has earned d + 1. `underwater` counts the water run's column instead.
struct DifficultyPoints {
    int collected = 0;
    int available = 0;
};
DifficultyPoints level_dat_difficulty_points(Game& g, bool underwater);

}  // namespace vk
