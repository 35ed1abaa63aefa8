#pragma once
// The editor's placeholder objects: one per placed catalogue entry in the room `level_editor`,
// showing what was placed and carrying its per-object values, with no gameplay at all. Every tool
// finds them through `lvlobj_parent`, the wire tools through `lvlobj_wireable_parent`; 39 kinds
// serve the 66 placeable entries and the path tool.
//
// A placeholder names its record by id and looks it up in the catalogue when asked, so a rebuilt
// catalogue never leaves it pointing at a freed record. Its creator sets the record, transform and
// `map_properties` right after creating it; no kind reads them in its create operation.
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "editor_catalogue/database.hpp"
#include "runtime/instance.hpp"

namespace vk {

// A per-object value. Numbers in every value the game makes; text only where a modification put
// one, which the level save refuses.
using PropertyValue = std::variant<double, std::string>;
using PropertyMap = std::map<std::string, PropertyValue>;

// The number of a value, or `fallback` for a text value.
double property_number(const PropertyValue& v, double fallback = 0);

class lvlobj_parent : public Instance {
public:
    std::string tool_id;  // the record this placeholder was placed from ("" until set)
    std::optional<PropertyMap> map_properties;
    bool is_wall = false;
    bool is_wall_like = false;

    leveleditor_database_element* toolStruct() const;
    // A per-object value by key: absent map or key give `fallback`.
    double prop(const std::string& key, double fallback = 0) const;
    bool has_prop(const std::string& key) const;

    void create() override;
    void destroy() override;
    void draw() override;
    void user(int n) override {}
};

class lvlobj_wireable_parent : public lvlobj_parent {
public:
    double wire_connection_xoff = 0, wire_connection_yoff = 0;
    bool connections_visible = true;
    void create() override;
};

// The room point where wires attach to a wireable placeholder.
double wire_end_x(const lvlobj_wireable_parent& p);
double wire_end_y(const lvlobj_wireable_parent& p);

// Creates a placeholder of the record's editor kind on its layer with the record's placed image,
// frame and colour, the given angle and scales, sets `tool_id` and appends it to the record's
// `li_placed_instances`. nullptr when the record has no editor kind or the kind is unknown.
lvlobj_parent* create_placeholder(Game& g, leveleditor_database_element& r, double x, double y, double angle,
                                  double xscale, double yscale);

// Whether an editor kind is a block measured in cells (walls, glass, lava, the six trigger areas):
// such a placeholder stands at its block's top-left corner.
bool is_cell_block_kind(Game& g, const std::string& kind);

// The mask of blocks measured in cells: one 60 px cell with its origin at the top-left corner.
SpriteId cell_mask_sprite(Game& g);

void register_placeholders(Game& g);

}  // namespace vk
