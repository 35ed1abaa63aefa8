// Room configuration: settings tied to layout entry numbers, run after each placed instance's
// creation at every room start and restart, never on the in-place reset after a death.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/room_reset.hpp"
#include "runtime/room_loader.hpp"
#include "world/room_config.hpp"

namespace vk {
namespace {

// A room of its own: a floor, the player (entry 0), an AI (entry 1) and a wall block (entry 2).
struct ConfiguredRoom {
    // Declared before g, because members are initialised in order of declaration and g is a
    // reference taken from this harness.
    test::Harness h{true};
    Game& g = h.g();
    // Gathers what the parser rejects in the constructor's text. The constructor does not check
    // it, so a test that depends on its text being accepted has to look here itself.
    std::vector<std::string> errors;

    // Adds the room and installs its configuration but does not start it. A test can therefore set
    // globals or add more rooms first, and the settings are in place when the first start creates
    // the instances.
    explicit ConfiguredRoom(const std::string& cfg_text) {
        RoomDef r = shell_room(g, "cfg_test_room");
        // The floor is 32 walls, 60 apart, at x 0 to 1860. They are given no entry number, so the
        // configuration lines cannot address them.
        for (int c = 0; c < 32; ++c) r.instances.push_back({"wall", 60.0 * c, 1020});
        PlacedInstance p{"player", 300, 1000};
        p.layer = "Player";
        p.config = 0;
        r.instances.push_back(p);
        PlacedInstance ai{"ai_general", 300, 1000};
        ai.config = 1;
        r.instances.push_back(ai);
        PlacedInstance block{"wall", 900, 600};
        // This is the 33rd wall and the only one a configuration line can reach, so walls() gives
        // 33 while it stands and 32 once it is removed.
        block.config = 2;
        r.instances.push_back(block);
        g.add_room(r);
        install_room_config(g, "cfg_test_room", parse_room_config(cfg_text, "cfg_test_room.cfg", errors));
    }
    void start() { g.start(g.room_id("cfg_test_room")); }
    // One frame runs after the restart is asked for, so callers look at the room after that frame
    // and not straight after the call.
    void restart() {
        g.restart_room();
        h.frames(1);
    }
    // Ask again after a restart and do not keep the pointer, since the placed instances are
    // created anew.
    ai_general* ai() { return g.first<ai_general>(); }
    int walls() { return g.count(g.kinds.find("wall")); }
};

// The gate diff<=0 holds at difficulty 0 and fails at 2, so the wall count follows the difficulty
// that was current at the last start or restart, not the one current at a death.
TEST(RoomConfig, GatesAreTestedAgainOnRestartButNotOnTheReset) {
    ConfiguredRoom r("2 diff<=0 remove\n");
    progress_globals(r.g).save_difficulty = 0;
    r.start();
    EXPECT_EQ(r.walls(), 32) << "removed at difficulty 0";
    // The in-place reset after a death leaves the removed block gone.
    room_reset(r.g);
    r.h.frames(1);
    EXPECT_EQ(r.walls(), 32);
    // A raised difficulty restarts the room, and the gate is tested anew.
    progress_globals(r.g).save_difficulty = 2;
    r.restart();
    // 2<=0 is false, so the block stays as placed: 32 floor walls and the block. Its return also
    // shows that a restart builds from the layout and not from what was left standing.
    EXPECT_EQ(r.walls(), 33);
    progress_globals(r.g).save_difficulty = 0;
    r.restart();
    EXPECT_EQ(r.walls(), 32);
}

// Dry, the 0.08 is scaled to 0.04 at difficulty 0 (times 0.5) and to 0.06 at difficulty 1 (times
// 0.75), and at 3 neither scale matches. In the water run it is set to 0 first, and scaling 0
// leaves 0 at whichever difficulty.
TEST(RoomConfig, WaterRunValuesComeFirstThenTheDifficultyScales) {
    const char* cfg =
        "1 set setting_ground_spike_probability 0.08\n"
        "1 water add setting_calculate_frames_ahead 15\n"
        "1 water set setting_ground_spike_probability 0\n"
        "1 diff=1 mul setting_ground_spike_probability 0.75\n"
        "1 diff=0 mul setting_ground_spike_probability 0.5\n";
    struct Case {
        bool water;
        int difficulty;
        double spikes;
        double horizon_added;
    };
    for (Case c : {Case{false, 0, 0.04, 0}, Case{false, 1, 0.06, 0}, Case{false, 3, 0.08, 0}, Case{true, 0, 0, 15},
                   Case{true, 1, 0, 15}, Case{true, 3, 0, 15}}) {
        ConfiguredRoom r(cfg);
        // A twin room without settings, run under the same water and difficulty values.
        // Subtracting its frames-ahead value leaves just what the configuration added, whatever
        // the creation itself chose.
        ConfiguredRoom plain("");
        for (ConfiguredRoom* x : {&r, &plain}) {
            // The start makes the persistent controller, which sets up an empty game.
            x->start();
            progress_globals(x->g).save_pump_is_inverted = c.water;
            progress_globals(x->g).save_difficulty = c.difficulty;
            // The conditions are read when the configuration runs, so the values just written take
            // effect only through this restart.
            x->restart();
        }
        SCOPED_TRACE(std::to_string(c.water) + " " + std::to_string(c.difficulty));
        ASSERT_NE(r.ai(), nullptr);
        EXPECT_NEAR(r.ai()->setting_ground_spike_probability, c.spikes, 1e-9);
        EXPECT_NEAR(r.ai()->setting_calculate_frames_ahead - plain.ai()->setting_calculate_frames_ahead, c.horizon_added,
                    1e-9)
            << "added to what the creation gave";
    }
}

// The facing line has no gate and applies in all three cases. The place line comes after it and
// applies only when the player comes from the named room, where it moves the player from 300 to
// 1500 and turns the facing from 1 to -1.
TEST(RoomConfig, EntryPlacementFollowsTheRoomComeFrom) {
    ConfiguredRoom r("0 facing 1\n0 from:T_02_first_jumpies place 1500 1000 -1\n");
    struct Case {
        const char* from;
        double x;
        int look;
    };
    for (Case c : {Case{"", 300, 1}, Case{"T_01_first_contact", 300, 1}, Case{"T_02_first_jumpies", 1500, -1}}) {
        SCOPED_TRACE(c.from);
        // Must be set before the room starts or restarts, because the from: gate is tested while
        // the entries are being configured. A case that names no room gets no_room without a
        // lookup.
        progress_globals(r.g).coming_from_room = *c.from ? r.g.room_id(c.from) : no_room;
        // No room is running in the first case, so it needs a real start; the later cases restart
        // the room that start left running.
        if (r.g.room() == no_room) r.start();
        else r.restart();
        player* p = find_player(r.g);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->x, c.x);
        EXPECT_DOUBLE_EQ(p->xstart, c.x) << "the respawn point moves too";
        EXPECT_DOUBLE_EQ(p->xprevious, c.x) << "the move counts as no motion";
        EXPECT_EQ(p->lookdir, c.look);
        EXPECT_EQ(p->lookdir_start, c.look);
    }
}

TEST(RoomConfig, BadLinesAreReportedAndSkipped) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each case breaks a different part of a line: the entry number, a range that runs backwards,
    // the condition, a missing setting, then the values a setting takes.
    for (Case c : {Case{"x set a 1", "bad entry number"}, Case{"5-2 remove", "bad entry range"},
                   Case{"1 sometimes remove", "unknown condition"}, Case{"1 diff<=0", "no setting"},
                   Case{"1 add spawn_rate fast", "takes a number"}, Case{"1 div spawn_rate 0", "div by 0"},
                   Case{"1 facing 2", "facing is 1 or -1"}, Case{"1 remove now", "takes 0 values"}}) {
        std::vector<std::string> errors;
        RoomConfig cfg = parse_room_config(std::string("0 facing 1\n") + c.line + "\n", "r.cfg", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find("r.cfg:2: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(cfg.entries.size(), 1u) << "the good line is kept";
    }
    std::vector<std::string> errors;
    RoomConfig cfg = parse_room_config("11-26 diff<=0 remove\n", "r.cfg", errors);
    EXPECT_TRUE(errors.empty());
    // A range includes both ends and is spread out to one entry per number: 26 - 11 + 1 = 16.
    EXPECT_EQ(cfg.entries.size(), 16u);
}

// Numbers from the file are checked finite and within their range before any conversion: an
// entry number, a facing, a hat or difficulty gate and a global outside int are bad lines, and a
// range ending at the largest int ends.
TEST(RoomConfig, NumbersOutsideTheirRangeAreBadLines) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The values sit just past int (2147483648), far past it, or are not finite. Converting such a
    // double to int is undefined behaviour in C++, so the check has to come before the cast. 2.5
    // would convert, but a global refuses it for not being whole.
    for (Case c : {Case{"1e300 remove", "bad entry number"}, Case{"-1e300 remove", "bad entry number"},
                   Case{"2147483648 remove", "bad entry number"}, Case{"0-1e300 remove", "bad entry range"},
                   Case{"nan remove", "bad entry number"}, Case{"inf remove", "bad entry number"},
                   Case{"1 facing 1e300", "facing is 1 or -1"}, Case{"1 facing nan", "facing is 1 or -1"},
                   Case{"1 place 5 5 1e300", "place takes X Y"}, Case{"1 hat=1e300 remove", "unknown condition"},
                   Case{"1 diff=1e300 remove", "unknown condition"}, Case{"1 diff<=-1e300 remove", "unknown condition"},
                   Case{"1 global save_speedrun_current_chapter 1e300", "global takes a whole number"},
                   Case{"1 global save_speedrun_current_chapter 2.5", "global takes a whole number"},
                   Case{"1 global save_speedrun_current_chapter nan", "global takes a whole number"}}) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        RoomConfig cfg = parse_room_config(std::string("0 facing 1\n") + c.line + "\n", "r.cfg", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("r.cfg:2: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(cfg.entries.size(), 1u);
    }
    std::vector<std::string> errors;
    // The range covers 2147483640 to 2147483647, which is 8 entries, and the single line falls on
    // the last of them, so that entry holds two settings. An int counter stepped past that last
    // number would overflow.
    RoomConfig cfg = parse_room_config("2147483647 remove\n2147483640-2147483647 hide\n", "r.cfg", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(cfg.entries.size(), 8u);
    EXPECT_EQ(cfg.entries[2147483647].size(), 2u);
}

// An integer field given a number it cannot hold keeps its value, is logged as it runs and is
// reported by the room check.
TEST(RoomConfig, AnIntegerFieldOutOfItsRangeIsLeftAndReported) {
    // 1e300 is a finite number, so the parser accepts both lines. Whether it fits depends on the
    // field's type, which comes into play only when the setting is applied or the rooms are
    // checked.
    ConfiguredRoom r("1 set setting_calculate_frames_ahead 1e300\n1 mul setting_calculate_frames_ahead 1e300\n");
    ASSERT_TRUE(r.errors.empty());
    r.start();
    ASSERT_NE(r.ai(), nullptr);
    // 90 is what the creation gave: the set is refused, and so is the mul, whose product of 90 and
    // 1e300 does not fit an int either.
    EXPECT_EQ(r.ai()->setting_calculate_frames_ahead, 90);
    bool logged = false;
    for (const std::string& l : r.g.log_lines())
        logged = logged || l.find("setting_calculate_frames_ahead takes a whole number that fits its field") != std::string::npos;
    EXPECT_TRUE(logged);
    bool reported = false;
    for (const std::string& p : check_room_configs(r.g))
        reported = reported || p.find("cfg_test_room.cfg:1: entry 1 (ai_general): setting_calculate_frames_ahead takes a "
                                      "whole number") != std::string::npos;
    EXPECT_TRUE(reported);
    // Within the field's range the value is taken, a fraction dropped as before.
    const FieldDesc* f = r.g.kinds.find_field(r.ai()->kind(), "setting_calculate_frames_ahead");
    ASSERT_NE(f, nullptr);
    // Both ends of int are accepted. 12.7 comes last on purpose, since the 12 it leaves is the
    // value the next loop expects to find untouched.
    for (double v : {2147483647.0, -2147483648.0, 12.7}) {
        f->set(*r.ai(), Value(v));
        EXPECT_EQ(r.ai()->setting_calculate_frames_ahead, static_cast<int>(v));
    }
    // One past either end, far outside, not a number and infinite: takes() refuses them, and set()
    // called regardless leaves the field at 12.
    for (double v : {2147483648.0, -2147483649.0, 1e300, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(f->takes(Value(v))) << v;
        f->set(*r.ai(), Value(v));
        EXPECT_EQ(r.ai()->setting_calculate_frames_ahead, 12) << v;
    }
}

// Neither room is started here; the check works from the installed layouts and configurations
// alone.
TEST(RoomConfig, TheRoomCheckFindsWhatAConfigurationNeeds) {
    ConfiguredRoom r("1 set no_such_field 3\n7 remove\n");
    RoomDef extra = shell_room(r.g, "cfg_bad_room");
    PlacedInstance exit{"go_to_room_marker", 600, 600};
    extra.instances.push_back(exit);
    extra.instances.push_back({"wall", 60, 60});
    extra.instances.push_back({"spike", 90, 90});
    PlacedInstance misnamed{"go_to_room_victory", 900, 600};
    // This exit has an entry number and a configured target, though a misspelt one. It must be
    // reported for the unknown room name and not also as an exit without a target.
    misnamed.config = 3;
    extra.instances.push_back(misnamed);
    r.g.add_room(extra);
    install_room_config(r.g, "cfg_bad_room", parse_room_config("3 set go_to_room T_02_frist_jumpies\n", "cfg_bad_room.cfg", r.errors));
    std::vector<std::string> problems = check_room_configs(r.g);
    // Looks for a part of a message, so the order of the problems and any further ones do not
    // matter.
    auto has = [&](const std::string& what) {
        for (const auto& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("cfg_test_room.cfg:1: entry 1 (ai_general) has no field no_such_field"));
    EXPECT_TRUE(has("rooms/cfg_test_room.room: configured entry 7 is not in the layout"));
    EXPECT_TRUE(has("rooms/cfg_bad_room.room: no player"));
    EXPECT_TRUE(has("rooms/cfg_bad_room.room: exit go_to_room_marker at (600, 600) has no target"));
    EXPECT_TRUE(has("rooms/cfg_bad_room.room: spike at (90, 90) is inside a wall"));
    EXPECT_TRUE(has("cfg_bad_room.cfg:1: exit target 'T_02_frist_jumpies' is no room of the order"));
    EXPECT_FALSE(has("exit go_to_room_victory at (900, 600) has no target"));
    // The first room does place a player, so the missing player must be reported for the second
    // room only.
    EXPECT_FALSE(has("cfg_test_room.room: no player"));
}

TEST(RoomConfig, AnExitTargetNamingNoRoomLeavesTheTargetAsCreated) {
    // Read as a number the misspelt name would be room 0, and the exit would start the game over.
    ConfiguredRoom r("");
    std::vector<std::string> errors;
    // The parser does not check room names, so the misspelt target passes without an error and is
    // dealt with only when the setting is applied.
    RoomConfig cfg = parse_room_config("0 set go_to_room A_05_parcuor\n1 set go_to_room A_05_parcour\n", "x.cfg", errors);
    ASSERT_TRUE(errors.empty());
    r.start();
    for (int entry : {0, 1}) {
        // A fresh exit for each entry, so the good target cannot cover up what the misspelt one
        // left behind.
        Instance* exit = r.g.create_by_name("go_to_lvl_select", 600, 600, "Instances");
        ASSERT_NE(exit, nullptr);
        const FieldDesc* f = r.g.kinds.find_field(exit->kind(), "go_to_room");
        ASSERT_NE(f, nullptr);
        apply_room_config(r.g, *exit, cfg.entries.at(entry));
        // The field holds a room's index in rooms(), so it is compared by name: entry 0 keeps
        // level_select from the creation, and entry 1 gets the room it names.
        EXPECT_EQ(r.g.rooms()[static_cast<size_t>(f->get(*exit).real())].name,
                  entry == 0 ? "level_select" : "A_05_parcour");
    }
}

TEST(RoomConfig, TheShippedFirstRoomIsConfiguredBySetup) {
    test::Harness h(true);
    Game& g = h.g();
    // A value other than the expected 1, so that reading 1 afterwards shows the start wrote it.
    progress_globals(g).save_speedrun_current_chapter = -1;
    g.start(g.room_id("T_01_first_contact"));
    EXPECT_EQ(progress_globals(g).save_speedrun_current_chapter, 1);
    std::vector<std::string> targets;
    g.each(g.kinds.find("go_to_room_marker"), [&](Instance& m) {
        targets.push_back(g.rooms()[static_cast<size_t>(g.kinds.find_field(m.kind(), "go_to_room")->get(m).real())].name);
    });
    // The vectors are compared in order and length, so an extra marker, a missing one or two that
    // swap places all fail here.
    EXPECT_EQ(targets, (std::vector<std::string>{"T_01_secret_shortcut", "T_02_first_jumpies"}));
    // A restart runs the configuration again.
    progress_globals(g).save_speedrun_current_chapter = -1;
    g.restart_room();
    h.frames(1);
    EXPECT_EQ(progress_globals(g).save_speedrun_current_chapter, 1);
}

}  // namespace
}  // namespace vk
