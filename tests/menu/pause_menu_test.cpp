// The pause menu in the game as set up for play: opening and closing it, the frozen room, the
// enabling of its entries, its delayed exits, its pages and the four settings tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "core/settings_file.hpp"
#include "frontend/platform_services.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "menu/pause_menu.hpp"
#include "menu/settings_scripts.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"
#include "runtime/state_hash.hpp"

namespace vk {
namespace {

constexpr int key_escape = 27;

// The fixture behind these tests: a harness with scripted input, started in a room, plus helpers
// that queue key and touch events and then run just enough frames to consume them. The members are
// initialised in this order, g from h and gl from g, so they cannot be reordered.
struct Menu {
    test::Harness h{true};
    Game& g = h.g();
    Globals& gl = g.state<Globals>();

    // Three frames run before the test gets control, so the room's own first steps are over by the
    // time a test presses or compares anything.
    explicit Menu(const std::string& room = "demo_room") {
        start_run(g, g.room_id(room));
        h.frames(3);
    }
    persistent& ctl() { return *controller(g); }
    // Looked up afresh on each call, and null when no newMenu_Main exists, as after the menu has
    // closed. Call open() first, and do not keep the pointer across a close.
    newMenu_Main* main() { return g.first<newMenu_Main>(); }
    // The press and the release sit in neighbouring frames, and both are run before returning.
    // With next_frame() at 10, the key goes down in frame 10 and up in frame 11, and the following
    // helper starts at 12. Running fewer frames would leave the release queued under the next
    // action.
    void press_key(int code) {
        const int f = h.next_frame();
        h.input->key_down(f, code);
        h.input->key_up(f + 1, code);
        h.frames(2);
    }
    // A tap of touch point 0: down in one frame, up in the next.
    void tap(double x, double y) {
        const int f = h.next_frame();
        h.input->add({f, ScriptedInput::Event::touch_down, 0, x, y});
        h.input->add({f + 1, ScriptedInput::Event::touch_up, 0, x, y});
        h.frames(2);
    }
    // A press at one point, a drag to another (held a few frames), then the release.
    void drag(double x0, double y0, double x1, double y1) {
        const int f = h.next_frame();
        h.input->add({f, ScriptedInput::Event::touch_down, 0, x0, y0});
        // The move is scripted as a second touch_down of the same point 0 at the new place. With f
        // = 10: pressed in 10, moved in 11, held through 12, released in 13, which is why four
        // frames are run.
        h.input->add({f + 1, ScriptedInput::Event::touch_down, 0, x1, y1});
        h.input->add({f + 3, ScriptedInput::Event::touch_up, 0, x1, y1});
        h.frames(4);
    }
    // Opened as the on-screen menu key and every way in but a key or a pad's button open it: on
    // the touch root (keys and pads open the list menu).
    void open() {
        // The seam call is a toggle, so open() expects the menu to be closed; the frame after it
        // carries out the room change. The helper has to return void for the ASSERT_ macros, and a
        // failed one leaves only this helper: the calling test runs on.
        menu_seam(g).open_close_pause_menu(g);
        h.frames(1);
        ASSERT_TRUE(in_room(g, "menu"));
        ASSERT_NE(main(), nullptr);
    }
    // The indices used by the tests are 0 for continue, 1 for level select, 2 for difficulty and 3
    // for the settings. The entry's position is itself the point to tap, unlike a MenuRect, whose
    // centre has to be worked out with cx and cy.
    void entry(int k) {
        const MenuItem& it = main()->itemList[static_cast<size_t>(k)];
        tap(it.posX, it.posY);
    }
    void tab(int k) {
        const MenuText& t = main()->tabs[static_cast<size_t>(k)];
        tap(t.x, t.y);
    }
    // Needs an open menu. It taps the settings entry first and then the tab: 0 is game, 1
    // graphics, 2 sound, 3 other. The check at the end keeps a missed tap from passing as a fault
    // of the tab under test.
    void settings_tab(int k) {
        entry(3);
        tab(k);
        ASSERT_EQ(main()->systemSettingTabIndex, k);
    }
    // Rooms still without their files, taken as made (as they will be), for the entries into them.
    void as_if_made(std::initializer_list<const char*> rooms) {
        // Works on the load report's list of missing rooms: each given name is struck from it,
        // however often it is listed, and a name that is not there changes nothing. The tests call
        // it before opening the menu, so the entries are judged with the rooms in place.
        auto& missing = g.state<RoomLoadReport>().missing;
        for (const char* r : rooms) missing.erase(std::remove(missing.begin(), missing.end(), r), missing.end());
    }
    // A rectangle's x and y are its top left corner, so x = 100 with w = 40 gives 120. Tapping the
    // middle keeps the tests clear of the edges.
    static double cx(const MenuRect& r) { return r.x + r.w / 2; }
    static double cy(const MenuRect& r) { return r.y + r.h / 2; }
};

// ---------------------------------------------------------------- the toggle and the frozen room

TEST(PauseMenu, EscapeOpensAndClosesAndThePausedRoomGoesOnExactlyWhereItStood) {
    for (const char* room : {"demo_room", "test_lasers", "test_traps", "X_11_boss_P1", "A_10_boss_fight"}) {
        SCOPED_TRACE(room);
        Menu m(room);
        // The key is never released, so it is still held while the menu is open and when the room
        // comes back.
        m.h.input->key_down(m.h.next_frame(), 39);  // the snail runs right: the room is in motion
        m.h.frames(40);
        // Opened between frames: the room is set aside exactly as the last frame left it.
        const uint64_t before = room_state_hash(m.g);
        const RoomId played = m.g.room();
        menu_seam(m.g).open_close_pause_menu(m.g);
        // The room change is applied by hand instead of by running a frame, because one more step
        // of the moving room would alter its state and the two hashes could not be compared.
        m.g.apply_room_change();
        ASSERT_TRUE(in_room(m.g, "menu"));
        EXPECT_TRUE(m.ctl().inMainMenu);
        EXPECT_EQ(m.ctl().roomBeforeMenu, played);
        m.h.frames(90);  // a minute and a half in the menu: nothing of the room moves
        // The same call closes the menu again. Once more no frame runs before the hash is taken,
        // so the comparison sees the room as it was handed back and not one step later.
        menu_seam(m.g).open_close_pause_menu(m.g);
        m.g.apply_room_change();
        EXPECT_EQ(m.g.room(), played);
        EXPECT_FALSE(m.ctl().inMainMenu);
        EXPECT_EQ(m.ctl().roomBeforeMenu, no_room);
        EXPECT_EQ(room_state_hash(m.g), before);
        // Being current again and being set aside exclude each other: a room still listed as set
        // aside here would have been entered anew or kept twice.
        EXPECT_FALSE(m.g.room_is_set_aside(played));
    }
}

TEST(PauseMenu, TheMenuOpensOnTheTouchRootAndThePauseKeyClosesIt) {
    Menu m;
    m.open();
    EXPECT_TRUE(m.ctl().inMainMenu);
    EXPECT_TRUE(m.g.exists<newMenu_controller>());
    // An index of -1 means no entry is chosen, which is the state the menu opens in.
    EXPECT_EQ(m.main()->selectedIndex, -1);
    m.h.frames(5);
    m.press_key(key_escape);
    EXPECT_TRUE(in_room(m.g, "demo_room"));
    EXPECT_FALSE(m.ctl().inMainMenu);
    EXPECT_FALSE(m.g.exists<newMenu_Main>());
}

TEST(PauseMenu, AGamepadsStartButtonOpensItAsWell) {
    Menu m;
    const int f = m.h.next_frame();
    // The third field of an event depends on its kind: here it is the pad button, while for
    // touches it is the number of the touch point.
    m.h.input->add({f, ScriptedInput::Event::pad_down, gp::start});
    m.h.input->add({f + 1, ScriptedInput::Event::pad_up, gp::start});
    m.h.frames(2);
    EXPECT_TRUE(in_room(m.g, "menu"));
}

TEST(PauseMenu, LosingTheWindowFocusPausesPlayButNeverClosesTheMenu) {
    Menu m;
    m.h.input->add({m.h.next_frame(), ScriptedInput::Event::focus_lost});
    m.h.frames(1);
    EXPECT_TRUE(in_room(m.g, "menu"));
    // Opening and closing share one toggle, so a focus loss passed straight to it would close the
    // menu the second time. Three frames leave room for a wrongly requested close to show.
    m.h.input->add({m.h.next_frame(), ScriptedInput::Event::focus_lost});
    m.h.frames(3);
    EXPECT_TRUE(in_room(m.g, "menu")) << "a second focus loss leaves the menu open";
}

// The start screen is not closed to the menu as such: the table of entries below opens it from
// main_menu_dark through the seam. What is held back here is the opening by a lost focus.
TEST(PauseMenu, LosingTheFocusOnTheStartScreenOpensNothing) {
    Menu m("main_menu_dark");
    m.h.input->add({m.h.next_frame(), ScriptedInput::Event::focus_lost});
    m.h.frames(2);
    EXPECT_TRUE(in_room(m.g, "main_menu_dark"));
}

TEST(PauseMenu, PausingHoldsEveryLoopingSoundAndEveryCountdownOfTheRoomAndResumesThem) {
    Menu m("test_lasers");
    m.h.frames(30);
    AudioDevice* a = m.g.sounds().device();
    ASSERT_NE(a, nullptr);
    // The voices are noted before the pause and the same ones are asked about afterwards. That
    // tells a sound that was held and resumed from one that was stopped and started again, which
    // would have a new voice.
    std::vector<VoiceId> loops = m.g.sounds().voices(m.g.sounds().find("snd_laser_loop"));
    ASSERT_FALSE(loops.empty()) << "the room's lasers hum";
    // A countdown of the room, two frames from firing.
    Instance* timed = m.g.create_by_name("exit_marker", -500, -500, "Instances");
    ASSERT_NE(timed, nullptr);
    // Two frames is short enough that the 30 frames in the menu would run it out if the room's
    // alarms still counted. Because the room changes are applied without a frame, the value must
    // read exactly 2 on return, and -1, the value of an alarm that has run out, two frames later.
    timed->alarm[3] = 2;
    menu_seam(m.g).open_close_pause_menu(m.g);
    m.g.apply_room_change();
    ASSERT_TRUE(in_room(m.g, "menu"));
    for (VoiceId v : loops) EXPECT_TRUE(a->is_paused(v));
    m.h.frames(30);
    for (VoiceId v : loops) EXPECT_TRUE(a->is_paused(v));
    menu_seam(m.g).open_close_pause_menu(m.g);
    m.g.apply_room_change();
    ASSERT_TRUE(in_room(m.g, "test_lasers"));
    for (VoiceId v : loops) {
        EXPECT_TRUE(a->is_playing(v));
        EXPECT_FALSE(a->is_paused(v));
    }
    EXPECT_EQ(timed->alarm[3], 2) << "the room's countdowns stood still in the menu";
    m.h.frames(2);
    EXPECT_EQ(timed->alarm[3], -1) << "and run out once play goes on";
}

TEST(PauseMenu, TheFinalBossesThrustersHumAgainAfterThePause) {
    Menu m("X_11_boss_P1");
    m.h.frames(20);
    Sounds& s = m.g.sounds();
    const SoundAsset thruster = s.find("snd_mg_drone_thruster");
    ASSERT_NE(thruster, no_sound_asset);
    const std::vector<VoiceId> before = s.voices(thruster);
    ASSERT_FALSE(before.empty()) << "the drone's thrusters hum";
    menu_seam(m.g).open_close_pause_menu(m.g);
    m.g.apply_room_change();
    m.h.frames(10);
    menu_seam(m.g).open_close_pause_menu(m.g);
    m.g.apply_room_change();
    m.h.frames(2);
    // Comparing the whole lists catches both failures: a thruster that fell silent would be
    // missing, and one started a second time on return would add a voice.
    EXPECT_EQ(s.voices(thruster), before);
    for (VoiceId v : before) EXPECT_FALSE(s.device()->is_paused(v));
}

TEST(PauseMenu, ClosingWritesTheSettingsFileWithWhatTheMenuChanged) {
    Menu m;
    m.open();
    m.settings_tab(1);
    const MenuRect right = m.main()->sysGrap_arrow_right;
    m.tap(Menu::cx(right), Menu::cy(right));
    // One step to the right from the default scheme, 2.
    EXPECT_EQ(m.gl.setting_color_scheme, 3);
    EXPECT_FALSE(m.g.files().exists(settings_file_name)) << "nothing is written while the menu is open";
    m.press_key(key_escape);
    auto text = m.g.files().read(settings_file_name);
    ASSERT_TRUE(text.has_value());
    // The file holds a setting's name on one line and its value on the next. The closing line
    // break is part of the search, since without it a value such as 30 would match as well.
    EXPECT_NE(text->find("Color Scheme\n3\n"), std::string::npos);
}

TEST(PauseMenu, ARestartInTheFrameTheMenuOpensLeavesThePauseKeyWorking) {
    Menu m;
    // This only asks for the change to the menu room; nothing moves until apply_room_change. The
    // restart asked for next replaces the request, so the menu is never entered. If the controller
    // still took itself to be in the menu, the next Escape would try to close it instead of
    // opening it.
    menu_seam(m.g).open_close_pause_menu(m.g);
    m.g.restart_room();  // asked later in the same frame: the restart wins
    m.g.apply_room_change();
    ASSERT_TRUE(in_room(m.g, "demo_room"));
    m.press_key(key_escape);
    EXPECT_TRUE(in_room(m.g, "menu")) << "the next pause opens the menu";
    m.press_key(key_escape);
    EXPECT_TRUE(in_room(m.g, "demo_room"));
}

TEST(PauseMenu, TheFrustrationRoomButtonLeavesForTheAngerRoomTenFramesLater) {
    // Without its room file the button leads nowhere: tapped, it does nothing.
    {
        Menu m;
        m.as_if_made({"level_select"});
        // Listed by hand so that this half does not depend on whether the room has its file. A
        // name that ends up listed twice does no harm, as as_if_made strikes out all its entries.
        m.g.state<RoomLoadReport>().missing.push_back("AngerManagementRoom");
        m.gl.EasterEggsLevelEnable = true;
        m.open();
        m.entry(1);
        const MenuText b = m.main()->lvSelect_easter;
        m.tap(b.x, b.y);
        // Longer than the ten frames an exit is delayed, so an exit wrongly started by the tap
        // would have happened by now.
        m.h.frames(12);
        EXPECT_TRUE(m.ctl().inMainMenu);
        EXPECT_EQ(m.gl.go_to_room_after_menu, no_room);
    }
    Menu m;
    m.as_if_made({"level_select", "AngerManagementRoom"});
    m.gl.EasterEggsLevelEnable = true;
    m.open();
    m.entry(1);
    EXPECT_TRUE(in_room(m.g, "menu")) << "with the offer taken, the entry only shows its two buttons";
    const MenuText b = m.main()->lvSelect_easter;
    m.tap(b.x, b.y);
    EXPECT_TRUE(m.main()->lvSelect_draw_EasterEggsSelected);
    // The tap has already run two frames. With the touch down in frame 100, the tap covers 100 and
    // 101 and these nine run 102 to 110, so the tenth frame after the touch is the last one run.
    m.h.frames(9);
    EXPECT_FALSE(m.ctl().inMainMenu);
    EXPECT_TRUE(m.gl.deathCountDisable);
    // The way to the room passes through several stages, and the test does not fix which one is
    // reached by now: the target still waiting, the transition on screen, or the room itself.
    EXPECT_TRUE(m.gl.go_to_room_after_menu == m.g.room_id("AngerManagementRoom") ||
                in_room(m.g, "AngerManagementRoom") || exists_named(m.g, "level_transition"));
}

TEST(PauseMenu, OnlyARootThatAllowsItCloses) {
    Menu m;
    m.open();
    // With this flag set on the menu's controller the pause key is ignored, so neither the room
    // nor inMainMenu may change.
    m.g.first<newMenu_controller>()->menu_not_interactable_or_quittable = true;
    m.press_key(key_escape);
    EXPECT_TRUE(in_room(m.g, "menu"));
    EXPECT_TRUE(m.ctl().inMainMenu);
}

// ---------------------------------------------------------------- enabling and exits

TEST(PauseMenu, EntriesAreEnabledByTheRoomThatWasPaused) {
    // One case of the table: the room, light and unlocked are what the case sets up, difficulty
    // and level_select are whether those entries should be enabled. For example, S_BeforeFinalBoss
    // offers the difficulty with the light and not without it.
    struct Row {
        const char* room;
        bool light, unlocked;
        bool difficulty, level_select;
        // Rows that give five values take this default; the last row sets it to false, which turns
        // level select off in level_editor, where it is otherwise on.
        bool selects_made = true;  // the level selects' rooms have their files
    };
    const Row rows[] = {
        {"demo_room", false, true, true, true},
        {"demo_room", false, false, false, true},
        {"S_BeforeFinalBoss", false, true, false, true},
        {"S_BeforeFinalBoss", true, true, true, true},
        {"level_editor", false, true, false, true},
        {"level_editor_play_mode", false, true, false, true},
        {"level_select_side", false, true, false, true},
        {"community_campaign_lvlselect", false, true, false, true},
        {"the_elevator", false, true, false, true},
        {"level_select", false, true, true, false},
        {"main_menu_dark", false, true, true, false},
        {"level_editor", false, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.room) + (r.light ? " with the light" : "") + (r.unlocked ? "" : " locked") +
                     (r.selects_made ? "" : " selects not made"));
        // A new game for each row, so the flags and the list of missing rooms set for one case
        // cannot reach the next.
        Menu m(r.room);
        if (r.selects_made) m.as_if_made({"level_select", "level_select_side"});
        m.gl.collected_light_with_unicorn_power = r.light;
        m.gl.save_difficulty_selection_unlocked = r.unlocked;
        // The globals are set before this call, so that the entries are judged by the row's values
        // when the menu is built.
        menu_seam(m.g).open_close_pause_menu(m.g);
        m.h.frames(2);
        ASSERT_NE(m.main(), nullptr);
        // The table says enabled and the entry stores disabled, hence the negation.
        EXPECT_EQ(!m.main()->itemList[2].isDisable, r.difficulty);
        EXPECT_EQ(!m.main()->itemList[1].isDisable, r.level_select);
        EXPECT_FALSE(m.main()->itemList[0].isDisable);
        EXPECT_FALSE(m.main()->itemList[3].isDisable);
    }
}

TEST(PauseMenu, FromTheSecretPumpWithoutAPoweredOutflowLevelSelectBeepsAndShowsTheNote) {
    Menu m("SecretPump");
    m.as_if_made({"level_select"});
    m.gl.exits_in_this_level_are_available = false;
    m.open();
    m.entry(1);
    // The entry stays enabled here: the refusal comes at the tap, which shows the note instead of
    // starting the exit. The 20 frames that follow are twice an exit's delay, enough for a wrongly
    // started one to show.
    EXPECT_FALSE(m.main()->itemList[1].isDisable);
    EXPECT_TRUE(m.main()->beTouchLevelSelectAndNotAllow);
    m.h.frames(20);
    EXPECT_TRUE(in_room(m.g, "menu")) << "no exit was taken";
}

TEST(PauseMenu, ContinueClosesTenFramesLaterEvenWhenAnotherEntryIsTappedMeanwhile) {
    Menu m;
    m.gl.save_difficulty_selection_unlocked = true;
    m.open();
    // The delay is counted from the frame of the touch. With tapped = 100, entry(0) runs frames
    // 100 and 101, entry(2) runs 102 and 103, and the loop stops once 109 has run with the menu
    // still open. Frame 110 then closes it, so choosing another entry neither cancels nor delays
    // the close.
    const int tapped = m.h.next_frame();
    m.entry(0);  // frames tapped (down) and tapped + 1
    EXPECT_TRUE(save_game_exists(m.g)) << "continue saves the game at the tap";
    m.entry(2);  // the difficulty page opens meanwhile
    EXPECT_EQ(m.main()->selectedIndex, 2);
    while (m.h.next_frame() < tapped + 10) m.h.frames(1);
    EXPECT_TRUE(in_room(m.g, "menu"));
    m.h.frames(1);
    EXPECT_TRUE(in_room(m.g, "demo_room")) << "closed ten frames after the tap";
}

TEST(PauseMenu, LevelSelectLeavesForTheLevelSelectTenFramesLater) {
    Menu m;
    m.as_if_made({"level_select"});
    m.open();
    m.entry(1);
    EXPECT_TRUE(in_room(m.g, "menu"));
    m.h.frames(10);
    EXPECT_FALSE(m.ctl().inMainMenu);
    // Back in the paused room, whose styler fades on to the level select.
    EXPECT_TRUE(in_room(m.g, "demo_room") || in_room(m.g, "level_select"));
    EXPECT_TRUE(m.gl.go_to_room_after_menu == m.g.room_id("level_select") || exists_named(m.g, "level_transition") ||
                in_room(m.g, "level_select"));
}

// ---------------------------------------------------------------- difficulty page

TEST(PauseMenu, TappingTheCurrentDifficultyRecordsAChangeByThePlayerWithoutARestart) {
    Menu m;
    m.gl.save_difficulty_selection_unlocked = true;
    m.gl.save_difficulty = 1;
    m.h.frames(3);  // the room's styler takes the difficulty (and restarts the room) first
    // Cleared after the room has settled, so that the tap is what sets it.
    m.gl.difficulty_was_last_changed_by_human = false;
    const Instance* snail = first_named(m.g, "player");
    ASSERT_NE(snail, nullptr);
    // The id is kept rather than the pointer, because a restart would destroy this instance and
    // make a new player with another id. Comparing ids after the close shows whether that happened
    // without touching a dead object.
    const int64_t snail_id = snail->id();
    m.open();
    m.entry(2);
    // The rows run from the hardest down, so difficulty d stands in row 3 - d: difficulty 1, the
    // current one, is row 2.
    const newMenu_Main::DifficultyRow& row = m.main()->difChange_draw_array[3 - 1];
    m.tap(row.x + row.w / 2, row.y + row.h / 2);
    EXPECT_EQ(m.gl.save_difficulty, 1);
    EXPECT_TRUE(m.gl.difficulty_was_last_changed_by_human);
    EXPECT_TRUE(save_game_exists(m.g));
    m.press_key(key_escape);
    m.h.frames(5);
    const Instance* after = first_named(m.g, "player");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->id(), snail_id) << "the room was not restarted";
}

