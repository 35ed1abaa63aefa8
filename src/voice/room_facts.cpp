/*
 * Gathers what the voice comments need to know about the current room. Ordinary rooms are read
 * from the level table; development rooms use a per-room death tally in the game state, which
 * count_development_room_death feeds.
 */
#include "voice/room_facts.hpp"

#include "core/level_table.hpp"

namespace vk {

VoiceRoomFacts voice_room_facts(Game& g) {
    VoiceRoomFacts f;
    const RoomId r = g.room();
    if (is_development_room(g, r)) {
        f.type = 2;
        auto& counts = g.state<VoiceRoomCounts>().dev_room_deaths;
        auto it = counts.find(r);
        // Looking up with find adds no entry, so a room without a counted death reads 0.
        f.deaths = it == counts.end() ? 0 : it->second;
        // Leaving here keeps beaten and chapter at -1, so room_beaten answers false in a
        // development room.
        return f;
    }
    f.type = level_dat_get_type(g, r);
    f.boss = level_dat_is_boss(g, r);
    f.deaths = level_dat_get_deaths(g, r);
    f.playtime = level_dat_get_playtime(g, r);
    f.beaten = level_dat_get_beaten_on_diff(g, r);
    f.chapter = level_dat_get_chapter(g, r);
    return f;
}

void count_development_room_death(Game& g) {
    if (is_development_room(g, g.room())) g.state<VoiceRoomCounts>().dev_room_deaths[g.room()] += 1;
}

}  // namespace vk
