/*
 * Turns the editor's live level into line-based text and back, and wraps both directions into a
 * complete save and a complete load. A load reads the bytes, parses them into a LevelData without
 * touching game state, empties the editor, and only then fills it, so damage is found before
 * anything is placed. A save collects the live placeholders of each catalogue record, checks them
 * against the reader's limits, builds the text, writes it, and updates the campaign's level record
 * last. Wires are stored as a record id and a position among that record's placeholders, so both
 * directions depend on the order of li_placed_instances.
 */
#include "editor/level_file.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_editor.hpp"
#include "editor/nlkvp.hpp"
#include "loca/loca.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

// Strips only CRs at the end, so "spike\r" gives "spike"; spaces and CRs inside the text stay, and
// an empty string comes back empty.
std::string trim_cr(std::string s) {
    while (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

// Applied when apply_level looks a record up, not while parsing, so LevelData keeps the id as the
// file spells it. Blocks under both spellings land in the same record, in file order.
std::string alias(const std::string& id) { return id == "spike_rusty" ? "spike" : id; }

// Thrown by LineReader::fail and caught in parse_level_text, which turns it into the error text of
// the result.
struct ParseError {
    std::string what;
};

// A cursor over the file's lines.
struct LineReader {
    std::vector<std::string> lines;
    // Index of the next line to read. It never passes lines.size(), which keeps the unsigned
    // subtraction in left() from wrapping.
    size_t i = 0;

    // Throws instead of returning, so code after a failed check can use the value without a second
    // test.
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError{what + " (line " + std::to_string(std::min(i, lines.size()) + 1) + ")"};
    }
    size_t left() const { return lines.size() - i; }
    // Returns the line as it stands, with a trailing CR still on it; id() is the variant that
    // strips it. Running out of lines is a parse error that names the value that was expected.
    std::string text(const char* what) {
        if (i >= lines.size()) fail(std::string("the file ends before ") + what);
        return lines[i++];
    }
    std::string id(const char* what) { return trim_cr(text(what)); }
    double number(const char* what) {
        const std::string t = text(what);
        auto v = parse_strict_number(t);
        // The quoted text is cut to 40 characters, so a very long line cannot flood the message.
        if (!v) fail(std::string("not a number for ") + what + ": \"" + t.substr(0, 40) + "\"");
        return *v;
    }
    // The limit is inclusive and applies to both signs: with a limit of 2000, -2000 passes and
    // 2000.5 is refused.
    double bounded(const char* what, double limit) {
        const double v = number(what);
        if (std::fabs(v) > limit) fail(std::string("out of bounds: ") + what);
        return v;
    }
    // A whole number of items, each taking at least `lines_each` further lines.
    size_t count(const char* what, size_t limit, size_t lines_each) {
        // The range and wholeness tests run on the double, because converting a negative or too
        // large double to size_t is undefined.
        const double v = number(what);
        if (v < 0 || v != std::floor(v) || v > static_cast<double>(limit))
            fail(std::string("a count out of bounds: ") + what);
        const size_t n = static_cast<size_t>(v);
        // Ties the count to the lines that remain, so a short file cannot cause a huge reserve or
        // a long loop. With 399 lines left, a count of 100 wires at 4 lines each needs 400 and is
        // refused. The limits passed in keep the product far from overflowing.
        if (n * lines_each > left()) fail(std::string("a count larger than the file holds: ") + what);
        return n;
    }
};

// Expects n to have passed count() with two lines per pair, which bounds the reserve. File order
// and repeated keys are kept; when the pairs are applied, the last value of a repeated key wins.
std::vector<std::pair<std::string, double>> read_pairs(LineReader& r, size_t n) {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        std::string key = trim_cr(r.text("a property key"));
        const double v = r.number("a property value");
        out.emplace_back(std::move(key), v);
    }
    return out;
}

