// Localised text objects placed in rooms.
#include <gtest/gtest.h>

#include <cmath>

#include "loca_support.hpp"
#include "core/globals.hpp"

namespace vk {
namespace {

using test::LocaFixture;
using test::tsv;

// Places localised text objects in rooms and checks what they draw, where and at which scale. The
// fixture loads a small English table, swaps the font measure for a fixed one and supplies the
// colour and the camera centre through hooks, so that the expected numbers can be worked out by
// hand. A test opens a room with one configured instance, runs frames and reads the newest
// recorded draw call. That call exists only after something was drawn, so last() must not be used
// on an empty list.
struct LocaObjects : ::testing::Test {
    LocaFixture f;
    void set_heart(bool fixed) { f.game().state<Globals>().save_heart_fixed = fixed; }

    void SetUp() override {
        auto rows = test::head_rows({"English"}, {"OFFICIAL_TRANSLATION"});
        rows.push_back({"short", "", "", "abc"});
        rows.push_back({"wide", "", "", std::string(140, 'w')});        // 1400 units
        rows.push_back({"level_full", "", "", std::string(100, 'l')});  // 1000 units
        rows.push_back({"level_half", "", "", std::string(50, 'h')});   // 500 units
        rows.push_back({"empty", "", "", ""});
        f.main_table(tsv(rows));
        Game& g = f.game();
        // The kinds have to be known before a room or a create call uses them.
        register_loca(g);
        f.load("English");
        // Counts 10 units for a character, whatever the font: "abc" is 30 wide and the 140 letters
        // of "wide" are 1400.
        f.s().measure = test::mono_measure();
        f.s().hooks.col_ai = [](Game&) { return 0x00FF00u; };
        f.s().hooks.camera_centre = [](Game&) { return std::pair<double, double>{1000, 500}; };
    }
    // A room placing one instance of kind at (x, y) whose configuration entry sets its key.
    void room(const std::string& kind, const std::string& key, double x = 0, double y = 0) {
        Game& g = f.game();
        RoomDef r;
        r.name = "room_" + std::to_string(g.rooms().size());
        // The closing 7 ties the instance to the configuration entry set below. Both numbers must
        // stay equal, or the object gets no key.
        r.instances.push_back({kind, x, y, 1, 1, 0, 0xFFFFFF, "", 7});
        g.add_room(r);
        // The key is copied into the callback, as the caller's string may be a temporary. Only the
        // cast that fits the placed kind succeeds; both brain writings are reached through their
        // common base.
        g.set_room_config(7, [key](Instance& i) {
            if (auto* b = dynamic_cast<brain_writing*>(&i)) b->loca_key = key;
            if (auto* l = dynamic_cast<draw_text_in_level*>(&i)) l->loca_key = key;
            if (auto* t = dynamic_cast<timeline_text*>(&i)) t->keyword = key;
        });
        // The first call starts the game in the new room. A later one asks for the change and
        // applies it at once, so one test can visit several rooms.
        if (g.room() == no_room) {
            g.start(g.room_id(r.name));
        } else {
            g.goto_room(r.name);
            g.apply_room_change();
        }
    }
    const LocaDrawCall& last() { return f.s().drawn.back(); }
};

TEST_F(LocaObjects, BrainWritingsFollowTheHeart) {
    set_heart(false);
    room("draw_text_in_brain", "short");
    Game& g = f.game();
    EXPECT_TRUE(g.exists<draw_text_in_brain>());
    // The heart is not fixed yet, so this instance is gone right after its creation. The heart is
    // looked at when an instance is created: the earlier brain writing survives the change of the
    // flag below.
    g.create<draw_text_in_brain_after>(0, 0, "Instances");
    EXPECT_FALSE(g.exists<draw_text_in_brain_after>());
    set_heart(true);
    g.create<draw_text_in_brain>(0, 0, "Instances");
    g.create<draw_text_in_brain_after>(0, 0, "Instances");
    EXPECT_EQ(g.count<draw_text_in_brain>(), 1) << "only the one placed before the heart was fixed";
    EXPECT_EQ(g.count<draw_text_in_brain_after>(), 1);
}

TEST_F(LocaObjects, BrainWritingScaleAndPosition) {
    room("draw_text_in_brain", "short", 200, 100);
    f.h->frames(1, true);
    auto* b = f.game().first<draw_text_in_brain>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, "abc");
    EXPECT_EQ(b->text_width, 30);
    const LocaDrawCall& c = last();
    // The fraction may lie anywhere from 0.1 to 0.3, so the expected values are computed from the
    // instance's own. With 0.2 the scale is 2 * 1 = 2 and the position (360, 180); with 0.1 the
    // scale is 2 * 0.75 = 1.5.
    double fraction = b->parallax_move_with_cam;
    EXPECT_GE(fraction, 0.1 - 1e-9);
    EXPECT_LE(fraction, 0.3 + 1e-9);
    EXPECT_NEAR(c.xscale, 2 * (fraction / 0.2 * 0.5 + 0.5), 1e-9);  // capped at 2, then breathing
    EXPECT_NEAR(c.x, 200 + (1000 - 200) * fraction, 1e-9);
    EXPECT_NEAR(c.y, 100 + (500 - 100) * fraction, 1e-9);
    EXPECT_EQ(c.colour, 0x00FF00u);
    EXPECT_EQ(c.halign, TextHAlign::center);
    EXPECT_EQ(c.valign, TextVAlign::middle);
    EXPECT_EQ(f.game().draw().colour(), 0xFFFFFFu) << "white is restored after drawing";
}

TEST_F(LocaObjects, WideBrainWritingIsScaledDown) {
    room("draw_text_in_brain_after", "wide");
    set_heart(true);
    // The key is set after create has returned, which works because the text is looked up later
    // than that.
    f.game().create<draw_text_in_brain_after>(0, 0, "Instances")->loca_key = "wide";
    f.h->frames(1, true);
    double fraction = f.game().first<draw_text_in_brain_after>()->parallax_move_with_cam;
    // A scale of 0.5 brings the 1400 units down to 700 before the factor from the fraction is
    // applied.
    EXPECT_NEAR(last().xscale, 0.5 * (fraction / 0.2 * 0.5 + 0.5), 1e-9);
}

TEST_F(LocaObjects, FadeOutTakes919Frames) {
    room("draw_text_in_brain", "short");
    Game& g = f.game();
    f.h->frames(2);
    g.first<draw_text_in_brain>()->fadeout = 0.999;
    int frames = 0;
    // The limit of 2000 turns a writing that never disappears into a failed check instead of an
    // endless loop.
    while (g.exists<draw_text_in_brain>() && frames < 2000) {
        f.h->frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 919);
}

TEST_F(LocaObjects, MissingAndEmptyTexts) {
    room("draw_text_in_brain", "not_a_key");
    f.h->frames(1, true);
    EXPECT_EQ(last().text, "!!! not_a_key (English) !!!");
    // Removes the calls of the first room, because the last check needs a list that the empty text
    // alone could have filled.
    f.s().drawn.clear();
    room("draw_text_in_level", "empty");
    f.h->frames(2, true);
    EXPECT_TRUE(f.s().drawn.empty()) << "an empty text draws nothing";
}

TEST_F(LocaObjects, LevelTextScale) {
    struct Case { const char* key; double scale; };
    // 1000 units at 1.7 make 1700. The same target would need 3.4 for 500 units, so that text
    // stops at the cap of 2.
    for (const Case& c : {Case{"level_full", 1.7}, Case{"level_half", 2.0}}) {
        f.s().drawn.clear();
        room("draw_text_in_level", c.key, 400, 300);
        f.h->frames(1, true);
        ASSERT_FALSE(f.s().drawn.empty());
        EXPECT_NEAR(last().xscale, c.scale, 1e-9) << c.key;
        // Level texts follow the camera by a fixed 0.2, here 400 + 600 * 0.2 = 520.
        EXPECT_NEAR(last().x, 400 + (1000 - 400) * 0.2, 1e-9);
    }
}

TEST_F(LocaObjects, TimelineLabelLooksUpEveryFrame) {
    room("timeline_text", "short", 50, 60);
    f.h->frames(1, true);
    EXPECT_EQ(last().text, "abc");
    EXPECT_EQ(last().halign, TextHAlign::left);
    EXPECT_EQ(last().valign, TextVAlign::bottom);
    // Changes the loaded map directly, without a new load. A label that had kept its first text
    // would still draw "abc".
    f.s().loca_map_text_translations["short"] = "changed";
    f.h->frames(1, true);
    EXPECT_EQ(last().text, "changed");
}

TEST_F(LocaObjects, FieldsAreConfigurableByName) {
    Game& g = f.game();
    KindId k = g.kinds.find("draw_text_in_level");
    ASSERT_NE(k, no_kind);
    // Fields are found by a string, so renaming one in the registration breaks its users at run
    // time and not at compile time.
    const FieldDesc* fd = g.kinds.find_field(k, "loca_key");
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->type, FieldType::text);
    EXPECT_NE(g.kinds.find_field(g.kinds.find("timeline_text"), "keyword"), nullptr);
    EXPECT_NE(g.kinds.find_field(g.kinds.find("draw_text_in_brain_after"), "fadeout"), nullptr);
}

}  // namespace
}  // namespace vk
