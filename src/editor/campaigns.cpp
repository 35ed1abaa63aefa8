/*
 * Keeps the editor's campaigns in Globals and on disk in step. Loading the list gathers ids,
 * filters them and then reads each record into the campaign map, from which lookups return
 * pointers. Edits change the record or the list in memory first and then write it out, and they
 * keep the current level index on a level that exists. Work on the level itself is not done here:
 * such operations return a LevelJobRequest that the caller has to carry out. Record pointers go
 * stale when a campaign is reloaded, so they have to be fetched again after a list load.
 */
#include "editor/campaigns.hpp"

#include <algorithm>
#include <any>

#include "core/globals.hpp"
#include "editor/level_file.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

// 1 << 20 is 1,048,576 bytes and bounds the shipped plain list only. The two counts bound the list
// of ids and the levels of a single record.
constexpr size_t max_list_bytes = 1u << 20;
constexpr size_t max_campaigns = 10000;
constexpr size_t max_levels = 10000;

Globals& globals(Game& g) { return g.state<Globals>(); }

// A missing field and a field that holds no text both give nullptr, so callers test once and keep
// their default.
const std::string* text_of(const KvStruct& s, const char* name) {
    const KvValue* v = kv_get(s, name);
    return v ? v->text() : nullptr;
}

// A field that is there but holds no boolean counts as missing and gives def.
bool bool_of(const KvStruct& s, const char* name, bool def) {
    const KvValue* v = kv_get(s, name);
    if (!v) return def;
    if (const bool* b = v->boolean()) return *b;
    return def;
}

}  // namespace

