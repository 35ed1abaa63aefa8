#pragma once
// The tool scripts of the box tools and what they share (see tools.cpp). Each script takes the
// editor object, the record and the phase (4 hover, 0 press, 1 held, 2 release, 3 cancel).
#include "editor/level_editor.hpp"
#include "editor/placeholders.hpp"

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

void register_editor_tools(Game& g);

}  // namespace vk
