// The catalogue against the editor's entry tables: every record in its place with its properties
// in order, the kinds and families of the properties, the positional readers, the paths' settings,
// a double build and the preparation of colours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "../harness.hpp"
#include "catalogue_tables.hpp"
#include "editor_catalogue/database.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "loca/loca.hpp"

namespace vk {
namespace {

using test::Harness;

using catalogue_tables::expected_entries;
using catalogue_tables::expected_rows;

// The options are flattened into one string because the table keeps them in a single column: two
// options "a" and "b" become "a b", and a property with no options gives the empty string.
std::string joined_options(const Property& p) {
    std::string s;
    for (const std::string& o : p.array_unloca_values) s += (s.empty() ? "" : " ") + o;
    return s;
}

// Every record in its place and every property row in full, in window order: kind, copy flag,
// range, step and factor (present only where the kind has them), default, texts, icon, options.
TEST(Catalogue, RecordsAndPropertiesMatchTheEntryTables) {
    Harness h(true);
    leveleditor_database_ini(h.g());
    auto& list = editor_catalogue(h.g()).li_level_editor_database;
    // The table is read with the list's own index below, so a difference in length has to stop the
    // test here, before an entry past the end is read.
    ASSERT_EQ(list.size(), std::size(expected_entries));
    ASSERT_EQ(std::size(expected_rows), 319u);
    // This index runs on from record to record and is not reset, so the rows must stand in record
    // order and, within a record, in window order.
    size_t row = 0;
    std::map<PropKind, int> by_kind;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& want = expected_entries[i];
        SCOPED_TRACE(want.id);
        // The table counts positions from 1 and the list from 0, so list index 0 must carry
        // position 1.
        ASSERT_EQ(want.position, static_cast<int>(i) + 1);
        const leveleditor_database_element& r = *list[i];
        EXPECT_EQ(r.custom_tool_or_object_id, want.id) << "position " << want.position;
        // This has to be fatal: one property too many or too few would shift the running row index
        // and make the records after it fail for no reason of their own.
        ASSERT_EQ(r.tool_properties.size(), static_cast<size_t>(want.properties));
        for (size_t n = 0; n < r.tool_properties.size(); ++n, ++row) {
            ASSERT_LT(row, std::size(expected_rows));
            const auto& w = expected_rows[row];
            const Property& p = r.tool_properties[n];
            SCOPED_TRACE(std::string(w.id) + "." + w.key + " at " + std::to_string(n));
            // Proves that the row still belongs to the record being walked. Without it a row filed
            // under the wrong record would be compared field by field and give misleading
            // failures.
            ASSERT_STREQ(w.id, want.id);
            ++by_kind[p.kind];
            EXPECT_EQ(p.key, w.key);
            EXPECT_EQ(p.kind, w.kind) << prop_kind_name(p.kind) << " for " << prop_kind_name(w.kind);
            EXPECT_EQ(p.copy_property_to_placed_obj, w.copy);
            EXPECT_DOUBLE_EQ(p.value_min, w.min);
            EXPECT_DOUBLE_EQ(p.value_max, w.max);
            // A zero in the table's step column means that the property has no step at all, so a
            // record that stores an explicit step of 0 fails here. The factor column further down
            // is read in the same way.
            EXPECT_EQ(p.f_scroll_steps.has_value(), w.step != 0);
            // The value is read only when both sides have one. If just one side has it, the check
            // above has already reported that, and reading an empty optional would be undefined.
            if (p.f_scroll_steps && w.step != 0) {
                EXPECT_DOUBLE_EQ(*p.f_scroll_steps, w.step);
            }
            EXPECT_EQ(p.multiply_for_display.has_value(), w.factor != 0);
            if (p.multiply_for_display && w.factor != 0) {
                EXPECT_DOUBLE_EQ(*p.multiply_for_display, w.factor);
            }
            EXPECT_DOUBLE_EQ(p.def_value, w.def);
            // A freshly built record starts at its default, so the current value is held against
            // the same column as the default.
            EXPECT_DOUBLE_EQ(p.value, w.def);
            EXPECT_EQ(p.unloca_string, w.label);
            EXPECT_EQ(p.looltip_unloca_string, w.tip);
            EXPECT_EQ(p.icon, w.icon);
            EXPECT_EQ(joined_options(p), w.options);
            // For a sprite property the maximum is the last index that can be chosen, counted from
            // 0, so there must be one more picking function than the maximum: a maximum of 3 needs
            // 4. Properties of other kinds must have none.
            const size_t pickers = p.kind == PropKind::TP_sprite ? static_cast<size_t>(w.max) + 1 : 0;
            EXPECT_EQ(p.array_sprite_picking_functions.size(), pickers);
            if (p.kind == PropKind::TP_path_id) {
                // The prefix "path_round_" is 11 characters long, so the key "path_round_12"
                // leaves "12". A key shorter than 11 characters would make substr throw.
                EXPECT_EQ(p.path_number, std::string(w.key).substr(11));
            }
        }
        // The key map holds every key of the record, each once.
        EXPECT_EQ(r.key_map.size(), r.tool_properties.size());
    }
    // Catches rows left over at the end of the table, which the loop cannot notice because it only
    // asks for as many rows as the records have properties.
    EXPECT_EQ(row, std::size(expected_rows));
    // The kinds' shares of the 319 rows.
    const std::pair<PropKind, int> counts[] = {
        {PropKind::TP_int, 161},   {PropKind::TP_float, 42},     {PropKind::TP_steppedint, 2},
        {PropKind::TP_int_as_string, 45}, {PropKind::TP_path_id, 16}, {PropKind::TP_flag, 1},
        {PropKind::TP_help, 19},   {PropKind::TP_rotation, 14},  {PropKind::TP_xscale, 5},
        {PropKind::TP_yscale, 7},  {PropKind::TP_scale, 2},      {PropKind::TP_scale_yflippable, 1},
        {PropKind::TP_sprite, 4}};
    // The thirteen counts add up to 319, so a property of a kind missing from the list would leave
    // one of these short. Indexing the map gives 0 for a kind that was never met, which then fails
    // as an ordinary mismatch.
    for (auto [kind, n] : counts) EXPECT_EQ(by_kind[kind], n) << prop_kind_name(kind);
}

// What every record names and declares beside its properties: game and editor kinds, colour, layer,
// tool scripts, offsets and the optional fields. Colours are checked after preparation against a
// palette whose every field differs, so a wrong field or blend shows.
TEST(Catalogue, RecordFieldsMatchTheEntryTables) {
    Harness h(true);
    Game& g = h.g();
    auto* styler = g.create<levelstyler>(0, 0, "");
    ASSERT_NE(styler, nullptr);
    // White is entered by hand with a fixed value, so that the table can name it as a colour
    // without a styler field behind it.
    std::map<std::string, uint32_t> palette{{"white", 0xFFFFFF}};
    uint32_t next = 0x10305;
    for (const std::string& name : levelstyler_palette_names()) {
        const FieldDesc* f = g.kinds.find_field(styler->kind(), name);
        // A palette name without a settable field is left out of the map too. If the table named
        // such a colour, palette.at would throw instead of comparing against a made-up value.
        if (!f || !f->set) continue;
        // A fixed sequence, so a failure repeats with the same colours. The mask keeps 24 bits:
        // the start value 0x10305 gives 0x176130 for the first field. Unsigned overflow in the
        // product is harmless, as it does not touch the low 24 bits.
        next = (next * 0x9E37 + 0x2A51D) & 0xFFFFFF;
        f->set(*styler, Value(static_cast<double>(next)));
        palette[name] = next;
    }
    // The palette is filled before this point because preparation turns the colour names and blend
    // functions into the values compared below. Building must come first, since preparation works
    // on the built records.
    leveleditor_database_ini(g);
    leveleditor_database_prepare(g);
    auto& list = editor_catalogue(g).li_level_editor_database;
    ASSERT_EQ(list.size(), std::size(catalogue_tables::expected_records));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& w = catalogue_tables::expected_records[i];
        const leveleditor_database_element& r = *list[i];
        SCOPED_TRACE(w.id);
        EXPECT_EQ(r.custom_tool_or_object_id, w.id);
        EXPECT_EQ(r.object_index_in_game, w.game_kind);
        EXPECT_EQ(r.object_index_in_editor, w.editor_kind);
        const std::string colour = w.colour;
        const size_t to = colour.find('>'), at = colour.find('@');
        uint32_t want = 0;
        if (to == std::string::npos) {
            EXPECT_EQ(r.preview_color.field, colour);
            want = palette.at(colour);
        } else {
            // A blended colour comes from a function, and its field name must then be empty, so
            // that a record has only one source for its colour.
            EXPECT_TRUE(r.preview_color.field.empty());
            EXPECT_TRUE(static_cast<bool>(r.preview_color.fn));
            want = colour_mix(palette.at(colour.substr(0, to)), palette.at(colour.substr(to + 1, at - to - 1)),
                              std::stod(colour.substr(at + 1)));
        }
        EXPECT_EQ(record_colour(r), want) << colour;
        EXPECT_EQ(r.preview_layer, w.layer);
        EXPECT_EQ(r.placement_script, w.placement);
        EXPECT_EQ(r.deletion_script, w.deletion);
        EXPECT_EQ(r.quickrotation_script, w.rotation);
        // An absent parameter and an empty one look the same to the table here.
        EXPECT_EQ(r.quickrotation_param.value_or(""), w.rotation_param);
        EXPECT_EQ(r.prepforplay, w.prepforplay);
        EXPECT_EQ(r.placement_offset_x, w.offset_x);
        EXPECT_EQ(r.placement_offset_y, w.offset_y);
        // Absent is written as -1 in the table because 0 is a real setting: the player entry has
        // 0, while the spike entry has none.
        EXPECT_EQ(r.can_be_copied.value_or(-1), w.can_be_copied);
        EXPECT_EQ(r.disallow_drag.value_or(false), w.disallow_drag);
        // A dash stands for a record with no icon list at all. A list that is present but empty
        // gives the empty string instead, so the two cases stay apart.
        std::string icons = "-";
        if (r.icons) {
            icons.clear();
            for (const std::string& n : *r.icons) icons += (icons.empty() ? "" : " ") + n;
        }
        EXPECT_EQ(icons, w.icons);
        EXPECT_EQ(r.custom_draw, w.custom_draw);
        EXPECT_EQ(r.has_last_tool, w.last_tool);
        // Only the race squid joins its wires in a way of its own.
        EXPECT_EQ(r.custom_wire_handler.empty(), r.custom_tool_or_object_id != "baby_squid");
        // Every placeable entry has a placed image; the pure tools none.
        EXPECT_EQ(r.preview_sprite_index_once_placed != no_sprite, r.placeable());
        // This holds for the pure tools as well: they have no placed image, but they still need a
        // picture for their button.
        EXPECT_NE(get_tool_sprite(g, r), no_sprite);
    }
}