TEST(PauseMenu, TheDifficultyRowsRunHardestFirst) {
    Menu m;
    m.gl.save_difficulty_selection_unlocked = true;
    m.open();
    m.entry(2);
    // Row 0 sets 3, row 1 sets 2, row 2 sets 1 and row 3 sets 0. The page stays open after each
    // choice, which lets one visit test all four.
    for (int i = 0; i < 4; ++i) {
        const newMenu_Main::DifficultyRow& row = m.main()->difChange_draw_array[static_cast<size_t>(i)];
        m.tap(row.x + row.w / 2, row.y + row.h / 2);
        EXPECT_EQ(m.gl.save_difficulty, 3 - i);
    }
}

// ---------------------------------------------------------------- sliders

TEST(PauseMenu, TheGameSpeedBarGivesHalfSpeedInItsLeftQuarterAndTwiceAtItsEnd) {
    Menu m;
    m.open();
    m.settings_tab(0);
    const MenuRect bar = m.main()->sysGame_speed.bar;
    // A straight scale from 0 to 2 would give 0.4 at a fifth of the bar, so the 0.5 expected here
    // shows the lower limit at work. The frame rate follows the speed: 60 times 0.5 is 30, and 60
    // times 2 is 120.
    m.tap(bar.x + bar.w * 0.2, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.save_game_speed, 0.5);
    EXPECT_DOUBLE_EQ(m.g.frame_rate(), 30);
    m.drag(bar.x + bar.w / 2, Menu::cy(bar), bar.x + bar.w + 500, Menu::cy(bar) + 300);
    EXPECT_DOUBLE_EQ(m.gl.save_game_speed, 2) << "a drag off the bar keeps following x, clamped";
    EXPECT_DOUBLE_EQ(m.g.frame_rate(), 120);
    const MenuRect reset = m.main()->sysGame_reset;
    m.tap(Menu::cx(reset), Menu::cy(reset));
    EXPECT_DOUBLE_EQ(m.g.frame_rate(), 60);
}

