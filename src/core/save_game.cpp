#include "core/save_game.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/rooms_with_files.hpp"
#include "core/save_slots.hpp"
#include "core/save_text.hpp"
#include "core/services.hpp"

namespace vk {

namespace {

constexpr const char* greeting_1 = "Hello, human. Cheating isn't really fun when it's that easy, is it?";
constexpr const char* greeting_2 = "Change whatever you want if it helps to make you feel good.";
constexpr const char* warning = "!! Edit at your own risk !!";

constexpr double count_max = 9.0e15;   // counts and ids stay where every whole number is exact
constexpr double seconds_max = 1.0e12;  // some 30,000 years of play

// The sections of one value each, by the names they carry; the level-table columns, the version
// and the room are written and read in place (see write_sections and read_sections).
using GS = GlobalSection;
const GS sec_deaths{"Deaths", &Globals::save_deaths, 0, count_max};
const GS sec_easter_eggs{"EasterEggsLevel", &Globals::EasterEggsLevelEnable};
const GS sec_difficulty{"Difficulty", &Globals::save_difficulty, 0, 3};
const GS sec_played_voice_lines{"Played Voice Lines", &Globals::save_played_locakeys};
const GS sec_difficulty_unlocked{"Difficulty Settings Unlocked", &Globals::save_difficulty_selection_unlocked};
const GS sec_levels_till_increase{"Autodiff Levels Till Increase",
                                  &Globals::save_levels_you_have_to_beat_till_difficulty_can_be_increased_again,
                                  -1000000, 1000000};
const GS sec_timer_game{"Timer Game", &Globals::save_speedrun_timer_game, 0, seconds_max};
const GS sec_timer_chapter{"Timer Chapter", &Globals::save_speedrun_timer_chapter, 0, seconds_max};
const GS sec_current_chapter{"Current Chapter", &Globals::save_speedrun_current_chapter, -1, 1000};
const GS sec_timer_level{"Timer Level", &Globals::save_speedrun_timer_level, 0, seconds_max};
const GS sec_exploration_mode{"Exploration Mode", &Globals::save_exploration_mode};
const GS sec_exploration_points{"Collected Exploration Points", &Globals::save_collected_exploration_points};
const GS sec_game_speed{"Game Speed", &Globals::save_game_speed, save_game_speed_min, save_game_speed_max};
const GS sec_training_mode{"Training Mode", &Globals::save_speedrun_training_mode};
const GS sec_unlocked_dialogs{"Unlocked Dialogs", &Globals::save_unlocked_dialogs};
const GS sec_hat{"Hat", &Globals::save_equipped_hat, -1, 1000000};
const GS sec_heart_fixed{"Heart Fixed", &Globals::save_heart_fixed};
const GS sec_final_credits{"Final Credits Reached", &Globals::save_final_final_credits_reached};
const GS sec_pump_inverted{"Pump Inverted", &Globals::save_pump_is_inverted};
const GS sec_legit{"Speedrun Is Still Legit", &Globals::save_speedrun_is_still_legit};
const GS sec_anger_level{"Anger Game Level", &Globals::save_anger_game_level, 1, 1000000};
const GS sec_anger_xp{"Anger Game XP", &Globals::save_anger_game_xp, 0, count_max};
const GS sec_auto_difficulty{"Auto Difficulty", &Globals::save_auto_difficulty};
const GS sec_fixed_jump{"Fixed Jump Height", &Globals::save_fixed_jump_height};
const GS sec_easter_draw_level{"Easter Eggs Dialog Draw Level", &Globals::easter_eggs_dialog_draw_level};

constexpr const char* hdr_version = "Game Version";
constexpr const char* hdr_room = "Room";

const RoomDef* named(Game& g, RoomId r) { return g.room_def(r); }
bool is_room(Game& g, RoomId r, const char* name) {
    const RoomDef* d = named(g, r);
    return d && d->name == name;
}

// Rooms that a save of an older version lacks, newest first: a version matching a row lacks the
// rooms of that row and of every row below it.
struct VersionRow {
    bool (*matches)(const std::string& version);
    std::vector<const char*> rooms;
};
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

const std::vector<VersionRow>& version_rows() {
    static const std::vector<VersionRow> rows = {
        {[](const std::string& v) { return v == "Beta_2.3"; },
         {"T_01_secret_shortcut", "D_TowerDefReward", "D_05_bubble_climbing", "x_BubbleDefReward"}},
        {[](const std::string& v) { return v == "Beta_2.4"; },
         {"bonus_puzzle_connectthrough", "bonus_puzzle_antijump", "bonus_puzzle_2paths"}},
        {[](const std::string& v) { return contains(v, "Beta_3."); },
         {"RoomOfHaha", "RoomOfHats", "S_SecretFriends", "S_BeforeFinalBoss", "S_15_after_final_bossSecr",
          "InBrain_01", "InBrain_02", "SecretPump", "InBrain_01b", "IntoTheStars1", "IntoTheStars2", "S_13b_2ndWipe",
          "BonusPuzzle_CloseItUp", "BonusPuzzle_GlitchIt", "DianasStory", "S_13c_Afterworld"}},
        {[](const std::string& v) {
             return v == "Beta_4" || contains(v, "Beta_4.0") || contains(v, "Beta_4.1") || contains(v, "Beta_4.2") ||
                    contains(v, "Beta_4.3");
         },
         {"InBrain_Controlroom"}},
    };
    return rows;
}

// The state of one reading: the version read so far and, from the room map it gives, the
// level-table row that takes each value of a per-level list (-1: the value is dropped). Empty until
// "Game Version" was read.
struct LoadContext {
    std::string version;
    std::vector<int> row_map;
};

std::vector<int> row_map_for(Game& g, const std::string& version) {
    const LevelTable& t = level_table(g);
    std::vector<int> rows;
    if (rooms_missing_in_version(version).empty()) {
        // Row by row, so that a row whose room the order lacks still gets its own value back.
        rows.resize(t.rows());
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
        return rows;
    }
    for (RoomId r : room_ids_downward_compability(g, version)) rows.push_back(t.row_of(r));
    return rows;
}

// "Room": the room rules, then the room is handed to the start screen or faded to.
void apply_stored_room(Game& g, const LoadContext& ctx, std::optional<double> stored) {
    Globals& gl = g.state<Globals>();
    RoomId room = no_room;
    if (stored && std::fabs(*stored) < 1e9) room = static_cast<RoomId>(std::lround(*stored));
    if (!named(g, room)) {
        if (stored) g.log("the save names room " + format_save_number(*stored) + ", which the game does not have");
        room = g.room_id("level_select");
    } else if (ctx.version != save_game_version || is_room(g, room, "AngerManagementRoom")) {
        room = g.room_id("level_select");
    }
    if (is_room(g, room, "level_editor_play_mode")) room = g.room_id("level_select_side");
    // A room whose content is not made yet would hold the player in a black room at every start.
    room = resume_room_with_file(g, room);

    if (exists_named(g, "start_screen")) {
        gl.gotolevel_after_start_screen = room;
        return;
    }
    if (!named(g, room)) {
        g.log("the save's room cannot be entered: the game has no room to resume in");
        return;
    }
    services(g).fade_to_room(g, room);
}

void read_level_column(Game& g, SaveTextReader& r, const LoadContext& ctx, LevelTable::Column c) {
    auto n = r.count();
    if (!n) return;
    LevelTable& t = level_table(g);
    for (size_t i = 0; i < *n; ++i) {
        auto v = r.number();
        if (i >= ctx.row_map.size()) continue;
        int row = ctx.row_map[i];
        // Rooms without a row (RoomOfHaha) and values that are no number take nothing.
        if (row < 0 || static_cast<size_t>(row) >= t.rows() || !v) continue;
        t.set_saved_value(c, static_cast<size_t>(row), *v);
    }
}

const std::vector<const GS*>& one_value_sections() {
    static const std::vector<const GS*> all = {
        &sec_deaths,        &sec_easter_eggs,         &sec_difficulty,     &sec_played_voice_lines,
        &sec_difficulty_unlocked, &sec_levels_till_increase, &sec_timer_game, &sec_timer_chapter,
        &sec_current_chapter, &sec_timer_level,       &sec_exploration_mode, &sec_exploration_points,
        &sec_game_speed,    &sec_training_mode,       &sec_unlocked_dialogs, &sec_hat,
        &sec_heart_fixed,   &sec_final_credits,       &sec_pump_inverted,  &sec_legit,
        &sec_anger_level,   &sec_anger_xp,            &sec_auto_difficulty, &sec_fixed_jump,
        &sec_easter_draw_level};
    return all;
}

}  // namespace

// ---------------------------------------------------------------- names

std::string save_file_primary(Game& g) {
    return get_save_slot_prefix(g.state<Globals>().active_save_slot) + save_file_name;
}

std::string save_file_alternate(Game& g) {
    return get_save_slot_prefix(g.state<Globals>().active_save_slot) + save_file_alt_marker + save_file_name;
}

std::optional<int64_t> save_id_of_line(const std::string& line) {
    auto v = parse_leading_number(line);
    if (!v) return std::nullopt;
    return static_cast<int64_t>(std::clamp(std::floor(*v), 0.0, static_cast<double>(save_id_max)));
}

bool save_game_exists(Game& g) { return g.files().exists(save_file_primary(g)) || g.files().exists(save_file_alternate(g)); }

// ---------------------------------------------------------------- writing

std::string save_game_text(Game& g, RoomId room, int64_t id) {
    const Globals& gl = g.state<Globals>();
    const LevelTable& t = level_table(g);
    SaveTextWriter w;
    w.line(std::to_string(id));
    w.blank();
    w.line(greeting_1);
    w.line(greeting_2);
    w.blank();
    w.line(warning);
    w.blank();

    auto column = [&](LevelTable::Column c) {
        std::vector<double> values(t.rows());
        for (size_t i = 0; i < t.rows(); ++i) values[i] = t.saved_value(c, i);
        w.section_numbers(LevelTable::section_name(c), values);
    };
    auto one = [&](const GS& s) { write_global_section(w, s, gl); };

    w.section(hdr_version, std::string(save_game_version));
    w.section(hdr_room, static_cast<double>(room));
    one(sec_deaths);
    one(sec_easter_eggs);
    one(sec_difficulty);
    one(sec_played_voice_lines);
    one(sec_difficulty_unlocked);
    for (LevelTable::Column c : LevelTable::saved_columns) column(c);
    one(sec_levels_till_increase);
    one(sec_timer_game);
    one(sec_timer_chapter);
    one(sec_current_chapter);
    one(sec_timer_level);
    one(sec_exploration_mode);
    one(sec_exploration_points);
    one(sec_game_speed);
    one(sec_training_mode);
    one(sec_unlocked_dialogs);
    one(sec_hat);
    one(sec_heart_fixed);
    one(sec_final_credits);
    one(sec_pump_inverted);
    one(sec_legit);
    one(sec_anger_level);
    one(sec_anger_xp);
    one(sec_auto_difficulty);
    one(sec_fixed_jump);
    one(sec_easter_draw_level);
    return w.text();
}

static void count_failed_save(Game& g, const std::string& name) {
    ++save_file_state(g).failed_writes;
    g.log("could not write the save file " + name + "; progress since the last save is not stored");
}

bool save_game_with_level(Game& g, RoomId room) {
    Globals& gl = g.state<Globals>();
    SaveFileState& st = save_file_state(g);
    if (!st.slot_loaded && save_game_exists(g)) {
        if (!st.told_held_back) g.log("no save before the slot's save is loaded; nothing written");
        st.told_held_back = true;
        return false;
    }
    gl.altsave = gl.altsave ? !*gl.altsave : false;
    int64_t before = std::max(gl.save_id, st.id_floor);
    if (before >= save_id_max) {
        // No higher id exists: only the alternate file, which wins the tie, still comes out newest.
        gl.save_id = save_id_max;
        gl.altsave = true;
    } else {
        gl.save_id = before + 1;
    }
    const std::string name = *gl.altsave ? save_file_alternate(g) : save_file_primary(g);
    if (g.files().writes_behind()) {
        // The game's executable: the disk work is done off the frame (a room's start saves, and
        // a synced write costs a quarter of a frame); a failure is counted and said once known.
        st.slot_loaded = true;
        g.files().write_behind(name, save_game_text(g, room, gl.save_id), [&g, name](bool ok) {
            if (!ok) count_failed_save(g, name);
        });
        return true;
    }
    if (g.files().write(name, save_game_text(g, room, gl.save_id))) {
        st.slot_loaded = true;  // the slot's files are this run's from now on
        return true;
    }
    count_failed_save(g, name);
    return false;
}

bool save_game(Game& g) {
    RoomId room = g.room();
    if (in_room(g, "menu")) {
        persistent* c = controller(g);
        room = c ? c->roomBeforeMenu : no_room;
        if (is_room(g, room, "main_menu_dark")) room = g.state<Globals>().gotolevel_after_start_screen;
    }
    return save_game_with_level(g, room);
}

// ---------------------------------------------------------------- the new game

void load_empty_game(Game& g) {
    Globals& gl = g.state<Globals>();
    gl.save_deaths = 0;
    gl.save_difficulty = 0;
    gl.save_played_locakeys.clear();
    gl.save_difficulty_selection_unlocked = false;
    gl.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = -1;
    gl.save_speedrun_timer_game = 0;
    gl.save_speedrun_timer_chapter = 0;
    gl.save_speedrun_current_chapter = -1;
    gl.save_speedrun_timer_level = 0;
    gl.save_exploration_mode = false;
    gl.save_collected_exploration_points.clear();
    gl.save_game_speed = 1;
    gl.save_speedrun_training_mode = false;
    gl.save_unlocked_dialogs.clear();
    gl.save_equipped_hat = -1;
    gl.save_heart_fixed = false;
    gl.save_final_final_credits_reached = false;
    gl.save_pump_is_inverted = false;
    gl.save_speedrun_is_still_legit = true;
    gl.save_anger_game_level = 1;
    gl.save_anger_game_xp = 0;
    gl.save_auto_difficulty = true;
    gl.save_fixed_jump_height = false;
    gl.easter_eggs_dialog_draw_level.clear();
    gl.save_button_presses_in_tutorial = 0;
    gl.save_played_sounds.clear();
    gl.save_id = 0;
    level_dat_ini(g);
    if (exists_named(g, "start_screen")) gl.gotolevel_after_start_screen = g.room_id("disclaimer_playtest");
    g.set_game_speed(gl.save_game_speed);
}

// ---------------------------------------------------------------- reading

std::vector<std::string> rooms_missing_in_version(const std::string& version) {
    const auto& rows = version_rows();
    size_t first = rows.size();
    for (size_t i = 0; i < rows.size() && first == rows.size(); ++i)
        if (rows[i].matches(version)) first = i;
    std::vector<std::string> out;
    for (size_t i = first; i < rows.size(); ++i)
        for (const char* r : rows[i].rooms) out.emplace_back(r);
    return out;
}

std::vector<RoomId> room_ids_downward_compability(Game& g, const std::string& version) {
    std::vector<RoomId> map;
    std::vector<std::string> missing = rooms_missing_in_version(version);
    if (missing.empty()) {
        // The version wrote its values in the table order of today: each goes back to its row.
        map = level_table(g).li_lvldat_ids;
        return map;
    }
    // Every room that has a successor in the room order, from position 0 on.
    const std::vector<RoomDef>& order = g.rooms();
    size_t listed = order.empty() ? 0 : order.size() - 1;
    std::vector<size_t> gaps;
    for (const std::string& name : missing) {
        RoomId id = g.room_id(name);
        if (id != no_room && static_cast<size_t>(id) < listed) gaps.push_back(static_cast<size_t>(id));
    }
    std::sort(gaps.begin(), gaps.end());
    map.resize(listed, no_room);
    for (size_t i = 0; i < listed; ++i) {
        // The older file's value i sat at room position i + 5 of its own order; every room it lacked
        // at or before that position pushes the room one further on in today's order.
        size_t q = i + 5;
        for (size_t a : gaps)
            if (q >= a) ++q;
        map[i] = q < listed ? static_cast<RoomId>(q) : no_room;
    }
    return map;
}

void load_game_lines(Game& g, std::vector<std::string> lines) {
    Globals& gl = g.state<Globals>();
    if (lines.empty()) return;
    if (auto id = save_id_of_line(lines[0])) gl.save_id = *id;
    SaveTextReader r(std::move(lines), 1);
    LoadContext ctx;

    while (!r.at_end()) {
        std::string h = r.header();
        if (h == hdr_version) {
            if (auto v = r.text()) ctx.version = *v;
            ctx.row_map = row_map_for(g, ctx.version);
            continue;
        }
        if (h == hdr_room) {
            apply_stored_room(g, ctx, r.number());
            continue;
        }
        bool known = false;
        for (LevelTable::Column c : LevelTable::saved_columns) {
            if (h != LevelTable::section_name(c)) continue;
            read_level_column(g, r, ctx, c);
            known = true;
            break;
        }
        if (known) continue;
        for (const GS* s : one_value_sections()) {
            if (h != s->header) continue;
            read_global_section(g, r, *s);
            break;
        }
    }
    g.set_game_speed(gl.save_game_speed);
}

void load_game(Game& g) {
    load_empty_game(g);
    save_file_state(g).slot_loaded = true;
    if (!save_game_exists(g)) return;
    const std::string primary = save_file_primary(g), alternate = save_file_alternate(g);
    std::optional<std::vector<std::string>> a = read_save_text_lines(g, primary, "the save file");
    std::optional<std::vector<std::string>> b = read_save_text_lines(g, alternate, "the save file");
    // The ids as the reading takes them, so a hand-edited id beyond the highest one cannot outrank
    // a later save.
    auto id_of = [](const std::optional<std::vector<std::string>>& f) -> int64_t {
        if (!f || f->empty()) return -1;
        return save_id_of_line(f->front()).value_or(-1);
    };
    // The primary wins only with a strictly larger id; on a tie the alternate is read. A file that
    // cannot be read leaves the other.
    bool take_primary = a && (!b || id_of(a) > id_of(b));
    std::optional<std::vector<std::string>>& chosen = take_primary ? a : b;
    if (!chosen) return;
    load_game_lines(g, std::move(*chosen));
}

}  // namespace vk
