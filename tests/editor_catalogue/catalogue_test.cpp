// The catalogue against the editor's entry tables: every record in its place with its properties
// in order, the kinds and families of the properties, the positional readers, the paths' settings,
// a double build and the preparation of colours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "../harness.hpp"
#include "editor_catalogue/database.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "loca/loca.hpp"

namespace vk {
namespace {

using test::Harness;

// Entry id and its property keys in window order, in catalogue order.
struct Expected {
    const char* id;
    const char* keys;
};
const Expected expected_entries[] = {
    {"player", "xsc xoff yoff ltyp ldrk sv bgvis wlvis lmsc lmsc_pitch"},
    {"playergun", "guntype gun_speed gun_cooldown despawn xoff yoff"},
    {"playergun_none", "hlp despawn xoff yoff"},
    {"bubble", "xoff yoff"},
    {"wall", "tex blsi"},
    {"wall_gl", "tex blsi"},
    {"wall_cr", "tex blsi"},
    {"walkthr_wall", "tex blsi"},
    {"diff_display", ""},
    {"glass", "hlp blsi"},
    {"destruct_wall", "destructhp strs fallspeed delay xoff yoff"},
    {"explode_wall", "explodesize xoff yoff"},
    {"bouncy_enemy", "hp total_speed xoff yoff"},
    {"conveyor", "conveyspeed conveystate"},
    {"bomb_spawner", "spawn_rate xoff yoff bomb_speed bomb_spawn_type"},
    {"current", "rot xoff yoff"},
    {"spike", "xsc ysc rot xoff yoff"},
    {"spike_thn", "rot pl_dorng xoff yoff"},
    {"laser", "rot interval enabled xoff yoff"},
    {"lava", "hlp"},
    {"squasher", "mspeed rot xoff yoff"},
    {"enemy", "activation_range jump_force jump_probability gravityy movespeed move_timer hp xoff yoff"},
    {"mounted_gun", "xoff yoff"},
    {"evil_snail", "copy_distance copyjumpalw xoff yoff"},
    {"protector", "acceleration damping acceleration_home detection_range xoff yoff"},
    {"fish", "basic_speed speedup_speed rot xoff yoff"},
    {"jellyfish", "attack_range xoff yoff"},
    {"piranha", "hp acceleration xoff yoff"},
    {"baby_squid", "path_id path_speedy xoff yoff"},
    {"finish_line", "rot xoff yoff"},
    {"drone", "acceleration spawn_rate xoff yoff"},
    {"deadly_bubble", "speed xoff yoff"},
    {"snowman_mafia", "xsc hp fire_chance fire_speed fire_at_player_chance xoff yoff"},
    {"target", "hlp hp path_id pspeed end_action xoff yoff"},
    {"door", "glass door_speed invert rot xoff yoff"},
    {"antenna", "ysc coru xoff yoff"},
    {"rantenna", "ysc coru xoff yoff"},
    {"fantenna", "ysc coru xoff yoff"},
    {"battery", "ysc coru xoff yoff"},
    {"battery_far", "ysc coru xoff yoff"},
    {"power_timer", "hlp xsc time visible xoff yoff"},
    {"reg_button", "hlp btype rot xoff yoff"},
    {"and_gate", "hlp visible xsc xoff yoff required_power"},
    {"anchor", "hlp visible power_generator ysc xoff yoff"},
    {"puzzle_reset_but", "rot xoff yoff"},
    {"fuse", "invert rot xoff yoff"},
    {"ball", "xsc bouncefactorother xoff yoff"},
    {"basket", "xsc forgive xoff yoff"},
    {"tiny_spike", "rot xoff yoff"},
    {"td_core", "hp xoff yoff"},
    {"td_turret", "turret_type can_be_changed xoff yoff"},
    {"td_enemy_spwaner",
     "act_time enemy_type path_id enemies_to_spawn spawn_delay enemy_hp_multi enemy_speed bomb_degrees bomb_speed xoff yoff"},
    {"race_arrow", "decal_sprite xsc rot xoff yoff"},
    {"smiley", "hlp xoff yoff"},
    {"cashcow", "smile_count xoff yoff"},
    {"speed_booster", "s_cooldown xoff yoff"},
    {"uplifter", "s_cooldown xoff yoff"},
    {"smiley_counter", "hlp smiley_goal invert visible xoff yoff"},
    {"victory_item", "hlp visible do_fanfare xoff yoff"},
    {"exploration_point", "range xoff yoff"},
    {"trigg_ai", "onoff ahea fsp wsp csp asp fiw lsr gp bs drp cbfp jmp rjmp stp st tur inview"},
    {"trigg_nospike", "hlp"},
    {"trigg_player", "hlp stopwhenexit collideflags"},
    {"trigg_music", "music_to_change music_to_pitch"},
    {"trigg_arrow", "hlp enabled interval generous spd left_weight right_weight jump_weight"},
    {"trigg_zoom", "zoom cam_off_x cam_off_y cam_angle_target cam_speed cam_zoom_speed cam_lock_x cam_lock_y"},
    {"property_picker_tool", "hlp"},
    {"path_tool",
     "hlp path_id path_round_0 path_round_1 path_round_2 path_round_3 path_round_4 path_round_5 path_round_6 "
     "path_round_7 path_round_8 path_round_9 path_round_10 path_round_11 path_round_12 path_round_13 path_round_14 "
     "path_round_15 xoff yoff"},
    {"wire_tool", "hlp"},
    {"copy_tool", "hlp rot copyxoff copyyoff"},
    {"move_tool", "hlp gridsnap"},
    {"delete_tool", ""},
};

// A row in full: kind, copy flag, range, step and factor (0: the kind has none), default, label, tip.
struct Row {
    const char* id;
    const char* key;
    PropKind kind;
    bool copy;
    double min, max, step, factor, def;
    const char* label;
    const char* tip;
    PropIcon icon;
};
constexpr auto I = PropIcon::instance, T = PropIcon::tool, L = PropIcon::level, H = PropIcon::help;
const Row rows[] = {
    {"player", "xsc", PropKind::TP_xscale, false, -1, 1, 2, 0, 1, "editor_prop_xflip", "editor_prop_xflip_tip", I},
    {"player", "xoff", PropKind::TP_int, false, -30, 30, 0, 0, 0, "editor_prop_xoff", "editor_prop_xoff_tip", T},
    {"player", "lmsc", PropKind::TP_int_as_string, false, 0, 22, 0, 0, 1, "editor_prop_levelmusic", "editor_prop_levelmusic_tip", L},
    {"player", "lmsc_pitch", PropKind::TP_float, false, 0.1, 5, 0.05, 100, 1, "editor_prop_pitch", "editor_prop_pitch_tip", L},
    {"playergun", "guntype", PropKind::TP_int, true, 0, 3, 0, 0, 1, "editor_prop_rotation", "editor_prop_rotation_gun_tip", I},
    {"playergun", "gun_cooldown", PropKind::TP_float, false, 0.05, 15, 0.05, 100, 1, "editor_prop_fire_interval", "editor_prop_fire_interval_tip", L},
    {"playergun_none", "hlp", PropKind::TP_help, false, 0, 1, 0, 0, 0, "editor_prop_info", "editor_info_gunremover", H},
    {"wall_cr", "tex", PropKind::TP_sprite, true, 0, 3, 0, 0, 0, "editor_prop_sprite", "editor_prop_sprite_tip", I},
    {"wall", "tex", PropKind::TP_sprite, true, 0, 5, 0, 0, 0, "editor_prop_sprite", "editor_prop_sprite_tip", I},
    {"wall_cr", "blsi", PropKind::TP_int, false, 0, 6, 0, 0, 2, "editor_prop_max_block_size", "editor_prop_max_block_size_tip", T},
    {"glass", "blsi", PropKind::TP_int, false, 0, 6, 0, 0, 6, "editor_prop_max_block_size", "editor_prop_max_block_size_tip", T},
    {"destruct_wall", "fallspeed", PropKind::TP_float, false, 0.02, 2, 0.02, 1, 0.6, "editor_prop_gravity", "editor_prop_gravity_tip", L},
    {"explode_wall", "explodesize", PropKind::TP_float, true, 0.25, 3, 0.25, 4, 1, "editor_prop_explosionsize", "editor_prop_explosionsize_tip", L},
    {"bomb_spawner", "bomb_speed", PropKind::TP_float, false, 1, 30, 0.1, 10, 10, "editor_prop_gravity", "editor_prop_gravity_tip", L},
    {"spike", "ysc", PropKind::TP_yscale, false, 0.4, 2, 0.1, 0, 1, "editor_prop_yscale", "editor_prop_yscale_tip", I},
    {"spike", "rot", PropKind::TP_rotation, false, 0, 359, 1, 0, 0, "editor_prop_rotation", "editor_prop_rotation_any_tip", I},
    {"spike_thn", "rot", PropKind::TP_rotation, false, 0, 270, 90, 0, 0, "editor_prop_rotation", "editor_prop_rotation_90_tip", I},
    {"spike_thn", "pl_dorng", PropKind::TP_int_as_string, false, 0, 1, 0, 0, 0, "editor_prop_rng_place", "editor_prop_rng_place_tip", T},
    {"snowman_mafia", "fire_chance", PropKind::TP_float, true, 0.0025, 0.025, 0.0025, 10000, 0.01, "editor_prop_firechance", "editor_prop_firechance_tip", I},
    {"target", "path_id", PropKind::TP_int, true, -1, 15, 0, 0, -1, "editor_prop_path", "editor_prop_path_nopath_tip", T},
    {"power_timer", "xsc", PropKind::TP_scale_yflippable, false, -8, 8, 0.5, 0, 1, "editor_prop_scale", "editor_prop_scale_tip", I},
    {"power_timer", "time", PropKind::TP_float, true, 0.5, 59, 0.5, 1, 1, "editor_prop_delay", "editor_prop_delaypower_tip", I},
    {"ball", "xsc", PropKind::TP_scale, false, 0.5, 2, 0.1, 0, 1, "editor_prop_scale", "editor_prop_scale_tip", I},
    {"ball", "yoff", PropKind::TP_int, false, -30, 30, 0, 0, 30, "editor_prop_yoff", "editor_prop_yoff_tip", T},
    {"basket", "xoff", PropKind::TP_int, false, -30, 30, 0, 0, -30, "editor_prop_xoff", "editor_prop_xoff_tip", T},
    {"basket", "forgive", PropKind::TP_int_as_string, true, 0, 4, 0, 0, 1, "editor_prop_forgivefulness", "editor_prop_forgivefulness_basket_tip", I},
    {"td_core", "yoff", PropKind::TP_int, false, -30, 30, 0, 0, -20, "editor_prop_yoff", "editor_prop_yoff_tip", T},
    {"td_enemy_spwaner", "bomb_degrees", PropKind::TP_int, false, 0, 25, 0, 0, 25, "editor_prop_bulletamount", "editor_prop_bulletamount_tip", L},
    {"race_arrow", "decal_sprite", PropKind::TP_int_as_string, true, 0, 9, 0, 0, 0, "editor_prop_sprite", "editor_prop_sprite_tip", I},
    {"smiley_counter", "smiley_goal", PropKind::TP_int, true, 1, 1600, 0, 0, 10, "editor_prop_goal", "editor_prop_goal_tip", I},
    {"trigg_ai", "bs", PropKind::TP_float, true, 0, 6, 0.25, 4, 0, "editor_prop_aibullspeedcap", "editor_prop_aibullspeedcap_tip", I},
    {"trigg_ai", "rjmp", PropKind::TP_float, true, 0, 1, 0.01, 100, 0.15, "editor_prop_jumprelprob", "editor_prop_jumprelprob_tip", I},
    {"trigg_player", "collideflags", PropKind::TP_flag, true, 0, 15, 0, 0, 1, "editor_prop_collideflags", "editor_prop_collideflags_tip", I},
    {"trigg_music", "music_to_change", PropKind::TP_int_as_string, true, 0, 23, 0, 0, 1, "editor_prop_levelmusic", "editor_prop_levelmusic_change_tip", I},
    {"trigg_zoom", "cam_off_x", PropKind::TP_steppedint, true, -1920, 1920, 30, 1.0 / 60, 0, "editor_prop_x_camoff", "editor_prop_x_camoff_tip", I},
    {"trigg_zoom", "cam_off_y", PropKind::TP_steppedint, true, -1080, 1080, 30, 1.0 / 60, 0, "editor_prop_y_camoff", "editor_prop_y_camoff_tip", I},
    {"path_tool", "path_round_7", PropKind::TP_path_id, false, 0, 1, 0, 0, 0, "editor_prop_pathsmooth", "editor_prop_pathsmooth_tip", T},
    {"copy_tool", "rot", PropKind::TP_rotation, false, 0, 359, 1, 0, 0, "editor_prop_rotation", "editor_prop_copy_rotation_tip", T},
    {"copy_tool", "copyyoff", PropKind::TP_int, false, -120, 120, 0, 0, 0, "editor_prop_yoff", "editor_prop_yoff_copy_tip", T},
    {"move_tool", "gridsnap", PropKind::TP_float, false, 0, 6, 0.5, 10, 0, "editor_prop_gridsnap", "editor_prop_gridsnap_tip", T},
};

std::string joined_keys(const leveleditor_database_element& r) {
    std::string s;
    for (const Property& p : r.tool_properties) s += (s.empty() ? "" : " ") + p.key;
    return s;
}

TEST(Catalogue, RecordsAndPropertiesMatchTheEntryTables) {
    Harness h(true);
    leveleditor_database_ini(h.g());
    auto& list = editor_catalogue(h.g()).li_level_editor_database;
    ASSERT_EQ(list.size(), std::size(expected_entries));
    size_t total = 0;
    std::map<PropKind, int> by_kind;
    int copied = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected_entries[i].id);
        EXPECT_EQ(list[i]->custom_tool_or_object_id, expected_entries[i].id) << "position " << i + 1;
        EXPECT_EQ(joined_keys(*list[i]), expected_entries[i].keys);
        for (const Property& p : list[i]->tool_properties) {
            ++by_kind[p.kind];
            copied += p.copy_property_to_placed_obj;
            EXPECT_LT(p.value_min, p.value_max) << p.key;
            EXPECT_EQ(p.value, p.def_value) << p.key;
            EXPECT_FALSE(p.is_mirror() && p.copy_property_to_placed_obj) << p.key;
            if (p.key == "xoff" || p.key == "yoff") EXPECT_EQ(p.icon, PropIcon::tool) << p.key;
            if (p.kind == PropKind::TP_help) EXPECT_EQ(p.icon, PropIcon::help) << p.key;
        }
        total += list[i]->tool_properties.size();
    }
    EXPECT_EQ(total, 319u);
    const std::pair<PropKind, int> counts[] = {
        {PropKind::TP_int, 161},   {PropKind::TP_float, 42},     {PropKind::TP_steppedint, 2},
        {PropKind::TP_int_as_string, 45}, {PropKind::TP_path_id, 16}, {PropKind::TP_flag, 1},
        {PropKind::TP_help, 19},   {PropKind::TP_rotation, 14},  {PropKind::TP_xscale, 5},
        {PropKind::TP_yscale, 7},  {PropKind::TP_scale, 2},      {PropKind::TP_scale_yflippable, 1},
        {PropKind::TP_sprite, 4}};
    for (auto [kind, n] : counts) EXPECT_EQ(by_kind[kind], n) << prop_kind_name(kind);

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + "." + row.key);
        auto* r = get_leveleditor_database_element(h.g(), row.id);
        ASSERT_NE(r, nullptr);
        const Property* p = r->property(row.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, row.kind);
        EXPECT_EQ(p->copy_property_to_placed_obj, row.copy);
        EXPECT_DOUBLE_EQ(p->value_min, row.min);
        EXPECT_DOUBLE_EQ(p->value_max, row.max);
        EXPECT_EQ(p->f_scroll_steps.has_value(), row.step != 0);
        if (row.step != 0) EXPECT_DOUBLE_EQ(*p->f_scroll_steps, row.step);
        EXPECT_EQ(p->multiply_for_display.has_value(), row.factor != 0);
        if (row.factor != 0) EXPECT_DOUBLE_EQ(*p->multiply_for_display, row.factor);
        EXPECT_DOUBLE_EQ(p->def_value, row.def);
        EXPECT_EQ(p->unloca_string, row.label);
        EXPECT_EQ(p->looltip_unloca_string, row.tip);
        EXPECT_EQ(p->icon, row.icon);
    }
}

