#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/value.hpp"

namespace vk {

class Game;

// Kinds of trigger an input action holds, as stored in the key-bindings file.
namespace trigger_kind {
inline constexpr int key = 0;          // keyboard key by virtual-key code
inline constexpr int mouse = 1;        // mouse button: 1 left, 2 right, 3 middle
inline constexpr int wheel_up = 2;     // value 0
inline constexpr int pad_button = 3;   // gamepad control code 32769..32788
inline constexpr int axis_plus = 4;    // stick axis code, plus direction
inline constexpr int axis_minus = 5;   // stick axis code, minus direction
inline constexpr int analog = 6;       // analog button (the shoulder triggers)
inline constexpr int wheel_down = 7;   // value 0
inline constexpr int onscreen = 8;     // on-screen control name (text)
inline constexpr int count = 9;
}  // namespace trigger_kind

// What an action is given by the one who samples it: the frame being sampled (`current_frame`,
// advanced by the persistent controller's begin step), the dead-zone setting in force, and where to
// note whether the player's last input came from a gamepad.
struct InputActionContext {
    int64_t current_frame = 0;
    double setting_gp_dead_zones = 1;
    bool inputsystem_is_player_using_gamepad = false;
};

// One rebindable input: an ordered list of triggers turned into one value 0..1 per frame.
//
// The value is computed at most once per value of its context's `current_frame`, by the first ask
// of the frame and with the dead zone in force then; every later ask in the frame reads that value,
// so all callers of one frame see the same edges. "Previous" is the last frame in which somebody
// asked. Actions live for the whole run inside the input globals; only their trigger lists change
// (the key-bindings file and the key-binding page).
class InputAction {
public:
    InputAction() = default;
    InputAction(Game& g, std::string name, InputActionContext& context);

    // Parallel lists: trigger values (numbers, or a control name for on-screen triggers) and kinds.
    std::vector<Value> li_triggers;
    std::vector<int> li_trigger_types;
    std::string locaString;
    int64_t last_checked_input_in_frame = -1;
    double current_value = 0;
    double previous_value = 0;
    bool invalid_till_released = false;
    // -1 while released or locked; 0 in the first computed frame held, then +1 per computed frame.
    int64_t hold_timer = -1;
    // Set on the pause and confirm actions: RemoveTrigger never takes their last trigger away, so a
    // rebinding cannot leave the game without a way to pause or confirm.
    bool keep_last_trigger = false;

    // Index of the first trigger equal to (value, kind), or -1. A text never equals a number.
    int FindTriggerIndex(const Value& value, int kind) const;
    // Appends the pair unless it is bound already; true when it was added.
    bool AddTrigger(const Value& value, int kind);
    // Removes the pair; false when it is not bound or when it is the last trigger of an action that
    // must keep one.
    bool RemoveTrigger(const Value& value, int kind);

    double GetValue();
    bool GetPressed();    // held
    bool GetDown();       // went down this frame
    bool GetUp();         // went up this frame
    // Went down, or one of its keys, mouse buttons, wheel directions or gamepad buttons went down
    // again while the action is held, or was tapped (down and up again) since the last frame.
    bool GetDownPlus();
    // Went down; then again `delay` computed frames into the hold and every `period` frames after.
    bool GetDown_WithAutoTicks(int delay, int period);
    // One of its wheel triggers fired this frame. Reads the wheel directly: not cached, not locked.
    bool GetScrollWheelValue() const;
    // Locks the action until every trigger is released; it reads 0 until then, and in the frame
    // of the release.
    void MakeInvalidTillReleased();

    Game* game() const { return game_; }

private:
    bool AnyTriggerPressedThisFrame() const;
    Game* game_ = nullptr;
    InputActionContext* context_ = nullptr;
};

// The dead zone of the stick and analog triggers for a dead-zone setting: 0.3 times it, kept
// within 0.01 to 0.9.
double input_dead_zone(double setting_gp_dead_zones);

}  // namespace vk
