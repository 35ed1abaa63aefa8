/*
 * Checks the fade between rooms as an object stepped once per frame: a request creates a
 * level_transition, fifty steps raise its blend to 1, the room changes on the fiftieth, and fifty
 * more bring the blend down before the object goes away. Each test builds its own ProgressWorld,
 * starts a room and asks for a fade; where frames are then stepped, their number is part of what
 * is tested. Flags for banners and split timers are checked on the returned object, while timers,
 * chapter, death count and font are checked at the switch.
 */
#include <gtest/gtest.h>

#include <functional>

#include "progress_world.hpp"
#include "runtime/draw.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

TEST(Fade, OfTwoRequestsInOneFrameOnlyTheFirstHasAnyEffect) {
    ProgressWorld w;
    w.start("T_02_first_jumpies");
    w.snail();
    w.frames(1);
    level_transition* first = fade_to_room_ext(w.g, w.id("T_03_first_lowjump"), false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w.gl().coming_from_room, w.id("T_02_first_jumpies"));
    // The second asks for a secret room by a shortcut: neither banner, nor sound, nor the record of
    // where the request came from may change.
    w.gl().coming_from_room = 77;
    EXPECT_EQ(fade_to_room_ext(w.g, w.id("T_01_secret_shortcut"), true), nullptr);
    EXPECT_EQ(w.g.count<level_transition>(), 1);
    // The 77 written over the first request's value survives only if the refused request returns
    // without recording its own origin.
    EXPECT_EQ(w.gl().coming_from_room, 77);
    EXPECT_EQ(first->target_room, w.id("T_03_first_lowjump"));
    EXPECT_FALSE(first->bUsingShortcut);
    EXPECT_FALSE(first->bEnteringSecret);
    w.run_fade();
    EXPECT_EQ(w.g.room_name(), "T_03_first_lowjump");
}

TEST(Fade, FiftyWholeStepsToBlackThenFiftyBackAndTheVoiceOfALevelStart) {
    ProgressWorld w;
    int level_starts = 0;
    // The counter tells when the level start is announced: it must still be 0 one step before the
    // fade ends and 1 right after, not at the room change.
    test::install_fake<test::FakeVoice>(w.g).event_level_start = [&](Game&) { ++level_starts; };
    w.g.set_room_code("T_03_first_lowjump", [&w](Game&) { w.snail(); });
    w.start("T_02_first_jumpies");
    w.snail();
    level_transition* t = fade_to_room_ext(w.g, w.id("T_03_first_lowjump"), false);
    ASSERT_NE(t, nullptr);
    for (int k = 1; k <= 49; ++k) {
        w.frames(1);
        // Exactly k fiftieths: whole steps, never a sum of fractions that falls short of 1.
        ASSERT_EQ(t->blend, k / 50.0) << k;
    }
    EXPECT_EQ(w.g.room_name(), "T_02_first_jumpies");
    // Step fifty reaches blend 1 and changes the room in the same frame. The fade object outlives
    // the room it was created in, which is why t can still be read below.
    w.frames(1);
    EXPECT_EQ(w.g.room_name(), "T_03_first_lowjump");
    EXPECT_EQ(t->blend, 1.0);
    EXPECT_TRUE(t->went_to_next_room);
    EXPECT_EQ(w.gl().room_before, w.id("T_02_first_jumpies"));
    // The way back counts down from 50, so after 49 steps 1/50 is left and the fade still exists.
    // The hundredth step removes it, and t is not read after that.
    w.frames(49);
    ASSERT_EQ(w.fade(), t);
    EXPECT_EQ(t->blend, 1 / 50.0);
    EXPECT_EQ(level_starts, 0);
    w.frames(1);
    EXPECT_EQ(w.fade(), nullptr);
    EXPECT_EQ(level_starts, 1);
    // A new request is taken once the old fade is gone.
    EXPECT_NE(fade_to_room(w.g, w.id("T_02_first_jumpies")), nullptr);
}

TEST(Fade, ABlendSetToOneRightAfterTheRequestChangesRoomOnTheFirstStep) {
    ProgressWorld w;
    w.start("T_02_first_jumpies");
    level_transition* t = fade_to_room_ext(w.g, w.id("T_03_first_lowjump"), false);
    ASSERT_NE(t, nullptr);
    t->blend = 1;
    w.frames(1);
    EXPECT_EQ(w.g.room_name(), "T_03_first_lowjump");
    // Only the way to black was skipped. The way back keeps its full length of 50 steps, counted
    // from the frame after the switch.
    EXPECT_EQ(w.run_fade(), 50);
}

