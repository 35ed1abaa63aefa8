// The text drawers on the real fonts: FreeType measures headless exactly as in the window, so these
// check that what is measured is what is drawn, that every shipped language's font (with its
// fallback faces) has a glyph for every character of its texts, and that the drawers hand their
// blocks to the drawing module in its current state.
#include <gtest/gtest.h>

#include <set>

#include "loca/font_locator.hpp"
#include "loca_support.hpp"
#include "runtime/draw.hpp"
#include "runtime/font.hpp"

namespace vk {
namespace {

using test::LocaFixture;
using test::tsv;

// Loads languages through two fixtures, one over the shipped data folder and one over small tables
// written by each test, and compares measured layouts with what the drawing module records. A load
// opens the language's font and frees the one before, so a FontId of a language is good only until
// the next load. A font chosen by someone else stays current across a load, and loca_use_font
// switches back to the language's own. Recording has to be on before a draw whose record is read.
const std::string shipped_data = std::string(VARNOK_SOURCE_DIR) + "/data";

// Splits at every newline and keeps empty pieces, so the result has one entry more than there are
// newlines: "a\n" gives "a" and "", and an empty string gives one empty line. The height check of
// the box test counts on this.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return out;
        start = nl + 1;
    }
}

// A game over the shipped localisation folder.
struct LocaShippedFont : ::testing::Test {
    std::unique_ptr<test::Harness> h;
    void SetUp() override {
        HeadlessOptions o;
        o.data_dir = shipped_data;
        h = std::make_unique<test::Harness>(false, o);
        // Finds the languages of the folder; the loads and the loop over loca_list_available_text
        // need that list.
        loca_find_available(g());
    }
    Game& g() { return h->g(); }
    Draw& d() { return g().draw(); }
    void load(const std::string& language, int font_nr = 0) {
        loca_globals(g()).setting_loca_text = language;
        loca_globals(g()).setting_font_nr = font_nr;
        loca_text_load(g());
        // Makes sure the load kept the requested language and did not settle for another. A failed
        // ASSERT leaves only this helper, so the calling test goes on after it.
        ASSERT_EQ(loca_globals(g()).setting_loca_text, language);
    }
};

TEST_F(LocaShippedFont, MeasureIsTheCurrentFontsOwnAndTheTestModeReplacesIt) {
    load("English");
    FontId f = loca_font(g());
    ASSERT_TRUE(d().font_exists(f));
    EXPECT_EQ(d().font(), f) << "with no font chosen, the language's font becomes the current one";
    TextMeasure m = loca_text_measure(g());
    const std::string text = "Hello, little snail. Shall we play?";
    double w = m.width(test::u32(text));
    EXPECT_GT(w, 100);
    EXPECT_DOUBLE_EQ(w, d().string_width(text));
    EXPECT_DOUBLE_EQ(m.line_height, d().font_ptr(f)->line_height());
    // The drawers measure with it: a text is as wide as the drawing module draws it.
    EXPECT_DOUBLE_EQ(loca_string_width(g(), text), d().string_width(text));
    // One unit less than the full width forces a single break, hence two lines. The separation -1
    // stands for the font's own line height.
    EXPECT_DOUBLE_EQ(arab_string_height_ext(g(), text, -1, w - 1), 2 * m.line_height) << "one word less fits";
    // The measure follows the current font: a bigger one measures wider.
    FontId big = d().font_add(loca(g()).font_aiTalk.path, 50);
    d().set_font(big);
    EXPECT_GT(loca_text_measure(g()).width(test::u32(text)), 1.8 * w);
    // The test mode's fixed measure wins over any font.
    loca(g()).measure = test::mono_measure();
    // The 35 characters of the text give 350, although the bigger font is still the current one.
    EXPECT_DOUBLE_EQ(loca_string_width(g(), text), 10.0 * static_cast<double>(test::u32(text).size()));
}

