#include "loca/loca_shaping.hpp"

#include <algorithm>
#include <array>

#include "loca/utf8.hpp"

namespace vk {

ImportMethod import_method_from(const std::string& name) {
    if (name == "Invert") return ImportMethod::invert;
    if (name == "Arabic") return ImportMethod::arabic;
    if (name == "Persian") return ImportMethod::persian;
    return ImportMethod::none;
}

std::string apply_import_method(ImportMethod m, const std::string& text) {
    switch (m) {
    case ImportMethod::none: return text;
    case ImportMethod::invert: return utf8_encode(import_method_invert(utf8_decode(text)));
    case ImportMethod::arabic: return utf8_encode(import_method_arabic(utf8_decode(text)));
    case ImportMethod::persian: return utf8_encode(import_method_persian(utf8_decode(text)));
    }
    return text;
}

// ---------------------------------------------------------------- reversed text

namespace {

char32_t mirror_bracket(char32_t c) {
    switch (c) {
    case U'(': return U')';
    case U')': return U'(';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    default: return c;
    }
}

bool ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::u32string loca_invert_text(std::u32string_view text) {
    std::u32string out, digits;
    out.reserve(text.size());
    for (size_t i = text.size(); i-- > 0;) {
        char32_t c = mirror_bracket(text[i]);
        if (ascii_digit(c)) {
            digits.insert(digits.begin(), c);
        } else {
            out += digits;
            digits.clear();
            out += c;
        }
    }
    out += digits;
    return out;
}

std::u32string import_method_invert(std::u32string_view text) { return loca_invert_text(text); }

std::u32string flip_brackets(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) c = mirror_bracket(c);
    return out;
}

// ---------------------------------------------------------------- Arabic

namespace {

struct ArabicRow {
    char32_t code, isolated;
    bool joins_previous, has_initial, has_medial;
};

// The 40 letters the Arabic shaping knows; the final, initial and medial forms follow the isolated
// form at +1, +2 and +3.
constexpr std::array<ArabicRow, 40> aat_alphabet{{
    {0x0621, 0xFE80, false, false, false},  // hamza
    {0x0622, 0xFE81, true, false, false},
    {0x0623, 0xFE83, true, false, false},
    {0x0624, 0xFE85, true, false, false},
    {0x0625, 0xFE87, true, false, false},
    {0x0626, 0xFE89, true, true, true},
    {0x0627, 0xFE8D, true, false, false},  // alef
    {0x0628, 0xFE8F, true, true, true},    // beh
    {0x0629, 0xFE93, true, false, false},  // teh marbuta
    {0x062A, 0xFE95, true, true, true},
    {0x062B, 0xFE99, true, true, true},
    {0x062C, 0xFE9D, true, true, true},
    {0x062D, 0xFEA1, true, true, true},
    {0x062E, 0xFEA5, true, true, true},
    {0x062F, 0xFEA9, true, false, false},  // dal
    {0x0630, 0xFEAB, true, false, false},
    {0x0631, 0xFEAD, true, false, false},
    {0x0632, 0xFEAF, true, false, false},
    {0x0633, 0xFEB1, true, true, true},  // seen
    {0x0634, 0xFEB5, true, true, true},
    {0x0635, 0xFEB9, true, true, true},
    {0x0636, 0xFEBD, true, true, true},
    {0x0637, 0xFEC1, true, true, true},
    {0x0638, 0xFEC5, true, true, true},
    {0x0639, 0xFEC9, true, true, true},
    {0x063A, 0xFECD, true, true, true},  // ghain
    {0x0641, 0xFED1, true, true, true},  // feh
    {0x0642, 0xFED5, true, true, true},
    {0x0643, 0xFED9, true, true, true},
    {0x0644, 0xFEDD, true, true, true},  // lam
    {0x0645, 0xFEE1, true, true, true},
    {0x0646, 0xFEE5, true, true, true},
    {0x0647, 0xFEE9, true, true, true},  // heh
    {0x0648, 0xFEED, true, false, false},  // waw
    {0x0649, 0xFEEF, true, false, false},  // alef maksura
    {0x064A, 0xFEF1, true, true, true},    // yeh
    {0xFEF5, 0xFEF5, true, false, false},  // lam-alef ligatures
    {0xFEF7, 0xFEF7, true, false, false},
    {0xFEF9, 0xFEF9, true, false, false},
    {0xFEFB, 0xFEFB, true, false, false},
}};

// The rows are in code-point order, so a lookup is a binary search.
static_assert(std::is_sorted(aat_alphabet.begin(), aat_alphabet.end(),
                             [](const ArabicRow& a, const ArabicRow& b) { return a.code < b.code; }));
const ArabicRow* arabic_row(char32_t c) {
    auto it = std::lower_bound(aat_alphabet.begin(), aat_alphabet.end(), c,
                               [](const ArabicRow& r, char32_t v) { return r.code < v; });
    return it != aat_alphabet.end() && it->code == c ? &*it : nullptr;
}

bool joins_following(const ArabicRow* r) { return r && r->has_initial && r->has_medial; }

bool is_alef(char32_t c) { return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627; }

char32_t lam_alef(char32_t alef) {
    switch (alef) {
    case 0x0622: return 0xFEF5;
    case 0x0623: return 0xFEF7;
    case 0x0625: return 0xFEF9;
    default: return 0xFEFB;
    }
}

}  // namespace

int get_unicode(char32_t c, int column) {
    const ArabicRow* r = arabic_row(c);
    if (!r) return -1;
    switch (column) {
    case 0: return static_cast<int>(r->code);
    case 1: return static_cast<int>(r->isolated);
    case 2: return r->joins_previous;
    case 3: return r->has_initial;
    case 4: return r->has_medial;
    default: return -1;
    }
}

namespace {
// Harakat and the other combining marks of the Arabic block: they belong to the letter before them.
bool is_arabic_mark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }
}  // namespace

