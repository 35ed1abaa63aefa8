#pragma once
// The level editor's catalogue: 72 records (66 placeable kinds, the path tool and five pure tools)
// and three icon records, built from one data table (entries.cpp).
//
// Order of use: leveleditor_database_ini builds (when the editor object is created and by the
// play loader before it reads a level); leveleditor_database_prepare then resolves colours and
// layers once the room's level styler exists. Between the two, colours and layers are names.
// A rebuild discards every record and property, so every value starts at its default again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/seams.hpp"
#include "editor_catalogue/properties.hpp"
#include "runtime/game.hpp"
#include "runtime/handle.hpp"

namespace vk {

// A colour before preparation: a palette field's name, or a function of the palette. After
// preparation `resolved` holds the colour. An `unsupported` colour stands for a value of another
// type (what a second preparation without a build finds), for which preparation shows a message.
struct PreviewColour {
    std::string field;                            // a palette field's name, or empty
    std::function<uint32_t(Game&)> fn;            // a function of the palette, or empty
    std::optional<uint32_t> resolved;
};

struct leveleditor_database_icon {
    std::string name;
    SpriteId sprite = no_sprite;
    PreviewColour preview_color;
};

struct leveleditor_database_element {
    std::string custom_tool_or_object_id;
    // Kinds and scripts by name: the kinds belong to other subsystems and may not be registered
    // yet, and the tool scripts to the editor; empty where the record has none.
    std::string object_index_in_game;
    std::string object_index_in_editor;
    SpriteId preview_sprite_index = no_sprite;
    // Set where the preview image depends on a property (the gun, the door, the turret, the decal).
    std::function<SpriteId(Game&, const leveleditor_database_element&)> preview_sprite_fn;
    SpriteId preview_sprite_index_once_placed = no_sprite;
    double preview_image_index = 0;
    std::function<double(const leveleditor_database_element&)> preview_image_fn;  // the move tool
    PreviewColour preview_color;
    std::string preview_layer;         // a layer name; empty for the pure tools
    int preview_layer_id = -1;         // the room's layer after preparation (-1: none)
    bool layer_resolved = false;
    std::optional<int> can_be_copied;
    std::optional<bool> disallow_drag;
    std::string custom_draw;           // the placement-preview drawer, by name
    std::optional<std::vector<std::string>> icons;  // absent: no marks (-1)
    std::string quickrotation_script;
    std::optional<std::string> quickrotation_param;
    std::string placement_script;
    double placement_offset_x = 0, placement_offset_y = 0;
    std::string custom_wire_handler;
    std::string deletion_script;
    std::vector<Property> tool_properties;
    std::string prepforplay;
    bool has_last_tool = false;        // declares last_tool_this_interacted_with
    const leveleditor_database_element* last_tool_this_interacted_with = nullptr;

    // Set by every build.
    double image_angle = 0, image_xscale = 1, image_yscale = 1;
    std::vector<Handle> li_placed_instances;
    int selected_property = 0;
    int index_of_top_property_in_wndw = 0;
    std::map<std::string, size_t> key_map;  // key to index into tool_properties (the first of a key)
    bool modded = false;

