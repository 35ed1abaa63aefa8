#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/kind.hpp"
#include "runtime/room.hpp"
#include "runtime/room_file.hpp"

namespace vk {

class Game;

inline constexpr const char* room_order_file = "rooms/order.txt";
inline constexpr size_t room_file_max_bytes = 64u << 20;
inline constexpr size_t room_order_max_rooms = 10000;
// The order of the most rooms, each on a line with a comment, stays well below this.
inline constexpr size_t room_order_max_bytes = 1u << 20;

// Adds each of the conventions' standard layers that the room lacks, after the room's own layers.
void add_standard_layers(RoomDef& room, const RoomConventions& conv);
// A room with nothing in it: 1920 x 1080, the standard layers.
RoomDef shell_room(const std::string& name, const RoomConventions& conv);
// The same with the game's conventions (game.state<RoomConventions>()).
RoomDef shell_room(Game& g, const std::string& name);

// The path of a room's file under the data folder: "rooms/NAME.room".
std::string room_file_name(const std::string& room);

// What load_rooms found.
struct RoomLoadReport {
    std::vector<std::string> order;     // the rooms in order, as added to the Game
    std::vector<std::string> missing;   // rooms of the order without a file: empty shell rooms
    std::vector<std::string> unusable;  // rooms whose file could not be used at all: shell rooms too
    std::vector<std::string> errors;    // every message, "FILE:LINE: what"
};

// Reads the room order and each room's file, and makes them the Game's room order (a room's index
// in the order file is its number; rooms set before are replaced). A damaged line is skipped with a
// message and the rest of its file kept; a room without a usable file becomes a shell room, so
// room numbers never shift. A room order in the user folder over room_order_max_bytes is damaged:
// the shipped order serves instead. Runs in setup, before the first room starts. The report is kept as
// game.state<RoomLoadReport>() and every message also goes to game.log.
const RoomLoadReport& load_rooms(Game& g, FileSystem& files);

// What is wrong with a room against the registered kinds: kinds unknown or not placeable, placed
// instances outside the room, layers the room does not have. One line per kind of problem, each
// beginning with the room's file name.
std::vector<std::string> check_room(const KindRegistry& kinds, const RoomDef& room);

// The whole content check, run after setup: what load_rooms reported (damaged lines, missing or
// unusable files) and check_room for every room of the order are errors; room files in the data
// folder that the order does not list are warnings.
struct RoomCheck {
    std::vector<std::string> errors, warnings;
};
RoomCheck check_rooms(Game& g);

// Further checks the game's subsystems add to check_rooms (game.state<RoomCheckHooks>()).
struct RoomCheckHooks {
    std::vector<std::function<void(Game&, RoomCheck&)>> checks;
};

}  // namespace vk
