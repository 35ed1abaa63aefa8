// Listening for the one held input, and the readable names of an action's triggers.
#include <gtest/gtest.h>

#include <functional>

#include "core/globals.hpp"
#include "../player/snail_support.hpp"
#include "input/trigger_names.hpp"
#include "loca/loca.hpp"

namespace vk {
namespace {

// The result is taken by value, so a call without the second argument starts from a default
// capture and nothing leaks from one case to the next.
KeybindingListenResult listen(const InputState& in, KeybindingListenResult r = {}) {
    keybinding_listen(in, r);
    return r;
}

// Buttons are indexed by the code's distance from gamepad_code_base, so a code below the base
// would wrap to a huge index. The pad is not marked connected here; cases that expect it to be
// read do that themselves.
void hold(GamepadState& p, int code) { p.buttons[static_cast<size_t>(code - gamepad_code_base)].down = true; }

// Each case starts from an empty InputState, and most hold several sources at once so that the
// expected trigger shows which was read last. The cases order key before mouse, wheel up and wheel
// down, and key before pad button, analog trigger and stick; wheel against pad is not compared.
// The 0.6 cases sit exactly on the limit: 0.6f widened to double is slightly more than 0.6, so a
// comparison against a double 0.6 would capture them and fail.
TEST(KeybindingListen, TheLastSourceInTheOrderWins) {
    struct Case {
        const char* what;
        std::function<void(InputState&)> setup;
        bool found;
        // What the number means depends on the kind: a key code, a mouse button counted from one
        // (mouse[1] gives 2), 0 for the wheel, or a gamepad code. With nothing found, the -1 is
        // the untouched default.
        double trigger;
        int kind;
    } cases[] = {
        {"nothing", [](InputState&) {}, false, -1, -1},
        {"a key", [](InputState& s) { s.last_key = 'R'; }, true, 'R', trigger_kind::key},
        {"mouse beats key", [](InputState& s) { s.last_key = 'R'; s.mouse[1].down = true; }, true, 2, trigger_kind::mouse},
        {"wheel beats mouse", [](InputState& s) { s.mouse[0].down = true; s.wheel_up = 1; }, true, 0, trigger_kind::wheel_up},
        {"wheel down after up", [](InputState& s) { s.wheel_up = 1; s.wheel_down = 1; }, true, 0, trigger_kind::wheel_down},
        {"pad beats key", [](InputState& s) { s.last_key = 'R'; s.pads[0].connected = true; hold(s.pads[0], gp::face1); },
         true, gp::face1, trigger_kind::pad_button},
        {"a pad not connected is not read", [](InputState& s) { hold(s.pads[0], gp::face1); }, false, -1, -1},
        {"d-pad right after left", [](InputState& s) { s.pads[0].connected = true; hold(s.pads[0], gp::padl); hold(s.pads[0], gp::padr); },
         true, gp::padr, trigger_kind::pad_button},
        {"later slot wins", [](InputState& s) { s.pads[0].connected = s.pads[2].connected = true; hold(s.pads[0], gp::padr); hold(s.pads[2], gp::face2); },
         true, gp::face2, trigger_kind::pad_button},
        {"trigger beats button", [](InputState& s) { s.pads[0].connected = true; hold(s.pads[0], gp::start); s.pads[0].analog[gp::shoulderrb - gamepad_code_base] = 0.61f; },
         true, gp::shoulderrb, trigger_kind::analog},
        {"trigger at 0.6 is not captured", [](InputState& s) { s.pads[0].connected = true; s.pads[0].analog[gp::shoulderlb - gamepad_code_base] = 0.6f; },
         false, -1, -1},
        {"stick at 0.6 is not captured", [](InputState& s) { s.pads[0].connected = true; s.pads[0].axes[0] = 0.6f; s.pads[0].axes[3] = -0.6f; },
         false, -1, -1},
        {"stick past 0.6", [](InputState& s) { s.pads[0].connected = true; s.pads[0].axes[0] = 0.61f; }, true, gp::axislh, trigger_kind::axis_plus},
        {"stick below -0.6", [](InputState& s) { s.pads[0].connected = true; s.pads[0].axes[1] = -0.61f; }, true, gp::axislv, trigger_kind::axis_minus},
        {"stick beats trigger; vertical after horizontal", [](InputState& s) {
             s.pads[0].connected = true; s.pads[0].analog[gp::shoulderlb - gamepad_code_base] = 1;
             // Both axes are past the limit, yet the one from axes[1] is expected, so the sticks
             // are not read in index order: axes[2] comes before axes[1].
             s.pads[0].axes[1] = 0.9f; s.pads[0].axes[2] = 0.9f; }, true, gp::axislv, trigger_kind::axis_plus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState s;
        c.setup(s);
        KeybindingListenResult r = listen(s);
        EXPECT_EQ(r.keybinding_found, c.found);
        EXPECT_EQ(r.trigger, c.trigger);
        EXPECT_EQ(r.trigger_type, c.kind);
    }
}

// One result object goes through both calls. The second call finds nothing and clears only the
// found flag, so callers must check keybinding_found before they treat trigger and trigger_type as
// a new capture.
TEST(KeybindingListen, NothingHeldKeepsTheLastCapture) {
    InputState s;
    s.last_key = 'Q';
    KeybindingListenResult r;
    keybinding_listen(s, r);
    // Zero in last_key means that no key is held.
    s.last_key = 0;
    keybinding_listen(s, r);
    EXPECT_FALSE(r.keybinding_found);
    EXPECT_EQ(r.trigger, 'Q');
    EXPECT_EQ(r.trigger_type, trigger_kind::key);
}

// A value has a label only together with its kind: 1 is the left button as mouse, but gives an
// empty label as onscreen or as the undefined kind 42. A key without a name of its own falls back
// to the unknown text plus its code, as left shift does with 160.
TEST(TriggerNames, LabelsByKindAndValue) {
    test::SnailRoom r("test_flat");
    Game& g = r.g;
    // The language must be set and loaded before the table below is built, because its expected
    // labels are looked up while it is initialised.
    g.state<Globals>().setting_loca_text = "English";
    loca_text_load(g);
    const std::string unknown = loca_text(g, "keyboard_key_unknown");
    struct Case {
        double value;
        int kind;
        std::string label;
    } cases[] = {
        {'R', trigger_kind::key, "R"},
        {'7', trigger_kind::key, "7"},
        {vkey::lshift, trigger_kind::key, unknown + "160"},
        {116, trigger_kind::key, "F5"},
        {103, trigger_kind::key, "Num7"},
        {32, trigger_kind::key, loca_text(g, "key_space")},
        {222, trigger_kind::key, "\xC3\x84"},
        {1, trigger_kind::mouse, loca_text(g, "mouse_left")},
        {9, trigger_kind::mouse, loca_text(g, "mouse_special")},
        {0, trigger_kind::wheel_down, loca_text(g, "mouse_wheel_down")},
        {gp::shoulderlb, trigger_kind::analog, loca_text(g, "controller_ltrigger")},
        {gp::face1, trigger_kind::analog, loca_text(g, "controller_unknown_trigger")},
        {gp::axisrv, trigger_kind::axis_minus, loca_text(g, "controller_rstickv") + "(-)"},
        {gp::axislh, trigger_kind::axis_plus, loca_text(g, "controller_lstickh") + "(+)"},
        {gp::face1, trigger_kind::axis_plus, ""},
        {gp::padu, trigger_kind::pad_button, loca_text(g, "controller_padup")},
        {40000, trigger_kind::pad_button, loca_text(g, "controller_button_unknown")},
        {1, trigger_kind::onscreen, ""},
        {1, 42, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trigger_label(g, c.value, c.kind), c.label) << c.value << " kind " << c.kind;
    // Most expected labels come from the same lookup as the actual ones, so a failed load could
    // match itself. This literal shows that real English text was loaded.
    EXPECT_EQ(loca_text(g, "key_space"), "Space");
}

TEST(TriggerNames, AnActionsNamesAreJoinedWithoutEmptyOnes) {
    test::SnailRoom r("test_flat");
    Game& g = r.g;
    Globals& gl = g.state<Globals>();
    // No language is chosen in this test, so the expected names are looked up rather than written
    // out.
    const std::string jump = input_action_to_string(g, gl.inputaction_jump);
    // Comparing the end of the string also catches a separator left behind by an on-screen
    // trigger's empty name.
    EXPECT_EQ(jump.substr(jump.size() - loca_text(g, "controller_padup").size()), loca_text(g, "controller_padup"));
    // Ten keys and three gamepad buttons: twelve separators; the on-screen triggers add none.
    size_t commas = 0;
    // A name that itself contained a comma and a blank would be counted as a separator too.
    for (size_t p = jump.find(", "); p != std::string::npos; p = jump.find(", ", p + 1)) ++commas;
    EXPECT_EQ(commas, 12u) << jump;
    EXPECT_EQ(input_action_to_string(g, gl.inputaction_navigate_cancel), "");  // only an on-screen trigger
    // An action without triggers must give an empty string, just like one whose names are all
    // empty.
    InputAction empty(g, "no triggers", gl);
    EXPECT_EQ(input_action_to_string(g, empty), "");
}

// A right-to-left list is in visual order like each name in it: the first binding stands
// rightmost, and the Arabic comma separates the names in Arabic and Persian.
TEST(TriggerNames, ARightToLeftListRunsFromTheRightWithTheArabicComma) {
    test::SnailRoom r("test_flat");
    Game& g = r.g;
    Globals& gl = g.state<Globals>();
    InputAction two(g, "two mouse buttons", gl);
    // The two lists run in parallel: entry i of the types says how to read entry i of the
    // triggers, so they must have equal length.
    two.li_triggers = {Value(1), Value(2)};
    two.li_trigger_types = {trigger_kind::mouse, trigger_kind::mouse};
    struct Case {
        const char* language;
        bool rtl;
    } cases[] = {{"Arabic", true}, {"Persian", true}, {"English", false}, {"Russian", false}};
    // The action stays the same while the language changes. Russian is there to show that a
    // non-Latin script alone does not switch the order or the comma.
    for (const Case& c : cases) {
        gl.setting_loca_text = c.language;
        loca_text_load(g);
        // Labels belong to the loaded language, so they are fetched again after each load.
        const std::string first = trigger_label(g, 1, trigger_kind::mouse), second = trigger_label(g, 2, trigger_kind::mouse);
        // With equal names, swapping them would go unnoticed and the order check would prove
        // nothing.
        ASSERT_NE(first, second);
        // In visual order the separator is mirrored as well: the blank stands before the Arabic
        // comma, between it and the second name on its left.
        EXPECT_EQ(input_action_to_string(g, two), c.rtl ? second + " \xD8\x8C" + first : first + ", " + second)
            << c.language;
    }
}

// Every label text exists in every text language.
TEST(TriggerNames, EveryLabelHasATextInEveryLanguage) {
    test::SnailRoom r("test_flat");
    Game& g = r.g;
    const std::vector<std::string>& langs = loca(g).loca_list_available_text;
    // Without this lower bound an empty language list would skip the loops and let the test pass.
    ASSERT_GE(langs.size(), 8u);
    // The keys are listed by hand, so a text key newly used for labels is covered only once it is
    // added here.
    const char* keys[] = {"key_space", "key_enter", "key_shift", "key_backspace", "key_escape", "key_rcontrol",
                          "key_lcontrol", "key_tab", "key_leftalt", "key_rightalt", "key_arrowup", "key_arrowdown",
                          "key_arrowleft", "key_arrowright", "key_pause", "key_add", "key_substract", "key_delete",
                          "key_end", "key_pageup", "key_pagedown", "key_print", "key_insert", "key_dot", "key_comma",
                          "key_divide", "key_multiply", "keyboard_key_unknown", "mouse_left", "mouse_right",
                          "mouse_middle", "mouse_special", "mouse_wheel_up", "mouse_wheel_down",
                          "controller_ltrigger", "controller_rtrigger", "controller_unknown_trigger",
                          "controller_lstickh", "controller_lstickv", "controller_rstickh", "controller_rstickv",
                          "controller_action1", "controller_action2", "controller_action3", "controller_action4",
                          "controller_lshoulder", "controller_rshoulder", "controller_select", "controller_start",
                          "controller_leftstick_press", "controller_rightstick_press", "controller_padup",
                          "controller_paddown", "controller_padleft", "controller_padright",
                          "controller_button_unknown"};
    for (const std::string& lang : langs) {
        g.state<Globals>().setting_loca_text = lang;
        loca_text_load(g);
        for (const char* k : keys) {
            const std::string t = loca_text(g, k);
            // A lookup that finds no text returns a string starting with "!!! ", so both that
            // prefix and an empty text count as missing. rfind with position 0 tests the start
            // only.
            EXPECT_FALSE(t.empty() || t.rfind("!!! ", 0) == 0) << lang << ": " << k;
        }
    }
}

}  // namespace
}  // namespace vk
