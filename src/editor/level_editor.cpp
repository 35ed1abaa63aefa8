// The editor object, the cursor, the camera and the grid of the room `level_editor`.
#include "editor/level_editor.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/services.hpp"
#include "editor/campaigns.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_file.hpp"
#include "editor/placeholders.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

// Catalogue ids from left to right. Index 0 answers to quick select 1, and index 9 to quick select
// 10, which the bar labels 0.
const char* const default_slots[10] = {"player", "wall", "wall_gl", "spike", "spike_thn",
                                       "door", "antenna", "trigg_ai", "property_picker_tool", "delete_tool"};

// The first of each pair is the name under which drawing code looks the text up in `locas`, the
// second the key of the translated text.
const std::pair<const char*, const char*> interface_texts[] = {
    {"loca_play", "editor_play"},           {"loca_save", "editor_save"},
    {"loca_load", "editor_load"},           {"loca_upload", "editor_upload"},
    {"loca_update", "editor_upload_update"}, {"loca_campaigns", "editor_campaigns"},
    {"loca_levels", "editor_levels"},       {"loca_sb_up", "editor_sb_move_up"},
    {"loca_sb_down", "editor_sb_move_down"}, {"loca_sb_new", "editor_sb_new"},
    {"loca_sb_rename", "editor_sb_rename"}, {"loca_sb_delete", "editor_sb_delete"},
    {"loca_sb_dup", "editor_sb_duplicate"}, {"loca_sb_local", "editor_sb_make_local_copy"},
    {"loca_kb_empty", "keyboard_empty_string"}, {"loca_upload_confirm", "menu_upload"},
    {"loca_cancel", "menu_cancel"},
};

Globals& gl_of(Game& g) { return g.state<Globals>(); }

// Without a text service the key itself is shown, so a label is never left out.
std::string loca_or_key(Game& g, const std::string& key) {
    CoreServices& s = services(g);
    return s.loca_text ? s.loca_text(g, key) : key;
}

// Quick bar geometry (GUI units): ten 80 px slots centred at the bottom.
constexpr double bar_slot = 90, bar_y = 980;
// Slots start 90 apart and are 80 wide, which leaves gaps of 10: slot 0 starts at 510, slot 9 at
// 1320 and ends at 1400.
double bar_x(int i) { return 960 - 5 * bar_slot + i * bar_slot; }

}  // namespace

EditorTools& editor_tools(Game& g) { return g.state<EditorTools>(); }

// The phases are 0 press, 1 held, 2 release, 3 cancel and 4 hover. Only the answer to phase 0 is
// used: true starts the tool. A name without a script answers false, so such a tool never starts,
// and it is logged once.
bool run_tool_script(Game& g, level_editor& ed, const std::string& name, leveleditor_database_element& r, int phase) {
    EditorTools& t = editor_tools(g);
    auto it = t.scripts.find(name);
    if (it == t.scripts.end()) {
        if (std::find(t.missing_logged.begin(), t.missing_logged.end(), name) == t.missing_logged.end()) {
            t.missing_logged.push_back(name);
            g.log("editor: the tool script \"" + name + "\" does nothing in this edition");
        }
        return false;
    }
    return it->second(g, ed, r, phase);
}

level_editor* the_level_editor(Game& g) { return g.first<level_editor>(); }

// ---------------------------------------------------------------------------------------------
// level_editor

void level_editor::set_default_quick_slots() {
    // The slots hold pointers to catalogue records, not copies. Readers test a slot for null
    // before they use it.
    for (int i = 0; i < 10; ++i) li_quicktool_slots[static_cast<size_t>(i)] = get_leveleditor_database_element(game(), default_slots[i]);
}