TEST(PauseMenu, TheOpacityBarClampsADragOffEitherEndToNothingAndTwice) {
    Menu m;
    m.open();
    m.settings_tab(1);
    const MenuRect bar = m.main()->sysGrap_opacity.bar;
    m.drag(Menu::cx(bar), Menu::cy(bar), bar.x - 300, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.setting_squid_opacity, 0);
    m.drag(Menu::cx(bar), Menu::cy(bar), bar.x + bar.w + 300, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.setting_squid_opacity, 2);
    // A press that hits no control starts no hold: a drag from it over the bar moves nothing.
    m.drag(bar.x - 400, bar.y - 400, Menu::cx(bar), Menu::cy(bar));
    // Still the 2 left by the drag before. Had the press outside taken hold of the bar, ending at
    // its centre would have set a value between the two ends.
    EXPECT_DOUBLE_EQ(m.gl.setting_squid_opacity, 2);
}

TEST(PauseMenu, TheSubtitleSizeBarGivesHalfOverItsFirstThird) {
    Menu m;
    m.open();
    m.settings_tab(3);
    const MenuRect bar = m.main()->sysOther_size.bar;
    // At three tenths of the bar a straight scale up to 1.5 would give 0.45; the expected 0.5 is
    // the lower limit, which such a scale reaches at a third.
    m.tap(bar.x + bar.w * 0.3, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.setting_subtitle_size, 0.5);
    m.drag(Menu::cx(bar), Menu::cy(bar), bar.x + bar.w + 100, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.setting_subtitle_size, 1.5);
}

