#pragma once
#include "runtime/game.hpp"

namespace vk {

// The game-wide values that the level table and the automatic difficulty read and write, with their
// first values at the start of a run (the new-game reset and the save file put theirs over the
// `save_` ones). One object per Game, reached through progress_globals().
struct ProgressGlobals {
    // Current difficulty, 0 (easiest) to 3. Objects pick their four-entry tuning from it at creation.
    int save_difficulty = 0;
    // Automatic difficulty on.
    bool save_auto_difficulty = true;
    // Wins of challenge and tower-defence rooms still needed before the next automatic raise; every
    // automatic raise sets it to 2, the level styler's noticing of any change to 4.
    int save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = -1;
    // The menus offer the difficulty choice.
    bool save_difficulty_selection_unlocked = false;
    // Exploration mode: every main row of the level table reads as unlocked.
    bool save_exploration_mode = false;
    // The water run: wins go to the underwater column of the level table.
    bool save_pump_is_inverted = false;

    // Seconds since the difficulty last changed; the persistent controller's end step adds 1/60 per
    // frame outside the pause menu, every change sets it to 0.
    double difficulty_was_last_changed_before = 10000;
    bool difficulty_was_last_changed_by_ai = false;
    bool difficulty_was_last_changed_by_human = true;
    // +1 up, -1 down, 0 none.
    int difficulty_was_last_changed_in_direction = 0;
    // The automatic-difficulty time limit in seconds. Huge until the first room start recomputes it,
    // so nothing is lowered before then.
    double reduce_difficulty_after = 10000000;
    // Pixels per frame that conveyors move things; the level styler sets it when it is created.
    double conveyor_belt_speed = 0;
};

inline ProgressGlobals& progress_globals(Game& g) { return g.state<ProgressGlobals>(); }

}  // namespace vk