bool is_arabic_character(char32_t c) {
    // The Arabic semicolon and the marks run right to left with the letters.
    return c == 0x061B || (c >= 0x061F && c <= 0x063D) || (c >= 0x0641 && c <= 0x064A) || is_arabic_mark(c) ||
           (c >= 0xFE80 && c <= 0xFEFC);
}

std::u32string adjust_foreign_text(std::u32string_view run) {
    size_t first = run.find_first_not_of(U' ');
    if (first == std::u32string_view::npos) return run.empty() ? std::u32string() : std::u32string(U" ");
    size_t last = run.find_last_not_of(U' ');
    std::u32string out;
    if (last + 1 < run.size()) out += U' ';
    bool in_blank = false;
    for (size_t i = first; i <= last; ++i) {
        if (run[i] == U' ') {
            if (!in_blank) out += U' ';
            in_blank = true;
        } else {
            out += run[i];
            in_blank = false;
        }
    }
    if (first > 0) out += U' ';
    return out;
}

std::u32string adjust_substrings(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t end = text.size();
    while (end > 0) {
        bool arabic = is_arabic_character(text[end - 1]);
        size_t start = end - 1;
        while (start > 0 && is_arabic_character(text[start - 1]) == arabic) --start;
        std::u32string_view run = text.substr(start, end - start);
        if (arabic) {
            // Reversed letter by letter, each letter's marks kept after it, so that they are drawn
            // over the letter they belong to.
            size_t k = run.size();
            while (k > 0) {
                size_t base = k - 1;
                while (base > 0 && is_arabic_mark(run[base])) --base;
                out.append(run.substr(base, k - base));
                k = base;
            }
        } else {
            out += adjust_foreign_text(run);
        }
        end = start;
    }
    return out;
}

std::u32string adjust_arabic_text(std::u32string_view text) {
    if (text.size() <= 1) return std::u32string(text);
    // 1. Lam-alef ligatures: the ligature holds the alef, which is dropped.
    std::u32string lig;
    lig.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0x0644 && i + 1 < text.size() && is_alef(text[i + 1])) {
            lig += lam_alef(text[i + 1]);
            ++i;
        } else {
            lig += c;
        }
    }
    // 2. Contextual forms from the direct neighbours; any character without a row separates.
    std::u32string shaped(lig.size(), 0);
    for (size_t i = 0; i < lig.size(); ++i) {
        char32_t c = lig[i];
        const ArabicRow* r = arabic_row(c);
        if (!r) {
            shaped[i] = c;
            continue;
        }
        if (c == 0x0621) {
            shaped[i] = r->isolated;
            continue;
        }
        // Marks are transparent to joining: the neighbours are the letters beyond them.
        size_t pi = i, ni = i + 1;
        while (pi > 0 && is_arabic_mark(lig[pi - 1])) --pi;
        while (ni < lig.size() && is_arabic_mark(lig[ni])) ++ni;
        const ArabicRow* p = pi > 0 ? arabic_row(lig[pi - 1]) : nullptr;
        const ArabicRow* n = ni < lig.size() ? arabic_row(lig[ni]) : nullptr;
        bool before = joins_following(p);
        bool after = n && n->joins_previous;
        bool forward = joins_following(r);
        if (before && after && forward) shaped[i] = r->isolated + 3;
        else if (before) shaped[i] = r->isolated + 1;
        else if (after && forward) shaped[i] = r->isolated + 2;
        else shaped[i] = r->isolated;
    }
    // 3. Visual order.
    return adjust_substrings(shaped);
}

