/*
 * Drives the save slot menu with scripted input and checks what that does to the globals, the slot
 * index file, the save files and the current room. StartWorld saves games into the chosen slots,
 * enters the menu and runs past its deaf opening frames. Its helpers then queue key or touch
 * events by absolute frame number and run just enough frames to consume them, after which a test
 * reads the screen, the cards, Globals or the disk. The two completion tests need no game and
 * check plain arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "frontend/save_slot_card.hpp"
#include "frontend/start_screen.hpp"
#include "runtime/files.hpp"
#include "runtime/sounds.hpp"
#include <vector>
#include "../harness.hpp"

namespace vk {
namespace {

// The start screen with chosen slots saved, entered straight.
struct StartWorld {
    test::Harness h{true};
    // Refers into h, so h has to stay declared above it: members are built in declaration order.
    Game& g = h.g();
    Globals& gl() { return g.state<Globals>(); }

    // Saves a game in each slot of `filled`, resuming in `room`.
    explicit StartWorld(std::vector<int> filled = {}, const char* room = "A_05_parcour", bool speedrun = false) {
        g.start(g.room_id("qelt_room"));
        ensure_controller(g);
        // The saves go in before the menu room is entered, so its cards can find them there. The
        // slot is picked through active_save_slot, as the save call itself takes no slot number.
        for (int slot : filled) {
            gl().active_save_slot = slot;
            save_game_with_level(g, g.room_id(room));
        }
        // The loop leaves the last saved slot active. Slot 1 is put back because the tests count
        // their key steps from it.
        gl().active_save_slot = 1;
        gl().setting_speedrun_timer_game = speedrun;
        g.goto_room(g.room_id("main_menu_dark"));
        h.frames(10);  // the screen ignores input for its first 9 frames
    }
    start_screen& screen() { return *g.first<start_screen>(); }
    // Null when no card has this number. The callers dereference the result at once, so they must
    // be in the menu room.
    start_screen_save_slot* card(int nr) {
        start_screen_save_slot* c = nullptr;
        g.each<start_screen_save_slot>([&](start_screen_save_slot& k) { if (k.saveslot_nr == nr) c = &k; });
        return c;
    }
    // Runs one frame more than the hold so the release has been consumed on return. With the
    // default of 1 the press falls in frame N, the release in N + 1, and two frames run.
    void key(int code, int hold_frames = 1) {
        h.input->key_down(h.next_frame(), code);
        h.input->key_up(h.next_frame() + hold_frames, code);
        h.frames(hold_frames + 1);
    }
    // A touch on a card held for `frames` frames, then released.
    void touch(int nr, int frames) {
        start_screen_save_slot* c = card(nr);
        // Taken from the card's current position, so the touch follows the card: a card at x 100
        // is touched at x 350.
        const double x = c->x + 250, y = c->y + 355;
        h.input->add({h.next_frame(), ScriptedInput::Event::touch_down, 0, x, y});
        h.input->add({h.next_frame() + frames, ScriptedInput::Event::touch_up, 0, x, y});
        h.frames(frames + 1);
    }
    int index_file_slot() {
        // A missing entry reads as -1, which is no slot number, so a write that did not happen
        // fails the comparison.
        return static_cast<int>(g.files().read_ini(save_slots_file)->get_real(save_slots_section, "ActiveSaveSlot", -1));
    }
};

TEST(SaveSlotCard, CompletionRounding) {
    // Small shares round to the nearest percent (0.004 gives 0, 0.006 gives 1), while those above
    // a half are cut down: 0.506 gives 50 and 0.999 gives 99. An almost finished game therefore
    // does not show 100.
    struct Case { double share; int percent; } cases[] = {
        {0, 0}, {0.004, 0}, {0.006, 1}, {0.4999, 50}, {0.5, 50}, {0.506, 50}, {0.999, 99}, {1, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(completion_percentage(c.share), c.percent) << c.share;
}

TEST(SaveSlotCard, CompletionWeighsItsCountsAndSkipsEmptyTotals) {
    CompletionCounts all{12, 12, 12, 30, 30, 127, 127};
    EXPECT_NEAR(completion_share(all), 1.0, 1e-12);
    // Totals of zero add nothing instead of being divided by. What remains is 10 of 20, and half
    // of a 0.31 weight is 0.155.
    CompletionCounts none_available{0, 0, 0, 0, 0, 10, 20};
    EXPECT_NEAR(completion_share(none_available), 0.155, 1e-12);
    // A zero divided by zero would give NaN, which equals nothing and would fail here.
    EXPECT_EQ(completion_share(CompletionCounts{}), 0);
}

TEST(StartScreen, CardsShowTheirSlotsAndANewGameLeadsToTheDisclaimer) {
    StartWorld w({2});
    EXPECT_FALSE(w.card(1)->slot_is_filled);
    EXPECT_TRUE(w.card(2)->slot_is_filled);
    EXPECT_FALSE(w.card(3)->slot_is_filled);
    EXPECT_EQ(w.card(2)->x, 100 + 610);
    // Slot 1 is active and empty, so a start would lead to the disclaimer. Moving to the filled
    // slot 2 has to replace this destination with the saved room.
    EXPECT_EQ(w.gl().gotolevel_after_start_screen, w.g.room_id("disclaimer_playtest"));
    w.key(vkey::right);
    EXPECT_EQ(w.gl().active_save_slot, 2);
    EXPECT_EQ(w.gl().gotolevel_after_start_screen, w.g.room_id("A_05_parcour"));
}

TEST(StartScreen, SlotsWrapAndEachChangeIsWritten) {
    StartWorld w;
    // Starting from slot 1, left wraps to 3 and right from 3 wraps back to 1. The file is read
    // after every step, so a write made only on leaving the menu would fail.
    struct Step { int key; int slot; } steps[] = {{vkey::left, 3}, {vkey::right, 1}, {vkey::right, 2}, {vkey::right, 3}, {vkey::right, 1}};
    for (const Step& s : steps) {
        w.key(s.key);
        EXPECT_EQ(w.gl().active_save_slot, s.slot);
        EXPECT_EQ(w.index_file_slot(), s.slot);
    }
}

TEST(StartScreen, InputIsIgnoredDuringTheFirstNineFrames) {
    // StartWorld would already have run the ignored frames, so the room is started by hand here.
    // The press in frame 2 falls inside them, and running 12 frames shows it is dropped, not kept
    // for later.
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("main_menu_dark"));
    h.input->key_down(2, vkey::right);
    h.input->key_up(3, vkey::right);
    h.frames(12);
    EXPECT_EQ(g.state<Globals>().active_save_slot, 1);
}

TEST(StartScreen, ATapStartsAHoldDoesNotAndTenFramesIsNeither) {
    // The limits lie between 9 and 10 frames: a release after 9 still counts as a tap, one after
    // 10 starts nothing and has not begun deleting either.
    struct Case { int frames; bool starts; bool deleting; } cases[] = {
        {1, true, false}, {9, true, false}, {10, false, false}, {40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // A new world per case, as a started game or deletion progress would carry over into the
        // next one.
        StartWorld w({1});
        w.touch(1, c.frames);
        EXPECT_EQ(w.screen().game_starting, c.starts);
        EXPECT_EQ(w.card(1)->deletion_progress > 0, c.deleting);
    }
}

TEST(StartScreen, ATapOnAnotherCardOnlySelectsIt) {
    StartWorld w({1, 3});
    w.touch(3, 3);
    // Two clicks at the tap's release, the second a little lower.
    std::vector<double> pitches;
    for (VoiceId v : w.g.sounds().voices(w.g.sounds().find("snd_click")))
        pitches.push_back(w.g.sounds().device()->pitch(v));
    // Sorted so the check does not depend on the order in which the voices are listed.
    std::sort(pitches.begin(), pitches.end());
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_NEAR(pitches[0], 1.05, 1e-9);
    EXPECT_NEAR(pitches[1], 1.1, 1e-9);
    EXPECT_FALSE(w.screen().game_starting);
    EXPECT_EQ(w.gl().active_save_slot, 3);
    EXPECT_EQ(w.index_file_slot(), 3);
}

TEST(StartScreen, HoldingDownDeletesTheActiveSlotIntoADatedBackup) {
    // Deletion takes 200 steps. At speed 3, 66 frames make 198 and fall short, while 67 make 201,
    // hence 67.
    struct Case { bool speedrun; int frames; } cases[] = {{false, 200}, {true, 67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        StartWorld w({1}, "A_05_parcour", c.speedrun);
        start_screen_save_slot* card = w.card(1);
        ASSERT_TRUE(card->slot_is_filled);
        EXPECT_EQ(card->deletion_speed, c.speedrun ? 3 : 1);
        // The key is never released, so the hold lasts through both runs of frames below.
        w.h.input->key_down(w.h.next_frame(), vkey::down);
        w.h.frames(c.frames - 1);
        EXPECT_TRUE(card->slot_is_filled) << "one frame early";
        w.h.frames(1);
        EXPECT_FALSE(card->slot_is_filled);
        EXPECT_FALSE(save_game_exists(w.g));
        const auto files = w.g.files().list("");
        // rfind with position 0 tests for a prefix; the rest of the name varies with the date.
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.rfind("SaveFileBackup-", 0) == 0; }));
        EXPECT_EQ(w.gl().gotolevel_after_start_screen, w.g.room_id("disclaimer_playtest"));
    }
}

TEST(StartScreen, OneDownPressCarriesTheProgressAndThenDrains) {
    StartWorld w({1});
    w.key(vkey::down, 1);
    w.h.frames(30);
    start_screen_save_slot* card = w.card(1);
    EXPECT_TRUE(card->slot_is_filled);
    EXPECT_LT(card->deletion_progress, 0.145);
    w.h.frames(20);
    // Compared exactly: the drain has to stop at 0 and not run below it.
    EXPECT_EQ(card->deletion_progress, 0);
    // A start is refused while the progress is above 0.
    w.key(vkey::down, 1);
    w.key(vkey::enter);
    EXPECT_FALSE(w.screen().game_starting);
}

TEST(StartScreen, TheStartRunsSixHundredFramesThenFadesToTheSlotsRoom) {
    StartWorld w({1});
    w.key(vkey::enter);
    ASSERT_TRUE(w.screen().game_starting);
    // These are checked right after the key press, while the start is still in its first frames.
    EXPECT_EQ(w.g.count<start_screen_bsquares>(), 100);
    EXPECT_EQ(w.card(1)->selected_state, 1);
    EXPECT_EQ(w.card(2)->selected_state, -1);
    // Keys change nothing once the game is starting.
    w.key(vkey::right);
    EXPECT_EQ(w.gl().active_save_slot, 1);
    while (w.screen().go_to_room_timer <= 600) w.h.frames(1);
    EXPECT_TRUE(w.g.first<draw_logo_for_check>()->active);
    // Counts the frames of the fade, about 50. The limit of 200 ends the loop if the room never
    // changes.
    int n = 0;
    while (w.g.room_name() == "main_menu_dark" && n < 200) {
        w.h.frames(1);
        ++n;
    }
    EXPECT_EQ(w.g.room_name(), "A_05_parcour");
    EXPECT_NEAR(n, 50, 2);
}

TEST(StartScreen, ThePauseKeySkipsTheStart) {
    for (bool speedrun : {true, false}) {
        SCOPED_TRACE(speedrun);
        StartWorld w({1}, "A_05_parcour", speedrun);
        w.key(vkey::enter);
        w.h.frames(20);
        w.key(vkey::escape);
        // With the speedrun timer on, the room has changed by the time key() returns. Otherwise
        // the skip still goes through the fade, and 60 frames cover its roughly 50 but not the 600
        // frame wait.
        if (speedrun) {
            EXPECT_EQ(w.g.room_name(), "A_05_parcour");
        } else {
            EXPECT_EQ(w.g.room_name(), "main_menu_dark");
            w.h.frames(60);
            EXPECT_EQ(w.g.room_name(), "A_05_parcour");
        }
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(StartScreen, KeyboardMouseTouchAndGamepadEachStartTheActiveSlot) {
    using E = ScriptedInput::Event;
    struct Case {
        const char* what;
        // The point 350, 455 used by the touch and mouse cases lies on the card of slot 1, which
        // is active on entry, so one tap is enough to start.
        std::vector<E> events;  // frames relative to the first one run
    } cases[] = {
        {"enter", {{0, E::key_down, vkey::enter}, {2, E::key_up, vkey::enter}}},
        {"jump key", {{0, E::key_down, 'W'}, {2, E::key_up, 'W'}}},
        {"touch tap", {{0, E::touch_down, 0, 350, 455}, {3, E::touch_up, 0, 350, 455}}},
        {"mouse click", {{0, E::mouse_move, 0, 350, 455}, {0, E::mouse_down, 1}, {3, E::mouse_up, 1}}},
        {"gamepad", {{0, E::pad_connect, 1}, {1, E::pad_down, gp::face1}, {3, E::pad_up, gp::face1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWorld w;
        const int f0 = w.h.next_frame();
        // Copied by value, so shifting the frame leaves the table as written.
        for (E e : c.events) {
            e.frame += f0;
            w.h.input->add(e);
        }
        // The latest event sits at offset 3, so six frames consume all of them.
        w.h.frames(6);
        EXPECT_TRUE(w.screen().game_starting);
    }
}

TEST(StartScreen, TheGameSetupAnswersTheControllersStartingQuestion) {
    StartWorld w;
    // The harness ran the full setup, which is what fills this seam in. The same question is asked
    // before and after the start to show it follows the live screen.
    MenuSeam& s = menu_seam(w.g);
    EXPECT_TRUE(s.built());
    EXPECT_FALSE(s.start_screen_game_starting(w.g));
    w.key(vkey::enter);
    EXPECT_TRUE(s.start_screen_game_starting(w.g));
}

}  // namespace
}  // namespace vk
