#pragma once
// Campaign records and campaign storage. A campaign is a folder "modData/ID" in the user folder
// (or, for the shipped campaign, in the game's data) holding its record "_CampaignInfo.nlkvp" and
// one ".lvl" file per level. In memory: `campaignList` (ids in list order), `campaignMap` (id to
// CampaignRecord), `currentCampaign` and `campaignLevelIndex` (core/globals.hpp).
//
// The list is read from "modData/_CampaignList.nlkvp" when the user folder has one, else from the
// shipped plain list "modData/modList.nlkvp", and every change writes "_CampaignList.nlkvp", so new,
// duplicated, deleted and reordered campaigns survive the next list load.
//
// Every campaign id and level file name that comes from a file is checked with
// valid_storage_name before it reaches a path; a record that fails is skipped with a log line.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/nlkvp.hpp"
#include "runtime/game.hpp"

namespace vk {

struct LevelRecord {
    std::string fileName;
    std::string levelName;
    bool hasExplorationPoint = false;
    bool isModded = false;
    std::string levelIcon = "normal";
    bool operator==(const LevelRecord&) const = default;
};

struct CampaignRecord {
    double uploadId = -1;
    std::string description;
    std::string campName;
    std::array<std::string, 5> tags;
    std::vector<LevelRecord> levels;
    bool operator==(const CampaignRecord&) const = default;
};

// [A-Za-z0-9_-]{1,64}: the only names that campaign folders and level files may have.
bool valid_storage_name(const std::string& name);

// `length` symbols drawn from a-z, A-Z and 0-9 (from the cosmetic generator: names never shift play).
std::string createcampaignname(Game& g, int length = 16);
LevelRecord leveleditor_create_level_struct(std::string file_name, std::string level_name);
CampaignRecord leveleditor_create_campaign_struct(std::string name, std::string description,
                                                  std::array<std::string, 5> tags, std::vector<LevelRecord> levels,
                                                  double upload_id = -1);

KvStruct campaign_to_kv(const CampaignRecord& c);
// The record a campaign file holds; a missing field takes its default (a level without
// `hasExplorationPoint`, `isModded` or `levelIcon` gets false, false and "normal"). Nothing when
// `levels` is no array of records, is empty, or a level's file name fails the name check.
std::optional<CampaignRecord> campaign_from_kv(const KvStruct& s, std::string* error = nullptr);

std::string campaign_folder(const std::string& id);
std::string campaign_info_path(const std::string& id);
// "modData/ID/FILE.lvl"; empty when either name fails the check.
std::string leveleditor_get_filepath(const std::string& id, const std::string& file_name);
inline constexpr const char* campaign_list_file = "modData/_CampaignList.nlkvp";
inline constexpr const char* shipped_campaign_list_file = "modData/modList.nlkvp";

// The record of a listed campaign, or nullptr.
CampaignRecord* campaign_record(Game& g, const std::string& id);
CampaignRecord* current_campaign(Game& g);
// The current level's record, or nullptr when the campaign or the index is not there.
LevelRecord* current_level_record(Game& g);

bool campaign_is_readonly(Game& g, const std::string& id);
bool is_current_campaign_readonly(Game& g);
bool is_campaign_steam(Game& g, const std::string& id);

void load_leveleditor_campaignlist(Game& g, bool flag = false);
bool save_leveleditor_campaignlist(Game& g);
bool load_leveleditor_campaign(Game& g, const std::string& id);
bool save_leveleditor_campaign(Game& g, const std::string& id);

// What an operation leaves for a level job to do once it returns.
enum class LevelJobRequest { none, load_current, save_current };

LevelJobRequest create_leveleditor_level(Game& g, bool clear = true);
LevelJobRequest delete_leveleditor_level(Game& g, int index);
void swap_leveleditor_level(Game& g, int a, int b);
void swap_leveleditor_campaign(Game& g, int a, int b);
LevelJobRequest delete_leveleditor_campaign(Game& g, int index);
// Adds a campaign with a record of its own (one empty level, five empty tags, `uploadId` -1),
// written at once, and makes it current.
LevelJobRequest leveleditor_new_campaign(Game& g, bool clear, bool save_level = true);
LevelJobRequest duplicate_leveleditor_campaign(Game& g, std::string id);

inline constexpr const char* new_campaign_name = "My New Campaign!";

}  // namespace vk
