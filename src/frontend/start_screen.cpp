/*
 * Runs the slot menu and the start that follows it. Creating the screen builds the three cards and
 * loads the active slot; each later step turns touch, then keys or pad, into either a slot change
 * or a start. The chosen slot lives in `Globals::active_save_slot`, and cards are matched to it by
 * `saveslot_nr`. `game_starting` locks out further input, while `go_to_room_timer` counts towards
 * the room change. The squares, letters and logo animate themselves from their own frame counters.
 */
#include "frontend/start_screen.hpp"

#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/music.hpp"
#include "core/persistent.hpp"
#include "core/progress_hooks.hpp"
#include "core/room_transition.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "frontend/frontend_fonts.hpp"
#include "frontend/frontend_palette.hpp"
#include "frontend/save_slot_card.hpp"
#include "input/touch_controls.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

void click_twice(Game& g, double first, double second) {
    play_fx(g, "snd_click", 0.7, first);
    play_fx(g, "snd_click", 0.7, second);
}

// The index has to be stored first: neither call below is given the slot, so both depend on what
// the globals hold.
void select_slot(Game& g, int slot) {
    Globals& gl = g.state<Globals>();
    gl.active_save_slot = slot;
    save_save_slot_data(g);
    load_game(g);
}

// Returns null when no card carries the active number, so callers must check. With duplicates the
// first card visited wins.
start_screen_save_slot* active_card(Game& g) {
    start_screen_save_slot* found = nullptr;
    const int slot = g.state<Globals>().active_save_slot;
    g.each<start_screen_save_slot>([&](start_screen_save_slot& c) {
        if (!found && c.saveslot_nr == slot) found = &c;
    });
    return found;
}

// The card's x and y are its top left corner, and all four edges count as inside.
bool card_holds(const start_screen_save_slot& c, double px, double py) {
    return px >= c.x && px <= c.x + c.bgWidth && py >= c.y && py <= c.y + c.bgHeight;
}

}  // namespace

void start_screen::create() {
    Game& g = game();
    ensure_controller(g);
    Globals& gl = g.state<Globals>();
    game_starting = false;
    time = 0;
    // Cleared before the slot is loaded, so a room left from an earlier visit can't become the
    // target that `step` fades to.
    gl.gotolevel_after_start_screen = no_room;
    for (int nr = 1; nr <= 3; ++nr) {
        auto* c = g.create_depth<start_screen_save_slot>(0, 0, 0);
        c->saveslot_nr = nr;
        c->user(0);
    }
    load_game(g);
    play_fx(g, "snd_respawn", 0.5, 1);
    if (auto* t = g.first<UIMenuTouchCotrol>()) {
        // A full counter and no hold, so a press counted before this screen can't turn into a tap
        // or a deletion here.
        t->bCountHoldOnTimer = 10;
        t->bHoldOn = false;
    }
    // The on-screen controls show only their menu key here.
    mobile_key_draw_off(g, false);
    mobile_key_menu_mode(g, true);
}

void start_screen::change_slot(int p) {
    Game& g = game();
    int slot = g.state<Globals>().active_save_slot + p;
    if (slot < 1) slot = 3;
    if (slot > 3) slot = 1;
    // The pitch follows the direction: 1.1 then 0.55 for +1, 0.9 then 0.45 for -1.
    click_twice(g, 1 + 0.1 * p, (1 + 0.1 * p) / 2);
    select_slot(g, slot);
}

// Doesn't test `game_starting` itself; both callers do so first, otherwise the music and the
// squares would be created twice.
void start_screen::start_game(bool from_tap) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    game_starting = true;
    gl.difficulty_was_last_changed_by_human = true;
    gl.difficulty_was_last_changed_by_ai = false;
    gl.difficulty_was_last_changed_in_direction = 0;
    gl.difficulty_was_last_changed_before = 10000;
    if (gl.save_speedrun_timer_game > 0) set_achievement(g, "WELCOME_BACK");
    g.create_depth<music_GameStart>(0, 0, -100);
    // Any value above 0 arms the countdown in `step`. As this runs earlier in that same step, the
    // timer already reads 2 when the step ends.
    go_to_room_timer = 1;
    for (int i = 0; i < 100; ++i) {
        const double sx = g.rng.random(g.room_width());
        // Spreads the squares over the band they later wrap in: with a room 1080 high, from -200
        // to 1280.
        const double sy = -200 + g.rng.random(g.room_height() + 400);
        g.create_depth<start_screen_bsquares>(sx, sy, 900);
    }
    g.each<start_screen_save_slot>([&](start_screen_save_slot& c) {
        c.selected_state = c.saveslot_nr == gl.active_save_slot ? 1 : -1;
    });
    if (from_tap) mobile_key_menu_mode(g, false);
}

