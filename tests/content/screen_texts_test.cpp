// Every text a player reads comes from the text tables, so it shows in each of the eight languages
// (right to left and in the language's font where it must). This reads the game's sources and
// fails on a string literal handed to a drawing call that is not a text key of the Main table: an
// English text written into the code would reach every player as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vk {
namespace {

namespace fs = std::filesystem;

// The calls that put a text on the screen, each with the position of its text argument: the
// drawing module's, the text subsystem's drawers, and the start-up screens' helpers.
const std::map<std::string, int>& drawing_calls() {
    static const std::map<std::string, int> calls = {
        {"text", 2}, {"text_ext", 2}, {"text_transformed", 2}, {"text_ext_transformed", 2}, {"text_colour", 2},
        {"text_ext_colour", 2}, {"text_transformed_colour", 2}, {"draw_text_in_box", 1}, {"loca_draw_text_plain", 3},
        {"arab_draw_text_ext", 3}, {"arab_draw_text_ext_transformed", 3}, {"arab_draw_text_ext_transformed_2", 3},
        {"frontend_text_in_box", 1}, {"titled_panel", 3}, {"panel_text", 2}, {"button", 5}, {"text_in_box", 1}};
    return calls;
}

// Names that are the same in every language and no translation.
bool is_name(const std::string& s) { return s == "VARNOK" || s == "Varnok"; }

// A literal worth translating: two letters in a row (any byte of a multi-byte character counts).
bool has_word(const std::string& s) {
    int run = 0;
    for (unsigned char c : s) {
        run = (std::isalpha(c) || c >= 0x80) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// The source with comments blanked and string literals kept (escapes left as written).
std::string without_comments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size();) {
        if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.compare(i, 2, "/*") == 0) {
            const size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
        } else if (src[i] == '"' || src[i] == '\'') {
            const char q = src[i];
            size_t j = i + 1;
            while (j < src.size() && src[j] != q) j += src[j] == '\\' ? 2 : 1;
            out.append(src, i, std::min(j + 1, src.size()) - i);
            i = j + 1;
        } else {
            out += src[i++];
        }
    }
    return out;
}

struct Finding {
    int line;
    std::string call, literal;
};

// The literals with a word in them inside the argument lists of drawing calls, keys aside.
std::vector<Finding> literals_drawn(const std::string& source, const std::set<std::string>& keys) {
    const std::string s = without_comments(source);
    std::vector<Finding> found;
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {  // a literal outside any drawing call
            const char q = s[i];
            for (++i; i < s.size() && s[i] != q;) i += s[i] == '\\' ? 2 : 1;
            continue;
        }
        if (!ident(s[i]) || (i > 0 && ident(s[i - 1]))) continue;
        size_t j = i;
        while (j < s.size() && ident(s[j])) ++j;
        const std::string name = s.substr(i, j - i);
        size_t k = j;
        while (k < s.size() && (s[k] == ' ' || s[k] == '\n')) ++k;
        if (k >= s.size() || s[k] != '(' || !drawing_calls().count(name)) {
            i = j - 1;
            continue;
        }
        // The argument list up to its closing parenthesis, literals taken whole; only the text
        // argument counts, and in it no literal that only picks an entry of a table ([...]).
        const auto call = drawing_calls().find(name);
        int depth = 0, square = 0, arg = 0;
        for (size_t p = k; p < s.size(); ++p) {
            const char c = s[p];
            if (c == '(' || c == '{') ++depth;
            else if ((c == ')' || c == '}') && --depth == 0) break;
            else if (c == '[') ++square;
            else if (c == ']') --square;
            else if (c == ',' && depth == 1 && square == 0) ++arg;
            else if (c == '\'') {
                ++p;
                while (p < s.size() && s[p] != '\'') p += s[p] == '\\' ? 2 : 1;
            } else if (c == '"') {
                size_t e = p + 1;
                while (e < s.size() && s[e] != '"') e += s[e] == '\\' ? 2 : 1;
                const std::string lit = s.substr(p + 1, e - p - 1);
                if (arg == call->second && square == 0 && has_word(lit) && !is_name(lit) && !keys.count(lit)) {
                    const int line = 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(p), '\n'));
                    found.push_back({line, name, lit});
                }
                p = e;
            }
        }
        i = j - 1;
    }
    return found;
}

