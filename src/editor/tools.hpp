#pragma once
// The tool scripts of the box tools and what they share (see tools.cpp). Each script takes the
// editor object, the record and the phase (4 hover, 0 press, 1 held, 2 release, 3 cancel).
#include "editor/level_editor.hpp"
#include "editor/placeholders.hpp"
#include <vector>

namespace vk {

bool toolplace_fill_with_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_singleton_placement(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_fill_with_wall_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_fill_with_wall_blocks_noszielimit(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_delete_blocks_of_same_type(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_delete_paths_of_same_path_id(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_delete_wall_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_delete_trigger_blocks_of_same_type(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_delete_blocks_all_in_rect(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_nothing_happens(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);

void hlp_copy_tool_properties_to_newly_created_obj(const leveleditor_database_element& r, lvlobj_parent& p);
void on_area_spawn_fx(Game& g, double x1, double y1, double x2, double y2);
void on_area_delete_fx(Game& g, double x1, double y1, double x2, double y2);
// Particles made by the last area effect.
int editor_fx_last_count(Game& g);
Instance* hlp_collision_point_search(Game& g, double x, double y, KindId k);
void hlp_draw_bounding_box_around_obj(Game& g, level_editor& ed, Instance& i, double border, uint32_t colour,
                                      bool pulse = true);
// Removes from a block measured in cells its part inside the pixel rectangle; what lies outside
// stays as new blocks of the same record and values.
void hlp_destoy_wall_block_full_or_partially(Game& g, lvlobj_parent& block, double x1, double y1, double x2, double y2);
// Pulls each side of the level in to the deleted box when nothing lies beyond it, never below
// 1920 by 1080 and never outward.
void shrink_level_bounds(Game& g, level_editor& ed, double box_left, double box_top, double box_right,
                         double box_bottom);

// The wall fill's blocks for a box of cells: one block split at random until no side exceeds
// `max_side` (or the fill's block cap is reached). Returns the blocks made, in order.
std::vector<lvlobj_parent*> wall_fill_blocks(Game& g, leveleditor_database_element& r, const CellBox& b, int max_side);

bool toolplace_fill_with_stripes(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_path_placement(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_move_thing(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_copy_blocks_all_in_rect(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolplace_copy_paste(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolspecial_pick_properties(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolspecial_place_properties(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolspecial_wire_maker(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);
bool toolspecial_wire_destroyer(Game& g, level_editor& ed, leveleditor_database_element& r, int phase);

// ---- copy and paste ----
// The pasted form of one clipboard entry at anchor (ax, ay), turned by `angle` and shifted.
struct PastedForm {
    double x = 0, y = 0, image_xscale = 1, image_yscale = 1, image_angle = 0;
};
PastedForm hlp_rotate_object_data(Game& g, double ax, double ay, const ClipboardEntry& e, double angle, double xoff,
                                  double yoff);
// Removes one placeholder of the same kind identical in image, position and scales to `p`.
void toolplace_delete_similar(Game& g, lvlobj_parent& p);
ClipboardEntry create_clipboard_struct_from_object(double ax, double ay, const lvlobj_parent& p);

// ---- quick rotation ----
void register_quick_rotations(Game& g);

// ---- paths in play ----
// Builds a play path per path id with points (kind by the path tool's "path_round_N").
void lvl_convertpaths(Game& g);
// The play path of an id, or -1 (negative, 16 or more, or never built).
PathId lvl_get_ingame_path(Game& g, int id);
// The anchors of the path the instance follows that lie within 2 px of it fire; true when any did.
bool lvl_run_path_events(Game& g, Instance& mover);

void register_shaping_tools(Game& g);
void register_editor_tools(Game& g);

}  // namespace vk
