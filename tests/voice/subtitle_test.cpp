// Subtitles: the edge chosen by the setting and by the snail, the distance from the edge, the outline.
#include <gtest/gtest.h>

#include "voice/subtitles.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// The steps share one room and one spoken line, and the chosen edge carries over from each step to
// the next, so their order matters. Target 2 goes with yypos 0, the top, and target 1 with yypos
// 1, the bottom.
TEST(Subtitles, TheAutomaticEdgeFollowsTheSnail) {
    struct Step {
        const char* what;
        double y;         // the snail's y in a view from 0 to 1080
        // -1 means not dead and not won. The last two steps differ only in active_time, 30 against
        // 31, which pins the limit: the switch needs more than 30.
        double dead, victory, active_time;
        int target_after;  // auto_subtitle_target_pos
        int yypos;
    } steps[] = {
        {"a run starts at the top", 540, -1, -1, 100, 2, 0},
        {"the snail in the bottom band does not move a top subtitle", 1060, -1, -1, 100, 2, 0},
        {"the snail in the top band sends it down", 30, -1, -1, 100, 1, 1},
        {"it stays down while the snail is in the middle", 540, -1, -1, 100, 1, 1},
        {"dead: no switch", 1060, 5, -1, 100, 1, 1},
        {"won: no switch", 1060, -1, 3, 100, 1, 1},
        {"30 frames of play or less: no switch", 1060, -1, -1, 30, 1, 1},
        {"the snail in the bottom band sends it up", 1060, -1, -1, 31, 2, 0},
    };
    VoiceRoom r;
    r.text("talk");
    ASSERT_TRUE(aivl_play(r.g, "talk", 3));
    aivl_parent& l = *r.lines().front();
    // The view is pinned so that the steps' y values fall where they say: 1060 is 20 above the
    // lower edge, 30 is just below the upper one.
    r.g.view().y = 0;
    r.g.view().h = 1080;
    for (const Step& s : steps) {
        player* p = r.p();
        p->y = s.y;
        p->dead = s.dead;
        p->victory = s.victory;
        p->active_time = s.active_time;
        SubtitlePlacement out;
        ASSERT_TRUE(place_subtitle(r.g, l, "One line.", out)) << s.what;
        EXPECT_EQ(r.gl().auto_subtitle_target_pos, s.target_after) << s.what;
        EXPECT_EQ(l.yypos, s.yypos) << s.what;
    }
}

// Scale is 0.9 times the size setting and the outline 4 times the scale: size 0.5 gives 0.45 and
// 1.8.
TEST(Subtitles, SettingsSizeAndDistanceFromTheEdge) {
    VoiceRoom r;
    r.text("talk");
    ASSERT_TRUE(aivl_play(r.g, "talk", 3));
    aivl_parent& l = *r.lines().front();
    struct Case {
        int setting;
        double size;
        int yypos;
        double scale, outline;
    } cases[] = {{1, 1, 1, 0.9, 3.6}, {2, 1, 0, 0.9, 3.6}, {1, 0.5, 1, 0.45, 1.8}, {2, 1.5, 0, 1.35, 5.4}};
    for (const Case& c : cases) {
        r.gl().setting_subtitles = c.setting;
        r.gl().setting_subtitle_size = c.size;
        SubtitlePlacement out;
        ASSERT_TRUE(place_subtitle(r.g, l, "One line.", out));
        EXPECT_EQ(out.yypos, c.yypos);
        EXPECT_NEAR(out.scale, c.scale, 1e-9);
        EXPECT_NEAR(out.outline, c.outline, 1e-9);
        // The wrap is in unscaled text units, so it is multiplied by the scale to get screen
        // width: 1570 at size 1, 1435 at size 0.5.
        EXPECT_NEAR(out.wrap * out.scale, 1300 + 600 * c.scale / 2, 1e-6) << "the wrapped width on screen";
        const double h = arab_string_height_ext(r.g, "One line.", -1, out.wrap) * out.scale;
        // The text's middle stands half its height plus 60 from the chosen edge. A text 100 high
        // has its middle at 110 for the top, or at 970 for the bottom.
        const double m = h * 0.5 + 60;
        EXPECT_NEAR(c.yypos == 0 ? out.y : 1080 - out.y, m, 1e-9);
    }
    // A taller text keeps its middle further from the edge.
    r.gl().setting_subtitles = 1;
    // The loop above left the size at 1.5. With the bottom edge chosen, further from the edge
    // means a smaller y.
    r.gl().setting_subtitle_size = 1;
    std::string many;
    for (int k = 0; k < 60; ++k) many += "many words ";
    SubtitlePlacement one, tall;
    place_subtitle(r.g, l, "One line.", one);
    place_subtitle(r.g, l, many, tall);
    EXPECT_LT(tall.y, one.y);
    // A text taller than the screen less both margins stands in the middle, top or bottom alike.
    std::string huge;
    for (int k = 0; k < 2000; ++k) huge += "many words ";
    for (int where : {0, 1}) {
        r.gl().setting_subtitles = where == 1 ? 1 : 2;
        SubtitlePlacement out;
        place_subtitle(r.g, l, huge, out);
        // Proves the text is past the limit of 960. At exactly 960 the margin rule already gives
        // 480 + 60 = 540 from either edge; beyond that it would push the middle past the centre.
        ASSERT_GT(arab_string_height_ext(r.g, huge, -1, out.wrap) * out.scale, 1080 - 120);
        EXPECT_DOUBLE_EQ(out.y, 540) << where;
    }
}

TEST(Subtitles, NoPlayerNoSubtitleAndTheOutlineIsDrawnEightTimes) {
    VoiceRoom r;
    r.text("talk");
    ASSERT_TRUE(aivl_play(r.g, "talk", 3));
    aivl_parent& l = *r.lines().front();
    loca(r.g).record_drawn = true;
    draw_subtitle(r.g, l, "Hello.", 0xFFFFFF);
    ASSERT_EQ(loca(r.g).drawn.size(), 9u);
    // The eight black copies come first, so the coloured text in the ninth entry lies over them.
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(loca(r.g).drawn[k].colour, 0u);
    EXPECT_EQ(loca(r.g).drawn[8].colour, 0xFFFFFFu);
    EXPECT_EQ(loca(r.g).drawn[8].x, 960);
    // Emptied so that anything found after the next draw could only come from the call made
    // without a player.
    loca(r.g).drawn.clear();
    r.p()->instance_destroy();
    r.g.commit();
    draw_subtitle(r.g, l, "Hello.", 0xFFFFFF);
    EXPECT_TRUE(loca(r.g).drawn.empty());
}

}  // namespace
}  // namespace vk
