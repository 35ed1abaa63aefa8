/*
 * Keeps each save slot's campaign progress as key-value records in memory, keyed by campaign id,
 * and mirrors each record to a file of its own. Loading puts a campaign's record into the slot's
 * map; the getters then hand out references into that map, so a caller's change reaches disk only
 * with a later save. When no stored record may be used, the getters fall back to a scratch record
 * that no save picks up. Winning a level ties this together: it loads the record if needed, sets
 * the flags and saves.
 */
#include "editor/community_progress.hpp"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/globals.hpp"
#include "core/save_slots.hpp"
#include "editor/campaigns.hpp"
#include "editor/play_load.hpp"
#include "runtime/files.hpp"
#include "runtime/window.hpp"

namespace vk {

namespace {

Globals& globals(Game& g) { return g.state<Globals>(); }

// The throw-away record that reads outside campaign play hand out.
struct ProgressScratch {
    // Two separate records, so a level handed out for a bad index is not touched when `record` is
    // reset.
    KvStruct record;
    KvStruct level;
};

// Zero or a negative slot means the active one; the clamp keeps the index `slot - 1` within 0..2.
int slot_or_active(Game& g, int slot) {
    if (slot <= 0) slot = globals(g).active_save_slot;
    return std::clamp(slot, 1, 3);
}

std::map<std::string, std::any>& slot_map(Game& g, int slot) {
    return globals(g).campaignSaveArray[static_cast<size_t>(slot_or_active(g, slot) - 1)];
}

// The pointer form of any_cast yields nullptr for an entry of another type, so callers treat it
// like a missing one. The result points into the map and dies when the entry is replaced or
// erased.
KvStruct* stored_record(Game& g, const std::string& campaign, int slot) {
    auto& m = slot_map(g, slot);
    auto it = m.find(campaign);
    if (it == m.end()) return nullptr;
    return std::any_cast<KvStruct>(&it->second);
}

// Days from 1 March of year 0 (proleptic Gregorian), for whole-day differences.
long days_from_civil(int y, int m, int d) {
    // January and February count to the previous year, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down instead.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // With March as month 0 the term gives the days before the month: April gives (153 + 2) / 5 =
    // 31.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// The member of that name that holds a record (the last one), or nullptr.
KvStruct* record_member(KvStruct& s, const std::string& name) {
    // The search ends at the last member of that name, even when it holds no record; an earlier
    // duplicate is not tried.
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->first == name) return it->second.record();
    return nullptr;
}

// The record member of that name, made (replacing a member of another type) when missing.
KvStruct& record_member_or_new(KvStruct& s, const std::string& name, KvStruct fresh) {
    if (KvStruct* r = record_member(s, name)) return *r;
    kv_set(s, name, std::move(fresh));
    // Looked up again because `fresh` was moved into `s`; the caller needs the stored record, not
    // the parameter.
    return *record_member(s, name);
}

KvStruct& level_stats_of(KvStruct& record) { return record_member_or_new(record, "level_stats", KvStruct{}); }

// Accepts both number types; a missing or non-numeric version reads as 0 and so gets the full
// upgrade.
double version_of(const KvStruct& r) {
    const KvValue* v = kv_get(r, "version");
    if (!v) return 0;
    if (const double* d = v->number()) return *d;
    if (const int64_t* i = v->int64()) return static_cast<double>(*i);
    return 0;
}

}  // namespace

// Day 0 is 6 September 2023: the 7th gives 1, the 5th gives -1.
int vrk_timestamp_days(int year, int month, int day) {
    return static_cast<int>(days_from_civil(year, month, day) - days_from_civil(2023, 9, 6));
}

int vrk_timestamp_days(Game& g) {
    DateTime t;
    if (g.backend.system) t = g.backend.system->local_time();
    return vrk_timestamp_days(t.year, t.month, t.day);
}

// Starts at version 2, so editor_savegames_update leaves the version of a fresh record alone.
KvStruct editor_savegames_create_empty(Game& g) {
    return KvStruct{{"level_stats", KvStruct{}},
                    {"deaths", 0.0},
                    {"timestamp", static_cast<double>(vrk_timestamp_days(g))},
                    {"version", 2.0}};
}

KvStruct editor_savegames_create_leveldat() {
    return KvStruct{{"unlocked", false}, {"completed", false}, {"got_exploration_point", false}};
}

// A missing member, or one that is not a boolean, reads as false.
bool progress_flag(const KvStruct& level, const char* name) {
    const KvValue* v = kv_get(level, name);
    const bool* b = v ? v->boolean() : nullptr;
    return b && *b;
}

// Slot 0 becomes slot 1 here, not the active slot, so callers resolve it with slot_or_active
// first.
std::string editor_savegames_folder(int slot) {
    return "Community Saves/" + get_save_slot_prefix(std::clamp(slot, 1, 3)) + "Data";
}

// The campaign id becomes a file name; an id that fails the check gives an empty path, which
// callers must test for.
std::string editor_savegames_path(int slot, const std::string& campaign) {
    if (!valid_storage_name(campaign)) return {};
    return editor_savegames_folder(slot) + "/" + campaign + ".nlkvp";
}

bool editor_savegames_save(Game& g, const std::string& campaign, int slot, const KvStruct* record, bool force) {
    if (!globals(g).inCustomCampaignPlayMode && !force) return false;
    slot = slot_or_active(g, slot);
    const std::string path = editor_savegames_path(slot, campaign);
    if (path.empty()) {
        g.log("community progress: a campaign id that is no plain name is not saved");
        return false;
    }
    g.files().make_dir(editor_savegames_folder(slot));
    const KvStruct* r = record;
    // A record passed in is written as it is and does not enter the map; without one the stored
    // record is used, or an empty one is stored first.
    if (!r) r = stored_record(g, campaign, slot);
    if (!r) {
        slot_map(g, slot)[campaign] = editor_savegames_create_empty(g);
        r = stored_record(g, campaign, slot);
    }
    std::string error;
    if (!nlkvp_write_file(g.files(), path, *r, &error)) {
        g.log("community progress of " + campaign + " not saved: " + error);
        return false;
    }
    return true;
}

bool editor_savegames_save(Game& g) { return editor_savegames_save(g, globals(g).currentCampaign); }

void editor_savegames_load(Game& g, const std::string& campaign, int slot) {
    slot = slot_or_active(g, slot);
    const std::string path = editor_savegames_path(slot, campaign);
    if (path.empty()) return;
    FileSystem& fs = g.files();
    KvStruct record;
    if (fs.exists(path)) {
        KvReadResult r = nlkvp_read_file(fs, path);
        if (r.ok) {
            record = std::move(r.record);
            // Without touch, a record already at version 2 keeps its timestamp. An upgrade stays
            // in memory until the next save.
            editor_savegames_update(g, record, false);
        } else {
            // Kept for the player to look at, and out of the way of the next save.
            std::string aside;
            // Takes the first free name: `.damaged`, then `.damaged2`, `.damaged3` and so on.
            for (int n = 1; n < 1000; ++n) {
                aside = path + ".damaged" + (n > 1 ? std::to_string(n) : std::string());
                if (!fs.exists(aside)) break;
            }
            const bool moved = fs.rename(path, aside);
            g.log("community progress " + path + " is damaged (" + r.error + "); " +
                  (moved ? "set aside as " + aside : std::string("it could not be set aside")) +
                  ", an empty record is used");
            record = editor_savegames_create_empty(g);
        }
    } else {
        record = editor_savegames_create_empty(g);
    }
    // Replaces the entry, so references taken from the old record are no longer valid.
    slot_map(g, slot)[campaign] = std::move(record);
}

void editor_savegames_loadall(Game& g) {
    const std::vector<std::string> ids = globals(g).campaignList.campaigns;
    for (const std::string& id : ids) editor_savegames_load(g, id);
}

KvStruct& editor_savegames_getdata(Game& g, const std::string& campaign, bool force) {
    if (globals(g).inCustomCampaignPlayMode || force)
        if (KvStruct* r = stored_record(g, campaign, 0)) return *r;
    ProgressScratch& s = g.state<ProgressScratch>();
    // Reset on every such call: earlier references to the scratch record see their contents
    // replaced, and changes made through them are lost.
    s.record = editor_savegames_create_empty(g);
    return s.record;
}

// A missing level entry is created with all flags false, so even a read can add to the record.
KvStruct& editor_savegames_getleveldata(Game& g, const std::string& campaign, const std::string& level_file) {
    KvStruct& stats = level_stats_of(editor_savegames_getdata(g, campaign));
    return record_member_or_new(stats, level_file, editor_savegames_create_leveldat());
}

KvStruct& editor_savegames_getleveldata_index(Game& g, const std::string& campaign, int level_index) {
    const CampaignRecord* c = campaign_record(g, campaign);
    if (!c || level_index < 0 || static_cast<size_t>(level_index) >= c->levels.size()) {
        ProgressScratch& s = g.state<ProgressScratch>();
        s.level = editor_savegames_create_leveldat();
        return s.level;
    }
    // Progress is keyed by file name, not position, so it follows a level when the campaign's
    // order changes.
    return editor_savegames_getleveldata(g, campaign, c->levels[static_cast<size_t>(level_index)].fileName);
}

KvStruct& editor_savegames_getcurrentlevel(Game& g) {
    return editor_savegames_getleveldata_index(g, globals(g).currentCampaign, globals(g).campaignLevelIndex);
}

// A completed level weighs 3 and an exploration point 1. With four levels that all have entries,
// two of them with a point, two completions and one point found give (6 + 1) / (12 + 2) = 50.
// Rounding down keeps 100 for a full score.
int editor_savegames_calculate_completion(Game& g, const std::string& campaign) {
    KvStruct& data = editor_savegames_getdata(g, campaign, true);
    KvStruct& stats = level_stats_of(data);
    if (stats.empty()) return 0;
    const CampaignRecord* c = campaign_record(g, campaign);
    if (!c) return 0;
    int L = 0, C = 0, E = 0, G = 0;
    for (const LevelRecord& l : c->levels) {
        ++L;
        KvStruct* rec = record_member(stats, l.fileName);
        if (!rec) continue;
        // Writes the missing flag into the record itself, so this calculation can change stored
        // progress.
        if (!kv_get(*rec, "completed")) kv_set(*rec, "completed", false);
        if (progress_flag(*rec, "completed")) ++C;
        if (l.hasExplorationPoint) {
            ++E;
            if (progress_flag(*rec, "got_exploration_point")) ++G;
        }
    }
    // A campaign without levels (its progress still listing some) shows 0, not a division by zero.
    if (3 * L + E == 0) return 0;
    return static_cast<int>(std::floor(static_cast<double>(3 * C + G) / static_cast<double>(3 * L + E) * 100.0));
}

// Returns true only when the version was raised; a touched timestamp alone still returns false. A
// record below version 1 passes through both steps, and only its version and timestamp change.
bool editor_savegames_update(Game& g, KvStruct& record, bool touch) {
    if (touch) kv_set(record, "timestamp", static_cast<double>(vrk_timestamp_days(g)));
    double version = version_of(record);
    if (version >= 2) return false;
    if (version < 1) {
        g.log("Bumping version to 1!");
        kv_set(record, "version", 1.0);
        kv_set(record, "timestamp", static_cast<double>(vrk_timestamp_days(g)));
    }
    g.log("Bumping version to 2!");
    kv_set(record, "version", 2.0);
    kv_set(record, "timestamp", static_cast<double>(vrk_timestamp_days(g)));
    return true;
}

void editor_savegames_delete_file(Game& g, int slot) {
    // Must come before the folder is built: an unresolved 0 would delete slot 1 instead of the
    // active slot.
    slot = slot_or_active(g, slot);
    if (g.files().dir_exists(editor_savegames_folder(slot))) g.files().remove_tree(editor_savegames_folder(slot));
    slot_map(g, slot).clear();
}

void editor_savegames_delete_campaign(Game& g, const std::string& campaign, int slot) {
    slot = slot_or_active(g, slot);
    if (!g.files().dir_exists(editor_savegames_folder(slot))) return;
    const std::string path = editor_savegames_path(slot, campaign);
    // An id without a valid path skips only the file; its map entry is still erased below.
    if (!path.empty() && g.files().exists(path)) g.files().remove(path);
    slot_map(g, slot).erase(campaign);
}

void editor_savegames_mark_won(Game& g, int level_index) {
    Globals& gl = globals(g);
    if (!gl.inCustomCampaignPlayMode) return;
    const CampaignRecord* c = campaign_record(g, gl.currentCampaign);
    // A bad index stops here, since the getter would otherwise hand out the scratch level and the
    // flag would be lost.
    if (!c || level_index < 0 || static_cast<size_t>(level_index) >= c->levels.size()) return;
    // A campaign whose progress was never loaded gets its record into the map first, so the flags
    // land in what the save writes.
    if (!stored_record(g, gl.currentCampaign, 0)) editor_savegames_load(g, gl.currentCampaign);
    kv_set(editor_savegames_getleveldata_index(g, gl.currentCampaign, level_index), "completed", true);
    const int next = determine_next_level_index(g, level_index);
    // A negative index means there is no level to unlock; the completion is saved all the same.
    if (next >= 0) kv_set(editor_savegames_getleveldata_index(g, gl.currentCampaign, next), "unlocked", true);
    editor_savegames_save(g);
}

}  // namespace vk