TEST_F(LocaShippedFont, EachLoadFreesThePreviousFontAndKeepsAChosenOne) {
    load("English");
    FontId english = loca_font(g());
    load("Simplified Chinese");
    FontId chinese = loca_font(g());
    EXPECT_FALSE(d().font_exists(english));
    EXPECT_TRUE(d().font_exists(chinese));
    // The English font was current as the language's own and not as a drawer's choice, so the new
    // language's font takes its place.
    EXPECT_EQ(d().font(), chinese);
    EXPECT_EQ(loca(g()).font_aiTalk.face_index, 2) << "the simplified Chinese face of the collection";
    EXPECT_EQ(d().font_texture_page_size(), 4096) << "the language's font_texture_size";
    // A drawer that chose another font keeps it across a language change.
    FontId other = d().default_font();
    d().set_font(other);
    load("Arabic");
    // The old language's font is freed even though another font is current at the time of the
    // load.
    EXPECT_FALSE(d().font_exists(chinese));
    EXPECT_EQ(d().font(), other);
    // The explicit way back to the language's font after a drawer has chosen another.
    loca_use_font(g());
    EXPECT_EQ(d().font(), loca_font(g()));
}

TEST_F(LocaShippedFont, EveryLanguagesFontHasEveryCharacterOfItsTexts) {
    for (const std::string& lang : loca(g()).loca_list_available_text) {
        // Each language is loaded with both font settings, as the accessibility font may lack
        // characters that the normal one has.
        for (int font_nr : {0, 1}) {
            SCOPED_TRACE(lang + (font_nr ? " (accessibility font)" : ""));
            load(lang, font_nr);
            Font* f = d().font_ptr(loca_font(g()));
            ASSERT_NE(f, nullptr) << loca(g()).font_aiTalk.path;
            LocaState& s = loca(g());
            std::set<char32_t> chars;
            // Control characters below 0x20, such as the newline, are drawn by no glyph and are
            // left out. The set asks for each code point once, however often the texts use it.
            auto add = [&chars](const std::string& t) {
                for (char32_t c : test::u32(t))
                    if (c >= 0x20) chars.insert(c);
            };
            for (const auto& [key, text] : s.loca_map_text_translations) add(text);
            // The texts stand at the odd places 1, 3, 5 of a dialog's list, so the loop starts at
            // 1 and steps by 2. The entries between them are not checked.
            for (const auto& [key, list] : s.loca_map_dialog_translations)
                for (size_t i = 1; i < list.size(); i += 2) add(list[i]);
            // Collects the missing code points into one message and stops adding at about 200
            // characters, so that a wholly unsuitable font does not flood the output.
            std::string missing;
            for (char32_t c : chars)
                if (!f->glyph(c).found && missing.size() < 200) missing += " U+" + std::to_string(static_cast<uint32_t>(c));
            EXPECT_EQ(missing, "") << "code points (decimal) without a glyph in " << s.font_aiTalk.path;
        }
    }
}

TEST_F(LocaShippedFont, RightToLeftLinesFitTheirWidthInTheRealFont) {
    for (const char* lang : {"Arabic", "Persian"}) {
        load(lang);
        loca_use_font(g());
        const std::string text = loca_text(g(), "demo_story");
        for (double width : {180.0, 400.0, 700.0}) {
            SCOPED_TRACE(std::string(lang) + " at " + std::to_string(width));
            std::vector<std::string> lines = lines_of(arab_internal_insert_line_breaks_manually(g(), text, width));
            EXPECT_GT(lines.size(), 1u);
            for (const std::string& l : lines) {
                // A line of one word cannot be broken any further and may be wider than the limit,
                // so only lines with a blank are held to it.
                if (l.find(' ') != std::string::npos) {
                    EXPECT_LE(d().string_width(l), width) << l;
                }
            }
            // The lines are the visual string's pieces from its end: the sentence's start on top.
            std::string joined;
            // Joins from the last line to the first with a blank between them: lines A, B, C give
            // "C B A". Equality with the text also shows that breaking lost or doubled nothing.
            // The decrement inside the condition keeps the unsigned index from running below zero.
            for (size_t i = lines.size(); i-- > 0;) joined += lines[i] + (i ? " " : "");
            EXPECT_EQ(joined, text);
        }
    }
}