TEST(Catalogue, RecordFieldsOfTheEntries) {
    Harness h(true);
    leveleditor_database_ini(h.g());
    // The lookup returns null for an unknown id, as the last check of this test shows, so the ids
    // dereferenced here must exist in the catalogue.
    auto rec = [&](const char* id) { return get_leveleditor_database_element(h.g(), id); };
    EXPECT_EQ(rec("player")->can_be_copied, 0);
    EXPECT_EQ(rec("diff_display")->can_be_copied, 4);
    EXPECT_EQ(rec("trigg_zoom")->can_be_copied, 0);
    EXPECT_FALSE(rec("spike")->can_be_copied.has_value());
    EXPECT_EQ(rec("conveyor")->disallow_drag, true);
    EXPECT_EQ(rec("move_tool")->disallow_drag, true);
    EXPECT_EQ(*rec("baby_squid")->icons, (std::vector<std::string>{"wireable", "pathable"}));
    EXPECT_FALSE(rec("spike")->icons.has_value());
    EXPECT_EQ(rec("diff_display")->placement_offset_x, -30);
    EXPECT_EQ(rec("snowman_mafia")->placement_offset_y, 40);
    EXPECT_EQ(rec("puzzle_reset_but")->placement_offset_x, -50);
    EXPECT_EQ(rec("current")->preview_image_index, 1);
    EXPECT_EQ(rec("spike")->object_index_in_game, "spike_permanent");
    EXPECT_EQ(rec("wall_cr")->preview_layer, "Walls");
    EXPECT_TRUE(rec("property_picker_tool")->has_last_tool);
    EXPECT_FALSE(rec("copy_tool")->placeable());
    EXPECT_TRUE(rec("path_tool")->placeable());
    EXPECT_EQ(rec("playergun")->quickrotation_param, std::optional<std::string>("guntype"));
    EXPECT_EQ(rec("antenna")->custom_draw, "leveleditor_database_antenna_draw");
    EXPECT_EQ(rec("rantenna")->custom_draw, "");
    // The id has to match in full: "spike" is an entry, yet a longer name that begins with it
    // finds nothing.
    EXPECT_EQ(get_leveleditor_database_element(h.g(), "spike_rusty"), nullptr);
}

