/*
 * Checks the table of input actions, the text that stores it in Keybinds.sav, and what reading
 * that text does to the table. Each test starts from the default bindings. A trigger is a value
 * and a kind held at the same index of two parallel arrays, so the tests look at both arrays
 * together. Reading works on top of the bindings already in memory: an action the text does not
 * name keeps what it had, which is why several tests put the defaults back before they read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "../core/controller_world.hpp"
#include "input/keybindings.hpp"

namespace vk {
namespace {

// The members are built in the order they are declared and each reference is taken from the one
// before it, so h must stay first and gl last.
struct Bindings : ::testing::Test {
    test::Harness h{true};
    Game& g = h.g();
    Globals& gl = g.state<Globals>();

    void SetUp() override { keybinding_ini_defaults(g); }

    using Snapshot = std::vector<std::pair<std::vector<Value>, std::vector<int>>>;
    // Copies both arrays of each action in table order, so comparing two snapshots also catches a
    // reordered trigger or a changed kind. As a copy, it keeps its content when the bindings are
    // reset.
    Snapshot snapshot() const {
        Snapshot s;
        for (const InputAction* a : gl.all_input_actions) s.push_back({a->li_triggers, a->li_trigger_types});
        return s;
    }
    // Joins the two arrays so a test can compare values and kinds in one step. The loop is bounded
    // by li_triggers alone, so li_trigger_types must be at least as long.
    std::vector<std::pair<Value, int>> triggers(const InputAction& a) const {
        std::vector<std::pair<Value, int>> t;
        for (size_t i = 0; i < a.li_triggers.size(); ++i) t.push_back({a.li_triggers[i], a.li_trigger_types[i]});
        return t;
    }
    void write_file(const std::string& text) {
        // Binary mode keeps the bytes as given, so the rows with CRLF and zero bytes reach the
        // reader unchanged on Windows too. The stream is a temporary that closes at the end of
        // this statement, so the text is in the file before the load that follows.
        std::ofstream(g.backend.user_dir + "/Keybinds.sav", std::ios::binary) << text;
    }
};

TEST_F(Bindings, TheDefaultTableHas42ActionsWith117TriggersInTableOrder) {
    // This has to stop the test on failure, because the fixed indices below would run past the end
    // of a shorter table.
    ASSERT_EQ(gl.all_input_actions.size(), 42u);
    size_t total = 0;
    for (const InputAction* a : gl.all_input_actions) {
        total += a->li_triggers.size();
        EXPECT_EQ(a->li_triggers.size(), a->li_trigger_types.size());
        EXPECT_EQ(a->last_checked_input_in_frame, -1);
        EXPECT_EQ(a->hold_timer, -1);
    }
    EXPECT_EQ(total, 117u);
    EXPECT_EQ(gl.all_input_actions.front(), &gl.inputaction_jump);
    EXPECT_EQ(gl.all_input_actions[27]->locaString, "input_action_lvled_reset_value");
    // The select actions run from index 28 to 37. Checking both ends, and index 27 just before
    // them, catches an action inserted or removed ahead of them.
    EXPECT_EQ(gl.all_input_actions[28], &gl.inputaction_lvled_select_1);
    EXPECT_EQ(gl.all_input_actions[37], &gl.inputaction_lvled_select_10);
    EXPECT_EQ(gl.all_input_actions.back(), &gl.inputaction_lvled_rotate_right);
    EXPECT_EQ(gl.inputaction_self_destruct.locaString, "input_action_restart");
    EXPECT_EQ(triggers(gl.inputaction_lvled_select_10), (std::vector<std::pair<Value, int>>{{Value(48), 0}}));
    EXPECT_EQ(triggers(gl.inputaction_camera_zoom_out),
              (std::vector<std::pair<Value, int>>{{Value(109), 0}, {Value(0), 7}, {Value(32775), 6}}));
}

TEST_F(Bindings, TheFileStartsWithTheJumpBlockAndHoldsOneBlockPerAction) {
    std::string text = keybinding_serialise(gl);
    const std::string jump =
        "input_action_jump\n87\n0\n84\n0\n88\n0\n89\n0\n90\n0\n67\n0\n38\n0\n32\n0\n13\n0\n16\n0\n"
        "32769\n3\n32770\n3\n32781\n3\nBigJump\n8\nJump\n8\n\n";
    EXPECT_EQ(text.substr(0, jump.size()), jump);
    EXPECT_NE(text.find("\ninput_action_navigate_cancel\nJump\n8\n\n"), std::string::npos);
    // 42 name lines, two lines for each of the 117 triggers and 42 empty lines make 42 + 234 + 42
    // = 318 newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 42 + 2 * 117 + 42);

    // An action without triggers is its name line and the empty line.
    gl.inputaction_navigate_cancel.li_triggers.clear();
    // Both arrays are emptied together, since index i of one belongs to index i of the other.
    gl.inputaction_navigate_cancel.li_trigger_types.clear();
    EXPECT_NE(keybinding_serialise(gl).find("\ninput_action_navigate_cancel\n\ninput_action_pause\n"), std::string::npos);
}

TEST_F(Bindings, SavedBindingsReadBackTheSameInTheSameOrder) {
    gl.inputaction_jump.RemoveTrigger(Value('W'), trigger_kind::key);
    gl.inputaction_jump.AddTrigger(Value(2), trigger_kind::mouse);
    // Jump is the only default trigger of this action, so this leaves it with none. Its empty
    // block must read back as no triggers, not as the default.
    gl.inputaction_navigate_cancel.RemoveTrigger(Value("Jump"), trigger_kind::onscreen);
    gl.inputaction_camera_zoom_in.AddTrigger(Value(gp::axisrv), trigger_kind::axis_minus);
    Snapshot saved = snapshot();
    ASSERT_TRUE(keybinding_save(g));
    EXPECT_TRUE(g.files().exists("Keybinds.sav"));

    keybinding_ini_defaults(g);
    // Without this check the test would also pass if the load did nothing.
    ASSERT_NE(snapshot(), saved);
    keybinding_load(g);
    EXPECT_EQ(snapshot(), saved);
    EXPECT_TRUE(gl.inputaction_navigate_cancel.li_triggers.empty());

    // The defaults read back as the defaults, on-screen triggers included.
    keybinding_ini_defaults(g);
    // This round compares the full default table, so a default trigger that the reader rejects,
    // merges or moves shows up here.
    Snapshot defaults = snapshot();
    keybinding_save(g);
    keybinding_ini_defaults(g);
    keybinding_load(g);
    EXPECT_EQ(snapshot(), defaults);
}

TEST_F(Bindings, TheControllerReadsTheFileAtStart) {
    write_file("input_action_jump\n75\n0\n");
    RoomDef r;
    r.name = "start";
    g.add_room(r);
    // Nothing in this test calls keybinding_load, so the 75 can only arrive through the controller
    // that the room code creates. The file therefore has to be written before g.start.
    g.set_room_code("start", [](Game& game) { ensure_controller(game); });
    g.start(g.room_id("start"));
    EXPECT_EQ(triggers(gl.inputaction_jump), (std::vector<std::pair<Value, int>>{{Value(75), 0}}));
    EXPECT_EQ(gl.inputaction_move_left.li_triggers.size(), 9u);
}

struct FileCase {
    const char* name;
    // A std::string because one row holds a zero byte, which would cut a C string short.
    std::string text;
    std::function<void(Bindings&)> check;
};

using Pairs = std::vector<std::pair<Value, int>>;

TEST_F(Bindings, DamagedAndHostileFilesKeepEverythingTheyDoNotNameCorrectly) {
    // Lines after a name are read in pairs, value then kind. In the 7x1 row the pairs are 7x1 with
    // 0, 70 with 0, and 70 with a dot, and only the middle one is valid. If 7x1 did not use up its
    // place, the 0 after it would become a value and shift the rest.
    const std::vector<FileCase> cases = {
        {"a file naming some actions changes only those", "input_action_restart\n82\n0\n",
         [](Bindings& b) {
             EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(82), 0}}));
             // 15 is the default count: ten triggers of kind 0, three of kind 3 and two of kind 8,
             // as in the jump block above.
             EXPECT_EQ(b.gl.inputaction_jump.li_triggers.size(), 15u);
         }},
        {"an action stored empty has no trigger", "input_action_jump\n\ninput_action_restart\n70\n0\n",
         [](Bindings& b) {
             // A name line alone is enough to replace the defaults, unlike an action that the text
             // leaves out.
             EXPECT_TRUE(b.gl.inputaction_jump.li_triggers.empty());
             EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}}));
         }},
        {"a second block of the same name is ignored, numbers included",
         "input_action_restart\n70\n0\n\ninput_action_restart\n71\n0\n72\n0\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"the block of an unknown action is skipped with its lines",
         "input_action_from_another_version\n1\n2\n3\n\ninput_action_restart\n70\n0\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"a value whose kind is missing is dropped", "input_action_restart\n70\n0\n71\ninput_action_skip_voice_line\n",
         [](Bindings& b) {
             // 71 is followed by a name where its kind should be, so only 70 is kept. That name
             // still opens its own block, which is empty, so the second action ends with no
             // trigger.
             EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}}));
             EXPECT_TRUE(b.gl.inputaction_skip_voiceline.li_triggers.empty());
         }},
        {"signed and decimal numbers are number lines; triggers no device has are dropped",
         "input_action_restart\n-5\n0\n1.5\n0\n70\n0\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"a number line without a number takes its place and its pair is dropped",
         "input_action_restart\n7x1\n0\n70\n0\n70\n.\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"a control name where a kind is expected ends the block", "input_action_jump\n87\nJump\n8\n",
         [](Bindings& b) { EXPECT_TRUE(b.gl.inputaction_jump.li_triggers.empty()); }},
        {"kinds outside 0 to 8 and values that do not fit their kind are dropped",
         "input_action_jump\n87\n9\n87\n1.5\nJump\n0\n300\n0\n5\n3\n32785\n6\n32785\n4\nLeft\n8\n",
         [](Bindings& b) {
             // Eight pairs go in and three stay, in file order. Kinds 9 and 1.5 are not valid,
             // Jump is text under kind 0, and 300 and 5 do not fit kinds 0 and 3. 32785 stays
             // twice because kinds 6 and 4 make two different triggers.
             EXPECT_EQ(b.triggers(b.gl.inputaction_jump), (Pairs{{Value(32785), 6}, {Value(32785), 4}, {Value("Left"), 8}}));
         }},
        {"stored duplicates count once", "input_action_restart\n70\n0\n70\n0\n70\n3\n",
         [](Bindings& b) { EXPECT_EQ(b.gl.inputaction_self_destruct.li_triggers.size(), 1u); }},
        {"CRLF line ends, a byte order mark and text before any block",
         "\xEF\xBB\xBF" "12\r\n0\r\ninput_action_restart\r\n70\r\n0\r\n\r\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"numbers too long for any trigger", "input_action_restart\n99999999999999999999999999999999999999\n0\n70\n0\n",
         [](Bindings& b) { EXPECT_EQ(b.triggers(b.gl.inputaction_self_destruct), (Pairs{{Value(70), 0}})); }},
        {"tool actions stored alike both get their defaults",
         "input_action_lvled_tool_selection\n65\n0\n\ninput_action_lvled_tool_settings\n65\n0\n",
         [](Bindings& b) {
             EXPECT_EQ(b.triggers(b.gl.inputaction_lvled_tool_selection), (Pairs{{Value(160), 0}, {Value(32771), 3}}));
             EXPECT_EQ(b.triggers(b.gl.inputaction_lvled_tool_settings), (Pairs{{Value(162), 0}, {Value(32772), 3}}));
         }},
        {"tool actions both stored empty both get their defaults",
         "input_action_lvled_tool_selection\n\ninput_action_lvled_tool_settings\n\n",
         [](Bindings& b) {
             // Two empty lists are equal too, so this counts as stored alike.
             EXPECT_EQ(b.gl.inputaction_lvled_tool_selection.li_triggers.size(), 2u);
             EXPECT_EQ(b.gl.inputaction_lvled_tool_settings.li_triggers.size(), 2u);
         }},
        {"pause and confirm are never left without a trigger",
         "input_action_pause\n\ninput_action_navigate_confirm\n999\n0\nLeft\n0\n\ninput_action_restart\n\n",
         [](Bindings& b) {
             // The pause block is empty as stored, while the confirm block becomes empty only once
             // 999 and Left are rejected for kind 0. Both get their defaults, so what counts is
             // the result of reading, not the text. Restart is outside this rule and stays empty.
             EXPECT_EQ(b.gl.inputaction_pause_menu.li_triggers.size(), 8u);
             EXPECT_EQ(b.gl.inputaction_navigate_confirm.li_triggers.size(), 5u);
             EXPECT_TRUE(b.gl.inputaction_self_destruct.li_triggers.empty());
         }},
        {"binary noise", std::string("\0\x01\xff\xfe\n\n\x80\x81\x82\x83\n-\n.\n", 16),
         [](Bindings& b) { EXPECT_EQ(b.gl.inputaction_jump.li_triggers.size(), 15u); }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A load changes only what its text names, so without this reset a row would inherit
        // bindings from the row before.
        keybinding_ini_defaults(g);
        write_file(c.text);
        keybinding_load(g);
        c.check(*this);
        for (const InputAction* a : gl.all_input_actions) ASSERT_EQ(a->li_triggers.size(), a->li_trigger_types.size());
    }
}

TEST_F(Bindings, AFileLargerThanAnyBindingsFileIsNotRead) {
    // 2 << 20 is 2,097,152 newlines. If the text were read, the name followed by an empty line
    // would leave jump without triggers, so the 15 defaults show that it was not.
    write_file("input_action_jump\n" + std::string(2 << 20, '\n'));
    keybinding_load(g);
    EXPECT_EQ(gl.inputaction_jump.li_triggers.size(), 15u);
}

TEST_F(Bindings, ManyTriggersInOneBlockAreCapped) {
    std::string text = "input_action_jump\n";
    // The values 0 to 255 are all different, so dropping duplicates cannot be what brings the
    // count down to 64.
    for (int i = 0; i < 256; ++i) text += std::to_string(i) + "\n0\n";
    keybinding_read_text(g, text);
    EXPECT_EQ(gl.inputaction_jump.li_triggers.size(), 64u);
}

TEST_F(Bindings, RandomLineSoupNeverBreaksTheInvariants) {
    // Lines drawn from what a bindings file holds, and from what it must not.
    const std::vector<std::string> vocabulary = {"input_action_jump", "input_action_pause", "input_action_navigate_confirm",
                                                 "input_action_lvled_tool_selection", "input_action_lvled_tool_settings",
                                                 "input_action_unknown", "", "0", "3", "8", "87", "32769", "32785", "-1",
                                                 "2.5", "Jump", "Menu", "x", "1e9", "\r", "99999999"};
    // The seed is fixed and the draws use gen() % n rather than a standard distribution, whose
    // results differ between libraries, so a failing round can be repeated.
    std::mt19937 gen(1234);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int lines = static_cast<int>(gen() % 60);
        for (int i = 0; i < lines; ++i) text += vocabulary[gen() % vocabulary.size()] + "\n";
        keybinding_ini_defaults(g);
        keybinding_read_text(g, text);
        for (const InputAction* a : gl.all_input_actions) {
            ASSERT_EQ(a->li_triggers.size(), a->li_trigger_types.size());
            for (size_t i = 0; i < a->li_triggers.size(); ++i) {
                ASSERT_GE(a->li_trigger_types[i], 0);
                ASSERT_LE(a->li_trigger_types[i], 8);
                // This holds in both directions: neither the number 87 with kind 8 nor the text
                // Jump with kind 0 may stay.
                ASSERT_EQ(a->li_triggers[i].is_string(), a->li_trigger_types[i] == trigger_kind::onscreen);
            }
        }
        ASSERT_FALSE(gl.inputaction_pause_menu.li_triggers.empty());
        ASSERT_FALSE(gl.inputaction_navigate_confirm.li_triggers.empty());
        // The two actions count as alike only when values and kinds both match, so equal values
        // with different kinds are allowed.
        ASSERT_FALSE(gl.inputaction_lvled_tool_selection.li_triggers == gl.inputaction_lvled_tool_settings.li_triggers &&
                     gl.inputaction_lvled_tool_selection.li_trigger_types ==
                         gl.inputaction_lvled_tool_settings.li_trigger_types);
    }
}

}  // namespace
}  // namespace vk
