// The editor's GUI pass: quick bar, tools window (catalogue and properties tabs), the rotation
// call and the interface's sounds; the side bar, action buttons and the two full screens are
// called from here (side_bar.cpp, action_buttons.cpp, tags_screen.cpp).
#include "editor/tools_window.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"
#include "editor/action_buttons.hpp"
#include "editor/level_file.hpp"
#include "editor/side_bar.hpp"
#include "editor/tags_screen.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "runtime/game.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

// Turns one pass of key and mouse input into slot, tab and property changes and draws the result
// straight after. editor_gui_pass fixes the order: keys, quick bar, header clicks, rotation, then
// either the open window's tab or the side bar and action buttons. The steps talk through
// level_editor and the records its slots point to, so a change made early in the pass is what the
// later steps draw. The steps here ask for a sound by raising a play_ flag, and
// play_requested_sounds voices and clears the flags at the end. The window's helpers take a
// vertical offset, so drawing and hit tests slide together.
constexpr uint32_t white = 0xFFFFFF;

// One sound flag serves both directions; play_requested_sounds picks the pitch from the window's
// state at the end of the pass.
void open_close(level_editor& ed, bool open) {
    ed.tools_widnow_open = open;
    ed.play_full_tools_openclose_sound = true;
}

// Every way of opening the window selects a slot first when none is selected. That selection
// makes no sound of its own: the opening sounds.
void ensure_slot(level_editor& ed) {
    if (ed.selected_quicktool_slot >= 0) return;
    // The old flag value is put back rather than false, so a slot sound asked for earlier in the
    // pass still plays.
    const bool sound = ed.play_select_quick_slot_sound;
    ed.select_quick_slot(0);
    ed.play_select_quick_slot_sound = sound;
}

// Only a real change of tab asks for the switch sound; choosing the tab already shown is silent.
void show_tab(level_editor& ed, int tab) {
    if (ed.tools_window_tab != tab) ed.play_switch_tool_tab_sound = true;
    ed.tools_window_tab = tab;
}

// Null means no slot is selected or the selected slot is empty. Callers must test for it, since
// both are ordinary states.
leveleditor_database_element* slot_record(level_editor& ed) {
    if (ed.selected_quicktool_slot < 0 || ed.selected_quicktool_slot >= quick_slot_count) return nullptr;
    return ed.li_quicktool_slots[static_cast<size_t>(ed.selected_quicktool_slot)];
}

// A tab's key opens the closed window on that tab, closes the window if that tab is showing, and
// otherwise switches to it. When both keys arrive in one pass the catalogue key wins, because the
// loop returns after the first.
void tab_keys(Globals& gl, level_editor& ed) {
    const bool keys[2] = {gl.input_lvledit_tool_selection_pressed, gl.input_lvledit_tool_settings_pressed};
    for (int tab = 0; tab < 2; ++tab) {
        if (!keys[tab]) continue;
        if (!ed.tools_widnow_open) {
            ensure_slot(ed);
            // Set directly instead of through show_tab, so opening on another tab gives the
            // opening sound without the switch sound on top.
            ed.tools_window_tab = tab;
            open_close(ed, true);
        } else if (ed.tools_window_tab == tab) {
            open_close(ed, false);
        } else {
            show_tab(ed, tab);
        }
        return;
    }
}

// These steps belong to the closed window. If the vertical input opens it here, the horizontal
// test below already sees it open and leaves the slot alone; the catalogue tab then reads that
// same horizontal input.
void slot_steps(Globals& gl, level_editor& ed) {
    if (!ed.tools_widnow_open && gl.input_lvledit_select_y_pressed > 0) {
        ensure_slot(ed);
        open_close(ed, true);
    }
    if (!ed.tools_widnow_open && gl.input_lvledit_select_x_pressed != 0) {
        const int step = gl.input_lvledit_select_x_pressed > 0 ? 1 : -1;
        if (ed.selected_quicktool_slot < 0) {
            ed.select_quick_slot(step > 0 ? 0 : quick_slot_count - 1);
        } else {
            // Stepping past either end deselects (-1) instead of wrapping, and the next step
            // enters at the near end. From slot 0 a left step gives -1, and another left step
            // gives the last slot.
            const int next = ed.selected_quicktool_slot + step;
            ed.select_quick_slot(next < 0 || next >= quick_slot_count ? -1 : next);
        }
    }
    // The input is one-based with 0 for no key, so n = 3 means slot index 2. Pressing the number
    // of the slot already selected toggles the window.
    const int n = gl.input_lvledit_quick_select_pressed;
    if (n >= 1 && n <= quick_slot_count) {
        if (ed.selected_quicktool_slot == n - 1) open_close(ed, !ed.tools_widnow_open);
        else ed.select_quick_slot(n - 1);
    }
}

