/*
 * Answers the start-up screens' platform calls from flags kept in one object. A call such as
 * auxSdkLogin or openBBoard sets a flag, poll turns time and fresh presses into changes of those
 * flags, the queries report them, and draw_gui paints the overlays they stand for. auxSdkInit has
 * to come first and polls have to follow it, because a login asked for before ready is dropped.
 * The object lives in the game's state, where platform_services creates it on first use.
 */
#include "frontend/platform_services.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "frontend/frontend_fonts.hpp"
#include "frontend/frontend_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

// A fresh press of touch point 0 (the mouse's left button on a desktop) inside a box.
bool pressed_in(const InputState& in, double x1, double y1, double x2, double y2) {
    // When the mouse button and the touch go down in the same frame, the mouse position is the one
    // tested. The box's edges count as inside.
    const TouchPoint& t = in.touch[0];
    bool mouse = in.mouse[0].pressed;
    double x = mouse ? in.mouse_gui_x : t.gui_x, y = mouse ? in.mouse_gui_y : t.gui_y;
    return (t.pressed || mouse) && x >= x1 && x <= x2 && y >= y1 && y <= y2;
}
bool any_press(const InputState& in) { return in.touch[0].pressed || in.touch[1].pressed || in.mouse[0].pressed; }

// USER is tried before LOGNAME. A value that is unset, empty or rejected passes the turn on, and
// "player" is the last resort, so the result is never empty.
std::string local_account_name() {
    for (const char* v : {"USER", "LOGNAME"})
        if (const char* e = std::getenv(v); e && *e) {
            std::string s(e);
            // Shown as text only; a name that long or with control characters is not worth showing.
            bool clean = s.size() <= 32;
            // Without the cast, a platform with signed char would see the bytes of a non-ASCII
            // UTF-8 name as negative and reject them as control characters.
            for (char c : s) clean = clean && static_cast<unsigned char>(c) >= 32;
            if (clean) return s;
        }
    return "player";
}

void panel(Draw& d, double x1, double y1, double x2, double y2) {
    d.set_alpha(0.92);
    d.set_colour(hex(0x201a14));
    d.roundrect_ext(x1, y1, x2, y2, 18, 18, false);
    d.set_alpha(1);
    d.set_colour(hex(0xe0c090));
    d.roundrect_ext(x1, y1, x2, y2, 18, 18, true);
}

// A centred panel from y1 to y2 with its title 75 units below its top.
void titled_panel(Game& g, double y1, double y2, const std::string& title) {
    panel(g.draw(), 560, y1, 1360, y2);
    frontend_text_in_box(g, title, 960, y1 + 75, 740, 90, 1.6, hex(0xffe0a0));
}

// The body of a panel: wrapped and, when it has to be, shrunk to the panel's inside.
void panel_text(Game& g, double cy, const std::string& text, double h = 200) {
    frontend_text_in_box(g, text, 960, cy, 700, h, 1, 0xffffff);
}

void button(Game& g, double x1, double y1, double x2, double y2, const std::string& label, uint32_t fill) {
    Draw& d = g.draw();
    d.set_colour(fill);
    d.roundrect_ext(x1, y1, x2, y2, 12, 12, false);
    frontend_text_in_box(g, label, (x1 + x2) / 2, (y1 + y2) / 2, x2 - x1 - 20, y2 - y1 - 10, 1.1, 0xffffff);
}

}  // namespace

void DesktopPlatformServices::auxSdkInit(Game& g) {
    // A repeated call must not restart the countdown or replace a login made since.
    if (started) return;
    started = true;
    init_countdown = init_frames;
    account = local_account_name();
    // A sign-in of an earlier run holds, as a platform keeps its session.
    if (auto ini = g.files().read_ini(session_file)) logged_in = ini->get_real("session", "signed_in", 0) != 0;
    g.log("platform: started");
}
void DesktopPlatformServices::umengSdkInit(Game&) {}
bool DesktopPlatformServices::isAuxInit(Game&) { return ready; }
void DesktopPlatformServices::auxSdkLogin(Game& g) {
    // Before ready the request is dropped, not queued, so the caller has to ask again. With a
    // session already held there is nothing to ask.
    if (!ready || logged_in) return;
    login_open = true;
    g.log("platform: login asked");
}
bool DesktopPlatformServices::isLoginSucceed(Game&) { return logged_in; }
void DesktopPlatformServices::fcmSdkInit(Game&) { fcm_started = true; }
// The local account is the machine's own user, who is taken to be old enough to play.
bool DesktopPlatformServices::isFcmInit(Game&) { return fcm_started && logged_in; }
void DesktopPlatformServices::openBBoard(Game& g) {
    board_open = true;
    // Stays set after the board closes but is not saved, so the board counts as unread again in
    // the next run.
    board_read = true;
    g.log("platform: notice board opened");
}
bool DesktopPlatformServices::isBBClosed(Game&) { return !board_open; }
bool DesktopPlatformServices::isBBUnread(Game&) { return !board_read; }
void DesktopPlatformServices::auxPolicyTips(Game&) { toast_frames_left = toast_frames; }
void DesktopPlatformServices::auxSdkOpenPageDetail(Game& g, int page) {
    g.log("platform: page " + std::to_string(page) + " (no platform page on this machine)");
    // These are text keys, looked up when drawn. Page 1 is the reservation note; any other number
    // gets the discussion one.
    info_title = page == 1 ? "platform_reserve_title" : "platform_discussion_title";
    info_text = page == 1 ? "platform_reserve_text" : "platform_discussion_text";
    info_open = true;
}
void DesktopPlatformServices::joinQQGroup(Game& g) {
    g.log("platform: chat group (no platform on this machine)");
    info_title = "platform_chat_title";
    info_text = "platform_chat_text";
    info_open = true;
}
void DesktopPlatformServices::openCommentDialog(Game& g) { g.log("platform: comment dialog (no platform on this machine)"); }
void DesktopPlatformServices::exitApp(Game& g) {
    g.log("platform: exit");
    g.game_end();
}
void DesktopPlatformServices::LaunchFullScreen(Game& g) {
    // The window's own full screen, as the window-mode setting has it.
    apply_window_mode(g, g.state<Globals>().setting_window_mode);
}

