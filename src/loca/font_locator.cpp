/*
 * Resolves a font setting to a file path and a face index. locate_font() first splits off a "#n"
 * suffix, checks the name, and then takes one of three routes: an absolute path inside a font
 * root, a "fonts/" name looked up in the roots, or a name resolved by the game's own files. The
 * roots and the search cache live in LocaState, so they are shared between calls.
 * locate_fallback_fonts() builds settings for scripts that need an extra font and sends them
 * through the same route.
 */
#include "loca/font_locator.hpp"

#include <cctype>
#include <filesystem>

#include "loca/loca.hpp"

namespace vk {

namespace fs = std::filesystem;

namespace {

// The search for a bare font file name stops after this many folder entries or this depth, so a
// huge or looping font folder cannot stall a language change.
constexpr int search_max_entries = 50000;
constexpr int search_max_depth = 6;

// Rejects a name that is empty, holds control characters or backslashes, or has ".." as a whole
// path part: "a/../b" fails while "a..b" passes. After a trailing slash, start equals the size,
// which compare() still accepts, and the next step ends the loop.
bool acceptable_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Both tests report errors as false and do not throw. path_inside() resolves symbolic links, so a
// link in the root that leads outside it is refused.
bool regular_file_inside(const std::string& root, const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && path_inside(root, p.string());
}

// Returns the first match in directory order, which the standard library leaves unspecified, or an
// empty string. Any iteration error ends the search.
std::string search_below(const std::string& root, const std::string& file) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {};
    int seen = 0;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (++seen > search_max_entries) break;
        // Entries directly in the root have depth 0, so folders at depth 6 are still looked at but
        // not entered.
        if (it.depth() >= search_max_depth) it.disable_recursion_pending();
        if (it->path().filename() == file && regular_file_inside(root, it->path())) return it->path().string();
    }
    return {};
}

}  // namespace

// Compares part by part and not as text, so "/a/fonts2" is not inside "/a/fonts". The root itself
// counts as inside.
bool path_inside(const std::string& root, const std::string& path) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto ri = r.begin(), pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // a trailing separator of the root
        if (pi == p.end() || *ri != *pi) return false;
    }
    return true;
}

std::optional<FontLocation> locate_font(Game& g, const std::string& setting) {
    FontLocation loc;
    std::string name = setting;
    // "x.ttc#2" becomes the name "x.ttc" and face 2. At most three digits are accepted, which
    // keeps stoi() from overflowing; any other suffix, such as "#2b", stays part of the name.
    if (size_t hash = name.rfind('#'); hash != std::string::npos && hash + 1 < name.size() &&
                                       name.size() - hash <= 4) {
        std::string digits = name.substr(hash + 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            loc.face_index = std::stoi(digits);
            name.resize(hash);
        }
    }
    if (!acceptable_name(name)) return std::nullopt;
    LocaState& s = loca(g);

    if (name.front() == '/') {
        for (const std::string& root : s.font_roots)
            if (regular_file_inside(root, name)) {
                loc.path = name;
                return loc;
            }
        return std::nullopt;
    }
    if (name.rfind("fonts/", 0) == 0) {
        std::string rest = name.substr(6);
        if (rest.empty()) return std::nullopt;
        for (const std::string& root : s.font_roots) {
            fs::path p = fs::path(root) / rest;
            if (regular_file_inside(root, p)) {
                loc.path = p.string();
                return loc;
            }
        }
        // The search compares bare file names, so a name with a subfolder could not match.
        if (rest.find('/') != std::string::npos) return std::nullopt;
        auto cached = s.font_search_cache.find(rest);
        if (cached == s.font_search_cache.end()) {
            std::string found;
            for (const std::string& root : s.font_roots)
                if (!(found = search_below(root, rest)).empty()) break;
            // A failed search is cached too, as an empty string, so a missing font costs one walk
            // through the folders and not one per request.
            cached = s.font_search_cache.emplace(rest, found).first;
        }
        if (cached->second.empty()) return std::nullopt;
        loc.path = cached->second;
        return loc;
    }
    std::string p = g.files().resolve_read(name);
    if (p.empty()) return std::nullopt;
    loc.path = p;
    return loc;
}

// Gives the face number that locate_fallback_fonts() appends after "#", or -1 for other languages.
// Case and underscores are evened out first: "zh_TW" becomes "zh-tw" and gives 3, while plain "zh"
// gives 2.
int cjk_face_for(const std::string& language_code) {
    std::string code;
    for (char c : language_code) code += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto starts = [&code](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        // The prefix must end at a hyphen or at the end of the code, so "jav" is not taken for
        // "ja".
        return code.compare(0, n, p) == 0 && (code.size() == n || code[n] == '-');
    };
    if (starts("ja")) return 0;
    if (starts("ko")) return 1;
    if (!starts("zh")) return -1;
    // Must come before the "zh-hant" test, which "zh-hant-hk" would also pass.
    if (starts("zh-hk") || starts("zh-hant-hk") || starts("zh-mo")) return 4;
    if (starts("zh-hant") || starts("zh-tw")) return 3;
    return 2;
}

// A font that is not found is logged and left out, so the result may be empty; the Arabic font
// comes before the CJK one.
std::vector<FontLocation> locate_fallback_fonts(Game& g, const std::string& language_code, ImportMethod method) {
    std::vector<FontLocation> out;
    auto add = [&](const std::string& setting) {
        if (auto loc = locate_font(g, setting)) out.push_back(*loc);
        else g.log("loca: fallback font '" + setting + "' not found; its script may show missing glyphs");
    };
    if (method == ImportMethod::arabic || method == ImportMethod::persian) add("fonts/NotoSansArabic-Regular.ttf");
    if (int face = cjk_face_for(language_code); face >= 0)
        add("fonts/NotoSansCJK-Regular.ttc#" + std::to_string(face));
    return out;
}

}  // namespace vk
