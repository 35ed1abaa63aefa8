#pragma once
// The editor's GUI pass, run by the `level_editor` object's GUI draw every frame: the quick bar of
// ten slots along the top edge, the tools window over the level with its catalogue tab (every
// record of the catalogue, to put into the selected slot) and its properties tab (the selected
// record's property list and the window of the selected property), the quick-rotation call, and,
// while the window is closed, the top bar and side bar (side_bar.hpp) and the action buttons
// (action_buttons.hpp). Instead of all that it shows the keyboard screen while the on-screen
// keyboard is open and the upload tags screen while `menu_mode` is 1.
//
// The interface is immediate: every control is drawn and tested against the cursor and this
// frame's button presses at once. A control under the cursor sets `mouse_is_over_button`, which
// keeps the next frame's tools from hovering or starting. Sounds asked for during the pass are
// collected as flags and played once each at its end.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/level_editor.hpp"

namespace vk {

void editor_gui_pass(Game& g, level_editor& ed);

// ---- geometry (GUI units; o is the window's slide offset `tools_widnow_offset`) ----
inline constexpr int quick_slot_count = 10;
inline constexpr int catalogue_grid_columns = 17;
inline constexpr int property_rows_shown = 10;
// The quick bar: slot i is drawn centred at (60 + 100 i, 60) and covers the band above y 110 from
// x 10 + 100 i to 110 + 100 i (slot 0 from the left edge).
inline double quick_slot_x(int i) { return 60 + 100.0 * i; }
inline constexpr double quick_slot_y = 60;
// The slot under the GUI point, or -1.
int quick_bar_slot_at(double x, double y);
// The centre of the catalogue grid's cell i.
inline double catalogue_cell_x(int i) { return 160 + 100.0 * (i % catalogue_grid_columns); }
inline double catalogue_cell_y(int i, double o) { return 288 + o + 100.5 * (i / catalogue_grid_columns); }
// The top of property row k (0..9).
inline double property_row_top(int k, double o) { return 285 + o + 68.0 * k; }

// The record the properties tab lists: the selected slot's, or for the property picker the record
// it picked last. nullptr without a selected slot.
leveleditor_database_element* properties_tab_record(Game& g, level_editor& ed);

// Where the filled part of a property's bar ends: 870 units times the value's place in its range,
// 0 when the range is a single value, never outside the bar.
double property_bar_width(const Property& p);

// ---- quick rotation ----
// A record's quick-rotation script by name: (record, direction +1 right / -1 left, parameter).
using RotationScript = std::function<void(Game&, leveleditor_database_element&, int, const std::string&)>;
struct EditorRotations {
    std::map<std::string, RotationScript> scripts;
    std::vector<std::string> missing_logged;
};
inline EditorRotations& editor_rotations(Game& g) { return g.state<EditorRotations>(); }
// Calls the record's `quickrotation_script` with its `quickrotation_param` ("0" without one); a
// name without a script does nothing and is logged once.
void run_quickrotation_script(Game& g, leveleditor_database_element& r, int direction);

// Plays one of the interface's sounds on the effects channel.
void editor_ui_sound(Game& g, const char* sound, double priority, double gain, double pitch);

}  // namespace vk