// Readers that take a property by its position: the preview functions of the gun, door, turret and
// decal entries read the first, the path tool and the move tool the second.
TEST(Catalogue, PositionalPropertiesDriveThePreviews) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    struct Case {
        const char* id;
        size_t position;
        const char* key;
        double value;
        const char* sprite;
    };
    // Several values lie outside the known choices on purpose and must fall back to a default
    // picture: gun type 7 shows the same gun as 0, turret type 9 the general turret, and decals 10
    // and -1 both decal 0, while 9 still has its own.
    const Case cases[] = {
        {"playergun", 0, "guntype", 3, "spr_lvled_gun5"},      {"playergun", 0, "guntype", 0, "spr_lvled_gun1"},
        {"playergun", 0, "guntype", 7, "spr_lvled_gun1"},      {"door", 0, "glass", 1, "spr_lvled_door_glass"},
        {"door", 0, "glass", 0, "spr_lvled_door"},             {"td_turret", 0, "turret_type", 2, "spr_lvled_turret_sniper"},
        {"td_turret", 0, "turret_type", 9, "spr_lvled_td_turret"}, {"race_arrow", 0, "decal_sprite", 9, "spr_lvled_decal_9"},
        {"race_arrow", 0, "decal_sprite", 10, "spr_lvled_decal_0"}, {"race_arrow", 0, "decal_sprite", -1, "spr_lvled_decal_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
        auto* r = get_leveleditor_database_element(g, c.id);
        // The key is checked first, so a reordered property list fails by name here and not later
        // as a puzzling wrong sprite.
        ASSERT_EQ(r->tool_properties[c.position].key, c.key);
        r->tool_properties[c.position].value = c.value;
        EXPECT_EQ(get_tool_sprite(g, *r), g.sprites.find(c.sprite));
    }
    auto* path = get_leveleditor_database_element(g, "path_tool");
    EXPECT_EQ(path->tool_properties[1].key, "path_id");
    auto* move = get_leveleditor_database_element(g, "move_tool");
    ASSERT_EQ(move->tool_properties[1].key, "gridsnap");
    // The expected frame is twice the snap, held between 0 and 12: 0.5 gives 1, 6 gives 12, 40
    // stops at 12 and -3 at 0.
    const std::pair<double, double> frames[] = {{0, 0}, {0.5, 1}, {6, 12}, {40, 12}, {-3, 0}};
    for (auto [snap, frame] : frames) {
        move->tool_properties[1].value = snap;
        EXPECT_EQ(get_tool_image_index(*move), frame) << snap;
    }
}

