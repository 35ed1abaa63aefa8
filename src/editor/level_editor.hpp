#pragma once
// The room `level_editor`: the editor object `level_editor` (level bounds, quick slots, the
// tool-phase dispatch, the working fields of the tool scripts), the cursor `mouse_controller`, the
// camera `camera_control_level_editor` and the grid `level_editor_background`. One instance each;
// they find each other through the room.
//
// The tool-phase protocol: every catalogue record names a placement script (left button) and a
// deletion script (right button), called with a phase: 4 hover, 0 press (true when the tool
// starts), 1 held, 2 release and commit, 3 cancel. The scripts run with the editor object as their
// context, from its draw operation, and draw their previews in room coordinates.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/placeholders.hpp"
#include "editor_catalogue/database.hpp"
#include "input/onscreen_keyboard.hpp"
#include "runtime/instance.hpp"

namespace vk {

class level_editor;

inline constexpr double editor_cell = 60;
inline constexpr double editor_min_width = 1920, editor_min_height = 1080;
// The longest side of a wall, glass or trigger block in cells (a level file's longer blocks are
// shortened to it on load, so a cut never walks millions of cells), and the most blocks one wall
// fill makes by splitting.
inline constexpr int editor_max_block_side = 256;
inline constexpr size_t editor_max_blocks_per_fill = 20000;

using ToolScript = std::function<bool(Game&, level_editor&, leveleditor_database_element&, int phase)>;

// The tool scripts by name. Records name them as text; a name without a script starts nothing.
struct EditorTools {
    std::map<std::string, ToolScript> scripts;
    std::vector<std::string> missing_logged;
};
EditorTools& editor_tools(Game& g);
bool run_tool_script(Game& g, level_editor& ed, const std::string& name, leveleditor_database_element& r, int phase);

// One copied placeholder: its record by id, its own values, scales and angle, and its position
// from the copy's anchor.
struct ClipboardEntry {
    std::string tool_id;
    PropertyMap properties;
    double scaleX = 1, scaleY = 1, angle = 0, x = 0, y = 0;
};

// The move tool's edge targets.
inline constexpr int move_edge_top = -69, move_edge_bottom = -70, move_edge_left = -71, move_edge_right = -72;

class level_editor : public Instance {
public:
    // ---- level and tools ----
    double level_bound_x1 = 0, level_bound_y1 = 0, level_bound_x2 = 1920, level_bound_y2 = 1080;
    std::array<leveleditor_database_element*, 10> li_quicktool_slots{};
    int selected_quicktool_slot = -1;
    leveleditor_database_element* currently_selected_quicktool_element = nullptr;
    leveleditor_database_element* selectedToolStruct = nullptr;
    bool currently_using_placement_tool = false;
    bool currently_using_deletion_tool = false;
    bool allow_starting_deletion_tool_this_frame = true;
    bool started_dragging_box_this_frame = false;
    bool mouse_is_over_button = false;
    bool is_on_modded_level = false;
    bool need_to_prepare_database = true;
    std::array<char, 7> hidden_key_sequence{'Q', 'U', 'O', 'R', 'T', 'E', 'B'};
    int hidden_key_progress = 0;

    // ---- interface state ----
    bool tools_widnow_open = false;
    int tools_window_tab = 0;
    double tolls_widnow_offset_on_open = 10;
    double tools_widnow_offset = 10;
    bool level_select_window_open = false;
    int level_select_tab = 0;
    int current_campaign_scroll = 0;
    int menu_mode = 0;
    std::string keyboard_open_reason, keyboard_last_error, temp_camptoload;
    std::map<std::string, std::string> keyboard_locas;
    std::map<std::string, std::string> locas;  // the interface texts by field name ("loca_play" ...)
    bool play_select_quick_slot_sound = false, play_deselect_quick_slot_sound = false,
         play_full_tools_openclose_sound = false, play_switch_tool_tab_sound = false,
         play_select_property_sound = false, play_level_select_window_openclose_sound = false;
    // The side bar's rows [text, flag], its delete confirmation and the keyboard screen's keyboard
    // (side_bar.cpp); what runs once the running level job has ended (a duplicate after its load).
    std::vector<std::pair<std::string, bool>> list_to_display;
    int current_nonsteam_items = 0;
    bool waiting_for_delete_confirmation = false;
    OnscreenKeyboard keyboard;
    std::function<void(Game&)> after_level_job;