// Only ever raises the flag, so one call after another can share it across a whole level. Values
// equal to either bound are in range, and a null property is not tested.
void range_test(const Property* p, double v, bool& hacked) {
    if (p && (v > p->value_max || v < p->value_min)) hacked = true;
}

level_editor* editor_of(Game& g) { return the_level_editor(g); }

}  // namespace

// Reads the sections in the fixed order in which leveleditor_level_text writes them. Each failed
// check throws out of the nested loops to the single catch below, so no step has to test the one
// before it.
LevelParseResult parse_level_text(const std::string& text) {
    LevelParseResult res;
    LineReader r;
    r.lines = split_lines(text);
    LevelData& L = res.level;
    try {
        // The version is stored but not compared with anything, so it does not decide whether the
        // file loads.
        L.version = trim_cr(r.text("the version"));
        // Each section starts with two lines that are skipped unread, a blank one and a heading.
        // Their text is not checked, but both must be there or all later values shift.
        r.text("the dimensions");
        r.text("the dimensions");
        L.width = r.number("the level's width");
        L.height = r.number("the level's height");
        // Zero is accepted here; apply_level raises small sizes to the editor's minimum.
        if (L.width < 0 || L.height < 0 || L.width > level_max_size || L.height > level_max_size)
            r.fail("the level's size is out of bounds");
        r.text("the tool data");
        r.text("the tool data");
        // Five is the least a tool record takes: id, angle, two scales and a property count.
        // Property lines are checked by their own count.
        const size_t n = r.count("the number of records", level_max_records, 5);
        for (size_t k = 0; k < n; ++k) {
            LevelToolData t;
            t.id = r.id("a record's id");
            t.angle = r.bounded("a record's angle", level_max_coordinate);
            t.xscale = r.bounded("a record's x scale", level_max_scale);
            t.yscale = r.bounded("a record's y scale", level_max_scale);
            const size_t p = r.count("a record's number of properties", level_max_properties, 2);
            t.properties = read_pairs(r, p);
            L.tools.push_back(std::move(t));
        }
        r.text("the quick slots");
        r.text("the quick slots");
        // There is no count in front of the slots, so exactly ten lines are consumed, one for each
        // element of the array.
        for (auto& s : L.quick_slots) s = r.id("a quick slot");
        r.text("the placed objects");
        r.text("the placed objects");
        const size_t m = r.count("the number of records", level_max_records, 2);
        // Sum over all records. The limit per record alone would still let 1024 records hold
        // 100000 objects each.
        size_t total = 0;
        for (size_t k = 0; k < m; ++k) {
            LevelPlacedRecord pr;
            pr.id = r.id("a record's id");
            // Six lines at least for each object: x, y, angle, two scales and its property count.
            // This check comes before the reserve below, which trusts the number.
            const size_t objects = r.count("a record's number of objects", level_max_objects_per_record, 6);
            total += objects;
            if (total > level_max_objects) r.fail("more placed objects than a level may hold");
            pr.objects.reserve(objects);
            for (size_t o = 0; o < objects; ++o) {
                LevelPlacedObject ob;
                ob.x = r.bounded("an object's x", level_max_coordinate);
                ob.y = r.bounded("an object's y", level_max_coordinate);
                ob.angle = r.bounded("an object's angle", level_max_coordinate);
                ob.xscale = r.bounded("an object's x scale", level_max_scale);
                ob.yscale = r.bounded("an object's y scale", level_max_scale);
                const size_t kk = r.count("an object's number of properties", level_max_properties, 2);
                ob.properties = read_pairs(r, kk);
                pr.objects.push_back(std::move(ob));
            }
            L.placed.push_back(std::move(pr));
        }
        r.text("the wires");
        r.text("the wires");
        const size_t w = r.count("the number of wires", level_max_wires, 4);
        for (size_t k = 0; k < w; ++k) {
            LevelWire wire;
            wire.from_id = r.id("a wire's first record");
            // Only read as a number here. Whether it is whole and in range depends on how many
            // objects were really placed, so apply_level checks it.
            wire.from_pos = r.number("a wire's first position");
            wire.to_id = r.id("a wire's second record");
            wire.to_pos = r.number("a wire's second position");
            L.wires.push_back(std::move(wire));
        }
        // Reached only when every section was read. Lines after the last wire are not looked at.
        res.ok = true;
    } catch (const ParseError& e) {
        // Throws away whatever was filled in before the error, so a caller never sees half a
        // level.
        res.level = LevelData{};
        res.error = e.what;
    }
    return res;
}

