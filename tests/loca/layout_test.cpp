// Line breaking, right-to-left breaking with its cache, the "@#@" pieces and box fitting, measured
// with a monospace fake (10 units a character, lines 20 apart).
#include <gtest/gtest.h>

#include <cmath>

#include "loca_support.hpp"

namespace vk {
namespace {

using test::mono_measure;
using test::u32;
using test::u8;

TEST(LocaRtlBreak, BreaksFromTheEnd) {
    TextMeasure m = mono_measure();
    // The visual string of a three-word sentence: its first word stands at the right end.
    // "ccc bbb aaa" at width 80 holds " bbb aaa" (80: the blank in front is measured too) but not
    // all three; at 70 the blank tips it over and the last word stands alone.
    EXPECT_EQ(u8(break_rtl_lines(U"ccc bbb aaa", 80, m, nullptr)), "bbb aaa\nccc");
    EXPECT_EQ(u8(break_rtl_lines(U"ccc bbb aaa", 70, m, nullptr)), "aaa\nccc bbb");
    // A single word wider than the width comes back whole, on one line.
    EXPECT_EQ(u8(break_rtl_lines(U"abcdefghij", 30, m, nullptr)), "abcdefghij");
    // An over-long last segment stays whole; the others still break before it.
    EXPECT_EQ(u8(break_rtl_lines(U"aa bb cccccccc", 50, m, nullptr)), "cccccccc\naa bb");
    // Every word on its own line at a narrow width; top line = sentence start = string end.
    EXPECT_EQ(u8(break_rtl_lines(U"c b a", 10, m, nullptr)), "a\nb\nc");
    // A text that fits is returned as it is.
    EXPECT_EQ(u8(break_rtl_lines(U"a b c", 1000, m, nullptr)), "a b c");
    EXPECT_EQ(u8(break_rtl_lines(U"", 50, m, nullptr)), "");
}

TEST(LocaRtlBreak, CacheKeepsTenTextsOldestOut) {
    TextMeasure m = mono_measure();
    int measured = 0;
    m.width = [&measured](std::u32string_view s) {
        ++measured;
        return 10.0 * static_cast<double>(s.size());
    };
    LineBreakCache cache;
    std::u32string first = U"one two three four";
    break_rtl_lines(first, 50, m, &cache);
    int cost = measured;
    ASSERT_GT(cost, 0);
    break_rtl_lines(first, 50, m, &cache);
    EXPECT_EQ(measured, cost) << "a hit measures nothing";
    EXPECT_EQ(cache.hits, 1);
    // Ten more texts push the first out; breaking it again recomputes it.
    for (int i = 0; i < 10; ++i) break_rtl_lines(U"text " + u32(std::to_string(i)), 50, m, &cache);
    EXPECT_EQ(cache.size(), LineBreakCache::capacity);
    int before = measured;
    break_rtl_lines(first, 50, m, &cache);
    EXPECT_GT(measured, before);
    // The width is part of the key on its own: width 10 with "05 a" is not width 100 with "5 a".
    LineBreakCache c2;
    std::u32string r1 = break_rtl_lines(U"5 a", 100, m, &c2);
    std::u32string r2 = break_rtl_lines(U"05 a", 10, m, &c2);
    EXPECT_EQ(u8(r1), "5 a");
    EXPECT_EQ(u8(r2), "a\n05");
}

TEST(LocaWrap, PlatformWrapping) {
    TextMeasure m = mono_measure();
    auto lines = [&](const std::string& s, double w) {
        std::vector<std::string> out;
        for (auto& l : wrap_lines(u32(s), w, m)) out.push_back(u8(l));
        return out;
    };
    EXPECT_EQ(lines("aaa bbb ccc", 70), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(lines("aaa bbb ccc", -1), (std::vector<std::string>{"aaa bbb ccc"}));
    EXPECT_EQ(lines("a\nb", -1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines("verylongword x", 30), (std::vector<std::string>{"verylongword", "x"}));
    EXPECT_TRUE(lines("", 100).empty());
    // Chinese breaks between characters, never before closing punctuation.
    EXPECT_EQ(lines("我们来玩吧，好吗", 50), (std::vector<std::string>{"我们来玩", "吧，好吗"}));
}

TEST(LocaPlan, ForcedBreakPiecesStepByWholeHeight) {
    TextMeasure m = mono_measure();
    // Mode off: "aa @#@bbb" wraps (markers included) at width 50 into two lines, so the whole text
    // is H = 40 high; the second piece is drawn 40 lower, and the text is measured as drawn.
    TextPlan p = plan_text(U"aa @#@bbb", -1, 50, false, m, nullptr);
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(u8(p.blocks[0].lines[0]), "aa ");
    EXPECT_EQ(p.blocks[1].dy, 40);
    EXPECT_EQ(p.height, 60);  // 40 + the last piece's 20
    EXPECT_EQ(p.width, 30);
    // Without markers: one wrapped block.
    TextPlan q = plan_text(U"aaa bbb", -1, 50, false, m, nullptr);
    EXPECT_EQ(q.blocks.size(), 1u);
    EXPECT_EQ(q.height, 40);
    // The separation sets the spacing of wrapped lines when the mode is off...
    EXPECT_EQ(plan_text(U"aaa bbb", 30, 50, false, m, nullptr).height, 60);
    // ...and changes nothing when it is on.
    EXPECT_EQ(plan_text(U"aaa bbb", 30, 50, true, m, nullptr).height, 40);
    EXPECT_TRUE(plan_text(U"", -1, 50, false, m, nullptr).blocks.empty());
}

TEST(LocaBoxFit, ScalesDownUntilItFits) {
    TextMeasure m = mono_measure();
    // Fits at the start scale.
    BoxFit a = fit_text_in_box(U"abc", 100, 40, 1.0, -1, false, m, nullptr);
    EXPECT_TRUE(a.fits);
    EXPECT_EQ(a.scale, 1.0);
    EXPECT_EQ(a.measurements, 1);
    // Never fits: twenty measurements, scale 0.9^20 of the start.
    BoxFit b = fit_text_in_box(U"abc", 100, 0.001, 1.2, -1, false, m, nullptr);
    EXPECT_FALSE(b.fits);
    EXPECT_EQ(b.measurements, 20);
    EXPECT_NEAR(b.scale, 1.2 * std::pow(0.9, 20), 1e-12);
    EXPECT_NEAR(b.wrap_width, 100 / b.scale, 1e-9);
}

// Boxes of the text drawers through the game: what is recorded stays inside the box.
struct LocaBoxInGame : ::testing::Test {
    test::Harness h;
    Game& g = h.g();
    void SetUp() override { loca(g).measure = mono_measure(); }
    // The recorded blocks' extent in room units, relative to the drawing position.
    double drawn_bottom() const {
        double bottom = 0;
        for (const auto& c : loca(*h.game).drawn)
            if (c.kind == LocaDrawCall::block) bottom = std::max(bottom, c.y + c.height * c.yscale);
        return bottom;
    }
};

TEST_F(LocaBoxInGame, ForcedBreakTextNeverOverflows) {
    // Three pieces: as drawn, each steps a whole-text height down. Measuring the text as one
    // wrapped block would accept a scale at which the pieces run out of the box.
    std::string text = "first line@#@second line@#@third";
    for (double box_h : {25.0, 30.0, 45.0, 90.0, 400.0}) {
        loca(g).drawn.clear();
        draw_text_in_box(g, text, 400, box_h, 1.0, -1, 0, 0, false);
        EXPECT_LE(drawn_bottom(), box_h + 1e-9) << "box height " << box_h;
        for (const auto& c : loca(g).drawn) EXPECT_LE(c.width * c.xscale, 400 + 1e-9);
    }
}

TEST_F(LocaBoxInGame, RtlModeBreaksAndOutlineFollowsAlignment) {
    arab_text_ext_ini_and_set_active(g, true);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, "ccc bbb aaa", 80, 100, 1.0, 55, 500, 300, true);
    const auto& d = loca(g).drawn;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "bbb aaa\nccc");
    EXPECT_EQ(d[0].spacing, 20) << "the separation is not used in right-to-left mode";
    EXPECT_EQ(d[1].kind, LocaDrawCall::outline);
    EXPECT_EQ(d[1].x, 500 - 40);
    EXPECT_EQ(d[1].y, 300 - 50);
    // The line-break cache is emptied whenever the mode is set.
    EXPECT_GT(loca(g).line_break_cache.size(), 0u);
    arab_text_ext_ini_and_set_active(g, false);
    EXPECT_EQ(loca(g).line_break_cache.size(), 0u);
}

TEST_F(LocaBoxInGame, ModeOffPiecesDrawnOneHeightApart) {
    arab_draw_text_ext_transformed(g, 10, 20, "aa @#@bbb", -1, 50, 2, 2, 0);
    const auto& d = loca(g).drawn;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].y, 20);
    EXPECT_EQ(d[1].y, 20 + 40 * 2);  // whole-text height 40, times the scale
    loca(g).drawn.clear();
    arab_draw_text_ext_transformed_2(g, 10, 20, "aa @#@bbb", 5, 50, 2, 2, 0);
    EXPECT_EQ(loca(g).drawn[1].y, 20 + 10 * 2 + 5);  // two lines 5 apart, scaled, plus the separation
    EXPECT_EQ(arab_string_height_ext(g, "aa @#@bbb", -1, 50), 60);
}

}  // namespace
}  // namespace vk
