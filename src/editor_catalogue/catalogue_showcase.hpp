#pragma once
#include "runtime/game.hpp"

namespace vk {

// Shows the catalogue (the render test places it in a room of its own): builds it at creation, prepares it
// in its first step (once the room's level styler exists) and draws property windows and tool
// buttons in the GUI pass. Its window edits follow the editor's input like the real window.
class catalogue_showcase : public Instance {
public:
    void create() override;
    void step() override;
    void draw_gui() override;

private:
    bool prepared = false;
    int frames = 0;
};

void register_catalogue_showcase(Game& g);

}  // namespace vk
