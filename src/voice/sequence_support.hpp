#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// What the rooms' voice sequences share: whether Squid is talking, the room's doors, where the
// snail came from and what the level table says of the current room.

// A line is playing while a voice-line object exists.
bool voice_line_playing(Game& g);
// Sets `open` on every manual door of the room.
void open_manual_doors(Game& g);
// Removes every manual door of the room.
void remove_manual_doors(Game& g);
// The room the snail came from is the named one.
bool came_from_room(Game& g, const char* room);
// The current room has been beaten on some difficulty.
bool room_beaten(Game& g);
// The current room's deaths in the level table (the one being commented included).
long long room_deaths(Game& g);
// The player-action, death and level-start consultations' flag.
bool& voice_override(Game& g);

}  // namespace vk
