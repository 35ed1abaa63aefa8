#pragma once
#include <string>
#include <string_view>

namespace vk {

// Preparation of right-to-left texts. The text drawers draw every string from left to right, one
// character after the other, so a right-to-left text is turned, once when the tables are loaded,
// into visual order and (for Arabic and Persian) into presentation-form characters. Nothing here
// runs while drawing. All functions are pure and work on code points.

// The import method named by a language's "import_method" row.
enum class ImportMethod { none, invert, arabic, persian };
// "Invert", "Arabic" and "Persian" (exact, case-sensitive); any other text is none.
ImportMethod import_method_from(const std::string& name);
// Applies the method to one UTF-8 table text. none returns the text unchanged.
std::string apply_import_method(ImportMethod m, const std::string& text);
// True for the methods that switch the right-to-left line breaking on.
inline bool import_method_is_rtl(ImportMethod m) { return m != ImportMethod::none; }

// ---- reversed text ----
// The text reversed character by character, with (), [] and {} mirrored and every maximal run of
// ASCII digits kept in its reading order at the mirrored place.
std::u32string loca_invert_text(std::u32string_view text);
std::u32string import_method_invert(std::u32string_view text);
// Exchanges ( and ), [ and ], { and } at every position; the order of characters is kept.
std::u32string flip_brackets(std::u32string_view text);

// ---- Arabic ----
// Column of the letter table for a character: 0 the code point, 1 the isolated presentation form,
// 2 "joins to the preceding letter", 3 and 4 "has an initial / a medial form" (together: joins to
// the following letter). -1 when the character has no row.
int get_unicode(char32_t c, int column);
bool is_arabic_character(char32_t c);
// Lam-alef ligatures, contextual forms, then visual order. Texts of 0 or 1 characters come back
// unchanged.
std::u32string adjust_arabic_text(std::u32string_view text);
// Visual order of a shaped text: runs of Arabic characters reversed, left-to-right runs kept, the
// runs emitted from the last to the first.
std::u32string adjust_substrings(std::u32string_view text);
// One left-to-right run as it stands in the reversed line: its end blanks change sides and each
// shrinks to one; inner runs of blanks become one; a run of blanks only becomes one blank.
std::u32string adjust_foreign_text(std::u32string_view run);
// Removes fathatan (U+064B) and tatweel (U+0640), shapes, then mirrors the brackets.
std::u32string import_method_arabic(std::u32string_view text);

// ---- Persian ----
// Form offset 0 isolated, 1 final, 2 initial, 3 medial, from the two neighbours (already turned
// into the sentinel '.' where they are no letter).
int vaz(char32_t previous, char32_t next);
// Shapes and reorders in one walk from the text's end; the result still carries the two blanks
// added at each end.
std::u32string utf8_support(std::u32string_view text);
// Drops the blanks at both ends and shortens every inner run of blanks to one blank.
std::u32string collapse_spaces(std::u32string_view text);
// utf8_support, then collapse_spaces (the padding goes, words never touch), then flip_brackets.
std::u32string import_method_persian(std::u32string_view text);

}  // namespace vk
