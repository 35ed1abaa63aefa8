#pragma once
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The generated sounds that each kind can play, by name: a room holding the kind has them made
// ahead as it starts (Sounds::set_make_room_sounds_ahead), so that the frame that first plays
// one does not make it. Kinds that create others during play (Squid and its traps, a boss and
// its defeat) name what those will play.
struct KindSounds {
    const char* kind;
    std::vector<const char*> sounds;
};
const std::vector<KindSounds>& kind_sounds_table();

// The sprites each kind draws besides its own, and those of what it creates during play: painted
// with the room's own sprites as a room holding the kind starts (on a worker at a room change).
struct KindSprites {
    const char* kind;
    std::vector<const char*> sprites;
};
const std::vector<KindSprites>& kind_sprites_table();

// Declares both tables on the game's kinds; a name the game does not know is logged.
void declare_kind_assets(Game& g);

}  // namespace vk