void level_editor::create() {
    Game& g = game();
    // 1 to 4
    need_to_prepare_database = true;
    keyboard_locas.clear();
    level_bound_x1 = level_bound_y1 = 0;
    level_bound_x2 = editor_min_width;
    level_bound_y2 = editor_min_height;
    hidden_key_progress = 0;
    level_select_tab = 0;
    menu_mode = 0;
    // 5 and 6
    ini_leveleditor_wires(g);
    ini_leveleditor_paths(g);
    // The catalogue is set up before the quick slots are filled, because they look their records
    // up in it.
    leveleditor_database_ini(g);
    // 7 and 8
    set_default_quick_slots();
    // Nothing is selected and no tool runs at the start. The three record pointers are cleared
    // together with the two tool flags further down, so neither can outlive the other.
    selected_quicktool_slot = -1;
    selectedToolStruct = nullptr;
    currently_selected_quicktool_element = nullptr;
    running_tool_record = nullptr;
    tools_widnow_open = false;
    tools_window_tab = 0;
    level_select_window_open = false;
    currently_using_placement_tool = currently_using_deletion_tool = false;
    tools_widnow_offset = tolls_widnow_offset_on_open;
    keyboard_open_reason.clear();
    keyboard_last_error.clear();
    current_campaign_scroll = 0;
    // 9: the interface texts (a room started directly has had no start-up to load them)
    if (loca(g).loads == 0) {
        loca_find_available(g);
        loca_text_load(g);
    }
    // Copies the texts into `locas`, so it has to follow the loading above. After a change of
    // language operation 1 must run again, or the old words stay on the buttons.
    user(1);
    // 10 to 12
    gl_of(g).onscreen_keyboard_enabled = false;
    is_on_modded_level = false;
    // Whatever way led here, the current level is loaded (unless a load job brought us), so a
    // later save never writes an empty level over the stored one.
    if (!level_job_running(g) && current_level_record(g)) leveleditor_load_current_level(g);
}

// Operation 0 switches to the campaign named in temp_camptoload, which the caller fills first.
// Operation 1 reads the interface texts again.
void level_editor::user(int n) {
    Game& g = game();
    if (n == 0) {
        // Another campaign: its current level is loaded by a job.
        Globals& gl = gl_of(g);
        // The index goes back to the first level before the load, since the old one belongs to the
        // campaign being left and may not exist in the new one.
        gl.campaignLevelIndex = 0;
        gl.currentCampaign = temp_camptoload;
        temp_camptoload.clear();
        leveleditor_load_current_level(g);
    } else if (n == 1) {
        keyboard_locas.clear();
        for (const auto& [field, key] : interface_texts) locas[field] = loca_or_key(g, key);
        keyboard_locas["rename_level"] = loca_or_key(g, "keyboard_message_rename_level");
        keyboard_locas["rename_campaign"] = loca_or_key(g, "keyboard_message_rename_campaign");
    }
}

void level_editor::step() {
    Game& g = game();
    if (need_to_prepare_database) {
        // Done once, in the first step after create, and ahead of the input test below so that an
        // open keyboard cannot hold it up.
        leveleditor_database_prepare(g);
        need_to_prepare_database = false;
    }
    Globals& gl = gl_of(g);
    // While text is typed on the screen keyboard, its keys must not pick tools or advance the
    // hidden sequence.
    if (gl.onscreen_keyboard_enabled || gl.editor_input_disabled) return;
    watch_hidden_sequence();
    // The quick slots by number key.
    if (gl.input_lvledit_quick_select_pressed > 0) {
        // The input counts from 1, and 0 means no key. Key 3 picks slot 2; pressed again it gives
        // -1 and deselects.
        const int s = gl.input_lvledit_quick_select_pressed - 1;
        select_quick_slot(s == selected_quicktool_slot ? -1 : s);
    }
}

// hidden_key_progress is the number of letters matched so far, from 0 to 7, or -1 once the
// sequence has been used up. The effect comes in the step after the seventh letter. Only create
// makes it available again.
void level_editor::watch_hidden_sequence() {
    Game& g = game();
    if (hidden_key_progress == -1) return;
    if (hidden_key_progress == 7) {
        if (leveleditor_database_element* p = get_leveleditor_database_element(g, "player")) {
            const SpriteId snail = g.sprites.find("spr_snail_body");
            // The old sprite is read before the record is changed, because the loop below knows
            // the placed objects by it.
            const SpriteId old = p->preview_sprite_index_once_placed;
            if (snail != no_sprite) {
                p->preview_sprite_index = p->preview_sprite_index_once_placed = snail;
                p->preview_color.resolved = 0xFFFFFF;
                g.each(g.kinds.find("lvlobj_parent"), [&](Instance& i) {
                    if (i.sprite_index == old) {
                        i.sprite_index = snail;
                        i.image_blend = 0xFFFFFF;
                    }
                });
            }
        }
        play_fx(g, "snd_pickup", 0.8, 1);
        hidden_key_progress = -1;
        return;
    }
    // The two tests above have dealt with -1 and 7, so the index here is 0 to 6.
    const char letter = hidden_key_sequence[static_cast<size_t>(hidden_key_progress)];
    if (g.input().key_pressed(static_cast<int>(letter))) {
        ++hidden_key_progress;
        // A wrong key does not reset anything. Only time does: each right letter gives another 60
        // steps, and when they run out on_alarm starts the sequence over.
        alarm[0] = 60;
    }
}

