#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

// What the persistent controller calls in subsystems above core and input. Each hook has a safe
// default, so the controller runs alone (and in tests); the subsystem that owns the operation
// installs its own at setup, after register_core:
//
//     g.state<CoreServices>().colgrid_fill = [](Game& g) { ... };
//
// Hooks run as the controller would run the operation: during its create, step, end step, room
// start or room end, with no instance iteration of the controller's own in progress. A hook is never
// left empty.
struct CoreServices {
    // ---- player and physics: the collision grid ----
    std::function<void(Game&)> colgrid_ini = [](Game&) {};
    std::function<void(Game&)> colgrid_fill = [](Game&) {};
    std::function<void(Game&)> colgrid_destroy = [](Game&) {};

    // ---- level elements: the power grid ----
    // Runs the power-grid update queued through `power_grid_queued` and clears the flag; the
    // controller's end step calls it.
    std::function<void(Game&)> run_queued_power_grid_update = [](Game&) {};

    // ---- progress: save slots, the save-game and settings files, the level table ----
    std::function<void(Game&)> load_save_slot_data = [](Game&) {};
    std::function<void(Game&)> load_empty_game = [](Game&) {};
    std::function<bool(Game&)> save_settings_exists = [](Game&) { return false; };
    // Reads the settings file and applies gains, window mode, vertical sync and timing.
    std::function<void(Game&)> load_settings = [](Game&) {};
    std::function<void(Game&)> save_settings = [](Game&) {};
    std::function<void(Game&)> level_dat_ini = [](Game&) {};
    // Recomputes `reduce_difficulty_after`; the default leaves it as it is.
    std::function<void(Game&)> difficulty_reaction_time_calc = [](Game&) {};
    // Advances the speedrun timers by one frame (end step) and draws them (GUI draw).
    std::function<void(Game&)> speedrun_advance = [](Game&) {};
    std::function<void(Game&)> speedrun_draw_gui = [](Game&) {};
    // Requests a fade to a room; the default changes room at once when the room exists.
    std::function<void(Game&, RoomId)> fade_to_room = [](Game& g, RoomId r) {
        if (g.room_def(r)) g.goto_room(r);
    };
    // Lets every music controller fade out (enabled false, fade-out speed 0.01).
    std::function<void(Game&)> music_fade_out_all = [](Game&) {};

    // ---- text and voice ----
    std::function<void(Game&)> loca_find_available = [](Game&) {};
    // Pre-selects the text language from the operating system's language; the default keeps it.
    std::function<void(Game&)> preselect_correct_languages = [](Game&) {};
    std::function<void(Game&)> loca_text_load = [](Game&) {};
    std::function<void(Game&)> loca_load_all_audio_into_memory = [](Game&) {};
    // The text of a key in the current text language; the default gives the missing-key form.
    std::function<std::string(Game&, const std::string&)> loca_text;
    // The voice languages the game has (folder names); the settings file takes a stored voice
    // language only when it is one of them. The default knows only "English", the shipped one.
    std::function<std::vector<std::string>(Game&)> loca_voice_languages = [](Game&) {
        return std::vector<std::string>{"English"};
    };
    // The text languages the text tables list; empty (the default) when no list is known.
    std::function<std::vector<std::string>(Game&)> loca_text_languages = [](Game&) {
        return std::vector<std::string>{};
    };

    // ---- text drawing ----
    // Drawn in the drawing module's current font, colour and alignment, from draw and GUI-draw
    // operations only; widths are unscaled text units, a separation of -1 the font's own. The
    // defaults draw and measure with the drawing module's own wrapping.
    // The shared text font `font_aiTalk` of the text language; the default is the default font.
    std::function<FontId(Game&)> font_aiTalk = [](Game&) { return no_font; };
    // Whether the text language reads right to left (`arabLineBreakModeEnabled`); default false.
    std::function<bool(Game&)> arabLineBreakModeEnabled = [](Game&) { return false; };
    // A text wrapped at width, scaled and turned (x, y, text, separation, width, x scale, y scale, angle).
    std::function<void(Game&, double, double, const std::string&, double, double, double, double, double)>
        arab_draw_text_ext_transformed;
    // Unscaled width and height of a text wrapped at width (text, separation, width).
    std::function<double(Game&, const std::string&, double, double)> arab_string_width_ext;
    std::function<double(Game&, const std::string&, double, double)> arab_string_height_ext;
    // A text shrunk until it fits a box (text, box width, box height, start scale, separation, x, y,
    // outline); the default draws it at the start scale, wrapped at the box width.
    std::function<void(Game&, const std::string&, double, double, double, double, double, double, bool)>
        draw_text_in_box;

    // ---- start-up, menus and the platform ----
    std::function<void(Game&)> LaunchFullScreen = [](Game&) {};
    // Stores and applies a window mode; the default applies it to the window (see apply_window_mode).
    std::function<void(Game&, int)> set_window_mode;
    // The menus, the credits and the level editor are reached through their seams (core/seams.hpp).

    // ---- styling ----
    // Creates one blending switch at a depth that turns alpha blending on or off. The default
    // creates an `alphablending` when that kind is registered, setting its `alpha_blending` field.
    std::function<void(Game&, double, bool)> create_blending_switch;

    CoreServices();
};

// Stores `mode` in `setting_window_mode` and applies it: 0 full screen; 1 a window of the display's
// size at (0, 0); 3 a window of 0.8 of the display at 0.1 of it from the top-left; other values are
// only stored.
void apply_window_mode(Game& g, int mode);

// The missing-key text: "!!! " key " (" language ") !!!".
std::string missing_text(const std::string& key, const std::string& language);

inline CoreServices& services(Game& g) { return g.state<CoreServices>(); }

}  // namespace vk
