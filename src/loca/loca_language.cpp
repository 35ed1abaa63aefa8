// Language choice: the preselection from the system's language, the language pages' moves through
// the lists, applying a choice, and the language icons.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "loca/loca.hpp"
#include "core/seams.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// One language the preselection can pick. The store code is compared exactly, the system code in
// lower case against the normalised system code, and the language name has to be spelled as in the
// text tables, because preselect_correct_languages looks it up among the shipped languages.
struct PreselectRow {
    const char* store;
    const char* system;
    const char* language;
};

// Row order decides results, since a search stops before the store's own row. With store code
// "french", the second row, only Russian can still win: system "ru" gives Russian, while "de"
// gives French.
constexpr PreselectRow preselect_rows[] = {
    {"russian", "ru", "Russian"},
    {"french", "fr", "French"},
    {"brazilian", "pt-BR", "Portuguese (Brazil)"},
    {"spanish", "es", "Spanish (Spain)"},
    {"schinese", "zh", "Simplified Chinese"},
    {"german", "de", "German"},
    {"portuguese", "pt", "Portuguese (Portugal)"},
    {"hungarian", "hu", "Hungarian"},
    {"koreana", "ko", "Korean"},
    {"finnish", "fi", "Finnish"},
    {"serbian", "sr", "Serbian (Cyrillic)"},
    {"italian", "it", "Italian"},
    {"polish", "pl", "Polish"},
    {"turkish", "tr", "Turkish"},
    {"dutch", "nl", "Dutch"},
    {"arabic", "ar", "Arabic"},
    {"bulgarian", "bg", "Bulgarian"},
    {"norwegian", "no", "Norwegian (Bokmal)"},
    {"swedish", "sv", "Swedish"},
    {"romanian", "ro", "Romanian"},
    {"persian", "fa", "Persian"},
    {"czech", "cs", "Czech"},
    {"estonian", "et", "Estonian"},
    {"slovenian", "sl", "Slovenian"},
    {"vietnamese", "vi", "Vietnamese"},
    {"greek", "el", "Greek"},
    {"maltese", "mt", "Maltese"},
    {"hebrew", "he", "Hebrew"},
    {"danish", "da", "Danish"},
    {"catalan", "ca", "Catalan"},
    {"tchinese", "zh-TW", "Traditional Chinese"},
    {"latam", "es-419", "Spanish (Latin)"},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "pt_BR.UTF-8@euro" and "PT-br" both read as "pt-br".
std::string normalise_code(const std::string& code) {
    // Without "." or "@" the whole code is kept. An empty code stays empty and matches no row, so
    // the store's row or "English" then decides.
    std::string s = code.substr(0, code.find_first_of(".@"));
    std::replace(s.begin(), s.end(), '_', '-');
    return lower(s);
}

// The -1 for an unlisted name still works as a start for step_index: a step of 10 leads to entry
// 0, a step of -10 to the last entry.
int index_of(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// One move of `step` tenths of an entry from index, wrapping at both ends.
int step_index(int index, int step, int size) {
    // With 5 entries, index 4 and step 10 give 5, which wraps to 0. A step smaller than 5 tenths
    // rounds back to the same index. The size must be at least 1, which the callers ensure by
    // returning early on an empty list.
    long i = std::lround(index + step / 10.0);
    if (i < 0) i = size - 1;
    if (i >= size) i = 0;
    return static_cast<int>(i);
}

bool shown_state(const std::string& state) {
    return state == "OFFICIAL_TRANSLATION" || state == "COMMUNITY_TRANSLATION";
}

}  // namespace

std::string preselect_text_language(const std::string& os_code, const std::string& store_code) {
    const std::string code = normalise_code(os_code);
    const std::string primary = code.substr(0, code.find('-'));
    const size_t rows = std::size(preselect_rows);
    // The store's own row ends the search: the rows before it are the languages the system's
    // language may still pick, and the store's language serves every other.
    size_t store_row = rows;
    for (size_t r = 0; r < rows; ++r)
        if (store_code == preselect_rows[r].store) {
            store_row = r;
            break;
        }
    // The exact pass has to come before the primary one: "pt-br" finds Portuguese (Brazil) here,
    // whereas its primary "pt" would find Portuguese (Portugal). "pt-ao" matches nothing here and
    // gets Portuguese (Portugal) from the second pass. An unknown store code leaves store_row at
    // rows, so both passes then search the whole table.
    for (size_t r = 0; r < store_row; ++r)
        if (lower(preselect_rows[r].system) == code) return preselect_rows[r].language;
    for (size_t r = 0; r < store_row; ++r)
        if (lower(preselect_rows[r].system) == primary) return preselect_rows[r].language;
    return store_row < rows ? preselect_rows[store_row].language : "English";
}

void preselect_correct_languages(Game& g) {
    Globals& gl = loca_globals(g);
    gl.setting_loca_voice = "English";
    gl.setting_loca_text = "English";
    System* sys = g.backend.system.get();
    // Without a system backend both codes are empty, which selects "English".
    const std::string os = sys ? sys->os_language() : std::string();
    const std::string store = sys ? sys->store_language() : std::string();
    gl.setting_loca_text = preselect_text_language(os, store);
    // A language the tables do not ship (the walk knows more than the tables hold) reads English.
    LocaState& s = loca(g);
    if (!s.listed) loca_find_available(g);
    const auto& shipped = s.loca_list_available_text;
    // With an empty list there is nothing to check against, so the preselected name stays.
    if (!shipped.empty() && std::find(shipped.begin(), shipped.end(), gl.setting_loca_text) == shipped.end())
        gl.setting_loca_text = "English";
}

std::string loca_icon_file_name(const std::string& language) {
    std::string letters;
    // Blanks, brackets and the bytes of non-ASCII letters are dropped, so languages whose names
    // differ only in those share one icon file.
    for (char c : language)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters += c;
    return "L_" + letters + ".png";
}

LanguageIcon loca_language_icon(Game& g, const std::string& language) {
    LanguageIcon icon;
    std::string path = g.files().resolve_read(std::string(loca_folder) + "/ICONS/" + loca_icon_file_name(language));
    if (path.empty()) {
        icon.missing_text = language + ": Icon Missing!";
    } else {
        icon.found = true;
        icon.path = path;
        icon.file = std::string(loca_folder) + "/ICONS/" + loca_icon_file_name(language);
    }
    return icon;
}

void return_language_image(Game& g, LanguagePage& page) {
    if (page.icon != no_sprite) g.draw().sprite_delete(page.icon);
    // Cleared before the lookup, so the early return below cannot leave the page holding the id of
    // a deleted sprite.
    page.icon = no_sprite;
    const LanguageIcon icon = loca_language_icon(g, page.pending);
    page.icon_missing_text = icon.missing_text;
    if (!icon.found) return;
    page.icon = g.draw().sprite_add(icon.file, 1, icon.xorigin, icon.yorigin);
    // A file that exists but does not load as a sprite gets the same notice as an absent one.
    if (page.icon == no_sprite) page.icon_missing_text = page.pending + ": Icon Missing!";
}

void change_text_language(Game& g, LanguagePage& page, int step) {
    LocaState& s = loca(g);
    const auto& list = s.loca_list_available_text;
    if (list.empty() || step == 0) return;
    // The unlock run counts presses that alternate with the one before.
    int dir = step < 0 ? -1 : 1;
    // Presses up, down, up count 0, 1, 2; a repeated direction starts again at 0. The unlock is
    // settled before the walk below, so the press that completes the run can already land on a
    // hidden language.
    page.unlock_count = page.last_direction == -dir ? page.unlock_count + 1 : 0;
    page.last_direction = dir;
    if (page.unlock_count >= s.unlock_run_length && !page.unlocked) {
        if (s.hooks.unlock_sound) s.hooks.unlock_sound(g);
        page.unlocked = true;
    }
    int index = index_of(list, page.pending);
    // Each try moves one step and stores the language reached, so hidden entries are passed until
    // a shown one turns up. The bound ends the walk when the list has no shown language; the page
    // then rests on the last entry reached.
    for (int tries = 0; tries < 100; ++tries) {
        index = step_index(index, step, static_cast<int>(list.size()));
        page.pending = list[static_cast<size_t>(index)];
        // The state list may be shorter than the language list; a language without a state counts
        // as hidden.
        page.shown_state = static_cast<size_t>(index) < s.loca_list_available_text_states.size()
                               ? s.loca_list_available_text_states[static_cast<size_t>(index)]
                               : std::string();
        if (shown_state(page.shown_state) || page.unlocked) break;
    }
}

void change_voice_language(Game& g, LanguagePage& page, int step) {
    const auto& list = loca(g).loca_list_available_audio;
    if (list.empty() || step == 0) return;
    // A pending voice language that is not listed starts from -1, so the first move lands on one
    // end of the list.
    int index = step_index(index_of(list, page.pending), step, static_cast<int>(list.size()));
    page.pending = list[static_cast<size_t>(index)];
}

bool apply_text_language(Game& g, LanguagePage& page, LanguagePage* parent) {
    LocaState& s = loca(g);
    Globals& gl = loca_globals(g);
    if (page.pending == gl.setting_loca_text) return false;
    // The setting has to change before the load, which reads it to choose the texts. The load may
    // replace an unlisted language with "English", so saving comes after it, and the page below
    // takes its pending language from the setting instead of from page.pending.
    gl.setting_loca_text = page.pending;
    loca_text_load(g);
    if (s.hooks.save_settings) s.hooks.save_settings(g);
    LanguagePage& shown = parent ? *parent : page;
    shown.pending = gl.setting_loca_text;
    return_language_image(g, shown);
    // The list menu measures its pages again and lines up the cascade of open ones.
    menu_seam(g).list_menu_relayout(g);
    // Runs after the load, so that the editor's properties pick up the new texts.
    editor_seam(g).relocalize_properties(g);
    return true;
}

void apply_audio_language(Game& g, LanguagePage& page, LanguagePage* parent) {
    LocaState& s = loca(g);
    Globals& gl = loca_globals(g);
    // Set before the streams are prepared at the end, because that step reads this setting to find
    // the voice folder. The text setting and the loaded texts stay untouched.
    gl.setting_loca_voice = page.pending;
    if (s.hooks.save_settings) s.hooks.save_settings(g);
    LanguagePage& shown = parent ? *parent : page;
    shown.pending = gl.setting_loca_voice;
    return_language_image(g, shown);
    loca_load_all_audio_into_memory(g);
}

}  // namespace vk
