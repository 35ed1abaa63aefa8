#pragma once
#include "input/custom_key_editor.hpp"
#include "input/onscreen_keyboard.hpp"
#include "runtime/game.hpp"

namespace vk {

// The touch test room's page: shows the layout editor and the on-screen keyboard without the menus
// that host them in the game. Keys 0, 1 and 2 choose the control scheme, L opens the layout page
// (its back and save keys close it), K opens or closes the keyboard.
class TouchTestPage : public Instance {
public:
    TouchTestPage();
    void create() override;
    void step() override;
    void draw_gui() override;

    CustomKeyEditor editor;
    OnscreenKeyboard keyboard;
    bool keyboard_open = false;
    std::string keyboard_result;  // the text the last ENTER gave
};

}  // namespace vk
