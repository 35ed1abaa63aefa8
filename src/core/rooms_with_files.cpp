/*
 * Steers the player off rooms whose content failed to load, judging each by the loader's missing
 * and unusable lists. Saves search backward through the room ids for an unlocked room of play,
 * while exits search forward without asking for an unlock. An exit that finds neither a later room
 * nor a start screen falls back on the backward search.
 */
#include "core/rooms_with_files.hpp"

#include <algorithm>

#include "core/level_table.hpp"
#include "runtime/room_loader.hpp"

namespace vk {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_play_room(Game& g, RoomId room) { return level_table(g).row_of(room) >= 0; }

constexpr const char* first_room_of_play = "T_01_first_contact";
constexpr const char* start_screen_room = "main_menu_dark";

}  // namespace

bool room_has_file(const Game& g, RoomId room) {
    const RoomDef* def = g.room_def(room);
    if (!def) return false;
    const RoomLoadReport* rep = g.find_state<RoomLoadReport>();
    if (!rep) return true;
    return !listed(rep->missing, def->name) && !listed(rep->unusable, def->name);
}

RoomId resume_room_with_file(Game& g, RoomId room) {
    if (room_has_file(g, room)) return room;
    const RoomId last = g.room_id(last_play_room);
    RoomId from = room;
    // Starts no later than the last room of play: with that at 40, a save naming 55 is searched
    // from 40 downward.
    if (last != no_room && (from == no_room || from > last)) from = last;
    for (RoomId r = from; r != no_room && r >= 0; --r)
        if (is_play_room(g, r) && room_has_file(g, r) && level_dat_get_unlocked(g, r)) return r;
    const RoomId first = g.room_id(first_room_of_play);
    return room_has_file(g, first) ? first : no_room;
}

RoomId exit_room_with_file(Game& g, RoomId room) {
    if (room == no_room || room_has_file(g, room)) return room;
    const RoomId last = g.room_id(last_play_room);
    for (RoomId r = room + 1; g.room_def(r) && (last == no_room || r <= last); ++r)
        if (is_play_room(g, r) && room_has_file(g, r)) return r;
    // Past the last room made: back to the start screen, where the game goes on from the slots.
    const RoomId start = g.room_id(start_screen_room);
    // Without a loader report every defined room counts as having its file, so the report itself
    // is required too.
    if (room_has_file(g, start) && g.find_state<RoomLoadReport>()) return start;
    return resume_room_with_file(g, room);
}

RoomId room_to_enter(Game& g, RoomId room) {
    if (room == no_room || !g.room_def(room) || room_has_file(g, room)) return room;
    const RoomId to = exit_room_with_file(g, room);
    const RoomDef* to_def = g.room_def(to);
    g.log("room " + g.room_def(room)->name + " has no file yet; going on in " + (to_def ? to_def->name : "no room"));
    // Callers get the shell itself back, not no_room, when no substitute exists.
    return to == no_room ? room : to;
}

}  // namespace vk
