// The drawing helpers that go straight to the drawing module, read back from its recorder.
#include <gtest/gtest.h>

#include "core/draw_helpers.hpp"
#include "harness.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

// Recording is switched on before each test body, so the records hold the calls that the helper
// under test makes. A test reads them back by kind with of().
struct DrawHelpersRecorded : ::testing::Test {
    test::Harness h{true};
    Game& g = h.g();
    Draw& d = g.draw();
    void SetUp() override { d.record(true); }
    // Returns copies in the order of drawing, which lets the tests index them by layer: a later
    // record lies over an earlier one.
    std::vector<DrawRecord> of(DrawCall kind) const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : d.records())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
};

TEST_F(DrawHelpersRecorded, OutlineTextIsEightOffsetCopiesThenTheText) {
    d.set_halign(HAlign::center);
    draw_outline_text(g, 100, 200, "Ready", 1.5, 2, 0x000000, 0x00FFFF);
    auto texts = of(DrawCall::text);
    ASSERT_EQ(texts.size(), 9u);
    // The order is checked along with the offsets. The main text has to be the ninth record, since
    // a copy drawn after it would cover part of it with the outline colour.
    const double offsets[8][2] = {{2, 2}, {-2, -2}, {0, 2}, {2, 0}, {0, -2}, {-2, 0}, {-2, 2}, {2, -2}};
    for (size_t i = 0; i < 9; ++i) {
        const DrawRecord& r = texts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.name, "Ready");
        EXPECT_DOUBLE_EQ(r.x, 100 + (i < 8 ? offsets[i][0] : 0));
        EXPECT_DOUBLE_EQ(r.y, 200 + (i < 8 ? offsets[i][1] : 0));
        EXPECT_DOUBLE_EQ(r.xscale, 1.5);
        EXPECT_DOUBLE_EQ(r.yscale, 2);
        EXPECT_DOUBLE_EQ(r.angle, 0);
        EXPECT_EQ(r.colour, i < 8 ? 0x000000u : 0x00FFFFu);
    }
    EXPECT_EQ(d.colour(), 0x00FFFFu) << "the text colour stays current";
    EXPECT_EQ(d.halign(), HAlign::center) << "the caller's alignment is used, not changed";
}

TEST_F(DrawHelpersRecorded, SquareIsAFilledRectangleInTheCurrentColour) {
    d.set_colour(0x123456);
    draw_square(g, 10, 20, 30, 40);
    auto rects = of(DrawCall::rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].name, "") << "filled, not an outline";
    EXPECT_DOUBLE_EQ(rects[0].x, 10);
    EXPECT_DOUBLE_EQ(rects[0].y, 20);
    // The helper takes a size, but the record holds the far corner: 10 + 30 = 40 across and 20 +
    // 40 = 60 down.
    EXPECT_DOUBLE_EQ(rects[0].x2, 40);
    EXPECT_DOUBLE_EQ(rects[0].y2, 60);
    EXPECT_EQ(rects[0].colour, 0x123456u);
}

TEST_F(DrawHelpersRecorded, StylizedSquareNestsThreeGreysAndLeavesWhite) {
    d.set_colour(0x0000FF);
    draw_stylized_square(g, 100, 50, 200, 80, 5);
    auto rects = of(DrawCall::rectangle);
    ASSERT_EQ(rects.size(), 3u);
    struct Want {
        double x1, y1, x2, y2;
        uint32_t grey;
    };
    // Each square is inset by the border of 5 on all four sides: x runs 100 to 300, then 105 to
    // 295, then 110 to 290. The largest must come first or it would hide the others.
    const Want want[] = {{100, 50, 300, 130, 0x707070}, {105, 55, 295, 125, 0x555555}, {110, 60, 290, 120, 0x363636}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(rects[i].x, want[i].x1);
        EXPECT_DOUBLE_EQ(rects[i].y, want[i].y1);
        EXPECT_DOUBLE_EQ(rects[i].x2, want[i].x2);
        EXPECT_DOUBLE_EQ(rects[i].y2, want[i].y2);
        EXPECT_EQ(rects[i].colour, want[i].grey);
    }
    // Red was current before the call and is not restored, so a caller that goes on drawing must
    // set its own colour again.
    EXPECT_EQ(d.colour(), 0xFFFFFFu);
}

TEST_F(DrawHelpersRecorded, RectanglesAndLinesAreTheSquareSpriteTinted) {
    draw_rectangle_with_border(g, 500, 300, 100, 50, 0x00FF00, 0.5, 3, 0xFF0000);
    draw_line_sprite_a(g, 0, 0, 100, 0, 4, 0x0000FF, 0.25);
    auto sprites = of(DrawCall::sprite);
    // One fill, four border strips and one line make six, in that order, so index 0 is the fill, 1
    // to 4 the border and 5 the line.
    ASSERT_EQ(sprites.size(), 6u);
    for (const DrawRecord& r : sprites) EXPECT_EQ(r.name, spr_square);
    EXPECT_DOUBLE_EQ(sprites[0].xscale, 50);  // the 2-unit square over the 100 by 50 fill
    EXPECT_DOUBLE_EQ(sprites[0].yscale, 25);
    EXPECT_EQ(sprites[0].colour, 0x00FF00u);
    EXPECT_DOUBLE_EQ(sprites[0].alpha, 0.5);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(sprites[static_cast<size_t>(i)].colour, 0xFF0000u);
        EXPECT_DOUBLE_EQ(sprites[static_cast<size_t>(i)].alpha, 1) << "the border is opaque";
    }
    EXPECT_DOUBLE_EQ(sprites[5].alpha, 0.25);
    // The line's sprite is placed at the middle of its segment, (0 + 100) / 2 = 50, and not at its
    // start.
    EXPECT_DOUBLE_EQ(sprites[5].x, 50);
}

}  // namespace
}  // namespace vk
