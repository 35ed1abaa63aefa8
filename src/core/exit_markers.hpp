#pragma once
#include "runtime/game.hpp"

namespace vk {

// Where the game goes outside the regular fade requests: the exit markers rooms place at their
// exits, the pause menu's two exits that leave the paused room, the end-game trigger and the
// pass-through object that leads a new game into its first level.

// The common kind of the three exit markers (registered as "exit_marker"), so that a test for an
// exit marker at a point finds all three. A room's creation code sets the fields.
class ExitMarker : public Instance {
public:
    ExitMarker();
    // Takes the marker's mask: one 60-pixel cell, scaled by the room to cover the exit.
    void create() override;
    // The room a win on this marker leads to; room 0 of the room order unless set.
    RoomId go_to_room = 0;
    // The fade shows the shortcut banner and plays the shortcut sound.
    bool is_shortcut = false;
};

// A pass-through exit: a win on it is no beaten level.
class go_to_room_marker : public ExitMarker {};
// An exit that counts as beating the level, like a win without a marker.
class go_to_room_victory : public ExitMarker {};

// The exit back to the level select (`go_to_room` starts as `level_select`). After each in-place
// room reset it blocks the snail for 60 frames: while `solid`, a snail that moves into it is put
// back where it was in the previous frame before the contact runs.
class go_to_lvl_select : public ExitMarker {
public:
    int timer = 0;
    bool last_solid = false;

    void create() override;
    // Counts the blocking period down: 60 frames from the frame the blocking was switched on.
    void step() override;
    // Every frame of contact with the snail: the blocking put-back, then a snail just outside the
    // left, top or right edge of the room is pushed 20 units further out.
    void contact(Instance& snail);
    // The in-place room reset switches the blocking on.
    void block() { solid = true; }
};

// Returns to the level select when the snail touches it: saves and leaves once, without a fade.
class end_game_trigger : public Instance {
public:
    bool touched = false;
    end_game_trigger() { visible = false; }
    void create() override;
    // Every frame of contact: the snail moves 10 down and stops (speeds and air jumps 0); the
    // first contact saves the game and goes to `level_select`.
    void contact(Instance& snail);
    // Goes to `level_select` at once, without a fade.
    void backToLevelSelect();
};

// The pass-through object: from its first step on it empties the typed-text buffer and asks for a
// fade to `T_01_first_contact` (the first request starts it, the later ones are dropped while it
// runs). Draws nothing.
class in_development : public Instance {
public:
    int timer = 0;
    void step() override;
    void draw() override {}
};

// The exit marker whose box contains the point (the first in creation order), or nullptr.
ExitMarker* exit_marker_at(Game& g, double x, double y);

// The pause menu's exit to the level select, run as the persistent controller: the room to fade to
// once the paused room is back (`go_to_room_after_menu`: `level_select`, or the campaign's or
// editor's own select), the settings written, the menu closed and the paused room entered again
// without a fade, every voice line and music controller removed and all sounds stopped, the
// game-start sound, the on-screen controls out of menu mode.
void go_to_level_select(Game& g);
// The level select that the pause menu's entry leads to from the paused room: the editor's own
// side from the editor, the campaign's from a campaign level, the game's otherwise.
RoomId level_select_after_menu(Game& g);
// The same exit to the frustration room `AngerManagementRoom`; the campaign play mode stays.
void go_to_frustration_room(Game& g);

// Registers the exit kinds. Runs once per Game from register_core.
void register_exit_markers(Game& g);
// Registers the contact operations of `go_to_lvl_select` and `end_game_trigger` with the snail's
// kind ("player"), when that kind is registered. Runs at setup after every kind was registered.
void register_exit_contacts(Game& g);

}  // namespace vk
