// The catalogue's 72 records in catalogue order: one table of what each entry spawns, how it is
// previewed, coloured, placed and rotated, and its properties in the order of the property window
// and of the level file. Several readers take a property by its position ("guntype", "glass",
// "turret_type" and "decal_sprite" first; "path_id" and "gridsnap" second), so no row moves.
#include <cmath>
#include <string>
#include <vector>

#include "editor_catalogue/catalogue_sprites.hpp"
#include "editor_catalogue/database.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

using Opts = std::vector<std::string>;
// Short names for the icon argument of the property rows, so that a row of the table stays
// readable. H appears in hlp() alone.
constexpr PropIcon I = PropIcon::instance, T = PropIcon::tool, L = PropIcon::level, H = PropIcon::help;
// Stand for the boolean that follows the key in most property rows.
constexpr bool yes = true, no = false;

// The position in an option list is the property's value: "coru" at 0 is off and at 1 is on.
// Reordering a list would change the meaning of values already stored, so new options belong at
// the end.
const Opts off_on{"editor_prop_opt_off", "editor_prop_opt_on"};
const Opts no_yes{"editor_prop_opt_no", "editor_prop_opt_yes"};
const Opts false_true{"editor_prop_opt_false", "editor_prop_opt_true"};

// The leading no-change option shifts every track by one. Without it value 1 is "simulatedlife"
// and "none" is 22; with it 0 means no change, value 1 is "jumpanddie" and "none" is 23. A number
// from the player's "lmsc" therefore can't be copied into the trigger's "music_to_change" as it
// is.
Opts music_options(bool with_no_change) {
    Opts o;
    if (with_no_change) o.push_back("editor_prop_opt_nochange");
    // These are the ends of text keys, as in "editor_music_winter". Their order fixes the numbers
    // of the tracks.
    for (const char* m : {"jumpanddie", "simulatedlife", "quietlysearching", "makeitpain", "admittingdefeat",
                          "shellyfire", "demowarn", "discodoom", "chillzone", "mrdance", "underwater", "mamasquid",
                          "nanobots", "helpy", "winter", "joy", "tension", "final", "realitydiving", "helloai",
                          "brain", "artificialwinter", "none"})
        o.push_back(std::string("editor_music_") + m);
    return o;
}

// Sets all three fields together. Changing `value` alone would last only until
// leveleditor_database_reset_properties copies def_value back over it. The range is not checked
// here, so the caller must stay inside it.
Property with_default(Property p, double def) {
    p.value = p.def_value = p.value_at_start_of_frame = def;
    return p;
}
// The range is -30 to 30 and most entries start at 0. The ball (30), the basket (-30) and the
// tower defence core's yoff (-20) pass their own defaults.
Property xoff(double def = 0) { return with_default(modhelper_createprop_xoff(), def); }
Property yoff(double def = 0) { return with_default(modhelper_createprop_yoff(), def); }
// All help rows share the key "hlp", and the key map keeps the first of a key, so a record carries
// at most one. It takes a position like any other property and shifts those behind it.
Property hlp(const std::string& info) { return TP_help("hlp", "editor_prop_info", H, info); }
Property rot90() { return modhelper_createprop_rotation_90(); }
// Turns in steps of one degree, where rot90 turns in quarter turns. Both use the key "rot", which
// leveleditor_database_reset_properties copies into image_angle. The copy tool is the one entry
// that passes its own tip and icon.
Property rot1(const std::string& tip = "editor_prop_rotation_any_tip", PropIcon icon = I) {
    return TP_rotation("rot", no, 1, "editor_prop_rotation", icon, tip);
}
Property xflip() { return modhelper_createprop_xflip(); }
Property yflip() { return modhelper_createprop_yflip(); }
// The default differs by entry: 3 for the normal walls, 2 for the brain wall and 6, the upper end
// of the range, for glass.
Property blsi(double def) {
    return TP_int("blsi", no, 0, 6, "editor_prop_max_block_size", T, def, "editor_prop_max_block_size_tip");
}
// leveleditor_database_antenna_draw finds this property by its key, so renaming "coru" would make
// every antenna preview look uncorrupted, with no error.
Property coru() { return TP_int_as_string("coru", yes, "editor_prop_corrupted", I, 0, "editor_prop_corrupted_tip", off_on); }
Property visible() { return TP_int_as_string("visible", yes, "editor_prop_visible", I, 1, "editor_prop_visible_tip", false_true); }
// The value is a position in the chosen list, so the same number means another style in a normal
// wall than in a brain wall. The list is fetched at build time, which needs the sprites registered
// by then.
Property tex(Game& g, bool brain) {
    return TP_sprite("tex", "editor_prop_sprite", I, 0, "editor_prop_sprite_tip",
                     brain ? wallspr_collection_brain(g) : wallspr_collection_normal(g));
}

// Stores the name only. The palette is read in leveleditor_database_prepare, because the room's
// level styler may not exist yet while the table is built.
PreviewColour field(const char* name) { return PreviewColour{name, {}, std::nullopt}; }
// A colour a of the way from palette field a toward b (a field name, or "white"/"black").
PreviewColour blend(std::string a, std::string b, double amount) {
    PreviewColour c;
    // The names are captured by value: the function runs in leveleditor_database_prepare, long
    // after the arguments of blend are gone.
    c.fn = [a, b, amount](Game& g) {
        auto pick = [&g](const std::string& n) -> uint32_t {
            // The two fixed names are tested before the palette, so a palette field called "white"
            // or "black" could not be reached through blend.
            if (n == "white") return 0xFFFFFF;
            if (n == "black") return 0;
            // A missing palette field counts as white here without a message, unlike a colour made
            // by field(), for which prepare_colour reports the name.
            return static_cast<uint32_t>(levelstyler_palette_value(g, n).value_or(0xFFFFFF));
        };
        return colour_mix(pick(a), pick(b), amount);
    };
    return c;
}

// Builds the rows of the table. Each helper fills in what its group has in common and ends in add,
// then returns the new record so that the table can set the few fields that differ. It holds
// references only and lives for one call of leveleditor_database_add_entries.
struct Entries {
    Game& g;
    std::vector<std::unique_ptr<leveleditor_database_element>>& out;

