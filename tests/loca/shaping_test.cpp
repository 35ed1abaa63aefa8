// Preparation of right-to-left texts: the reversed-text, Arabic and Persian import methods.
#include <gtest/gtest.h>

#include "loca/loca_shaping.hpp"
#include "loca_support.hpp"

namespace vk {
namespace {

using test::u32;
using test::u8;

TEST(LocaInvert, ReversesWithDigitRunsAndMirroredBrackets) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"", ""},
        {"2024", "2024"},                  // digits only: unchanged
        {"12 apples", "selppa 12"},        // a leading count keeps its reading order
        {"3.14", "14.3"},                  // the runs swap around the point
        {"(word)", "(drow)"},              // brackets open towards the word
        {"a[b]{c}", "{c}[b]a"},
        {"x 1 22 333", "333 22 1 x"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(loca_invert_text(u32(c.in))), c.out) << c.in;
    // Only ASCII digits form runs: Arabic-Indic digits are reversed like any character.
    EXPECT_EQ(loca_invert_text(U"\u0661\u0662"), U"\u0662\u0661");
}

TEST(LocaInvert, FlipBrackets) {
    EXPECT_EQ(flip_brackets(U"no brackets"), U"no brackets");
    EXPECT_EQ(flip_brackets(U"("), U")");
    EXPECT_EQ(flip_brackets(U"a(b]c{"), U"a)b[c}");
}

// Arabic letters used below.
constexpr char32_t hamza = 0x0621, alef = 0x0627, beh = 0x0628, teh = 0x062A, lam = 0x0644, yeh = 0x064A,
                   meem = 0x0645, noon = 0x0646, seen = 0x0633;

TEST(LocaArabic, LetterTable) {
    EXPECT_EQ(get_unicode(beh, 1), 0xFE8F);
    EXPECT_EQ(get_unicode(alef, 3), 0);   // alef does not join forward
    EXPECT_EQ(get_unicode(hamza, 2), 0);  // hamza joins no neighbour
    EXPECT_EQ(get_unicode(0xFEFB, 1), 0xFEFB);
    EXPECT_EQ(get_unicode(U'a', 0), -1);
    EXPECT_EQ(get_unicode(0x0640, 0), -1);  // tatweel has no row
    EXPECT_TRUE(is_arabic_character(0x061F));
    EXPECT_TRUE(is_arabic_character(0xFEFC));
    EXPECT_TRUE(is_arabic_character(0x0651));   // harakat run right to left with their letters
    EXPECT_TRUE(is_arabic_character(0x061B));   // as the Arabic semicolon does
    EXPECT_FALSE(is_arabic_character(0x0660));  // Arabic-Indic digits too
    EXPECT_FALSE(is_arabic_character(0x060C));  // and the Arabic comma
}

TEST(LocaArabic, ShapingVectors) {
    struct Case { std::u32string in, out; const char* what; };
    const Case cases[] = {
        {{beh}, {beh}, "one letter comes back in its base form"},
        {{lam, alef}, {0xFEFB}, "lam-alef alone is the isolated ligature"},
        {{beh, lam, alef}, {0xFEFC, 0xFE91}, "after a forward-joining letter the ligature is final"},
        {{beh, yeh, teh}, {0xFE96, 0xFEF4, 0xFE91}, "teh final, yeh medial, beh initial"},
        {{alef, beh}, {0xFE8F, 0xFE8D}, "alef does not join forward: both isolated"},
        {{beh, hamza, beh}, {0xFE8F, 0xFE80, 0xFE8F}, "a hamza breaks the join on both sides"},
        {{beh, 0x064E, beh}, {0xFE90, 0xFE91, 0x064E}, "harakat let the letters join and follow their own letter"},
    };
    for (const Case& c : cases) EXPECT_EQ(adjust_arabic_text(c.in), c.out) << c.what;
}

TEST(LocaArabic, VisualOrderOfMixedText) {
    // "بن latin من": the second Arabic word, the Latin word in its order, the first Arabic word.
    std::u32string in = {beh, noon, U' ', U'l', U'a', U't', U'i', U'n', U' ', meem, noon};
    std::u32string want = {0xFEE6, 0xFEE3, U' ', U'l', U'a', U't', U'i', U'n', U' ', 0xFEE6, 0xFE91};
    EXPECT_EQ(import_method_arabic(in), want);
    // Several blanks between two Arabic words become one.
    EXPECT_EQ(import_method_arabic(std::u32string{beh, U' ', U' ', U' ', beh}), (std::u32string{0xFE8F, U' ', 0xFE8F}));
    // A number keeps its digit order; brackets are mirrored everywhere, inside Latin runs too.
    EXPECT_EQ(import_method_arabic(std::u32string{beh, U' ', U'1', U'2', U' ', beh}),
              (std::u32string{0xFE8F, U' ', U'1', U'2', U' ', 0xFE8F}));
    EXPECT_EQ(import_method_arabic(U"(ab)"), U")ab(");
    std::u32string bracketed = {U'(', beh, teh, U')'};
    EXPECT_EQ(import_method_arabic(bracketed), (std::u32string{U'(', 0xFE96, 0xFE91, U')'}));
}

TEST(LocaArabic, FathatanAndTatweelAreRemoved) {
    EXPECT_EQ(import_method_arabic(std::u32string{beh, 0x064B, 0x0640, teh}), (std::u32string{0xFE96, 0xFE91}));
}

TEST(LocaArabic, ForeignRunBlanksChangeSides) {
    EXPECT_EQ(adjust_foreign_text(U"   "), U" ");
    EXPECT_EQ(adjust_foreign_text(U"  ab  cd"), U"ab cd ");
    EXPECT_EQ(adjust_foreign_text(U"ab "), U" ab");
}

