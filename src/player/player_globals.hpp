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

// Where the player reaches subsystems that stand above it (voice lines, hats, the camera's glitch
// jolt, the level editor). Each hook has a safe default: the player runs alone, and in tests. They
// run synchronously inside the player operation that calls them, in the player's frame phase.
struct PlayerHooks {
    // Voice lines: `aivl_play` (key, importance) plays once per save and answers whether it played;
    // `aivl_play_random` tries `count` numbered variants; `aivl_play_ext` with
    // allow_more_than_once true may repeat a key.
    std::function<bool(Game&, const std::string&, int)> aivl_play = [](Game&, const std::string&, int) {
        return false;
    };
    std::function<bool(Game&, const std::string&, int, int)> aivl_play_random =
        [](Game&, const std::string&, int, int) { return false; };
    std::function<bool(Game&, const std::string&, int, bool)> aivl_play_repeatable =
        [](Game&, const std::string&, int, bool) { return false; };
    std::function<bool(Game&, const std::string&)> aivl_has_played = [](Game&, const std::string&) { return false; };
    // Squid's comment on a death (reads `last_death_by` and its companions) and on a plain win.
    std::function<void(Game&)> aivl_event_death = [](Game&) {};
    std::function<void(Game&)> aivl_event_win = [](Game&) {};
    // Knocks off every worn hat and creates the equipped one on "Player_Eyes".
    std::function<void(Game&)> spawn_correct_hat = [](Game&) {};
    // The camera's glitch jolt of the given strength.
    std::function<void(Game&, double)> glitch = [](Game&, double) {};
    // The level editor: the fade into a community level, and the next playable level index of the
    // current campaign after `index` (-1 past the last).
    std::function<void(Game&, int, bool)> fade_to_editor = [](Game&, int, bool) {};
    std::function<int(Game&, int)> determine_next_level_index = [](Game&, int) { return -1; };
};

inline PlayerHooks& player_hooks(Game& g) { return g.state<PlayerHooks>(); }

// The global `underwater`: the level styler's own flag while a styler exists, else whether the
// current room is the one PlayerGlobals marks as under water.
bool underwater_global(Game& g);
// True when a snail set up now starts in the underwater state: an underwater level styler exists,
// or (with no styler at all) the room is marked as under water.
bool underwater_styler_exists(Game& g);

}  // namespace vk
