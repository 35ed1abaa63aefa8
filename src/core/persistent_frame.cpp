// The persistent controller's per-frame operations: begin step, step, end step, room start and end,
// and the window-shape check.
#include <algorithm>
#include <cmath>

#include "core/seams.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/rooms_with_files.hpp"
#include "core/services.hpp"

namespace vk {

namespace {

int sign_of(double v) { return (v > 0) - (v < 0); }

bool ctrl_held(const InputState& in) {
    return in.key(vkey::control) || in.key(vkey::lcontrol) || in.key(vkey::rcontrol);
}
bool shift_held(const InputState& in) { return in.key(vkey::shift) || in.key(vkey::lshift) || in.key(vkey::rshift); }

// Rooms in which neither the difficulty clock nor the speedrun timers run.
bool is_untimed_room(const Game& g) {
    for (const char* r : {"main_menu_dark", "disclaimer_playtest", "disclaimer_photoepilepsy", "disclaimer_data",
                          "difficulty_select", "EndGameCredits", "empty_start_room", "performance_check"})
        if (in_room(g, r)) return true;
    return false;
}

}  // namespace

void persistent::apply_frame_timing() {
    // The automatic method (2) starts on vertical-sync counting; the step falls back to sleeping
    // when too many frames come late.
    int m = game().state<Globals>().setting_timing_method;
    game().set_timing(m == 0 ? FrameTiming::sleep : FrameTiming::vsync);
}

void persistent::on_alarm(int n) {
    if (n != 0) return;
    alarm[0] = 60;
    Game& g = game();
    Window* w = g.backend.window.get();
    if (!w || w->fullscreen() || g.state<Globals>().setting_window_mode != 3) return;
    // A resized window is pulled back to 16:9, never below 160 by 90.
    double W = w->width(), H = w->height();
    if (H > 0 && W / H - 0.01 > 16.0 / 9.0) W = H / 9.0 * 16.0;
    else if (W > 0 && H / W - 0.01 > 9.0 / 16.0) H = W / 16.0 * 9.0;
    W = std::max(W, 160.0);
    H = std::max(H, 90.0);
    w->set_size(static_cast<int>(std::lround(W)), static_cast<int>(std::lround(H)));
}

void persistent::begin_step() {
    Game& g = game();
    // Before any other instance's operations of this frame ask an input action.
    g.state<Globals>().current_frame += 1;
    // After a room change, the grid of the new room is built in its first frame.
    services(g).colgrid_fill(g);
}

void persistent::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    CoreServices& s = services(g);
    const InputState& in = g.input();

    room_time += 1;
    if (!in_room(g, "menu")) time += 1;
    gl.deaths_per_second = std::clamp(gl.deaths_per_second - 0.0075, 0.0, 5.0);

    // A frame is late when it took more than 1.1 nominal frame periods; each frame on time takes
    // one back off the count.
    if (static_cast<double>(g.delta_time_us()) > 1100000.0 / g.frame_rate()) missed_frames += 1;
    else missed_frames = std::max(0, missed_frames - 1);
    // The setting stays automatic; the next room start tries vertical-sync counting again.
    if (gl.setting_timing_method == 2 && missed_frames >= 30) g.set_timing(FrameTiming::sleep);

    if (go_to_credits_next) {
        go_to_credits_next = false;
        gl.credits_mode = 0;
        RoomId credits = room_to_enter(g, g.room_id("EndGameCredits"));
        if (g.room_def(credits)) g.goto_room(credits);
        else g.log("credits requested, but the game has no room EndGameCredits");
    }

    // Debug keys: Ctrl+L restarts the room (with Shift it also toggles the automatic restart);
    // F11 or Alt+Enter switches between full screen and a window.
    if (ctrl_held(in) && in.key_pressed('L')) {
        if (shift_held(in)) gl.testing_restart_level_timer = gl.testing_restart_level_timer < 0 ? 60 : -1;
        g.restart_room();
    }
    const bool alt = in.key(vkey::alt) || in.key(vkey::lalt) || in.key(vkey::ralt);
    const bool toggle = in.key_pressed(vkey::f11) || (alt && in.key_pressed(vkey::enter));
    if (toggle && !in_room(g, "performance_check")) {
        s.set_window_mode(g, gl.setting_window_mode == 0 ? 3 : 0);
        s.save_settings(g);
    }

    if (gl.testing_restart_level_timer >= 0) {
        gl.level_flicker = exists_named(g, "dark_level") ? 1 : 0;
        gl.testing_restart_level_timer -= 1;
        if (gl.testing_restart_level_timer == 0) {
            gl.testing_restart_level_timer = 60;
            g.restart_room();
        }
    }

    route_pause_key();

    if (!exists_named(g, "menu_instance")) {
        if (exists_named(g, "dark_level")) gl.level_flicker = std::min(1.0, gl.level_flicker + 0.005);
        else gl.level_flicker = std::max(0.0, gl.level_flicker - 0.005);
    }
}

