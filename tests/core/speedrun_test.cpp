/*
 * Covers the three speedrun timers from their text form through their counting to their rows on
 * screen. The tests set the snail's speed or the timer globals, run frames with a chosen real
 * duration in microseconds, and compare the seconds that were added. Outside a fade a started
 * timer adds real time; during one it adds a nominal frame, and on the way into the credits the
 * values are held. The display tests record the GUI text of one drawn frame and read back the
 * rows' text, place and size.
 */
#include "core/speedrun.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "progress_world.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

// Time is cut, not rounded: 59.999 gives 00:59 and .99. Hours appear from 3600 seconds on, without
// a leading zero. Negative, NaN and infinite times read as zero, and the hours stop at 1000000000,
// where 3.6e20 seconds would otherwise be 1e17 hours.
TEST(TimerText, WholeSecondsAndHundredths) {
    struct Case {
        double t;
        const char* whole;
        const char* hundredths;
    } cases[] = {
        {0, "00:00", ".00"},          {59.999, "00:59", ".99"},     {61.5, "01:01", ".50"},
        {3599.99, "59:59", ".99"},    {3600, "1:00:00", ".00"},     {36005, "10:00:05", ".00"},
        {-5, "00:00", ".00"},         {NAN, "00:00", ".00"},        {INFINITY, "00:00", ".00"},
        {3.6e20, "1000000000:00:00", ".00"},  // a damaged save cannot make the text run on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(return_timer_string(c.t), c.whole);
        EXPECT_EQ(return_timer_string_ms(c.t), c.hundredths);
    }
}

TEST(SpeedrunTimers, AFreshRunStartsAtTheFirstSidewaysMoveAndThenRunsInRealTime) {
    ProgressWorld w;
    w.start("A_03_hello_spikes");
    w.empty_room();
    test::test_snail* s = w.snail();
    Globals& gl = w.gl();
    s->vspeed = 3;  // falling is no start
    // Thirty frames of 20000 microseconds let 0.6 seconds go by uncounted.
    w.frames(30, 20000);
    EXPECT_EQ(gl.save_speedrun_timer_game, 0);
    s->vspeed = 0;
    s->hspeed = 2;
    w.frames(1, 20000);
    // The frame in which the sideways move is seen counts in full.
    EXPECT_NEAR(gl.save_speedrun_timer_game, 0.02, 1e-9);
    s->hspeed = 0;
    // Started, the timers run on with the real time of each frame, the snail moving or not.
    w.frames(10, 50000);
    // The first 0.02 plus ten frames of 0.05 seconds.
    EXPECT_NEAR(gl.save_speedrun_timer_game, 0.52, 1e-9);
    EXPECT_NEAR(gl.save_speedrun_timer_chapter, 0.52, 1e-9);
    EXPECT_NEAR(gl.save_speedrun_timer_level, 0.52, 1e-9);
}

TEST(SpeedrunTimers, NoStartInTheExcludedRoomsOrWithoutAPlayer) {
    for (const char* room : {"main_menu_dark", "difficulty_select", "menu", "level_select"}) {
        SCOPED_TRACE(room);
        ProgressWorld w;
        w.start(room);
        // A sideways speed would start the timers in a level, so in these two rooms it is the room
        // that holds them back. The other two run with no snail placed.
        if (std::string(room) == "main_menu_dark" || std::string(room) == "difficulty_select") w.snail()->hspeed = 3;
        w.frames(20);
        EXPECT_EQ(w.gl().save_speedrun_timer_game, 0);
    }
}

TEST(SpeedrunTimers, DuringAFadeASlowFrameAddsOneNominalFrame) {
    ProgressWorld w;
    w.start("A_03_hello_spikes");
    w.snail();
    Globals& gl = w.gl();
    // A time above zero stands for a run under way, so no sideways move is needed here.
    gl.save_speedrun_timer_game = 10;
    w.frames(1);
    fade_to_room(w.g, w.id("A_04_parcour"));
    double before = gl.save_speedrun_timer_game;
    w.frames(1, 100000);  // a tenth of a second
    EXPECT_NEAR(gl.save_speedrun_timer_game - before, 1.0 / 60, 1e-9);
    // At double speed the nominal frame is half as long.
    w.g.set_game_speed(2);
    before = gl.save_speedrun_timer_game;
    // These 3 ms are shorter than the nominal 1/120 second, about 8.3 ms, and still the nominal
    // step is added: it replaces the real time and is not just an upper limit on it.
    w.frames(1, 3000);
    EXPECT_NEAR(gl.save_speedrun_timer_game - before, 1.0 / 120, 1e-9);
}

