#pragma once
// The editor console: a terminal standing in a room of play. The snail standing at it (within 50
// px of its centre line) lights its screen, and a jump there fades into the room `level_editor`,
// which loads the current campaign's current level. The jump is taken in the console's begin step,
// before the snail's step, so the snail does not jump with it.
#include "runtime/instance.hpp"

namespace vk {

class lvleditor_console : public Instance {
public:
    double xrange = 50;
    bool last_draw = false;
    bool snail_at_console = false;  // this frame: the snail stands at it

    void create() override;
    void on_alarm(int n) override;
    void begin_step() override;
    void draw() override;
    // The room the console leads to.
    virtual const char* target_room() const { return "level_editor"; }
};

void register_editor_console(Game& g);

}  // namespace vk
