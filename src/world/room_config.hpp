#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/game.hpp"
#include "runtime/value.hpp"

namespace vk {

// The configuration of one room, read from "rooms/NAME.cfg": for some of the room's placed
// instances (tied by `config=N` in the room file) an ordered list of settings that runs right
// after the instance's own creation, every time the room starts or restarts.
//
// One setting per line: ENTRY [CONDITION...] ACTION [ARGUMENTS]. ENTRY is a number or a run
// "11-26". Conditions (all must hold):
//   water / !water              the water run (`save_pump_is_inverted`)
//   diff<=N diff>=N diff=N      `save_difficulty` against N
//   heart / !heart              Squid's heart fixed
//   final_credits               the second ending's credits were reached
//   hat=N                       `save_equipped_hat` is N
//   unlocked:ROOM / !unlocked:ROOM   the room unlocked in the level table
//   from:ROOM                   `coming_from_room` is ROOM
//   played:KEY                  the voice line KEY has played (`aivl_has_played`)
//   laps=N laps<=N laps>=N      the lap counter of the repeating story room (HistoryLaps) against N
// Actions:
//   set FIELD VALUE             assigns a field (a room name for a room field such as `go_to_room`;
//                               image_xscale, image_yscale, y and ystart for every kind)
//   add|mul|div FIELD NUMBER    adjusts a field relative to what the settings before left it
//   facing 1|-1                 `lookdir` and `lookdir_start` together
//   place X Y [FACING]          entry placement: position, start position and previous position
//   global NAME VALUE           a global; the value `chapter` is the room's chapter;
//                               `global repeated_history_laps lap` counts a lap (HistoryLaps)
//   create KIND [DX DY]         a further instance at the instance's position plus (DX, DY)
//   remove                      the instance removes itself at once (a gate)
//   hide                        the instance stays but is not drawn
//   achievement KEY             the achievement hook
struct RoomCondition {
    enum Type { water, difficulty, heart, hat, unlocked, from, played, final_credits, laps } type = water;
    bool negate = false;
    char op = '=';  // '<' for <=, '>' for >=, '=' for equal (difficulty)
    int number = 0;
    std::string room;  // the room, or the voice-line key of `played`
};

struct RoomSetting {
    enum Op { set, add, mul, div, facing, place, global, create, remove, hide, achievement } op = set;
    std::vector<RoomCondition> when;
    std::string name;  // field, global, kind or achievement key
    Value value;
    double x = 0, y = 0;
    int look = 0;  // facing of a placement (0: unchanged)
    int line = 0;
};

// The lap counter of the room that repeats its own history (`repeated_history_laps`): absent until
// the room first counts, then 0 on every entry from elsewhere and one more on every entry through
// the room's own exit. It lives for the run of the game and is not saved: a new start of the game
// begins the story's loop again.
struct HistoryLaps {
    std::optional<int> laps;
};

struct RoomConfig {
    std::map<int, std::vector<RoomSetting>> entries;  // entry number -> settings in file order
};

// Parses a configuration text. Bad lines are skipped with "FILE:LINE: what" in errors.
RoomConfig parse_room_config(const std::string& text, const std::string& file, std::vector<std::string>& errors);

// Runs one entry's settings on an instance just created with its room.
void apply_room_config(Game& g, Instance& i, const std::vector<RoomSetting>& settings);

// Every room's configuration, as loaded at setup.
struct RoomConfigs {
    std::map<std::string, RoomConfig> rooms;
    std::vector<std::string> errors;
};

// Makes cfg the configuration of room: each entry runs on the instance placed with its number.
void install_room_config(Game& g, const std::string& room, RoomConfig cfg);

// The path of a room's configuration under the data folder: "rooms/NAME.cfg".
std::string room_config_file_name(const std::string& room);

// The most a room's configuration file may hold; the shipped ones are a few hundred bytes.
inline constexpr size_t room_config_max_bytes = 1u << 20;
// Reads the configuration of every room of the order that has one and installs each entry with
// Game::set_room_config. Runs in setup after load_rooms. A user's file that cannot be used is
// reported and the shipped one serves.
void load_room_configs(Game& g);

// What is wrong with the configured rooms: every room with a player, an exit marker with a target,
// every configured entry present in the layout and of a kind its settings fit, no placed instance
// inside a wall. One message per problem, beginning with the room's file name.
std::vector<std::string> check_room_configs(Game& g);

}  // namespace vk
