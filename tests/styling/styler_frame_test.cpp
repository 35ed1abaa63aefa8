// The level styler's reactions during play: the restart after a difficulty change, and the return
// from the pause menu (a pending room, a new colour scheme, a muted voice, a long absence).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/auto_difficulty.hpp"
#include "runtime/by_name.hpp"
#include "core/progress_hooks.hpp"
#include "core/services.hpp"
#include "platform/headless.hpp"
#include "seam_fakes.hpp"
#include "styler_fakes.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// A game whose voice lines, editor and fades are recorders.
struct StylerRoom {
    // Restarts replace the instances but not this object, so the recorded calls carry on across
    // rooms.
    StylingGame sg;
    // Holds the signed size of each change the player made, new difficulty minus old: going from 1
    // to 3 records 2.
    std::vector<int> manual_comments;
    std::vector<std::string> lines;  // "random color_palette_change 3 2", "queue ...", "play ..."
    std::vector<RoomId> fades;
    std::vector<bool> editor_plays;  // the save-first flag of each replay
    int editor_saves = 0;

    StylerRoom() {
        Game& g = sg.g();
        test::register_styler_fakes(g);
        test::FakeVoice& h = test::install_fake<test::FakeVoice>(g);
        h.event_manual_difficulty_change = [this](Game&, int change) { manual_comments.push_back(change); };
        h.play_random = [this](Game&, const std::string& key, int importance, int count) {
            lines.push_back("random " + key + " " + std::to_string(importance) + " " + std::to_string(count));
            return true;
        };
        h.play_queue = [this](Game&, const std::string& key, int importance) {
            lines.push_back("queue " + key + " " + std::to_string(importance));
        };
        h.play = [this](Game&, const std::string& key, int importance) {
            lines.push_back("play " + key + " " + std::to_string(importance));
            return true;
        };
        test::FakeEditor& e = test::install_fake<test::FakeEditor>(g);
        e.play_current_level = [this](Game&, bool save_first) { editor_plays.push_back(save_first); };
        e.save_current_level = [this](Game&) { ++editor_saves; };
        // The fade as the transitions make it: a `level_transition`, which changes the room later.
        services(g).fade_to_room = [this](Game& game, RoomId r) {
            fades.push_back(r);
            // The transition is created at once while the room stays the same, so a test can find
            // it and read the blend that the styler gave it.
            game.create_by_name("level_transition", 0, 0, "Instances");
        };
    }

    Game& g() { return sg.g(); }
    Globals& gl() { return sg.globals(); }
    // Looked up at each call, because a restart replaces the styler. A reference kept across a
    // restart would point to a dead instance.
    levelstyler& styler() { return *sg.styler(); }
    // Null in a room built without a player, so set_player() may be used only where one was
    // placed.
    Instance* player() { return first_named(g(), "player"); }
    // The cast is unchecked and relies on the headless backends supplying a FakeClock. Time moves
    // for the absence tests only when they advance it.
    FakeClock& clock() { return *std::static_pointer_cast<FakeClock>(g().backend.clock); }

    // The marker is an instance whose mere presence keeps a difficulty change from restarting the
    // room.
    static RoomDef room(const std::string& name, bool with_player, bool marker = false) {
        RoomDef r = test::styled_room(name, 10, 8);
        test::place(r, "levelstyler", 0, 0);
        if (with_player) test::place(r, "player", 2, 2);
        if (marker) test::place(r, "dontRestartLevelOnDifficultyChange", 4, 4);
        return r;
    }
    // The extra frame lets the styler settle, so that whatever a test changes afterwards is seen
    // as a change made during play.
    void start(const RoomDef& r) {
        sg.start(r);
        sg.h->frames(1);
    }
    // One frame; true when the room started afresh in it (its styler is a new one).
    bool frame_restarts() {
        // Compares ids and not addresses, since a new styler could be given the memory of the old
        // one.
        int64_t before = styler().id();
        sg.h->frames(1);
        return styler().id() != before;
    }
    void set_player(const char* field, double v) { test::set_field(g(), *player(), field, v); }
    // What the pause menu raises when it opens (the colour reload comes with it).
    void return_from_pause_menu() {
        // Both flags are needed: the first makes the styler run its return checks, and the second
        // makes it read the colour file again.
        gl().coming_from_pause_menu = true;
        sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    }
};

