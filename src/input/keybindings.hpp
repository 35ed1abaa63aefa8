#pragma once
#include <string>
#include <vector>

#include "input/input_action.hpp"

namespace vk {

class Game;
struct InputGlobals;

inline constexpr const char* keybindings_file = "Keybinds.sav";

// A default trigger: a code (key, button, control) or, for on-screen triggers, a control name.
struct DefaultTrigger {
    int code = 0;
    const char* name = nullptr;
    int kind = 0;
    Value value() const { return name ? Value(name) : Value(code); }
};

// One action of the default binding table: its global, its name in the key-bindings file and its
// default triggers in order.
struct DefaultBinding {
    InputAction InputGlobals::*global;
    const char* name;
    std::vector<DefaultTrigger> triggers;
};

// The 42 actions with their 117 default triggers, in creation order (built on each call).
std::vector<DefaultBinding> default_bindings();

// Builds the input system's start-up state: `all_input_actions` anew, `current_frame` 0, the
// gamepad flag false, then every action of the table with its default triggers. Runs once at the
// start of a run (the persistent controller's create), before keybinding_load.
void keybinding_ini_defaults(Game& g);

// Writes "Keybinds.sav" anew from the current actions (atomically, in the user folder). A failed
// write leaves the actions as they are; false then.
bool keybinding_save(Game& g);

// Reads "Keybinds.sav" when it exists and replaces the triggers of each action it names, then
// applies the tool rule and the essential-action guard. A missing, damaged or hostile file leaves
// the defaults of whatever it does not name correctly; nothing here can fail the start-up.
void keybinding_load(Game& g);

// The file's text for the current actions: per action its name, a value line and a kind line per
// trigger, and an empty line.
std::string keybinding_serialise(const InputGlobals& gl);
// The reader over a file's text (keybinding_load without the file).
void keybinding_read_text(Game& g, const std::string& text);

// Gives an action its default triggers back. False when the table has no action of that name.
bool keybinding_restore_default(Game& g, InputAction& a);

// The pause and confirm actions must never be left without a trigger: either one that has none
// gets its defaults back. Runs after the file was read; the key-binding page's removals are held
// back by InputAction::keep_last_trigger.
void keybinding_guard_essential(Game& g);

}  // namespace vk
