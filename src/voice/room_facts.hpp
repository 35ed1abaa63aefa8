#pragma once
#include <cstdint>
#include <map>

#include "runtime/game.hpp"

namespace vk {

// What the comments read of the current room from the level table. The development rooms (the
// demo room and the `test_` rooms) have no row; there Squid comments as in a challenge room that
// was never beaten, with the deaths counted since the game started.
struct VoiceRoomFacts {
    int type = -1;
    bool boss = false;
    int64_t deaths = 0;
    int64_t playtime = 0;  // frames
    int beaten = -1;
    int chapter = -1;
};

struct VoiceRoomCounts {
    std::map<RoomId, int64_t> dev_room_deaths;
};

VoiceRoomFacts voice_room_facts(Game& g);
// Counts a death of the snail in a development room (the level table counts the others).
void count_development_room_death(Game& g);

}  // namespace vk