TEST_F(LocaShippedFont, BoxFittedTextStaysInsideItsBoxAsDrawn) {
    d().record(true);
    for (const char* lang : {"English", "Simplified Chinese", "Arabic", "Persian", "Russian"}) {
        load(lang);
        loca_use_font(g());
        loca_set_halign(g(), TextHAlign::left);
        loca_set_valign(g(), TextVAlign::top);
        // The height of one unscaled line, used below to work out the height of the whole block.
        const double line_h = d().string_height("M");
        const std::string text = loca_text(g(), "demo_story");
        struct Box {
            double w, h;
        };
        // The shapes differ on purpose: in the flat 1600 x 40 box the height limits the scale
        // early, while the narrow 250 x 400 box forces many breaks.
        for (Box box : {Box{900, 200}, Box{400, 120}, Box{250, 400}, Box{1600, 40}}) {
            SCOPED_TRACE(std::string(lang) + " in " + std::to_string(box.w) + " x " + std::to_string(box.h));
            d().clear_records();
            draw_text_in_box(g(), text, box.w, box.h, 1.5, -1, 100, 100, false);
            // The whole block arrives as one text record with its line breaks inside. The last
            // argument of the draw call is false, so no outline follows.
            ASSERT_EQ(d().records().size(), 1u);
            const DrawRecord& r = d().records()[0];
            ASSERT_EQ(r.kind, DrawCall::text);
            EXPECT_LE(r.xscale, 1.5);
            std::vector<std::string> lines = lines_of(r.name);
            // The font measures unscaled text, so each line is multiplied by the recorded scale
            // before it is compared. The small tolerance takes up rounding.
            for (const std::string& l : lines) EXPECT_LE(d().string_width(l) * r.xscale, box.w + 1e-6) << l;
            EXPECT_LE(static_cast<double>(lines.size()) * line_h * r.yscale, box.h + 1e-6);
            EXPECT_DOUBLE_EQ(r.x2, -1) << "the drawing module wraps nothing again";
        }
    }
}

// The drawers keep their last layouts; asked again, they answer as a fresh layout does, also after
// the language, the current font, the width, the separation or the reading direction changed.
TEST_F(LocaShippedFont, RepeatedLayoutsAnswerAsFreshOnes) {
    struct Step {
        const char* language;
        int font_size;  // 0: the language's font; -1: the default font; else its file at this size
        bool rtl;
        double width, separation;
    };
    // Neighbouring steps differ in as little as possible, such as only the width from 400 to 250,
    // so an answer kept under too few conditions shows up as wrong. The last step equals the
    // first, and the second round asks for every layout once more.
    const Step steps[] = {
        {"English", 0, false, 400, -1},           {"English", 0, false, 250, -1},
        {"English", 0, false, 400, 30},           {"English", -1, false, 400, -1},
        {"English", 40, false, 400, -1},          {"Simplified Chinese", 0, false, 400, -1},
        {"Arabic", 0, true, 400, -1},             {"Arabic", 0, false, 400, -1},
        {"English", 0, false, 400, -1},
    };
    d().record(true);
    std::string loaded;
    for (int round = 0; round < 2; ++round)
        for (const Step& st : steps) {
            SCOPED_TRACE(std::string(st.language) + " font " + std::to_string(st.font_size) +
                         (st.rtl ? " rtl" : "") + " at " + std::to_string(st.width) + ", round " +
                         std::to_string(round));
            // Loads only when the language changes. Between the two rounds English stays loaded,
            // so the first step of round two repeats the last one of round one with the same font
            // and can be answered from a kept layout.
            if (loaded != st.language) {
                load(st.language);
                loaded = st.language;
            }
            // Starts each step from the language's font, because the step before may have left
            // another one current. The two lines below then replace it where the step asks for
            // that.
            loca_use_font(g());
            if (st.font_size < 0) d().set_font(no_font);
            // Opens the same font file at another size, so that only the size sets this step apart
            // from the first one.
            if (st.font_size > 0) d().set_font(d().font_add(d().font_ptr(loca_font(g()))->path(), st.font_size));
            // Set after the load, so that the step's own direction counts. Arabic is laid out in
            // both directions with otherwise equal values.
            loca(g()).arabLineBreakModeEnabled = st.rtl;
            const std::string text = loca_text(g(), "demo_story");
            // Calls the planner directly with the same inputs, which gives the answer that the
            // drawers' kept layouts must match.
            const TextPlan fresh =
                plan_text(test::u32(text), st.separation, st.width, st.rtl, loca_text_measure(g()), nullptr);
            EXPECT_DOUBLE_EQ(arab_string_height_ext(g(), text, st.separation, st.width), fresh.height);
            EXPECT_DOUBLE_EQ(arab_string_width_ext(g(), text, st.separation, st.width), fresh.width);
            // The height 150 and the largest scale 1.5 must be the same as in the draw_text_in_box
            // call below, or the two scales cannot be compared.
            const BoxFit fit = fit_text_in_box(test::u32(text), st.width, 150, 1.5, st.separation, st.rtl,
                                               loca_text_measure(g()), nullptr);
            d().clear_records();
            draw_text_in_box(g(), text, st.width, 150, 1.5, st.separation, 100, 100, false);
            ASSERT_FALSE(d().records().empty());
            EXPECT_DOUBLE_EQ(d().records()[0].xscale, fit.scale);
        }
}