std::set<std::string> main_table_keys() {
    std::set<std::string> keys;
    std::ifstream in(fs::path(VARNOK_SOURCE_DIR) / "data" / "VARNOK LOCA" / "Legal VRK Loca - Main.tsv");
    std::string line;
    while (std::getline(in, line)) keys.insert(line.substr(0, line.find('\t')));
    return keys;
}

TEST(ScreenTexts, TheCheckFindsLiteralsHandedToDrawingCallsAndPassesKeysAndNames) {
    const std::set<std::string> keys = {"menu_notice", "login_agree"};
    struct Case {
        const char* source;
        std::vector<std::string> found;
    } cases[] = {
        {"d.text(960, 40, \"Tap to start\");", {"Tap to start"}},
        {"d.text_transformed(x,\n  y, \"Log in\", 1.5, 1.5, 0);", {"Log in"}},
        {"g.draw().text(1, 2, std::string(\"Level \") + n);", {"Level "}},
        {"draw_text_in_box(g, cond ? \"Yes\" : \"No\", 10, 10, 1, -1, 0, 0, false);", {"Yes", "No"}},
        {"titled_panel(g, 300, 760, \"Notices\");", {"Notices"}},
        {"d.text(x, y, loca_text(g, \"menu_notice\"));", {}},
        {"button(g, 1, 2, 3, 4, frontend_loca(g, \"login_agree\"), c);", {}},
        {"d.text(x, y, \"VARNOK\"); d.text(x, y, \"12+\"); d.text(x, y, \"%\"); d.text(x, y, \"D\");", {}},
        {"// d.text(x, y, \"Old words\");\n/* d.text(x, y, \"More\"); */", {}},
        {"g.log(\"Not drawn at all\"); context(\"text (\"); my_text(x, \"Nope\");", {}},
        {"reader.text(\"the version\"); d.text(x, y, f(\"a format\", n)); d.text(x, y, \"xy\" + 1)", {"a format", "xy"}},
        {"text_in_box(g, ed.locas[\"loca_cancel\"], 10, 10, 1, 0, 0, 1);", {}},
        {"d.text(x, y, \"a \\\"quoted\\\" word\");", {"a \\\"quoted\\\" word"}},
        {"d.text(x, y, \"正在初始化\");", {"正在初始化"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Finding& f : literals_drawn(c.source, keys)) got.push_back(f.literal);
        EXPECT_EQ(got, c.found) << c.source;
    }
}

TEST(ScreenTexts, NoLiteralOfTheGameIsDrawnWithoutTheTextTables) {
    const std::set<std::string> keys = main_table_keys();
    ASSERT_GT(keys.size(), 1000u);
    const fs::path src = fs::path(VARNOK_SOURCE_DIR) / "src";
    std::vector<std::string> faults;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path& p = e.path();
        if (!e.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
        const std::string rel = fs::relative(p, src).generic_string();
        // The runtime and the platform adapters draw nothing of their own; they carry the calls.
        if (rel.rfind("runtime/", 0) == 0 || rel.rfind("platform/", 0) == 0) continue;
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        ++files;
        for (const Finding& f : literals_drawn(ss.str(), keys))
            faults.push_back(rel + ":" + std::to_string(f.line) + " " + f.call + "(... \"" + f.literal + "\" ...)");
    }
    EXPECT_GT(files, 100u);
    std::string list;
    for (const std::string& f : faults) list += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts drawn without the text tables:" << list;
}

}  // namespace
}  // namespace vk
