/*
 * Attaches room code by room name, built from two helpers that write the shared belt speed and the
 * pads' own fields; demo_room runs both.
 */
#include "elements/dev_rooms.hpp"

#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "elements/movement_gadgets.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"

namespace vk {

namespace {

void conveyors_run(Game& g) {
    Globals& gl = g.state<Globals>();
    // A speed already above zero is kept, so a value set earlier wins.
    if (gl.conveyor_belt_speed <= 0) gl.conveyor_belt_speed = get_difficulty_conveyor_speed(g);
    update_conveyor_visuals(g);
}

void unlock_pads(Game& g) {
    // The pads are reached by name and their field is written by name.
    for (const char* k : {"uplifter", "speedbooster", "bubble_spawner"})
        each_named(g, k, [](Instance& pad) { set_field(pad, "unlock_at_level", 0.0); });
}

}  // namespace

void register_snail_dev_rooms(Game& g) {
    g.set_room_code("test_conveyor", conveyors_run);
    g.set_room_code("test_pads", unlock_pads);
    g.set_room_code("demo_room", [](Game& game) {
        conveyors_run(game);
        unlock_pads(game);
    });
}

}  // namespace vk
