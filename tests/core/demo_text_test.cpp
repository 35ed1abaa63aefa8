// The demo room's overlay takes its lines from the text tables and steps the text language with L.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "harness.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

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

TEST(DemoRoomText, LStepsThroughEveryLanguageAndItsLinesFitTheColumn) {
    test::Harness h(true);
    Game& g = h.g();
    h.system->language = "en-US";  // presets English
    g.start(g.room_id("demo_room"));
    // Squid's greeting speaks with a subtitle, which is not one of the room's own texts.
    g.state<Globals>().setting_subtitles = 0;
    Draw& d = g.draw();
    d.record(true);
    CoreServices& cs = services(g);
    const std::vector<std::string> cycle = {"Simplified Chinese", "Arabic", "Persian", "Russian", "French",
                                            "Portuguese (Brazil)", "Spanish (Spain)", "English"};
    ASSERT_EQ(g.state<Globals>().setting_loca_text, "English");
    for (const std::string& want : cycle) {
        SCOPED_TRACE(want);
        h.input->key_down(h.next_frame(), 'L');
        h.input->key_up(h.next_frame() + 1, 'L');
        d.clear_records();
        h.frames(1, true);
        ASSERT_EQ(g.state<Globals>().setting_loca_text, want);
        const bool rtl = cs.arabLineBreakModeEnabled(g);
        EXPECT_EQ(rtl, want == "Arabic" || want == "Persian");

        std::vector<DrawRecord> texts;
        for (const DrawRecord& r : d.records())
            if (r.kind == DrawCall::text && r.gui && r.name != "Varnok") texts.push_back(r);
        ASSERT_EQ(texts.size(), 4u) << "greeting, hint, language and paragraph";
        // Measured in the language's font, as they were drawn.
        FontId before = d.font();
        d.set_font(cs.font_aiTalk(g));
        std::string all;
        for (const DrawRecord& r : texts) {
            all += r.name + "\n";
            for (const std::string& line : lines_of(r.name)) EXPECT_LE(d.string_width(line) * r.xscale, 900) << line;
        }
        d.set_font(before);
        EXPECT_EQ(all.find("!!!"), std::string::npos) << "every key is in the tables: " << all;
        // The greeting and the paragraph are the tables' texts of the language. The paragraph is
        // broken into lines (at blanks, which go, or between ideographs); right-to-left lines are
        // pieces of the visual string from its end, so they read back bottom line first.
        EXPECT_EQ(texts[0].name, cs.loca_text(g, "demo_greeting"));
        auto no_blanks = [](std::string s) {
            std::erase(s, ' ');
            return s;
        };
        std::vector<std::string> lines = lines_of(texts[3].name);
        EXPECT_GT(lines.size(), 1u);
        if (rtl) std::reverse(lines.begin(), lines.end());
        std::string paragraph;
        for (const std::string& l : lines) paragraph += l;
        EXPECT_EQ(no_blanks(paragraph), no_blanks(cs.loca_text(g, "demo_story")));
        // The panel's texts stand against its left edge, or its right one for right-to-left text.
        EXPECT_DOUBLE_EQ(texts[2].x, rtl ? 1410 - 28 : 510 + 28);
        EXPECT_DOUBLE_EQ(texts[3].x, texts[2].x);
        h.frames(1);
    }
}

}  // namespace
}  // namespace vk