TEST(PauseMenu, TheMasterVolumeAtNothingSilencesEvenTheClick) {
    Menu m;
    m.open();
    m.settings_tab(2);
    const MenuRect bar = m.main()->sysSound_sliders[0].bar;
    m.drag(Menu::cx(bar), Menu::cy(bar), bar.x - 50, Menu::cy(bar));
    EXPECT_DOUBLE_EQ(m.gl.setting_volume_master, 0);
    AudioDevice* a = m.g.sounds().device();
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->master_gain(), 0);
    // The menu's click, and the test sounds of the release, play but are not heard.
    m.main()->run_click_sound();
    play_master_test_sounds(m.g);
    for (const char* name : {snd_music_check, "snd_jump", "snd_failure"})
        for (VoiceId v : m.g.sounds().voices(m.g.sounds().find(name))) EXPECT_DOUBLE_EQ(a->heard_gain(v), 0) << name;
    const SoundAsset click = m.g.sounds().find("snd_click");
    std::vector<VoiceId> clicks = m.g.sounds().voices(click);
    // The loop over the clicks checks nothing if the list is empty, so a click must really be
    // playing before its heard gain of 0 means silence.
    ASSERT_FALSE(clicks.empty());
    for (VoiceId v : clicks) EXPECT_DOUBLE_EQ(a->heard_gain(v), 0);
    EXPECT_EQ(return_volume_master(m.g), "0 %") << "the value is still stored and shown";
}

