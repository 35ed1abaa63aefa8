#pragma once
// The editor consoles: terminals standing in rooms of play. The snail standing at one (within 50 px
// of its centre line) lights its screen, and a jump there fades into the room `level_editor`
// (`lvleditor_console`, opening the current campaign's current level) or into the campaign elevator
// `the_elevator` (`lvleditor_console_debug`). The console is an input overrider: the player runs
// its user operation 0 after sampling its input, which eats the jump that uses the console.
#include "player/input_overriders.hpp"

namespace vk {

class lvleditor_console : public input_overrider_parent {
public:
    lvleditor_console() { visible = true; }
    double xrange = 50;
    bool last_draw = false;
    bool snail_in_mask = false;     // this frame: the snail overlaps it
    bool snail_at_console = false;  // this frame: the snail stands at it (in the mask, within xrange)

    void create() override;
    void on_alarm(int n) override;
    void begin_step() override;
    void user(int n) override;
    void draw() override;
    // The room the console leads to.
    virtual const char* target_room() const { return "level_editor"; }
};

class lvleditor_console_debug : public lvleditor_console {
public:
    const char* target_room() const override { return "the_elevator"; }
};

void register_editor_console(Game& g);

}  // namespace vk