    bool placeable() const { return !object_index_in_editor.empty(); }
    Property* property(const std::string& key);
    const Property* property(const std::string& key) const;
    // The value of a property by key, or `fallback` when the record has none.
    double value(const std::string& key, double fallback = 0) const;
};

// The catalogue's state, one per game.
struct EditorCatalogue {
    bool built = false;
    std::vector<std::unique_ptr<leveleditor_database_element>> li_level_editor_database;
    std::vector<std::unique_ptr<leveleditor_database_icon>> li_level_editor_icons;
    std::map<std::string, leveleditor_database_element*> map_level_editor_database;
    std::map<std::string, leveleditor_database_icon*> map_level_editor_icons;
    bool isEditorModded = false;
    // The sprites of the property icons (instance, tool, level, help), the tool button and the
    // decals, registered at setup.
    SpriteId property_icons[4] = {no_sprite, no_sprite, no_sprite, no_sprite};
    SpriteId tool_button = no_sprite;
};

inline EditorCatalogue& editor_catalogue(Game& g) { return g.state<EditorCatalogue>(); }

inline constexpr int catalogue_record_count = 72;

void leveleditor_database_ini(Game& g);
void leveleditor_database_prepare(Game& g);
void leveleditor_database_reset_properties(Game& g);
void leveleditor_database_relocalize_properties(Game& g);

// The level editor's seam as far as the catalogue answers it: the property texts follow a change of
// text language. The editor's own provider derives from it.
class CatalogueEditorSeam : public EditorSeam {
public:
    void relocalize_properties(Game& g) override { leveleditor_database_relocalize_properties(g); }
};
// The record of an id, or nullptr. Callers with ids from level files map "spike_rusty" to "spike".
leveleditor_database_element* get_leveleditor_database_element(Game& g, const std::string& id);
SpriteId get_tool_sprite(Game& g, const leveleditor_database_element& r);
double get_tool_image_index(const leveleditor_database_element& r);
// The colour a record is drawn in: its resolved colour, or white while unresolved.
uint32_t record_colour(const leveleditor_database_element& r);
// Decal image of a decal number (0 arrow ... 9 key); any other number gives the arrow.
SpriteId get_decal_sprite(Game& g, double index);

// Where the fitted preview's frame lands: position, scales and angle (GUI or room units).
struct FittedPreview {
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
};
FittedPreview fit_preview(const SpriteDef& s, double x, double y, double size, double angle, double sx, double sy);
void draw_tool_with_size(Game& g, const leveleditor_database_element& r, double x, double y, double size);
void draw_sprite_with_size(Game& g, SpriteId s, uint32_t colour, double x, double y, double size);
void draw_tool_button(Game& g, const leveleditor_database_element& r, double x, double y, int frame);

// What a custom placement-preview drawer reads of the placement preview: where the preview stands,
// its pulsing alpha and the run time in milliseconds (animations advance by it).
struct PreviewContext {
    double x = 0, y = 0, alpha = 1;
    int64_t run_time_ms = 0;
    // For the path tool's preview: the cursor in room pixels, and where the last point of the path
    // being laid stands (the editor finds it among the placed path points); none while that path
    // has no points.
    double cursor_x = 0, cursor_y = 0;
    std::optional<std::pair<double, double>> path_last_point;
};
// The antennas' and generators' preview: the image, then its wire ring (or, when the record's "coru"
// is on, both in the corrupted colour under the corruption animation). Drawn in room units.
void leveleditor_database_antenna_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);
// The fish's preview: the placed image's tail fin, body and both side fins put together along the
// record's angle.
void leveleditor_database_fish_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);
// The jellyfish's preview: its tool image 28 px below the preview position.
void leveleditor_database_jellyfish_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);
// The target's preview: two propellers above the placed image's three layers, each in its colour.
void leveleditor_database_target_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);
// The path tool's preview: the next point in the cursor's cell (with the tool offsets), a line from
// the path's last point to it, and the path's number above the cell.
void leveleditor_database_path_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);
// Runs the record's placement-preview drawer named in `custom_draw`; false when it names none that
// the catalogue knows, so that the caller draws the regular preview.
bool leveleditor_database_custom_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc);

// The modding interface: constructors for modifications that add entries (nothing in the game calls
// them) and the marker of a modded record.
void modhelper_mark_object_as_modded(Game& g, leveleditor_database_element& r);
std::unique_ptr<leveleditor_database_element> modhelper_create_struct();
Property modhelper_createprop_xflip();
Property modhelper_createprop_yflip();
Property modhelper_createprop_xscale(double min, double max, double step);
Property modhelper_createprop_yscale(double min, double max, double step);
Property modhelper_createprop_scale(double min, double max, double step);
Property modhelper_createprop_rotation();
Property modhelper_createprop_rotation_90();
Property modhelper_createprop_xoff();
Property modhelper_createprop_yoff();

// Fills the catalogue list with the 72 records in catalogue order (entries.cpp).
void leveleditor_database_add_entries(Game& g, std::vector<std::unique_ptr<leveleditor_database_element>>& out);

// Registers the catalogue's sprites and sounds and the relocalisation hook of the text tables.
void register_editor_catalogue(Game& g);

}  // namespace vk