TEST(PauseMenu, ReleasingASoundSliderPlaysItsTestSoundOnce) {
    Menu m;
    m.open();
    m.settings_tab(2);
    Sounds& s = m.g.sounds();
    const SoundAsset voice = s.find(snd_voice_test), music = s.find(snd_music_check);
    const MenuRect bar = m.main()->sysSound_sliders[3].bar;
    m.drag(Menu::cx(bar), Menu::cy(bar), bar.x + bar.w / 3, Menu::cy(bar));
    // A third of the way along gives about 0.5, as on a straight scale from 0 to 1.5.
    EXPECT_NEAR(m.gl.setting_volue_voice, 0.5, 0.02);
    // The bar was held and moved over several frames, yet there is one voice: the test sound
    // belongs to the release and not to each change of the value.
    EXPECT_EQ(s.voices(voice).size(), 1u);
    EXPECT_TRUE(s.voices(music).empty());
    const MenuRect reset = m.main()->sysSound_reset;
    m.tap(Menu::cx(reset), Menu::cy(reset));
    EXPECT_DOUBLE_EQ(m.gl.setting_volue_voice, 1);
    // The one voice is the earlier test sound, still counted. A sound played by the reset would
    // make it two.
    EXPECT_EQ(s.voices(voice).size(), 1u) << "the reset plays no test sound";
}

