#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The automatic difficulty: with `save_auto_difficulty` on, the difficulty drops one step at a death
// once the snail has spent longer than the time limit at it in an unbeaten challenge or tower-defence
// room, and rises one step after a quick first win of such a room and before a boss room that was
// never played. The level styler notices every change and restarts the room; Squid comments the
// automatic ones through the voice hook. State: the difficulty globals and the level table's
// auto-difficulty columns.

// The time limit in seconds after which the difficulty is lowered, from the challenge and
// tower-defence rows beaten outside the water run and the current difficulty (45 to 300 seconds,
// doubled on difficulties 0 and 1). Recomputed into `reduce_difficulty_after` at every room start
// and whenever the level styler notices a change.
double difficulty_reaction_time_calc(Game& g);

// The difficulty `room` should be played at now: `save_difficulty`, or one step lower (never below
// 0) when automatic difficulty is on, the room is an unbeaten challenge or tower-defence room, the
// last change lies at least 90 seconds back and the room's auto-difficulty play time exceeds
// `reduce_difficulty_after`. The overload without a room asks for the current room.
int get_target_difficulty(Game& g, RoomId room);
int get_target_difficulty(Game& g);

// The player's own change to d (0 to 3), from the menus or a difficulty selection object. Marks the
// change as the player's, tells the current room's level styler (so it does not react), saves (also
// when d is the current difficulty) and, in the pause-menu room `menu`, calls the achievement
// "KNOW_YOUR_LIMITS".
void set_difficulty(Game& g, int d);

// Conveyor speed in pixels per frame for `save_difficulty`: 2, 4, 6 or 8.
double get_difficulty_conveyor_speed(Game& g);

// Books one attempt (a death or a win) of `frames` in the room's auto-difficulty columns: added when
// the row already counts at `save_difficulty`, otherwise the count starts over at that difficulty.
// The caller adds the same frames to the room's play time.
void autodiff_book_attempt(Game& g, RoomId room, int64_t frames);

// At a death in `room`, after the attempt was booked: when get_target_difficulty answers lower, the
// water run is off and the room has no `dontRestartLevelOnDifficultyChange` marker, Squid announces
// the drop, then `save_difficulty` takes the answer, the room's auto-difficulty count starts over at
// it, the clock goes to 0, the change is marked as the AI's going down and the level styler is told.
// True when the difficulty was lowered.
bool auto_difficulty_after_death(Game& g, RoomId room);

// One automatic step up (`OnAtuoDifficultyChangeUp`): difficulty + 1 (at most 3), the
// levels-till-increase count to 2, the clock to 0, the change marked as the AI's going up, and the
// level styler told. Runs also at difficulty 3, where only the bookkeeping changes.
void OnAtuoDifficultyChangeUp(Game& g);

// A win of `room`. A plain win is one without an exit marker or on a victory marker; `next_room` is
// where the win leads (the marker's target, else the room after it in the room order).
struct WinFacts {
    RoomId room = no_room;
    bool plain = true;
    RoomId next_room = no_room;
};

// Whether a win raises the difficulty after a quick first win; reads the room's play time, deaths
// and auto-difficulty play time with this win already booked.
bool quick_first_win_raises(Game& g, const WinFacts& w);

enum class AutoRaise { none, quick_first_win, before_boss };

// The automatic difficulty's part of a win, after its play time was booked (autodiff_book_attempt)
// and before the beaten difficulty is recorded: a plain win of a challenge or tower-defence room
// outside the water run counts the levels-till-increase count down; then either a quick first win
// raises the difficulty (announced by Squid first), or, with automatic difficulty on, a next room that
// is a boss room never played raises it without a comment.
AutoRaise auto_difficulty_after_win(Game& g, const WinFacts& w);

}  // namespace vk
