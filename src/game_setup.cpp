#include "game_setup.hpp"

#include "core/demo_room.hpp"
#include "player/walls_setup.hpp"
#include "styling/styling_setup.hpp"

namespace vk {

void setup_game(Game& g) {
    register_demo(g);
    register_styling(g);
    register_walls(g);
    g.kinds.finalise();
}

std::string start_room_name() { return "demo_room"; }

}  // namespace vk
