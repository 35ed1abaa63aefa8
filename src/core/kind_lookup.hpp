#pragma once
#include <string_view>

#include "runtime/game.hpp"

namespace vk {

// Kinds and rooms of subsystems above core are known here by name only. A kind or room that is not
// registered reads as absent: no instance exists, nothing is removed, the room is never current.

// The first live instance of the named kind (descendants included), or nullptr.
inline Instance* first_named(Game& g, std::string_view kind) { return g.first(g.kinds.find(kind)); }
inline bool exists_named(Game& g, std::string_view kind) { return first_named(g, kind) != nullptr; }
// Removes every instance of the named kind; returns how many there were.
inline int destroy_all_named(Game& g, std::string_view kind) {
    int n = 0;
    g.each(g.kinds.find(kind), [&n](Instance& i) {
        i.instance_destroy();
        ++n;
    });
    return n;
}
// True when the current room is the named one.
inline bool in_room(const Game& g, std::string_view room) { return g.room_def(g.room()) && g.room_name() == room; }

}  // namespace vk