TEST(Catalogue, PathSettingsCarryTheirNumbers) {
    Harness h(true);
    Game& g = h.g();
    // The texts are loaded before the catalogue is built, because the finished labels of the
    // properties are compared below without any further step after the build.
    loca_find_available(g);
    loca_text_load(g);
    leveleditor_database_ini(g);
    auto* path = get_leveleditor_database_element(g, "path_tool");
    // Two properties come before the sixteen numbered settings and two after them, so setting n
    // stands at position n + 2.
    ASSERT_EQ(path->tool_properties.size(), 20u);
    const std::string label = loca_text(g, "editor_prop_pathsmooth");
    // Without a placeholder in the label the replacement below would change nothing, and the
    // comparison would no longer show whether the numbers were put in.
    ASSERT_NE(label.find('%'), std::string::npos);
    for (int n = 0; n < 16; ++n) {
        const Property& p = path->tool_properties[static_cast<size_t>(n) + 2];
        EXPECT_EQ(p.key, "path_round_" + std::to_string(n));
        EXPECT_EQ(p.path_number, std::to_string(n));
        std::string want = label;
        // Replaces each placeholder in the label, not just the first. The loop ends because the
        // inserted digits never contain the sign it searches for.
        for (size_t at; (at = want.find('%')) != std::string::npos;) want.replace(at, 1, std::to_string(n));
        EXPECT_EQ(p.loca_string, want);
    }
}

