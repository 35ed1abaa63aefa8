#include "core/save_slots.hpp"

#include <cmath>
#include <optional>
#include <limits>

#include "core/globals.hpp"
#include "core/save_game.hpp"
#include "core/save_text.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

constexpr const char* active_slot_key = "ActiveSaveSlot";
// Suffixes tried for a backup name that is taken before the archive gives up on a unique name.
constexpr int max_backup_suffix = 1000;

bool name_taken(Game& g, const std::string& name) { return g.files().exists(name) || g.files().dir_exists(name); }

// The id on the first line of a save file, as the loader reads it; 0 when it has none.
int64_t file_save_id(Game& g, const std::string& name) {
    auto bytes = g.files().read(name, save_text_max_bytes);
    if (!bytes) return 0;
    return save_id_of_line(bytes->substr(0, bytes->find('\n'))).value_or(0);
}

// An index file holds one short section; anything near this size was not written by the game.
constexpr size_t save_slots_max_bytes = 64u << 10;

// The index file, or nothing when missing; one larger than a real one is damaged: said once, not read.
std::optional<Ini> read_save_slots_ini(Game& g) {
    ReadResult r = g.files().read_bounded(save_slots_file, save_slots_max_bytes);
    if (r.status == ReadStatus::too_large)
        g.log(std::string(save_slots_file) + " is too large to be a real one; it is not read");
    if (!r.ok()) return std::nullopt;
    Ini ini;
    ini.parse(r.bytes);
    return ini;
}

}  // namespace

std::string get_save_slot_prefix(double slot) {
    if (!std::isfinite(slot)) slot = 1;
    double n = std::round(slot);
    if (n == 1) return "";
    return "S" + format_save_number(n) + "-";
}

void load_save_slot_data(Game& g) {
    Globals& gl = g.state<Globals>();
    gl.active_save_slot = 1;
    auto ini = read_save_slots_ini(g);
    if (!ini) return;
    double v = ini->get_real(save_slots_section, active_slot_key, 1);
    // A number beyond what a slot could ever be is no slot: the file was damaged.
    if (std::fabs(v) > 1000000) {
        g.log(std::string(save_slots_file) + ": ActiveSaveSlot " + format_save_number(v) + " is no slot; using 1");
        return;
    }
    gl.active_save_slot = static_cast<int>(std::lround(v));
}

bool save_save_slot_data(Game& g) {
    Ini ini;
    if (auto old = read_save_slots_ini(g)) ini = *old;
    ini.set_real(save_slots_section, active_slot_key, g.state<Globals>().active_save_slot);
    if (g.files().write_ini(save_slots_file, ini)) return true;
    g.log(std::string("could not write ") + save_slots_file + "; the active slot is not remembered");
    return false;
}

std::string save_backup_stamp(Game& g) {
    DateTime t;
    if (g.backend.system) t = g.backend.system->local_time();
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + "-" +
           std::to_string(t.hour) + "-" + std::to_string(t.minute) + "-" + std::to_string(t.second);
}

bool save_game_archive(Game& g) {
    if (!save_game_exists(g)) return true;
    const std::string prefix = get_save_slot_prefix(g.state<Globals>().active_save_slot);
    const std::string stamp = save_backup_stamp(g);
    struct Move {
        std::string from, stem;
    };
    const Move moves[] = {{save_file_primary(g), prefix + "SaveFileBackup-"},
                          {save_file_alternate(g), prefix + "SaveFileBackup_alt_-"}};

    // One suffix for both files, so the pair of a deletion keeps one name apart from other pairs.
    auto backup_name = [&](const Move& m, int n) {
        return m.stem + stamp + (n > 1 ? "_" + std::to_string(n) : std::string()) + ".sav";
    };
    int suffix = 1;
    for (; suffix <= max_backup_suffix; ++suffix) {
        bool free = true;
        for (const Move& m : moves)
            if (g.files().exists(m.from) && name_taken(g, backup_name(m, suffix))) free = false;
        if (free) break;
    }

    bool emptied = true;
    for (const Move& m : moves) {
        if (!g.files().exists(m.from)) continue;
        if (suffix <= max_backup_suffix) {
            std::string to = backup_name(m, suffix);
            if (g.files().rename(m.from, to)) continue;
            if (g.files().copy(m.from, to) && g.files().remove(m.from)) continue;
            g.log("could not move " + m.from + " aside to " + to);
        } else {
            g.log("no free backup name for " + m.from);
        }
        // The player deleted the slot: without a backup the file still goes.
        if (g.files().remove(m.from)) {
            g.log(m.from + " was removed without a backup");
            continue;
        }
        emptied = false;
        // It stays: the new game's saves must outrank it, or the next load would bring it back.
        SaveFileState& st = save_file_state(g);
        st.id_floor = std::max(st.id_floor, file_save_id(g, m.from));
        g.log(m.from + " could not be removed; later saves take ids above " + std::to_string(st.id_floor));
    }
    return emptied;
}

}  // namespace vk