void DesktopPlatformServices::poll(Game& g) {
    // One advance per frame, however many screens poll.
    if (polled_frame == g.frame_number()) return;
    polled_frame = g.frame_number();
    // init_frames is 5, so the countdown runs 4, 3, 2, 1, 0 and the fifth poll after auxSdkInit
    // makes the service ready.
    if (started && !ready && --init_countdown <= 0) ready = true;
    if (toast_frames_left > 0) --toast_frames_left;
    const InputState& in = g.input();
    const bool enter = in.key_pressed(vkey::enter) || in.key_pressed(vkey::space) ||
                       in.pads[0].buttons[gp::face1 - gp::face1].pressed;
    const bool escape = in.key_pressed(vkey::escape) || in.key_pressed(vkey::backspace) ||
                        in.pads[0].buttons[gp::face2 - gp::face1].pressed;
    if (login_open) {
        // Confirm is tested first, so confirm and cancel in one frame sign in. The boxes use the
        // same constants that draw_gui places the buttons with.
        if (enter || pressed_in(in, ok_x1, btn_y1, ok_x2, btn_y2)) {
            login_open = false;
            logged_in = true;
            Ini ini;
            ini.set_real("session", "signed_in", 1);
            // auxSdkInit reads this key back in the next run; a cancelled login writes nothing.
            g.files().write_ini(session_file, ini);
            g.log("platform: signed in as the local account");
        } else if (escape || pressed_in(in, cancel_x1, btn_y1, cancel_x2, btn_y2)) {
            login_open = false;
            g.log("platform: login cancelled");
        }
        // The login keeps the input to itself, even in the frame that closes it, so one press
        // cannot also dismiss a board or note beneath it.
        return;
    }
    // One press closes one overlay, the board before the note, matching draw_gui, which hides the
    // note while the board is open.
    if (board_open && (enter || escape || any_press(in))) board_open = false;
    else if (info_open && (enter || escape || any_press(in))) info_open = false;
}

void DesktopPlatformServices::draw_gui(Game& g) {
    Draw& d = g.draw();
    d.set_font(d.default_font());
    if (board_open || login_open || info_open) {
        d.set_colour(0);
        d.set_alpha(0.55);
        d.rectangle(0, 0, 1920, 1080, false);
        d.set_alpha(1);
    }
    if (board_open) {
        titled_panel(g, 300, 760, frontend_loca(g, "menu_notice"));
        panel_text(g, 500, frontend_loca(g, "platform_board_empty"));
        button(g, 840, 640, 1080, 720, frontend_loca(g, "platform_close"), hex(0x6a4a2a));
    }
    if (info_open && !board_open) {
        titled_panel(g, 300, 760, frontend_loca(g, info_title));
        panel_text(g, 500, frontend_loca(g, info_text));
        button(g, 840, 640, 1080, 720, frontend_loca(g, "platform_close"), hex(0x6a4a2a));
    }
    if (login_open) {
        titled_panel(g, 360, 720, frontend_loca(g, "platform_signin_title"));
        // A height of 90 around 500 ends at 545, which leaves room for the account name centred on
        // 570.
        panel_text(g, 500, frontend_loca(g, "platform_signin_question"), 90);
        // The account's own name, as the system spells it, on its own line.
        d.set_font(d.default_font());
        d.set_colour(hex(0xffe0a0));
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.text(960, 570, account);
        button(g, ok_x1, btn_y1, ok_x2, btn_y2, frontend_loca(g, "platform_ok"), hex(0x3a7a3a));
        button(g, cancel_x1, btn_y1, cancel_x2, btn_y2, frontend_loca(g, "menu_cancel"), hex(0x7a3a3a));
    }
    if (toast_frames_left > 0) {
        const double a = std::min(1.0, toast_frames_left / 30.0);
        d.set_alpha(a);
        panel(d, 610, 900, 1310, 980);
        frontend_text_in_box(g, frontend_loca(g, "platform_tick_first"), 960, 940, 660, 70, 1, 0xffffff, a);
        d.set_alpha(1);
    }
    // Drawing that follows would otherwise inherit the centred alignment set for the account name.
    d.set_font(d.default_font());
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// The reference lasts until the next set_platform_services, which destroys the object behind it,
// so fetch it afresh rather than keep it.
PlatformServices& platform_services(Game& g) {
    auto& h = g.state<PlatformServicesHolder>();
    if (!h.impl) h.impl = std::make_unique<DesktopPlatformServices>();
    return *h.impl;
}

void set_platform_services(Game& g, std::unique_ptr<PlatformServices> s) {
    // Null is accepted: the next platform_services call then builds the desktop implementation.
    g.state<PlatformServicesHolder>().impl = std::move(s);
}

}  // namespace vk