// A game over a fixture folder whose one language names a font file.
struct LocaFontFixture : ::testing::Test {
    LocaFixture f;
    void table(const std::string& font_path, const std::string& import_method = "None",
               const std::string& code = "xx") {
        // The single language stands in column 3, behind the three leading columns of each row.
        // The cells are changed before main_table writes the file, as the load reads only what is
        // on disk.
        auto rows = test::head_rows({"Only"}, {"OFFICIAL_TRANSLATION"}, {import_method});
        rows[1][3] = code;       // language_code
        rows[3][3] = font_path;  // font_path
        rows.push_back({"hello", "", "", "aaa bbb ccc"});
        f.main_table(tsv(rows));
    }
};

TEST_F(LocaFontFixture, AnUnreadableFontFileLeavesTheDefaultFont) {
    test::write_file(f.loca_dir() / "broken.ttf", "this is no font");
    table(std::string(loca_folder) + "/broken.ttf");
    f.load("Only");
    Game& g = f.game();
    // Finding the file and opening it are separate steps: the path stays filled in although the
    // font behind it could not be opened.
    EXPECT_FALSE(f.s().font_aiTalk.path.empty()) << "the file was found";
    EXPECT_EQ(loca_font(g), no_font);
    bool logged = false;
    for (const std::string& l : g.log_lines()) logged |= l.find("broken.ttf") != std::string::npos;
    EXPECT_TRUE(logged);
    // Texts are measured and drawn in the default font.
    loca_use_font(g);
    EXPECT_GT(loca_string_width(g, "aaa bbb ccc"), 0);
    EXPECT_DOUBLE_EQ(loca_string_width(g, "aaa bbb ccc"), g.draw().string_width("aaa bbb ccc"));
    g.draw().record(true);
    // At a width of 60 no two of these words fit side by side in the default font, so each gets a
    // line of its own.
    arab_draw_text_ext(g, 0, 0, "aaa bbb ccc", -1, 60);
    ASSERT_EQ(g.draw().records().size(), 1u);
    EXPECT_EQ(g.draw().records()[0].name, "aaa\nbbb\nccc");
}

