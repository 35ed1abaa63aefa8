// The code of Squid's test rooms, run right after their placed instances are created.
#include "ai/ai_general.hpp"
#include "ai/squid_face.hpp"

namespace vk {

void register_squid_dev_rooms(Game& g) {
    // Squid's projectiles only: icicles, fireworks and bad balls at the predicted spot.
    g.set_room_code("test_traps", [](Game& game) {
        game.each<ai_general>([](ai_general& ai) {
            ai.setting_ice_spike_down_probability = 0.2;
            ai.setting_fireworks_probability = 0.03;
            ai.setting_badball_probability = 0.03;
            ai.setting_traps_may_spawn_out_of_view = true;
        });
    });
}

}  // namespace vk
