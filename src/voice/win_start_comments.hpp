#pragma once
#include "runtime/game.hpp"

namespace vk {

// Squid comments a win (`aivl_event_win`): run by the player's victory when the snail left over no
// exit marker but the victory marker, before the attempt's play time and the beaten difficulty are
// recorded. First tries of challenge rooms, then the wins of challenge and tower-defence rooms.
void aivl_event_win(Game& g);

// Squid comments the arrival in a room (`aivl_event_level_start`): run by the fade once the new
// room is fully visible and has a player. The heart lines, the room's packages, the greeting, the
// water run, the hat comment and the return to a beaten room, in that order.
void aivl_event_level_start(Game& g);

// Plays the comment on the worn hat; true when one played.
bool try_commenting_on_player_hats(Game& g);
// Queues "hat_seen_all" once every hat comment has been heard.
void aivl_check_if_all_hats_were_seen_and_if_so_comment(Game& g);

// The hat numbers and their comment keys, in the order they are tested.
struct HatComment {
    int hat;
    const char* key;
};
inline constexpr HatComment hat_comments[] = {{8, "hat_popcorn"}, {9, "hat_star"},   {0, "hat_cylinder"},
                                              {1, "hat_minisnail"}, {2, "hat_unicorn"}, {3, "hat_human"},
                                              {5, "hat_squid"},   {4, "hat_christmas"}, {6, "hat_poopoo"}};

}  // namespace vk
