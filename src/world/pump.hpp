#pragma once

#include "runtime/audio.hpp"
#include "runtime/game.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

// The water pump of `SecretPump`: a power-grid puzzle of four antennas found by their x (below 700
// the left end, below 1530 the middle, below 2000 the battery, else the right end). Its set-up
// (user operation 0) runs one frame after creation and after every room reset: it rewires the
// antennas for the current state of the water run and corrupts the far end again. Powering the
// left end starts the water run (`save_pump_is_inverted`), powering the right end ends it; each
// change of an end's power re-lays the room's currents so that each state opens its own way.
// A band without an antenna is skipped (logged), and nothing that needs that antenna is done.
class waterpump : public Instance {
public:
    waterpump();
    Handle antenna_left, antenna_middle, antenna_battery, antenna_right;
    bool has_complained_about_corrupting_a_connection = false;
    bool has_complained_about_opening_other_door = false;
    bool antenna_left_powered_last_frame = false;
    bool antenna_right_powered_last_frame = false;
    VoiceId hum = -1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;
    void clean_up() override;
};

// Where a current gives way while the pump keeps it off: the same position, layer and angle.
class underw_current_placeholder : public Instance {
public:
    underw_current_placeholder() { visible = false; }
};

// The outer voice region before the pump: while the water run is off and the snail lingers inside
// (no line playing), Squid says it cannot come in, at 100, 400 and 700 frames. Off for good once
// the snail is left of its left edge.
class trigg_pump_1 : public aivl_trigger_parent {
public:
    int stay_time = 0;
    bool permanently_disabled = false;
    void step() override;
    void end_step() override;
    void user(int n) override;
};

// The inner region at the pump: on the first entry of a visit Squid interrupts with
// "pump_entering" and the outer region's three lines are silenced for good; lingering brings the
// lines of the state the region was made in.
class trigg_pump_2 : public aivl_trigger_parent {
public:
    int stay_in_trigger_time = 0;
    bool has_entered = false;
    bool pump_state_when_you_entered = false;
    void create() override;
    void user(int n) override;
};

// Switches the currents whose angle (into 0..360) lies in lo..hi on (from their placeholders) or off.
void pump_switch_currents(Game& g, bool on, double lo, double hi);

void register_pump(Game& g);

}  // namespace vk
