#pragma once
// Community campaign progress: per save slot and campaign, which levels are unlocked and completed
// and whose exploration point was taken. In memory `campaignSaveArray[slot - 1]` maps a campaign id
// to its progress record (a KvStruct: `level_stats`, `deaths`, `timestamp`, `version`); on disk each
// record is "Community Saves/" + slot prefix + "Data/" + id + ".nlkvp" (slot 1 "Community Saves/Data/",
// slot 2 "Community Saves/S2-Data/").
//
// Progress is only read and written in campaign play (`inCustomCampaignPlayMode`): outside it reads
// give throw-away empty records and saves do nothing, so a play-test from the editor never reaches
// the disk. The calls that must work outside campaign play (the elevator's signs) pass force.
//
// A progress file that does not read is renamed aside (".damaged", then ".damaged2"...), logged, and
// an empty record takes its place, so the next save never overwrites it unseen. Campaign ids reach a
// path only after the storage name check.
#include <string>

#include "editor/nlkvp.hpp"
#include "runtime/game.hpp"

namespace vk {

// Whole days from 6 September 2023 00:00 local time to the game's present local time.
int vrk_timestamp_days(Game& g);
int vrk_timestamp_days(int year, int month, int day);

KvStruct editor_savegames_create_empty(Game& g);
KvStruct editor_savegames_create_leveldat();

// "Community Saves/" + prefix + "Data" (no slash at the end).
std::string editor_savegames_folder(int slot);
// The file of a campaign's progress in a slot; empty when the id is not a plain storage name.
std::string editor_savegames_path(int slot, const std::string& campaign);

// slot 0 means the active save slot; `record` null means the slot's record of the campaign.
// False when nothing was written (campaign play off without force, a refused id, a failed write).
bool editor_savegames_save(Game& g, const std::string& campaign, int slot = 0, const KvStruct* record = nullptr,
                           bool force = false);
bool editor_savegames_save(Game& g);  // the current campaign, active slot, not forced
// Puts the campaign's record of the slot into its map: the file's record, or a new empty one when
// there is no file, or when the file is damaged (then set aside).
void editor_savegames_load(Game& g, const std::string& campaign, int slot = 0);
void editor_savegames_loadall(Game& g);
// The campaign's record in the active slot; outside campaign play without force, or when the map
// has none, a new empty record that is stored nowhere (valid until the next such call).
KvStruct& editor_savegames_getdata(Game& g, const std::string& campaign, bool force = false);
// The level's record inside getdata's record (added empty when missing); a live reference.
KvStruct& editor_savegames_getleveldata(Game& g, const std::string& campaign, const std::string& level_file);
KvStruct& editor_savegames_getleveldata_index(Game& g, const std::string& campaign, int level_index);
KvStruct& editor_savegames_getcurrentlevel(Game& g);
// floor((3 completed + taken points) / (3 levels + levels with a point) x 100); 0 without records
// or without levels.
int editor_savegames_calculate_completion(Game& g, const std::string& campaign);
// Raises an older record to version 2 (0 -> 1 -> 2 in one call); true when it raised it.
bool editor_savegames_update(Game& g, KvStruct& record, bool touch = true);
void editor_savegames_delete_file(Game& g, int slot = 0);
void editor_savegames_delete_campaign(Game& g, const std::string& campaign, int slot = 0);

// A flag of a level record (false when missing or not a bool).
bool progress_flag(const KvStruct& level, const char* name);

// A campaign win in campaign play: the won level is completed, the next playable one unlocked, and
// the record saved. Nothing outside campaign play.
void editor_savegames_mark_won(Game& g, int level_index);

}  // namespace vk
