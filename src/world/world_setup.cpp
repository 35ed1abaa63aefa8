#include "world/world_setup.hpp"

#include "runtime/game.hpp"
#include "runtime/kind.hpp"
#include "runtime/room_loader.hpp"
#include "styling/levelstyler.hpp"
#include "core/seams.hpp"
#include "world/christmas_tree.hpp"
#include "world/credits.hpp"
#include "world/event_horizon.hpp"
#include "world/collectibles.hpp"
#include "world/aprilfools.hpp"
#include "world/brain_props.hpp"
#include "world/haha_presentation.hpp"
#include "world/fuses.hpp"
#include "world/hats.hpp"
#include "world/heart.hpp"
#include "world/pump.hpp"
#include "world/level_select.hpp"
#include "world/room_config.hpp"
#include "world/story_sounds.hpp"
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

// The world's part of the seams: the hats and the way out of the credits.
class StoryWorld : public WorldSeam {
public:
    bool built() const override { return true; }
    void spawn_correct_hat(Game& g) override { vk::spawn_correct_hat(g); }
    bool wearing_weird_hat(Game& g) override { return vk::wearing_weird_hat(g); }
    void quit_credits(Game& g) override { vk::quit_credits(g); }
    // A level with difficulty marks: all four filled once completed, no deaths or times shown.
    void set_up_community_portal(Game& g, Instance& portal, const CommunityPortal& c) override {
        auto* p = dynamic_cast<level_select_portal*>(&portal);
        if (!p) return;
        p->level = c.level;
        p->type = 2;
        p->beaten_on_diff = c.completed ? 3 : -1;
        p->beaten_on_diff_underw = 0;
        p->deaths = p->playtime = p->autodiff_playtime = 0;
        p->autodiff_difficulty = 0;
        p->sprite_index = level_icon(g, c.icon);
        p->name = c.name;
        p->more_to_explore = false;
        p->is_boss = false;
        p->exploration_points = c.exploration_points;
        p->exploration_points_collected = c.exploration_points_collected;
        p->locked_level = c.locked;
    }
};

}  // namespace

void register_world(Game& g) {
    g.kinds.add<room_placeholder>(placeholder_kind_name);
    register_twopaths(g);
    register_collectibles(g);
    register_level_select(g);
    register_christmas_tree(g);
    register_story_library(g);
    register_story_sounds(g);
    register_hats(g);
    register_heart(g);
    register_brain_props(g);
    register_haha_presentation(g);
    register_fuses(g);
    register_pump(g);
    register_credits(g);
    register_event_horizons(g);
    g.state<StylingHooks>().aprilfools_randomizer = aprilfools_randomizer;
    seams(g).world = std::make_unique<StoryWorld>();
    register_story_puzzles(g);
    g.state<RoomCheckHooks>().checks.push_back([](Game& game, RoomCheck& c) {
        auto problems = check_room_configs(game);
        c.errors.insert(c.errors.end(), problems.begin(), problems.end());
    });
}

void load_world_rooms(Game& g) { load_room_configs(g); }

}  // namespace vk