TEST(Catalogue, RecordFieldsOfTheEntries) {
    Harness h(true);
    leveleditor_database_ini(h.g());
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
        ASSERT_EQ(r->tool_properties[c.position].key, c.key);
        r->tool_properties[c.position].value = c.value;
        EXPECT_EQ(get_tool_sprite(g, *r), g.sprites.find(c.sprite));
    }
    auto* path = get_leveleditor_database_element(g, "path_tool");
    EXPECT_EQ(path->tool_properties[1].key, "path_id");
    auto* move = get_leveleditor_database_element(g, "move_tool");
    ASSERT_EQ(move->tool_properties[1].key, "gridsnap");
    const std::pair<double, double> frames[] = {{0, 0}, {0.5, 1}, {6, 12}, {40, 12}, {-3, 0}};
    for (auto [snap, frame] : frames) {
        move->tool_properties[1].value = snap;
        EXPECT_EQ(get_tool_image_index(*move), frame) << snap;
    }
}

TEST(Catalogue, PathSettingsCarryTheirNumbers) {
    Harness h(true);
    Game& g = h.g();
    loca_find_available(g);
    loca_text_load(g);
    leveleditor_database_ini(g);
    auto* path = get_leveleditor_database_element(g, "path_tool");
    ASSERT_EQ(path->tool_properties.size(), 20u);
    const std::string label = loca_text(g, "editor_prop_pathsmooth");
    ASSERT_NE(label.find('%'), std::string::npos);
    for (int n = 0; n < 16; ++n) {
        const Property& p = path->tool_properties[static_cast<size_t>(n) + 2];
        EXPECT_EQ(p.key, "path_round_" + std::to_string(n));
        EXPECT_EQ(p.path_number, std::to_string(n));
        std::string want = label;
        for (size_t at; (at = want.find('%')) != std::string::npos;) want.replace(at, 1, std::to_string(n));
        EXPECT_EQ(p.loca_string, want);
    }
}

