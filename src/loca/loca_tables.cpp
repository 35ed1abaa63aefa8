// Text tables: listing the languages, parsing both tables into the text maps, and the cache of
// prepared texts.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "loca/font_locator.hpp"
#include "loca/loca.hpp"
#include "loca/loca_draw.hpp"
#include "loca/loca_shaping.hpp"
#include "loca/utf8.hpp"

namespace vk {

namespace {

constexpr size_t max_languages = 256;
constexpr const char* cache_version = "varnok-loca-cache 1";

std::string folder_file(const std::string& name) { return std::string(loca_folder) + "/" + name; }

// Lines of a file: LF or CRLF, a UTF-8 byte-order mark dropped; no empty last line for a final LF.
std::vector<std::string_view> file_lines(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back(bytes.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string_view> split_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            break;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return cells;
}

// A cell as the maps store it: well-formed UTF-8, no carriage return (which the cache, one value a
// line, could not keep), at most max_bytes long.
std::string clean_cell(std::string_view cell, size_t max_bytes, bool& truncated) {
    if (cell.size() > max_bytes) {
        cell = utf8_truncate(cell, max_bytes);
        truncated = true;
    }
    std::string s = utf8_sanitise(cell);
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// Names from tables or settings that become part of a file name must be plain: no separators,
// no "..", no control characters.
bool plain_name(const std::string& name) {
    if (!safe_name(name) || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string cache_file(const std::string& language) {
    std::string file = language + "-Cache.txt";
    return plain_name(language) ? folder_file("Cache/" + file) : std::string();
}

std::string stamp_file(const std::string& language) {
    return plain_name(language) ? folder_file("Cache/" + language + "-Cache.stamp") : std::string();
}

uint64_t fnv1a(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The build of the program that prepares the texts (the import methods change with it): the
// running executable's size and modification time, so a cache made by another build is never
// taken for this one's. Empty where the executable cannot be looked at.
std::string preparation_build() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = std::filesystem::file_size(exe, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(exe, ec);
    if (ec) return {};
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

// What a cache was made from: the format, the build of the preparation code, the language and
// both tables' bytes.
std::string tables_stamp(const std::string& language, const std::string& main, const std::optional<std::string>& dialogs) {
    char buf[64];
    uint64_t h = fnv1a(main);
    h = fnv1a(dialogs ? std::string_view(*dialogs) : std::string_view("\x01missing"), h);
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(cache_version) + "\nbuild " + preparation_build() + "\n" + language + "\n" + buf + "\n";
}

// A cache line that could be read as a marker, or that starts with the escape character, gets a
// backslash in front; reading drops one.
std::string cache_escape(const std::string& line) {
    if (line == "<e>" || line == "DIALOGS_START" || (!line.empty() && line[0] == '\\')) return "\\" + line;
    return line;
}
std::string cache_unescape(std::string_view line) {
    if (!line.empty() && line[0] == '\\') line.remove_prefix(1);
    return std::string(line);
}

template <class Map, class V>
void add_first(Map& m, const std::string& key, V&& value) {
    m.try_emplace(key, std::forward<V>(value));
}

// What carries over from the Main table into the dialog table.
struct ParseCursor {
    int dialog_counter = 0;
    bool in_block = false;
    std::vector<std::string>* current = nullptr;
    std::vector<std::string> dropped;  // pages of a dialog whose key was already taken
};

void parse_table(Game& g, std::string_view bytes, const std::string& name, int head_rows, size_t k, ParseCursor& cur) {
    LocaState& s = loca(g);
    auto lines = file_lines(bytes);
    bool truncated = false;
    auto cell = [&](const std::vector<std::string_view>& cells, size_t i) {
        return i < cells.size() ? clean_cell(cells[i], s.max_cell_bytes, truncated) : std::string();
    };
    size_t row = 1;  // line 1 is not read
    for (int h = 0; h < head_rows && row < lines.size(); ++h, ++row) {
        auto cells = split_cells(lines[row]);
        std::string key = cell(cells, 0);
        add_first(s.loca_map_text_moods, key, cell(cells, 2));
        add_first(s.loca_map_text_translations, key, cell(cells, 3 + k));
    }
    ImportMethod method = ImportMethod::none;
    if (auto it = s.loca_map_text_translations.find("import_method"); it != s.loca_map_text_translations.end())
        method = import_method_from(it->second);

    for (; row < lines.size(); ++row) {
        auto cells = split_cells(lines[row]);
        std::string key = cell(cells, 0);
        std::string mood = cell(cells, 2);
        std::string text = cell(cells, 3);
        if (k > 0) {
            std::string own = cell(cells, 3 + k);
            if (!own.empty()) text = std::move(own);
        }
        if (key.empty()) {
            if (!cur.in_block || text.empty() || !cur.current) continue;
            cur.current->push_back(std::move(mood));
            cur.current->push_back(apply_import_method(method, text));
        } else if (key == "DIALOGS_START") {
            cur.in_block = true;
        } else if (key == "DIALOGS_END") {
            cur.in_block = false;
        } else if (!cur.in_block) {
            if (s.loca_map_text_translations.count(key) == 0) {
                s.loca_map_text_translations.emplace(key, apply_import_method(method, text));
                add_first(s.loca_map_text_moods, key, std::move(mood));
            }
        } else {
            ++cur.dialog_counter;
            std::vector<std::string> list{std::to_string(cur.dialog_counter), apply_import_method(method, text)};
            auto [it, added] = s.loca_map_dialog_translations.try_emplace(key, std::move(list));
            if (added) {
                cur.current = &it->second;
            } else {
                cur.dropped.clear();
                cur.current = &cur.dropped;
            }
        }
    }
    if (truncated) g.log("loca: cells longer than " + std::to_string(s.max_cell_bytes) + " bytes cut in " + name);
}

void read_cache(Game& g, std::string_view bytes) {
    LocaState& s = loca(g);
    auto lines = file_lines(bytes);
    bool truncated = false;
    auto line = [&](size_t i) {
        return i < lines.size() ? clean_cell(lines[i], s.max_cell_bytes, truncated) : std::string();
    };
    size_t i = 0;
    while (i < lines.size() && lines[i] != "DIALOGS_START") {
        std::string key = cache_unescape(line(i));
        std::string text = line(i + 1);
        std::string mood = line(i + 2);
        if (s.loca_map_text_translations.count(key) == 0) {
            s.loca_map_text_translations.emplace(key, std::move(text));
            add_first(s.loca_map_text_moods, key, std::move(mood));
        }
        i += 3;
    }
    ++i;  // past "DIALOGS_START"
    while (i < lines.size()) {
        std::string key = cache_unescape(line(i++));
        std::vector<std::string> list;
        while (i < lines.size() && lines[i] != "<e>") list.push_back(cache_unescape(line(i++)));
        ++i;  // past "<e>"
        s.loca_map_dialog_translations.try_emplace(key, std::move(list));
    }
    if (truncated) g.log("loca: over-long cache lines cut");
}

std::string main_table_missing(Game& g, bool with_file) {
    std::string msg = "Error! '" + std::string(loca_main_table) + "' was not found here: " + g.files().data_path(loca_folder);
    if (with_file) msg += "/" + std::string(loca_main_table);
    return msg;
}

// Reads a table, refusing one beyond the size limit.
std::optional<std::string> read_table(Game& g, const std::string& file) {
    // A user's table that cannot be used gives way to the shipped one, with one message.
    std::string passed_over;
    ReadResult r = g.files().read_bounded_or_shipped(folder_file(file), loca(g).max_table_bytes, &passed_over);
    if (!passed_over.empty())
        g.message("Error! The user folder's '" + file + "' is " + passed_over + " and was not read" +
                  (r.ok() ? "; the shipped table serves." : "."));
    if (r.status == ReadStatus::too_large) {
        g.message("Error! '" + file + "' is larger than " + std::to_string(loca(g).max_table_bytes) + " bytes and was not read.");
        return std::nullopt;
    }
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

}  // namespace

std::string text_ln_tsv(std::string& line) {
    size_t tab = line.find('\t');
    std::string cell = line.substr(0, tab);
    line.erase(0, tab == std::string::npos ? line.size() : tab + 1);
    return cell;
}

void loca_find_available(Game& g) {
    LocaState& s = loca(g);
    s.loca_list_available_text.clear();
    s.loca_list_available_text_states.clear();
    s.loca_list_available_audio.clear();
    s.listed = true;
    if (!g.files().dir_exists(loca_folder)) g.files().make_dir(loca_folder);

    for (const std::string& dir : g.files().list(loca_folder, false, true))
        if (plain_name(dir) && g.files().exists(folder_file(dir + "/basic_placeholder.ogg")))
            s.loca_list_available_audio.push_back(dir);

    auto main = read_table(g, loca_main_table);
    if (!main) {
        g.message(main_table_missing(g, false));
        return;
    }
    auto lines = file_lines(*main);
    auto read_row = [&](size_t index, std::vector<std::string>& out) {
        if (index >= lines.size()) return;
        auto cells = split_cells(lines[index]);
        bool truncated = false;
        for (size_t c = 3; c < cells.size() && out.size() < max_languages; ++c) {
            std::string name = clean_cell(cells[c], 256, truncated);
            if (name.empty()) break;
            out.push_back(std::move(name));
        }
    };
    read_row(0, s.loca_list_available_text);
    read_row(7, s.loca_list_available_text_states);
}

void loca_text_load(Game& g) {
    LocaState& s = loca(g);
    s.loca_map_text_translations.clear();
    s.loca_map_text_moods.clear();
    s.loca_map_dialog_translations.clear();
    s.loaded_from_cache = false;
    arab_text_ext_ini_and_set_active(g, false);
    ++s.loads;

    std::string& setting_loca_text = loca_globals(g).setting_loca_text;
    const auto& langs = s.loca_list_available_text;
    auto found = std::find(langs.begin(), langs.end(), setting_loca_text);
    size_t k = 0;
    if (found == langs.end()) setting_loca_text = "English";
    else k = static_cast<size_t>(found - langs.begin());

    auto main = read_table(g, loca_main_table);
    if (!main) {
        g.message(main_table_missing(g, true));
        return;
    }
    auto dialogs = read_table(g, loca_dialog_table);
    const std::string language = setting_loca_text;
    const std::string cache_name = cache_file(language);
    const std::string stamp = tables_stamp(language, *main, dialogs);

    // A cache in the user folder was written by an earlier load and serves only while its stamp
    // matches the tables it was made from and the build that prepared its texts; a cache shipped in the localisation folder serves as it
    // is, whatever the tables hold.
    if (!cache_name.empty()) {
        std::string path = g.files().resolve_read(cache_name);
        if (!path.empty()) {
            bool from_user = path.rfind(g.files().user_dir() + "/", 0) == 0;
            // Without a known build no cache of the save area can be told apart from another
            // build's, so none is served there. A stamp longer than the one expected cannot match,
            // so no more of it is read.
            bool trusted = !from_user ||
                           (!preparation_build().empty() && g.files().read(stamp_file(language), stamp.size()) == stamp);
            if (trusted) {
                ReadResult cache = g.files().read_bounded(cache_name, s.max_table_bytes);
                if (cache.ok()) {
                    read_cache(g, cache.bytes);
                    s.loaded_from_cache = true;
                } else if (cache.status == ReadStatus::too_large) {
                    g.log("loca: " + cache_name + " is too large; the tables serve");
                }
            }
        }
    }
    if (!s.loaded_from_cache) {
        ParseCursor cur;
        parse_table(g, *main, loca_main_table, loca_main_head_rows, k, cur);
        if (dialogs) parse_table(g, *dialogs, loca_dialog_table, loca_dialog_head_rows, k, cur);
        // The stamp goes last: a cache without its stamp is never trusted.
        g.files().remove(stamp_file(language));
        if (write_loca_cahce_files(g) && !g.files().write(stamp_file(language), stamp)) g.files().remove(cache_name);
    }

    load_correct_font(g);
    auto method = s.loca_map_text_translations.find("import_method");
    if (method != s.loca_map_text_translations.end() && import_method_is_rtl(import_method_from(method->second)))
        arab_text_ext_ini_and_set_active(g, true);
}

bool write_loca_cahce_files(Game& g) {
    LocaState& s = loca(g);
    const std::string& language = loca_globals(g).setting_loca_text;
    std::string name = cache_file(language);
    if (name.empty()) {
        g.log("loca: no cache for the language name '" + language + "'");
        return false;
    }
    // Sorted keys make the file the same for the same tables.
    std::vector<const std::string*> keys;
    keys.reserve(s.loca_map_text_translations.size());
    for (const auto& [key, text] : s.loca_map_text_translations) keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    std::string out;
    for (const std::string* key : keys) {
        out += cache_escape(*key);
        out += '\n';
        out += s.loca_map_text_translations[*key];
        out += '\n';
        auto mood = s.loca_map_text_moods.find(*key);
        if (mood != s.loca_map_text_moods.end()) out += mood->second;
        out += '\n';
    }
    out += "DIALOGS_START\n";
    std::vector<const std::pair<const std::string, std::vector<std::string>>*> dialogs;
    for (const auto& d : s.loca_map_dialog_translations) dialogs.push_back(&d);
    std::sort(dialogs.begin(), dialogs.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* d : dialogs) {
        out += cache_escape(d->first);
        out += '\n';
        for (const std::string& item : d->second) {
            out += cache_escape(item);
            out += '\n';
        }
        out += "<e>\n";
    }
    if (!g.files().write(name, out)) {
        g.log("loca: could not write " + name);
        return false;
    }
    return true;
}

void load_correct_font(Game& g) {
    LocaState& s = loca(g);
    auto text = [&](const char* key) {
        auto it = s.loca_map_text_translations.find(key);
        return it == s.loca_map_text_translations.end() ? std::string() : it->second;
    };
    LocaFont font;
    std::string tex = text("font_texture_size");
    int size = 0;
    if (std::sscanf(tex.c_str(), "%d", &size) == 1 && size >= 256 && size <= 8192) font.texture_size = size;
    std::string accessible = text("font_path_accessibility");
    font.accessibility = loca_globals(g).setting_font_nr != 0 && !accessible.empty();
    font.setting = font.accessibility ? accessible : text("font_path");
    font.size_px = font.accessibility ? 30 : 25;
    if (!font.setting.empty()) {
        if (auto loc = locate_font(g, font.setting)) {
            font.path = loc->path;
            font.face_index = loc->face_index;
        } else {
            g.log("loca: font '" + font.setting + "' not found in an allowed folder; the default font serves");
        }
    }
    font.fallbacks = locate_fallback_fonts(g, text("language_code"), import_method_from(text("import_method")));
    // The previous font goes with the load, which frees it.
    font.font = s.font_aiTalk.font;
    s.font_aiTalk = std::move(font);
    loca_draw_load_font(g, s.font_aiTalk);
}

}  // namespace vk
