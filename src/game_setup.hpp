#pragma once
#include <string>
#include <vector>

#include "runtime/game.hpp"
#include "runtime/room_file.hpp"

namespace vk {

struct SetupOptions {
    // Tests of the lower subsystems put a stand-in snail of their own under the name "player".
    bool player = true;
};

// Registers every kind, sprite, sound and room of the game, in the subsystems' order. Runs once
// per Game before its first room.
void setup_game(Game& g, const SetupOptions& o = {});

// What the game's room files start from: the legend of the wall kinds and the common blocks (all
// on the "Walls" layer) and the standard layers of every room of play. setup_game registers them as
// game.state<RoomConventions>(); tests that read a room file without a game take them from here.
const RoomConventions& game_room_conventions();

// The room the game opens in: the start-up route begins there.
std::string start_room_name();

// The room every run starts in; its code brings the persistent controller into being before any
// other object reads a global.
inline constexpr const char* start_up_room = "empty_start_room";

// Starts the run in the start-up room and goes on from there at once (no frame runs in it) to
// `room`, so every room is entered as it is in play: with the controller already there.
void start_run(Game& g, RoomId room);

// Whether the room's file could not be used (it is then an empty shell).
bool room_failed_to_load(Game& g, const std::string& room);

}  // namespace vk