TEST(Catalogue, DoubleBuildGivesFreshRecords) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    auto* spike = get_leveleditor_database_element(g, "spike");
    spike->image_angle = 90;
    spike->tool_properties[0].value = 2;
    spike->li_placed_instances.push_back(Handle{});
    spike->selected_property = 3;
    leveleditor_database_ini(g);
    EditorCatalogue& cat = editor_catalogue(g);
    ASSERT_EQ(cat.li_level_editor_database.size(), 72u);
    EXPECT_EQ(cat.map_level_editor_database.size(), 72u);
    EXPECT_EQ(cat.li_level_editor_icons.size(), 3u);
    EXPECT_EQ(cat.map_level_editor_icons.size(), 3u);
    for (size_t i = 0; i < 72; ++i) EXPECT_EQ(cat.li_level_editor_database[i]->custom_tool_or_object_id, expected_entries[i].id);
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
    const size_t before = h.system->messages.size();
    leveleditor_database_prepare(g);
    ASSERT_EQ(h.system->messages.size(), before + 1);
    EXPECT_EQ(h.system->messages.back(), "Color variable does not exist in level styler: col_missing");
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "wall")), 0x102030u);
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "walkthr_wall")), colour_mix(0x102030, 0x506070, 0.6));
    EXPECT_EQ(record_colour(*get_leveleditor_database_element(g, "squasher")), colour_mix(0x0000FF, 0xFF0000, 0.25));
    EXPECT_FALSE(get_leveleditor_database_element(g, "bubble")->preview_color.resolved.has_value());

    const size_t after_first = h.system->messages.size();
    leveleditor_database_prepare(g);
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
    styler->col_traps = 0x2040F0;
    styler->col_snail = 0x00FF00;
    styler->col_wall_B = 0xFF0000;
    leveleditor_database_ini(g);
    leveleditor_database_prepare(g);
    Draw& d = g.draw();
    d.record(true);
    auto* squid = get_leveleditor_database_element(g, "baby_squid");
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
    const double flat = d.records()[1].xscale;
    spike->image_angle = 45;
    d.clear_records();
    draw_tool_button(g, *spike, 500, 300, 0);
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
    const Case cases[] = {{"antenna", 0, -110, 3, 0x00FF00}, {"fantenna", 0, 0, 3, 0x00FF00},
                          {"battery", 1, -110, 4, 0xFF00FF}, {"antenna", 7.5, -110, 4, 0xFF00FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.coru));
        auto* r = get_leveleditor_database_element(g, c.id);
        r->property("coru")->value = c.coru;
        d.clear_records();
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

}  // namespace
}  // namespace vk