    // ---- working fields of the tool scripts ----
    double xoffseet = 0, yoffseet = 0;
    int mouse_drag_box_start_x = 0, mouse_drag_box_start_y = 0;
    int mouse_drag_box_current_x = 0, mouse_drag_box_current_y = 0;
    double mouse_drag_box_xmin = 0, mouse_drag_box_xmax = 0, mouse_drag_box_ymin = 0, mouse_drag_box_ymax = 0;
    double mouse_crag_box_draw_x1 = 0, mouse_crag_box_draw_y1 = 0, mouse_crag_box_draw_x2 = 0,
           mouse_crag_box_draw_y2 = 0;
    int mouse_drag_boxes_last = 0;
    // The record whose tool is running (it received phase 0); phases of that tool go to it.
    leveleditor_database_element* running_tool_record = nullptr;
    // Preview context of the hover preview.
    double created_inst_x = 0, created_inst_y = 0, img_angle = 0, img_xscale = 1, img_yscale = 1;
    uint32_t sprite_preview_color = 0xFFFFFF;
    SpriteId preview_sprite_index_once_placed = no_sprite;
    double xx_left = 0, xx_right = 0, yy_up = 0, yy_down = 0;
    // Copy and paste.
    std::vector<ClipboardEntry> clipboard;
    // The move tool: the placeholder dragged, or an edge code (move_edge_*), or neither (0).
    Handle drag_collision;
    int drag_edge = 0;
    std::string drag_current_toolstruct;
    double drag_xoff = 0, drag_yoff = 0, prev_final_x = 0, prev_final_y = 0;
    // The wire tool: the placeholder pressed on and its connection point.
    Handle wire_start_collision;
    double wire_start_x = -100, wire_start_y = -100;

    void create() override;
    void step() override;
    void on_alarm(int n) override;
    void draw() override;
    void draw_gui() override;
    void user(int n) override;

    // The dispatch of this frame's buttons to the selected record's scripts (draw operation).
    void tool_dispatch();
    // Ends a running tool with phase 3 to the record that started it.
    void cancel_running_tool();
    // Selects a quick slot (-1: none); a running tool is cancelled first.
    void select_quick_slot(int slot);
    void set_default_quick_slots();

private:
    void watch_hidden_sequence();
};

class mouse_controller : public Instance {
public:
    bool can_use_normal_mouse = true, can_use_virtual_mouse = true;
    bool is_using_normal_mouse = false, is_using_virtual_mouse = false;
    double guimouse_x = 0, guimouse_y = 0, guimouse_x_last = 0, guimouse_y_last = 0;
    double cursor_on_gui_x_last = 0, cursor_on_gui_y_last = 0;
    double cursor_on_gui_x_smoothed = 0, cursor_on_gui_y_smoothed = 0;
    int moving_controller_at_max_speed_timer = 0;

    void create() override;
    void begin_step() override;
    void draw() override {}
    void draw_gui() override;
};

class camera_control_level_editor : public Instance {
public:
    double cam_base_width = 1920, cam_base_height = 1080;
    double camx = 960, camy = 540, camw = 1920, camh = 1080;
    double camx1 = 0, camy1 = 0, camx2 = 1920, camy2 = 1080;
    double cam_zoom = 1, cam_zoom_target = 1;
    double targetx = 960, targety = 540;
    double camera_lerp_speed = 0.1;
    double cam_angle = 0;
    double screenshake = 0;

    void create() override;
    void end_step() override;
    void draw() override {}
};

class level_editor_background : public Instance {
public:
    double level_bound_x1 = 0, level_bound_y1 = 0, level_bound_x2 = 1920, level_bound_y2 = 1080;
    double line_width = 4, line_width_big = 8, line_width_outline = 16, line_width_outline_div2 = 8;
    uint32_t line_col = 0x404040, line_col_outline = 0x404040;
    void draw() override;
};

// One line of the grid: from (x1, y1) to (x2, y2), that thick.
struct GridLine {
    double x1, y1, x2, y2, width;
};
// The grid's lines for level bounds and a view (edges camx1..camx2, camy1..camy2) at a zoom.
std::vector<GridLine> editor_grid_lines(double bx1, double by1, double bx2, double by2, double camx1, double camy1,
                                        double camx2, double camy2, double zoom);

level_editor* the_level_editor(Game& g);

// ---- shared machinery of the box tools ----
// The cell under the cursor with the record's tool offset (cells may be negative).
int cell_of(double v);
void read_tool_offset(level_editor& ed, const leveleditor_database_element& r);
void hlp_toolplace_start_dragging_box(Game& g, level_editor& ed, leveleditor_database_element& r);
void hlp_toolplace_drag_box_step(Game& g, level_editor& ed, leveleditor_database_element& r, double border,
                                 uint32_t colour, const std::string& sound, double base_pitch, double gain);
void hlp_toolplace_drag_box_step_one_by_one(Game& g, level_editor& ed, leveleditor_database_element& r,
                                            double border, uint32_t colour, const std::string& sound,
                                            double base_pitch, double gain);
void hlp_show_placement_preview(Game& g, level_editor& ed, leveleditor_database_element& r);
void hlp_draw_regular_sprite(Game& g, level_editor& ed, const leveleditor_database_element& r, double alpha);
// The box of the drag in cells: [xmin, xmax) and [ymin, ymax), every cell between start and end.
struct CellBox {
    int xmin, xmax, ymin, ymax;
};
CellBox drag_box_cells(const level_editor& ed);
// Where a sprite's anchor goes for a cell centre (px, py) with the record's transform and offset.
void anchor_position(Game& g, const leveleditor_database_element& r, SpriteId s, double px, double py, double xoff,
                     double yoff, double& x, double& y);

// Grows the level bounds to take in a pixel rectangle, never past the widths and heights a level
// file may hold.
void grow_level_bounds(level_editor& ed, double x1, double y1, double x2, double y2);

void register_level_editor(Game& g);

}  // namespace vk
