/*
 * Passes the numbers of a placed object on to the object spawned for play. run_prepforplay finds
 * the record's script in a table kept per game, which register_handovers fills and which must be
 * filled before a level is played. The scripts write through handover_set and read back through
 * handover_get, so they need not know whether the target is a real kind or a placeholder. Several
 * scripts first run `automatic` and then derive or overwrite single fields, so the order inside a
 * script matters.
 */
#include "editor/handover.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_level_editor.hpp"
#include "elements/enemies_jumping.hpp"
#include "elements/fish.hpp"
#include "elements/hazards_standing.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"

namespace vk {

PlayHandovers& play_handovers(Game& g) { return g.state<PlayHandovers>(); }

void run_prepforplay(Game& g, Instance& obj, const HandoverValues& values, leveleditor_database_element& r) {
    PlayHandovers& h = play_handovers(g);
    auto it = h.scripts.find(r.prepforplay);
    if (it != h.scripts.end()) {
        it->second(g, obj, values, r);
        return;
    }
    if (r.prepforplay.empty()) return;
    // The log has one line per script name, not per object, and it names only the record that met
    // the gap first.
    if (std::find(h.missing_logged.begin(), h.missing_logged.end(), r.prepforplay) == h.missing_logged.end()) {
        h.missing_logged.push_back(r.prepforplay);
        g.log("play: no hand-over " + r.prepforplay + " (" + r.custom_tool_or_object_id + " gets nothing)");
    }
}

void lvl_play_placeholder::draw() {
    if (sprite_index == no_sprite) return;
    // The alpha is fixed, so the object's own image_alpha has no effect here.
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                             0.35);
}

void handover_set(Instance& obj, const std::string& key, double v) {
    if (auto* p = dynamic_cast<lvl_play_placeholder*>(&obj)) {
        p->handed[key] = v;
        // On a placeholder "visible" is both stored and applied: handover_get gives back the
        // stored number, while a real object answers 1 or 0.
        if (key == "visible") p->visible = v != 0;
        return;
    }
    if (key == "visible") {
        obj.visible = v != 0;
        return;
    }
    set_field(obj, key, Value(v));
}

std::optional<double> handover_get(const Instance& obj, const std::string& key) {
    if (const auto* p = dynamic_cast<const lvl_play_placeholder*>(&obj)) {
        auto it = p->handed.find(key);
        if (it == p->handed.end()) return std::nullopt;
        return it->second;
    }
    if (key == "visible") return obj.visible ? 1.0 : 0.0;
    // A missing field answers nothing, so callers can tell it from a field that holds 0.
    if (!has_field(obj, key)) return std::nullopt;
    return field_real(obj, key);
}

// The first entry of a key wins: with "time" 2 before "time" 5 the answer is 2. A stored 0 is
// returned as 0; the fallback is for a missing key only.
double handover_value(const HandoverValues& values, const std::string& key, double fallback) {
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return fallback;
}

bool has_value(const HandoverValues& values, const std::string& key) {
    for (const auto& kv : values)
        if (kv.first == key) return true;
    return false;
}

std::map<std::string, double> handover_map(const HandoverValues& values) {
    std::map<std::string, double> m;
    for (const auto& [k, v] : values) m.emplace(k, v);  // the first of a key, as the file reader keeps it
    return m;
}

SpriteId wall_play_sprite(Game& g, const leveleditor_database_element& r, double t) {
    const Property* p = r.property("tex");
    if (!p || p->array_sprite_picking_functions.empty()) return no_sprite;
    const double last = static_cast<double>(p->array_sprite_picking_functions.size()) - 1;
    // t is rounded and held inside the list: with five functions 2.6 picks index 3, 9 picks 4 and
    // -1 picks 0. A value that is not finite picks 0, since casting it to an index would be
    // undefined. The empty list has left above, where `last` would be -1 and the clamp range
    // upside down.
    const double i = std::isfinite(t) ? std::clamp(std::round(t), 0.0, last) : 0.0;
    return p->array_sprite_picking_functions[static_cast<size_t>(i)](g, in_room(g, "level_editor"));
}

