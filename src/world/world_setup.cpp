#include "world/world_setup.hpp"

#include "runtime/game.hpp"
#include "runtime/kind.hpp"
#include "runtime/room_loader.hpp"
#include "world/christmas_tree.hpp"
#include "world/collectibles.hpp"
#include "world/level_select.hpp"
#include "world/room_config.hpp"
#include "world/story_library.hpp"
#include "world/story_puzzles.hpp"
#include "world/twopaths.hpp"

namespace vk {

namespace {

// Stands where a room names a kind this build does not have: it keeps the instance's place and
// entry number, and does nothing.
class room_placeholder : public Instance {
public:
    room_placeholder() { visible = false; }
    void draw() override {}
};

}  // namespace

void register_world(Game& g) {
    g.kinds.add<room_placeholder>(placeholder_kind_name);
    register_twopaths(g);
    register_collectibles(g);
    register_level_select(g);
    register_christmas_tree(g);
    register_story_library(g);
    register_story_puzzles(g);
    g.state<RoomCheckHooks>().checks.push_back([](Game& game, RoomCheck& c) {
        auto problems = check_room_configs(game);
        c.errors.insert(c.errors.end(), problems.begin(), problems.end());
    });
}

void load_world_rooms(Game& g) { load_room_configs(g); }

}  // namespace vk