TEST(Catalogue, DoubleBuildGivesFreshRecords) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    auto* spike = get_leveleditor_database_element(g, "spike");
    // Four kinds of state are disturbed here: the rotation, a property value, the list of placed
    // instances and the selected row. The handle refers to nothing and only serves to make the
    // list non-empty.
    spike->image_angle = 90;
    spike->tool_properties[0].value = 2;
    spike->li_placed_instances.push_back(Handle{});
    spike->selected_property = 3;
    leveleditor_database_ini(g);
    EditorCatalogue& cat = editor_catalogue(g);
    // A second build that appended without clearing would show up in the list as 144 records,
    // while a map keyed by id could still report 72, so both are counted.
    ASSERT_EQ(cat.li_level_editor_database.size(), 72u);
    EXPECT_EQ(cat.map_level_editor_database.size(), 72u);
    EXPECT_EQ(cat.li_level_editor_icons.size(), 3u);
    EXPECT_EQ(cat.map_level_editor_icons.size(), 3u);
    for (size_t i = 0; i < 72; ++i) EXPECT_EQ(cat.li_level_editor_database[i]->custom_tool_or_object_id, expected_entries[i].id);
    // Looked up again, because the pointer taken before the second build need not belong to a
    // record of the new list.
    spike = get_leveleditor_database_element(g, "spike");
    EXPECT_EQ(spike->image_angle, 0);
    EXPECT_EQ(spike->tool_properties[0].value, spike->tool_properties[0].def_value);
    EXPECT_TRUE(spike->li_placed_instances.empty());
    EXPECT_EQ(spike->selected_property, 0);
    EXPECT_EQ(spike->key_map.size(), spike->tool_properties.size());
}

TEST(Catalogue, ResetKeepsFlipsAndReturnsTheAngle) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_reset_properties(g);  // nothing built yet: nothing happens
    leveleditor_database_ini(g);
    auto* fish = get_leveleditor_database_element(g, "fish");
    fish->image_angle = 90;
    fish->image_xscale = -1;
    // Set away from the default of 2, so that the reset has something to undo. The mirrored scale
    // above must survive the same reset.
    fish->property("basic_speed")->value = 20;
    leveleditor_database_reset_properties(g);
    EXPECT_EQ(fish->image_angle, 0);
    EXPECT_EQ(fish->image_xscale, -1);
    EXPECT_EQ(fish->value("basic_speed"), 2);
}

// Preparation resolves names and functions once; a second one without a build finds colours that
// are no names and says so once per record and icon record.
TEST(Catalogue, ColourPreparationMessages) {
    Harness h(true);
    Game& g = h.g();
    auto* styler = g.create<levelstyler>(0, 0, "");
    ASSERT_NE(styler, nullptr);
    styler->col_wall_A = 0x102030;
    styler->col_wall_A_dark = 0x506070;
    styler->col_traps = 0x0000FF;
    styler->col_wall_outline = 0xFF0000;
    leveleditor_database_ini(g);
    // A colour name the styler lacks.
    get_leveleditor_database_element(g, "bubble")->preview_color.field = "col_missing";
    // Only messages added from here on matter, so the count is taken just before preparing and the
    // test does not depend on what the build may have reported.
    const size_t before = h.system->messages.size();
    leveleditor_database_prepare(g);
    ASSERT_EQ(h.system->messages.size(), before + 1);
    EXPECT_EQ(h.system->messages.back(), "Color variable does not exist in level styler: col_missing");
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "wall")), 0x102030u);
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "walkthr_wall")), colour_mix(0x102030, 0x506070, 0.6));
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "squasher")), colour_mix(0x0000FF, 0xFF0000, 0.25));
    // The failed name leaves the colour without a resolved value, which is why the bubble is the
    // one record left out of the count after the second preparation.
    EXPECT_FALSE(get_leveleditor_database_element(g, "bubble")->preview_color.resolved.has_value());

    const size_t after_first = h.system->messages.size();
    leveleditor_database_prepare(g);
    // Only messages that begin with the given text are counted: rfind with position 0 can match
    // nowhere but at the start. Other messages of the second pass, such as one for the missing
    // name, do not add to the number.
    size_t unsupported = 0;
    for (size_t i = after_first; i < h.system->messages.size(); ++i)
        unsupported += h.system->messages[i].rfind("Unsupported color variable type:", 0) == 0;
    // Every record and icon record but the bubble, whose name still stands unresolved.
    EXPECT_EQ(unsupported, 72u + 3u - 1u);
}