    // Every record is made here. The kinds, layer and scripts are stored as plain names and are
    // not checked, so a misspelt one raises no error at build time. Fields without a parameter,
    // such as the icons or the offsets, keep the defaults of the record type.
    leveleditor_database_element& add(const char* id, const char* game_kind, const char* editor_kind,
                                        PreviewColour colour, const char* layer, const char* placement,
                                        const char* deletion, const char* rotation, const char* prepforplay,
                                        std::vector<Property> props) {
        auto r = std::make_unique<leveleditor_database_element>();
        r->custom_tool_or_object_id = id;
        r->object_index_in_game = game_kind;
        r->object_index_in_editor = editor_kind;
        // Both sprites are found through the id, so a new entry needs an image registered under
        // its own id. A preview_sprite_fn set later takes precedence over the first one.
        r->preview_sprite_index = catalogue_preview_sprite(g, id);
        r->preview_sprite_index_once_placed = catalogue_placed_sprite(g, id);
        r->preview_color = std::move(colour);
        r->preview_layer = layer;
        r->placement_script = placement;
        r->deletion_script = deletion;
        r->quickrotation_script = rotation;
        r->prepforplay = prepforplay;
        // The order of the properties is kept from here on: the key map built later stores
        // positions in this vector.
        r->tool_properties = std::move(props);
        out.push_back(std::move(r));
        // r is empty after the move, so the record is reached through the list. The reference
        // stays valid while further entries are added, because growing the list moves the owning
        // pointers and not the records.
        return *out.back();
    }
    // A block-tool entry, deleted by type.
    leveleditor_database_element& block(const char* id, const char* game_kind, const char* editor_kind,
                                          PreviewColour colour, const char* layer, const char* rotation,
                                          const char* prepforplay, std::vector<Property> props) {
        // Fixes the two scripts that most placeable entries share. Entries placed in another way,
        // such as the laser, the door, glass or the player, call add directly and name their own.
        return add(id, game_kind, editor_kind, std::move(colour), layer, "toolplace_fill_with_blocks",
                   "toolplace_delete_blocks_of_same_type", rotation, prepforplay, std::move(props));
    }
    leveleditor_database_element& wall(const char* id, const char* game_kind, PreviewColour colour, bool brain,
                                         double block_size) {
        // The texture must stay the first property, because the sprite below is taken from
        // position 0.
        auto& r = add(id, game_kind, "lvlobj_wall", std::move(colour), "Walls", "toolplace_fill_with_wall_blocks",
                      "toolplace_delete_wall_blocks", "toolrotate_sprite", "prepforplay_wall",
                      {tex(g, brain), blsi(block_size)});
        // Replaces the sprites that add found by id with the image of the default style, for the
        // tool button and the placed block alike. It is read once, at build time.
        r.preview_sprite_index = r.preview_sprite_index_once_placed = r.tool_properties[0].CurrentPreviewSprite(g);
        return r;
    }
    leveleditor_database_element& trigger(const char* id, const char* game_kind, const char* editor_kind,
                                            const char* colour, const char* prepforplay, std::vector<Property> props) {
        // All triggers share the back layer, the wall placement without a size limit and a
        // rotation script that refuses to turn, so a trigger row gives only its kinds, colour and
        // properties.
        auto& r = add(id, game_kind, editor_kind, field(colour), "BackDecoration",
                      "toolplace_fill_with_wall_blocks_noszielimit", "toolplace_delete_trigger_blocks_of_same_type",
                      "toolrotate_impossible", prepforplay, std::move(props));
        // An explicit 0 is not the same as the empty value other records keep: code that reads
        // this optional can tell the two apart.
        r.can_be_copied = 0;
        return r;
    }
    leveleditor_database_element& tool(const char* id, const char* colour, const char* placement,
                                         const char* deletion, const char* rotation, std::vector<Property> props) {
        // The empty editor kind makes placeable() answer false. The empty layer name makes
        // leveleditor_database_prepare skip the lookup, so preview_layer_id stays -1. The path
        // tool does place an object and is therefore made with add instead.
        auto& r = add(id, "", "", field(colour), "", placement, deletion, rotation, "", std::move(props));
        // add has just looked up a placed image by id; a pure tool leaves nothing in the level, so
        // it is cleared again.
        r.preview_sprite_index_once_placed = no_sprite;
        return r;
    }
    leveleditor_database_element& antenna(const char* id, const char* game_kind, const char* editor_kind,
                                            double offset_y, bool custom_preview) {
        // The five antennas and generators share one property list, so a change here reaches them
        // all. "coru" must stay in it for the corrupted look of the preview.
        auto& r = block(id, game_kind, editor_kind, field("col_snail"), "MiniGames", "toolrotate_flip_vertical",
                        "prepforplay_puzzle_antenna", {yflip(), coru(), xoff(), yoff()});
        // Passed in because the floating antenna needs none: its wire point is its origin, while
        // the others are placed 30 lower.
        r.placement_offset_y = offset_y;
        r.icons = std::vector<std::string>{"wireable"};
        // Without a drawer's name, leveleditor_database_custom_draw answers false and the caller
        // draws the regular preview. The two far-reaching variants take that way.
        if (custom_preview) r.custom_draw = "leveleditor_database_antenna_draw";
        return r;
    }
};

}  // namespace

