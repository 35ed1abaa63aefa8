// The player's end step, outside-room operation, room start and end, and clean-up.
#include <algorithm>

#include "core/save_game.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/progress_hooks.hpp"
#include "input/touch_controls.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_victory.hpp"
#include "player/snaili_eye.hpp"

namespace vk {

void player::end_step() {
    Game& g = game();
    // 1. and 2. The rumble decays; the first 15 dead frames rumble at full strength.
    gamepad_rumble = std::max(0.0, gamepad_rumble - 0.02);
    if (dead >= 0) gamepad_rumble = dead < 15 ? 1 : 0;
    // 3.
    double r = gamepad_rumble * g.state<Globals>().setting_gamepad_rumble;
    vibrate_connected_pads(g, r, r);
    if (visible) update_drawing_state();
    // 4. After the motion of the frame: the eye stalks, then the hats.
    for (int n = 1; n <= 2; ++n)
        if (snaili_eye* e = eye(n)) e->user(0);
    KindId hat = g.kinds.find("hat_parent");
    if (hat != no_kind) g.each(hat, [](Instance& h) { h.user(0); });
}

void player::outside_room() {
    Game& g = game();
    // Leaving the hub through its top, or the anger room at all, is no win.
    if (in_room(g, "level_select") && y < 50) return;
    if (in_room(g, "AngerManagementRoom")) return;
    visible = false;
    player_victory(g);
}

void player::room_start() {
    Game& g = game();
    level_dat_set_unlocked(g, g.room());
    save_game(g);
    g.log("KTDEFINE DEBUG::Death Count(" + std::to_string(g.state<Globals>().deathCountInLevel) + ")");
    if (!exists_named(g, "newMenu_controller") && !exists_named(g, "newMenu_Main") &&
        !exists_named(g, "easter_eggs_dialog"))
        mobile_key_draw_off(g, false);
}

void player::room_end() {
    Game& g = game();
    // The pause menu keeps the paused room as it was, loops included.
    if (g.room_set_aside()) return;
    stop_voice(g, wind_sound_fall);
    stop_voice(g, wind_sound_slither);
}

void player::clean_up() {
    Game& g = game();
    stop_voice(g, wind_sound_fall);
    stop_voice(g, wind_sound_slither);
    wind_sound_fall = wind_sound_slither = -1;
    for (int n = 1; n <= 2; ++n)
        if (snaili_eye* e = eye(n)) g.destroy(e);
}

}  // namespace vk
