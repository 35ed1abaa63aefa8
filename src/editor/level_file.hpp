#pragma once
// The level file (".lvl"): one editor level as text, one value per line, in the sections LEVEL
// DIMENSIONS, TOOL DATA, QUICK SLOTS, PLACED OBJECTS and WIRES, records in catalogue order and
// named by id. Positions are stored relative to the level's top-left corner.
//
// Reading is strict: every number is a plain finite decimal, every count a whole number within its
// limit and within what the rest of the file can hold, W and H within `level_max_size`; a file
// that breaks any of this is refused whole (the editor shows an empty level and keeps a copy of
// the refused file beside it). An id that names no record is skipped by its counts. A wire whose
// positions name no placed wireable object, or whose two ends are the same, is dropped. Ids lose
// trailing CRs; "spike_rusty" reads as "spike" (not in WIRES).
//
// Writing is refused, before anything is written, when a per-object value is a text or not a
// finite number; otherwise the file is replaced atomically, so a quit or a crash during a save
// leaves the stored level whole. A refused or failed save reports failure and its follow-up does
// not run.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/campaigns.hpp"
#include "editor/level_jobs.hpp"
#include "editor/placeholders.hpp"
#include "runtime/instance.hpp"

namespace vk {

class level_editor;

inline constexpr const char* level_file_version = "2.08";
inline constexpr double level_max_size = 120000;   // W and H, pixels (2000 cells)
inline constexpr double level_max_coordinate = 1e6;
inline constexpr double level_max_scale = 2000;
inline constexpr size_t level_max_records = 1024;
inline constexpr size_t level_max_properties = 256;
inline constexpr size_t level_max_objects_per_record = 100000;
inline constexpr size_t level_max_objects = 200000;
inline constexpr size_t level_max_wires = 100000;
inline constexpr size_t level_max_file_bytes = 64u << 20;

struct LevelToolData {
    std::string id;
    double angle = 0, xscale = 1, yscale = 1;
    std::vector<std::pair<std::string, double>> properties;
};
struct LevelPlacedObject {
    double x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    std::vector<std::pair<std::string, double>> properties;
};
struct LevelPlacedRecord {
    std::string id;
    std::vector<LevelPlacedObject> objects;
};
struct LevelWire {
    std::string from_id;
    double from_pos = 0;
    std::string to_id;
    double to_pos = 0;
};
struct LevelData {
    std::string version;
    double width = 1920, height = 1080;
    std::vector<LevelToolData> tools;
    std::array<std::string, 10> quick_slots;
    std::vector<LevelPlacedRecord> placed;
    std::vector<LevelWire> wires;
};

struct LevelParseResult {
    bool ok = false;
    LevelData level;
    std::string error;
};
LevelParseResult parse_level_text(const std::string& text);

// What a save notes while it writes PLACED OBJECTS.
struct LevelSaveNotes {
    std::map<std::string, int> counts;  // record id to its number of placed objects
    bool has_exploration_point = false;
};
// The file text of the editor's level; nothing (and the reason) when a per-object value is a text
// or not a finite number.
std::optional<std::string> leveleditor_level_text(Game& g, const level_editor& ed, std::string* error,
                                                  LevelSaveNotes* notes = nullptr);

struct LevelLoadReport {
    bool hacked = false;       // a value lies outside its property's range (loaded unchanged)
    int skipped_records = 0;   // blocks of ids that name no record
    int refused_wires = 0;
};
// Fills the editor (already emptied) from a parsed level.
LevelLoadReport apply_level(Game& g, level_editor& ed, const LevelData& level);

// Empties the editor level: wires, paths, every property back to its default, every placeholder,
// bounds (0, 0) to (1920, 1080), the default quick slots, no slot selected. Does nothing to the
// level without an editor object in the room.
void clear_existing_level(Game& g);

// The icon key of a level from its counts of placed objects per record id and the player record.
std::string leveleditor_determine_level_icon(const std::map<std::string, int>& counts,
                                             const leveleditor_database_element* player);

// ---- saving and loading at once (the jobs call these at their frames) ----
// Saves the editor's level as level `index` of campaign `id`. False, with the reason in *error,
// when refused (read-only campaign, modded level, text value) or when the write failed; the file
// then keeps what it had.
bool leveleditor_save_level_now(Game& g, const std::string& id, int index, std::string* error = nullptr);
// Loads level `index` of campaign `id` into the editor of the current room.
struct LevelLoadOutcome {
    bool file_found = false;
    bool parsed = false;
    bool refused_modded = false;
    LevelLoadReport report;
    std::string error;
};
LevelLoadOutcome leveleditor_load_level_now(Game& g, const std::string& id, int index);

void register_level_file(Game& g);

}  // namespace vk