// The key of the selected tool's name and use (the six trigger areas share one); empty for the
// records that have none.
std::string tool_caption_key(const leveleditor_database_element& r) {
    static constexpr const char* named[] = {"wall",      "wall_gl",   "wall_cr",   "walkthr_wall",        "glass",
                                            "laser",     "door",      "player",    "exploration_point",   "path_tool",
                                            "move_tool", "copy_tool", "wire_tool", "property_picker_tool", "delete_tool"};
    // Tested before the ids, so any record with this script takes the trigger caption whatever its
    // own id is.
    if (r.placement_script == "toolplace_fill_with_wall_blocks_noszielimit") return "editor_tool_trigger";
    for (const char* id : named)
        if (r.custom_tool_or_object_id == id) return std::string("editor_tool_") + id;
    return {};
}

// The selected tool's name and use, under the quick bar while the tools window is closed.
void tool_caption(Game& g, level_editor& ed) {
    if (ed.tools_widnow_open || ed.selected_quicktool_slot < 0) return;
    const leveleditor_database_element* r = ed.li_quicktool_slots[static_cast<size_t>(ed.selected_quicktool_slot)];
    if (!r) return;
    const std::string key = tool_caption_key(*r);
    CoreServices& sv = services(g);
    if (key.empty() || !sv.loca_text) return;
    const std::string text = sv.loca_text(g, key);
    // An empty text, the key itself or a text starting with "!!! " counts as having no caption, so
    // no raw key is put on screen.
    if (text.empty() || text == key || text.rfind("!!! ", 0) == 0) return;
    loca_use_font(g);
    // The width is scaled by the same 0.6 the text is drawn with, so the backing box leaves 14
    // pixels on either side.
    const double w = loca_string_width(g, text) * 0.6;
    Draw& d = g.draw();
    d.set_alpha(0.7);
    d.set_colour(0x101010);
    d.rectangle(0, 114, w + 28, 150, false);
    d.set_alpha(1);
    loca_set_colour(g, 0xE0E0E0);
    loca_set_alpha(g, 1);
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::middle);
    loca_draw_text_plain(g, 14, 132, text, 0.6, 0.6);
}

void quick_bar(Game& g, Globals& gl, level_editor& ed) {
    Draw& d = g.draw();
    // The cable the slots hang from.
    d.set_alpha(0.55);
    d.set_colour(0x101010);
    d.rectangle(0, 0, 1010, 112, false);
    d.set_alpha(1);
    d.set_colour(0x5A5A5A);
    d.rectangle(0, 8, 1010, 14, false);
    // Found once before drawing, so the highlighted number and the click handling below agree on
    // the slot.
    const int hovered = quick_bar_slot_at(gl.cursor_on_gui_x, gl.cursor_on_gui_y);
    for (int i = 0; i < quick_slot_count; ++i) {
        const double x = quick_slot_x(i);
        d.set_colour(0x5A5A5A);
        d.rectangle(x - 3, 10, x + 3, 22, false);
        if (leveleditor_database_element* r = ed.li_quicktool_slots[static_cast<size_t>(i)])
            draw_tool_button(g, *r, x, quick_slot_y, i == ed.selected_quicktool_slot ? 1 : 0);
        loca_use_font(g);
        loca_set_colour(g, i == hovered ? white : 0xB0B0B0);
        loca_set_alpha(g, 1);
        loca_set_halign(g, TextHAlign::left);
        loca_set_valign(g, TextVAlign::top);
        // The label follows the number keys: index 0 shows 1, and index 9 shows 0.
        draw_text_in_box(g, std::to_string((i + 1) % 10), 24, 24, 0.6, -1, x + 24, quick_slot_y - 38, false);
    }
    tool_caption(g, ed);
    if (hovered < 0) return;
    ed.mouse_is_over_button = true;
    const bool left = gl.input_virtualmouse_lbutton_pressed, right = gl.input_virtualmouse_rbutton_pressed;
    // A press that has just begun dragging a box in the level belongs to the drag, so it neither
    // selects a slot nor toggles the window.
    if (ed.started_dragging_box_this_frame || !(left || right)) return;
    // On another slot a left click only selects, while a right click also opens the window. On the
    // selected slot either button toggles it.
    if (hovered != ed.selected_quicktool_slot) {
        ed.select_quick_slot(hovered);
        if (right && !ed.tools_widnow_open) open_close(ed, true);
    } else {
        open_close(ed, !ed.tools_widnow_open);
    }
}

