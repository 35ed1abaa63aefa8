#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The save-game file: one save slot's progress (the room to resume in, the difficulty, the level
// table's saved columns, the speedrun timers, the story and option flags). Each slot owns two files
// written in turn, each opening with an increasing save id; the loader takes the one with the
// larger id, the alternate on a tie. Progress is saved whole at every change of it.
//
// The file, line by line: the save id; a blank line; two greeting lines; a blank line; a warning
// line; a blank line; then 34 sections in a fixed order, each its header, its value line or lines
// and a blank line. Lists are a count line and one line per item; the level table's columns are
// a count line and one number per row, in table order.

inline constexpr const char* save_file_name = "DudezGame23-2.sav";
inline constexpr const char* save_file_alt_marker = "_alt_";
inline constexpr const char* save_game_version = "2.08";
// The range of `save_game_speed` (the frame rate is 60 times it).
inline constexpr double save_game_speed_min = 0.5, save_game_speed_max = 2;

// The highest save id. The reader takes a larger one as this, so a save never writes more: a save
// at this id goes to the alternate file, which wins a tie, and is the one loaded.
inline constexpr int64_t save_id_max = 9'000'000'000'000'000;
// The save id a file's first line gives, as the loader reads it: whole, in [0, save_id_max];
// nothing when the line starts with no number.
std::optional<int64_t> save_id_of_line(const std::string& line);

// The active slot's two files: prefix + "DudezGame23-2.sav" and prefix + "_alt_DudezGame23-2.sav".
std::string save_file_primary(Game& g);
std::string save_file_alternate(Game& g);

// Bookkeeping of the files beyond the globals `save_id` and `altsave`.
struct SaveFileState {
    // The lowest id the next save may take. Raised only when a deleted slot kept a file that could
    // be neither moved aside nor removed, so the new game's saves still outrank it.
    int64_t id_floor = 0;
    // Saves that could not be written this run (each also said in game.log).
    int failed_writes = 0;
    // Cleared by the controller's start-up, which loads an empty game, and set again once the
    // active slot's save is loaded (load_game) or this run wrote one. In between a save would put that empty game over
    // the slot's stored progress, so while the slot has a save file nothing is written (one line
    // in game.log).
    bool slot_loaded = true;
    bool told_held_back = false;
};
inline SaveFileState& save_file_state(Game& g) { return g.state<SaveFileState>(); }

// Saves the active slot with the room to resume in: the current room; in the pause-menu room
// `menu` the room the menu was opened from, or the start screen's pending room when it was opened
// from `main_menu_dark`. True when the file was written (or handed to the writer, see below).
bool save_game(Game& g);
// Writes the active slot's next file with `room` stored as the room to resume in: the first save
// of a run writes the primary file, later saves alternate; `save_id` goes up by 1 first (at
// save_id_max it stays there and the alternate file is written). The other file is not touched.
// The write is atomic; false (and a line in game.log) when it failed, and the
// file keeps its last good content. With the file system's writes behind (the game's executable),
// the file is handed to the writer thread and true returned; a failure is counted and said when
// the writer reports it, a frame or so later.
bool save_game_with_level(Game& g, RoomId room);
// The whole text of a save of the current globals and level table with `room` and `id`.
std::string save_game_text(Game& g, RoomId room, int64_t id);

// The new-game reset: every saved value to its new-game value, `save_id` 0, the level table
// rebuilt, the start screen's pending room `disclaimer_playtest` (when a start screen exists) and
// the frame rate 60 times the game speed. Leaves `EasterEggsLevelEnable`, the fuses, the active
// slot and `altsave` alone.
void load_empty_game(Game& g);
// The new-game reset, then, when the active slot has a save, its newer file read over it. The room
// it stores is handed to the start screen when one exists, else faded to at once.
void load_game(Game& g);
// Reads save text over the current values (the reading of load_game without the reset and the
// choice of file); `lines` is the whole file.
void load_game_lines(Game& g, std::vector<std::string> lines);
// True when the active slot's primary or alternate file exists.
bool save_game_exists(Game& g);

// The room map for the per-level lists of a save of `version`: entry i is the room whose level-table
// row takes value i, or no_room (the value is dropped). Versions that lack rooms map through the
// room order past those rooms; every other version maps value i to row i.
std::vector<RoomId> room_ids_downward_compability(Game& g, const std::string& version);
// The rooms a save of `version` lacks, by name (empty for the current and unknown versions).
std::vector<std::string> rooms_missing_in_version(const std::string& version);

}  // namespace vk