// ---------------------------------------------------------------- game tab

TEST(PauseMenu, ChoosingAControlSchemeResetsOnlyItsOwnAndTheJumpButtonsLayout) {
    Menu m;
    m.open();
    m.settings_tab(0);
    for (double* v : {&m.gl.CustomKey_Fixed_Joysick_OffsetX, &m.gl.CustomKey_Moved_Joysick_OffsetX,
                      &m.gl.CustomKey_Left_Btn_OffsetX, &m.gl.CustomKey_Right_Btn_OffsetY, &m.gl.CustomKey_Jump_OffsetX,
                      &m.gl.CustomKey_Big_Jump_Scale})
        *v = 1.5;
    m.gl.CustomKeyEnable = true;
    // Scheme 2 is the one in use by default. Tapping it must leave CustomKeyEnable and the offsets
    // as they are, so the reset hangs on a real change of scheme.
    const MenuRect current = m.main()->sysGame_schemes[2];
    m.tap(Menu::cx(current), Menu::cy(current));
    EXPECT_TRUE(m.gl.CustomKeyEnable) << "the scheme in use keeps its layout";
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Left_Btn_OffsetX, 1.5);
    const MenuRect fixed = m.main()->sysGame_schemes[0];
    m.tap(Menu::cx(fixed), Menu::cy(fixed));
    EXPECT_EQ(m.gl.setting_mobile_control, 0);
    EXPECT_FALSE(m.gl.CustomKeyEnable);
    // Back at their defaults, offsets are 0 and scales are 1. The values of the chosen scheme and
    // of the jump buttons return to these, while the moved joystick and the left and right buttons
    // keep the 1.5 set above.
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Fixed_Joysick_OffsetX, 0);
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Jump_OffsetX, 0);
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Big_Jump_Scale, 1);
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Moved_Joysick_OffsetX, 1.5);
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Left_Btn_OffsetX, 1.5);
    EXPECT_DOUBLE_EQ(m.gl.CustomKey_Right_Btn_OffsetY, 1.5);
}

TEST(PauseMenu, TheCustomLayoutButtonOpensTheLayoutEditorWhichTakesEveryTouch) {
    Menu m;
    m.open();
    m.settings_tab(0);
    const MenuRect b = m.main()->sysGame_custom_button;
    m.tap(Menu::cx(b), Menu::cy(b));
    ASSERT_TRUE(m.main()->custom_key.startCustomKeyMode);
    // A tap where the tab bar stands changes no tab while the editor is open.
    m.tap(m.main()->tabs[1].x, m.main()->tabs[1].y);
    // The game tab is still the current one, so the touch went to the editor and not through it to
    // the tab underneath.
    EXPECT_EQ(m.main()->systemSettingTabIndex, 0);
    // Its save button leaves it with the layout marked as the player's.
    const CustomKeyEditor& e = m.main()->custom_key;
    m.tap(e.sysCustomKey_save_key_X, e.sysCustomKey_save_key_Y);
    EXPECT_FALSE(m.main()->custom_key.startCustomKeyMode);
    EXPECT_TRUE(m.gl.CustomKeyEnable);
}

TEST(PauseMenu, TheGameTabsSwitchesToggleTheirSettings) {
    Menu m;
    m.open();
    m.settings_tab(0);
    // The order must match that of sysGame_switches, since k indexes both. These are pointers into
    // the globals, so each value is read as it stands after the tap, and comparing with the value
    // before makes the test independent of the defaults.
    const bool* values[6] = {&m.gl.save_auto_difficulty,     &m.gl.setting_speedrun_show_fps,
                             &m.gl.setting_speedrun_timer_game, &m.gl.save_speedrun_training_mode,
                             &m.gl.setting_show_ai_predictions, &m.gl.save_fixed_jump_height};
    for (size_t k = 0; k < 6; ++k) {
        const bool was = *values[k];
        const MenuRect box = m.main()->sysGame_switches[k].box;
        m.tap(Menu::cx(box), Menu::cy(box));
        EXPECT_NE(*values[k], was) << "switch " << k;
    }
}

// ---------------------------------------------------------------- the resets

// Every value the four tabs set, with the tab it belongs to and a value other than its default.
struct TabValue {
    int tab;
    const char* name;
    // Values are read as double so that switches, whole numbers and fractions go through one
    // comparison: false is 0 and true is 1.
    std::function<double(Globals&)> get;
    std::function<void(Globals&)> spoil;
    double reset;
};