void ui_menu_touch_step(Game& g, UIMenuTouchCotrol& t, start_screen& s) {
    const InputState& in = g.input();
    const TouchPoint& p0 = in.touch[0];
    const TouchPoint& p1 = in.touch[1];
    // The mouse's left button is touch point 0 when no finger is down.
    const bool mouse = !p0.down && !p1.down && (in.mouse[0].down || in.mouse[0].released);
    const bool down = p0.down || p1.down || (mouse && in.mouse[0].down);
    // Point 0 wins over point 1. A released point still counts, so a tap is judged where the
    // finger lifted.
    double px = p0.down || p0.released ? p0.gui_x : p1.gui_x, py = p0.down || p0.released ? p0.gui_y : p1.gui_y;
    if (mouse) px = in.mouse_gui_x, py = in.mouse_gui_y;

    bool released_tap = false;
    if (down) {
        // The 11th frame of a press is the first of the hold.
        if (t.bCountHoldOnTimer > 0) t.bCountHoldOnTimer -= 1;
        else t.bHoldOn = true;
    } else {
        t.bHoldOn = false;
        if (p0.released || p1.released || (mouse && in.mouse[0].released)) {
            // A press that ran the counter out is never a tap.
            released_tap = t.bCountHoldOnTimer > 0 && t.bCountHoldOnTimer < 10;
            // Refilled only after the tap test has read it. One frame of pressing leaves 9 and
            // nine leave 1, both taps; the tenth leaves 0. A value still at 10 means no press was
            // counted.
            t.bCountHoldOnTimer = 10;
        }
    }
    const int slot = g.state<Globals>().active_save_slot;
    if (t.bHoldOn) {
        bool taken = false;
        // Only the first card under the pointer is considered, so holding an inactive card marks
        // nothing. Sliding off a marked card doesn't unmark it here; that waits until the hold
        // ends.
        g.each<start_screen_save_slot>([&](start_screen_save_slot& c) {
            if (!taken && card_holds(c, px, py)) {
                taken = true;
                if (c.saveslot_nr == slot) c.bTouchStartDelete = true;
            }
        });
    } else {
        g.each<start_screen_save_slot>([](start_screen_save_slot& c) { c.bTouchStartDelete = false; });
    }
    if (released_tap && !s.game_starting) {
        start_screen_save_slot* hit = nullptr;
        g.each<start_screen_save_slot>([&](start_screen_save_slot& c) {
            if (!hit && card_holds(c, px, py)) hit = &c;
        });
        if (!hit) return;
        if (hit->saveslot_nr != slot) {
            // A tapped card clicks a little lower the second time (the arrows' second click is an octave down).
            click_twice(g, 1.1, 1.05);
            // This tap only selects; starting the slot takes another tap, when the card is the
            // active one.
            select_slot(g, hit->saveslot_nr);
        } else if (hit->deletion_progress <= 0) {
            s.start_game(true);
        }
    }
}

void start_screen::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    time += 1;
    // For the first nine steps nothing below runs, neither input nor rumble.
    if (time <= 9) return;
    if (vk::persistent* c = controller(g)) c->user(2);
    // Touch goes before the keys: a tap that starts the game sets `game_starting`, so a confirm in
    // the same step can't start it again.
    if (auto* t = g.first<UIMenuTouchCotrol>()) ui_menu_touch_step(g, *t, *this);
    if (!game_starting) {
        // A direction takes precedence over jump or confirm pressed in the same step, and its size
        // is reduced to one slot.
        const int p = gl.input_x_pressed;
        if (p != 0) change_slot(p > 0 ? 1 : -1);
        else if (gl.input_jump_pressed || gl.input_confirm_pressed) {
            const start_screen_save_slot* c = active_card(g);
            // A slot whose deletion is under way can't be started; a missing card doesn't block
            // the start.
            if (!c || c->deletion_progress <= 0) start_game(false);
        }
    }
    if (go_to_room_timer > 0) {
        go_to_room_timer += 1;
        if (go_to_room_timer == 550) g.each<SQ_face_flash>([](SQ_face_flash& f) { f.flash_time = 1; });
        if (go_to_room_timer > 600) fade_to_room(g, gl.gotolevel_after_start_screen);
    }
    // The strength is sent before it is lowered, so a rumble of 1 fades out over 50 steps and zero
    // is then sent to every pad.
    for (int slot = 0; slot < gamepad_slots; ++slot)
        gamepad_set_vibration_ifusing(g, slot, rumble * gl.setting_gamepad_rumble, rumble * gl.setting_gamepad_rumble);
    rumble = std::max(0.0, rumble - 0.02);
    destroy_all_named(g, "aivl_parent");
}

void start_screen::room_end() {
    // No further step will lower the rumble once the room ends, so the motors are stopped here.
    for (int slot = 0; slot < gamepad_slots; ++slot) gamepad_set_vibration_ifusing(game(), slot, 0, 0);
}

