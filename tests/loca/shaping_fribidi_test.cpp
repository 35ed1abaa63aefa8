// Every shipped Arabic and Persian text, prepared for drawing, against GNU FriBidi's shaping and
// reordering of the same text. Compared are the right-to-left characters in their drawn order (the
// letters in their presentation forms, their marks, the Arabic punctuation and the non-joiner) and
// every character drawn at all. Allowed are only the differences the import methods mean: hamza is
// drawn as U+FE80, Arabic texts lose tatweel and fathatan, Persian has no lam-alef ligature, and
// the blanks padding a text or doubled inside it are dropped. Where blanks, digits and Latin words
// stand among the neutral characters beside a right-to-left run is the import methods' own rule.
#include <fribidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loca/loca_shaping.hpp"
#include "loca/utf8.hpp"

namespace vk {
namespace {

const std::string loca_dir = std::string(VARNOK_SOURCE_DIR) + "/data/VARNOK LOCA/";

std::u32string decode(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(n);
    }
    return out;
}

// Drops blanks at both ends and makes every inner run of blanks one blank.
std::u32string without_padding(const std::u32string& s) {
    std::u32string out;
    bool blank = false;
    for (char32_t c : s) {
        if (c == U' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += U' ';
        blank = false;
        out += c;
    }
    return out;
}

// FriBidi's visual line for a right-to-left paragraph, shaped into presentation forms.
std::u32string fribidi_line(const std::u32string& text, bool arabic) {
    std::u32string t;
    for (char32_t c : text)
        if (!arabic || (c != 0x064B && c != 0x0640)) t += c;
    const auto n = static_cast<FriBidiStrIndex>(t.size());
    if (n == 0) return t;
    std::vector<FriBidiChar> s(t.begin(), t.end());
    std::vector<FriBidiCharType> types(s.size());
    std::vector<FriBidiBracketType> brackets(s.size());
    std::vector<FriBidiLevel> levels(s.size());
    std::vector<FriBidiArabicProp> joining(s.size());
    fribidi_get_bidi_types(s.data(), n, types.data());
    fribidi_get_bracket_types(s.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()), 0);
    fribidi_get_joining_types(s.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAG_SHAPE_ARAB_PRES |
                               (arabic ? FRIBIDI_FLAG_SHAPE_ARAB_LIGA : 0);
    fribidi_shape(flags, levels.data(), n, joining.data(), s.data());
    EXPECT_NE(fribidi_reorder_line(flags, types.data(), n, 0, base, levels.data(), s.data(), nullptr), 0);
    std::u32string out;
    for (FriBidiChar c : s) {
        if (c == 0xFEFF) continue;  // where a ligature took two letters into one
        out += c == 0x0621 ? char32_t{0xFE80} : static_cast<char32_t>(c);
    }
    return without_padding(out);
}

bool right_to_left(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9)) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) || c == 0x200C;
}
std::u32string right_to_left_only(const std::u32string& s) {
    std::u32string out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), right_to_left);
    return out;
}
std::u32string sorted(std::u32string s) {
    std::sort(s.begin(), s.end());
    return s;
}
std::string hex(const std::u32string& s) {
    std::ostringstream o;
    o << std::hex;
    for (char32_t c : s) o << static_cast<unsigned>(c) << ' ';
    return o.str();
}

struct Text {
    std::string key;
    std::string text;
    bool arabic;
};

// The Arabic and Persian texts of a table (settings rows aside).
std::vector<Text> texts_of(const std::string& file) {
    std::ifstream in(loca_dir + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    std::vector<Text> out;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    {
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, '\t')) header.push_back(c);
    }
    const auto col = [&](const char* name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t ar = col("Arabic"), fa = col("Persian");
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, '\t')) cells.push_back(c);
        if (cells.size() < 2 || cells[1].rfind("setting", 0) == 0) continue;
        if (ar < cells.size() && !cells[ar].empty()) out.push_back({cells[0], cells[ar], true});
        if (fa < cells.size() && !cells[fa].empty()) out.push_back({cells[0], cells[fa], false});
    }
    return out;
}

TEST(ShapingAgainstFriBidi, EveryShippedArabicAndPersianTextShapesAsFriBidiShapesIt) {
    int compared = 0;
    for (const char* table : {"Legal VRK Loca - Main.tsv", "Legal VRK Loca - Story_Dialogs.tsv"}) {
        for (const Text& t : texts_of(table)) {
            SCOPED_TRACE(std::string(table) + " " + t.key + (t.arabic ? " Arabic" : " Persian"));
            const std::u32string ours = without_padding(
                decode(apply_import_method(t.arabic ? ImportMethod::arabic : ImportMethod::persian, t.text)));
            const std::u32string theirs = fribidi_line(decode(t.text), t.arabic);
            EXPECT_EQ(hex(right_to_left_only(ours)), hex(right_to_left_only(theirs)));
            EXPECT_EQ(hex(sorted(ours)), hex(sorted(theirs))) << "the same characters are drawn";
            ++compared;
        }
    }
    EXPECT_GT(compared, 1500);
}

TEST(ShapingAgainstFriBidi, EachMendedFaultOfTheShippedTextsDrawsAsFriBidiDrawsIt) {
    struct Case {
        const char* what;
        std::u32string text;
        bool arabic;
    } cases[] = {
        // A non-joiner breaks the joining: both hehs of "stages" are final and initial, not medial.
        {"the non-joiner", U"\u0645\u0631\u062D\u0644\u0647\u200C\u0647\u0627", false},
        {"keheh's own forms", U"\u06AF\u0631\u0627\u0641\u06CC\u06A9", false},
        {"a shadda on its letter", U"\u0641\u0639\u0651\u0627\u0644", true},
        {"a number after the Arabic semicolon", U"\u062E\u0627\u0646\u0647\u061B 0 \u0628\u06CC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u32string ours = without_padding(
            decode(apply_import_method(c.arabic ? ImportMethod::arabic : ImportMethod::persian, utf8_encode(c.text))));
        EXPECT_EQ(hex(ours), hex(fribidi_line(c.text, c.arabic)));
    }
}

}  // namespace
}  // namespace vk
