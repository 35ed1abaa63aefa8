/*
 * Makes the fade and the exits known by name and points the shared service hooks at core's own
 * functions, so that code such as the persistent controller can call them without including their
 * headers. Each hook is a small lambda that captures nothing and works on the Game passed to it.
 */
#include "core/register_progress.hpp"

#include "core/auto_difficulty.hpp"
#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/progress_hooks.hpp"
#include "core/room_transition.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "core/services.hpp"
#include "core/settings_file.hpp"
#include "core/speedrun.hpp"

namespace vk {

void register_progress(Game& g) {
    g.kinds.add<level_transition>("level_transition");
    // Others set and read the fade by name (the level styler's return from the pause menu).
    g.kinds.field("blend", &level_transition::blend);
    g.kinds.field("blend_speed", &level_transition::blend_speed);
    g.kinds.field("went_to_next_room", &level_transition::went_to_next_room);
    register_exit_markers(g);

    CoreServices& s = services(g);
    s.load_save_slot_data = [](Game& game) { load_save_slot_data(game); };
    s.load_empty_game = [](Game& game) { load_empty_game(game); };
    s.save_settings_exists = [](Game& game) { return save_settings_exists(game); };
    s.load_settings = [](Game& game) { load_settings(game); };
    s.save_settings = [](Game& game) { save_settings(game); };
    s.level_dat_ini = [](Game& game) { level_dat_ini(game); };
    // The calculation only returns a value; the hook stores it. The controller's room start
    // ignores any result and relies on `reduce_difficulty_after` being refreshed here.
    s.difficulty_reaction_time_calc = [](Game& game) {
        game.state<Globals>().reduce_difficulty_after = difficulty_reaction_time_calc(game);
    };
    s.speedrun_advance = [](Game& game) { speedrun_advance(game); };
    s.speedrun_draw_gui = [](Game& game) { speedrun_draw_gui(game); };
    // The transition pointer is dropped, so a caller through the hook cannot tell whether its
    // request was accepted.
    s.fade_to_room = [](Game& game, RoomId r) { fade_to_room(game, r); };
}

}  // namespace vk