void start_screen::draw_gui() {
    if (game_starting) return;
    Game& g = game();
    Draw& d = g.draw();
    // The hint names the keys and pad buttons, or the taps while the player plays by touch.
    const char* key = frontend_touch_wording(g) ? "start_hint_touch" : "start_hint_desktop";
    frontend_text_in_box(g, frontend_loca(g, key), 960, 1040, 1800, 60, 1, hex(0x9090a0));
    // Font and alignment are shared drawing state, so they are put back for whatever draws next.
    d.set_font(d.default_font());
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void start_screen_bsquares::create() {
    Game& g = game();
    const FrontendPalette p = frontend_palette(g);
    colour = blend_colour(p.col_ai, p.col_ai2, g.rng.random(1));
    vspeed_limit = g.rng.random_range(15, 35);
    speed_rate = g.rng.random_range(0.08, 0.12);
    size_rate = g.rng.random_range(0.03, 0.10);
    size_factor = g.rng.random_range(0.8, 1.2);
    width = g.rng.random_range(7, 10);
}

void start_screen_bsquares::step() {
    Game& g = game();
    life += 1;
    y += v;
    w_scale += (width * size_factor - w_scale) * size_rate;
    // The height target grows with speed, so faster squares stretch: at v = 20 and a size factor
    // of 1 it is 5 + 10 = 15. Width, height and speed each close a fixed share of their gap per
    // step.
    h_scale += ((5 + std::fabs(v) / 2) * size_factor - h_scale) * size_rate;
    v += (vspeed_limit - v) * speed_rate;
    if (y > g.room_height() + 200) {
        // Moves up by the whole band rather than to a fixed y, which keeps the spacing: at a room
        // height of 1080, 1281 becomes -199.
        y -= g.room_height() + 400;
        x = g.rng.random(g.room_width());
    }
    // Sixty steps of this leave about 5% of the alpha, so the squares are nearly gone when the
    // start's 600 frames are over.
    if (life >= 540) a *= 0.95;
}

void start_screen_bsquares::draw() {
    Draw& d = game().draw();
    d.set_colour(colour);
    d.set_alpha(a);
    d.rectangle(x - w_scale / 2, y - h_scale / 2, x + w_scale / 2, y + h_scale / 2, false);
    d.set_alpha(1);
}

void VRK_letter::create() {
    target_x = x;
    target_y = y;
    visible = false;
}

void VRK_letter::step() {
    life += 1;
    // Done on the first step rather than in `create`, so settings assigned after creation still
    // count. A negative direction means a random multiple of 90 degrees.
    if (life == 1) {
        if (setting_offset_dir < 0) setting_offset_dir = 90.0 * static_cast<double>(game().rng.irandom(4));
        const double rad = setting_offset_dir * 3.14159265358979323846 / 180;
        start_x = target_x + std::cos(rad) * setting_offset_len;
        // Subtracted because y grows downwards: direction 90 with length 150 starts the letter 150
        // above its target.
        start_y = target_y - std::sin(rad) * setting_offset_len;
        setting_delay = game().rng.random(60);
        x = start_x;
        y = start_y;
    }
    if (!active || bForceNotDraw) return;
    active_time += 1;
    const double t = std::clamp((static_cast<double>(active_time) - setting_delay) / setting_movetime, 0.0, 1.0);
    // Eases in and out: a quarter of the time gives about 0.16 of the way, half gives 0.5. The
    // same value serves as alpha.
    const double s = t * t * (3 - 2 * t);
    x = start_x + (target_x - start_x) * s;
    y = start_y + (target_y - start_y) * s;
    a = s;
}

void VRK_letter::draw() {
    if (bForceNotDraw) return;
}

void draw_logo_for_check::step() {
    if (active) active_time += 1;
}

void draw_logo_for_check::draw_gui() {
    if (bForceNotDraw || !active) return;
    Game& g = game();
    Draw& d = g.draw();
    const double a = std::min(1.0, static_cast<double>(active_time) / setting_movetime);
    // Offsets and radii all scale around x = 960. At a GUI rate of 1, s is 2, so the shell sits at
    // x = 440 with radius 140 and the name begins at 620.
    const double s = 2 * g.state<Globals>().ScreenAndGuiRate.X;
    const FrontendPalette p = frontend_palette(g);
    d.set_alpha(a);
    // The logo: a shell spiral and the name, in the snail's colours.
    d.set_colour(p.col_snail);
    d.circle(960 - 260 * s, 540, 70 * s, false);
    d.set_colour(p.col_snail_outline);
    d.circle(960 - 260 * s, 540, 70 * s, true);
    d.circle(960 - 260 * s, 540, 40 * s, true);
    d.circle(960 - 260 * s, 540, 14 * s, true);
    d.set_font(d.default_font());
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    d.set_colour(0xffffff);
    d.text_transformed(960 - 170 * s, 540, "VARNOK", 3 * s, 3 * s, 0);
    d.set_valign(VAlign::top);
    d.set_alpha(1);
}

void register_start_screen(Game& g) {
    g.kinds.add<start_screen>("start_screen");
    g.kinds.add<start_screen_bsquares>("start_screen_bsquares");
    g.kinds.add<VRK_letter>("VRK_letter");
    g.kinds.add<VRK_letter_eye, VRK_letter>("VRK_letter_eye");
    g.kinds.add<draw_logo_for_check>("draw_logo_for_check");
}

}  // namespace vk
