#include "game_setup.hpp"

#include "core/demo_room.hpp"
#include "loca/loca_objects.hpp"

namespace vk {

void setup_game(Game& g) {
    register_demo(g);
    register_loca(g);
    g.kinds.finalise();
}

std::string start_room_name() { return "demo_room"; }

}  // namespace vk