TEST(SpeedrunTimers, AFadeIntoTheCreditsStopsThemAtTheValuesItBeganWith) {
    ProgressWorld w;
    w.all_rooms_made();
    w.start("S_15_after_final_boss");
    w.snail();
    Globals& gl = w.gl();
    // Three different values, so that a timer put back from another one's value would show.
    gl.save_speedrun_timer_game = 5000;
    gl.save_speedrun_timer_chapter = 700;
    gl.save_speedrun_timer_level = 90;
    fade_to_room(w.g, w.id("EndGameCredits"));
    // Each step of the fade puts them back; only the frame's own real time is added after it.
    w.frames(20, 40000);
    // Twenty frames of 0.04 seconds would reach 5000.8 if they added up; what remains is the last
    // frame's share.
    EXPECT_NEAR(gl.save_speedrun_timer_game, 5000.04, 1e-9);
    w.run_fade();
    ASSERT_EQ(w.g.room_name(), "EndGameCredits");
    w.frames(30, 40000);
    EXPECT_EQ(gl.save_speedrun_timer_game, 5000);
    EXPECT_EQ(gl.save_speedrun_timer_chapter, 700);
    EXPECT_EQ(gl.save_speedrun_timer_level, 90);
}

struct Drawn {
    std::string text;
    double x, y, size;
};

// The timer texts (whole seconds only) the controller draws in one frame's GUI pass.
std::vector<Drawn> live_timers(ProgressWorld& w) {
    Draw& d = w.g.draw();
    d.record(true);
    d.clear_records();
    // One drawn frame per call, which also advances the game and the fading of the rows.
    w.g.frame(true);
    std::vector<Drawn> out;
    // The colon selects the whole-second texts, as hundredths such as .50 have none. It also
    // proves the text is not empty before its first character is read.
    for (const DrawRecord& r : d.records())
        if (r.gui && r.kind == DrawCall::text && r.name.find(':') != std::string::npos && r.name[0] != '.')
            out.push_back({r.name, r.x, r.y, r.xscale});
    d.record(false);
    return out;
}

// Rows keep the order game, chapter, level. A row switched off leaves no gap: the next one moves
// up and takes its larger size.
TEST(SpeedrunDisplay, RowsBySwitchOrderAndSize) {
    struct Case {
        bool game, chapter, level;
        std::vector<std::string> texts;
        std::vector<double> sizes;
    } cases[] = {
        {false, false, true, {"00:30"}, {1.2}},
        {true, false, true, {"1:00:00", "00:30"}, {1.2, 1.0}},
        {true, true, true, {"1:00:00", "01:01", "00:30"}, {1.2, 1.0, 0.8}},
        {false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + std::to_string(c.chapter) + std::to_string(c.level));
        ProgressWorld w;
        w.start("A_03_hello_spikes");
        w.snail();
        w.frames(1, 0);
        Globals& gl = w.gl();
        gl.setting_speedrun_timer_game = c.game;
        gl.setting_speedrun_timer_chapter = c.chapter;
        gl.setting_speedrun_timer_level = c.level;
        gl.save_speedrun_timer_game = 3600;
        gl.save_speedrun_timer_chapter = 61.5;
        gl.save_speedrun_timer_level = 30;
        // The clock stands still from the measured frame on, so the values stay as set.
        std::vector<Drawn> got = live_timers(w);
        ASSERT_EQ(got.size(), c.texts.size());
        double y = speedrun_rows_top(w.g), size = 1.2;
        for (size_t i = 0; i < got.size(); ++i) {
            // With three rows the offsets from the top are 35 x 1.2 + 25 = 67, then 60 more for
            // 127, then 53 more for 180.
            y += 35 * size + 25;
            EXPECT_EQ(got[i].text, c.texts[i]);
            EXPECT_DOUBLE_EQ(got[i].size, c.sizes[i]);
            EXPECT_DOUBLE_EQ(got[i].x, 20);
            EXPECT_DOUBLE_EQ(got[i].y, y);
            size -= 0.2;
        }
    }
}

TEST(SpeedrunDisplay, FadesBehindTheSnailInTheTopLeftAndShowsWithoutAPlayerOnlyInTheMenu) {
    ProgressWorld w;
    persistent& c = w.start("A_03_hello_spikes");
    w.empty_room();
    w.gl().setting_speedrun_timer_game = true;
    test::test_snail* s = w.snail(100, 100);  // in the top-left part of the view
    // The alpha gets 60 drawn frames to settle, and is then compared with a small tolerance.
    for (int i = 0; i < 60; ++i) live_timers(w);
    EXPECT_NEAR(c.speed_run_alpha, 0.3, 1e-3);
    s->x = 1500;
    for (int i = 0; i < 60; ++i) live_timers(w);
    EXPECT_NEAR(c.speed_run_alpha, 1.0, 1e-3);
    s->instance_destroy();
    EXPECT_TRUE(live_timers(w).empty());
    w.g.goto_room(w.id("menu"));
    w.frames(1);
    EXPECT_EQ(live_timers(w).size(), 1u);
    // The menu's alpha is already exactly one half after two frames there, with no long settling
    // as in the level.
    EXPECT_DOUBLE_EQ(c.speed_run_alpha, 0.5);
}

}  // namespace
}  // namespace vk