void draw_window_art(Game& g, level_editor& ed, double o) {
    Draw& d = g.draw();
    // Two cables from the quick bar, the frame, the two tab headers and the inner area.
    d.set_colour(0x5A5A5A);
    // The top ends stay fixed and only the lower ends take the offset, so the cables lengthen or
    // shorten as the window slides.
    d.rectangle(150, 100, 158, 140 + o, false);
    d.rectangle(1762, 0, 1770, 140 + o, false);
    d.set_alpha(0.92);
    d.set_colour(0x1C1C1C);
    d.rectangle(60, 140 + o, 1860, 1020 + o, false);
    d.set_alpha(1);
    draw_rectangle_border_fromto(g, 60, 140 + o, 1860, 1020 + o, 3, 0x6A6A6A);
    const char* titles[2] = {"loca_tab_catalogue", "loca_tab_properties"};
    const double hx[2] = {85, 985};
    for (int t = 0; t < 2; ++t) {
        const bool shown = ed.tools_window_tab == t;
        // This hover area, 85 to 935 and 985 to 1835 across, is repeated as numbers in
        // editor_gui_pass for the clicks; move both together. It starts 10 pixels above the
        // painted header.
        const bool over = ui_detectvmouse(g, hx[t], 140 + o, hx[t] + 850, 220 + o);
        d.set_colour(shown ? 0x4A4A4A : (over ? 0x343434 : 0x262626));
        d.rectangle(hx[t], 150 + o, hx[t] + 850, 220 + o, false);
        if (shown) {
            d.set_colour(white);
            d.rectangle(hx[t], 214 + o, hx[t] + 850, 220 + o, false);
        }
        loca_use_font(g);
        loca_set_colour(g, white);
        loca_set_alpha(g, shown ? 1 : 0.6);
        loca_set_halign(g, TextHAlign::center);
        loca_set_valign(g, TextVAlign::middle);
        draw_text_in_box(g, ed.locas[titles[t]], 800, 56, 1, -1, hx[t] + 425, 184 + o, false);
    }
    d.set_colour(0x141414);
    d.rectangle(80, 240 + o, 1840, 1000 + o, false);
}

void catalogue_tab(Game& g, Globals& gl, level_editor& ed, double o) {
    EditorCatalogue& cat = editor_catalogue(g);
    auto& list = cat.li_level_editor_database;
    leveleditor_database_element* current = slot_record(ed);
    if (list.empty() || ed.selected_quicktool_slot < 0) return;
    // A reference to the slot itself, so the assignments below change what the quick bar holds,
    // not a local copy.
    auto& slot = ed.li_quicktool_slots[static_cast<size_t>(ed.selected_quicktool_slot)];
    if (gl.input_lvledit_select_x_pressed != 0) {
        const int n = static_cast<int>(list.size());
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (list[static_cast<size_t>(i)].get() == current) at = i;
        const int step = gl.input_lvledit_select_x_pressed > 0 ? 1 : -1;
        // Wraps at both ends; the extra + n keeps a negative remainder in range. With 40 records,
        // stepping left from 0 gives (-1 % 40 + 40) % 40 = 39. An empty slot, or a record not in
        // the list, starts at 0 for either direction.
        const int next = at < 0 ? 0 : ((at + step) % n + n) % n;
        slot = list[static_cast<size_t>(next)].get();
        ed.play_select_quick_slot_sound = true;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const double cx = catalogue_cell_x(static_cast<int>(i)), cy = catalogue_cell_y(static_cast<int>(i), o);
        // The comparisons are strict, so a cursor exactly 50 pixels from a centre misses that
        // cell.
        if (gl.input_virtualmouse_lbutton_pressed && std::fabs(gl.cursor_on_gui_x - cx) < 50 &&
            std::fabs(gl.cursor_on_gui_y - cy) < 50) {
            slot = list[i].get();
            ed.play_select_quick_slot_sound = true;
        }
    }
    // Drawn in a second loop, after the keys and clicks are settled, so just one choice is
    // highlighted even in the pass where it changes.
    for (size_t i = 0; i < list.size(); ++i)
        draw_tool_button(g, *list[i], catalogue_cell_x(static_cast<int>(i)), catalogue_cell_y(static_cast<int>(i), o),
                         list[i].get() == slot ? 1 : 2);
    // editor_gui_pass set this before the tab ran; setting it again makes a fresh choice the
    // active tool in the same pass.
    ed.selectedToolStruct = slot;
}