// Works in three passes: collect the live placeholders, check everything against the reader's
// limits, then build the lines. The result is only a string; the caller writes it. On refusal it
// returns nothing and, if error is not null, puts the reason there.
std::optional<std::string> leveleditor_level_text(Game& g, const level_editor& ed, std::string* error,
                                                  LevelSaveNotes* notes) {
    EditorCatalogue& cat = editor_catalogue(g);
    auto& db = cat.li_level_editor_database;
    const KindId base = g.kinds.find("lvlobj_parent");
    // Each record's live placeholders in list order, and each placeholder's position in it.
    std::vector<std::vector<lvlobj_parent*>> placed(db.size());
    // Maps a placeholder to its record id and position, which is how a wire end is written.
    std::unordered_map<Handle, std::pair<std::string, size_t>> where;
    for (size_t k = 0; k < db.size(); ++k) {
        for (Handle h : db[k]->li_placed_instances) {
            Instance* i = g.get(h);
            // Dead handles are left out and take no position. With three handles of which the
            // second is dead, the third is written as position 1, which is where a load will find
            // it once the list is rebuilt from the file.
            if (!i || !i->is(base)) continue;
            auto* p = static_cast<lvlobj_parent*>(i);
            where[h] = {db[k]->custom_tool_or_object_id, placed[k].size()};
            placed[k].push_back(p);
        }
    }
    // Every per-object value must be a finite number before anything is written.
    for (size_t k = 0; k < db.size(); ++k)
        for (lvlobj_parent* p : placed[k]) {
            // A placeholder without a property map is valid and is written with a property count
            // of 0.
            if (!p->map_properties) continue;
            for (const auto& [key, v] : *p->map_properties) {
                const double* d = std::get_if<double>(&v);
                if (!d || !std::isfinite(*d)) {
                    if (error)
                        *error = "string where number should be! \nkey:" + key + "\nstruct:" +
                                 db[k]->custom_tool_or_object_id + "\nvalue:" +
                                 (d ? format_number(*d) : std::get<std::string>(v));
                    return std::nullopt;
                }
            }
        }

    // Nothing is written that the reader would refuse: a refused file loads as an empty level,
    // which the next save would store over the real one.
    // The reason is shown to the player, so it is written in the text language.
    auto refuse = [&g, error](const char* key, std::vector<std::string> args = {}) -> std::optional<std::string> {
        if (error) *error = loca_format(g, key, args);
        return std::nullopt;
    };
    size_t total = 0;
    for (size_t k = 0; k < db.size(); ++k) {
        const std::string& id = db[k]->custom_tool_or_object_id;
        if (placed[k].size() > level_max_objects_per_record)
            return refuse("editor_why_kind_count",
                          {std::to_string(placed[k].size()), id, std::to_string(level_max_objects_per_record)});
        total += placed[k].size();
        if (db[k]->tool_properties.size() > level_max_properties)
            return refuse("editor_why_tool_properties", {id, std::to_string(level_max_properties)});
        for (lvlobj_parent* p : placed[k]) {
            if (p->map_properties && p->map_properties->size() > level_max_properties)
                return refuse("editor_why_object_properties", {id, std::to_string(level_max_properties)});
            // Measured from the level's corner, because those are the numbers the file stores and
            // the reader tests.
            const double values[] = {p->x - ed.level_bound_x1, p->y - ed.level_bound_y1, p->image_angle};
            for (double v : values)
                if (std::fabs(v) > level_max_coordinate)
                    return refuse("editor_why_object_far", {id});
            if (std::fabs(p->image_xscale) > level_max_scale || std::fabs(p->image_yscale) > level_max_scale)
                return refuse("editor_why_object_scale", {id});
        }
        if (std::fabs(db[k]->image_angle) > level_max_coordinate || std::fabs(db[k]->image_xscale) > level_max_scale ||
            std::fabs(db[k]->image_yscale) > level_max_scale)
            return refuse("editor_why_tool_turn", {id});
    }
    if (total > level_max_objects)
        return refuse("editor_why_object_count", {std::to_string(total), std::to_string(level_max_objects)});
    if (db.size() > level_max_records) return refuse("editor_why_records");
    const double width = ed.level_bound_x2 - ed.level_bound_x1, height = ed.level_bound_y2 - ed.level_bound_y1;
    // Written as a negated test so that a NaN size is refused too: comparisons with NaN are false,
    // and the negation makes that a refusal.
    if (!(width >= 0 && height >= 0 && width <= level_max_size && height <= level_max_size))
        return refuse("editor_why_size", {format_number(level_max_size)});

    // One modded record in the catalogue marks the whole file, even if nothing of it is placed.
    bool modded = false;
    for (auto& r : db) modded = modded || r->modded;
    std::vector<std::string> out;
    // A value that is not finite is written as 0, since the reader would refuse the whole file
    // over it.
    auto num = [&out](double v) { out.push_back(format_number(std::isfinite(v) ? v : 0)); };
    out.push_back(std::string(level_file_version) + (modded ? "_MODDED" : ""));
    // This empty line and the heading after it are the two lines the reader skips at the start of
    // each section.
    out.emplace_back();
    out.push_back("LEVEL DIMENSIONS:");
    num(ed.level_bound_x2 - ed.level_bound_x1);
    num(ed.level_bound_y2 - ed.level_bound_y1);
    out.emplace_back();
    out.push_back("TOOL DATA:");
    num(static_cast<double>(db.size()));
    for (auto& r : db) {
        out.push_back(r->custom_tool_or_object_id);
        num(r->image_angle);
        num(r->image_xscale);
        num(r->image_yscale);
        num(static_cast<double>(r->tool_properties.size()));
        for (const Property& p : r->tool_properties) {
            out.push_back(p.key);
            num(p.value);
        }
    }
    out.emplace_back();
    out.push_back("QUICK SLOTS:");
    // An empty slot is written as "player" because the reader expects a line for every slot and
    // has no mark for an empty one.
    for (auto* r : ed.li_quicktool_slots) out.push_back(r ? r->custom_tool_or_object_id : "player");
    out.emplace_back();
    out.push_back("PLACED OBJECTS:");
    // Every record gets a block, including those with nothing placed, so the count is the size of
    // the catalogue and not the number of records in use.
    num(static_cast<double>(db.size()));
    LevelSaveNotes local;
    // The local object takes the notes when the caller wants none, so the loop below needs no null
    // test.
    LevelSaveNotes& nt = notes ? *notes : local;
    for (size_t k = 0; k < db.size(); ++k) {
        const std::string& id = db[k]->custom_tool_or_object_id;
        out.push_back(id);
        num(static_cast<double>(placed[k].size()));
        nt.counts[id] += static_cast<int>(placed[k].size());
        if (id == "exploration_point" && !placed[k].empty()) nt.has_exploration_point = true;
        for (lvlobj_parent* p : placed[k]) {
            num(p->x - ed.level_bound_x1);
            num(p->y - ed.level_bound_y1);
            num(p->image_angle);
            num(p->image_xscale);
            num(p->image_yscale);
            num(p->map_properties ? static_cast<double>(p->map_properties->size()) : 0);
            if (p->map_properties)
                for (const auto& [key, v] : *p->map_properties) {
                    out.push_back(key);
                    // std::get cannot throw here, because the first check returned early unless
                    // each value was a finite double.
                    num(std::get<double>(v));
                }
        }
    }
    out.emplace_back();
    out.push_back("WIRES:");
    // Gathered apart from the other lines because the number of wires stands before them and is
    // known only after the loop has dropped some.
    std::vector<std::string> wires;
    size_t n = 0;
    for (const lvlwire& w : editor_world(g).lvl_wires) {
        auto a = where.find(w.from_obj), b = where.find(w.to_obj);
        // A wire with an end that is not among the collected placeholders has no position to be
        // stored under, so it is left out.
        if (a == where.end() || b == where.end()) continue;
        wires.push_back(a->second.first);
        wires.push_back(format_number(static_cast<double>(a->second.second)));
        wires.push_back(b->second.first);
        wires.push_back(format_number(static_cast<double>(b->second.second)));
        ++n;
    }
    if (n > level_max_wires)
        return refuse("editor_why_wires", {std::to_string(n), std::to_string(level_max_wires)});
    num(static_cast<double>(n));
    out.insert(out.end(), wires.begin(), wires.end());
    std::string text;
    for (const std::string& l : out) {
        text += l;
        text += '\n';
    }
    // Checked on the finished text, since its length depends on how the numbers are formatted. The
    // shift by 20 turns bytes into megabytes for the message: 67108864 becomes 64.
    if (text.size() > level_max_file_bytes)
        return refuse("editor_why_file_size", {std::to_string(level_max_file_bytes >> 20)});
    return text;
}

