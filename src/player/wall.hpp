#pragma once
#include <cstdint>
#include <functional>

#include "runtime/game.hpp"

namespace vk {

// The solid wall block, a square of 60 px per unit of scale with its top-left corner at (x, y).
// Every other wall kind derives from it, so a test for `wall` finds them all.
//
// It draws one of four wall images (random, at a random frame) through the wall shader, which
// reads its blend colour: the brightness in red (green and blue 0). Countdown 0 (first after 1 to
// 10 frames, then every 10) pulses the brightness between 0.95 and 1 with a period of 100 frames;
// while the lights fail (`level_flicker` above 0) the block goes dark at random, with probability
// `level_flicker`, at `walls_brightness_when_lights_are_out`. Countdown 2 (two frames after
// creation) gives a block turned by more than 2 degrees the rotatable mask. A plain wall whose
// corner lies outside the room is invisible but still collides.
class wall : public Instance {
public:
    wall() { solid = true; }
    double anim_time = 0;  // phase of the pulse, 0..1
    bool on = false;       // lit at the last flicker update
    uint32_t base_col = 0x0000FF;  // (255, 0, 0)
    uint32_t base_col_dark = 0;

    void create() override;
    void on_alarm(int n) override;

protected:
    // The shared part of the wall kinds' create operations.
    void set_up(bool hide_outside_room, bool elevator_updates_at_once);
    // One flicker update (countdown 0), re-armed for 10 frames; `lit_low` is the pulse's lower end.
    void flicker(double lit_low);
};

// The second wall colour pair of the palette: brightness in green, a full blue channel. Its own
// copy of the wall's create operation: it never hides outside the room, and its first update comes
// after 1 to 10 frames in every room.
class wallB : public wall {
public:
    void create() override;
};

// A wall drawn at 30 % opacity; the splitter leaves it whole.
class wall_transparent : public wall {
public:
    void create() override;
};

// Solid for its first 10 frames (countdown 1), then the snail passes through it; movers that test
// for walls themselves are still stopped by it.
class wall_walkthrough : public wall {
public:
    void create() override;
    void on_alarm(int n) override;
};

// As wall_walkthrough, and not solid from its first step on.
class wall_walkthrough2 : public wall_walkthrough {
public:
    void step() override;
};

// Blocks its way until the room has been beaten on any difficulty; in a beaten room, or in
// exploration mode, it removes itself at creation.
class wall_come_back_later : public wall {
public:
    void create() override;
};

// A block that takes `col_wall_B` one frame after creation and becomes invisible. Not solid.
class testwall : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
};

}  // namespace vk