// A tool button: the button frame, the preview fitted into 60 px in the record's colour, then the
// icon marks from the top; a turned entry is drawn smaller by |cos a| + |sin a|.
TEST(Catalogue, ToolButtonsDrawPreviewAndMarks) {
    Harness h(true);
    Game& g = h.g();
    auto* styler = g.create<levelstyler>(0, 0, "");
    // The three colours differ so that the records tell which field was used: the first for the
    // preview, the second for the wire mark and the third for the path mark.
    styler->col_traps = 0x2040F0;
    styler->col_snail = 0x00FF00;
    styler->col_wall_B = 0xFF0000;
    leveleditor_database_ini(g);
    leveleditor_database_prepare(g);
    Draw& d = g.draw();
    d.record(true);
    auto* squid = get_leveleditor_database_element(g, "baby_squid");
    // The half-pixel position shows how the marks land on whole pixels: 500.5 counts as 501 and
    // 300.5 as 300, which puts the first mark at 463, 275 and the second 15 px lower at 290.
    draw_tool_button(g, *squid, 500.5, 300.5, 2);
    const auto& rec = d.records();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].name, "spr_lvled_tool_button");
    EXPECT_EQ(rec[0].frame, 2);
    EXPECT_EQ(rec[1].name, "spr_lvled_baby_squid");
    EXPECT_EQ(rec[1].colour, 0x2040F0u);
    EXPECT_NEAR(rec[1].xscale, 1, 1e-6);  // a 60 px image fills the 60 px button
    EXPECT_EQ(rec[2].name, "spr_lvled_mark_wireable");
    EXPECT_EQ(rec[3].name, "spr_lvled_mark_pathable");
    EXPECT_EQ(rec[2].x, 501 - 38);
    EXPECT_EQ(rec[2].y, 300 - 25);
    EXPECT_EQ(rec[3].y, 300 - 25 + 15);
    EXPECT_EQ(rec[2].colour, 0x00FF00u);
    EXPECT_EQ(rec[3].colour, 0xFF0000u);
    EXPECT_NEAR(rec[2].alpha, 0.9, 1e-9);

    d.clear_records();
    auto* spike = get_leveleditor_database_element(g, "spike");
    draw_tool_button(g, *spike, 500, 300, 0);
    ASSERT_EQ(d.records().size(), 2u);  // no icons, no marks
    // Kept as a plain number because the records are cleared before the turned button is drawn.
    const double flat = d.records()[1].xscale;
    spike->image_angle = 45;
    d.clear_records();
    draw_tool_button(g, *spike, 500, 300, 0);
    // At 45 degrees the sum is about 1.414, so the turned preview must be drawn at about 0.71 of
    // the flat one's scale. The record's angle is in degrees, while cos and sin take radians.
    EXPECT_NEAR(flat / d.records()[1].xscale, std::cos(M_PI / 4) + std::sin(M_PI / 4), 1e-6);
    EXPECT_EQ(d.records()[1].angle, 45);
}