void list_arrow(Game& g, double cx, double cy, bool up, bool hovered) {
    Draw& d = g.draw();
    d.set_colour(hovered ? white : 0x909090);
    // The sign mirrors the triangle: pointing down, the tip is 12 below the centre and the base 10
    // above it; pointing up, the reverse.
    const double s = up ? -1 : 1;
    d.triangle(cx - 30, cy - 10 * s, cx + 30, cy - 10 * s, cx, cy + 12 * s, false);
}

void properties_tab(Game& g, Globals& gl, level_editor& ed, double o) {
    leveleditor_database_element* r = properties_tab_record(g, ed);
    if (!r) return;
    const int n = static_cast<int>(r->tool_properties.size());
    if (n == 0) return;
    if (gl.input_lvledit_select_y_pressed != 0) {
        const int was = r->selected_property;
        r->selected_property = std::clamp(r->selected_property + gl.input_lvledit_select_y_pressed, 0, n - 1);
        if (r->selected_property != was) ed.play_select_property_sound = true;
        // Keyboard movement drags the visible rows along by the least needed. With ten rows and
        // top at 0, moving from property 9 to 10 sets top to 1. It also brings back a selection
        // that the arrows had scrolled out of sight.
        if (r->selected_property < r->index_of_top_property_in_wndw) r->index_of_top_property_in_wndw = r->selected_property;
        if (r->selected_property > r->index_of_top_property_in_wndw + property_rows_shown - 1)
            r->index_of_top_property_in_wndw = r->selected_property - (property_rows_shown - 1);
    }
    // A list loaded from elsewhere (a rebuilt catalogue, another record) never starts past its end.
    r->selected_property = std::clamp(r->selected_property, 0, n - 1);
    r->index_of_top_property_in_wndw = std::clamp(r->index_of_top_property_in_wndw, 0, std::max(0, n - property_rows_shown));
    const double cx = gl.cursor_on_gui_x, cy = gl.cursor_on_gui_y;
    const bool press = gl.input_virtualmouse_lbutton_pressed;
    // A reference into the record, so the scroll position stays with each tool and an arrow press
    // already affects the rows drawn below.
    int& top = r->index_of_top_property_in_wndw;
    // The arrows move the rows only, ten at a time, never the selection.
    const bool show_up = top > 0, show_down = top < n - property_rows_shown;
    const bool over_up = show_up && cx > 80 && cx < 950 && cy > 240 + o && cy < 285 + o;
    const bool over_down = show_down && cx > 80 && cx < 950 && cy > 955 + o && cy < 1000 + o;
    if (show_up) list_arrow(g, 515, 262 + o, true, over_up);
    if (show_down) list_arrow(g, 515, 977 + o, false, over_down);
    if (press && over_up) {
        top = std::max(0, top - property_rows_shown);
        ed.play_switch_tool_tab_sound = true;
    } else if (press && over_down) {
        // The last page is kept full: with 14 properties and ten rows, pressing down from 0 lands
        // on 4, not 10.
        top = std::min(n - property_rows_shown, top + property_rows_shown);
        ed.play_switch_tool_tab_sound = true;
    }
    Draw& d = g.draw();
    const EditorCatalogue& cat = editor_catalogue(g);
    const int rows = std::min(property_rows_shown, n - top);
    for (int k = 0; k < rows; ++k) {
        const int idx = top + k;
        const Property& p = r->tool_properties[static_cast<size_t>(idx)];
        const double y = property_row_top(k, o);
        d.set_colour(0x2E2E2E);
        d.rectangle(82, y, 952, y + 58, false);
        const double w = property_bar_width(p);
        if (w > 0) d.rectangle_colour(82, y, 82 + w, y + 58, 0x5C5C5C, 0x5C5C5C, 0x444444, 0x444444, false);
        draw_sprite_with_size(g, cat.property_icons[static_cast<int>(p.icon)], white, 109, y + 29, 36);
        loca_use_font(g);
        loca_set_colour(g, white);
        loca_set_alpha(g, 1);
        loca_set_halign(g, TextHAlign::left);
        loca_set_valign(g, TextVAlign::middle);
        draw_text_in_box(g, p.loca_string, 720, 50, 1, -1, 148, y + 29, false);
        // The 10 pixels under a row count as part of that row, so a click between two rows still
        // selects one. The last visible row has no such gap.
        const double bottom = y + 58 + (k < property_rows_shown - 1 ? 10 : 0);
        if (press && cx > 80 && cx < 950 && cy > y && cy < bottom) {
            r->selected_property = idx;
            ed.play_select_property_sound = true;
        }
    }
    // Scrolling with the arrows can leave the selected property outside the visible rows; then
    // neither its border nor its editing panel is drawn until it is visible again.
    const int selected_row = r->selected_property - top;
    if (selected_row < 0 || selected_row >= rows) return;
    const double y = property_row_top(selected_row, o);
    draw_rectangle_border_fromto(g, 82, y, 952, y + 58, 2, white);
    r->tool_properties[static_cast<size_t>(r->selected_property)].DrawPropertyWindow(g, *r, 995, 265 + o, 1815, 975 + o);
}