std::u32string import_method_arabic(std::u32string_view text) {
    std::u32string kept;
    kept.reserve(text.size());
    for (char32_t c : text)
        if (c != 0x064B && c != 0x0640) kept += c;
    return flip_brackets(adjust_arabic_text(kept));
}

// ---------------------------------------------------------------- Persian

namespace {

constexpr char32_t sentinel = U'.';
constexpr char32_t placeholder = 0x263C;

struct PersianLetter {
    char32_t input, base;
    int forms;  // 4 all forms, 2 isolated and final only, 1 one form
};

constexpr PersianLetter persian_letters_unsorted[] = {
    {0x0628, 0xFE8F, 4}, {0xFE8F, 0xFE8F, 4}, {0x062A, 0xFE95, 4}, {0x062B, 0xFE99, 4},
    {0x067E, 0xFB56, 4}, {0x062C, 0xFE9D, 4}, {0x0686, 0xFB7A, 4}, {0x062D, 0xFEA1, 4},
    {0x062E, 0xFEA5, 4}, {0x0633, 0xFEB1, 4}, {0x0634, 0xFEB5, 4}, {0x0635, 0xFEB9, 4},
    {0x0636, 0xFEBD, 4}, {0x0637, 0xFEC1, 4}, {0x0638, 0xFEC5, 4}, {0x0639, 0xFEC9, 4},
    {0x063A, 0xFECD, 4}, {0x0641, 0xFED1, 4}, {0x0642, 0xFED5, 4}, {0x06A9, 0xFB8E, 4},
    {0x0643, 0xFED9, 4}, {0x06AF, 0xFB92, 4}, {0xFB96, 0xFB96, 4}, {0xFB9A, 0xFB9A, 4},
    {0xFBD3, 0xFBD3, 4}, {0x0644, 0xFEDD, 4}, {0x0645, 0xFEE1, 4}, {0x0646, 0xFEE5, 4},
    {0x0647, 0xFEE9, 4}, {0x06CC, 0xFBFC, 4}, {0x064A, 0xFBFC, 4}, {0x0626, 0xFE89, 4},
    {0x0627, 0xFE8D, 2}, {0x0622, 0xFE81, 2}, {0x0623, 0xFE83, 2}, {0xFE83, 0xFE83, 2},
    {0xFE87, 0xFE87, 2}, {0x062F, 0xFEA9, 2}, {0x0630, 0xFEAB, 2}, {0x0631, 0xFEAD, 2},
    {0x0632, 0xFEAF, 2}, {0x0698, 0xFB8A, 2}, {0x0648, 0xFEED, 2}, {0x0624, 0xFE85, 2},
    {0x0629, 0xFE93, 2}, {0xFBA4, 0xFBA4, 2}, {0xFEF5, 0xFEF5, 2}, {0xFEF9, 0xFEF9, 2},
    {0x0621, 0xFE80, 1}, {0xFE70, 0xFE70, 1}, {0xFE72, 0xFE72, 1}, {0xFE74, 0xFE74, 1},
    {0xFE76, 0xFE76, 1}, {0xFE78, 0xFE78, 1}, {0xFE7A, 0xFE7A, 1}, {0xFE7C, 0xFE7C, 1},
    {0xFE7E, 0xFE7E, 1},
};

// The letter table in input order, sorted once at compile time for binary search.
constexpr auto persian_letters = [] {
    std::array<PersianLetter, std::size(persian_letters_unsorted)> a{};
    std::copy(std::begin(persian_letters_unsorted), std::end(persian_letters_unsorted), a.begin());
    std::sort(a.begin(), a.end(), [](const PersianLetter& x, const PersianLetter& y) { return x.input < y.input; });
    return a;
}();

const PersianLetter* persian_letter(char32_t c) {
    auto it = std::lower_bound(persian_letters.begin(), persian_letters.end(), c,
                               [](const PersianLetter& l, char32_t v) { return l.input < v; });
    return it != persian_letters.end() && it->input == c ? &*it : nullptr;
}

bool is_mark(char32_t c) { return c >= 0x064B && c <= 0x065F; }

// Letters after which the next letter takes no joining form.
bool joins_no_further(char32_t c) {
    switch (c) {
    case 0x0621: case 0x0622: case 0x0623: case 0x0624: case 0x0627: case 0x062F: case 0x0630:
    case 0x0631: case 0x0632: case 0x0648: case 0x0698: case 0xFBA4: case 0xFE83: case 0xFE87:
    case 0xFEF5: case 0xFEF9:
    case 0x0629:  // teh marbuta ends a word: the letter after it starts anew
        return true;
    default:
        return false;
    }
}

// The zero-width non-joiner stands between two letters that must not join: as a neighbour it is
// no letter.
constexpr char32_t zwnj = 0x200C;

// Punctuation (the Latin range, the Arabic question mark and semicolon, the general punctuation block
// with the non-joiner and the ellipsis) stands between words: a letter beside it takes no joining form.
char32_t as_neighbour(char32_t c) {
    return (c < 255 || c == 0x061F || c == 0x061B || (c >= 0x2000 && c <= 0x206F)) ? sentinel : c;
}

}  // namespace