namespace {

// Keys that the record has no property for are skipped, so a stray key in the level file never
// reaches a field of the object.
void automatic(Game&, Instance& o, const HandoverValues& values, leveleditor_database_element& r) {
    for (const auto& [k, v] : values)
        if (r.property(k)) handover_set(o, k, v);
}

double record_value(Game& g, const char* id, const char* key, double fallback = 0) {
    const leveleditor_database_element* r = get_leveleditor_database_element(g, id);
    return r ? r->value(key, fallback) : fallback;
}

// Hit points, fall speed and delay come from the catalogue record "destruct_wall", for explosive
// blocks too, and not from the placed object. Only "strs" is the placed object's own.
void breakable(Game& g, Instance& o, const HandoverValues& values) {
    const double hp = record_value(g, "destruct_wall", "destructhp", 1);
    handover_set(o, "hp", hp);
    handover_set(o, "speedup", record_value(g, "destruct_wall", "fallspeed"));
    handover_set(o, "delay", record_value(g, "destruct_wall", "delay"));
    // An explosive block has no "strs": its field keeps what the block starts with.
    if (has_value(values, "strs")) handover_set(o, "only_react_to_straight_shots", handover_value(values, "strs"));
    handover_set(o, "hp_max", hp);
}

// Call this after the hit points are handed over, since it copies what the object holds at that
// moment. An object without "hp" is left alone.
void hp_max_from_hp(Instance& o) {
    if (auto hp = handover_get(o, "hp")) handover_set(o, "hp_max", *hp);
}

}  // namespace

