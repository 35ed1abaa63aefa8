#pragma once
// The localisation and text subsystem: text tables in every language with their cache, lookup of
// texts, moods and voice recordings, the choice of text and voice language, the preparation of
// right-to-left texts, and the text drawers that break lines and fit texts into boxes.
//
// Start-up order (the persistent controller runs it):
//   1. loca_find_available       lists the text and voice languages (once per run)
//   2. preselect_correct_languages   presets the text language from the system's language
//   3. the settings file may then set setting_loca_text, setting_loca_voice, setting_font_nr
//   4. loca_text_load            loads the texts of the text language, its font and RTL mode
//   5. loca_load_all_audio_into_memory   prepares the voice streams of the voice language
// loca_apply_languages runs 4 and 5 together. The languages in force are globals (Globals, from
// core/globals.hpp); everything else is in game.state<LocaState>(). register_loca installs these
// operations into the persistent controller's hooks (CoreServices), which runs them in this order.
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "loca/loca_state.hpp"
#include "runtime/game.hpp"

namespace vk {

inline constexpr const char* loca_folder = "VARNOK LOCA";
inline constexpr const char* loca_main_table = "Legal VRK Loca - Main.tsv";
inline constexpr const char* loca_dialog_table = "Legal VRK Loca - Story_Dialogs.tsv";
inline constexpr int loca_main_head_rows = 10;
inline constexpr int loca_dialog_head_rows = 2;

inline LocaState& loca(Game& g) { return g.state<LocaState>(); }
// The game's globals, where the languages in force live.
inline Globals& loca_globals(Game& g) { return g.state<Globals>(); }

// ---------------------------------------------------------------- tables

// Lists the voice languages (folders of the localisation folder holding "basic_placeholder.ogg")
// and reads lines 1 and 8 of the Main table into the text-language lists. A missing Main table
// shows a message; the lists stay empty and the game goes on. Creates the folder in the user
// folder when it does not exist.
void loca_find_available(Game& g);
// Rebuilds the three text maps for setting_loca_text (replaced by "English" when it is no listed
// language), from a cache when one serves, else from both tables (and then writes the cache), and
// then loads the font and sets the right-to-left mode. With no Main table the maps stay empty.
void loca_text_load(Game& g);
// Writes the cache of the current language to "VARNOK LOCA/Cache/<language>-Cache.txt" in the user
// folder: per text key three lines (key, text, mood), a line "DIALOGS_START", then per dialog its
// key, its items one a line, and "<e>". A key or dialog line that reads "<e>" or "DIALOGS_START", or
// that begins with a backslash, is written with one more backslash in front, which reading drops,
// so no page text can end a dialog early. Keys come in sorted order. Beside it, "<language>-Cache.stamp"
// names the tables it was made from; loca_text_load writes both. False when nothing was written.
bool write_loca_cahce_files(Game& g);
// Chooses font_aiTalk from the language's "font_path" / "font_path_accessibility" and
// "font_texture_size" rows and setting_font_nr, with the Arabic or CJK fallback faces the language
// needs ("import_method", "language_code"), and hands it to the drawing module, which frees the
// previous one.
void load_correct_font(Game& g);
// Takes the next tab-separated cell off the front of line (the rest when there is no tab).
std::string text_ln_tsv(std::string& line);

// ---------------------------------------------------------------- lookup

// The text of key in the current text language, or "!!! " key " (" language ") !!!" when the
// tables lack it. One map lookup; nothing is stored.
std::string loca_text(Game& g, const std::string& key);
// The text of key with "%1" to "%9" replaced by args (a missing one by nothing); a key the tables
// lack gives its "!!! ... !!!" form followed by the args, so no value is lost from a notice.
std::string loca_format(Game& g, const std::string& key, const std::vector<std::string>& args);
// The mood name stored for key (empty when none).
std::string loca_text_mood(Game& g, const std::string& key);
// The item list of a dialog (number, title, then mood and text per page), or nullptr.
const std::vector<std::string>* loca_dialog(Game& g, const std::string& key);
// Face mood number of a mood name (exact match): Neutral 0, Happy 1, Sad 3, Mean 5, Bored and
// Annoyed 6, Angry 7, Evil 8, Sceptical 9, Pitty and Pity 10, Worried 11, Crazy 12, Cheeky 13,
// Horrified and Shocked 14; anything else 0.
int loca_mood_to_macro(const std::string& mood);

// ---------------------------------------------------------------- voice

// The voice file name of a key: the key with its first ":" replaced by "_", and ".ogg". Empty when
// the key could leave the voice folder or is no plain file name (a path separator, "..", a control
// character): such a key never reaches the file system.
std::string loca_voice_file_name(const std::string& key);
// Releases the streams of the previous voice language and prepares those of setting_loca_voice:
// one listing of its folder; each stream is opened when its key is first asked for, so thousands
// of keys cost nothing at start-up.
void loca_load_all_audio_into_memory(Game& g);
// The sound of a text key: its recording's stream, or the placeholder sound when it has none;
// -1 for a key that is not a text key (or when there is no audio device).
SoundId loca_sound(Game& g, const std::string& key);
// True when the key's voice file lies in the folder of the voice language in force.
bool loca_sound_exists(Game& g, const std::string& key);

// ---------------------------------------------------------------- language choice

// The text language the system's language code presets under a store language code: the first row
// of the preselection table whose system code is the code (region included), then the first whose
// code is its primary language, before the store code's own row; "English" when nothing matches.
std::string preselect_text_language(const std::string& os_code, const std::string& store_code);
// Sets the voice language to "English" and the text language from the system's language.
void preselect_correct_languages(Game& g);
// "L_" + the language's letters A-Z and a-z + ".png" ("Portuguese (Brazil)": "L_PortugueseBrazil.png").
std::string loca_icon_file_name(const std::string& language);
// The icon of a language in "VARNOK LOCA/ICONS", or its missing-icon text.
LanguageIcon loca_language_icon(Game& g, const std::string& language);
// Loads the icon of the page's pending language as the page's image (freeing the one before), or
// sets its missing-icon text (`return_text_language_image` and its voice twin).
void return_language_image(Game& g, LanguagePage& page);
// Moves the text-language page's pending language one entry up (step -10) or down (+10), passing
// over hidden languages unless the page is unlocked; counts the alternating unlock presses. The
// caller then rebuilds and measures the page.
void change_text_language(Game& g, LanguagePage& page, int step);
// Moves the voice page's pending language one entry; no language is passed over. The choice stays
// pending: setting_loca_voice and the streams keep the language in force until it is applied.
void change_voice_language(Game& g, LanguagePage& page, int step);
// Makes the page's pending text language the one in force: reloads the texts, saves the settings,
// sets the parent page's (or the page's own) pending language and relocalises the editor
// properties. False, doing nothing, when it already is in force. The caller then re-measures pages.
bool apply_text_language(Game& g, LanguagePage& page, LanguagePage* parent = nullptr);
// Makes the page's pending voice language the one in force: saves the settings, sets the parent's
// pending language and reopens the voice streams (always, even for the same language).
void apply_audio_language(Game& g, LanguagePage& page, LanguagePage* parent = nullptr);

// ---------------------------------------------------------------- start-up entry points

inline void loca_list_languages(Game& g) { loca_find_available(g); }
inline void loca_preselect_language(Game& g) { preselect_correct_languages(g); }
inline void loca_load_tables(Game& g) { loca_text_load(g); }
// Loads the texts of the text language and prepares the voice streams of the voice language.
inline void loca_apply_languages(Game& g) {
    loca_text_load(g);
    loca_load_all_audio_into_memory(g);
}

// ---------------------------------------------------------------- text drawers

// All drawers draw and measure in the drawing module's current font, colour, opacity and alignment,
// which the caller sets (most callers select font_aiTalk first, with loca_use_font). Widths are
// unscaled text units; a separation of -1 is the font's own line spacing. Texts arrive prepared:
// right-to-left texts are already reversed and shaped, so drawing never shapes or reorders.

// Sets the right-to-left mode and empties the line-break cache.
void arab_text_ext_ini_and_set_active(Game& g, bool on);
void arab_draw_text_ext(Game& g, double x, double y, const std::string& text, double separation, double width);
// Draws a text wrapped at width: with the RTL mode on broken by
// arab_internal_insert_line_breaks_manually; otherwise with "@#@" as a forced break, piece i one
// whole-text height (times the scale) lower.
void arab_draw_text_ext_transformed(Game& g, double x, double y, const std::string& text, double separation,
                                    double width, double xscale, double yscale, double angle);
// As above, but with the RTL mode off pieces step by the scaled height plus the separation.
void arab_draw_text_ext_transformed_2(Game& g, double x, double y, const std::string& text, double separation,
                                      double width, double xscale, double yscale, double angle);
// Unscaled size of the text as arab_draw_text_ext_transformed draws it.
double arab_string_height_ext(Game& g, const std::string& text, double separation, double width);
double arab_string_width_ext(Game& g, const std::string& text, double separation, double width);
// The visual-order text broken into lines (joined by "\n") from its end; cached (ten entries).
std::string arab_internal_insert_line_breaks_manually(Game& g, const std::string& text, double width);
// Draws the text at the largest scale tried (from start_scale down by 0.9, 20 tries) at which it
// fits the box, optionally with the box's outline placed by the current alignment.
void draw_text_in_box(Game& g, const std::string& text, double box_w, double box_h, double start_scale,
                      double separation, double x, double y, bool draw_outline);
// The platform's plain text drawing: no wrapping, "\n" breaks lines.
void loca_draw_text_plain(Game& g, double x, double y, const std::string& text, double xscale = 1,
                          double yscale = 1, double angle = 0);
// Unwrapped width of a text in the current font.
double loca_string_width(Game& g, const std::string& text);

// The drawing module's alignment, colour and opacity.
void loca_set_halign(Game& g, TextHAlign a);
void loca_set_valign(Game& g, TextVAlign a);
void loca_set_colour(Game& g, uint32_t colour);
void loca_set_alpha(Game& g, double alpha);

// The drawing module's font of `font_aiTalk`; no_font when the language's font did not load (the
// default font then serves).
FontId loca_font(Game& g);
// Makes `font_aiTalk` the current font (the default font when it did not load).
void loca_use_font(Game& g);

// The measure of the current font: the drawing module's string width and line height (FreeType
// both headless and in the window, so tests measure what the window shows). In the test mode
// (LocaState::measure set) that fixed measure instead; without any font, an estimate from the
// font size.
TextMeasure loca_text_measure(Game& g);
// The font that measure reads (its id and revision); false when it reads none (the fixed test
// measure or the estimate).
bool loca_text_measure_font(Game& g, int& font, int& revision);

}  // namespace vk
