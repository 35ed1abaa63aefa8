#pragma once
#include "runtime/game.hpp"

namespace vk {

// The dark-level marker: the room is dark while one exists. Created at room start while the light
// fuse is out, by the editor's play loader for dark levels, or placed in a room.
//
// User operation 0 applies the darkness: the floor light stripes (once per room), then, when a
// level styler exists, the background layer "OutsideRoom" and the styler's background and pattern
// colours take their darkness colours. The styler runs it one frame after reading its colour files
// and right after a palette reload.
class dark_level : public Instance {
public:
    dark_level() { visible = false; }
    void user(int n) override;
};

void register_dark_level(Game& g);

}  // namespace vk
