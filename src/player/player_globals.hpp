#pragma once
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Run-time values of the snail, its death, reset and victory that no lower subsystem keeps (the
// save-game values are the run's globals, in core/globals.hpp). One object per Game, reached through
// player_globals().
struct PlayerGlobals {
    // ---- run-time values ----
    bool goto_2nd_wipe_secret = false;
    // Set by a voice-line package's user operation 2 when it takes a glitch comment itself.
    bool voice_lines_override = false;
    bool race_ended = false;
    double mini_game_money = 0;
    double ball_distance_since_touching_sb = 0;
    double ball_time_since_touching_sb = 0;
    double ball_last_touched_entity_was = 0;

    // The room that plays under water while no level styler says otherwise (test rooms set it from
    // their room code). Read through underwater_global().
    RoomId underwater_room = no_room;
};

inline PlayerGlobals& player_globals(Game& g) { return g.state<PlayerGlobals>(); }

// The global `underwater`: the level styler's own flag while a styler exists, else whether the
// current room is the one PlayerGlobals marks as under water.
bool underwater_global(Game& g);
// True when a snail set up now starts in the underwater state: an underwater level styler exists,
// or (with no styler at all) the room is marked as under water.
bool underwater_styler_exists(Game& g);

}  // namespace vk
