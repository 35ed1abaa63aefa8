/*
 * Calls the touch sprite registration, then adds four kinds to the game's kind table, each under
 * its class name.
 */
#include "input/register_input.hpp"

#include "input/touch_controls.hpp"
#include "input/touch_sprites.hpp"
#include "input/touch_test_page.hpp"

namespace vk {

void register_input(Game& g) {
    register_touch_sprites(g);
    g.kinds.add<KeyMap>("KeyMap");
    g.kinds.add<Joystick>("Joystick");
    g.kinds.add<UIMenuTouchCotrol>("UIMenuTouchCotrol");
    g.kinds.add<TouchTestPage>("TouchTestPage");
}

}  // namespace vk
