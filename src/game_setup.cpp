#include "game_setup.hpp"

#include "core/demo_room.hpp"
#include "runtime/room_loader.hpp"

namespace vk {

void setup_game(Game& g) {
    register_demo(g);
    g.kinds.finalise();
    // Rooms name their kinds as text, so they load after every kind is registered.
    load_rooms(g, g.files());
}

std::string start_room_name() { return "demo_room"; }

}  // namespace vk
