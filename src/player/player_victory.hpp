#pragma once
#include "runtime/game.hpp"

namespace vk {

// Declares the current level won, once (`player_victory`): books the play time, counts the win
// toward the automatic difficulty (which may raise it), lets Squid comment a plain win, records
// the difficulty it was beaten on, and starts the player's victory counter; the player's step
// then fades out 15 frames later. May run in any instance's context; nothing happens without a
// player, or while it is dead or already winning.
void player_victory(Game& g);

// The room a win leads to: the target of the exit marker at the snail, else the next room in the
// room order. `plain` is false when the snail stands on a marker other than the victory marker.
struct VictoryTarget {
    bool is_shortcut = false;  // the marker's `is_shortcut`
    RoomId room = no_room;
    bool plain = true;
    Instance* marker = nullptr;
};
VictoryTarget victory_target(Game& g, const Instance& snail);

// Holds the won room while it exists; its creator sets countdown timer 0, at which it removes
// itself.
class victory_delay : public Instance {
public:
    victory_delay() { visible = false; }
    void on_alarm(int n) override;
};

void register_victory_kinds(Game& g);

}  // namespace vk