// In a new row the spoiled value has to differ from the reset value, or a reset that does nothing
// would pass. Subtitles, for instance, are spoiled to 1 and come back as 3.
std::vector<TabValue> tab_values() {
    return {
        {0, "mobile control", [](Globals& g) { return g.setting_mobile_control; }, [](Globals& g) { g.setting_mobile_control = 0; }, 2},
        {0, "auto difficulty", [](Globals& g) { return g.save_auto_difficulty; }, [](Globals& g) { g.save_auto_difficulty = false; }, 1},
        {0, "fps", [](Globals& g) { return g.setting_speedrun_show_fps; }, [](Globals& g) { g.setting_speedrun_show_fps = true; }, 0},
        {0, "game speed", [](Globals& g) { return g.save_game_speed; }, [](Globals& g) { g.save_game_speed = 1.7; }, 1},
        {0, "jump height", [](Globals& g) { return g.save_fixed_jump_height; }, [](Globals& g) { g.save_fixed_jump_height = true; }, 0},
        {0, "layout", [](Globals& g) { return g.CustomKey_Jump_Scale; }, [](Globals& g) { g.CustomKey_Jump_Scale = 1.8; }, 1},
        {1, "scheme", [](Globals& g) { return g.setting_color_scheme; }, [](Globals& g) { g.setting_color_scheme = 4; }, 2},
        {1, "post-processing", [](Globals& g) { return g.setting_post_processing; }, [](Globals& g) { g.setting_post_processing = 3; }, 0},
        {1, "visual detail", [](Globals& g) { return g.setting_visual_details; }, [](Globals& g) { g.setting_visual_details = 3; }, 1},
        {1, "opacity", [](Globals& g) { return g.setting_squid_opacity; }, [](Globals& g) { g.setting_squid_opacity = 0.3; }, 1},
        {1, "stay back", [](Globals& g) { return g.setting_squid_stay_in_background; }, [](Globals& g) { g.setting_squid_stay_in_background = true; }, 0},
        {1, "faces", [](Globals& g) { return g.setting_squid_facial_expressions; }, [](Globals& g) { g.setting_squid_facial_expressions = false; }, 1},
        {1, "shake", [](Globals& g) { return g.setting_screenshake; }, [](Globals& g) { g.setting_screenshake = 1.9; }, 1},
        {2, "master", [](Globals& g) { return g.setting_volume_master; }, [](Globals& g) { g.setting_volume_master = 0.2; }, 1},
        {2, "music", [](Globals& g) { return g.setting_volue_music; }, [](Globals& g) { g.setting_volue_music = 1.4; }, 1},
        {2, "fx", [](Globals& g) { return g.setting_volue_fx; }, [](Globals& g) { g.setting_volue_fx = 0.1; }, 1},
        {2, "voice", [](Globals& g) { return g.setting_volue_voice; }, [](Globals& g) { g.setting_volue_voice = 0.6; }, 1},
        {3, "subtitles", [](Globals& g) { return g.setting_subtitles; }, [](Globals& g) { g.setting_subtitles = 1; }, 3},
        {3, "subtitle size", [](Globals& g) { return g.setting_subtitle_size; }, [](Globals& g) { g.setting_subtitle_size = 0.7; }, 1},
        {3, "automatic edge", [](Globals& g) { return g.auto_subtitle_target_pos; }, [](Globals& g) { g.auto_subtitle_target_pos = 1; }, 2},
    };
}

TEST(PauseMenu, EachTabsResetRestoresItsOwnValuesAndTouchesNoOther) {
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        Menu m;
        m.open();
        m.settings_tab(tab);
        const auto values = tab_values();
        // Spoiled after the tab is open and directly in the globals, so no tap of the menu can
        // change them before the reset.
        for (const TabValue& v : values) v.spoil(m.gl);
        // What each value really holds after all the spoiling, read in a second pass. With tab 1,
        // opacity must go from 0.3 to 1 while the master volume must still be the 0.2 noted here.
        std::vector<double> spoiled;
        for (const TabValue& v : values) spoiled.push_back(v.get(m.gl));
        const newMenu_Main& mm = *m.main();
        const MenuRect reset = tab == 0 ? mm.sysGame_reset
                               : tab == 1 ? mm.sysGrap_reset
                               : tab == 2 ? mm.sysSound_reset
                                          : mm.sysOther_reset;
        m.tap(Menu::cx(reset), Menu::cy(reset));
        for (size_t k = 0; k < values.size(); ++k) {
            const TabValue& v = values[k];
            if (v.tab == tab) EXPECT_DOUBLE_EQ(v.get(m.gl), v.reset) << v.name;
            else EXPECT_DOUBLE_EQ(v.get(m.gl), spoiled[k]) << v.name << " belongs to tab " << v.tab;
        }
    }
}

// ---------------------------------------------------------------- graphics tab

TEST(PauseMenu, TheSchemeArrowsWrapRoundAndTheSwitchesPlayNoClick) {
    Menu m;
    m.open();
    m.settings_tab(1);
    const MenuRect left = m.main()->sysGrap_arrow_left, right = m.main()->sysGrap_arrow_right;
    // Started at the lowest scheme so that both wraps are met: left from 1 goes to 5, and right
    // from 5 goes back to 1.
    m.gl.setting_color_scheme = 1;
    m.tap(Menu::cx(left), Menu::cy(left));
    EXPECT_EQ(m.gl.setting_color_scheme, 5);
    m.tap(Menu::cx(right), Menu::cy(right));
    EXPECT_EQ(m.gl.setting_color_scheme, 1);
    const SoundAsset click = m.g.sounds().find("snd_click");
    // The arrows click, and a click still sounding would be counted among the voices checked after
    // the switch.
    m.h.frames(60);  // every earlier click has ended
    const MenuRect sw = m.main()->sysGrap_facial.box;
    m.tap(Menu::cx(sw), Menu::cy(sw));
    EXPECT_FALSE(m.gl.setting_squid_facial_expressions);
    EXPECT_TRUE(m.g.sounds().voices(click).empty());
    for (int k = 0; k < 4; ++k) {
        const MenuRect b = m.main()->sysGrap_pp_buttons[static_cast<size_t>(k)];
        m.tap(Menu::cx(b), Menu::cy(b));
        EXPECT_EQ(m.gl.setting_post_processing, k);
    }
}

// ---------------------------------------------------------------- other tab