// The antenna's preview: twice the image at a quarter of the pulse and the ring at 0.15, 110 px
// above (none for the floating antenna); corrupted, all in the corrupted colour under the animation.
TEST(Catalogue, AntennaPreviewShowsRingAndCorruption) {
    Harness h(true);
    Game& g = h.g();
    auto* styler = g.create<levelstyler>(0, 0, "");
    styler->col_snail = 0x00FF00;
    styler->col_currupted_antenna = 0xFF00FF;
    leveleditor_database_ini(g);
    leveleditor_database_prepare(g);
    Draw& d = g.draw();
    d.record(true);
    struct Case {
        const char* id;
        double coru;
        double ring_dy;
        size_t calls;
        uint32_t colour;
    };
    // Three calls are the image twice and the ring; corruption adds the animation as a fourth.
    // Both 1 and 7.5 count as corrupted, so the property works as a switch and its size does not
    // matter here.
    const Case cases[] = {{"antenna", 0, -110, 3, 0x00FF00}, {"fantenna", 0, 0, 3, 0x00FF00},
                          {"battery", 1, -110, 4, 0xFF00FF}, {"antenna", 7.5, -110, 4, 0xFF00FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.coru));
        auto* r = get_leveleditor_database_element(g, c.id);
        r->property("coru")->value = c.coru;
        d.clear_records();
        // With a pulse of 0.8 the image is expected at 0.8 / 4 = 0.2 and the ring at 0.8 * 0.15 =
        // 0.12, while the corruption animation takes the full 0.8. The ring's height is 400 - 110
        // = 290, or 400 for the floating antenna.
        leveleditor_database_antenna_draw(g, *r, PreviewContext{300, 400, 0.8, 250});
        const auto& rec = d.records();
        ASSERT_EQ(rec.size(), c.calls);
        EXPECT_NEAR(rec[0].alpha, 0.2, 1e-9);
        EXPECT_EQ(rec[1].colour, c.colour);
        EXPECT_EQ(rec[2].name, "spr_lvled_wire_ring");
        EXPECT_EQ(rec[2].y, 400 + c.ring_dy);
        EXPECT_NEAR(rec[2].alpha, 0.12, 1e-9);
        if (c.calls == 4) {
            EXPECT_EQ(rec[3].name, "spr_lvled_corruption");
            EXPECT_EQ(rec[3].frame, 2);  // 250 ms: one frame every 100 ms
            EXPECT_NEAR(rec[3].alpha, 0.8, 1e-9);
        }
    }
}

