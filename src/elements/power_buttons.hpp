#pragma once
#include <array>

#include "elements/power_grid.hpp"

namespace vk {

// The switching elements of the power puzzles.

// A node that is a power source while pressed (`btype` 0, momentary), from its first press on (1,
// latch) or alternately on and off with each press (2, toggle). Any presser kind overlapping it
// presses it (see ButtonPressers); several at once count one press. The grid is updated inside the
// step. User operation 1: back to released (no update). Frame 0 released, 1 on.
class button : public powerable_parent {
public:
    button();
    int btype = 0;
    bool touching_player = false;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;

    // Whether a presser overlaps it now.
    bool pressed_by_any() const;
};

// Passes power only when `required_power` neighbours are powered (at least; exactly for 1, an
// exact gate, which the grid settles after everything else). User operation 13 counts (the grid
// raises it); a link to a node that no longer exists is dropped and logged, not fatal.
class and_gate : public powerable_parent {
public:
    and_gate();
    int required_power = 2;
    bool require_exact = false;
    int powered_connections = 0;
    // Whether it shows itself and its wires (taken into `should_draw_wires` one frame after creation).
    bool visible_gate = true;

    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;
    void draw() override;

    // The label: count, "/", requirement.
    std::string label() const;
    // Whether the last count meets the gate's rule.
    bool rule_met() const;
};

// Passes power `timer_delay` frames after it became powered (countdown 1); losing power stops it.
class power_timer : public powerable_parent {
public:
    power_timer();
    double timer_delay = 60;
    std::array<double, 16> timer_indicator_updates{};
    bool visible_timer = true;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

    bool counting() const { return alarm[1] > 0; }
    // The indicator steps lit now (0 to 16): every step whose threshold is at least the frames left.
    int lit_steps() const;

private:
    bool set_up_ = false;  // the first countdown 0 has taken the wire point and thresholds
};

// Puts the whole puzzle back without a death: pressed by the snail (frame 0 to 1 for 31 frames).
class button_reset_puzzle : public Instance {
public:
    double reset_in = -1;
    double time = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void touch(Instance& p);
};

// A plain touch button that is no node; kinds derived from it answer user operations 0 (pressed),
// 1 (every frame of contact) and 2 (released).
class button_basic_parent : public Instance {
public:
    double reset_in = -1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void touch(Instance& p);
};

void register_button_kinds(Game& g);

}  // namespace vk
