#include "game_setup.hpp"

#include "core/demo_room.hpp"
#include "core/persistent.hpp"
#include "input/register_input.hpp"

namespace vk {

void setup_game(Game& g) {
    // In the order of building: core, then input, then the subsystems above them.
    register_core(g);
    register_input(g);
    register_demo(g);
    g.kinds.finalise();
}

std::string start_room_name() { return "demo_room"; }

}  // namespace vk