// Appends to the list without clearing it, so leveleditor_database_ini must empty it first. A
// record is complete only after its block has finished, as many get offsets, icons or a preview
// function after add. Values are defaults here; key maps and texts are filled in by the caller
// afterwards.
void leveleditor_database_add_entries(Game& g, std::vector<std::unique_ptr<leveleditor_database_element>>& out) {
    Entries e{g, out};

    // ---- 1 to 4: the player, guns and bubbles ----
    {
        // The player's record also carries the settings of the whole level: those with the L icon,
        // from the theme to the pitch of the music. The first three properties alone concern the
        // player object. Singleton placement suits this, since a second player would bring a
        // second set of level settings.
        auto& r = e.add("player", "player", "lvlobj_player", field("col_snail"), "Player",
                        "toolplace_singleton_placement", "toolplace_delete_blocks_of_same_type",
                        "toolrotate_flip_horizontal", "prepforplay_empty",
                        {xflip(), xoff(), yoff(),
                         TP_int_as_string("ltyp", no, "editor_prop_leveltheme", L, 0, "editor_prop_leveltheme_tip",
                                          {"editor_theme_standard", "editor_theme_disco", "editor_theme_underwater",
                                           "editor_theme_bubblegum", "editor_theme_winter", "editor_theme_brain"}),
                         TP_int_as_string("ldrk", no, "editor_prop_darklevel", L, 0, "editor_prop_darklevel_tip", off_on),
                         TP_int_as_string("sv", no, "editor_prop_aivisible", L, 1, "editor_prop_aivisible_tip", off_on),
                         TP_int_as_string("bgvis", no, "editor_prop_bgvisible", L, 1, "editor_prop_bgvisible_tip",
                                          {"editor_prop_opt_dark", "editor_prop_opt_standard", "editor_prop_opt_glitchy",
                                           "editor_prop_opt_stars", "editor_prop_opt_ocean"}),
                         TP_int_as_string("wlvis", no, "editor_prop_wallvisible", L, 1, "editor_prop_wallvisible_tip",
                                          off_on),
                         TP_int_as_string("lmsc", no, "editor_prop_levelmusic", L, 1, "editor_prop_levelmusic_tip",
                                          music_options(false)),
                         TP_float("lmsc_pitch", no, 0.1, 5, 0.05, 100, "editor_prop_pitch", L, 1, "editor_prop_pitch_tip")});
        // Set to 0 like the triggers and the path tool.
        r.can_be_copied = 0;
    }
    {
        // "guntype" has to stay first, because the preview function below reads position 0. Its
        // default is 1, so a fresh catalogue shows the second gun and not the first.
        auto& r = e.block("playergun", "sh_guneditor", "lvlobj_gun", field("col_snail_shell"), "Player",
                          "toolrotate_property", "prepforplay_gun",
                          {TP_int("guntype", yes, 0, 3, "editor_prop_rotation", I, 1, "editor_prop_rotation_gun_tip"),
                           TP_float("gun_speed", no, 0.01, 3, 0.01, 100, "editor_prop_bullet_speed", L, 1,
                                    "editor_prop_bullet_speed_tip"),
                           TP_float("gun_cooldown", no, 0.05, 15, 0.05, 100, "editor_prop_fire_interval", L, 1,
                                    "editor_prop_fire_interval_tip"),
                           TP_int_as_string("despawn", yes, "editor_prop_despawn", I, 1, "editor_prop_despawn_gun_tip",
                                            no_yes),
                           xoff(), yoff()});
        // toolrotate_property turns nothing by itself: this names the property it acts on. The
        // four records using that script (this one, the turret, the path tool and the move tool)
        // each set it.
        r.quickrotation_param = "guntype";
        // Runs whenever the preview is drawn, so a new gun type shows at once. Values outside 0 to
        // 3 end at the first gun in catalogue_gun_preview.
        r.preview_sprite_fn = [](Game& g, const leveleditor_database_element& rec) {
            const double t = rec.tool_properties.empty() ? 0 : rec.tool_properties[0].value;
            return catalogue_gun_preview(g, t);
        };
    }
    {
        // Spawns the same two kinds as "playergun". The two differ in their id and in prepforplay,
        // so code that knows only the object kind can't tell them apart. There is no gun type
        // here, and position 0 holds the help text.
        auto& r = e.block("playergun_none", "sh_guneditor", "lvlobj_gun", field("col_snail_shell"), "Player",
                          "toolrotate_impossible", "prepforplay_gun_none",
                          {hlp("editor_info_gunremover"),
                           TP_int_as_string("despawn", yes, "editor_prop_despawn", I, 1, "editor_prop_despawn_gun_tip",
                                            no_yes),
                           xoff(), yoff()});
        r.placement_offset_y = -10;
    }
    // One of the plainest rows: everything but the kinds, colour and layer comes from block, and
    // the two offsets are its only settings.
    e.block("bubble", "bubble", "lvlobj_bubble", field("col_bubbles"), "MiniGames", "toolrotate_impossible",
            "prepforplay_empty", {xoff(), yoff()});

    // ---- 5 to 12: walls and blocks ----
    e.wall("wall", "wall_editor", field("col_wall_A"), false, 3);
    e.wall("wall_gl", "wallB", field("col_wall_B"), false, 3);
    // The one wall with the brain styles. The flag has to match the kind, since it decides which
    // list the "tex" number counts in.
    e.wall("wall_cr", "wall_brain", field("col_wall_A"), true, 2);
    // Tinted 60 percent of the way from the wall colour to its dark variant, so it can be told
    // from "wall", which uses the same styles and block size.
    e.wall("walkthr_wall", "wall_walkthrough", blend("col_wall_A", "col_wall_A_dark", 0.6), false, 3);
    {
        // Has no properties at all, so value() on this record always answers the caller's
        // fallback, and code that takes position 0 must check for an empty list first.
        auto& r = e.block("diff_display", "difficulty_shower_editor", "lvlobj_parent", field("col_wall_A"), "Walls",
                          "toolrotate_impossible", "prepforplay_empty", {});
        r.can_be_copied = 4;
        // Moves the placed object by the same 30 to the left and upward, whatever cell is chosen.
        // It is fixed for the entry, as no xoff or yoff is offered here.
        r.placement_offset_x = r.placement_offset_y = -30;
    }
    // Uses the wall scripts but has no choice of texture, so it can't go through wall, which takes
    // its sprite from "tex". The block size is second here too, behind the help text.
    e.add("glass", "glass", "lvlobj_glass", field("col_doors"), "Fx_Player", "toolplace_fill_with_wall_blocks",
          "toolplace_delete_wall_blocks", "toolrotate_impossible", "prepforplay_empty",
          {hlp("editor_info_glass"), blsi(6)});
    // Mixes two sorts of settings: "strs" and the offsets belong to the single block, while the
    // rows with the L icon (hit points, gravity, delay) are marked as level settings.
    e.block("destruct_wall", "destructable_wall", "lvlobj_destructable_wall", field("col_wall_outline"), "MiniGames",
            "toolrotate_impossible", "prepforplay_breakabletile",
            {TP_int("destructhp", no, 1, 16, "editor_prop_hp", L, 3, "editor_prop_hp_tip"),
             TP_int_as_string("strs", yes, "editor_prop_directshots_only", I, 0, "editor_prop_directshots_only_tip",
                              false_true),
             TP_float("fallspeed", no, 0.02, 2, 0.02, 1, "editor_prop_gravity", L, 0.6, "editor_prop_gravity_tip"),
             TP_int("delay", no, 0, 120, "editor_prop_delay", L, 0, "editor_prop_delay_fallingblock_tip"), xoff(),
             yoff()});
    // "explodesize" runs from 0.25 to 3 in quarters, which gives twelve sizes; the default 1 is
    // the fourth.
    e.block("explode_wall", "explosive_wall", "lvlobj_parent", field("col_wall_outline"), "MiniGames",
            "toolrotate_impossible", "prepforplay_explosivetile",
            {TP_float("explodesize", yes, 0.25, 3, 0.25, 4, "editor_prop_explosionsize", L, 1,
                      "editor_prop_explosionsize_tip"),
             xoff(), yoff()});

    // ---- 13 to 33: enemies, hazards, conveyors and currents ----
    e.block("bouncy_enemy", "sh_enemy_spawnpoint_normy", "lvlobj_parent", field("col_traps"), "Spikes",
            "toolrotate_impossible", "prepforplay_automatic",
            {TP_int("hp", yes, 1, 180, "editor_prop_hp", I, 90, "editor_prop_hp_tip"),
             TP_float("total_speed", yes, 0.25, 2, 0.25, 4, "editor_prop_speed", I, 1.25, "editor_prop_speed_tip"),
             xoff(), yoff()});
    {
        // Neither offsets nor rotation are offered, unlike most block entries. "conveystate" 1,
        // the default, is the second option, so a new belt starts to the right.
        auto& r = e.block("conveyor", "conveyor_belt", "lvlobj_conveyor", field("col_conveyor_belts"), "Goal",
                          "toolrotate_impossible", "prepforplay_empty",
                          {TP_int("conveyspeed", no, 1, 10, "editor_prop_conveyorbelt_speed", L, 8,
                                  "editor_prop_conveyorbelt_speed_tip"),
                           TP_int_as_string("conveystate", no, "editor_prop_conveyorbelt_initdir", L, 1,
                                            "editor_prop_conveyorbelt_initdir_tip",
                                            {"editor_prop_opt_left", "editor_prop_opt_right"})});
        // Dragging is refused for this entry and for the move tool; every other record leaves the
        // value empty.
        r.disallow_drag = true;
        r.placement_offset_y = -30;
    }
    // The offsets stand in the middle of the list and two settings follow them. Tidying them to
    // the end would change the order of the level file, so don't rely on xoff and yoff being the
    // last two properties of a record.
    e.block("bomb_spawner", "bomb_spawner", "lvlobj_parent", field("col_traps"), "MiniGames", "toolrotate_impossible",
            "prepforplay_automatic",
            {TP_int("spawn_rate", yes, 20, 400, "editor_prop_spawnrate", I, 80, "editor_prop_spawnrate_frames_tip"),
             xoff(), yoff(),
             TP_float("bomb_speed", no, 1, 30, 0.1, 10, "editor_prop_gravity", L, 10, "editor_prop_gravity_tip"),
             TP_int_as_string("bomb_spawn_type", yes, "editor_prop_spawntype", I, 0, "editor_prop_spawntype_tip",
                              {"editor_prop_opt_always", "editor_prop_opt_once", "editor_prop_opt_once_respawn"})});
    {
        // The rotation script named here works in steps of 30 degrees, while the property accepts
        // single degrees, so finer angles can be set in the property window.
        auto& r = e.block("current", "underwater_current", "current_editor", field("col_underw_currents"),
                          "BackDecoration", "toolrotate_30degrees", "prepforplay_empty", {rot1(), xoff(), yoff()});
        // Shows the second image of the sprite, as images count from 0.
        r.preview_image_index = 1;
    }
    // Both scales run from 0.4 to 2 and can't become negative, so this entry can't be mirrored by
    // scaling; it is turned with "rot" instead. The spikes of level files under the id
    // "spike_rusty" end up at this record too.
    e.block("spike", "spike_permanent", "lvlobj_parent", field("col_traps"), "MedDecoration", "toolrotate_90degrees",
            "prepforplay_empty",
            {TP_xscale("xsc", 0.4, 2, 0.1, "editor_prop_xscale", I, "editor_prop_xscale_tip"),
             TP_yscale("ysc", 0.4, 2, 0.1, "editor_prop_yscale", I, "editor_prop_yscale_tip"), rot1(), xoff(), yoff()});
    // Unlike "spike", it turns in quarter turns only and can't be scaled. "pl_dorng" has the tool
    // icon and starts disabled.
    e.block("spike_thn", "ice_spike", "lvlobj_parent", field("col_wall_outline"), "Spikes", "toolrotate_90degrees",
            "prepforplay_empty",
            {rot90(),
             TP_int_as_string("pl_dorng", no, "editor_prop_rng_place", T, 0, "editor_prop_rng_place_tip",
                              {"editor_prop_opt_disabled", "editor_prop_opt_enabled"}),
             xoff(), yoff()});
    // Goes through add because it is filled in as stripes and not as blocks; the door does the
    // same. Deletion still works by type. The start state is 1, so a new laser begins enabled.
    e.add("laser", "disco_laser", "lvlobj_parent", field("col_traps"), "Traps", "toolplace_fill_with_stripes",
          "toolplace_delete_blocks_of_same_type", "toolrotate_90degrees", "prepforplay_laser",
          {rot90(), TP_int("interval", yes, 1, 6, "editor_prop_interval", I, 2, "editor_prop_interval_laser_tip"),
           TP_int_as_string("enabled", yes, "editor_prop_startenabled", I, 1, "editor_prop_startenabled_tip", no_yes),
           xoff(), yoff()});
    // The help row is the only property, so nothing about lava can be adjusted, not even its
    // offsets.
    e.block("lava", "lava", "lvlobj_lava", field("col_traps"), "BackDecoration", "toolrotate_impossible",
            "prepforplay_empty", {hlp("editor_info_lava")});
    {
        // A quarter of the way from the trap colour to the wall outline, which sets it apart from
        // the many entries in plain "col_traps". The rotation comes second here, so it must be
        // found by key and not by position.
        auto& r = e.block("squasher", "squasher", "lvlobj_parent", blend("col_traps", "col_wall_outline", 0.25),
                          "Spikes", "toolrotate_90degrees", "prepforplay_automatic",
                          {TP_float("mspeed", yes, 0.5, 14, 0.5, 1, "editor_prop_speed", I, 5, "editor_prop_speed_tip"),
                           rot90(), xoff(), yoff()});
        // A fixed shift on placement, separate from the xoff the user can set between -30 and 30.
        r.placement_offset_x = -30;
    }
    // All nine settings belong to the single enemy. "jump_probability" is a whole percentage from
    // 0 to 100, unlike the chances of the AI trigger, which run from 0 to 1; the number can't be
    // carried over unscaled.
    e.block("enemy", "enemy", "lvlobj_parent", field("col_traps"), "Spikes", "toolrotate_impossible",
            "prepforplay_enemy",
            {TP_int("activation_range", yes, 300, 400, "editor_prop_activationrange", I, 300,
                    "editor_prop_activationrange_tip"),
             TP_int("jump_force", yes, 10, 30, "editor_prop_jumpforce", I, 20, "editor_prop_jumpforce_tip"),
             TP_int("jump_probability", yes, 0, 100, "editor_prop_jumpprob", I, 80, "editor_prop_jumpprob_tip"),
             TP_float("gravityy", yes, 0, 1, 0.1, 1, "editor_prop_gravity", I, 0.8, "editor_prop_gravity_tip"),
             TP_int("movespeed", yes, 0, 10, "editor_prop_speed", I, 6, "editor_prop_speed_tip"),
             TP_float("move_timer", yes, 0, 5, 0.1, 1, "editor_prop_movedelay", I, 0.5, "editor_prop_movedelay_tip"),
             TP_int("hp", yes, 1, 100, "editor_prop_hp", I, 36, "editor_prop_hp_tip"), xoff(), yoff()});
    {
        // Its id and its game kind differ: the record is found as "mounted_gun", while the object
        // spawned is "gun". The guns the player picks up are the records "playergun" and
        // "playergun_none".
        auto& r = e.block("mounted_gun", "gun", "lvlobj_parent", field("col_wall_outline"), "Spikes",
                          "toolrotate_impossible", "prepforplay_empty", {xoff(), yoff()});
        r.placement_offset_x = -5;
    }
    {
        // "copyjumpalw" starts at 1, so the always option is on until the user turns it off. The
        // distance of 400 lies in a range from 100 to 800.
        auto& r = e.block("evil_snail", "evil_snail", "lvlobj_evilsnail", field("col_traps"), "Traps",
                          "toolrotate_impossible", "prepforplay_automatic",
                          {TP_int("copy_distance", yes, 100, 800, "editor_prop_copydist", I, 400, "editor_prop_copydist_tip"),
                           TP_int_as_string("copyjumpalw", yes, "editor_prop_copyjump_always", I, 1,
                                            "editor_prop_copyjump_always_tip", no_yes),
                           xoff(), yoff()});
        r.placement_offset_y = 2;
    }
    // The two accelerations have the same range and step and differ in their defaults, 1.6 against
    // 0.4. They are separate keys, so changing one leaves the other alone.
    e.block("protector", "protector", "lvlobj_protector", field("col_traps"), "Spikes", "toolrotate_impossible",
            "prepforplay_automatic",
            {TP_float("acceleration", yes, 0.1, 4, 0.1, 10, "editor_prop_acceleration", I, 1.6,
                      "editor_prop_acceleration_target_tip"),
             TP_float("damping", yes, 0.05, 1, 0.01, 100, "editor_prop_damping", I, 0.92, "editor_prop_damping_tip"),
             TP_float("acceleration_home", yes, 0.1, 4, 0.1, 10, "editor_prop_acceleration_home", I, 0.4,
                      "editor_prop_acceleration_home_tip"),
             TP_int("detection_range", yes, 100, 1000, "editor_prop_detection_range", I, 500,
                    "editor_prop_detection_range_tip"),
             xoff(), yoff()});
    {
        // The two speeds are independent settings: a basic speed of 26 with a "speedup_speed" of 2
        // lies within both ranges, so code that reads them can't assume the second is the larger.
        // The defaults are 2 and 14.
        auto& r = e.block("fish", "fish", "lvlobj_fish", field("col_traps"), "Traps", "toolrotate_90degrees",
                          "prepforplay_fish",
                          {TP_int("basic_speed", yes, 1, 26, "editor_prop_speed", I, 2, "editor_prop_speed_tip"),
                           TP_int("speedup_speed", yes, 2, 28, "editor_prop_sped_speed", I, 14, "editor_prop_sped_speed_tip"),
                           rot90(), xoff(), yoff()});
        // Looked up by name in leveleditor_database_custom_draw. A misspelling would not fail; the
        // regular preview would appear instead.
        r.custom_draw = "leveleditor_database_fish_draw";
    }
    {
        // Placed and rotated like an ordinary block, but previewed by its own drawer, set below.
        // The attack range starts at 225 out of 110 to 450.
        auto& r = e.block("jellyfish", "jellyfish", "lvlobj_jellyfish", field("col_traps"), "Traps",
                          "toolrotate_impossible", "prepforplay_automatic",
                          {TP_int("attack_range", yes, 110, 450, "editor_prop_attack_range", I, 225,
                                  "editor_prop_attack_range_tip"),
                           xoff(), yoff()});
        r.custom_draw = "leveleditor_database_jellyfish_draw";
    }
    // Shares its editor kind with many others, so a placed piranha spawner is known by its
    // catalogue id and not by that kind.
    e.block("piranha", "drone_piranha_spawner", "lvlobj_parent", field("col_traps"), "Traps", "toolrotate_impossible",
            "prepforplay_automatic",
            {TP_int("hp", yes, 1, 40, "editor_prop_hp", I, 20, "editor_prop_hp_tip"),
             TP_float("acceleration", yes, 0, 1, 0.1, 10, "editor_prop_acceleration", I, 0.4, "editor_prop_acceleration_tip"),
             xoff(), yoff()});
    {
        // "path_id" comes first here, and its range of 0 to 15 matches the ids the path tool can
        // lay. There is no value for "no path", unlike the target.
        auto& r = e.block("baby_squid", "r_squid", "lvlobj_wireable_parent_invisible", field("col_traps"), "Player",
                          "toolrotate_impossible", "prepforplay_automatic",
                          {TP_int("path_id", yes, 0, 15, "editor_prop_path", I, 0, "editor_prop_path_tip"),
                           TP_int("path_speedy", yes, 1, 24, "editor_prop_speed", I, 7, "editor_prop_speed_tip"), xoff(),
                           yoff()});
        // The order decides the stacking on the tool button: the wire mark on top, the path mark
        // 15 pixels below it.
        r.icons = std::vector<std::string>{"wireable", "pathable"};
        // The only record that names its own wire handler; the others leave it empty.
        r.custom_wire_handler = "baby_squid";
    }
    e.block("finish_line", "r_finish_line", "lvlobj_parent", field("col_wall_outline"), "MiniGames",
            "toolrotate_90degrees", "prepforplay_empty", {rot90(), xoff(), yoff()});
    // "spawn_rate" starts at 10, the lowest value allowed, so it can only be raised.
    e.block("drone", "drone_spawner", "lvlobj_parent", field("col_traps"), "Traps", "toolrotate_impossible",
            "prepforplay_automatic",
            {TP_float("acceleration", yes, 0, 1, 0.05, 100, "editor_prop_acceleration", I, 0.95,
                      "editor_prop_acceleration_tip"),
             TP_int("spawn_rate", yes, 10, 120, "editor_prop_spawnrate", I, 10, "editor_prop_spawnrate_tip"), xoff(),
             yoff()});
    // A tenth of the way from the trap colour to white. It shares the editor kind of the harmless
    // bubble, and the tint and the image tell them apart.
    e.block("deadly_bubble", "deadly_bubble", "lvlobj_bubble", blend("col_traps", "white", 0.1), "Spikes",
            "toolrotate_impossible", "prepforplay_deadly_bubble",
            {TP_float("speed", yes, 0, 6, 0.25, 4, "editor_prop_speed", I, 3, "editor_prop_speed_tip"), xoff(), yoff()});
    {
        // "fire_chance" moves in steps of 0.0025 up to 0.025, ten values in all, with the fourth
        // (0.01) as the default. Code that shows or stores it has to keep four decimals, or
        // neighbouring values would become equal.
        auto& r = e.block("snowman_mafia", "mafia_snowman_editor", "lvlobj_wireable_parent_invisible",
                          field("col_wall_outline"), "Traps", "toolrotate_flip_horizontal", "prepforplay_health",
                          {xflip(), TP_int("hp", yes, 1, 5, "editor_prop_hp", I, 2, "editor_prop_hp_tip"),
                           TP_float("fire_chance", yes, 0.0025, 0.025, 0.0025, 10000, "editor_prop_firechance", I, 0.01,
                                    "editor_prop_firechance_tip"),
                           TP_int("fire_speed", yes, 3, 14, "editor_prop_bullet_speed", I, 10, "editor_prop_bullet_speed_tip"),
                           TP_float("fire_at_player_chance", yes, 0, 1, 0.25, 100, "editor_prop_fire_at_player", I, 0.5,
                                    "editor_prop_fire_at_player_tip"),
                           xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable"};
        // Moves the placed figure 40 down, more than any other entry's offset in that direction.
        r.placement_offset_y = 40;
    }

    // ---- 34 to 49: power grid, puzzles, ball game and tiny spikes ----
    {
        // "path_id" may be -1, which is the default and stands for no path. The check for a path
        // must therefore be made before the number is used as an index. The speed and the end
        // action matter only once a path is chosen.
        auto& r = e.block("target", "target", "target_editor", field("col_ai_inback"), "Goal", "toolrotate_impossible",
                          "prepforplay_health",
                          {hlp("editor_info_target"), TP_int("hp", yes, 1, 400, "editor_prop_hp", I, 30, "editor_prop_hp_tip"),
                           TP_int("path_id", yes, -1, 15, "editor_prop_path", T, -1, "editor_prop_path_nopath_tip"),
                           TP_int("pspeed", yes, 1, 32, "editor_prop_speed", T, 3, "editor_prop_speed_tip"),
                           TP_int_as_string("end_action", yes, "editor_prop_endpathbehavior", T, 0,
                                            "editor_prop_endpathbehavior_tip",
                                            {"editor_prop_opt_stop", "editor_prop_opt_reverse", "editor_prop_opt_restart",
                                             "editor_prop_opt_killplayer"}),
                           xoff(), yoff()});
        // Both marks apply: it can be powered by wires and can follow a path.
        r.icons = std::vector<std::string>{"wireable", "pathable"};
        r.custom_draw = "leveleditor_database_target_draw";
    }
    {
        // "glass" has to stay first, since the preview below reads position 0. Like the laser, the
        // door is filled in as stripes, so it goes through add.
        auto& r = e.add("door", "door_leveleditor", "lvlobj_door", field("col_doors"), "Goal", "toolplace_fill_with_stripes",
                        "toolplace_delete_blocks_of_same_type", "toolrotate_90degrees", "prepforplay_door",
                        {TP_int_as_string("glass", yes, "editor_prop_glass", I, 0, "editor_prop_glass_tip",
                                          {"editor_prop_opt_normal", "editor_prop_opt_glass"}),
                         TP_float("door_speed", yes, 0.01, 1, 0.01, 100, "editor_prop_openspeed", I, 0.05,
                                  "editor_prop_openspeed_tip"),
                         TP_int_as_string("invert", yes, "editor_prop_initstate", I, 0, "editor_prop_initstate_tip",
                                          {"editor_prop_opt_closed", "editor_prop_opt_open"}),
                         rot90(), xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable"};
        r.preview_sprite_fn = [](Game& g, const leveleditor_database_element& rec) {
            // Any value that rounds to something other than 0 counts as glass; an empty list
            // counts as normal.
            const bool glass = !rec.tool_properties.empty() && std::round(rec.tool_properties[0].value) != 0;
            return catalogue_named_sprite(g, glass ? "spr_lvled_door_glass" : "spr_lvled_door");
        };
    }
    // The last argument asks for the ring preview. "rantenna" and "battery_far" pass false, so
    // their previews come from the caller.
    e.antenna("antenna", "antenna", "lvlobj_antenna", 30, true);
    e.antenna("rantenna", "antenna_big_range", "lvlobj_antenna", 30, false);
    // Differs from the others in two ways that belong together: an editor kind without an offset,
    // and a placement offset of 0. The preview drawer knows it by its sprite and puts the wire
    // ring on the origin.
    e.antenna("fantenna", "antenna_floaty", "lvlobj_antenna_no_offset", 0, true);
    e.antenna("battery", "power_generator", "lvlobj_antenna", 30, true);
    e.antenna("battery_far", "power_generator_far", "lvlobj_antenna", 30, false);
    {
        // The scale runs from -8 to 8 so that one property covers both size and flipping; no
        // separate yflip row exists here. The time counts in halves from 0.5 to 59.
        auto& r = e.block("power_timer", "power_timer", "lvlobj_timer", field("col_snail"), "MiniGames",
                          "toolrotate_flip_vertical", "prepforplay_timer",
                          {hlp("editor_info_timer"),
                           TP_scale_yflippable("xsc", -8, 8, 0.5, "editor_prop_scale", I, "editor_prop_scale_tip"),
                           TP_float("time", yes, 0.5, 59, 0.5, 1, "editor_prop_delay", I, 1, "editor_prop_delaypower_tip"),
                           visible(), xoff(), yoff()});
        r.placement_offset_y = 15;
        r.icons = std::vector<std::string>{"wireable"};
    }
    {
        // The button type is an index: 0 holds, 1 is sticky and 2 switches. The help text comes
        // first, so the type is at position 1.
        auto& r = e.block("reg_button", "button", "lvlobj_wireable_parent", field("col_snail"), "Goal",
                          "toolrotate_90degrees", "prepforplay_automatic",
                          {hlp("editor_info_button"),
                           TP_int_as_string("btype", yes, "editor_prop_type", I, 0, "editor_prop_type_button_tip",
                                            {"editor_prop_opt_hold", "editor_prop_opt_sticky", "editor_prop_opt_switch"}),
                           rot90(), xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable"};
    }
    {
        // "required_power" follows the offsets instead of leading the list. The default of 2 makes
        // it an AND of two inputs; at 1 a single input is enough, and up to 15 can be demanded.
        auto& r = e.block("and_gate", "and_gate", "lvlobj_and", field("col_snail"), "MiniGames",
                          "toolrotate_flip_horizontal", "prepforplay_automatic",
                          {hlp("editor_info_and"), visible(), xflip(), xoff(), yoff(),
                           TP_int("required_power", yes, 1, 15, "editor_prop_requiredpower", I, 2,
                                  "editor_prop_requiredpower_tip")});
        r.icons = std::vector<std::string>{"wireable"};
    }
    {
        // "power_generator" starts at 0, so a new anchor is no power source of its own until the
        // user sets it.
        auto& r = e.block("anchor", "anchor", "lvlobj_anchor", field("col_snail"), "MiniGames", "toolrotate_flip_vertical",
                          "prepforplay_automatic",
                          {hlp("editor_info_anchor"), visible(),
                           TP_int_as_string("power_generator", yes, "editor_prop_powergen", I, 0, "editor_prop_powergen_tip",
                                            no_yes),
                           yflip(), xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable"};
    }
    {
        // A reset button in the trap colour, without a wire mark, where "reg_button" has the snail
        // colour and can be wired.
        auto& r = e.block("puzzle_reset_but", "button_reset_puzzle", "lvlobj_parent", field("col_traps"), "Goal",
                          "toolrotate_90degrees", "prepforplay_empty", {rot90(), xoff(), yoff()});
        r.placement_offset_x = -50;
    }
    {
        // The one entry that uses the exclusive quarter-turn script. Its "invert" has the same key
        // and text as the smiley counter's, but a door's "invert" means its start state, so the
        // key alone does not tell what is meant.
        auto& r = e.block("fuse", "fuse_editor", "lvlobj_fuse", field("col_snail"), "MiniGames", "toolrotate_90exclusive",
                          "prepforplay_automatic",
                          {TP_int_as_string("invert", yes, "editor_prop_invert_output", I, 0,
                                            "editor_prop_invert_output_tip", false_true),
                           rot90(), xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable"};
    }
    // The 30 is a default of the offset properties and not a placement offset, so it shows in the
    // property window, can be changed, and comes back on a reset. As 30 is the top of the range,
    // the ball can only be moved back from there.
    e.block("ball", "ball", "lvlobj_parent", field("col_wall_outline2"), "MiniGames", "toolrotate_impossible",
            "prepforplay_ball",
            {TP_scale("xsc", 0.5, 2, 0.1, "editor_prop_scale", I, "editor_prop_scale_tip"),
             TP_float("bouncefactorother", yes, 0.1, 0.99, 0.01, 100, "editor_prop_bounciness", I, 0.95,
                      "editor_prop_bounciness_tip"),
             xoff(30), yoff(30)});
    {
        // The opposite of the ball: both offsets start at -30, the lower end. "forgive" counts
        // from 0 (unfair) to 4 (overly forgiving), and the default 1 is the second strictest.
        auto& r = e.block("basket", "basket_leveleditor", "lvlobj_basket", field("col_wall_outline2"), "Traps",
                          "toolrotate_flip_horizontal", "prepforplay_basket",
                          {xflip(),
                           TP_int_as_string("forgive", yes, "editor_prop_forgivefulness", I, 1,
                                            "editor_prop_forgivefulness_basket_tip",
                                            {"editor_prop_opt_unfair", "editor_prop_opt_unforgiving",
                                             "editor_prop_opt_slightforgive", "editor_prop_opt_forgiving",
                                             "editor_prop_opt_overlyforgiving"}),
                           xoff(-30), yoff(-30)});
        r.icons = std::vector<std::string>{"wireable"};
    }
    // Quarter turns and offsets only; unlike "spike" it has no scales.
    e.block("tiny_spike", "tiny_spikes", "lvlobj_parent", field("col_traps"), "Traps", "toolrotate_90degrees",
            "prepforplay_empty", {rot90(), xoff(), yoff()});

    // ---- 50 to 60: tower defence, race arrow, smileys, pads, victory item, exploration point ----
    e.block("td_core", "td_core", "lvlobj_tdcore", field("col_snail"), "MiniGames", "toolrotate_impossible",
            "prepforplay_health",
            {TP_int("hp", yes, 1, 200, "editor_prop_hp", I, 100, "editor_prop_hp_tip"), xoff(), yoff(-20)});
    {
        // The type has to stay first for the preview below. The colour is an even mix of two
        // turret colours and does not change with the type; only the image does.
        auto& r = e.block("td_turret", "td_turret_editor", "lvlobj_turret", blend("col_td_turret_1", "col_td_turret_2", 0.5),
                          "MiniGames", "toolrotate_property", "prepforplay_automatic",
                          {TP_int_as_string("turret_type", yes, "editor_prop_turret_type", T, 0, "editor_prop_turret_type_tip",
                                            {"editor_prop_opt_basic", "editor_prop_opt_splash", "editor_prop_opt_sniper"}),
                           TP_int_as_string("can_be_changed", yes, "editor_prop_changeable", T, 1,
                                            "editor_prop_changeable_tip", no_yes),
                           xoff(), yoff()});
        r.quickrotation_param = "turret_type";
        r.preview_sprite_fn = [](Game& g, const leveleditor_database_element& rec) {
            // Rounded before the comparison, so 1.4 still counts as 1, the splash turret.
            // Everything but 1 and 2 shows the basic one.
            const double t = rec.tool_properties.empty() ? 0 : std::round(rec.tool_properties[0].value);
            const char* name = t == 1 ? "spr_lvled_turret_splash" : t == 2 ? "spr_lvled_turret_sniper" : "spr_lvled_td_turret";
            return catalogue_named_sprite(g, name);
        };
    }
    {
        // "path_id" is third here, second in the path tool and first in the squid, so code that
        // handles several kinds must find it by key. The two bomb rows carry the level icon, while
        // the rest belong to the single spawner.
        auto& r = e.block("td_enemy_spwaner", "editor_enemy_spawner", "lvlobj_enemy_spawner", field("col_wall_outline"),
                          "BackDecoration", "toolrotate_impossible", "prepforplay_automatic",
                          {TP_int("act_time", yes, 1, 60, "editor_prop_time", I, 10, "editor_prop_time_tip"),
                           TP_int_as_string("enemy_type", yes, "editor_prop_type", I, 0, "editor_prop_type_spawn_tip",
                                            {"editor_prop_opt_regular", "editor_prop_opt_small", "editor_prop_opt_big",
                                             "editor_prop_opt_jammer", "editor_prop_opt_bubsmall", "editor_prop_opt_bubbig"}),
                           TP_int("path_id", yes, 0, 15, "editor_prop_path", I, 0, "editor_prop_path_tip"),
                           TP_int("enemies_to_spawn", yes, 1, 20, "editor_prop_enemiestospawn", I, 1,
                                  "editor_prop_enemiestospawn_tip"),
                           TP_int("spawn_delay", yes, 1, 60, "editor_prop_spawndelay", I, 20, "editor_prop_spawndelay_tip"),
                           TP_float("enemy_hp_multi", yes, 0.01, 3, 0.01, 100, "editor_prop_hpmultiplier", I, 1,
                                    "editor_prop_hpmultiplier_tip"),
                           TP_float("enemy_speed", yes, 0.01, 3, 0.01, 100, "editor_prop_speedmultiplier", I, 1,
                                    "editor_prop_speedmultiplier_tip"),
                           TP_int("bomb_degrees", no, 0, 25, "editor_prop_bulletamount", L, 25, "editor_prop_bulletamount_tip"),
                           TP_int("bomb_speed", no, 1, 20, "editor_prop_bullet_speed", L, 2, "editor_prop_bullet_speed_td_tip"),
                           xoff(), yoff()});
        r.icons = std::vector<std::string>{"wireable", "pathable"};
    }
    {
        Opts decals;
        // The order must agree with the sprites numbered 0 to 9 that get_decal_sprite looks up:
        // the arrow is 0 and the key is 9. Swapping two names would show one decal and name
        // another.
        for (const char* d : {"arrow", "difficulty", "heart", "check", "cross", "cat", "gear", "dash", "lock", "key"})
            decals.push_back(std::string("editor_prop_opt_") + d);
        // "decal_sprite" stays first for the preview function. The scale goes from 0.3 to 1, so a
        // decal can be made smaller than its image but not larger.
        auto& r = e.block("race_arrow", "race_arrow", "lvlobj_decal", field("col_wall_outline2"), "Fx_Player",
                          "toolrotate_30degrees", "prepforplay_race_arrow",
                          {TP_int_as_string("decal_sprite", yes, "editor_prop_sprite", I, 0, "editor_prop_sprite_tip", decals),
                           TP_scale("xsc", 0.3, 1, 0.1, "editor_prop_scale", I, "editor_prop_scale_tip"), rot1(), xoff(),
                           yoff()});
        // Passes the raw value on, unlike the turret: get_decal_sprite itself sends fractions and
        // numbers outside the list to the arrow.
        r.preview_sprite_fn = [](Game& g, const leveleditor_database_element& rec) {
            return get_decal_sprite(g, rec.tool_properties.empty() ? 0 : rec.tool_properties[0].value);
        };
    }
    e.block("smiley", "smiley_collectable_coin", "lvlobj_smiley", field("col_smiley_1"), "MiniGames",
            "toolrotate_impossible", "prepforplay_empty", {hlp("editor_info_smile"), xoff(), yoff()});
    // The count starts at 21 within 10 to 40.
    e.block("cashcow", "cashcow_powerup_editor", "lvlobj_parent", field("col_wall_outline"), "MiniGames",
            "toolrotate_impossible", "prepforplay_automatic",
            {TP_int("smile_count", yes, 10, 40, "editor_prop_smile_count", T, 21, "editor_prop_smile_count_tip"), xoff(),
             yoff()});
    // The two pads differ only in id and game kind, so they share a row. The kind is chosen by the
    // first letter: "speed_booster" spawns "speedbooster", anything else "uplifter". A third pad
    // added to this list would need its own case.
    for (const char* pad : {"speed_booster", "uplifter"})
        e.block(pad, pad[0] == 's' ? "speedbooster" : "uplifter", "lvlobj_parent", field("col_wall_outline"), "MiniGames",
                "toolrotate_impossible", "prepforplay_cooldown_auto",
                {TP_int("s_cooldown", yes, 0, 20, "editor_prop_cooldown", I, 10, "editor_prop_cooldown_tip"), xoff(),
                 yoff()});
    {
        // "invert" stays in the window, so the counter's game object honours it: while it is 1 the
        // counter is a power source until the goal is reached, and stops being one then.
        auto& r = e.block("smiley_counter", "smiley_counter", "lvlobj_smiley_counter", field("col_snail"), "MiniGames",
                          "toolrotate_impossible", "prepforplay_automatic",
                          {hlp("editor_info_smile_counter"),
                           TP_int("smiley_goal", yes, 1, 1600, "editor_prop_goal", I, 10, "editor_prop_goal_tip"),
                           TP_int_as_string("invert", yes, "editor_prop_invert_output", I, 0,
                                            "editor_prop_invert_output_tip", false_true),
                           visible(), xoff(), yoff()});
        // Marked as wireable because it can act as a power source.
        r.icons = std::vector<std::string>{"wireable"};
    }
    {
        // "do_fanfare" stays in the window, so the victory item's game object honours it: at 0 the item
        // wins the level without its victory music.
        auto& r = e.block("victory_item", "chip_editor", "lvlobj_wireable_parent_invisible_visible", field("col_snail"),
                          "MiniGames", "toolrotate_impossible", "prepforplay_automatic",
                          {hlp("editor_info_chip"), visible(),
                           TP_int_as_string("do_fanfare", yes, "editor_prop_fanfare", I, 1, "editor_prop_fanfare_tip", off_on),
                           xoff(), yoff()});
        // The chip can be wired as well, and its "visible" setting starts at 1.
        r.icons = std::vector<std::string>{"wireable"};
    }
    // Placed as a singleton like the player, hence add with its own placement script. The range
    // starts at 0, its lowest value.
    e.add("exploration_point", "exploration_point_editor", "lvlobj_parent", field("col_exploration_point"), "MiniGames",
          "toolplace_singleton_placement", "toolplace_delete_blocks_of_same_type", "toolrotate_impossible",
          "prepforplay_automatic",
          {TP_int("range", yes, 0, 10, "editor_prop_visible_range", T, 0, "editor_prop_visible_range_tip"), xoff(), yoff()});

    // ---- 61 to 66: triggers ----
    {
        // Built in pieces because most rows follow one pattern. The order is fixed all the same:
        // "onoff" and "ahea" at 0 and 1, seven chances at 2 to 8, "bs" at 9, seven more chances at
        // 10 to 16 and "inview" at 17.
        std::vector<Property> p{TP_int_as_string("onoff", yes, "editor_prop_ai_enabled", I, 1, "editor_prop_ai_enabled_tip", off_on),
                                TP_int("ahea", yes, 2, 250, "editor_prop_lookahead", I, 50, "editor_prop_lookahead_tip")};
        // One chance row: the property's key, the middle part of its text keys and its default.
        // The key goes into the level file, so it can't be changed freely.
        struct Chance {
            const char* key;
            const char* name;
            double def;
        };
        // The three spike chances for floor, wall and ceiling start at 0.4, the other traps at 0.
        // They are separate chances and not shares of one whole: the defaults already add up to
        // 1.2, so nothing may assume a sum of 1.
        const Chance chances[] = {{"fsp", "floorspikeprob", 0.4}, {"wsp", "wallspikeprob", 0.4}, {"csp", "ceilspikeprob", 0.4},
                                  {"asp", "airspikeprob", 0},     {"fiw", "fireworksprob", 0},  {"lsr", "laserprob", 0},
                                  {"gp", "gunprob", 0}};
        // Derives both texts from one name: "floorspikeprob" gives "editor_prop_floorspikeprob"
        // and, for the tip, the same with "_tip" behind it. Every chance gets the range 0 to 1 in
        // steps of 0.01.
        auto chance = [](const Chance& c) {
            return TP_float(c.key, yes, 0, 1, 0.01, 100, std::string("editor_prop_") + c.name, I, c.def,
                            std::string("editor_prop_") + c.name + "_tip");
        };
        for (const Chance& c : chances) p.push_back(chance(c));
        // Stands between the two groups of chances, which is why they are two arrays; merging them
        // would move this row.
        p.push_back(TP_float("bs", yes, 0, 6, 0.25, 4, "editor_prop_aibullspeedcap", I, 0, "editor_prop_aibullspeedcap_tip"));
        const Chance rest[] = {{"drp", "spikedropprob", 0}, {"cbfp", "aiconveyflip", 0.1}, {"jmp", "jumpprob", 0.3},
                               {"rjmp", "jumprelprob", 0.15}, {"stp", "stopprob", 0.15},   {"st", "startprob", 0.5},
                               {"tur", "turnprob", 0.1}};
        // The second group begins at position 10. The probabilities here concern movement for the
        // most part, such as jumping, stopping and turning.
        for (const Chance& c : rest) p.push_back(chance(c));
        p.push_back(TP_int_as_string("inview", yes, "editor_prop_onlyspawntraps", I, 1, "editor_prop_onlyspawntraps_tip", off_on));
        e.trigger("trigg_ai", "lt_AI_trigger", "lvlobj_AITrigger", "col_ai", "prepforplay_ai_trigger", std::move(p));
    }
    // The help row is its only property: the zone works by being there and has nothing to set.
    e.trigger("trigg_nospike", "no_spike_spawning_zone", "lvlobj_noSpikeTrigger", "col_traps", "prepforplay_empty",
              {hlp("editor_info_trigger_nospike")});
    // "stopwhenexit" starts at 0. The flags offer four kinds of things that can set the trigger
    // off, combined in one property, so "collideflags" is not a plain choice from a list.
    e.trigger("trigg_player", "lvledtior_trigger_powerable", "lvlobj_playerTrigger", "col_wall_A",
              "prepforplay_playertrigger",
              {hlp("editor_info_trigger_player"),
               TP_int_as_string("stopwhenexit", yes, "editor_prop_stopwhenexit", I, 0, "editor_prop_stopwhenexit_power_tip",
                                false_true),
               TP_flag("collideflags", yes, "editor_prop_collideflags", I, 1, "editor_prop_collideflags_tip",
                       {"editor_prop_opt_players", "editor_prop_opt_objstracks", "editor_prop_opt_ball",
                        "editor_prop_opt_prediction"})});
    // Its list begins with the no-change option, so the default 1 is "jumpanddie", while the
    // player's "lmsc" at 1 is "simulatedlife". With 0 the trigger can alter the pitch and keep the
    // track.
    e.trigger("trigg_music", "lt_music_trigger", "lvlobj_musicTrigger", "col_snail_eye", "prepforplay_automatic",
              {TP_int_as_string("music_to_change", yes, "editor_prop_levelmusic", I, 1, "editor_prop_levelmusic_change_tip",
                                music_options(true)),
               TP_float("music_to_pitch", yes, 0.1, 5, 0.05, 100, "editor_prop_pitch", L, 1, "editor_prop_pitch_tip")});
    // The three weights are set independently and need not add up to 100: the defaults are 100,
    // 100 and 0. Code that uses them has to compare them with their sum, and all three can be 0 at
    // once.
    e.trigger("trigg_arrow", "lt_action_trigger", "lvlobj_actionTrigger", "col_wall_B", "prepforplay_automatic",
              {hlp("editor_info_trigger_arrows"),
               TP_int_as_string("enabled", yes, "editor_prop_enabled", I, 1, "editor_prop_enabled_arrows_tip", no_yes),
               TP_int("interval", yes, 1, 8, "editor_prop_interval", I, 2, "editor_prop_interval_arrows_tip"),
               TP_int_as_string("generous", yes, "editor_prop_generous_timing", I, 0, "editor_prop_generous_timing_tip",
                                {"editor_prop_opt_disabled", "editor_prop_opt_enabled"}),
               TP_int("spd", yes, 1, 20, "editor_prop_speed", I, 5, "editor_prop_speed_arrows_tip"),
               TP_int("left_weight", yes, 0, 100, "editor_prop_left_weight", I, 100, "editor_prop_left_weight_tip"),
               TP_int("right_weight", yes, 0, 100, "editor_prop_right_weight", I, 100, "editor_prop_right_weight_tip"),
               TP_int("jump_weight", yes, 0, 100, "editor_prop_jump_weight", I, 0, "editor_prop_jump_weight_tip")});
    // Zoom is a percentage around 100. Both camera offsets reach one full 1920 by 1080 screen in
    // each direction. Position and zoom have speeds of their own, 0.05 and 0.04, so the two
    // movements need not end together.
    e.trigger("trigg_zoom", "lt_zoom_trigger", "lvlobj_ZoomTrigger", "col_snail", "prepforplay_automatic",
              {TP_int("zoom", yes, 40, 200, "editor_prop_zoom", I, 100, "editor_prop_zoom_tip"),
               TP_steppedint("cam_off_x", yes, -1920, 1920, 30, 60, "editor_prop_x_camoff", I, 0, "editor_prop_x_camoff_tip"),
               TP_steppedint("cam_off_y", yes, -1080, 1080, 30, 60, "editor_prop_y_camoff", I, 0, "editor_prop_y_camoff_tip"),
               TP_int("cam_angle_target", yes, -180, 180, "editor_prop_camangle", I, 0, "editor_prop_camangle_tip"),
               TP_float("cam_speed", yes, 0.01, 1, 0.01, 100, "editor_prop_camspeed", I, 0.05, "editor_prop_camspeed_tip"),
               TP_float("cam_zoom_speed", yes, 0.01, 1, 0.01, 100, "editor_prop_zoomspeed", I, 0.04, "editor_prop_zoomspeed_tip"),
               TP_int_as_string("cam_lock_x", yes, "editor_prop_cam_lock_x", I, 0, "editor_prop_cam_lock_x_tip", no_yes),
               TP_int_as_string("cam_lock_y", yes, "editor_prop_cam_lock_y", I, 0, "editor_prop_cam_lock_y_tip", no_yes)});

    // ---- 67 to 72: the path tool and the editor tools ----
    {
        auto& r = e.tool("property_picker_tool", "col_ai", "toolspecial_place_properties", "toolspecial_pick_properties",
                         "toolrotate_impossible", {hlp("editor_info_propertypicker")});
        // Tells that this tool remembers the last tool it dealt with. The pointer itself starts
        // empty at every build, as it points into the records being rebuilt.
        r.has_last_tool = true;
    }
    {
        // Made with add and not with tool, because it places path points: it has an editor kind, a
        // layer and a prepforplay step. "path_id" has to stay second, as it is read by position.
        auto& r = e.add("path_tool", "path_anchor", "lvlobj_path_part", field("col_wall_B"), "Spikes",
                        "toolplace_path_placement", "toolplace_delete_paths_of_same_path_id", "toolrotate_property",
                        "prepforplay_path",
                        {hlp("editor_info_pathtool"),
                         TP_int("path_id", yes, 0, 15, "editor_prop_id", T, 0, "editor_prop_id_tip")});
        // One smoothing switch for each id that "path_id" allows, 0 to 15. They fill positions 2
        // to 17, so the switch of path 5 is at position 7. Raising the highest path id means
        // raising this bound too, which also moves the offsets behind it.
        for (int n = 0; n < 16; ++n)
            r.tool_properties.push_back(TP_path_id("path_round_" + std::to_string(n), no, "editor_prop_pathsmooth", T, 0,
                                                   "editor_prop_pathsmooth_tip", false_true, std::to_string(n)));
        // Added after the switches, at positions 18 and 19. Appending here is fine because the key
        // map is only built once the whole table is done.
        r.tool_properties.push_back(xoff());
        r.tool_properties.push_back(yoff());
        r.can_be_copied = 0;
        // Quick rotation steps through the path ids instead of turning anything.
        r.quickrotation_param = "path_id";
        // The drawer also needs the cursor and the path's last point, which the caller passes in
        // the PreviewContext.
        r.custom_draw = "leveleditor_database_path_draw";
    }
    {
        // Placing makes wires and deleting destroys them. Like the property picker it acts on
        // things already placed, and it remembers the last tool too.
        auto& r = e.tool("wire_tool", "col_snail", "toolspecial_wire_maker", "toolspecial_wire_destroyer",
                         "toolrotate_impossible", {hlp("editor_info_wiretool")});
        r.has_last_tool = true;
    }
    // The offsets have keys of their own and reach 120 in each direction, four times the usual
    // range, so a lookup of "xoff" finds nothing on this record. Deleting with this tool is what
    // copies: the second script takes up the blocks in the rectangle.
    e.tool("copy_tool", "col_snail", "toolplace_copy_paste", "toolplace_copy_blocks_all_in_rect", "toolrotate_90degrees",
           {hlp("editor_info_stamp"), rot1("editor_prop_copy_rotation_tip", T),
            TP_int("copyxoff", no, -120, 120, "editor_prop_xoff", T, 0, "editor_prop_xoff_copy_tip"),
            TP_int("copyyoff", no, -120, 120, "editor_prop_yoff", T, 0, "editor_prop_yoff_copy_tip")});
    {
        // "gridsnap" has to stay second, since the image function below reads position 1. Its
        // deletion script does nothing, so the delete action has no effect with this tool.
        auto& r = e.tool("move_tool", "col_td_turret_3", "toolplace_move_thing", "toolplace_nothing_happens",
                         "toolrotate_property",
                         {hlp("editor_info_movetool"),
                          TP_float("gridsnap", no, 0, 6, 0.5, 10, "editor_prop_gridsnap", T, 0, "editor_prop_gridsnap_tip")});
        r.disallow_drag = true;
        // Quick rotation changes the grid step, in halves from 0 to 6.
        r.quickrotation_param = "gridsnap";
        // Gives one image per grid step: 0 is image 0, 2.5 is image 5 and 6 is image 12. The clamp
        // keeps values outside the range on an existing image, and a NaN or a missing property
        // gives image 0.
        r.preview_image_fn = [](const leveleditor_database_element& rec) {
            const double snap = rec.tool_properties.size() > 1 ? rec.tool_properties[1].value : 0;
            return std::isfinite(snap) ? std::clamp(std::round(snap * 2), 0.0, 12.0) : 0.0;
        };
    }
    // Both actions run the same script, so placing and deleting each remove everything in the
    // rectangle. The tool has no properties, so its list is empty for readers by position.
    e.tool("delete_tool", "col_traps", "toolplace_delete_blocks_all_in_rect", "toolplace_delete_blocks_all_in_rect",
           "toolrotate_impossible", {});
}

}  // namespace vk
