/*
 * Turns the rooms' configuration text into settings keyed by entry number and carries them out on
 * the instances placed under those numbers. Loading reads a file per room of the order, parses it
 * line by line and registers a callback per configured entry; the parsed table and its errors stay
 * in the game's `RoomConfigs` state. When a callback gets its instance, the conditions are tested
 * against the progress of that moment and the settings that hold are applied in file order. The
 * checker compares the stored table with the room layouts and field registry, so it has something
 * to report on after a load has run.
 */
#include "world/room_config.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "runtime/files.hpp"
#include "runtime/kind.hpp"
#include "runtime/room_loader.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// True when the whole word is a number: "12px" fails because parsing stops before the end. In such
// a case `out` may already hold 12, so use it on true alone.
bool to_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // `from_chars` takes a leading minus but no plus, so the plus is stepped over. A lone "+" then
    // leaves nothing to parse and fails.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// A whole number within int: checked before it is converted, as a double out of range converts
// to nothing defined.
bool to_int(const std::string& s, int& out) {
    double d = 0;
    // `from_chars` also reads "inf" and "nan", hence the finite test. The test goes by value, not
    // spelling: "3.0" gives 3 and "1e3" gives 1000, while "2.5" is refused and `out` keeps its old
    // value.
    if (!to_number(s, d) || !std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

// A word that is a number becomes a real; true/false become flags; anything else stays text.
Value value_of(const std::string& s) {
    double d = 0;
    // Numbers are tried first, so "1" is the real 1 and not a flag, and a name that reads as a
    // number does not stay text.
    if (to_number(s, d)) return Value(d);
    if (s == "true") return Value(true);
    if (s == "false") return Value(false);
    return Value(s);
}

// Fills `c` from one word; false means the word is no condition, and `c` may then be half filled.
// `negate` is set here but not cleared, so the caller must pass a fresh condition. One "!" is
// taken off: "!!water" leaves "!water", which matches nothing.
bool parse_condition(const std::string& w, RoomCondition& c) {
    std::string t = w;
    if (!t.empty() && t[0] == '!') {
        c.negate = true;
        t = t.substr(1);
    }
    if (t == "water") {
        c.type = RoomCondition::water;
        return true;
    }
    if (t == "heart") {
        c.type = RoomCondition::heart;
        return true;
    }
    if (t == "final_credits") {
        c.type = RoomCondition::final_credits;
        return true;
    }
    // Writes `rest` when the prefix matches and otherwise leaves it alone, so the tests can be
    // chained with `||`.
    auto prefixed = [&](const char* p, std::string& rest) {
        std::string ps = p;
        if (t.compare(0, ps.size(), ps) != 0) return false;
        rest = t.substr(ps.size());
        return true;
    };
    std::string rest;
    // The name has four letters, so `t[4]` is the first sign of the comparison. "diff>=2" gives op
    // '>' and number 2, where '>' stands for "at least". A strict "diff<3" matches no prefix and
    // ends as an unknown condition.
    if (prefixed("diff<=", rest) || prefixed("diff>=", rest) || prefixed("diff=", rest)) {
        c.type = RoomCondition::difficulty;
        c.op = t[4] == '<' ? '<' : t[4] == '>' ? '>' : '=';
        return to_int(rest, c.number);
    }
    // "laps" has four letters too, so `t[4]` works as for "diff": "laps<=3" gives op '<' and
    // number 3.
    if (prefixed("laps<=", rest) || prefixed("laps>=", rest) || prefixed("laps=", rest)) {
        c.type = RoomCondition::laps;
        c.op = t[4] == '<' ? '<' : t[4] == '>' ? '>' : '=';
        return to_int(rest, c.number);
    }
    if (prefixed("hat=", rest)) {
        c.type = RoomCondition::hat;
        return to_int(rest, c.number);
    }
    // Just an empty name is refused here. Whether the name is known is settled when the condition
    // is tested, as the parser has no game to ask.
    if (prefixed("unlocked:", rest)) {
        c.type = RoomCondition::unlocked;
        c.room = rest;
        return !rest.empty();
    }
    if (prefixed("played:", rest)) {
        c.type = RoomCondition::played;
        c.room = rest;
        return !rest.empty();
    }
    if (prefixed("from:", rest)) {
        c.type = RoomCondition::from;
        c.room = rest;
        return !rest.empty();
    }
    return false;
}

// Tests one condition against the present progress, so the same setting can hold on one visit to a
// room and fail on the next.
bool holds(Game& g, const RoomCondition& c) {
    Globals& gl = progress_globals(g);
    bool r = false;
    switch (c.type) {
    case RoomCondition::water: r = gl.save_pump_is_inverted; break;
    case RoomCondition::heart: r = gl.save_heart_fixed; break;
    case RoomCondition::final_credits: r = gl.save_final_final_credits_reached; break;
    case RoomCondition::hat: r = gl.save_equipped_hat == c.number; break;
    case RoomCondition::difficulty:
        // '<' and '>' include equality, as they stand for "<=" and ">=".
        r = c.op == '<' ? gl.save_difficulty <= c.number
            : c.op == '>' ? gl.save_difficulty >= c.number
                          : gl.save_difficulty == c.number;
        break;
    case RoomCondition::unlocked: {
        RoomId room = g.room_id(c.room);
        // An unknown room counts as not unlocked and is not looked up in the level table. Its
        // negated form therefore holds.
        r = room != no_room && level_dat_get_unlocked(g, room);
        break;
    }
    case RoomCondition::played: r = aivl_has_played(g, c.room); break;
    case RoomCondition::laps: {
        // Before the room has counted there is no lap: no number matches.
        const std::optional<int>& n = g.state<HistoryLaps>().laps;
        // Testing `n` first keeps an empty count from being read. A negated condition such as
        // "!laps=2" does hold before the room has counted.
        r = n && (c.op == '<' ? *n <= c.number : c.op == '>' ? *n >= c.number : *n == c.number);
        break;
    }
    // An unknown name gives `no_room`. Without the first test it would match a start that came
    // from no room, since both sides would be equal.
    case RoomCondition::from: r = gl.coming_from_room != no_room && gl.coming_from_room == g.room_id(c.room); break;
    }
    // Flips the result when the word began with "!": true stays true for `negate` false and
    // becomes false for `negate` true.
    return r != c.negate;
}

// Fields every instance has: its height and width factors and its vertical place.
bool set_builtin(Instance& i, const std::string& name, double v) {
    if (name == "image_xscale") i.image_xscale = v;
    else if (name == "image_yscale") i.image_yscale = v;
    else if (name == "y") i.y = v;
    else if (name == "ystart") i.ystart = v;
    else return false;
    return true;
}

// Any name but the first three yields `ystart`, so ask `is_builtin` before calling this.
double get_builtin(const Instance& i, const std::string& name) {
    if (name == "image_xscale") return i.image_xscale;
    if (name == "image_yscale") return i.image_yscale;
    if (name == "y") return i.y;
    return i.ystart;
}

// Must list the same names as `set_builtin` and `get_builtin`. A name added here alone would be
// read as `ystart` and its writes would be dropped.
bool is_builtin(const std::string& name) {
    return name == "image_xscale" || name == "image_yscale" || name == "y" || name == "ystart";
}

void set_field(Game& g, Instance& i, const std::string& name, const Value& v) {
    // The built-in fields are no part of the registry lookup below and take their value without
    // the `takes` test.
    if (is_builtin(name)) {
        set_builtin(i, name, v.real());
        return;
    }
    const FieldDesc* f = g.kinds.find_field(i.kind(), name);
    // A kind without the field is passed over without a log line. `facing` and `place` count on
    // this, as they write their fields to whatever kind the entry holds.
    if (!f) return;
    // Text skips this test because a room's name is turned into its number further down.
    if (!v.is_string() && !f->takes(v)) {
        g.log("room configuration: " + name + " takes a whole number that fits its field, not " + format_real(v.real()) +
              "; left as it was");
        return;
    }
    // A room field takes a room's name. A name the order does not know leaves the field as it
    // was: read as a number it would be room 0, the start-up room, and an exit there would
    // start the game over (varnok-roomcheck reports the name).
    if (v.is_string() && f->type == FieldType::integer) {
        RoomId r = g.room_id(v.text());
        if (r == no_room) {
            g.log("room configuration: " + name + " names no room '" + v.text() + "'");
            return;
        }
        f->set(i, Value(static_cast<int>(r)));
        return;
    }
    // Reached by numbers and flags that the field takes, and by text for a field that is not an
    // integer.
    f->set(i, v);
}

// What a global takes: the word "chapter" (the room's chapter), the word "lap" (a lap of the
// repeating story room) or a whole number within int.
bool global_value_ok(const Value& v) {
    if (v.is_string()) return v.text() == "chapter" || v.text() == "lap";
    const double d = v.real();
    return std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
           d <= std::numeric_limits<int>::max();
}

void set_global(Game& g, const std::string& name, const Value& v) {
    Globals& gl = progress_globals(g);
    if (!global_value_ok(v)) return;  // refused as the file was read
    if (name == "repeated_history_laps") {
        std::optional<int>& laps = g.state<HistoryLaps>().laps;
        if (v.is_string() && v.text() == "lap") {
            // A lap is an entry through the room's own exit; any other way in starts the loop anew.
            const bool again = gl.coming_from_room != no_room && gl.coming_from_room == g.room();
            // Coming in from elsewhere gives 0; going through the room's own exit then gives 1,
            // then 2. `value_or` lets the count begin at 1 if the room was entered from itself
            // before anything was counted.
            laps = again ? laps.value_or(0) + 1 : 0;
        } else if (!v.is_string()) {
            // The word "chapter" fits neither branch and leaves the lap count as it was.
            laps = static_cast<int>(v.real());
        }
        return;
    }
    if (v.is_string() && v.text() == "lap") {
        g.log("room configuration: only repeated_history_laps counts laps, not " + name);
        return;
    }
    // Text can be nothing but "chapter" by now: other words were refused above and "lap" has
    // returned. The chapter is that of the room being played, not of a room named in the file.
    int n = v.is_string() ? level_dat_get_chapter(g, g.room()) : static_cast<int>(v.real());
    if (name == "save_speedrun_current_chapter") gl.save_speedrun_current_chapter = n;
    else g.log("room configuration: unknown global " + name);
}

// These share one form, a field name and a value. Each must also stand in the parser's list of
// actions, or it would be read as a condition.
const std::set<std::string> field_ops = {"set", "add", "mul", "div"};

}  // namespace

// A line reads: entry or range, conditions, action, values. "3-5 !water set image_yscale 2" gives
// entries 3, 4 and 5 the same setting. A faulty line is reported with file and line number and
// dropped whole, while the lines around it still count.
RoomConfig parse_room_config(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    RoomConfig cfg;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    auto error = [&](const std::string& what) { errors.push_back(file + ":" + std::to_string(line_no) + ": " + what); };
    while (std::getline(in, raw)) {
        ++line_no;
        // The cut is made wherever '#' stands, so no name or value can contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        int first = 0, last = 0;
        // A dash at the very start is a sign, not a range: "-3" goes on as a plain number and is
        // refused below for being negative. "5-3" fails here because its end lies before its
        // start.
        if (auto dash = w[0].find('-'); dash != std::string::npos && dash > 0) {
            if (!to_int(w[0].substr(0, dash), first) || !to_int(w[0].substr(dash + 1), last) || last < first) {
                error("bad entry range '" + w[0] + "'");
                continue;
            }
        } else if (!to_int(w[0], first)) {
            error("bad entry number '" + w[0] + "'");
            continue;
        } else {
            last = first;
        }
        // Testing the sign first keeps the subtraction within int, since both ends are then 0 or
        // more. The limit stops one line from filling the table with a huge number of copies.
        if (first < 0 || last - first > 10000) {
            error("entry numbers are 0 and up");
            continue;
        }
        RoomSetting s;
        s.line = line_no;
        size_t k = 1;
        bool ok = true;
        static const std::set<std::string> actions = {"set", "add", "mul", "div", "facing", "place", "global",
                                                      "create", "remove", "hide", "achievement"};
        // Words up to the first action are conditions, and all of them must hold. "4 water diff>=2
        // hide" stores two conditions; a line without any applies in all cases.
        for (; k < w.size() && !actions.count(w[k]); ++k) {
            RoomCondition c;
            if (!parse_condition(w[k], c)) {
                error("unknown condition '" + w[k] + "'");
                ok = false;
                break;
            }
            s.when.push_back(c);
        }
        if (!ok) continue;
        if (k >= w.size()) {
            error("no setting");
            continue;
        }
        const std::string op = w[k];
        std::vector<std::string> a(w.begin() + static_cast<long>(k) + 1, w.end());
        // Reports a wrong count itself, so the branches below just drop the line.
        auto need = [&](size_t lo, size_t hi) {
            if (a.size() < lo || a.size() > hi) {
                error(op + " takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                      " values");
                return false;
            }
            return true;
        };
        double num = 0;
        if (field_ops.count(op)) {
            if (!need(2, 2)) continue;
            s.op = op == "set" ? RoomSetting::set : op == "add" ? RoomSetting::add : op == "mul" ? RoomSetting::mul : RoomSetting::div;
            s.name = a[0];
            s.value = value_of(a[1]);
            // `set` may take text, such as a room's name, but arithmetic needs a number. `num`
            // serves these checks alone; the setting carries `s.value`.
            if (s.op != RoomSetting::set && !to_number(a[1], num)) {
                error(op + " takes a number, not '" + a[1] + "'");
                continue;
            }
            if (s.op == RoomSetting::div && num == 0) {
                error("div by 0");
                continue;
            }
        } else if (op == "facing") {
            if (!need(1, 1)) continue;
            s.op = RoomSetting::facing;
            if (!to_int(a[0], s.look) || (s.look != 1 && s.look != -1)) {
                error("facing is 1 or -1");
                continue;
            }
        } else if (op == "place") {
            if (!need(2, 3)) continue;
            s.op = RoomSetting::place;
            if (!to_number(a[0], s.x) || !to_number(a[1], s.y) || (a.size() == 3 && !to_int(a[2], s.look))) {
                error("place takes X Y [FACING]");
                continue;
            }
        } else if (op == "global") {
            if (!need(2, 2)) continue;
            s.op = RoomSetting::global;
            s.name = a[0];
            s.value = value_of(a[1]);
            if (!global_value_ok(s.value)) {
                error("global takes a whole number, chapter or lap, not '" + a[1] + "'");
                continue;
            }
        } else if (op == "create") {
            // `need` lets two values through because its range is 1 to 3, so that case gets its
            // own message. When `need` has failed, it has already reported and nothing is added.
            if (!need(1, 3) || a.size() == 2) {
                if (a.size() == 2) error("create takes KIND [DX DY]");
                continue;
            }
            s.op = RoomSetting::create;
            s.name = a[0];
            if (a.size() == 3 && (!to_number(a[1], s.x) || !to_number(a[2], s.y))) {
                error("create takes KIND [DX DY]");
                continue;
            }
        } else if (op == "remove" || op == "hide") {
            if (!need(0, 0)) continue;
            s.op = op == "remove" ? RoomSetting::remove : RoomSetting::hide;
        } else {
            // Takes whatever action is left, which is "achievement". A new action word needs its
            // own branch before this one, or it would be stored as an achievement.
            if (!need(1, 1)) continue;
            s.op = RoomSetting::achievement;
            s.name = a[0];
        }
        // Counted wider than int: a range ending at the largest int would never end.
        for (int64_t e = first; e <= last; ++e) cfg.entries[static_cast<int>(e)].push_back(s);
    }
    return cfg;
}

// Settings work on the result of those before them: a height factor set to 2 and then multiplied
// by 3 ends as 6. Conditions are tested just before their own setting, so a lap counted by an
// earlier `global` line is seen by a later `laps` condition.
void apply_room_config(Game& g, Instance& i, const std::vector<RoomSetting>& settings) {
    for (const RoomSetting& s : settings) {
        // Stops once the instance is gone, whether before the first setting or through an earlier
        // one.
        if (i.removed()) return;
        bool on = true;
        for (const auto& c : s.when) on = on && holds(g, c);
        if (!on) continue;
        switch (s.op) {
        case RoomSetting::set: set_field(g, i, s.name, s.value); break;
        case RoomSetting::add:
        case RoomSetting::mul:
        case RoomSetting::div: {
            const FieldDesc* f = g.kinds.find_field(i.kind(), s.name);
            if (!f && !is_builtin(s.name)) break;
            // A registered field is preferred and the built-in ones are the fallback; the write
            // below makes the same choice, so value and result belong to the same field. A name
            // that is neither was left out above.
            double v = f ? f->get(i).real() : get_builtin(i, s.name);
            double n = s.value.real();
            // The parser refuses a div by 0, so a setting that came from a file cannot divide by
            // zero here.
            v = s.op == RoomSetting::add ? v + n : s.op == RoomSetting::mul ? v * n : v / n;
            if (f) f->set(i, Value(v));
            else set_builtin(i, s.name, v);
            break;
        }
        case RoomSetting::facing:
            // Both fields are written so that the present facing and the starting one agree.
            set_field(g, i, "lookdir", Value(s.look));
            set_field(g, i, "lookdir_start", Value(s.look));
            break;
        case RoomSetting::place:
            i.x = s.x;
            i.y = s.y;
            // Start and previous position move along, so that code comparing them with the present
            // place sees no jump from the layout's position.
            i.xstart = i.xprevious = s.x;
            i.ystart = i.yprevious = s.y;
            set_field(g, i, "xlast", Value(s.x));
            set_field(g, i, "ylast", Value(s.y));
            // 0 means that no facing is asked for, and the instance keeps the one it has.
            if (s.look != 0) {
                set_field(g, i, "lookdir", Value(s.look));
                set_field(g, i, "lookdir_start", Value(s.look));
            }
            break;
        case RoomSetting::global: set_global(g, s.name, s.value); break;
        // The offset counts from where the instance stands now: at x 300 a DX of 60 creates at
        // 360. After an earlier `place` line it counts from the new place.
        case RoomSetting::create: g.create_by_name(s.name, i.x + s.x, i.y + s.y, "Instances"); break;
        // Leaves at once, as the instance must not be touched after it is destroyed. Settings
        // listed after `remove` are therefore not reached.
        case RoomSetting::remove: g.destroy(&i, false); return;
        case RoomSetting::hide: i.visible = false; break;
        case RoomSetting::achievement: set_achievement(g, s.name); break;
        }
    }
}

// Each callback holds its own copy of the settings, because it outlives this call and the table is
// moved away below. Later changes to the stored table do not reach the callbacks. The move has to
// come after the loop, which still reads `cfg`.
void install_room_config(Game& g, const std::string& room, RoomConfig cfg) {
    for (const auto& [entry, settings] : cfg.entries)
        g.set_room_config(room, entry, [settings = settings](Instance& i) { apply_room_config(i.game(), i, settings); });
    g.state<RoomConfigs>().rooms[room] = std::move(cfg);
}

std::string room_config_file_name(const std::string& room) { return "rooms/" + room + ".cfg"; }

// Starts from an empty table and error list, so both describe the latest load.
void load_room_configs(Game& g) {
    RoomConfigs& all = g.state<RoomConfigs>();
    all.rooms.clear();
    all.errors.clear();
    for (const RoomDef& r : g.rooms()) {
        std::string file = room_config_file_name(r.name);
        // A user's configuration that cannot be used is said, and the shipped one serves.
        std::string passed_over;
        ReadResult text = g.files().read_bounded_or_shipped(file, room_config_max_bytes, &passed_over);
        if (!passed_over.empty())
            all.errors.push_back(file + ": the user folder's copy is " + passed_over +
                                 (text.ok() ? "; the shipped configuration serves" : "; the room has no configuration"));
        else if (text.status == ReadStatus::too_large)
            all.errors.push_back(file + ": larger than " + std::to_string(room_config_max_bytes) + " bytes; not read");
        // A room whose file merely could not be found is skipped without a message, so a room
        // needs no configuration. It gets no row in the table either.
        if (!text.ok()) continue;
        // Parse errors join the same list as the read errors, which is logged at the end and later
        // opens the checker's report.
        install_room_config(g, r.name, parse_room_config(text.bytes, file, all.errors));
    }
    for (const auto& e : all.errors) g.log(e);
}

// Returns the load errors followed by what does not fit between configuration and layout; it
// changes nothing in the game. Rooms without a loaded configuration are not looked at.
std::vector<std::string> check_room_configs(Game& g) {
    std::vector<std::string> out = g.state<RoomConfigs>().errors;
    const KindRegistry& kinds = g.kinds;
    KindId player = kinds.find("player");
    KindId marker = kinds.find("go_to_room_marker");
    KindId victory = kinds.find("go_to_room_victory");
    KindId wall = kinds.find("wall");
    for (const auto& [name, cfg] : g.state<RoomConfigs>().rooms) {
        const RoomDef* def = g.room_def(g.room_id(name));
        if (!def) continue;
        const std::string file = room_file_name(name);
        std::map<int, const PlacedInstance*> placed;
        bool has_player = false;
        std::vector<const PlacedInstance*> walls;
        for (const auto& p : def->instances) {
            KindId k = kinds.find(p.kind);
            // A negative number marks a placed instance without an entry, which no setting can
            // reach.
            if (p.config >= 0) {
                if (placed.count(p.config)) out.push_back(file + ": entry " + std::to_string(p.config) + " is placed twice");
                // If an entry is placed twice, the later instance is the one its settings are
                // checked against below.
                placed[p.config] = &p;
            }
            has_player = has_player || (k != no_kind && kinds.is_a(k, player));
            if (k != no_kind && wall != no_kind && kinds.is_a(k, wall)) walls.push_back(&p);
            bool exit = k != no_kind && (kinds.is_a(k, marker) || kinds.is_a(k, victory));
            if (exit) {
                bool target = false;
                if (p.config >= 0 && cfg.entries.count(p.config))
                    for (const auto& s : cfg.entries.at(p.config)) {
                    if (s.op != RoomSetting::set || s.name != "go_to_room") continue;
                    // Set before the name is checked, so an exit with a bad target gets that
                    // message and not "has no target" as well. A target under a condition counts
                    // too.
                    target = true;
                    // A number is reported even if it would fit a room, since targets are given by
                    // name.
                    if (!s.value.is_string() || g.room_id(s.value.text()) == no_room)
                        out.push_back(room_config_file_name(name) + ":" + std::to_string(s.line) + ": exit target '" +
                                      (s.value.is_string() ? s.value.text() : format_real(s.value.real())) +
                                      "' is no room of the order");
                }
                if (!target)
                    out.push_back(file + ": exit " + p.kind + " at (" + format_real(p.x) + ", " + format_real(p.y) +
                                  ") has no target");
            }
        }
        if (!has_player) out.push_back(file + ": no player");
        for (const auto& [entry, settings] : cfg.entries) {
            auto it = placed.find(entry);
            if (it == placed.end()) {
                out.push_back(file + ": configured entry " + std::to_string(entry) + " is not in the layout");
                continue;
            }
            KindId k = kinds.find(it->second->kind);
            if (k == no_kind) continue;  // a placeholder keeps the number until its kind arrives
            for (const auto& s : settings) {
                std::vector<std::string> needed;
                if ((s.op == RoomSetting::set || s.op == RoomSetting::add ||
                                               s.op == RoomSetting::mul || s.op == RoomSetting::div))
                    needed.push_back(s.name);
                // The fields that `place` also writes, `xlast` and `ylast`, are not demanded: a
                // kind without them simply skips those writes.
                if (s.op == RoomSetting::facing || s.op == RoomSetting::place) needed = {"lookdir", "lookdir_start"};
                if (s.op == RoomSetting::create && kinds.find(s.name) == no_kind)
                    out.push_back(room_config_file_name(name) + ":" + std::to_string(s.line) + ": unknown kind " + s.name);
                for (const auto& f : needed)
                    if (!is_builtin(f) && !kinds.find_field(k, f))
                        out.push_back(room_config_file_name(name) + ":" + std::to_string(s.line) + ": entry " +
                                      std::to_string(entry) + " (" + it->second->kind + ") has no field " + f);
                // Just `set` is checked for its value, as the outcome of add, mul or div depends
                // on what the field holds when the setting runs.
                const FieldDesc* fd = s.op == RoomSetting::set ? kinds.find_field(k, s.name) : nullptr;
                if (fd && !s.value.is_string() && !fd->takes(s.value))
                    out.push_back(room_config_file_name(name) + ":" + std::to_string(s.line) + ": entry " +
                                  std::to_string(entry) + " (" + it->second->kind + "): " + s.name +
                                  " takes a whole number that fits its field, not " + format_real(s.value.real()));
            }
        }
        // Needs its own pass, because a wall may stand later in the layout than the instance it
        // covers. Walls are left out, so they may overlap one another.
        for (const auto& p : def->instances) {
            KindId k = kinds.find(p.kind);
            if (k != no_kind && wall != no_kind && kinds.is_a(k, wall)) continue;
            for (const PlacedInstance* w : walls) {
                // A wall covers 60 units per unit of scale from its own position: at x 120 with a
                // scale of 2 it reaches 240. The comparison is strict, so a point at 120 or 240 is
                // on the edge and not reported. The placed point alone is tested, not the size of
                // the instance.
                double w_right = w->x + 60 * w->xscale, w_bottom = w->y + 60 * w->yscale;
                if (p.x > w->x && p.x < w_right && p.y > w->y && p.y < w_bottom) {
                    out.push_back(file + ": " + p.kind + " at (" + format_real(p.x) + ", " + format_real(p.y) +
                                  ") is inside a wall");
                    // One report per instance is enough, even where several walls cover it.
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace vk