// Each flag gives at most one voice per pass, however many steps raised it. The small random part
// of the pitch keeps repeats from sounding identical.
void play_requested_sounds(Game& g, level_editor& ed) {
    if (ed.play_select_quick_slot_sound) editor_ui_sound(g, "snd_bounce", 0.8, 0.25, 1.2 + fx_random(g, 0.4));
    if (ed.play_select_property_sound) editor_ui_sound(g, "snd_bounce", 0.8, 0.25, 2.2 + fx_random(g, 0.8));
    if (ed.play_deselect_quick_slot_sound) editor_ui_sound(g, "snd_bounce", 0.8, 0.4, 0.9 + fx_random(g, 0.1));
    if (ed.play_full_tools_openclose_sound)
        editor_ui_sound(g, "snd_block_break2", 0.82, 0.3, (ed.tools_widnow_open ? 1.8 : 2.8) + fx_random(g, 0.5));
    if (ed.play_level_select_window_openclose_sound)
        editor_ui_sound(g, "snd_block_break2", 0.82, 0.3,
                        (ed.level_select_window_open ? 1.8 : 2.8) + fx_random(g, 0.5));
    if (ed.play_switch_tool_tab_sound) editor_ui_sound(g, "snd_block_break2", 0.82, 0.2, 5 + fx_random(g, 1));
    ed.play_select_quick_slot_sound = ed.play_deselect_quick_slot_sound = ed.play_full_tools_openclose_sound = false;
    ed.play_switch_tool_tab_sound = ed.play_select_property_sound = ed.play_level_select_window_openclose_sound = false;
}

}  // namespace

// Written as a negated test so that a NaN height is rejected too. Slot i covers x above 10 + 100i
// up to and including 110 + 100i, so 110 is slot 0 and 111 is slot 1. Slot 0 has no left limit,
// which lets the screen edge count as part of it.
int quick_bar_slot_at(double x, double y) {
    if (!(y < 110)) return -1;
    for (int i = 0; i < quick_slot_count; ++i)
        if ((i == 0 || x > 10 + 100.0 * i) && x <= 110 + 100.0 * i) return i;
    return -1;
}

// With the property picker selected and something picked, the tab shows and edits the picked
// record's properties instead of the picker's own. If the lookup finds nothing, the picker's
// record is used. The result is null when the slot is empty or none is selected.
leveleditor_database_element* properties_tab_record(Game& g, level_editor& ed) {
    leveleditor_database_element* r = slot_record(ed);
    if (r && r->custom_tool_or_object_id == "property_picker_tool" && r->last_tool_this_interacted_with) {
        // The picked record is found again by its id, so a rebuilt catalogue never leaves it dangling.
        if (leveleditor_database_element* picked =
                get_leveleditor_database_element(g, r->last_tool_this_interacted_with->custom_tool_or_object_id))
            return picked;
    }
    return r;
}

// 870 is the full row width, from 82 to 952. A value of 2.5 in a range of 0 to 10 gives
// floor(217.5) = 217. Values outside the range are held to an empty or full bar, and an empty,
// reversed or NaN range gives 0 before any division.
double property_bar_width(const Property& p) {
    const double range = p.value_max - p.value_min;
    if (!(range > 0) || !std::isfinite(p.value)) return 0;
    return std::clamp(std::floor(870 * (p.value - p.value_min) / range), 0.0, 870.0);
}