void register_handovers(Game& g) {
    g.kinds.add<lvl_play_placeholder, Instance>("lvl_play_placeholder");
    auto& s = play_handovers(g).scripts;
    // The entry does nothing on purpose: a record naming it is found in the table and so not
    // logged as missing.
    s["prepforplay_empty"] = [](Game&, Instance&, const HandoverValues&, leveleditor_database_element&) {};
    s["prepforplay_automatic"] = automatic;
    s["prepforplay_ball"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        automatic(g, o, v, r);
        // Reads the object after `automatic` has filled it; 0.95 stands in when the object holds
        // no such value. 0.95 x 0.73684210526 gives about 0.7.
        handover_set(o, "bouncefactor", handover_get(o, "bouncefactorother").value_or(0.95) * 0.73684210526);
    };
    s["prepforplay_cooldown_auto"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        automatic(g, o, v, r);
        // Overwrites the plain number that `automatic` wrote: 1.5 becomes 90. The factor is
        // applied to the placed value, not to the field, so it counts once. Without the key the
        // object keeps its own cooldown.
        if (has_value(v, "s_cooldown")) handover_set(o, "s_cooldown", handover_value(v, "s_cooldown") * 60);
    };
    s["prepforplay_enemy"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        automatic(g, o, v, r);
        const double jp = handover_value(v, "jump_probability"), mt = handover_value(v, "move_timer");
        if (auto* e = dynamic_cast<enemy*>(&o)) {
            prepforplay_enemy(*e, jp, mt);
            return;
        }
        // The probability is turned round, so 30 is stored as 70 and a missing one as 100. The
        // timer is rounded up to whole steps: 1.01 x 60 = 60.6 becomes 61.
        handover_set(o, "jump_probability", 100 - jp);
        handover_set(o, "move_timer", std::ceil(mt * 60));
        handover_set(o, "move_timer_base", std::ceil(mt * 60));
        hp_max_from_hp(o);
    };
    s["prepforplay_fish"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        automatic(g, o, v, r);
        if (auto* f = dynamic_cast<fish*>(&o)) prepforplay_fish(*f);
    };
    s["prepforplay_deadly_bubble"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        // A level saved before the property existed plays at the entry's default speed, 3.
        if (auto* b = dynamic_cast<deadly_bubble*>(&o)) prepforplay_deadly_bubble(*b, handover_value(v, "speed", 3));
    };
    s["prepforplay_health"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        automatic(g, o, v, r);
        hp_max_from_hp(o);
    };
    s["prepforplay_door"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        // The full scale is saved before the last line of this script may flatten the door. An
        // inverted door placed at scale 2 keeps yscale 2 while its image_yscale starts at 0.
        handover_set(o, "yscale", o.image_yscale);
        handover_set(o, "door_speed", handover_value(v, "door_speed", 0.05));
        handover_set(o, "glass", handover_value(v, "glass", 0));
        const double invert = handover_value(v, "invert", 0);
        handover_set(o, "invert", invert);
        o.image_yscale = o.image_yscale * (invert != 0 ? 0 : 1);
    };
    s["prepforplay_race_arrow"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        handover_set(o, "decal_sprite", handover_value(v, "decal_sprite", 0));
    };
    s["prepforplay_basket"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        // A "forgive" of 3 gives a range of 70; without the key it is 40.
        handover_set(o, "droprange", 40 + handover_value(v, "forgive") * 10);
    };
    s["prepforplay_timer"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        handover_set(o, "timer_delay", handover_value(v, "time") * 60);
        handover_set(o, "visible", handover_value(v, "visible", 1));
    };
    s["prepforplay_laser"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        handover_set(o, "yscale", o.image_yscale);
        handover_set(o, "interval", handover_value(v, "interval"));
        handover_set(o, "enabled", handover_value(v, "enabled"));
        const double a = o.image_angle * 3.14159265358979323846 / 180, sc = o.image_yscale;
        // The start lies 30 units from the origin along the object's angle, and the end lies 60
        // units per scale at a right angle to that. Sines are subtracted for y1 because y grows
        // downwards. At (100, 200), angle 0 and scale 2 the line runs from (130, 200) to (130,
        // 320).
        const double x1 = o.x + 30 * std::cos(a), y1 = o.y - 30 * std::sin(a);
        handover_set(o, "x1", x1);
        handover_set(o, "y1", y1);
        handover_set(o, "x2", x1 + 60 * sc * std::sin(a));
        handover_set(o, "y2", y1 + 60 * sc * std::cos(a));
    };
    s["prepforplay_puzzle_antenna"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        handover_set(o, "corrupted", handover_value(v, "coru"));
        handover_set(o, "corrupted_at_start", handover_value(v, "coru"));
    };
    s["prepforplay_playertrigger"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        // Four flags in the low bits; a value no integer holds (the level's reader marks it as out
        // of its property's range) sets none.
        const double flags = handover_value(v, "collideflags");
        // The range test comes before the cast, as converting a double too large for the integer
        // type is undefined. A fraction is dropped. The value 5 is binary 0101, so it sets
        // doPlayerCollisions and doBallCollisions and clears the other two.
        const auto bits = std::isfinite(flags) && flags >= 0 && flags < 0x1p53 ? static_cast<long long>(flags) : 0LL;
        const char* names[4] = {"doPlayerCollisions", "doPathCollisions", "doBallCollisions", "doPredictCollisions"};
        for (int i = 0; i < 4; ++i) handover_set(o, names[i], (bits >> i) & 1);
        handover_set(o, "stopwhenexit", handover_value(v, "stopwhenexit") != 0);
    };
    s["prepforplay_ai_trigger"] = [](Game&, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        if (auto* t = dynamic_cast<lt_AI_trigger*>(&o)) prepforplay_ai_trigger(*t, handover_map(v));
    };
    s["prepforplay_path"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        const double id = handover_value(v, "path_id");
        // The point's own id is set before the count, so the loop below counts the point itself:
        // the third point handed id 4 counts 3 and gets index 2.
        handover_set(o, "path_id", id);
        int same = 0;
        g.each(o.kind(), [&](Instance& other) {
            if (other.kind() != o.kind() || handover_get(other, "path_id") != id) return;
            const auto* a = dynamic_cast<const lvl_play_placeholder*>(&o);
            const auto* b = dynamic_cast<const lvl_play_placeholder*>(&other);
            // Placeholders share one kind whatever they stand for, so their record ids must match
            // as well. For a real kind the kind test above is enough.
            if (!a || a->record_id == b->record_id) ++same;
        });
        handover_set(o, "index", same - 1);
        // Runs last, when path_id and index are both in place.
        g.user(o, 15);
    };
    s["prepforplay_wall"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element& r) {
        // Without a wall style on either side the object keeps the sprite it was spawned with.
        if (!r.property("tex") || !has_value(v, "tex")) return;
        const SpriteId s = wall_play_sprite(g, r, handover_value(v, "tex"));
        if (s != no_sprite) o.sprite_index = s;
    };
    s["prepforplay_breakabletile"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        breakable(g, o, v);
    };
    s["prepforplay_explosivetile"] = [](Game& g, Instance& o, const HandoverValues& v, leveleditor_database_element&) {
        breakable(g, o, v);
        handover_set(o, "explosive_scale", record_value(g, "explode_wall", "explodesize", 1));
    };
}

}  // namespace vk
