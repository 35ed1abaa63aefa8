#include "input/register_input.hpp"

#include "input/touch_controls.hpp"

namespace vk {

void register_input(Game& g) {
    g.kinds.add<KeyMap>("KeyMap");
    g.kinds.add<Joystick>("Joystick");
    g.kinds.add<UIMenuTouchCotrol>("UIMenuTouchCotrol");
}

}  // namespace vk