void clear_existing_level(Game& g) {
    ini_leveleditor_wires(g);
    ini_leveleditor_paths(g);
    // The property reset runs only once the catalogue has been built.
    if (editor_catalogue(g).built) leveleditor_database_reset_properties(g);
    const KindId base = g.kinds.find("lvlobj_parent");
    // Every placeholder goes: the lists are emptied first, so that each one's removal does not
    // search its record's list (a level at its limits would take minutes to clear).
    for (auto& r : editor_catalogue(g).li_level_editor_database) r->li_placed_instances.clear();
    if (base != no_kind) g.each(base, [](Instance& i) { i.instance_destroy(); });
    // Only the bounds and quick slots depend on an editor object; the wires, paths, properties and
    // placeholders above are cleared without one.
    if (level_editor* ed = editor_of(g)) {
        ed->level_bound_x1 = ed->level_bound_y1 = 0;
        ed->level_bound_x2 = editor_min_width;
        ed->level_bound_y2 = editor_min_height;
        ed->set_default_quick_slots();
        ed->select_quick_slot(-1);
    }
}

// Expects the editor to have been emptied. Wire positions index each record's placeholder list
// from its start, so placeholders left over from another level would shift them. Tools come first
// because placed objects take their sprites and defaults from the records, and wires come last
// because they need the objects.
LevelLoadReport apply_level(Game& g, level_editor& ed, const LevelData& L) {
    LevelLoadReport rep;
    // With the corner at (0, 0), the file's relative positions are also room positions and need no
    // offset.
    ed.level_bound_x1 = ed.level_bound_y1 = 0;
    // A level is never smaller than the screen.
    ed.level_bound_x2 = std::max(L.width, editor_min_width);
    ed.level_bound_y2 = std::max(L.height, editor_min_height);
    for (const LevelToolData& t : L.tools) {
        leveleditor_database_element* r = get_leveleditor_database_element(g, alias(t.id));
        if (!r) {
            // An unknown id usually appears among both the tools and the placed objects, and is
            // then counted once in each section.
            ++rep.skipped_records;
            continue;
        }
        r->image_angle = t.angle;
        r->image_xscale = t.xscale;
        r->image_yscale = t.yscale;
        for (const auto& [key, v] : t.properties) {
            Property* p = r->property(key);
            // A key the record does not have is dropped for tools, while placed objects below keep
            // such keys in their map.
            if (!p) continue;
            // Both fields are set together, so a loaded value does not look like a change made
            // during the frame.
            p->value = p->value_at_start_of_frame = v;
            range_test(p, v, rep.hacked);
            if (key == "tex") r->preview_sprite_index = r->preview_sprite_index_once_placed = p->CurrentPreviewSprite(g);
        }
    }
    // A slot whose id names no record is left as it is, which after clear_existing_level means its
    // default.
    for (size_t i = 0; i < 10; ++i)
        if (leveleditor_database_element* r = get_leveleditor_database_element(g, alias(L.quick_slots[i])))
            ed.li_quicktool_slots[i] = r;
    for (const LevelPlacedRecord& pr : L.placed) {
        leveleditor_database_element* r = get_leveleditor_database_element(g, alias(pr.id));
        // A record that cannot be placed is skipped only when the file gives it objects. The
        // writer emits a block for every record, so an empty block is normal and is not counted.
        if (!r || (!r->placeable() && !pr.objects.empty())) {
            ++rep.skipped_records;
            continue;
        }
        // A block's sides are capped, so no file can hand the cut a block of millions of cells.
        const bool block = is_cell_block_kind(g, r->object_index_in_editor);
        const double cap = editor_max_block_side;
        for (const LevelPlacedObject& o : pr.objects) {
            // Clamped on both sides of zero, so a mirrored block keeps its sign.
            const double xs = block ? std::clamp(o.xscale, -cap, cap) : o.xscale;
            const double ys = block ? std::clamp(o.yscale, -cap, cap) : o.yscale;
            lvlobj_parent* p = create_placeholder(g, *r, o.x, o.y, o.angle, xs, ys);
            // When a placeholder cannot be made, the rest of this record's objects are given up
            // and the next record continues.
            if (!p) break;
            PropertyMap m;
            for (const auto& [key, v] : o.properties) {
                m[key] = v;
                const Property* prop = r->property(key);
                // A value out of range is reported but stays in the map unchanged.
                range_test(prop, v, rep.hacked);
                if (key == "tex" && prop && prop->kind == PropKind::TP_sprite) p->sprite_index = prop->IntToPreviewSprite(g, v);
            }
            // Fills in properties the file does not mention, such as ones missing from an older
            // file. Values read from the file are never replaced, because keys already in the map
            // are passed over.
            for (const Property& prop : r->tool_properties)
                if (prop.copy_property_to_placed_obj && !m.count(prop.key)) m[prop.key] = prop.def_value;
            p->map_properties = std::move(m);
        }
    }
    // Wires by record id and position in that record's list of placed objects.
    auto find = [&g](const std::string& id, double pos) -> Handle {
        leveleditor_database_element* r = get_leveleditor_database_element(g, id);
        // Rejects every position that is not an index before the cast. In a list of three, 0, 1
        // and 2 are found, while -1, 1.5 and 3 give an empty handle, which the loop below counts
        // as a refused wire.
        if (!r || pos < 0 || pos != std::floor(pos) || pos >= static_cast<double>(r->li_placed_instances.size())) return {};
        return r->li_placed_instances[static_cast<size_t>(pos)];
    };
    for (const LevelWire& w : L.wires) {
        Handle a = find(w.from_id, w.from_pos), b = find(w.to_id, w.to_pos);
        if (!g.get(a) || !g.get(b) || a == b) {
            ++rep.refused_wires;
            continue;
        }
        // The size is remembered because a false result alone does not settle it: if the list has
        // grown, a wire was made and nothing is refused.
        const size_t before = editor_world(g).lvl_wires.size();
        if (!lvlwire_create(g, a, b) && editor_world(g).lvl_wires.size() == before) {
            // A second wire between the same pair is no fault; a wire to an unwireable object is.
            bool duplicate = false;
            // Both directions are compared, so a wire from b to a counts as a duplicate of one
            // from a to b. The search runs only after a failed creation.
            for (const lvlwire& x : editor_world(g).lvl_wires)
                if ((x.from_obj == a && x.to_obj == b) || (x.from_obj == b && x.to_obj == a)) duplicate = true;
            if (!duplicate) ++rep.refused_wires;
        }
    }
    if (rep.refused_wires) g.log("level: " + std::to_string(rep.refused_wires) + " wires name no wireable pair and were dropped");
    if (rep.skipped_records) g.log("level: " + std::to_string(rep.skipped_records) + " blocks of unknown ids were skipped");
    return rep;
}

