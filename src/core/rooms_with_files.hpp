#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Rooms of the order whose content is not made yet load as empty shells (the room numbers after
// them hold). A player must never be led into one: it is a black room with only the menu key, and
// a save made there would resume there at every start. These answers keep every way into a room
// (an exit, a menu entry, a loaded save) on rooms that have their file.

// True when the room is in the order and its file loaded; false for a shell (no file, or a file
// that could not be used) and for no room. Rooms added by hand, outside the room loader, count as
// made.
bool room_has_file(const Game& g, RoomId room);

// Where an exit to `room` leads: the room itself when it has its file; otherwise the next room of
// play after it (a level-table row, up to the last room of play) that has one; when none follows,
// the start screen (`main_menu_dark`), or without one the room a save would resume in.
RoomId exit_room_with_file(Game& g, RoomId room);

// Where a save naming `room` resumes: the room itself when it has its file; otherwise the last
// room of play before it that has its file and is unlocked; the first room when there is none.
RoomId resume_room_with_file(Game& g, RoomId room);

// For a fade that would enter a shell: the exit rule above, with one line in game.log naming both
// rooms. Rooms with a file (and no room) come back unchanged.
RoomId room_to_enter(Game& g, RoomId room);

}  // namespace vk