TEST(Fade, RequestsForNoRoomAreDroppedAndTheDeathCountClearsAtTheSwitch) {
    ProgressWorld w;
    w.start("T_02_first_jumpies");
    EXPECT_EQ(fade_to_room(w.g, 9999), nullptr);
    EXPECT_EQ(fade_to_room(w.g, no_room), nullptr);
    EXPECT_EQ(w.g.count<level_transition>(), 0);
    w.gl().deathCountInLevel = 12;
    w.gl().deathCountDisable = true;
    fade_to_room(w.g, w.id("T_03_first_lowjump"));
    w.frames(50);
    EXPECT_EQ(w.gl().deathCountInLevel, 0);
    EXPECT_FALSE(w.gl().deathCountDisable);
}

struct ResetCase {
    const char* name;
    const char* from;
    const char* to;
    // The chapter before the request; -1 stands for no chapter yet.
    int current_chapter;
    // True when the level timer must drop to 0, false when it must keep the 20 it was given.
    bool level_reset;
    bool chapter_reset;
    int chapter_after;
};

TEST(Fade, TheSwitchResetsTheLevelAndChapterTimers) {
    const ResetCase cases[] = {
        {"within a chapter", "A_03_hello_spikes", "A_04_parcour", 1, true, false, 1},
        {"into the next chapter", "A_11_after_boss", "A_13_chill_puzzle", 1, true, true, 2},
        {"the first room of a chapter from inside it", "T_02_first_jumpies", "T_01_first_contact", 1, true, true, 1},
        {"a chapter start room from outside the table", "level_select", "A_12_puzzle_tutorial", 2, true, true, 2},
        {"a room outside the table keeps chapter and timer", "A_04_parcour", "level_select", 1, true, false, 1},
        {"no chapter yet", "level_select", "B_02_dance_intro", -1, true, true, 2},
        {"leaving the start screen keeps the level timer", "main_menu_dark", "A_04_parcour", 1, false, false, 1},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWorld w;
        w.all_rooms_made();
        w.start(c.from);
        Globals& gl = w.gl();
        // The run has not started and nobody moves, so only the resets change the timers.
        gl.save_speedrun_timer_game = 0;
        // Different nonzero values let a reset be told from an untouched timer, and one timer from
        // the other. Going from A_11_after_boss to A_13_chill_puzzle gives 0 and 0 with chapter 2;
        // leaving main_menu_dark for A_04_parcour keeps 50 and 20.
        gl.save_speedrun_timer_chapter = 50;
        gl.save_speedrun_timer_level = 20;
        gl.save_speedrun_current_chapter = c.current_chapter;
        fade_to_room(w.g, w.id(c.to));
        // Fifty steps stop right on the switch, so the values are read before the way back begins.
        w.frames(50);
        ASSERT_EQ(w.g.room_name(), c.to);
        EXPECT_EQ(gl.save_speedrun_timer_level, c.level_reset ? 0 : 20);
        EXPECT_EQ(gl.save_speedrun_timer_chapter, c.chapter_reset ? 0 : 50);
        EXPECT_EQ(gl.save_speedrun_current_chapter, c.chapter_after);
    }
}

TEST(Fade, BannersAndSoundsBySortOfRoom) {
    struct Case {
        const char* to;
        // The shortcut flag is both the argument of the request and an expected value; the other
        // two must follow from the target room alone, as the two T_01_secret_shortcut rows show.
        bool shortcut, secret, bonus;
    } cases[] = {
        {"T_01_secret_shortcut", false, true, false},
        {"bonus_puzzle_2paths", false, false, true},
        {"D_07_tower_defense", false, false, true},
        {"A_04_parcour", true, false, false},
        {"T_01_secret_shortcut", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.shortcut ? " by a shortcut" : ""));
        ProgressWorld w;
        w.all_rooms_made();
        w.start("T_02_first_jumpies");
        w.snail();
        level_transition* t = fade_to_room_ext(w.g, w.id(c.to), c.shortcut);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->bUsingShortcut, c.shortcut);
        EXPECT_EQ(t->bEnteringSecret, c.secret);
        EXPECT_EQ(t->bEnteringBonusLvl, c.bonus);
        // The flag is true because a snail existed when the fade was requested; without a player
        // it is false, as a later test checks.
        EXPECT_TRUE(t->show_speedrun_timers);
    }
}