// The tests run from weakest to strongest and each may overwrite the one before, so their order is
// the priority. A level with 40 spikes and one ball first becomes "spike" and ends as "ball".
std::string leveleditor_determine_level_icon(const std::map<std::string, int>& counts,
                                             const leveleditor_database_element* player) {
    auto c = [&counts](const char* id) {
        auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    };
    // Without a player record the defaults 0 and 1 apply, and neither the winter nor the stars
    // test passes.
    const double ltyp = player ? player->value("ltyp", 0) : 0;
    const double bgvis = player ? player->value("bgvis", 1) : 1;
    std::string icon = "normal";
    if (c("deadly_bubble") >= 5) icon = "bubble";
    if (bgvis >= 3) icon = "stars";
    if (c("conveyor") >= 16) icon = "conveyor";
    if (c("spike") >= 40) icon = "spike";
    if (c("spike_thn") >= 16) icon = "thin_spike";
    if (c("bomb_spawner") >= 2) icon = "bomb";
    if (c("fish") >= 4 || c("jellyfish") >= 4 || c("piranha") >= 4) icon = "fish";
    // Replaces every earlier result except these two: four fish with ltyp 4 give "winter", but 16
    // spike_thn stay "thin_spike". The tests below can still override it.
    if (ltyp == 4 && icon != "thin_spike" && icon != "stars") icon = "winter";
    if (c("protector") >= 2) icon = "protector";
    if (c("evil_snail") >= 2) icon = "evil_snail";
    if (c("playergun") >= 1) icon = "shooter";
    if (c("laser") >= 3) icon = "laser";
    if (c("ball") >= 1) icon = "ball";
    for (const char* id : {"puzzle_reset_but", "antenna", "rantenna", "fantenna", "battery", "battery_far", "reg_button"})
        if (c(id) >= 1) icon = "puzzle";
    if (c("baby_squid") >= 1) icon = "baby_squid";
    if (c("td_core") >= 1) icon = "tower_defense";
    return icon;
}

