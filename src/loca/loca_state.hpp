#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "loca/font_locator.hpp"
#include "loca/loca_layout.hpp"
#include "runtime/audio.hpp"
#include "runtime/draw.hpp"

namespace vk {

class Game;

// The per-language text font `font_aiTalk` as the last load chose it and the drawing module loaded
// it. `path` is empty when the language names no font or its file is not in an allowed folder, and
// `font` is no_font when nothing loaded: texts are then drawn in the drawing module's default font.
struct LocaFont {
    std::string setting;      // the table cell it came from, as written
    std::string path;         // resolved absolute path inside an allowed folder, or empty
    int face_index = 0;       // face of a font collection (".ttc"), from a "#N" suffix
    int size_px = 25;         // 25 for the normal font, 30 for the accessibility font
    int texture_size = 2048;  // texture page size for fonts loaded from files
    bool accessibility = false;
    // Faces asked for code points the main face lacks (the Arabic and CJK faces the language needs).
    std::vector<FontLocation> fallbacks;
    FontId font = no_font;    // the drawing module's font
};

// The drawers draw in the drawing module's alignment; the names are kept for the callers.
using TextHAlign = HAlign;
using TextVAlign = VAlign;

// One call of the drawing seam as it reached the drawing module, with the drawing state it was
// drawn in. Recorded only in the test mode (see LocaState::measure and record_drawn).
struct LocaDrawCall {
    enum Kind { block, outline } kind = block;
    std::string text;                 // lines joined by "\n"
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    double spacing = 0;               // distance of line tops, unscaled
    double width = 0, height = 0;     // unscaled extent of the block, or the outline's size
    TextHAlign halign = TextHAlign::left;
    TextVAlign valign = TextVAlign::top;
    uint32_t colour = 0xFFFFFF;
    double alpha = 1;
};

// Calls into the subsystems above this one. Each is optional: an empty hook means "nothing to do"
// or the stated default, so the localisation runs on its own in tests.
struct LocaHooks {
    // Writes the settings file after a language was applied (the core's settings writer).
    std::function<void(Game&)> save_settings;
    // Plays the start-up sound at gain 0.8 and pitch 2 when the hidden languages are unlocked.
    std::function<void(Game&)> unlock_sound;
    // The camera's centre (`camx`, `camy`); default the view's centre.
    std::function<std::pair<double, double>(Game&)> camera_centre;
    // The level styler's AI colour `col_ai`; default white.
    std::function<uint32_t(Game&)> col_ai;
};

// All state of the localisation, one per Game (game.state<LocaState>()). The game's own globals
// (the loca_ lists and maps, arabLineBreakModeEnabled) keep their names. The languages in force
// (`setting_loca_text`, `setting_loca_voice`, `setting_font_nr`) and the voice streams
// (`loca_map_all_audio_voice_lines`) are globals of the whole game: they live in Globals
// (core/globals.hpp), which the settings file and the persistent controller write too.
struct LocaState {

    // ---- language lists, built once by loca_find_available ----
    std::vector<std::string> loca_list_available_text;
    std::vector<std::string> loca_list_available_text_states;
    std::vector<std::string> loca_list_available_audio;
    bool listed = false;

    // ---- text maps, rebuilt by every load ----
    std::unordered_map<std::string, std::string> loca_map_text_translations;
    std::unordered_map<std::string, std::string> loca_map_text_moods;
    std::unordered_map<std::string, std::vector<std::string>> loca_map_dialog_translations;
    bool loaded_from_cache = false;
    int loads = 0;

    // ---- voice streams ----
    // The voice language whose streams are open: changes only when a voice language is applied.
    std::string voice_streams_language;
    // Voice file names found in that language's folder (one listing per apply).
    std::unordered_set<std::string> voice_files;
    // Every stream opened for a voice line of that language: released by the next apply, even
    // when someone emptied `loca_map_all_audio_voice_lines` in between (the controller's start).
    std::vector<SoundId> open_voice_streams;
    // The placeholder sound `basic_placeholder`; -1 until someone sets or opens it.
    SoundId basic_placeholder = -1;

    // ---- right-to-left drawing ----
    bool arabLineBreakModeEnabled = false;
    LineBreakCache line_break_cache;
    // The last texts laid out by the drawers and measurers.
    TextLayoutCache<TextPlan> plan_cache;
    TextLayoutCache<BoxFit> fit_cache;

    // ---- font ----
    LocaFont font_aiTalk;
    // Folders a font may come from besides the game's own files.
    std::vector<std::string> font_roots{"/usr/share/fonts"};
    // File name to path, for fonts found by searching the font folders.
    std::map<std::string, std::string> font_search_cache;

    // ---- test mode of the drawing seam ----
    // A fixed measure in place of the current font's, so that layout tests are exact. While it is
    // set, every call of the seam is also recorded in `drawn`.
    std::optional<TextMeasure> measure;
    // Records the calls in `drawn` with the real font's measure too.
    bool record_drawn = false;
    std::vector<LocaDrawCall> drawn;
    size_t drawn_limit = 4096;

    // ---- language pages ----
    // Strictly alternating up and down presses on the text-language page that show hidden languages.
    int unlock_run_length = 8;

    // ---- limits on table content ----
    size_t max_cell_bytes = 64 * 1024;
    size_t max_table_bytes = 64 * 1024 * 1024;

    LocaHooks hooks;
};

// The state of one language page of the list menu (the page owns it).
struct LanguagePage {
    std::string pending;       // the page's own `setting_loca_text` or `setting_loca_voice`
    std::string shown_state;   // `img_draw_language_state`
    int unlock_count = 0;
    int last_direction = 0;    // -1, 0 or +1
    bool unlocked = false;
    // The pending language's icon (`setting_loca_sprite_text` or its voice twin): an image of the
    // page's own, replaced by each reload; no_sprite with the missing-icon text when there is none.
    SpriteId icon = no_sprite;
    std::string icon_missing_text;
};

// A language's icon: the file to load as a one-frame image with its origin at (0, 29), or, when the
// file is missing, the text that stands in for it.
struct LanguageIcon {
    bool found = false;
    std::string path;          // absolute path of the image
    std::string file;          // its name relative to the game's folders, as images are loaded
    std::string missing_text;  // "<language>: Icon Missing!"
    int xorigin = 0, yorigin = 29;
};

}  // namespace vk