// The fish's preview put together along its angle: the tail fin 30 px behind the body (below it
// when the fish faces up), the side fins 8 px to either side, one mirrored.
TEST(Catalogue, FishPreviewFollowsItsAngle) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    auto* fish = get_leveleditor_database_element(g, "fish");
    Draw& d = g.draw();
    d.record(true);
    struct Call {
        double frame, x, y, xscale, angle;
    };
    struct Case {
        double angle;
        Call calls[4];
    };
    // The body sits 3 px behind the preview point, at 297 when the angle is 0, and the tail
    // another 30 px back at 267. At 90 the same offsets run down the screen, to 403 and 433. The
    // side fins keep their turn relative to the body: -105 and -75 become -15 and 15 once 90 is
    // added.
    const Case cases[] = {
        {0, {{1, 267, 400, 1, 0}, {0, 297, 400, 1, 0}, {2, 297, 408, -1, -105}, {2, 297, 392, 1, -75}}},
        {90, {{1, 300, 433, 1, 90}, {0, 300, 403, 1, 90}, {2, 308, 403, -1, -15}, {2, 292, 403, 1, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        fish->image_angle = c.angle;
        d.clear_records();
        // The true result says that the entry has drawn itself, the opposite of what the spike and
        // the delete tool return in the next test.
        EXPECT_TRUE(leveleditor_database_custom_draw(g, *fish, PreviewContext{300, 400, 0.8, 0}));
        ASSERT_EQ(d.records().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const DrawRecord& r = d.records()[i];
            EXPECT_EQ(r.name, "spr_lvled_fish_placed");
            EXPECT_EQ(r.frame, c.calls[i].frame) << i;
            EXPECT_NEAR(r.x, c.calls[i].x, 1e-9) << i;
            EXPECT_NEAR(r.y, c.calls[i].y, 1e-9) << i;
            EXPECT_EQ(r.xscale, c.calls[i].xscale) << i;
            EXPECT_NEAR(r.angle, c.calls[i].angle, 1e-9) << i;
            EXPECT_NEAR(r.alpha, 0.2, 1e-9) << i;
        }
    }
}

// The jellyfish 28 px below the preview point; the target's propellers above its three layers in
// their own colours; the path tool's next point in the cursor's cell with the offsets, the line
// from the last point only when the path has one, and the number over the cell.
TEST(Catalogue, JellyfishTargetAndPathPreviews) {
    Harness h(true);
    Game& g = h.g();
    auto* styler = g.create<levelstyler>(0, 0, "");
    styler->col_traps = 0x2040F0;
    styler->col_ai_inback = 0x804020;
    styler->col_ai = 0x0000FF;
    styler->col_snail = 0x00FF00;
    styler->col_wall_B = 0xFF0000;
    leveleditor_database_ini(g);
    leveleditor_database_prepare(g);
    Draw& d = g.draw();
    d.record(true);

    auto* jelly = get_leveleditor_database_element(g, "jellyfish");
    d.clear_records();
    leveleditor_database_custom_draw(g, *jelly, PreviewContext{300, 400, 1, 0});
    ASSERT_EQ(d.records().size(), 1u);
    EXPECT_EQ(d.records()[0].name, "spr_lvled_jellyfish");
    EXPECT_EQ(d.records()[0].y, 428);
    EXPECT_EQ(d.records()[0].colour, 0x2040F0u);

    auto* target = get_leveleditor_database_element(g, "target");
    d.clear_records();
    leveleditor_database_custom_draw(g, *target, PreviewContext{300, 400, 1, 0});
    // Two propellers come first and three body layers after them, so layer f is record 2 + f. The
    // propellers stand 30 px to either side of the point and 50 px above it, the right one
    // mirrored.
    ASSERT_EQ(d.records().size(), 5u);
    const auto& t = d.records();
    EXPECT_EQ(t[0].name, "spr_lvled_target_propeller");
    EXPECT_EQ(t[0].x, 270);
    EXPECT_EQ(t[1].x, 330);
    EXPECT_EQ(t[0].y, 350);
    EXPECT_EQ(t[1].xscale, -1);
    EXPECT_EQ(t[0].colour, colour_mix(0x804020, 0, 0.71));
    // The expected colours follow the image's frames 0, 1 and 2; the middle one is blended with
    // white, whereas the propellers are blended with black.
    const uint32_t layers[3] = {0x804020, colour_mix(0x0000FF, 0xFFFFFF, 0.4), 0x00FF00};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(t[2 + f].name, "spr_lvled_target_placed");
        EXPECT_EQ(t[2 + f].frame, f);
        EXPECT_EQ(t[2 + f].colour, layers[f]) << f;
        EXPECT_EQ(t[2 + f].x, 300);
    }

    auto* path = get_leveleditor_database_element(g, "path_tool");
    path->property("path_id")->value = 3;
    path->property("xoff")->value = 10;
    path->property("yoff")->value = -5;
    for (bool has_points : {false, true}) {
        SCOPED_TRACE(has_points);
        PreviewContext pc{0, 0, 1, 0};
        // The cursor decides the place here, not the preview point at 0, 0. With 60 px cells, 130
        // lies in column 2 and 200 in row 3, so the centre is 150, 210, and the offsets 10 and -5
        // move the point to 160, 205.
        pc.cursor_x = 130;
        pc.cursor_y = 200;
        if (has_points) pc.path_last_point = std::make_pair(40.0, 50.0);
        d.clear_records();
        leveleditor_database_custom_draw(g, *path, pc);
        const auto& rec = d.records();
        ASSERT_EQ(rec.size(), has_points ? 3u : 2u);
        EXPECT_EQ(rec[0].name, "spr_lvled_path_tool_placed");
        EXPECT_EQ(rec[0].frame, 1);
        EXPECT_EQ(rec[0].x, 160);  // cell centre 150, 210 plus the offsets
        EXPECT_EQ(rec[0].y, 205);
        EXPECT_EQ(rec[0].xscale, 2);
        EXPECT_EQ(rec[0].colour, 0xFF0000u);
        if (has_points) {
            EXPECT_EQ(rec[1].name, "spr_puzzle_laser");
            EXPECT_EQ(rec[1].x, 40);
            EXPECT_EQ(rec[1].y, 50);
        }
        // Taken from the end because the line to the last point, when there is one, pushes the
        // number from the second record to the third. The number stays at the cell centre's x, 24
        // px above it, and ignores the offsets.
        const DrawRecord& text = rec.back();
        EXPECT_EQ(text.kind, DrawCall::text);
        EXPECT_EQ(text.name, "3");
        EXPECT_EQ(text.x, 150);
        EXPECT_EQ(text.y, 186);
        EXPECT_NEAR(text.alpha, 0.25, 1e-9);
    }

    // Entries without a drawer of their own are left to the regular preview.
    for (const char* id : {"spike", "rantenna", "delete_tool"}) {
        d.clear_records();
        // Returning false has to go together with drawing nothing; otherwise the regular preview
        // would be laid over a partial one. The rantenna belongs here although the antenna has its
        // own drawer, because its drawer name is empty.
        EXPECT_FALSE(leveleditor_database_custom_draw(g, *get_leveleditor_database_element(g, id), PreviewContext{}))
            << id;
        EXPECT_TRUE(d.records().empty()) << id;
    }
}

}  // namespace
}  // namespace vk