// Every refusal comes before the write, so a refused save leaves both the file and the campaign
// record alone.
bool leveleditor_save_level_now(Game& g, const std::string& id, int index, std::string* error) {
    auto fail = [&](std::string why) {
        g.log(why);
        if (error) *error = std::move(why);
        return false;
    };
    auto refuse = [&](const char* key) { return fail(loca_format(g, key, {})); };
    if (campaign_is_readonly(g, id)) return refuse("editor_why_readonly");
    CampaignRecord* c = campaign_record(g, id);
    if (!c || index < 0 || static_cast<size_t>(index) >= c->levels.size()) return refuse("editor_why_no_level");
    // A reference into the campaign's vector; it stays valid only while no level is added to or
    // removed from that vector.
    LevelRecord& L = c->levels[static_cast<size_t>(index)];
    EditorCatalogue& cat = editor_catalogue(g);
    if (L.isModded && !cat.isEditorModded) return refuse("editor_why_modded");
    level_editor* ed = editor_of(g);
    if (!ed) return refuse("editor_why_no_editor");
    const std::string path = leveleditor_get_filepath(id, L.fileName);
    if (path.empty()) return refuse("editor_why_file_name");
    std::string why;
    LevelSaveNotes notes;
    std::optional<std::string> text = leveleditor_level_text(g, *ed, &why, &notes);
    if (!text) {
        // A text where a number belongs is shown as it stands, with its key and value; the other
        // refusals reach the player through the save job's notice.
        if (why.rfind("string where number should be!", 0) == 0) g.message(why);
        return fail(why);
    }
    // The file is written before the record changes, so a failed write does not leave the campaign
    // describing a level that was not stored.
    if (!g.files().write(path, *text)) return refuse("editor_why_write");
    bool modded = false;
    for (auto& r : cat.li_level_editor_database) modded = modded || r->modded;
    const std::string icon = leveleditor_determine_level_icon(notes.counts, get_leveleditor_database_element(g, "player"));
    // The campaign is saved only when one of the three derived values differs, so most repeated
    // saves touch the level file alone.
    if (L.hasExplorationPoint != notes.has_exploration_point || L.levelIcon != icon || L.isModded != modded) {
        L.hasExplorationPoint = notes.has_exploration_point;
        L.levelIcon = icon;
        L.isModded = modded;
        save_leveleditor_campaign(g, id);
    }
    return true;
}