void level_editor::on_alarm(int n) {
    // The -1 has to stay, or a late alarm would let the sequence be played again.
    if (n == 0 && hidden_key_progress != -1) hidden_key_progress = 0;
}

// Takes 0 to 9, or -1 for no slot; anything else is ignored. The sound is only asked for here and
// played in draw_gui.
void level_editor::select_quick_slot(int slot) {
    if (slot < -1 || slot > 9) return;
    // A tool under way ends with phase 3 to the record that started it, so no record ever gets the
    // held and release phases of a press it never saw.
    if (slot != selected_quicktool_slot) cancel_running_tool();
    if (slot >= 0) play_select_quick_slot_sound = true;
    else play_deselect_quick_slot_sound = true;
    selected_quicktool_slot = slot;
    selectedToolStruct = slot >= 0 ? li_quicktool_slots[static_cast<size_t>(slot)] : nullptr;
}

void level_editor::cancel_running_tool() {
    if (!currently_using_placement_tool && !currently_using_deletion_tool) return;
    // Without a record there is no script to tell, and just the flags are cleared. They are
    // cleared after the script has run, so during phase 3 it can still see which kind of tool is
    // ending.
    if (running_tool_record) {
        const std::string& script = currently_using_placement_tool ? running_tool_record->placement_script
                                                                   : running_tool_record->deletion_script;
        run_tool_script(game(), *this, script, *running_tool_record, 3);
    }
    currently_using_placement_tool = currently_using_deletion_tool = false;
    running_tool_record = nullptr;
}