// Persian letters used below.
constexpr char32_t p_alef = 0x0627, p_lam = 0x0644, p_meem = 0x0645, p_seen = 0x0633, p_teh_marbuta = 0x0629,
                   p_beh = 0x0628, fatha = 0x064E, dal = 0x062F, farsi_yeh = 0x06CC, keheh = 0x06A9;

TEST(LocaPersian, ShapingVectors) {
    // seen lam alef meem: meem isolated, alef final, lam medial, seen initial; no blanks left.
    EXPECT_EQ(import_method_persian(std::u32string{p_seen, p_lam, p_alef, p_meem}),
              (std::u32string{0xFEE1, 0xFE8E, 0xFEE0, 0xFEB3}));
    // The walk itself keeps the two blanks it adds at each end.
    EXPECT_EQ(utf8_support(std::u32string{p_seen, p_lam, p_alef, p_meem}),
              (std::u32string{U' ', U' ', 0xFEE1, 0xFE8E, 0xFEE0, 0xFEB3, U' ', U' '}));
    // Teh marbuta after a forward-joining letter is final; it never takes an initial form.
    EXPECT_EQ(import_method_persian(std::u32string{p_beh, p_teh_marbuta}), (std::u32string{0xFE94, 0xFE91}));
    EXPECT_EQ(import_method_persian(std::u32string{p_teh_marbuta, p_beh}), (std::u32string{0xFE8F, 0xFE93}));  // and the beh after it starts anew
    // A vowel mark after a letter does not break the join with the next letter.
    std::u32string marked = import_method_persian(std::u32string{p_beh, fatha, p_beh});
    // The second beh is final, the first initial with its mark after it.
    EXPECT_EQ(marked, (std::u32string{0xFE90, 0xFE91, fatha}));
    // Keheh takes its own forms (not the Arabic kaf's); farsi yeh its table forms.
    EXPECT_EQ(import_method_persian(std::u32string{keheh, farsi_yeh}), (std::u32string{0xFBFD, 0xFB90}));
    // A non-joiner keeps both sides apart and stays between them.
    EXPECT_EQ(import_method_persian(std::u32string{p_beh, 0x200C, p_beh}), (std::u32string{0xFE8F, 0x200C, 0xFE8F}));
    // Dal does not join forward: the letter after it starts anew.
    EXPECT_EQ(import_method_persian(std::u32string{dal, p_beh}), (std::u32string{0xFE8F, 0xFEA9}));
}

TEST(LocaPersian, WhitespaceNeverGluesWords) {
    std::u32string word1 = {p_beh, p_beh}, word2 = {p_meem, p_meem};
    std::u32string shaped1 = {0xFE90, 0xFE91}, shaped2 = {0xFEE2, 0xFEE3};
    auto join = [](std::u32string a, const char32_t* mid, std::u32string b) { return a + mid + b; };
    // One, two or five blanks between two words leave exactly one; the padding goes.
    for (const char32_t* gap : {U" ", U"  ", U"     "})
        EXPECT_EQ(import_method_persian(join(word1, gap, word2)), shaped2 + U" " + shaped1)
            << std::u32string(gap).size() << " blanks";
    // Blanks at the ends are dropped.
    EXPECT_EQ(import_method_persian(U"  " + word1 + U"   "), shaped1);
    // A Latin word at either end keeps its order and its blank: the padding that the walk puts
    // beside it never makes it touch the Persian word.
    EXPECT_EQ(import_method_persian(U"abc " + word1), shaped1 + U" abc");
    EXPECT_EQ(import_method_persian(word1 + U" abc"), U"abc " + shaped1);
}

TEST(LocaPersian, LatinWordsAndDigits) {
    std::u32string b2 = {p_beh, p_beh}, shaped = {0xFE90, 0xFE91};
    // A Latin word inside a Persian sentence stands at the mirrored place in its own order.
    EXPECT_EQ(import_method_persian(b2 + U" hello " + b2), shaped + U" hello " + shaped);
    // In a Persian sentence ASCII digits stay ASCII, in reading order.
    EXPECT_EQ(import_method_persian(b2 + U" 12"), U"12 " + shaped);
    // A text without any character above 255 gets Persian digits and otherwise keeps its order.
    EXPECT_EQ(import_method_persian(U"level 12"), U"level \u06F1\u06F2");
    // A bracket pair around a Persian word opens towards it in the visual string.
    EXPECT_EQ(import_method_persian(U"(" + b2 + U")"), U"(" + shaped + U")");
}

TEST(LocaPersian, PlaceholderCharacterInTextSurvives) {
    // U+263C marks the walk's left-to-right slots; one in the text itself must not be filled.
    EXPECT_EQ(import_method_persian(std::u32string{p_beh, U' ', 0x263C, U'a'}), (std::u32string{0x263C, U'a', U' ', 0xFE8F}));
}

TEST(LocaShaping, ImportMethodsByName) {
    EXPECT_EQ(import_method_from("Invert"), ImportMethod::invert);
    EXPECT_EQ(import_method_from("Arabic"), ImportMethod::arabic);
    EXPECT_EQ(import_method_from("Persian"), ImportMethod::persian);
    EXPECT_EQ(import_method_from("arabic"), ImportMethod::none);
    EXPECT_EQ(apply_import_method(ImportMethod::none, "abc"), "abc");
    EXPECT_EQ(apply_import_method(ImportMethod::invert, "abc"), "cba");
    // Broken UTF-8 is replaced, never passed through half-decoded.
    EXPECT_EQ(apply_import_method(ImportMethod::invert, "a\xFF" "b"), "b\xEF\xBF\xBD" "a");
}

}  // namespace
}  // namespace vk