// Every early return empties the editor first, so a failed load shows an empty level and not the
// previous one. The outcome tells the cases apart: file_found, refused_modded, parsed and the
// error text.
LevelLoadOutcome leveleditor_load_level_now(Game& g, const std::string& id, int index) {
    LevelLoadOutcome out;
    level_editor* ed = editor_of(g);
    CampaignRecord* c = campaign_record(g, id);
    if (!ed || !c || index < 0 || static_cast<size_t>(index) >= c->levels.size()) {
        clear_existing_level(g);
        out.error = "no such level to load";
        g.log(out.error);
        return out;
    }
    const LevelRecord& L = c->levels[static_cast<size_t>(index)];
    const std::string path = leveleditor_get_filepath(id, L.fileName);
    std::string passed_over;
    // An empty path skips the read and goes through the same failure branch. passed_over is filled
    // when a file was found but not used, and may be set even if the read then succeeds with the
    // shipped level.
    ReadResult rr = path.empty() ? ReadResult{} : g.files().read_bounded_or_shipped(path, level_max_file_bytes, &passed_over);
    if (!rr.ok()) {
        clear_existing_level(g);
        // Also true for a file that exists but is too large or unreadable, so a caller can tell
        // that from a level with no file.
        out.file_found = rr.status != ReadStatus::missing || !passed_over.empty();
        if (!passed_over.empty())
            out.error = "the level file is " + passed_over + " and was not read; showing an empty level";
        else if (rr.status == ReadStatus::too_large)
            out.error = "the level file is larger than " + std::to_string(level_max_file_bytes >> 20) +
                        " MB and was not read; showing an empty level";
        else if (rr.status == ReadStatus::failed)
            out.error = "the level file cannot be read; showing an empty level";
        else
            out.error = "Level file does not exist, stopping loading and showing empty level.";
        g.log(out.error);
        return out;
    }
    out.file_found = true;
    if (!passed_over.empty()) g.log("the level file in the user folder is " + passed_over + "; the shipped level serves");
    if (L.isModded && !editor_catalogue(g).isEditorModded) {
        clear_existing_level(g);
        // Overrides the minimum bounds that clear_existing_level has just set, leaving a refused
        // level with a size of 0 by 0.
        ed->level_bound_x1 = ed->level_bound_y1 = ed->level_bound_x2 = ed->level_bound_y2 = 0;
        out.refused_modded = true;
        out.error = "Level is modded while the game is not, refusing to load!";
        g.log(out.error);
        return out;
    }
    // Parsed before clearing, but the editor is emptied whether or not the parse succeeds.
    LevelParseResult pr = parse_level_text(rr.bytes);
    clear_existing_level(g);
    if (!pr.ok) {
        // The refused file is kept beside the level, since the next save replaces it.
        g.files().copy(path, path + ".damaged");
        out.error = "the level file is damaged (" + pr.error + "); showing an empty level";
        g.log(out.error);
        return out;
    }
    out.parsed = true;
    out.report = apply_level(g, *ed, pr.level);
    // The flag only leads to a log line; the level stays loaded with its values.
    if (out.report.hacked) g.log("Level is hacked!");
    return out;
}

void register_level_file(Game& g) { register_level_jobs(g); }

}  // namespace vk