// Turns the frame's mouse buttons into tool phases, with at most one tool running at a time. A
// press whose script returns true starts the tool, and its held phase follows in the same frame. A
// press and release in one frame therefore still end with phase 2.
void level_editor::tool_dispatch() {
    Game& g = game();
    Globals& gl = gl_of(g);
    started_dragging_box_this_frame = false;
    // With the tools window open, no slot selected or a modded level loaded no script runs, not
    // even hover.
    if (tools_widnow_open || selected_quicktool_slot < 0 || is_on_modded_level) return;
    leveleditor_database_element* r = li_quicktool_slots[static_cast<size_t>(selected_quicktool_slot)];
    if (!r) return;
    currently_selected_quicktool_element = r;
    allow_starting_deletion_tool_this_frame = true;
    // In a read-only campaign the selection above is still noted, but no script gets a chance to
    // change the level.
    if (is_current_campaign_readonly(g)) return;

    // The phases of a running tool go to the record that started it.
    leveleditor_database_element* running = running_tool_record ? running_tool_record : r;
    // This limits only hover and new presses. A tool that already runs gets its held and release
    // phases over a button too, so a drag that ends on the quick bar is still finished.
    const bool free_to_start = !gl.input_virtualmouse_drag && !mouse_is_over_button;
    // 5: hover
    if (free_to_start && !currently_using_placement_tool && !currently_using_deletion_tool)
        run_tool_script(g, *this, r->placement_script, *r, 4);
    // 6 to 8: the left button
    if (gl.input_virtualmouse_lbutton_pressed && free_to_start && !currently_using_placement_tool &&
        !currently_using_deletion_tool) {
        // When the script refuses, the flags stay off and no held or release phase follows for
        // this press.
        if (run_tool_script(g, *this, r->placement_script, *r, 0)) {
            currently_using_placement_tool = true;
            started_dragging_box_this_frame = true;
            // `running` is set along with the member because the held phase just below already
            // uses it in this frame.
            running_tool_record = running = r;
        }
    }
    if (currently_using_placement_tool && gl.input_virtualmouse_lbutton)
        run_tool_script(g, *this, running->placement_script, *running, 1);
    if (currently_using_placement_tool && gl.input_virtualmouse_lbutton_released) {
        run_tool_script(g, *this, running->placement_script, *running, 2);
        currently_using_placement_tool = false;
        running_tool_record = nullptr;
    }
    // 9: the right button cancels a placement
    if (gl.input_virtualmouse_rbutton_pressed && currently_using_placement_tool) {
        run_tool_script(g, *this, running->placement_script, *running, 3);
        currently_using_placement_tool = false;
        running_tool_record = nullptr;
        // The placement flag is off by now, so without this the same right press would pass the
        // next test and start a deletion.
        allow_starting_deletion_tool_this_frame = false;
    }
    // 10 to 12: the right button
    if (gl.input_virtualmouse_rbutton_pressed && free_to_start && !currently_using_placement_tool &&
        !currently_using_deletion_tool && allow_starting_deletion_tool_this_frame) {
        if (run_tool_script(g, *this, r->deletion_script, *r, 0)) {
            currently_using_deletion_tool = true;
            started_dragging_box_this_frame = true;
            running_tool_record = running = r;
        }
    }
    if (currently_using_deletion_tool && gl.input_virtualmouse_rbutton)
        run_tool_script(g, *this, running->deletion_script, *running, 1);
    if (currently_using_deletion_tool && gl.input_virtualmouse_rbutton_released) {
        run_tool_script(g, *this, running->deletion_script, *running, 2);
        currently_using_deletion_tool = false;
        running_tool_record = nullptr;
    }
    // 13: the left button cancels a deletion
    if (gl.input_virtualmouse_lbutton_pressed && currently_using_deletion_tool) {
        // The placement test above ran while the deletion flag was still set, so this left press
        // ends the deletion and places nothing.
        run_tool_script(g, *this, running->deletion_script, *running, 3);
        currently_using_deletion_tool = false;
        running_tool_record = nullptr;
    }
}

void level_editor::draw() {
    Game& g = game();
    lvl_drawpaths(g);
    lvlwire_draw_all(g);
    // The tools run during drawing, after the paths and wires, so whatever a script draws lies on
    // top of them.
    tool_dispatch();
    // The end of the room's drawing: the GUI pass that follows finds the controls under the
    // cursor again, for the next frame's dispatch.
    mouse_is_over_button = false;
}

