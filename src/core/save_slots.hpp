#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// The three save slots: the prefix in front of every file name of a slot, the index file that
// remembers the active slot between runs, and the dated backups a deleted slot's files become.
// The active slot is the global `active_save_slot`.

inline constexpr const char* save_slots_file = "AllSaveSlots.ini";
inline constexpr const char* save_slots_section = "MAIN";

// "" for slot 1, otherwise "S" + the slot as a whole number + "-" ("S2-", "S3-"). The number is
// first brought to the nearest whole number; there is no range check.
std::string get_save_slot_prefix(double slot);

// Reads "MAIN" / "ActiveSaveSlot" of the index file into `active_save_slot`; 1 when the file, the
// key or a usable number is missing. Runs once during the persistent controller's start-up.
void load_save_slot_data(Game& g);
// Writes `active_save_slot` to the index file, keeping its other keys. False (and a line in
// game.log) when the file could not be written; the old file is then untouched.
bool save_save_slot_data(Game& g);

// The stamp of a backup name: year, month, day, hour, minute and second of the system's local time,
// each without leading zeros, joined by "-" ("2025-3-7-9-5-4").
std::string save_backup_stamp(Game& g);

// Moves the active slot's save files aside as dated backups:
//   prefix + "SaveFileBackup-" + stamp + ".sav" and prefix + "SaveFileBackup_alt_-" + stamp + ".sav".
// A missing file is passed over; an empty slot makes nothing. When a backup of that name already
// exists (two deletions in one second), both names get the same suffix "_2", "_3"... so no backup
// is ever replaced. Runs when the start screen deletes the active, filled slot, before the new-game
// reset. True when the slot has no save file afterwards.
//
// A file that cannot be moved is copied to its backup name and removed, else removed without a
// backup (the player asked for the slot to go). When even that fails, the next saves of the run
// take ids above the id of the file that stayed, so the old save never outranks the new game's.
bool save_game_archive(Game& g);

}  // namespace vk
