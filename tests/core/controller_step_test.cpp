/*
 * Drives the persistent controller frame by frame inside a simulated game and checks what it
 * leaves behind: counters, the current room, window state and calls into other subsystems. Each
 * test builds its own world, starts a room, changes key, pad, clock or global values, and then
 * runs frames, since the controller reacts only while a frame runs. A room change asked for with
 * goto_room likewise takes effect within the next frame. Calls that leave the controller are
 * caught by replacing service hooks with lambdas that count or log them. Many expected values are
 * therefore exact frame counts, and adding or removing a frame shifts them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controller_world.hpp"
#include "core/room_transition.hpp"
#include "editor/level_file.hpp"
#include "runtime/kind.hpp"
#include "runtime/room_loader.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

using test::ControllerWorld;
using test::stand_in;

// A placed object of the room, to see a room restart create it anew.
class room_probe : public Instance {};

// A world with one small room holding a single room_probe. A restart builds the room's instances
// again, so a changed probe id proves the restart and an unchanged one rules it out.
struct ProbeWorld : ControllerWorld {
    ProbeWorld() {
        // The kind goes in under the same name that the room's instance entry uses, because the
        // entry refers to its kind by that string.
        g.kinds.add<room_probe>("room_probe");
        RoomDef r;
        r.name = "probe_room";
        r.layers = {{"Walls", 100}, {"Instances", 0}};
        r.instances.push_back({"room_probe", 10, 10});
        g.add_room(r);
    }
    // Dereferences the first probe without a check, so call it only after probe_room has been
    // started.
    int64_t probe_id() { return g.first<room_probe>()->id(); }
};

// The limit is a tenth above the nominal frame: 1,000,000 / 60 = 16,667, times 1.1 = 18,333. The
// count goes 29 up, 1 down to 28, then 29 and 30. The switch to sleep must come at 30 and not at
// the 30th slow frame, which here only reaches 29.
TEST(SlowFrames, ThirtyNetSlowFramesFallBackToSleepUntilTheNextRoomStart) {
    ControllerWorld w;
    persistent& c = w.start("T_01_first_contact");
    // At 60 frames per second a frame is late above 18,333 microseconds.
    w.g.set_delta_time_us(18400);
    w.frames(29);
    w.g.set_delta_time_us(16667);
    w.frames(1);  // one frame on time takes one back off the count
    EXPECT_EQ(c.missed_frames, 28);
    w.g.set_delta_time_us(18400);
    w.frames(1);
    EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
    w.frames(1);
    EXPECT_EQ(c.missed_frames, 30);
    EXPECT_EQ(w.g.timing(), FrameTiming::sleep);
    // The fallback changes the timing in use, not the player's setting, which is what lets the
    // next room start go back to vsync.
    EXPECT_EQ(w.gl().setting_timing_method, 2);

    w.g.set_delta_time_us(16667);
    w.g.goto_room("T_02_first_jumpies");
    w.frames(1);
    EXPECT_EQ(c.missed_frames, 0);
    EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
}

TEST(SlowFrames, TheThresholdFollowsTheGameSpeedAndOnlyTheAutomaticMethodFallsBack) {
    ControllerWorld w;
    persistent& c = w.start("T_01_first_contact");
    // 10,000 microseconds lies between the two limits: late at 120 frames per second, but well on
    // time at 60. A limit that ignored the game speed would leave the count at 0.
    w.g.set_game_speed(2);  // 120 frames per second: late above 9,167 microseconds
    w.g.set_delta_time_us(10000);
    // With method 1 the slow frames are still counted, and the count goes past 30 without a change
    // of timing.
    w.gl().setting_timing_method = 1;
    w.frames(40);
    EXPECT_EQ(c.missed_frames, 40);
    EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
    // A delta of zero counts as on time. Forty of these frames bring the count from 40 to 0, and
    // the other ten show that it stops there and does not go negative.
    w.g.set_delta_time_us(0);
    w.frames(50);
    EXPECT_EQ(c.missed_frames, 0);
}

TEST(DebugKeys, CtrlLRestartsTheRoomAndWithShiftTogglesTheAutomaticRestart) {
    ProbeWorld w;
    persistent& c = w.start("probe_room");
    w.frames(5);
    int64_t before = w.probe_id();
    // A wrong caption is planted so that the check after the restart can see the room start put
    // the right one back.
    w.window().set_caption("other");
    w.key_down('L');  // L alone does nothing
    w.frames(1);
    EXPECT_EQ(w.probe_id(), before);
    w.key_up('L');
    w.frames(1);

    // The modifier is held for a frame before L goes down, so L is the newly pressed key of the
    // combination.
    w.key_down(vkey::lcontrol);
    w.frames(1);
    w.key_down('L');
    w.frames(1);
    EXPECT_NE(w.probe_id(), before);
    EXPECT_EQ(c.room_time, 0);
    EXPECT_EQ(w.window().caption(), "Varnok");
    // -1 is the timer's off value: a single restart by hand must not start the automatic one.
    EXPECT_EQ(w.gl().testing_restart_level_timer, -1);

    w.key_up('L');
    w.key_down(vkey::shift);
    w.frames(1);
    w.key_down('L');
    w.frames(1);
    // The timer runs from 60 and has already lost one frame here. After 58 more it stands at 1 and
    // the room is untouched; the next frame restarts the room and the timer reads 60 again.
    EXPECT_EQ(w.gl().testing_restart_level_timer, 59);
    w.key_up('L');
    w.key_up(vkey::shift);
    w.key_up(vkey::lcontrol);
    // Taken after the toggle, so the test makes no claim on whether the toggling press itself
    // restarts the room.
    int64_t after_toggle = w.probe_id();
    w.frames(58);
    EXPECT_EQ(w.probe_id(), after_toggle);
    EXPECT_DOUBLE_EQ(w.gl().level_flicker, 0);
    w.frames(1);
    EXPECT_NE(w.probe_id(), after_toggle);
    EXPECT_EQ(w.gl().testing_restart_level_timer, 60);
}

TEST(DebugKeys, F11SwitchesWindowModeAndWritesTheSettingsExceptInThePerformanceCheck) {
    ControllerWorld w;
    w.window().set_display_size(2000, 1000);
    w.start("T_01_first_contact");
    int saves = 0;
    // Replaces the real write with a counter, so each switch can be matched with exactly one save.
    w.services().save_settings = [&saves](Game&) { ++saves; };

    w.key_down(vkey::f11);
    w.frames(1);
    EXPECT_EQ(w.gl().setting_window_mode, 3);
    EXPECT_FALSE(w.window().fullscreen());
    EXPECT_EQ(w.window().width(), 1600);
    // The window is centred: (2000 - 1600) / 2 = 200.
    EXPECT_EQ(w.window().x(), 200);
    EXPECT_EQ(saves, 1);
    w.frames(1);  // held: no second switch
    EXPECT_EQ(saves, 1);

    w.key_up(vkey::f11);
    // Mode 1 is set by hand to show that a switch from a windowed mode other than 3 also ends in
    // mode 0, fullscreen.
    w.gl().setting_window_mode = 1;
    w.frames(1);
    w.key_down(vkey::f11);
    w.frames(1);
    EXPECT_EQ(w.gl().setting_window_mode, 0);
    EXPECT_TRUE(w.window().fullscreen());

    // The room changes during the frame in which F11 is up, so the press that follows falls wholly
    // inside performance_check. The mode stays 0, and saves stays at the 2 from the earlier
    // switches.
    w.g.goto_room("performance_check");
    w.key_up(vkey::f11);
    w.frames(1);
    w.key_down(vkey::f11);
    w.frames(1);
    EXPECT_EQ(w.gl().setting_window_mode, 0);
    EXPECT_EQ(saves, 2);
}

TEST(DebugKeys, AltEnterSwitchesTheWindowModeAsF11Does) {
    ControllerWorld w;
    w.window().set_display_size(2000, 1000);
    w.start("T_01_first_contact");
    w.services().save_settings = [](Game&) {};
    // Enter alone is no switch.
    w.key_down(vkey::enter);
    w.frames(1);
    EXPECT_EQ(w.gl().setting_window_mode, 0);
    w.key_up(vkey::enter);
    w.frames(1);
    // The mode carries over between the rounds, so the two Alt keys cover both directions: left
    // Alt goes from 0 to 3, right Alt from 3 back to 0.
    for (int alt : {vkey::lalt, vkey::ralt}) {
        SCOPED_TRACE(alt);
        const int before = w.gl().setting_window_mode;
        w.key_down(alt);
        w.frames(1);
        w.key_down(vkey::enter);
        w.frames(1);
        EXPECT_EQ(w.gl().setting_window_mode, before == 0 ? 3 : 0);
        EXPECT_EQ(w.window().fullscreen(), before != 0);
        w.key_up(vkey::enter);
        w.key_up(alt);
        w.frames(1);
    }
}

// Stand-ins of the kinds the pause key looks for (the fade is core's own).
using performance_optimizer = stand_in<2>;
// A level job that stays as long as the test keeps it (the editor's own job finishes by itself).
struct idle_level_job : lvledit_save_loader {
    void step() override {}
};
// The game's own reader when the setup registered it, else a stand-in of the same name.
using dialog_drawer_stand_in = stand_in<4>;
using fix_heart_decision_stand_in = stand_in<5>;

// Logs in calls, in order, what a pause press sets off. The hooks capture this, so a world must
// stay at its address while it is in use; the tests build a new one for each case and never copy
// it.
struct PauseWorld : ControllerWorld {
    std::vector<std::string> calls;
    bool editor_consumes = false;
    bool game_starting = false;

    PauseWorld() {
        // The game's own optimiser when the setup registered it (it leaves rooms off the route a frame later).
        if (g.kinds.find("performance_optimizer") == no_kind) g.kinds.add<performance_optimizer>("performance_optimizer");
        // Registered with lvledit_save_loader as its base, so that a search for the base kind also
        // finds this job.
        g.kinds.add<idle_level_job, lvledit_save_loader>("idle_level_job");
        if (g.kinds.find("dialog_drawer") == no_kind) g.kinds.add<dialog_drawer_stand_in>("dialog_drawer");
        if (g.kinds.find("fix_heart_decision") == no_kind)
            g.kinds.add<fix_heart_decision_stand_in>("fix_heart_decision");
        CoreServices& s = services();
        test::FakeMenus& menus = test::install_fake<test::FakeMenus>(g);
        menus.pause_menu = [this](Game&) { calls.push_back("pause menu"); };
        menus.credits_quit = [this](Game&) { calls.push_back("quit credits"); };
        // The return value says whether the editor used up the press. On false the controller goes
        // on to the pause menu, which gives the log "editor", "pause menu".
        test::install_fake<test::FakeEditor>(g).pause_key = [this](Game&) {
            calls.push_back("editor");
            return editor_consumes;
        };
        // Reads the flag at the time of the call, so a test can set game_starting after the world
        // is built.
        menus.game_starting = [this](Game&) { return game_starting; };
        s.music_fade_out_all = [this](Game&) { calls.push_back("music fades"); };
        s.fade_to_room = [this](Game& game, RoomId r) { calls.push_back("fade to " + game.room_def(r)->name); };
    }

    // Presses the pause key (Escape) for one frame and lets it go.
    void press_pause() {
        key_down(vkey::escape);
        frames(1);
        key_up(vkey::escape);
        frames(1);
    }
};

// One row of the routing table. A null setup means the room alone decides, and an empty calls list
// means the press must reach none of the logged hooks.
struct PauseCase {
    const char* name;
    const char* room;
    std::function<void(PauseWorld&)> setup;
    std::vector<std::string> calls;
};

TEST(PauseKey, RoutingByRoomAndGuard) {
    const std::vector<PauseCase> cases = {
        {"an ordinary room opens the menu", "T_01_first_contact", nullptr, {"pause menu"}},
        {"the pause-menu room closes it", "menu", nullptr, {"pause menu"}},
        {"the start screen before a slot is chosen", "main_menu_dark", nullptr, {"pause menu"}},
        {"the credits are left", "EndGameCredits", nullptr, {"quit credits"}},
        {"start-up screens take no pause", "login_room", nullptr, {}},
        {"disclaimers take no pause", "disclaimer_playtest", nullptr, {}},
        {"the editor cancels its tool", "level_editor", [](PauseWorld& w) { w.editor_consumes = true; }, {"editor"}},
        {"the idle editor opens the menu", "level_editor", nullptr, {"editor", "pause menu"}},
        {"not during a transition", "T_01_first_contact",
         [](PauseWorld& w) { w.g.create<level_transition>(0, 0, "Instances"); }, {}},
        {"not while the start-up router runs", "T_01_first_contact",
         [](PauseWorld& w) { w.g.create_by_name("performance_optimizer", 0, 0, "Instances"); }, {}},
        {"not while a level is saved or loaded", "level_editor",
         [](PauseWorld& w) { w.g.create<idle_level_job>(0, 0, "Instances"); }, {}},
        {"not while the on-screen keyboard is open", "level_editor",
         [](PauseWorld& w) { w.gl().onscreen_keyboard_enabled = true; }, {}},
        {"not while an editor dialog holds the input", "T_01_first_contact",
         [](PauseWorld& w) { w.gl().editor_input_disabled = true; }, {}},
        {"a dialog reader is closed instead", "T_01_first_contact",
         [](PauseWorld& w) {
             // Two readers are made so that the zero count checked after the press shows that one
             // press closes both.
             w.g.create_by_name("dialog_drawer", 0, 0, "Instances");
             w.g.create_by_name("dialog_drawer", 0, 0, "Instances");
         },
         {}},
        {"the heart decision is closed instead", "T_01_first_contact",
         [](PauseWorld& w) { create_named(w.g, "fix_heart_decision", 0, 0, "Instances"); }, {}},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PauseWorld w;
        w.start(c.room);
        w.frames(1);
        // Setup runs after the room's first frame, so its objects and flags are in place right
        // before the press.
        if (c.setup) c.setup(w);
        w.press_pause();
        EXPECT_EQ(w.calls, c.calls);
        // These two checks run for every row. They carry weight in the rows that create a reader
        // or the heart decision, where the empty log alone would not show that the object was
        // closed.
        EXPECT_EQ(w.g.count(w.g.kinds.find("dialog_drawer")), 0);
        EXPECT_FALSE(exists_named(w.g, "fix_heart_decision"));
    }
}

TEST(PauseKey, ADialogReaderTakesThePressAndTheNextPressOpensTheMenu) {
    PauseWorld w;
    w.start("T_01_first_contact");
    w.g.create_by_name("dialog_drawer", 0, 0, "Instances");
    w.press_pause();
    EXPECT_TRUE(w.calls.empty());
    w.press_pause();
    EXPECT_EQ(w.calls, std::vector<std::string>{"pause menu"});
}

TEST(PauseKey, HeldDoesNotRepeatAndThePadStartButtonCounts) {
    PauseWorld w;
    w.start("T_01_first_contact");
    w.key_down(vkey::escape);
    w.frames(10);
    EXPECT_EQ(w.calls.size(), 1u);
    // Another bound control taking over in the frame of the release is no new press.
    w.key_up(vkey::escape);
    w.pad_down(gp::start);
    w.frames(1);
    EXPECT_EQ(w.calls.size(), 1u);
    // A full frame with no pause control down ends the hold, and only then does Start count as a
    // second press.
    w.pad_up(gp::start);
    w.frames(1);
    w.pad_down(gp::start);
    w.frames(1);
    EXPECT_EQ(w.calls.size(), 2u);
}

TEST(PauseKey, OnTheStartingStartScreenSpeedrunnersSkipTheWaitOthersFade) {
    struct Case {
        bool timer_on;
        double game_timer;
        bool expect_skip;
    };
    // The three cases mark the edge of the rule: 3600 still skips, 3601 does not, and with the
    // timer switched off even 0 gets the fade.
    for (Case c : {Case{true, 3600, true}, Case{true, 3601, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.timer_on) + " " + std::to_string(c.game_timer));
        PauseWorld w;
        w.start("main_menu_dark");
        w.game_starting = true;
        w.gl().setting_speedrun_timer_chapter = c.timer_on;
        w.gl().save_speedrun_timer_game = c.game_timer;
        w.gl().gotolevel_after_start_screen = w.g.room_id("T_01_first_contact");
        // Runs just the frame of the press, without press_pause, so the checks see what that
        // single frame did.
        w.key_down(vkey::escape);
        w.frames(1);
        if (c.expect_skip) {
            EXPECT_EQ(w.g.room_name(), "T_01_first_contact");
            EXPECT_EQ(w.calls, std::vector<std::string>{"music fades"});
            EXPECT_EQ(w.gl().coming_from_room, w.g.room_id("main_menu_dark"));
            EXPECT_EQ(w.gl().room_before, w.g.room_id("main_menu_dark"));
        } else {
            // The fade starts at once, and the pause menu stays shut.
            EXPECT_EQ(w.calls, (std::vector<std::string>{"music fades", "fade to T_01_first_contact"}));
            EXPECT_EQ(w.g.room_name(), "main_menu_dark");
        }
    }
}

TEST(Credits, TheRequestGoesToTheCreditsRoomAtOnce) {
    ControllerWorld w;
    persistent& c = w.start("T_01_first_contact");
    // The credits room taken as made (its file does not exist yet).
    w.g.state<RoomLoadReport>().missing.clear();
    w.gl().credits_mode = 2;
    c.go_to_credits_next = true;
    w.frames(1);
    EXPECT_EQ(w.g.room_name(), "EndGameCredits");
    EXPECT_EQ(w.gl().credits_mode, 0);
    EXPECT_FALSE(c.go_to_credits_next);
}

TEST(Credits, WithoutACreditsRoomTheRequestIsDropped) {
    ControllerWorld w({"T_01_first_contact"});
    persistent& c = w.start("T_01_first_contact");
    c.go_to_credits_next = true;
    // A second frame gives a wrongly queued room change time to show itself.
    w.frames(2);
    EXPECT_EQ(w.g.room_name(), "T_01_first_contact");
    EXPECT_FALSE(c.go_to_credits_next);
}

class alphablending : public Instance {
public:
    bool alpha_blending = false;
};
using dark_level = stand_in<6>;

TEST(RoomStart, CaptionVibrationTimingDarknessAndBlendingSwitches) {
    ControllerWorld w;
    // The styling subsystem's own kinds when they are registered, else stand-ins.
    KindId blending = w.g.kinds.find("alphablending");
    if (blending == no_kind) {
        blending = w.g.kinds.add<alphablending>("alphablending");
        w.g.kinds.field("alpha_blending", &alphablending::alpha_blending);
    }
    KindId dark = w.g.kinds.find("dark_level");
    if (dark == no_kind) dark = w.g.kinds.add<dark_level>("dark_level");
    w.start("T_01_first_contact");
    int limits = 0;
    // Installed after the first room has started, so the count of 1 belongs to the start of
    // T_02_first_jumpies alone.
    w.services().difficulty_reaction_time_calc = [&limits](Game&) { ++limits; };
    // Vibration, caption, timing and darkness are set away from what is expected below, so that a
    // room start that did nothing would fail.
    w.h.input->set_vibration(1, 0.7, 0.2);
    w.window().set_caption("");
    w.gl().save_fuse_lights = false;
    w.g.set_timing(FrameTiming::sleep);
    w.g.goto_room("T_02_first_jumpies");
    w.frames(1);

    EXPECT_EQ(w.window().caption(), "Varnok");
    EXPECT_EQ(limits, 1);
    EXPECT_EQ(w.h.input->vibration[1], (std::pair<double, double>{0, 0}));
    EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
    // ASSERT stops the test here on a wrong count, because the next line dereferences the
    // instance.
    ASSERT_EQ(w.g.count(dark), 1);
    EXPECT_EQ(w.g.first(dark)->layer, w.g.find_layer("PostProcessing"));
    EXPECT_FALSE(w.g.layer("BackPatterns")->visible);
    std::vector<Instance*> switches = w.g.all(blending);
    ASSERT_EQ(switches.size(), 2u);
    // The flag is read by its registered name and not through the local class, since the kind may
    // be backed by another class that was registered first.
    const FieldDesc* on = w.g.kinds.find_field(blending, "alpha_blending");
    ASSERT_NE(on, nullptr);
    // The checks by index rely on the order in which all() lists the pair: the switch that turns
    // blending off at depth 1250, then the one that turns it on at 1050.
    EXPECT_EQ(switches[0]->depth, 1250);
    EXPECT_FALSE(on->get(*switches[0]).truthy());
    EXPECT_EQ(switches[1]->depth, 1050);
    EXPECT_TRUE(on->get(*switches[1]).truthy());
}

TEST(RoomStart, ARoomSetAsideIsOrdinaryAgainOnceEntered) {
    ControllerWorld w;
    w.start("T_01_first_contact");
    // Marks the room as one to come back to. Entering it again must clear the mark, or it would
    // still be treated as set aside while being played.
    w.g.set_room_aside(true);
    w.g.goto_room("menu");
    w.frames(1);
    w.g.goto_room("T_01_first_contact");
    w.frames(1);
    EXPECT_FALSE(w.g.room_set_aside());
}

TEST(RoomEnd, MarksTheCollisionGridForTheNextRoomsFirstFrame) {
    ControllerWorld w;
    std::vector<std::string> calls;
    w.services().colgrid_fill = [&calls](Game& g) { calls.push_back("fill " + g.room_name()); };
    w.services().colgrid_destroy = [&calls](Game& g) { calls.push_back("destroy " + g.room_name()); };
    w.start("T_01_first_contact");
    w.g.goto_room("T_02_first_jumpies");
    w.frames(2);
    // The old grid must be destroyed while the old room is still current, and the new one filled
    // only once the next room runs; the room names in the log prove both.
    EXPECT_EQ(calls, (std::vector<std::string>{"fill T_01_first_contact", "destroy T_01_first_contact",
                                              "fill T_02_first_jumpies"}));
}

TEST(Clocks, TimeStopsInThePauseMenuRoomAndTheDifficultyClockInUntimedRooms) {
    ControllerWorld w;
    persistent& c = w.start("T_01_first_contact");
    int speedrun = 0;
    w.services().speedrun_advance = [&speedrun](Game&) { ++speedrun; };
    w.gl().difficulty_was_last_changed_before = 0;
    w.frames(60);
    EXPECT_EQ(c.time, 60);
    EXPECT_NEAR(w.gl().difficulty_was_last_changed_before, 1, 1e-9);
    EXPECT_EQ(speedrun, 60);

    // Set by hand because goto_room enters the menu room directly, without the pause menu that
    // would note where play came from.
    c.roomBeforeMenu = w.g.room();
    w.g.goto_room("menu");
    w.frames(1);
    w.frames(30);
    EXPECT_EQ(c.time, 61);  // the frame that changed room still counted in the room it left
    EXPECT_EQ(c.room_time, 30);
    EXPECT_NEAR(w.gl().difficulty_was_last_changed_before, 1 + 1.0 / 60, 1e-9);
    // 60 frames of play, 1 for the frame that left the room and 30 in the menu.
    EXPECT_EQ(speedrun, 91);  // the timers run in a pause menu opened from play

    c.roomBeforeMenu = w.g.room_id("main_menu_dark");
    w.frames(10);
    EXPECT_EQ(speedrun, 91);  // not in one opened from the start screen

    w.g.goto_room("main_menu_dark");
    w.frames(1);
    // Taken after the room change, so the frame that left the menu room does not blur the
    // comparison.
    double before = w.gl().difficulty_was_last_changed_before;
    w.frames(10);
    EXPECT_EQ(w.gl().difficulty_was_last_changed_before, before);
    EXPECT_EQ(speedrun, 91);
}

TEST(InputAnalysis, IdleOneButtonAndSmashingTimers) {
    ControllerWorld w;
    w.start("T_01_first_contact");
    Globals& gl = w.gl();
    w.frames(10);
    EXPECT_EQ(gl.input_analysis_idle_timer, 10);
    // The end step reads the values that the last sampling left.
    gl.input_x = 1;
    w.frames(1);
    EXPECT_EQ(gl.input_analysis_idle_timer, 0);
    EXPECT_EQ(gl.input_analysis_one_button_timer, 0);  // the direction changed
    // The change of input adds 1, and the sum then decays by a hundredth: (0 + 1) * 0.99 = 0.99.
    EXPECT_NEAR(gl.input_analysis_hectic_button_smashing, 0.99, 1e-9);
    // input_x keeps its value of 1, so these four frames count as the same input held, and the
    // smashing value only decays.
    w.frames(4);
    EXPECT_EQ(gl.input_analysis_one_button_timer, 4);
    gl.input_x = -0.5;
    gl.input_jump_pressed = true;
    w.frames(1);
    // The new direction and the jump press together add 1.5 before that frame's decay: 0.99 to the
    // fifth is about 0.951, plus 1.5 is 2.451, times 0.99 is about 2.426.
    EXPECT_NEAR(gl.input_analysis_hectic_button_smashing, (0.99 * std::pow(0.99, 4) + 1.5) * 0.99, 1e-9);
    // Once it is above zero the jump timer gains one a frame: 1 + 3 = 4.
    gl.input_analysis_performing_jump_timer = 1;
    w.frames(3);
    EXPECT_EQ(gl.input_analysis_performing_jump_timer, 4);
}

TEST(WindowShape, AResizedWindowIsPulledBackTo16By9) {
    ControllerWorld w;
    w.start("T_01_first_contact");
    w.gl().setting_window_mode = 3;
    w.window().set_fullscreen(false);
    w.window().set_size(2000, 900);
    // The shape is checked on every 60th frame, not on each one, so the odd size survives 59
    // frames. The height is then kept and the width follows from it: 900 * 16 / 9 = 1600.
    w.frames(59);
    EXPECT_EQ(w.window().width(), 2000);
    w.frames(1);
    EXPECT_EQ(w.window().width(), 1600);
    EXPECT_EQ(w.window().height(), 900);
    w.window().set_size(100, 40);
    w.frames(60);
    // Following the height of 40 would give a width of about 71, so the result shows a lower limit
    // of 160 by 90.
    EXPECT_EQ(w.window().width(), 160);
    EXPECT_EQ(w.window().height(), 90);
}

}  // namespace
}  // namespace vk