// Draws the controls and handles their clicks in one pass. It also sets mouse_is_over_button,
// which tool_dispatch reads in the next frame to keep a click on a control from placing something
// behind it.
void level_editor::draw_quick_bar() {
    Game& g = game();
    Globals& gl = gl_of(g);
    Draw& d = g.draw();
    d.set_alpha(0.6);
    d.set_colour(0x101010);
    // The panel spans 500 to 1410, which is 10 beyond the slots on both sides.
    d.rectangle(bar_x(0) - 10, bar_y - 10, bar_x(9) + 90, bar_y + 90, false);
    d.set_alpha(1);
    for (int i = 0; i < 10; ++i) {
        leveleditor_database_element* r = li_quicktool_slots[static_cast<size_t>(i)];
        const double x = bar_x(i);
        const bool over = ui_detectvmouse(g, x, bar_y, x + 80, bar_y + 80);
        if (over) mouse_is_over_button = true;
        // A press that has just started a tool in this frame does not switch slots as well, since
        // switching would cancel that tool at once.
        if (over && gl.input_virtualmouse_lbutton_pressed && !started_dragging_box_this_frame)
            select_quick_slot(i == selected_quicktool_slot ? -1 : i);
        // State 1 is selected, 2 under the cursor and 0 neither; a selected slot under the cursor
        // shows as selected.
        if (r) draw_tool_button(g, *r, x, bar_y, i == selected_quicktool_slot ? 1 : (over ? 2 : 0));
        d.set_colour(0xFFFFFF);
        d.text(x + 4, bar_y + 2, std::to_string((i + 1) % 10));
    }
    // Play, save and load, at the top right.
    const double bx = 1440, by = 20;
    struct Btn {
        const char* label;
        double x;
        void (*act)(Game&);
    };
    // Play passes true, so the level is saved before it is played. The lambdas capture nothing,
    // which lets them be stored as plain function pointers.
    const Btn buttons[3] = {{"loca_play", bx, [](Game& gg) { leveleditor_play_current_level(gg, true); }},
                            {"loca_save", bx + 160, [](Game& gg) { leveleditor_save_current_level(gg); }},
                            {"loca_load", bx + 320, [](Game& gg) { leveleditor_load_current_level(gg); }}};
    for (const Btn& b : buttons) {
        const bool over = ui_detectvmouse(g, b.x, by, b.x + 150, by + 60);
        if (over) mouse_is_over_button = true;
        d.set_alpha(over ? 0.9 : 0.7);
        d.set_colour(over ? 0x505050 : 0x202020);
        d.rectangle(b.x, by, b.x + 150, by + 60, false);
        d.set_alpha(1);
        d.set_colour(0xFFFFFF);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.text_transformed(b.x + 75, by + 30, locas[b.label], 0.6, 0.6, 0);
        // The alignment is put back, because the other texts drawn here are placed by their top
        // left corner.
        d.set_halign(HAlign::left);
        d.set_valign(VAlign::top);
        // While a level job runs the buttons are drawn but ignore clicks, so no second save, load
        // or play begins on top of it.
        if (over && gl.input_virtualmouse_lbutton_pressed && !level_job_running(g)) b.act(g);
    }
    // The campaign's and level's names.
    if (CampaignRecord* c = current_campaign(g)) {
        std::string t = c->campName;
        if (LevelRecord* l = current_level_record(g)) t += "  /  " + l->levelName;
        d.set_colour(0xFFFFFF);
        d.text_transformed(40, 30, t, 0.7, 0.7, 0);
    }
}

void level_editor::draw_gui() {
    draw_quick_bar();
    Game& g = game();
    // Comes after the quick bar, so a slot clicked there sounds in the same frame. The flags merge
    // several requests of one frame into a single sound.
    if (play_select_quick_slot_sound) play_fx(g, "snd_click", 0.2, 1.5);
    if (play_deselect_quick_slot_sound) play_fx(g, "snd_click", 0.2, 1.1);
    play_select_quick_slot_sound = play_deselect_quick_slot_sound = play_full_tools_openclose_sound = false;
    play_switch_tool_tab_sound = play_select_property_sound = play_level_select_window_openclose_sound = false;
}

// ---------------------------------------------------------------------------------------------
// mouse_controller

void mouse_controller::create() {
    Game& g = game();
    Globals& gl = gl_of(g);
    // The last position starts equal to the present one, so the first step sees no movement and
    // does not take the mouse for moved.
    guimouse_x = guimouse_x_last = g.input().mouse_gui_x;
    guimouse_y = guimouse_y_last = g.input().mouse_gui_y;
    gl.cursor_on_gui_x = cursor_on_gui_x_last = cursor_on_gui_x_smoothed = guimouse_x;
    gl.cursor_on_gui_y = cursor_on_gui_y_last = cursor_on_gui_y_smoothed = guimouse_y;
    gl.cursor_in_level_x = gl.cursor_in_level_y = -1;
}

