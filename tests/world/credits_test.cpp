// The credits: the table's modes and sections, the columns, the real-time fades, skipping,
// leaving, and the font paths the table may name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "platform/headless.hpp"
#include "core/level_table.hpp"
#include "core/room_transition.hpp"
#include "core/rooms_with_files.hpp"
#include "loca/loca.hpp"
#include "runtime/by_name.hpp"
#include "runtime/input_state.hpp"
#include "world/credits.hpp"

namespace vk {
namespace {

const std::string table_path = std::string(loca_folder) + "/" + credits_table_file;

// The credits room entered through the real setup with a table of the test's, written to the user
// folder (read before the shipped one), in a credits mode.
struct CreditsRoom {
    test::Harness h{true};
    Game& g = h.g();
    explicit CreditsRoom(const std::vector<std::string>& table, int mode = 1) {
        if (!table.empty()) {
            EXPECT_TRUE(g.files().write_lines(table_path, table));
        }
        // Through the start-up room, as the game starts (the controller that reads the keys
        // exists), then into the credits in the mode asked for.
        start_run(g, g.room_id("EndGameCredits"));
        g.state<Globals>().credits_mode = mode;
        g.goto_room(g.room_id("EndGameCredits"));
        g.apply_room_change();
    }
    credits_renderer* r() { return g.first<credits_renderer>(); }
    // Frames of real time: the test's clock moves one nominal frame period before each.
    void frames(int n, bool draw = false) {
        auto* clock = static_cast<FakeClock*>(g.backend.clock.get());
        for (int i = 0; i < n; ++i) {
            clock->advance_us(1000000 / 60);
            h.frames(1, draw);
        }
    }
    void press(int key) {
        const int f = h.next_frame();
        h.input->key_down(f, key);
        h.input->key_up(f + 1, key);
    }
    // The room a named room is entered as (a room without a file yet leads on).
    std::string entered_as(const std::string& name) {
        const RoomDef* d = g.room_def(room_to_enter(g, g.room_id(name)));
        return d ? d->name : "?";
    }
    // Where the credits fade to, or "" while no fade runs.
    std::string fading_to() {
        auto* t = g.first<level_transition>();
        if (!t) return "";
        const RoomDef* d = g.room_def(t->target_room);
        return d ? d->name : "?";
    }
};

std::string line(const std::string& mode, const std::string& font, const std::string& text) {
    return mode + "\t" + font + "\t\t" + text;
}
const std::string F = "fonts/NotoSans-Regular.ttf";
std::string section_end(const std::string& mode = "") { return mode + "\tNEW_SECTION\t\t"; }

TEST(CreditsRoll, EachModeKeepsItsOwnAndTheCommonLinesAndDropsBadModeCells) {
    test::Harness h(true);
    const std::vector<std::string> table = {
        line("", F, "all"),       line("0", F, "menu"),   line("1", F, "ending"),
        line("2", F, "heart"),    line("3", F, "three"),  line("x", F, "bad"),
        line(" 1", F, "spaced"),  "1\tTRANSLATE\t\tcredits_header_tools\textra\tcells",
    };
    const std::vector<std::vector<std::string>> expected = {
        {"all", "menu"}, {"all", "ending", loca_text(h.g(), "credits_header_tools")}, {"all", "heart"}};
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<std::string> texts;
        for (const CreditsLine& l : credits_keep_lines(h.g(), table, mode)) texts.push_back(l.text);
        EXPECT_EQ(texts, expected[static_cast<size_t>(mode)]) << "mode " << mode;
    }
}

TEST(CreditsRoll, ColumnsHoldElevenNamesEachAndTheSearchAlwaysEnds) {
    // n counts the header too.
    EXPECT_EQ(credits_columns(1, 1080), 1);
    EXPECT_EQ(credits_columns(12, 1080), 1) << "11 names fit one column";
    EXPECT_EQ(credits_columns(13, 1080), 2) << "12 names take two columns of 6";
    EXPECT_DOUBLE_EQ(credits_section_height(13, 2), 7 * 70 + 40);
    EXPECT_DOUBLE_EQ(credits_section_height(1, 1), 70);
    // A room too low for any column count: one name per column, never an endless search.
    EXPECT_EQ(credits_columns(6, 100), 5);
}

TEST(CreditsRoll, FontPathsStayInsideTheGamesFolders) {
    const std::pair<const char*, bool> cases[] = {
        {"fonts/NotoSans-Regular.ttf", true}, {"fonts/NotoSansCJK-Regular.ttc#2", true},
        {"my_fonts/a.ttf", true},             {"/etc/passwd", false},
        {"../secret.ttf", false},             {"fonts/../../x.ttf", false},
        {"fonts/..", false},                  {"C:/Windows/arial.ttf", false},
        {"fonts\\a.ttf", false},              {"", false},
        {"fonts/a..b.ttf", true},
    };
    for (auto [path, ok] : cases) EXPECT_EQ(credits_font_path_allowed(path), ok) << path;
}

TEST(CreditsRoll, SectionsRunByRealTimeAndTheLastOneLeaves) {
    CreditsRoom c({line("", "TRANSLATE", "credits_header_tools"), line("", F, "a"), section_end(),
                   line("", F, "short"), section_end(), section_end(), line("", F, "never shown")});
    ASSERT_NE(c.r(), nullptr);
    EXPECT_EQ(c.r()->i_names_count, 2);
    EXPECT_EQ(c.r()->fade_time, credits_fade_time_long) << "a translated line makes the section long";
    EXPECT_EQ(c.g.count<backcred>(), 20);
    c.frames(1);
    EXPECT_DOUBLE_EQ(c.r()->fade_timer, 0) << "the first frame after preparing does not advance";
    c.frames(10);
    EXPECT_NEAR(c.r()->fade_timer, 10, 0.01) << "one frame period of real time per frame";
    {   // a slow frame of 50 ms counts three frames
        static_cast<FakeClock*>(c.g.backend.clock.get())->advance_us(50000 - 1000000 / 60);
        c.frames(1);
        EXPECT_NEAR(c.r()->fade_timer, 13, 0.01);
    }
    c.frames(credits_fade_time_long);
    EXPECT_EQ(c.r()->i_names_count, 1) << "the one-line section: its header alone";
    EXPECT_EQ(c.r()->fade_time, credits_fade_time_short);
    c.frames(credits_fade_time_short + 2);
    EXPECT_EQ(c.r()->i_names_count, 0) << "two NEW_SECTION lines in a row: an empty section";
    c.frames(credits_fade_time_short + 2);
    EXPECT_EQ(c.fading_to(), c.entered_as("T_01_first_contact")) << "no section left: the credits leave (a new game)";
}

TEST(CreditsRoll, JumpEndsASectionAtOnceAndClearsTheShapes) {
    CreditsRoom c({line("", F, "one"), section_end(), line("", F, "two"), line("", F, "x"), section_end()});
    c.frames(5);
    ASSERT_EQ(c.r()->i_names_count, 1);
    c.press(vkey::space);
    c.frames(2);
    EXPECT_EQ(c.r()->i_names_count, 2) << "the next section";
    EXPECT_EQ(c.g.count<backcred>(), 20) << "the old shapes gone at once, the new ones there";
    for (backcred* b : c.g.all<backcred>()) EXPECT_FALSE(b->fadeout);
}

TEST(CreditsRoll, ModeTwoWaitsIsWhiteAndHasNoShapes) {
    CreditsRoom c({line("", F, "one"), section_end(), line("", F, "two"), section_end()}, 2);
    EXPECT_EQ(c.r()->delaybeforestarting, 180);
    EXPECT_EQ(c.r()->texttcol, 0xFFFFFFu);
    EXPECT_EQ(c.g.count<backcred>(), 0);
    EXPECT_TRUE(exists_named(c.g, "music_FINALcredits"));
    c.frames(100);
    EXPECT_DOUBLE_EQ(c.r()->fade_timer, 0) << "nothing runs during the wait";
}

TEST(CreditsRoll, TheThreeWaysOut) {
    {   // the second ending
        CreditsRoom c({line("", F, "one"), section_end()}, 2);
        c.press(vkey::escape);
        c.frames(2);
        EXPECT_EQ(c.fading_to(), c.entered_as("end_of_game_story_file"));
    }
    {   // from the menu on a new game: the first room
        CreditsRoom c({line("", F, "one"), section_end()}, 0);
        c.press(vkey::escape);
        c.frames(2);
        EXPECT_EQ(c.fading_to(), c.entered_as("T_01_first_contact"));
    }
    {   // the first room beaten: the level select
        CreditsRoom c({line("", F, "one"), section_end()}, 0);
        level_dat_set_beaten_on_diff(c.g, c.g.room_id("T_01_first_contact"), 0);
        c.press(vkey::escape);
        c.frames(2);
        EXPECT_EQ(c.fading_to(), c.entered_as("level_select"));
    }
}

TEST(CreditsRoll, ARefusedOrMissingFontDrawsInTheSharedFont) {
    CreditsRoom c({line("", "/etc/passwd", "abs"), line("", "fonts/no_such_font.ttf", "missing"), section_end()});
    ASSERT_EQ(c.r()->i_names_count, 2);
    EXPECT_EQ(c.r()->map_fontpath_to_font.at("/etc/passwd"), no_font);
    EXPECT_EQ(c.r()->map_fontpath_to_font.at("fonts/no_such_font.ttf"), no_font);
    c.frames(3, true);  // drawn without a stop
    EXPECT_NE(c.r(), nullptr);
}

TEST(CreditsRoll, TheShippedTableEndsInEveryMode) {
    for (int mode = 0; mode < 3; ++mode) {
        CreditsRoom c({}, mode);
        ASSERT_NE(c.r(), nullptr);
        EXPECT_TRUE(c.r()->table_found);
        EXPECT_GT(c.r()->i_names_count, 0);
        bool left = false;
        for (int k = 0; k < 20000 && !left; ++k) {
            c.frames(1);
            left = !c.fading_to().empty();
        }
        EXPECT_TRUE(left) << "mode " << mode;
    }
}

}  // namespace
}  // namespace vk