// Dots and slashes fail the test, so "../x" is refused at its first character and a name that
// passes cannot leave its folder. The ranges are written out so that the answer does not depend on
// the locale.
bool valid_storage_name(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string createcampaignname(Game& g, int length) {
    static const char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s;
    // There are 26 + 26 + 10 = 62 symbols, so the last usable index is 61; index 62 is the
    // string's terminator. A length of zero or less gives an empty string.
    for (int i = 0; i < length; ++i) s += symbols[g.fx_rng.irandom(61)];
    return s;
}

LevelRecord leveleditor_create_level_struct(std::string file_name, std::string level_name) {
    LevelRecord r;
    r.fileName = std::move(file_name);
    r.levelName = std::move(level_name);
    return r;
}

CampaignRecord leveleditor_create_campaign_struct(std::string name, std::string description,
                                                  std::array<std::string, 5> tags, std::vector<LevelRecord> levels,
                                                  double upload_id) {
    CampaignRecord c;
    c.campName = std::move(name);
    c.description = std::move(description);
    c.tags = std::move(tags);
    c.levels = std::move(levels);
    c.uploadId = upload_id;
    return c;
}

// The counterpart of campaign_from_kv: both must use the same field names, or a saved value comes
// back as its default. Empty tags are written too, so each tag keeps its position.
KvStruct campaign_to_kv(const CampaignRecord& c) {
    KvArray tags;
    for (const auto& t : c.tags) tags.emplace_back(t);
    KvArray levels;
    for (const LevelRecord& l : c.levels) {
        levels.emplace_back(KvStruct{{"fileName", l.fileName},
                                     {"levelName", l.levelName},
                                     {"hasExplorationPoint", l.hasExplorationPoint},
                                     {"isModded", l.isModded},
                                     {"levelIcon", l.levelIcon}});
    }
    return KvStruct{{"uploadId", c.uploadId},
                    {"description", c.description},
                    {"campName", c.campName},
                    {"tags", std::move(tags)},
                    {"levels", std::move(levels)}};
}

// Fills a default record field by field, so whatever the file lacks keeps its default. Only the
// level list can make the whole read fail, and then the reason goes to error if the caller passed
// one.
std::optional<CampaignRecord> campaign_from_kv(const KvStruct& s, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<CampaignRecord> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    CampaignRecord c;
    if (const KvValue* v = kv_get(s, "uploadId")) {
        // The id may be stored as a double or as a 64-bit integer. With any other type it stays at
        // -1, which means not uploaded.
        if (const double* d = v->number()) c.uploadId = *d;
        else if (const int64_t* n = v->int64()) c.uploadId = static_cast<double>(*n);
    }
    if (const std::string* t = text_of(s, "description")) c.description = *t;
    if (const std::string* t = text_of(s, "campName")) c.campName = *t;
    if (const KvValue* v = kv_get(s, "tags"); v && v->array()) {
        const KvArray& a = *v->array();
        // Of seven tags the first five are kept. An entry that is no text leaves its own slot
        // empty and does not shift the later ones.
        for (size_t i = 0; i < a.size() && i < c.tags.size(); ++i)
            if (const std::string* t = a[i].text()) c.tags[i] = *t;
    }
    const KvValue* lv = kv_get(s, "levels");
    if (!lv || !lv->array()) return fail("the record has no list of levels");
    const KvArray& levels = *lv->array();
    if (levels.empty()) return fail("the record has no level");
    if (levels.size() > max_levels) return fail("the record has too many levels");
    // One bad level rejects the whole campaign instead of being dropped, because levels are
    // addressed by index and a gap would renumber those after it.
    for (const KvValue& e : levels) {
        const KvStruct* ls = e.record();
        if (!ls) return fail("a level is no record");
        LevelRecord l;
        const std::string* fn = text_of(*ls, "fileName");
        if (!fn || !valid_storage_name(*fn)) return fail("a level's file name is missing or not a plain name");
        l.fileName = *fn;
        // The fallback name counts the levels read so far: for the third entry c.levels.size() is
        // 2, which gives "Level 3".
        if (const std::string* t = text_of(*ls, "levelName")) l.levelName = *t;
        else l.levelName = "Level " + std::to_string(c.levels.size() + 1);
        l.hasExplorationPoint = bool_of(*ls, "hasExplorationPoint", false);
        l.isModded = bool_of(*ls, "isModded", false);
        if (const std::string* t = text_of(*ls, "levelIcon")) l.levelIcon = *t;
        c.levels.push_back(std::move(l));
    }
    return c;
}

std::string campaign_folder(const std::string& id) { return "modData/" + id; }
std::string campaign_info_path(const std::string& id) { return "modData/" + id + "/_CampaignInfo.nlkvp"; }

std::string leveleditor_get_filepath(const std::string& id, const std::string& file_name) {
    if (!valid_storage_name(id) || !valid_storage_name(file_name)) return {};
    return "modData/" + id + "/" + file_name + ".lvl";
}

// The pointer form of any_cast gives nullptr instead of throwing when the entry holds another
// type. The result points into the map's entry, so loading the same id again or erasing it makes
// the pointer invalid.
CampaignRecord* campaign_record(Game& g, const std::string& id) {
    auto& map = globals(g).campaignMap;
    auto it = map.find(id);
    if (it == map.end()) return nullptr;
    return std::any_cast<CampaignRecord>(&it->second);
}

CampaignRecord* current_campaign(Game& g) { return campaign_record(g, globals(g).currentCampaign); }

// Checks for a negative index before the cast to size_t, which would turn -1 into a huge number.
LevelRecord* current_level_record(Game& g) {
    CampaignRecord* c = current_campaign(g);
    const int i = globals(g).campaignLevelIndex;
    if (!c || i < 0 || static_cast<size_t>(i) >= c->levels.size()) return nullptr;
    return &c->levels[static_cast<size_t>(i)];
}

// Answers false for every id. campaign_is_readonly asks nothing else, so the read-only branches of
// the save functions and of the editor's buttons hang on this one answer.
bool is_campaign_steam(Game&, const std::string&) { return false; }
bool campaign_is_readonly(Game& g, const std::string& id) { return is_campaign_steam(g, id); }
bool is_current_campaign_readonly(Game& g) { return campaign_is_readonly(g, globals(g).currentCampaign); }

// Works in three passes: collect ids from the user's list or the shipped one, filter them, then
// load each record. The list is emptied first, but campaignMap is not, so records of ids that are
// no longer listed stay in memory.
void load_leveleditor_campaignlist(Game& g, bool) {
    Globals& gl = globals(g);
    FileSystem& fs = g.files();
    gl.campaignList.campaigns.clear();
    std::vector<std::string> ids;
    bool have = false;
    if (fs.exists(campaign_list_file)) {
        KvReadResult r = nlkvp_read_file(fs, campaign_list_file);
        const KvValue* arr = r.ok ? kv_get(r.record, "campaigns") : nullptr;
        if (arr && arr->array()) {
            for (const KvValue& v : *arr->array())
                if (const std::string* t = v.text()) ids.push_back(*t);
            // Set even when the array is empty: a user list without entries is respected and does
            // not bring the shipped campaigns back.
            have = true;
        } else {
            g.log("campaign list: " + (r.ok ? std::string("no list of campaigns") : r.error) +
                  "; reading the shipped list instead");
        }
    }
    // Reached both when the user folder has no list and when its list could not be read.
    if (!have && fs.exists(shipped_campaign_list_file)) {
        if (auto lines = fs.read_lines(shipped_campaign_list_file, max_list_bytes)) ids = *lines;
        else g.log("campaign list: the shipped list cannot be read");
    }
    for (const std::string& id : ids) {
        if (gl.campaignList.campaigns.size() >= max_campaigns) break;
        if (!valid_storage_name(id)) {
            // Blank lines in the plain list are passed over without a log line; other bad ids are
            // reported.
            if (!id.empty()) g.log("campaign list: skipped an id that is not a plain name");
            continue;
        }
        auto& list = gl.campaignList.campaigns;
        // A repeated id keeps its first place. Listing it twice would give one campaign two
        // places, and deleting one of them would leave the other without a folder.
        if (std::find(list.begin(), list.end(), id) != list.end()) continue;
        if (!fs.exists(campaign_info_path(id))) continue;
        list.push_back(id);
    }
    // A campaign whose record does not read is left out of the list, so that nothing meets a
    // listed id without its record.
    auto& list = gl.campaignList.campaigns;
    // i moves on only after a successful load. An erase shifts the next id into slot i, so
    // stepping on would skip it.
    for (size_t i = 0; i < list.size();) {
        if (load_leveleditor_campaign(g, list[i])) ++i;
        else list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Whether the list may be written depends on the current campaign, not on the entry that was
// changed. On failure the list in memory keeps its change and the caller gets false.
bool save_leveleditor_campaignlist(Game& g) {
    Globals& gl = globals(g);
    if (is_current_campaign_readonly(g)) {
        g.log("Cant save a readonly campaign!");
        return false;
    }
    KvArray ids;
    for (const std::string& id : gl.campaignList.campaigns) ids.emplace_back(id);
    KvStruct rec{{"campaigns", std::move(ids)}, {"version", static_cast<double>(gl.campaignList.version)}};
    std::string error;
    if (!nlkvp_write_file(g.files(), campaign_list_file, rec, &error)) {
        g.log("campaign list not saved: " + error);
        return false;
    }
    return true;
}

// Reads one record from disk into the map. The old entry is replaced only after the new one has
// been read completely, so a failed load leaves it as it was. A successful load overwrites changes
// that were not saved.
bool load_leveleditor_campaign(Game& g, const std::string& id) {
    if (!valid_storage_name(id)) return false;
    FileSystem& fs = g.files();
    const std::string path = campaign_info_path(id);
    if (!fs.exists(path)) return false;
    KvReadResult r = nlkvp_read_file(fs, path);
    std::string why;
    std::optional<CampaignRecord> c;
    if (r.ok) c = campaign_from_kv(r.record, &why);
    else why = r.error;
    if (!c) {
        g.log("campaign " + id + " skipped: " + why);
        return false;
    }
    globals(g).campaignMap[id] = std::move(*c);
    return true;
}

// Writes the record as it stands in memory, so it must be in the map already; an unknown id gives
// false.
bool save_leveleditor_campaign(Game& g, const std::string& id) {
    if (campaign_is_readonly(g, id)) {
        g.log("Cant save a readonly campaign!");
        return false;
    }
    CampaignRecord* c = campaign_record(g, id);
    if (!c || !valid_storage_name(id)) return false;
    std::string error;
    if (!nlkvp_write_file(g.files(), campaign_info_path(id), campaign_to_kv(*c), &error)) {
        g.log("campaign " + id + " not saved: " + error);
        return false;
    }
    return true;
}

// Appends a level and makes it current. In a campaign of three levels the new one is "Level 4" at
// index 3. So far only its record exists, which is why the caller is asked to save: that job
// writes the level's own file.
LevelJobRequest create_leveleditor_level(Game& g, bool clear) {
    Globals& gl = globals(g);
    CampaignRecord* c = current_campaign(g);
    if (!c) return LevelJobRequest::none;
    c->levels.push_back(leveleditor_create_level_struct(createcampaignname(g), "Level " + std::to_string(c->levels.size() + 1)));
    if (clear) clear_existing_level(g);
    gl.campaignLevelIndex = static_cast<int>(c->levels.size()) - 1;
    save_leveleditor_campaign(g, gl.currentCampaign);
    return LevelJobRequest::save_current;
}

LevelJobRequest delete_leveleditor_level(Game& g, int index) {
    Globals& gl = globals(g);
    CampaignRecord* c = current_campaign(g);
    // The last level cannot be deleted, because campaign_from_kv refuses a record without levels
    // and the campaign would vanish from the list at the next load.
    if (!c || c->levels.size() <= 1 || index < 0 || static_cast<size_t>(index) >= c->levels.size())
        return LevelJobRequest::none;
    // The path is built before the erase, while the index still names the level to be deleted.
    const std::string path = leveleditor_get_filepath(gl.currentCampaign, c->levels[static_cast<size_t>(index)].fileName);
    if (!path.empty()) g.files().remove(path);
    c->levels.erase(c->levels.begin() + index);
    save_leveleditor_campaign(g, gl.currentCampaign);
    // The current level has moved down one slot. With level 4 open, deleting index 2 makes it
    // index 3; it is still the same level, so nothing has to be loaded.
    if (gl.campaignLevelIndex > index) {
        --gl.campaignLevelIndex;
        return LevelJobRequest::none;
    }
    // The open level itself is gone. Its predecessor becomes current, or, when index 0 was
    // deleted, the level that has moved into slot 0; either way it must be loaded.
    if (gl.campaignLevelIndex == index) {
        if (gl.campaignLevelIndex > 0) --gl.campaignLevelIndex;
        return LevelJobRequest::load_current;
    }
    return LevelJobRequest::none;
}

void swap_leveleditor_level(Game& g, int a, int b) {
    Globals& gl = globals(g);
    CampaignRecord* c = current_campaign(g);
    if (!c) return;
    const int n = static_cast<int>(c->levels.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(c->levels[static_cast<size_t>(a)], c->levels[static_cast<size_t>(b)]);
    // The index follows the open level. With a = 2, b = 5 and level 5 open, it becomes 2, so no
    // load is needed. The level files are not touched, since records find them by name and not by
    // position.
    if (gl.campaignLevelIndex == b) gl.campaignLevelIndex = a;
    else if (gl.campaignLevelIndex == a) gl.campaignLevelIndex = b;
    save_leveleditor_campaign(g, gl.currentCampaign);
}

// Only the order of ids changes. The current campaign is held as an id and not as an index, so it
// needs no adjusting.
void swap_leveleditor_campaign(Game& g, int a, int b) {
    auto& list = globals(g).campaignList.campaigns;
    const int n = static_cast<int>(list.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
    save_leveleditor_campaignlist(g);
}

LevelJobRequest delete_leveleditor_campaign(Game& g, int index) {
    Globals& gl = globals(g);
    auto& list = gl.campaignList.campaigns;
    // One campaign has to remain, because the code below always picks a new current one from the
    // list.
    if (list.size() <= 1 || index < 0 || static_cast<size_t>(index) >= list.size()) return LevelJobRequest::none;
    // A copy, because the erase below destroys the list entry while the id is still needed for the
    // map.
    const std::string id = list[static_cast<size_t>(index)];
    // Only a checked id names a folder, so the removal stays inside that campaign's folder.
    if (valid_storage_name(id)) g.files().remove_tree(campaign_folder(id));
    list.erase(list.begin() + index);
    gl.campaignMap.erase(id);
    // The campaign that moved into the freed slot becomes current. If the last one was deleted,
    // the index steps back: of three campaigns, deleting index 2 leaves two and selects index 1.
    // This happens even when the deleted campaign was not the current one.
    if (static_cast<size_t>(index) >= list.size()) --index;
    save_leveleditor_campaignlist(g);
    gl.currentCampaign = list[static_cast<size_t>(index)];
    gl.campaignLevelIndex = 0;
    return LevelJobRequest::load_current;
}

LevelJobRequest leveleditor_new_campaign(Game& g, bool clear, bool save_level) {
    Globals& gl = globals(g);
    if (clear) clear_existing_level(g);
    const std::string id = createcampaignname(g);
    gl.campaignList.campaigns.push_back(id);
    gl.campaignLevelIndex = 0;
    gl.currentCampaign = id;
    // The record the callers expect: one empty level, five empty tags, never uploaded.
    gl.campaignMap[id] = leveleditor_create_campaign_struct(new_campaign_name, "", {},
                                                            {leveleditor_create_level_struct(createcampaignname(g), "Level 1")});
    // The record has to be on disk before the list is loaded again, since loading drops ids whose
    // info file does not exist. The list has to be saved before that too, or the new id would not
    // be read back.
    save_leveleditor_campaign(g, id);
    save_leveleditor_campaignlist(g);
    load_leveleditor_campaignlist(g);
    return save_level ? LevelJobRequest::save_current : LevelJobRequest::none;
}

// `id` is taken by value: callers pass an entry of the campaign list, which the new campaign grows.
LevelJobRequest duplicate_leveleditor_campaign(Game& g, std::string id) {
    Globals& gl = globals(g);
    if (!valid_storage_name(id) || !campaign_record(g, id)) return LevelJobRequest::none;
    // Copied now, because creating the new campaign reloads the list, which replaces the source's
    // record and would leave a pointer to it dangling.
    const std::string old_name = campaign_record(g, id)->campName;
    leveleditor_new_campaign(g, false, false);
    const std::string nid = gl.currentCampaign;
    FileSystem& fs = g.files();
    // The fresh record makes way for the source's own, so that the copy takes over its levels and
    // tags.
    fs.remove(campaign_info_path(nid));
    for (const std::string& f : fs.list(campaign_folder(id), true, false)) {
        if (!safe_name(f)) continue;
        fs.copy(campaign_folder(id) + "/" + f, campaign_folder(nid) + "/" + f);
    }
    // Reads the copied files back under the new id. Until then the map holds the placeholder
    // record with its single empty level.
    load_leveleditor_campaignlist(g);
    if (CampaignRecord* c = campaign_record(g, nid)) {
        // Changed after the reload, which would otherwise overwrite it. Resetting uploadId keeps
        // the copy from passing for the source's upload, so the editor offers Upload and not
        // Update for it.
        c->campName = "DUP " + old_name;
        c->uploadId = -1;
        save_leveleditor_campaign(g, nid);
    }
    gl.currentCampaign = nid;
    gl.campaignLevelIndex = 0;
    return LevelJobRequest::load_current;
}

}  // namespace vk