TEST(PauseMenu, TheOtherTabsLinksOpenTheAgreementsAndChangeNothing) {
    Menu m;
    m.open();
    m.settings_tab(3);
    // The whole settings text serves as the snapshot, so a change to any setting it holds shows
    // up, not just one on this tab.
    const std::string before = settings_text(m.g);
    // Each link opens the shipped page of its agreement, once.
    m.tap(m.main()->sysOther_user_link.x, m.main()->sysOther_user_link.y);
    m.tap(m.main()->sysOther_privacy_link.x, m.main()->sysOther_privacy_link.y);
    const std::vector<std::string>& opened = m.h.system->opened;
    ASSERT_EQ(opened.size(), 2u);
    // The search ends at the dot and leaves out the folder in front, so neither the place of
    // installation nor the page's file type matters.
    EXPECT_NE(opened[0].find("/docs/agreements/terms."), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("/docs/agreements/privacy."), std::string::npos) << opened[1];
    EXPECT_EQ(settings_text(m.g), before);
    EXPECT_TRUE(in_room(m.g, "menu"));
    for (int k = 0; k < 4; ++k) {
        const MenuRect b = m.main()->sysOther_buttons[static_cast<size_t>(k)];
        m.tap(Menu::cx(b), Menu::cy(b));
        EXPECT_EQ(m.gl.setting_subtitles, k);
    }
}

// ---------------------------------------------------------------- the platform's overlays

TEST(PauseMenu, NoticesOpensTheBoardOverTheMenuAndAnyTapClosesItAndOnlyIt) {
    Menu m;
    m.open();
    auto* ps = dynamic_cast<DesktopPlatformServices*>(&platform_services(m.g));
    ASSERT_NE(ps, nullptr) << "the game's own stand-in";
    const MenuText notices = m.main()->def_buttons[1];
    m.tap(notices.x, notices.y);
    ASSERT_TRUE(ps->board_open);
    // A drawn frame with the board over the menu.
    m.h.frames(1, true);
    // A tap on an entry only closes the board; the entry is not taken.
    const MenuItem& settings = m.main()->itemList[3];
    // Aimed at the settings entry on purpose: if the tap reached the menu through the board,
    // selectedIndex would become 3. It stays -1, and the same tap repeated without the board does
    // select the entry.
    m.tap(settings.posX, settings.posY);
    EXPECT_FALSE(ps->board_open);
    EXPECT_EQ(m.main()->selectedIndex, -1);
    m.tap(settings.posX, settings.posY);
    EXPECT_EQ(m.main()->selectedIndex, 3) << "the menu takes taps again";
    // The reserve button shows the stand-in's page the same way.
    m.main()->selectedIndex = -1;
    // The index and the entry's own mark both say that it is chosen, so both are cleared to bring
    // back the default page, where the reserve button stands.
    m.main()->itemList[3].isSelected = false;
    m.h.frames(1);
    const MenuText reserve = m.main()->def_buttons[0];
    m.tap(reserve.x, reserve.y);
    EXPECT_TRUE(ps->info_open);
    EXPECT_EQ(ps->info_title, "platform_reserve_title");
    // The same spot is tapped again: the open page takes the touch and closes, and the button
    // beneath must not open it anew.
    m.tap(reserve.x, reserve.y);
    EXPECT_FALSE(ps->info_open);
    EXPECT_TRUE(in_room(m.g, "menu"));
}

// ---------------------------------------------------------------- text and numbers

TEST(PauseMenuText, NumbersAreWholeOrShowTwoDecimals) {
    // Whole percentages carry no decimals and others carry exactly two: 0.5733 becomes 57.33%, and
    // 0.125 becomes 12.50% with its last zero kept.
    EXPECT_EQ(menu_percent_text(1), "100%");
    EXPECT_EQ(menu_percent_text(0.5733), "57.33%");
    EXPECT_EQ(menu_percent_text(0), "0%");
    EXPECT_EQ(menu_percent_text(1.5), "150%");
    EXPECT_EQ(menu_percent_text(0.125), "12.50%");
}

TEST(PauseMenuText, EveryTextOfTheMenuIsInEveryLanguage) {
    // One game serves all the languages here, unlike the tests above, so each pass starts the run
    // again and has to close the menu at its end.
    test::Harness h(true);
    Game& g = h.g();
    for (const char* language : {"English", "Simplified Chinese", "Russian", "French", "Portuguese (Brazil)",
                                 "Spanish (Spain)", "Arabic", "Persian"}) {
        SCOPED_TRACE(language);
        start_run(g, g.room_id("demo_room"));
        g.state<Globals>().setting_loca_text = language;
        // The language's texts are loaded before the menu opens, because the menu's entries, tabs
        // and labels are gathered from the objects it makes then.
        services(g).loca_text_load(g);
        menu_seam(g).open_close_pause_menu(g);
        h.frames(2);
        newMenu_Main* mm = g.first<newMenu_Main>();
        ASSERT_NE(mm, nullptr);
        std::vector<std::string> texts;
        for (const MenuItem& it : mm->itemList) texts.push_back(it.name);
        for (const MenuText& t : mm->tabs) texts.push_back(t.text);
        for (const auto& r : mm->difChange_draw_array) texts.push_back(r.description);
        for (const std::string& s : mm->sysSound_titles) texts.push_back(s);
        for (const auto& s : mm->sysGame_switches) texts.push_back(s.label);
        texts.push_back(mm->sysGrap_colors_title);
        texts.push_back(mm->sysOther_size_label);
        texts.push_back(mm->lvSelect_note);
        // The test takes "!!!" inside a text as the sign that the language has no entry for it.
        for (const std::string& s : texts) EXPECT_EQ(s.find("!!!"), std::string::npos) << s;
        if (std::string(language) != "English")
            EXPECT_NE(mm->itemList[0].name, "Continue") << "the menu speaks the language";
        // The call is a toggle: with the menu left open, the next language's call would close it
        // instead of opening it.
        menu_seam(g).open_close_pause_menu(g);
        h.frames(1);
    }
}

}  // namespace
}  // namespace vk