void mouse_controller::begin_step() {
    Game& g = game();
    Globals& gl = gl_of(g);
    if (vk::persistent* p = g.first<vk::persistent>()) p->user(4);
    guimouse_x = g.input().mouse_gui_x;
    guimouse_y = g.input().mouse_gui_y;
    // A move of one unit or more on either axis hands control back to the real mouse; smaller
    // jitter does not.
    if (can_use_normal_mouse && !is_using_normal_mouse &&
        (std::fabs(guimouse_x - guimouse_x_last) >= 1 || std::fabs(guimouse_y - guimouse_y_last) >= 1)) {
        gl.input_analysis_using_gamepad = false;
        is_using_normal_mouse = true;
        is_using_virtual_mouse = false;
    }
    // A mouse that took over just above has cleared the gamepad flag, so it is not dropped again
    // here.
    if (gl.input_analysis_using_gamepad) is_using_normal_mouse = false;
    if (can_use_virtual_mouse && std::fabs(gl.input_virtualmouse_x) + std::fabs(gl.input_virtualmouse_y) > 0) {
        double mx = gl.input_virtualmouse_x, my = gl.input_virtualmouse_y;
        const double speed = std::sqrt(mx * mx + my * my);
        if (speed >= 0.9) {
            // A stick pushed to 0.9 or more counts as length 1, then speeds up the longer it is
            // held: after 35 steps the factor is 1.5 and the cursor moves 9 units a step, after 70
            // steps 2 and 12. Easing off starts the count again.
            mx /= speed;
            my /= speed;
            ++moving_controller_at_max_speed_timer;
            const double f = 1 + moving_controller_at_max_speed_timer / 70.0;
            mx *= f;
            my *= f;
        } else {
            moving_controller_at_max_speed_timer = 0;
        }
        gl.cursor_on_gui_x = std::clamp(gl.cursor_on_gui_x + mx * 6, 0.0, 1900.0);
        gl.cursor_on_gui_y = std::clamp(gl.cursor_on_gui_y + my * 6, 0.0, 1060.0);
        is_using_virtual_mouse = true;
        is_using_normal_mouse = false;
    } else {
        moving_controller_at_max_speed_timer = 0;
    }
    if (is_using_normal_mouse) {
        // A moving stick has switched is_using_normal_mouse off above; otherwise the resting mouse
        // would pull the cursor straight back.
        gl.cursor_on_gui_x = guimouse_x;
        gl.cursor_on_gui_y = guimouse_y;
    }
    // Click sounds.
    struct Click {
        bool on;
        double pitch;
    };
    // Each button has its own pitch, and its release sounds 0.2 higher than its press.
    const Click clicks[6] = {{gl.input_virtualmouse_lbutton_pressed, 1.7}, {gl.input_virtualmouse_lbutton_released, 1.9},
                             {gl.input_virtualmouse_rbutton_pressed, 1.4}, {gl.input_virtualmouse_rbutton_released, 1.6},
                             {gl.input_virtualmouse_drag_pressed, 1.1},    {gl.input_virtualmouse_drag_released, 1.3}};
    for (const Click& c : clicks)
        if (c.on) play_fx(g, "snd_click", 0.2, c.pitch);
    // Dragging the view keeps the room point under the cursor.
    if (camera_control_level_editor* cam = g.first<camera_control_level_editor>()) {
        if (gl.input_virtualmouse_drag) {
            // The view moves against the cursor, scaled by the zoom: 10 units to the right at zoom
            // 2 move the camera 20 to the left. Position and target shift together, so the easing
            // in the camera's end_step adds no lag to the drag.
            const double dx = -(gl.cursor_on_gui_x - cursor_on_gui_x_last) * cam->cam_zoom;
            const double dy = -(gl.cursor_on_gui_y - cursor_on_gui_y_last) * cam->cam_zoom;
            cam->targetx += dx;
            cam->targety += dy;
            cam->camx += dx;
            cam->camy += dy;
        }
        if (gl.input_virtualmouse_drag_released) {
            // On release the target gets an extra push by the distance the cursor is ahead of its
            // smoothed position. A quick flick lets the view glide on, while a cursor held still
            // before release has almost no lead and stops dead.
            cam->targetx += -(gl.cursor_on_gui_x - cursor_on_gui_x_smoothed) * cam->cam_zoom;
            cam->targety += -(gl.cursor_on_gui_y - cursor_on_gui_y_smoothed) * cam->cam_zoom;
        }
    }
    // Stored only after the drag has used the old values, as the difference between the two is
    // this step's movement.
    cursor_on_gui_x_last = gl.cursor_on_gui_x;
    cursor_on_gui_y_last = gl.cursor_on_gui_y;
    guimouse_x_last = guimouse_x;
    guimouse_y_last = guimouse_y;
    // The smoothed position closes 15 percent of the gap each step.
    cursor_on_gui_x_smoothed += (gl.cursor_on_gui_x - cursor_on_gui_x_smoothed) * 0.15;
    cursor_on_gui_y_smoothed += (gl.cursor_on_gui_y - cursor_on_gui_y_smoothed) * 0.15;
    if (camera_control_level_editor* cam = g.first<camera_control_level_editor>()) {
        // Maps the 1920 x 1080 GUI area onto the camera's area: the centre 960 gives camx, and
        // 1440 gives camx plus a quarter of camw. Shake and rotation are not included, so the
        // level position under the cursor does not tremble with the view.
        gl.cursor_in_level_x = (gl.cursor_on_gui_x / 1920 - 0.5) * cam->camw + cam->camx;
        gl.cursor_in_level_y = (gl.cursor_on_gui_y / 1080 - 0.5) * cam->camh + cam->camy;
    }
}