int vaz(char32_t previous, char32_t next) {
    int offset = 0;
    // A hamza stands alone: the letter before it takes no joining form toward it.
    if (next != sentinel && next != U' ' && next != 0x060C && next != 0x0621) offset += 2;
    if (previous != sentinel && previous != U' ' && previous != 0x060C && !joins_no_further(previous)) offset += 1;
    return offset;
}

namespace {

// The shaping walk. Blanks around the text change nothing in it (a blank neighbour and a missing one
// both read as the sentinel); they only come out as extra blanks.
std::u32string persian_walk(std::u32string_view t) {
    bool latin_only = true;
    for (char32_t c : t)
        if (c > 255) latin_only = false;

    const size_t n = t.size();
    std::u32string out;
    out.reserve(n);
    std::u32string run;  // left-to-right characters in the order the walk met them
    // Each run's placeholders stand together at the output's end until the next right-to-left
    // character, so they are filled by position: a placeholder character inside the text itself
    // is never mistaken for one.
    auto fill_run = [&](size_t before_end) {
        size_t first = out.size() - before_end - run.size();
        for (size_t k = 0; k < run.size(); ++k) out[first + k] = run[run.size() - 1 - k];
        run.clear();
    };
    // Marks met in the backward walk wait for the letter they belong to and follow it.
    std::u32string marks;
    for (size_t i = n; i-- > 0;) {
        char32_t u = t[i];
        if (is_mark(u)) {
            marks.insert(marks.begin(), u);
            continue;
        }
        // Neighbours, looking past one vowel mark on each side; none beyond the ends.
        char32_t prev = sentinel, next = sentinel;
        if (i >= 1) {
            size_t p = i - 1;
            if (!is_mark(t[p])) prev = as_neighbour(t[p]);
            else if (p >= 1) prev = as_neighbour(t[p - 1]);
        }
        if (i + 1 < n) {
            size_t q = i + 1;
            if (!is_mark(t[q])) next = as_neighbour(t[q]);
            else if (q + 1 < n) next = as_neighbour(t[q + 1]);
        }
        int offset = vaz(prev, next);

        bool rtl = true;
        size_t appended = 1;
        if (const PersianLetter* l = persian_letter(u)) {
            char32_t form = l->base;
            if (l->forms == 4) form = l->base + static_cast<char32_t>(offset);
            else if (l->forms == 2 && (offset == 1 || offset == 3)) form = l->base + 1;
            out += form;
            out += marks;
            appended += marks.size();
            marks.clear();
        } else if (u == U' ' && (prev != sentinel || next != sentinel || (i >= 1 && t[i - 1] == 0x061B) ||
                                 (i + 1 < n && t[i + 1] == 0x061B))) {
            out += U' ';
        } else if (u == zwnj || u == 0x061B) {
            // The non-joiner stays between its two letters; the Arabic semicolon runs right to left.
            out += u;
        } else {
            rtl = false;
            out += placeholder;
            if (latin_only && ascii_digit(u)) u = 0x06F0 + (u - U'0');
            run += u;
        }
        if (rtl && !run.empty()) fill_run(appended);
    }
    if (!run.empty()) fill_run(0);
    out += marks;  // marks before any letter
    return out;
}

}  // namespace

std::u32string utf8_support(std::u32string_view input) {
    std::u32string t;
    t.reserve(input.size() + 4);
    t += U"  ";
    t += input;
    t += U"  ";
    return persian_walk(t);
}

std::u32string collapse_spaces(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    bool pending_blank = false;
    for (char32_t c : text) {
        if (c == U' ') {
            pending_blank = !out.empty();
            continue;
        }
        if (pending_blank) out += U' ';
        pending_blank = false;
        out += c;
    }
    return out;
}

// The walk runs on the text without the padding: padded, the blanks would join the left-to-right
// runs at the ends and stand between a word and its bracket or neighbour once reordered.
std::u32string import_method_persian(std::u32string_view text) {
    return flip_brackets(collapse_spaces(persian_walk(text)));
}

}  // namespace vk