TEST_F(LocaFontFixture, LanguagesGetTheFallbackFacesTheirScriptsNeed) {
    struct Case {
        const char* method;
        const char* code;
        std::vector<std::string> fallback_files;
        int cjk_face;
    };
    // A face of -1 means that no CJK fallback is expected; otherwise it is the face inside the
    // collection. The codes use both separators, as in "zh-TW" and "ko_KR", and both must be
    // understood.
    const Case cases[] = {
        {"None", "en", {}, -1},
        {"Arabic", "ar", {"NotoSansArabic-Regular.ttf"}, -1},
        {"Persian", "fa", {"NotoSansArabic-Regular.ttf"}, -1},
        {"Invert", "he", {}, -1},
        {"None", "zh-Hans", {"NotoSansCJK-Regular.ttc"}, 2},
        {"None", "zh-TW", {"NotoSansCJK-Regular.ttc"}, 3},
        {"None", "ja", {"NotoSansCJK-Regular.ttc"}, 0},
        {"None", "ko_KR", {"NotoSansCJK-Regular.ttc"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.code);
        // Every case gets a game and folder of its own, so no font or table of the case before can
        // influence the result.
        LocaFixture fx;
        auto rows = test::head_rows({"Only"}, {"OFFICIAL_TRANSLATION"}, {c.method});
        rows[1][3] = c.code;
        fx.main_table(tsv(rows));
        fx.load("Only");
        const auto& fb = fx.s().font_aiTalk.fallbacks;
        ASSERT_EQ(fb.size(), c.fallback_files.size());
        for (size_t i = 0; i < fb.size(); ++i) {
            EXPECT_EQ(std::filesystem::path(fb[i].path).filename(), c.fallback_files[i]);
            // The Arabic fallback has no expected face index in the table, so the index is
            // compared for the CJK cases only.
            if (c.cjk_face >= 0) {
                EXPECT_EQ(fb[i].face_index, c.cjk_face);
            }
        }
        // The main face (DejaVu Sans) lacks the Arabic ligature U+FDF2 and the ideograph U+4F60;
        // the fallback faces the language needs bring them.
        Font* font = fx.game().draw().font_ptr(loca_font(fx.game()));
        ASSERT_NE(font, nullptr);
        bool arabic = std::string(c.method) == "Arabic" || std::string(c.method) == "Persian";
        // Checked in both directions: the glyph must be there for Arabic and Persian and absent
        // for the others, which would also reveal a fallback given to a language that does not
        // need it.
        EXPECT_EQ(font->glyph(0xFDF2).found, arabic);
        EXPECT_EQ(font->glyph(0x4F60).found, c.cjk_face >= 0);
    }
    EXPECT_EQ(cjk_face_for("zh-HK"), 4);
    // The language part has to match as a whole. "zhx" merely begins with "zh" and gets no face,
    // just like an empty code.
    EXPECT_EQ(cjk_face_for("zhx"), -1);
    EXPECT_EQ(cjk_face_for(""), -1);
}

TEST_F(LocaFontFixture, BlocksReachTheDrawingModuleInItsState) {
    table("fonts/DejaVuSans.ttf");
    f.load("Only");
    Game& g = f.game();
    Draw& d = g.draw();
    d.record(true);
    loca_use_font(g);
    loca_set_halign(g, TextHAlign::right);
    loca_set_valign(g, TextVAlign::bottom);
    loca_set_colour(g, 0x00FF00);
    loca_set_alpha(g, 0.5);
    // The setters of the localisation module reach the drawing module's own state and not just a
    // copy beside it.
    EXPECT_EQ(d.halign(), HAlign::right);
    // One unit more than a word leaves room for "aaa" but not for a second word, whatever the
    // font's real widths are.
    double one_word = d.string_width("aaa");
    arab_draw_text_ext_transformed(g, 300, 200, "aaa bbb ccc", -1, one_word + 1, 2, 2, 10);
    draw_text_in_box(g, "aaa", 100, 50, 1, -1, 500, 400, true);
    const auto& r = d.records();
    // The first call gives one text record, and the second gives its text followed by the outline,
    // since its last argument is true.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, DrawCall::text);
    EXPECT_EQ(r[0].name, "aaa\nbbb\nccc");
    EXPECT_DOUBLE_EQ(r[0].x, 300);
    EXPECT_DOUBLE_EQ(r[0].xscale, 2);
    EXPECT_DOUBLE_EQ(r[0].angle, 10);
    EXPECT_EQ(r[0].colour, 0x00FF00u);
    EXPECT_DOUBLE_EQ(r[0].alpha, 0.5);
    EXPECT_EQ(r[1].name, "aaa");
    // The box's outline, placed by the alignment: right- and bottom-aligned text ends at (x, y).
    EXPECT_EQ(r[2].kind, DrawCall::rectangle);
    EXPECT_EQ(r[2].name, "outline");
    // The box of 100 x 50 ends at (500, 400), so it begins at 500 - 100 = 400 and 400 - 50 = 350.
    // With left and top alignment it would begin at (500, 400) instead.
    EXPECT_DOUBLE_EQ(r[2].x, 400);
    EXPECT_DOUBLE_EQ(r[2].y, 350);
    EXPECT_DOUBLE_EQ(r[2].x2, 500);
    EXPECT_DOUBLE_EQ(r[2].y2, 400);
    EXPECT_TRUE(f.s().drawn.empty()) << "outside the test mode nothing is kept";
}

}  // namespace
}  // namespace vk