void mouse_controller::draw_gui() {
    Game& g = game();
    Globals& gl = gl_of(g);
    Draw& d = g.draw();
    const double x = gl.cursor_on_gui_x, y = gl.cursor_on_gui_y;
    uint32_t c = 0xFFFFFF;
    // The first match wins: dragging, then left, then right.
    if (gl.input_virtualmouse_drag) c = 0x80FFFF;
    else if (gl.input_virtualmouse_lbutton) c = 0x80FF80;
    else if (gl.input_virtualmouse_rbutton) c = 0x8080FF;
    // The cursor: an arrow with a dark rim.
    d.set_colour(0x101010);
    // The rim is drawn first and a little larger. The pointing tip is the corner of the second
    // triangle, exactly at the cursor position.
    d.triangle(x - 3, y - 4, x - 3, y + 34, x + 26, y + 24, false);
    d.set_colour(c);
    d.triangle(x, y, x, y + 28, x + 20, y + 21, false);
}

// ---------------------------------------------------------------------------------------------
// camera_control_level_editor

void camera_control_level_editor::create() {
    screenshake = 0;
    // The target starts at the camera's own position, so the view does not slide when the room
    // opens.
    targetx = camx;
    targety = camy;
}

void camera_control_level_editor::end_step() {
    Game& g = game();
    Globals& gl = gl_of(g);
    // Scaled by the zoom so that panning looks equally fast at every zoom: full input moves the
    // target 10 units a step at zoom 1 and 20 at zoom 2.
    targetx += gl.input_camera_move_x * cam_zoom * 10;
    targety += gl.input_camera_move_y * cam_zoom * 10;
    // Zooming multiplies instead of adding, so it feels even at both ends. A smaller value is
    // closer; full input halves it in about 47 steps.
    cam_zoom_target *= std::pow(1.015, -gl.input_camera_zoom_in);
    if (level_editor* ed = the_level_editor(g)) {
        // Only the target is kept inside the level, and the camera eases after it. The inner max
        // keeps the upper limit from falling below the lower one, which std::clamp does not allow.
        targetx = std::clamp(targetx, ed->level_bound_x1, std::max(ed->level_bound_x1, ed->level_bound_x2));
        targety = std::clamp(targety, ed->level_bound_y1, std::max(ed->level_bound_y1, ed->level_bound_y2));
    }
    cam_zoom_target = std::clamp(cam_zoom_target, 0.25, 4.0);
    cam_zoom += (cam_zoom_target - cam_zoom) * camera_lerp_speed;
    camx += (targetx - camx) * camera_lerp_speed;
    camy += (targety - camy) * camera_lerp_speed;
    // The size follows the eased zoom, so it has to be worked out after it and before the corners
    // below.
    camw = cam_base_width * cam_zoom;
    camh = cam_base_height * cam_zoom;
    const double shake = screenshake * gl.setting_screenshake;
    // Each offset is at most half the shake either way: a screenshake of 20 with the setting at 1
    // and zoom 1 gives -10 to 10.
    const double ox = (g.fx_rng.random(1) - 0.5) * shake / cam_zoom;
    const double oy = (g.fx_rng.random(1) - 0.5) * shake / cam_zoom;
    const double rot = (g.fx_rng.random(1) - 0.5) * shake * 0.015;
    // The shake goes into the corners and the view but never into camx or camy, so the camera does
    // not drift and comes to rest where it was.
    camx1 = camx - camw / 2 + ox;
    camy1 = camy - camh / 2 + oy;
    camx2 = camx + camw / 2 + ox;
    camy2 = camy + camh / 2 + oy;
    View& v = g.view();
    v.x = camx1;
    v.y = camy1;
    v.w = camw;
    v.h = camh;
    v.angle = cam_angle + rot;
    // Fades by a tenth each step: 10, 9, 8.1.
    screenshake *= 0.9;
}