void run_quickrotation_script(Game& g, leveleditor_database_element& r, int direction) {
    EditorRotations& rot = editor_rotations(g);
    auto it = rot.scripts.find(r.quickrotation_script);
    if (it == rot.scripts.end()) {
        // Each unknown script name is logged once and remembered, since this can be reached on
        // every key press.
        if (std::find(rot.missing_logged.begin(), rot.missing_logged.end(), r.quickrotation_script) ==
            rot.missing_logged.end()) {
            rot.missing_logged.push_back(r.quickrotation_script);
            g.log("editor: the quick rotation \"" + r.quickrotation_script + "\" does nothing in this edition");
        }
        return;
    }
    // A record without a parameter passes "0", so scripts always receive a string.
    it->second(g, r, direction, r.quickrotation_param.value_or("0"));
}

// A missing sound or a refused voice is passed over silently. Gain and pitch belong to the voice,
// so they can be set only once play has returned one.
void editor_ui_sound(Game& g, const char* sound, double priority, double gain, double pitch) {
    SoundAsset a = g.sounds().find(sound);
    if (a == no_sound_asset) return;
    VoiceId v = g.sounds().play(a, priority, false);
    if (v < 0) return;
    audio_sound_gain_fx(g, v, gain, 0);
    audio_sound_pitch(g, v, pitch);
}

void editor_gui_pass(Game& g, level_editor& ed) {
    Globals& gl = g.state<Globals>();
    // Cleared first, because the steps below only ever raise it for the pass they run in.
    ed.mouse_is_over_button = false;
    // What a side-bar action left for after its job (the duplicate of a level after its load).
    if (ed.after_level_job && !level_job_running(g)) {
        // The callback is moved out and the member cleared before the call, so it runs once and
        // may itself store a follow-up without that being wiped.
        auto then = std::move(ed.after_level_job);
        ed.after_level_job = nullptr;
        then(g);
    }
    // Each full screen replaces the rest of the pass, including the sound step at the end. The
    // keyboard is tested first, so it takes over even while the tags screen is active.
    if (gl.onscreen_keyboard_enabled) {
        editor_keyboard_screen(g, ed);
        return;
    }
    if (ed.menu_mode == 1) {
        editor_tags_screen(g, ed);
        return;
    }
    tab_keys(gl, ed);
    slot_steps(gl, ed);
    quick_bar(g, gl, ed);
    // The quick bar is left out because it has already handled its own right clicks; otherwise the
    // click that opened the window there would close it again in the same pass.
    if (ed.tools_widnow_open && gl.input_virtualmouse_rbutton_pressed &&
        quick_bar_slot_at(gl.cursor_on_gui_x, gl.cursor_on_gui_y) < 0)
        open_close(ed, false);
    // Header clicks are tested at the offset before this pass's easing, which is where the window
    // was last drawn.
    const double o = ed.tools_widnow_offset;
    if (ed.tools_widnow_open && gl.input_virtualmouse_lbutton_pressed) {
        if (ui_detectvmouse(g, 85, 140 + o, 935, 220 + o)) show_tab(ed, 0);
        else if (ui_detectvmouse(g, 985, 140 + o, 1835, 220 + o)) show_tab(ed, 1);
    }
    // Read after the keys and the quick bar have had their say, so a rotation in this pass turns
    // the newly selected tool.
    ed.selectedToolStruct = slot_record(ed);
    if (gl.input_tool_rotation_pressed != 0 && ed.selectedToolStruct)
        run_quickrotation_script(g, *ed.selectedToolStruct, gl.input_tool_rotation_pressed);
    if (ed.tools_widnow_open) {
        // The window covers a quarter of the remaining distance each pass, for example 400, 300,
        // 225, and so slows as it settles.
        ed.tools_widnow_offset *= 0.75;
        const double oo = ed.tools_widnow_offset;
        draw_window_art(g, ed, oo);
        if (ed.tools_window_tab == 0) catalogue_tab(g, gl, ed, oo);
        else properties_tab(g, gl, ed, oo);
        // No tool runs under the window.
        if (ed.currently_using_placement_tool || ed.currently_using_deletion_tool) ed.cancel_running_tool();
    } else {
        // Resetting while closed makes the next opening slide in from the start again.
        ed.tools_widnow_offset = ed.tolls_widnow_offset_on_open;
        editor_top_and_side_bar(g, ed);
        editor_action_buttons(g, ed);
    }
    // Comes last so that requests from the tabs, side bar and action buttons are heard in the same
    // pass.
    play_requested_sounds(g, ed);
}

}  // namespace vk