// Gives the single-scenario tests a fresh StylerRoom each. The table tests use plain TEST and
// build one per case.
struct StylerFrame : ::testing::Test, StylerRoom {};

// ---------------------------------------------------------------- difficulty changes

TEST(StylerDifficulty, ChangesByWhoMadeThemAndTheMarker) {
    // A change counts as the player's unless the hook has announced it as automatic. The marker
    // prevents the restart but not the spoken comment, and without a player there is neither.
    struct Case {
        const char* what;
        bool by_ai;
        bool marker;
        bool with_player;
        bool restarts;
        bool comment;
    };
    const Case cases[] = {
        {"automatic change", true, false, true, true, false},
        {"automatic change, marker", true, true, true, false, false},
        {"player's change", false, false, true, true, true},
        {"player's change, marker: still commented", false, true, true, false, true},
        {"no player: bookkeeping only", false, false, false, false, false},
        {"no player, automatic change", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StylerRoom t;
        t.gl().save_difficulty = 1;
        t.start(StylerRoom::room("A_01", c.with_player, c.marker));
        t.gl().reduce_difficulty_after = -7;  // a sentinel: recomputed only when a player is there
        t.gl().save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 2;
        t.gl().difficulty_was_last_changed_before = 50;
        // Both flags start as the opposite of what is expected, so the checks pass only if the
        // styler really writes them.
        t.gl().difficulty_was_last_changed_by_ai = !c.by_ai;
        t.gl().difficulty_was_last_changed_by_human = c.by_ai;
        t.gl().save_difficulty = 3;
        // Announces the same value that was stored just above, which is how the styler can tell
        // this change from one made by the player.
        if (c.by_ai) progress_hooks(t.g()).set_levelstyler_difficulty_set_by_ai(3);

        EXPECT_EQ(t.frame_restarts(), c.restarts);
        EXPECT_EQ(t.manual_comments, c.comment ? std::vector<int>{2} : std::vector<int>{});
        // The direction is only a sign: going from 1 to 3 is a change of 2 but gives 1. The count
        // of levels still to beat goes from 2 to 4 over the same two steps.
        EXPECT_EQ(t.gl().difficulty_was_last_changed_in_direction, 1);
        EXPECT_EQ(t.gl().save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 4);
        if (c.with_player) {
            EXPECT_EQ(t.gl().reduce_difficulty_after, difficulty_reaction_time_calc(t.g()));
            EXPECT_EQ(t.gl().difficulty_was_last_changed_by_ai, c.by_ai);
            EXPECT_EQ(t.gl().difficulty_was_last_changed_by_human, !c.by_ai);
            // Only a change by the player starts this count again from 0. An automatic one leaves
            // the 50 as it was.
            EXPECT_EQ(t.gl().difficulty_was_last_changed_before, c.by_ai ? 50 : 0);
        } else {
            // Without a player the sentinel and the old count survive, while the direction and the
            // levels to beat above were still updated.
            EXPECT_EQ(t.gl().reduce_difficulty_after, -7);
            EXPECT_EQ(t.gl().difficulty_was_last_changed_before, 50);
        }
        // Handled once: neither the restarted room's styler nor the same one reacts again.
        EXPECT_EQ(t.styler().difficulty_backup, 3);
        EXPECT_FALSE(t.frame_restarts());
        EXPECT_EQ(t.manual_comments.size(), c.comment ? 1u : 0u);
    }
}

// While the snail is dead or has won, the styler must not take the change as handled. It stays
// pending until a living snail is back.
TEST(StylerDifficulty, ADeadOrWinningSnailPostponesTheRestart) {
    for (const char* state : {"dead", "victory"}) {
        SCOPED_TRACE(state);
        StylerRoom t;
        t.start(StylerRoom::room("A_01", true));
        // The automatic difficulty lowers it at a death.
        t.set_player(state, 1);
        // In this test the step goes up, from the backup of 0 to 1, which is why the direction is
        // 1 at the end.
        t.gl().save_difficulty = 1;
        progress_hooks(t.g()).set_levelstyler_difficulty_set_by_ai(1);
        t.gl().save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 2;
        for (int k = 0; k < 5; ++k) EXPECT_FALSE(t.frame_restarts());
        // The untouched backup is what keeps the change pending. If it were updated during the
        // wait, the difference would be gone and the restart would never come.
        EXPECT_EQ(t.styler().difficulty_backup, 0);
        EXPECT_EQ(t.gl().save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 2);
        // The in-place reset brings a living snail: the room restarts, without a comment.
        t.set_player(state, -1);
        EXPECT_TRUE(t.frame_restarts());
        EXPECT_TRUE(t.manual_comments.empty());
        // That the change was automatic has to be remembered through the wait, or it would be
        // commented on as if the player had made it.
        EXPECT_TRUE(t.gl().difficulty_was_last_changed_by_ai);
        EXPECT_EQ(t.gl().difficulty_was_last_changed_in_direction, 1);
    }
}

// The styler remembers the difficulty the room began with apart from the last one it handled.
// Going 1, 2, 1, the second change matches the beginning and gets no comment, but its direction is
// still taken from the last value: 1 - 2 gives -1.
TEST_F(StylerFrame, WithTheMarkerAChangeBackToTheStartCountsAsAutomatic) {
    gl().save_difficulty = 1;
    start(room("A_01", true, true));
    gl().save_difficulty = 2;
    EXPECT_FALSE(frame_restarts());
    EXPECT_EQ(manual_comments, std::vector<int>{1});
    EXPECT_TRUE(gl().difficulty_was_last_changed_by_human);
    gl().save_difficulty = 1;  // back to where the room began
    EXPECT_FALSE(frame_restarts());
    EXPECT_EQ(manual_comments, std::vector<int>{1});
    EXPECT_TRUE(gl().difficulty_was_last_changed_by_ai);
    EXPECT_FALSE(gl().difficulty_was_last_changed_by_human);
    EXPECT_EQ(gl().difficulty_was_last_changed_in_direction, -1);
}

TEST_F(StylerFrame, AChangeMadeInTheRoomItselfIsNoChange) {
    start(room("A_01", true));
    // set_difficulty() informs the styler of the current room, so no difference is left to react
    // to. The other tests write `save_difficulty` directly to get a change the styler has not been
    // told about.
    set_difficulty(g(), 2);  // tells the room's styler
    EXPECT_FALSE(frame_restarts());
    EXPECT_TRUE(manual_comments.empty());
}

TEST_F(StylerFrame, AChangeInThePauseMenuRestartsThePausedRoomAfresh) {
    g().add_room(room("menu", false));
    start(room("A_01", true));
    // Setting the room aside keeps A_01 and its styler as they are while the menu runs. That
    // styler is not told of the change made in the menu and still holds the old difficulty when
    // the room resumes.
    g().set_room_aside(true);
    g().goto_room("menu");
    sg.h->frames(1);
    set_difficulty(g(), 2);  // reaches the menu's own styler, which ignores it
    return_from_pause_menu();
    sg.h->frames(3);
    EXPECT_TRUE(manual_comments.empty());
    g().goto_room("A_01");
    sg.h->frames(1);
    ASSERT_TRUE(g().room_set_aside());  // resumed, not yet an ordinary room
    // Stepping the styler by hand shows the state between its decision and the room change, which
    // a whole frame would already have carried out. The aside flag must be cleared by then, or the
    // restart would bring back the kept room instead of a new one.
    styler().step();
    EXPECT_EQ(manual_comments, std::vector<int>{2});
    EXPECT_FALSE(g().room_set_aside());
    EXPECT_TRUE(g().room_change_pending());
    // The id of the resumed styler. A different id after the next frame proves that the room was
    // built anew and not resumed once more.
    int64_t resumed = styler().id();
    sg.h->frames(1);
    EXPECT_NE(styler().id(), resumed);
    EXPECT_FALSE(g().room_is_set_aside(g().room_id("A_01")));
}

// ---------------------------------------------------------------- the return from the pause menu

TEST_F(StylerFrame, APendingRoomIsEnteredFromBlack) {
    g().add_room(room("B_01", true));
    start(room("A_01", true));
    g().set_room_aside(true);
    gl().go_to_room_after_menu = g().room_id("B_01");
    gl().setting_color_scheme = 4;  // taken as it stands: no line, no restart
    gl().setting_volue_voice = 0;
    // 120,000,000 microseconds are 120,000 milliseconds, the unit of `time_backup`. That is long
    // enough for the remark on a long absence, yet a pending room suppresses it.
    clock().advance_us(120'000'000);
    return_from_pause_menu();
    EXPECT_FALSE(frame_restarts());
    EXPECT_EQ(fades, std::vector<RoomId>{g().room_id("B_01")});
    Instance* transition = first_named(g(), "level_transition");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(test::get_field(g(), *transition, "blend"), 1);
    EXPECT_FALSE(g().room_set_aside());
    EXPECT_EQ(gl().go_to_room_after_menu, no_room);
    EXPECT_FALSE(gl().coming_from_pause_menu);
    EXPECT_TRUE(lines.empty());
    // The backups are brought up to date although nothing was said. Otherwise the next return
    // would react late to the scheme, the muting and the absence.
    EXPECT_EQ(styler().color_scheme_backup, 4);
    EXPECT_TRUE(styler().squid_muted_backup);
    EXPECT_EQ(styler().time_backup, 120'000);
    // A pending room that is the room itself: no fade, the rest the same.
    gl().go_to_room_after_menu = g().room_id("A_01");
    return_from_pause_menu();
    sg.h->frames(1);
    EXPECT_EQ(fades.size(), 1u);
    EXPECT_EQ(gl().go_to_room_after_menu, no_room);
}

// The styler in the menu steps while the flags are up. If it consumed them, the paused room would
// never learn of the new scheme or of the room to go to.
TEST_F(StylerFrame, ThePauseMenuRoomsOwnStylerLeavesTheRequestsAlone) {
    start(room("menu", false));
    return_from_pause_menu();
    gl().go_to_room_after_menu = 0;
    gl().setting_color_scheme = 5;
    sg.h->frames(2);
    EXPECT_TRUE(gl().coming_from_pause_menu);
    EXPECT_TRUE(sg.styling().levelstyler_colors_need_to_be_reloaded);
    EXPECT_EQ(gl().go_to_room_after_menu, 0);
    EXPECT_TRUE(fades.empty());
}

TEST(StylerPauseReturn, NewColourScheme) {
    struct Case {
        const char* room;
        bool with_player;
        double dead;
        bool line;
        bool restarts;
        int editor_plays, editor_saves;
        bool backup_taken;
    };
    // The tutorial and after-boss rooms restart without the spoken line. In the editor's play mode
    // the level is replayed through the editor, and in the editor itself it is saved, so neither
    // restarts the room directly.
    const Case cases[] = {
        {"A_01", true, -1, true, true, 0, 0, true},
        // A dead snail: the colours reload in place; the restart waits for a later return.
        {"A_01", true, 1, true, false, 0, 0, false},
        {"A_01", false, -1, true, true, 0, 0, true},
        {"T_01_first_contact", true, -1, false, true, 0, 0, true},
        {"S_15_after_final_boss", true, -1, false, true, 0, 0, true},
        {"level_editor_play_mode", true, -1, false, false, 1, 0, true},
        {"level_editor", false, -1, true, false, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << (c.with_player ? " with player" : "") << " dead " << c.dead);
        StylerRoom t;
        t.start(StylerRoom::room(c.room, c.with_player));
        // Written after the room has started, so the trap colour can become 1, 2, 3 only by a
        // reload during the return.
        t.sg.write("Colors/3/Normal.txt", "Enemies\nRGB:1,2,3\n");
        if (c.with_player) t.set_player("dead", c.dead);
        t.gl().setting_color_scheme = 3;
        t.return_from_pause_menu();
        // Valid only when the room does not restart, which is why it is read solely inside the
        // branch for that case.
        levelstyler* before = &t.styler();
        EXPECT_EQ(t.frame_restarts(), c.restarts);
        if (!c.restarts) {
            EXPECT_EQ(before->col_traps, test::rgb(1, 2, 3));  // reloaded in place
            // With a dead snail the backup stays at the old scheme 2. The difference between 2 and
            // 3 is what triggers the restart on a later return.
            EXPECT_EQ(t.styler().color_scheme_backup, c.backup_taken ? 3 : 2);
        }
        EXPECT_EQ(t.lines, c.line ? std::vector<std::string>{"random color_palette_change 3 2"} : std::vector<std::string>{});
        // The expected list holds one entry per replay, each false: the level is played again
        // without being saved first.
        EXPECT_EQ(t.editor_plays, std::vector<bool>(static_cast<size_t>(c.editor_plays), false));
        EXPECT_EQ(t.editor_saves, c.editor_saves);
    }
}

// The scheme is compared only during a return, so reviving the snail alone changes nothing. The
// line is spoken at both returns, because the first one did not take over the backup.
TEST_F(StylerFrame, ANewSchemeWhileTheSnailIsDeadIsTriedAgainOnTheNextReturn) {
    start(room("A_01", true));
    set_player("dead", 1);
    gl().setting_color_scheme = 3;
    return_from_pause_menu();
    EXPECT_FALSE(frame_restarts());
    set_player("dead", -1);
    EXPECT_FALSE(frame_restarts());  // nothing without a return
    return_from_pause_menu();
    EXPECT_TRUE(frame_restarts());
    EXPECT_EQ(lines.size(), 2u);
}

TEST(StylerPauseReturn, MutedVoice) {
    struct Case {
        const char* room;
        double voice, master;
        bool line;
    };
    // Either volume at 0 counts as muted, so the master volume alone is enough to bring the line.
    const Case cases[] = {
        {"A_01", 0, 1, true},
        {"A_01", 1, 0, true},
        {"A_01", 1, 1, false},
        {"T_01_first_contact", 0, 1, false},
        {"S_15_after_final_boss", 0, 1, false},
        {"AngerManagementRoom", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " voice " << c.voice << " master " << c.master);
        StylerRoom t;
        t.start(StylerRoom::room(c.room, true));
        t.gl().setting_volue_voice = c.voice;
        t.gl().setting_volume_master = c.master;
        t.return_from_pause_menu();
        t.sg.h->frames(1);
        EXPECT_EQ(t.lines, c.line ? std::vector<std::string>{"queue squid_when_muted 3"} : std::vector<std::string>{});
        // Said once: a second return while still muted, and unmuting, say nothing.
        t.return_from_pause_menu();
        t.sg.h->frames(1);
        t.gl().setting_volue_voice = t.gl().setting_volume_master = 1;
        t.return_from_pause_menu();
        t.sg.h->frames(1);
        EXPECT_EQ(t.lines.size(), c.line ? 1u : 0u);
        EXPECT_FALSE(t.styler().squid_muted_backup);
    }
}

TEST(StylerPauseReturn, LongAbsence) {
    struct Case {
        const char* room;
        int64_t away_ms;
        bool line;
    };
    // The limit is strict: 60,001 ms away brings the line, while exactly 60,000 ms does not. In
    // the menu, anger management and first contact rooms even 90,000 ms pass without a remark.
    const Case cases[] = {
        {"A_01", 60'001, true},
        {"A_01", 60'000, false},
        {"A_01", 30'000, false},
        {"main_menu_dark", 90'000, false},
        {"AngerManagementRoom", 90'000, false},
        {"T_01_first_contact", 90'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.away_ms << " ms");
        StylerRoom t;
        t.start(StylerRoom::room(c.room, true));
        t.clock().advance_us(c.away_ms * 1000);
        t.return_from_pause_menu();
        t.sg.h->frames(1);
        EXPECT_EQ(t.lines, c.line ? std::vector<std::string>{"play too_much_time_in_menu 3"} : std::vector<std::string>{});
        // Measured from the previous return from now on.
        t.clock().advance_us(50'000'000);
        t.return_from_pause_menu();
        t.sg.h->frames(1);
        EXPECT_EQ(t.lines.size(), c.line ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vk