// ---------------------------------------------------------------------------------------------
// level_editor_background

std::vector<GridLine> editor_grid_lines(double bx1, double by1, double bx2, double by2, double camx1, double camy1,
                                        double camx2, double camy2, double zoom) {
    std::vector<GridLine> out;
    // The visible span is widened outwards to multiples of 60 and then cut to the level: a camera
    // from 130 to 400 in a level from 0 to 1920 gives 120 to 420. Lines off the screen are not
    // made.
    const double vx1 = std::max(bx1, std::floor(camx1 / 60) * 60), vx2 = std::min(bx2, std::ceil(camx2 / 60) * 60);
    const double vy1 = std::max(by1, std::floor(camy1 / 60) * 60), vy2 = std::min(by2, std::ceil(camy2 / 60) * 60);
    // When the camera sees nothing of the level the inner lines are left out, but the border at
    // the end is still added.
    if (vx1 <= vx2 && vy1 <= vy2) {
        if (zoom < 2) {
            for (double x = vx1; x <= vx2; x += 60) out.push_back({x, vy1, x, vy2, 4});
            for (double y = vy1; y <= vy2; y += 60) out.push_back({vx1, y, vx2, y, 4});
        } else {
            // Zoomed out to 2 or more, every second line is dropped and the rest are twice as
            // thick. The level's edges are rounded inwards to multiples of 120, so an edge at 60
            // starts the lines at 120 and one at 1980 ends them at 1920.
            const double x0 = std::max(std::ceil(bx1 / 120) * 120, std::floor(camx1 / 120) * 120);
            const double x3 = std::min(std::floor(bx2 / 120) * 120, std::ceil(camx2 / 120) * 120);
            const double y0 = std::max(std::ceil(by1 / 120) * 120, std::floor(camy1 / 120) * 120);
            const double y3 = std::min(std::floor(by2 / 120) * 120, std::ceil(camy2 / 120) * 120);
            for (double x = x0; x <= x3; x += 120) out.push_back({x, vy1, x, vy2, 8});
            for (double y = y0; y <= y3; y += 120) out.push_back({vx1, y, vx2, y, 8});
        }
    }
    // The border is 16 wide, and the horizontal lines reach 8 further on both sides, half that
    // width, to fill the corners.
    out.push_back({bx1 - 8, by1, bx2 + 8, by1, 16});
    out.push_back({bx1 - 8, by2, bx2 + 8, by2, 16});
    out.push_back({bx1, by1, bx1, by2, 16});
    out.push_back({bx2, by1, bx2, by2, 16});
    return out;
}

void level_editor_background::draw() {
    Game& g = game();
    level_editor* ed = the_level_editor(g);
    camera_control_level_editor* cam = g.first<camera_control_level_editor>();
    // Without the editor there are no bounds and without the camera no visible area, so no grid is
    // drawn.
    if (!ed || !cam) return;
    level_bound_x1 = ed->level_bound_x1;
    level_bound_y1 = ed->level_bound_y1;
    level_bound_x2 = ed->level_bound_x2;
    level_bound_y2 = ed->level_bound_y2;
    // A palette without this colour leaves the line colour as it was.
    if (auto c = levelstyler_palette_value(g, "col_back_pattern")) line_col = line_col_outline = static_cast<uint32_t>(*c);
    for (const GridLine& l :
         editor_grid_lines(level_bound_x1, level_bound_y1, level_bound_x2, level_bound_y2, cam->camx1, cam->camy1,
                           cam->camx2, cam->camy2, cam->cam_zoom))
        draw_line_sprite(g, l.x1, l.y1, l.x2, l.y2, l.width, line_col);
}

}  // namespace vk
