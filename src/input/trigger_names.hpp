#pragma once
#include <string>

namespace vk {

class Game;
class InputAction;
struct InputState;

// What keybinding_listen captured. The caller starts it at (false, -1, -1); when nothing is held,
// trigger and trigger_type keep their last capture and only keybinding_found says it is stale.
struct KeybindingListenResult {
    bool keybinding_found = false;
    double trigger = -1;
    int trigger_type = -1;
};

// Captures the one input held at the moment, testing keys, mouse buttons, the wheel and then every
// connected gamepad (buttons, triggers past 0.6, stick axes past +-0.6); the last source that
// fires wins. On-screen controls are never captured.
KeybindingListenResult& keybinding_listen(const InputState& in, KeybindingListenResult& result);
KeybindingListenResult& keybinding_listen(Game& g, KeybindingListenResult& result);

// The label of one trigger: a text key looked up in the current text language, or a name as it
// stands ("F5", "Num7", "R"); empty for on-screen controls and unknown kinds.
std::string trigger_label(Game& g, double value, int kind);
// The action's trigger labels in list order, the empty ones left out, joined with ", "; in a
// right-to-left language in visual order (the first rightmost) joined with the Arabic comma.
std::string input_action_to_string(Game& g, const InputAction& action);

}  // namespace vk