// The texts drawn in the GUI pass of one frame.
std::vector<DrawRecord> gui_texts(ProgressWorld& w) {
    w.g.draw().record(true);
    // Records left from an earlier recording would otherwise be mixed with those of this frame.
    w.g.draw().clear_records();
    w.clock().advance_us(16667);
    // This is a real game step, so a running fade advances by one here too and callers must count
    // it.
    w.g.frame(true);
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : w.g.draw().records())
        if (r.gui && r.kind == DrawCall::text) out.push_back(r);
    w.g.draw().record(false);
    return out;
}

TEST(Fade, StartedWithoutAPlayerItShowsNoSplitsAndNoBannerEvenIntoARoomWithOne) {
    ProgressWorld w;
    // The target room creates a player on entry, so timers and banner could be drawn there; they
    // stay away because the fade remembers that none existed at the request.
    w.g.set_room_code("T_01_secret_shortcut", [&w](Game&) { w.snail(); });
    w.start("empty_black_room");  // a room with no player (the hub now has one)
    w.gl().setting_speedrun_timer_game = true;
    level_transition* t = fade_to_room_ext(w.g, w.id("T_01_secret_shortcut"), true);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->show_speedrun_timers);
    // Fifty steps reach the switch and five go back, so the fade is still well visible when the
    // texts are collected.
    w.frames(55);
    ASSERT_EQ(w.g.room_name(), "T_01_secret_shortcut");
    // Only the live timer of the new room's player is drawn: no split, no banner.
    std::vector<DrawRecord> texts = gui_texts(w);
    ASSERT_EQ(texts.size(), 2u);  // whole seconds and hundredths of the live game timer
    EXPECT_EQ(texts[0].name, "00:00");
    EXPECT_EQ(texts[0].x, 20);
}

TEST(Fade, SplitTimersSlideOutFromBehindTheLiveOnesAndTheShortcutBannerShows) {
    ProgressWorld w;
    w.start("T_02_first_jumpies");
    w.gl().setting_speedrun_timer_game = true;
    // The whole seconds of 61.5 are drawn as 01:01, the text searched for below.
    w.gl().save_speedrun_timer_game = 61.5;
    w.snail();
    // The width is measured while drawing, so one frame must be drawn before it is read.
    gui_texts(w);  // the live display measures its width
    double live_w = controller(w.g)->speedrun_timer_game_width;
    ASSERT_GT(live_w, 0);
    level_transition* t = fade_to_room_ext(w.g, w.id("A_04_parcour"), true);
    w.frames(24);
    std::vector<DrawRecord> texts = gui_texts(w);  // the 25th step: blend 0.5
    ASSERT_EQ(t->blend, 0.5);
    // The eased value at blend 0.5 is 1 - 0.0625 = 0.9375. It sets both the opacity and the
    // distance: with a live width of 100 the split timer would stand at 20 + 130 * 0.9375 =
    // 141.875.
    double a = 1 - std::pow(0.5, 4);
    bool split = false, banner = false;
    for (const DrawRecord& r : texts) {
        // The live timer can show the same text, so the position picks out the split one. The
        // position has a small tolerance, but the opacity must match exactly.
        if (r.name == "01:01" && std::fabs(r.x - (20 + (live_w + 30) * a)) < 1e-6) split = r.alpha == a;
        if (r.name == t->txtUsingShortcut) banner = r.x == 960 && r.y == 540 && r.xscale == 1.5 && r.alpha == a;
    }
    EXPECT_TRUE(split);
    EXPECT_TRUE(banner);
}

TEST(Fade, OutOfTheCreditsTheFontIsLoadedAgain) {
    ProgressWorld w;
    int loads = 0;
    test::install_fake<test::FakeFonts>(w.g).load = [&](Game&) { ++loads; };
    w.start("EndGameCredits");
    fade_to_room(w.g, w.id("level_select"));
    // One step short of the switch nothing may be loaded; the fiftieth step loads once, and the
    // way back must not load again.
    w.frames(49);
    EXPECT_EQ(loads, 0);
    w.frames(1);
    EXPECT_EQ(loads, 1);
    w.run_fade();
    EXPECT_EQ(loads, 1);
}

TEST(Fade, TheControllersFadeHookIsTheFade) {
    ProgressWorld w;
    w.start("T_02_first_jumpies");
    // Goes through the service hook instead of calling the fade function, to show that both end in
    // the same kind of object with the same target.
    services(w.g).fade_to_room(w.g, w.id("T_03_first_lowjump"));
    ASSERT_NE(w.fade(), nullptr);
    EXPECT_EQ(w.fade()->target_room, w.id("T_03_first_lowjump"));
}

}  // namespace
}  // namespace vk