void persistent::route_pause_key() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    CoreServices& s = services(g);

    // Asked every frame, whatever the guards say, so that the action's edges stay those of
    // consecutive frames.
    const bool key = gl.inputaction_pause_menu.GetDown();
    // A window that loses the focus during play pauses, where the pause key would open the menu;
    // it never closes the menu, leaves the start screen or closes a dialog.
    if (!key && g.input().focus_lost && !inMainMenu && !in_room(g, "menu") && !in_room(g, "main_menu_dark") &&
        !in_room(g, "EndGameCredits") && !in_room(g, "level_editor") && !exists_named(g, "dialog_drawer") &&
        !exists_named(g, "fix_heart_decision") && !exists_named(g, "level_transition") &&
        !exists_named(g, "performance_optimizer") && !exists_named(g, "lvledit_save_loader") &&
        !in_room(g, "disclaimer_photoepilepsy") && !in_room(g, "disclaimer_playtest") && !in_room(g, "login_room") &&
        !in_room(g, "qelt_room") && !in_room(g, "studio_logo_room") && !gl.onscreen_keyboard_enabled &&
        !gl.editor_input_disabled) {
        menu_seam(g).open_close_pause_menu(g);
        return;
    }
    if (!key) return;
    if (exists_named(g, "level_transition") || exists_named(g, "performance_optimizer") ||
        exists_named(g, "lvledit_save_loader"))
        return;
    if (in_room(g, "disclaimer_photoepilepsy") || in_room(g, "disclaimer_playtest")) return;
    if (gl.onscreen_keyboard_enabled || gl.editor_input_disabled) return;

    // Leaving the start screen early, once a slot was chosen.
    bool fade_requested = false;
    if (in_room(g, "main_menu_dark") && menu_seam(g).start_screen_game_starting(g)) {
        s.music_fade_out_all(g);
        bool timers = gl.setting_speedrun_timer_game || gl.setting_speedrun_timer_chapter || gl.setting_speedrun_timer_level;
        if (timers && gl.save_speedrun_timer_game <= 3600) {
            gl.coming_from_room = gl.room_before = g.room();
            if (RoomId r = room_to_enter(g, gl.gotolevel_after_start_screen); g.room_def(r)) g.goto_room(r);
            else g.log("pause key on the start screen: no room to start in");
            return;
        }
        s.fade_to_room(g, gl.gotolevel_after_start_screen);
        // The fade keeps the pause menu shut, whether or not its transition exists yet.
        fade_requested = true;
    }

    if (destroy_all_named(g, "dialog_drawer") > 0) return;
    if (destroy_all_named(g, "fix_heart_decision") > 0) return;
    if (fade_requested || exists_named(g, "level_transition")) return;

    if (in_room(g, "EndGameCredits")) {
        menu_seam(g).quit_credits(g);
    } else if (in_room(g, "level_editor")) {
        if (!editor_seam(g).editor_pause_key(g)) menu_seam(g).open_close_pause_menu(g);
    } else if (in_room(g, "login_room") || in_room(g, "qelt_room") || in_room(g, "studio_logo_room")) {
        // The start-up screens take no pause.
    } else {
        menu_seam(g).open_close_pause_menu(g);
    }
}

void persistent::end_step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    const Instance* pl = first_named(g, "player");
    const int dir = sign_of(gl.input_x), last_dir = sign_of(input_analysis_last_x_direction);

    gl.input_analysis_idle_timer += 1;
    if (gl.input_x != 0 || gl.input_jump_pressed || (pl && pl->speed() > 0.2)) gl.input_analysis_idle_timer = 0;

    gl.input_analysis_one_button_timer += 1;
    if (gl.input_x == 0 || gl.input_jump_pressed || dir != last_dir) gl.input_analysis_one_button_timer = 0;

    if (dir != last_dir) gl.input_analysis_hectic_button_smashing += 1;
    if (gl.input_jump_pressed) gl.input_analysis_hectic_button_smashing += 0.5;
    gl.input_analysis_hectic_button_smashing *= 0.99;

    // The movement model starts the jump timer at 1 and clears it on the ground.
    if (gl.input_analysis_performing_jump_timer > 0) gl.input_analysis_performing_jump_timer += 1;
    if (pl) {
        if (pl->vspeed > 0 && gl.input_analysis_performing_jump_timer <= 0) gl.input_analysis_performing_fall_timer += 1;
        else gl.input_analysis_performing_fall_timer = 0;
    }
    input_analysis_last_x_direction = gl.input_x;
    services(g).run_queued_power_grid_update(g);

    if (is_untimed_room(g)) return;
    // A sixtieth of a second per frame, whatever the game speed.
    if (!in_room(g, "menu")) gl.difficulty_was_last_changed_before += 1.0 / 60.0;
    RoomId start_screen = g.room_id("main_menu_dark");
    bool menu_over_start_screen = in_room(g, "menu") && start_screen != no_room && roomBeforeMenu == start_screen;
    if (!menu_over_start_screen) services(g).speedrun_advance(g);
}

void persistent::room_start() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    CoreServices& s = services(g);

    if (Window* w = g.backend.window.get()) w->set_caption("Varnok");
    s.difficulty_reaction_time_calc(g);
    if (g.backend.input)
        for (int slot = 0; slot < gamepad_slots; ++slot) g.backend.input->set_vibration(slot, 0, 0);
    room_time = 0;
    // The pause menu sets the paused room aside; back in it, the room is an ordinary one again.
    g.set_room_aside(false);

    // A room resumed from under the pause menu still holds what its first start made.
    if (g.room_resumed()) {
        apply_frame_timing();
        missed_frames = 0;
        return;
    }
    if (!gl.save_fuse_lights) {
        KindId dark = g.kinds.find("dark_level");
        if (dark != no_kind) {
            LayerId l = g.find_layer("PostProcessing");
            g.create_kind(dark, 0, 0, l, 0, l >= 0);
        }
        g.set_layer_visible("BackPatterns", false);
    }
    // What is drawn between depths 1250 and 1050 is drawn without alpha blending.
    s.create_blending_switch(g, 1250, false);
    s.create_blending_switch(g, 1050, true);

    apply_frame_timing();
    missed_frames = 0;
}

void persistent::room_end() {
    Game& g = game();
    services(g).colgrid_destroy(g);
}

void persistent::draw_gui() {
    Game& g = game();
    services(g).speedrun_draw_gui(g);
}

}  // namespace vk
