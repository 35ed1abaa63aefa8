/*
 * Small shared questions and door actions for the voice sequences. The questions about the current
 * room go through voice_room_facts, so they also answer in development rooms, and the door
 * functions act on all manual doors at once.
 */
#include "voice/sequence_support.hpp"

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "elements/destructibles.hpp"
#include "player/player_globals.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/room_facts.hpp"

namespace vk {

bool voice_line_playing(Game& g) { return g.exists<aivl_parent>(); }

void open_manual_doors(Game& g) {
    g.each<manual_door>([](manual_door& d) { d.open = true; });
}

void remove_manual_doors(Game& g) {
    g.each<manual_door>([](manual_door& d) { d.instance_destroy(); });
}

bool came_from_room(Game& g, const char* room) {
    const RoomDef* d = g.room_def(g.state<Globals>().coming_from_room);
    // A room without a definition answers false instead of being dereferenced.
    return d && d->name == room;
}

// Difficulty 0 counts as beaten; -1 stands for never beaten.
bool room_beaten(Game& g) { return voice_room_facts(g).beaten >= 0; }

long long room_deaths(Game& g) { return static_cast<long long>(voice_room_facts(g).deaths); }

// Returned by reference so that callers can both read and set the flag.
bool& voice_override(Game& g) { return player_globals(g).voice_lines_override; }

}  // namespace vk
