/*
 * Runs the login screen: the consent dialog first, then the platform's start, the login, the age
 * check and the move to the next room. Lasting answers are kept as flags in ini files, which
 * create() reads back. Each frame step() polls the platform, gathers the fresh presses and goes
 * down a chain of gates that return early, so the order of the tests decides what a press means.
 * step() and draw_gui() both take their boxes from layout(), which keeps the drawn and the
 * clickable areas together.
 */
#include "frontend/login_control.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "frontend/frontend_fonts.hpp"
#include "loca/loca.hpp"
#include "frontend/platform_services.hpp"
#include "player/player_fx.hpp"
#include "frontend/frontend_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

// A missing file or key reads as false, so a fresh installation starts with no consent, no tick
// and no automatic login.
bool flag(Game& g, const char* file, const char* section, const char* key) {
    auto ini = g.files().read_ini(file);
    return ini && ini->get_real(section, key, 0) != 0;
}
void set_flag(Game& g, const char* file, const char* section, const char* key, int v) {
    // The old file is read first and written back with one key changed. checkFlg and
    // checkDialogFlg share a file and a section, so starting from an empty Ini would erase one
    // when the other is stored.
    Ini ini;
    if (auto old = g.files().read_ini(file)) ini = *old;
    ini.set_real(section, key, v);
    if (!g.files().write_ini(file, ini)) g.log(std::string("login: could not write ") + file);
}

void debug_line(Game& g, const char* text) { g.log(std::string("KTDEFINE DEBUG::") + text); }
void click(Game& g) { play_fx(g, "snd_click", 1, 1); }

// The presses that began in this frame, in GUI coordinates. Either point may hit a box; -1 marks
// an absent point, which is why on() checks x before asking the box.
struct Press {
    bool any = false;
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // point 0 and point 1 (-1 when not freshly pressed)
    bool on(const GuiBox& b) const {
        return (x0 >= 0 && b.holds(x0, y0)) || (x1 >= 0 && b.holds(x1, y1));
    }
};

Press fresh_press(Game& g) {
    const InputState& in = g.input();
    Press p;
    // Touch goes before the mouse, so a tap that also arrives as a left click fills point 0 once.
    if (in.touch[0].pressed) p.x0 = in.touch[0].gui_x, p.y0 = in.touch[0].gui_y;
    else if (in.mouse[0].pressed) p.x0 = in.mouse_gui_x, p.y0 = in.mouse_gui_y;
    if (in.touch[1].pressed) p.x1 = in.touch[1].gui_x, p.y1 = in.touch[1].gui_y;
    p.any = p.x0 >= 0 || p.x1 >= 0;
    return p;
}

GuiBox centred(double cx, double cy, double w, double h) { return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}; }
GuiBox grown(const GuiBox& b, double m) { return {b.x1 - m, b.y1 - m, b.x2 + m, b.y2 + m}; }

// Unscaled sizes of the screen's images, painted by code.
constexpr double dialog_w = 1600, dialog_h = 840, line_w = 2040, line_h = 120, box_w = 60, badge_w = 200,
                 badge_h = 240, reserve_w = 400, reserve_h = 140, login_w = 600, login_h = 160, entry_w = 900,
                 entry_h = 110, age_w = 1000, age_h = 600, logo_w = 1000, logo_h = 400;

}  // namespace

bool user_info_save_dialog(Game& g) { return flag(g, user_info_file, "login", "checkDialogFlg"); }
void set_game_user_info_save_dialog(Game& g, int v) { set_flag(g, user_info_file, "login", "checkDialogFlg", v); }
bool check_user_info_save(Game& g) { return flag(g, user_info_file, "login", "checkFlg"); }
void set_game_user_info_save(Game& g, int v) { set_flag(g, user_info_file, "login", "checkFlg", v); }
bool get_auto_login_succeed(Game& g) { return flag(g, auto_login_file, "auto", "login"); }
void set_auto_login_succeed(Game& g, int v) { set_flag(g, auto_login_file, "auto", "login", v); }
// Inverted: the stored flag says that the first start has already happened, so a missing file
// means it has not.
bool check_first_start(Game& g) { return !flag(g, first_start_file, "gamestart", "flg"); }
void set_first_start(Game& g) { set_flag(g, first_start_file, "gamestart", "flg", 1); }

// Turns a path into a file URL by percent-escaping every byte outside the unreserved set. Slashes
// stay as separators, a space becomes %20, and a UTF-8 character becomes one escape for each of
// its bytes.
std::string file_url(const std::string& absolute_path) {
    static constexpr char hexdig[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (char ch : absolute_path) {
        // std::isalnum is undefined for negative values, and c >> 4 has to be 0 to 15 to index
        // hexdig. Byte 0xE4 gives "%E4".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hexdig[c >> 4];
            out += hexdig[c & 15];
        }
    }
    return out;
}

std::string agreement_page_url(Game& g, const std::string& page) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The data folder beside an executable is a link to the shipped one: the pages lie beside that.
    const fs::path data = fs::canonical(fs::path(g.files().data_dir()), ec);
    // canonical() fails when the folder does not exist; the empty result makes
    // open_agreement_page() log instead of opening anything.
    if (ec) return {};
    const fs::path folder = (data.parent_path() / agreements_folder).lexically_normal();
    // The language code comes from the shipped table; anything but a plain code is not a file name.
    std::string code = loca_text(g, "language_code");
    // The code becomes part of a file name, so only letters, digits and hyphens pass, 16
    // characters at most. "zh-CN" passes; "../x" does not, and English is used.
    const bool plain = !code.empty() && code.size() <= 16 &&
                       std::all_of(code.begin(), code.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                       });
    // The language's page is tried first, then the English one: for code "de", page.de.html and
    // then page.en.html. Without a plain code both tries are the English file.
    for (const std::string& c : {plain ? code : std::string("en"), std::string("en")}) {
        const fs::path file = folder / (page + "." + c + ".html");
        if (fs::is_regular_file(file, ec)) return file_url(file.string());
    }
    return {};
}

void open_agreement_page(Game& g, const std::string& page, const char* what) {
    const std::string url = agreement_page_url(g, page);
    if (url.empty()) {
        g.log(std::string("login: the ") + what + " is not shipped in " + agreements_folder);
        return;
    }
    // A backend without a system part counts as a failed opening and is logged the same way.
    if (!g.backend.system || !g.backend.system->open_url(url)) g.log(std::string("login: could not open the ") + what + ": " + url);
}

void url_to_privacy_agreement(Game& g) { open_agreement_page(g, privacy_agreement_page, "privacy policy"); }
void url_to_user_agreement(Game& g) { open_agreement_page(g, user_agreement_page, "user agreement"); }
void move_to_reserve(Game& g) { platform_services(g).auxSdkOpenPageDetail(g, 1); }
void move_to_discussion(Game& g) { platform_services(g).auxSdkOpenPageDetail(g, 2); }
void move_to_notice(Game& g) { platform_services(g).openBBoard(g); }
void join_qq_group(Game& g) { platform_services(g).joinQQGroup(g); }
void end_game(Game& g) { platform_services(g).exitApp(g); }

// Places the boxes in a 1920 x 1080 GUI space. The rates scale the sizes, while anchors such as
// the screen's centre stay fixed.
LoginLayout::LoginLayout(double rx, double ry) {
    dialog = centred(960, 540, dialog_w * rx, dialog_h * ry);
    // Converts dialog pixels, counted from the dialog's unscaled top left corner, to GUI
    // coordinates. The arguments are x from, x to, y from, y to, unlike GuiBox's corner order. At
    // rates of 1 the confirm button's 248 to 638 becomes 408 to 798, and 691 to 795 becomes 811 to
    // 915.
    auto dpx = [&](double a, double b, double c, double d) {
        return GuiBox{960 - 800 * rx + a * rx, 540 - 420 * ry + c * ry, 960 - 800 * rx + b * rx, 540 - 420 * ry + d * ry};
    };
    confirm = dpx(248, 638, 691, 795);
    refuse = dpx(961, 1351, 691, 795);
    dialog_privacy = dpx(368, 715, 477, 511);
    dialog_user = dpx(743, 1093, 477, 511);
    const double lcy = 1080 - line_h / 2;
    line = centred(960, lcy, line_w * 0.5 * rx, line_h * 0.5 * ry);
    // The link boxes and the tick box's x are a first placement that flow_agreement_line()
    // replaces once the text widths are known; the tick box's size and height on the screen are
    // kept.
    const double L = 960 - 510 * rx;
    line_privacy = {L + 335 * rx, lcy - (43 * ry - 15), L + 817.5 * rx, lcy + 43 * ry};
    line_user = {L + 847.5 * rx, lcy - (43 * ry - 15), L + 1005 * rx, lcy + 43 * ry};
    const double bw = box_w * 0.7 * rx;
    tick_box = centred(L - bw / 2, lcy + 10, bw, box_w * 0.7 * ry);
    tick_zone = grown(tick_box, 10);
    // The top left corner is worked out from the unscaled size and stays put when the rates
    // change. At rates of 1 the badge spans x 50 to 110 and y 983 to 1055.
    badge = {50, 1080 - 0.3 * badge_h - 25, 50 + badge_w * 0.3 * rx, 1080 - 0.3 * badge_h - 25 + badge_h * 0.3 * ry};
    badge_zone = grown(badge, 30);
    const double rx1 = 1920 - 0.5 * reserve_w - 15, ry1 = 1080 - 0.5 * reserve_h - 25;
    reserve = {rx1, ry1, rx1 + reserve_w * 0.5 * rx, ry1 + reserve_h * 0.5 * ry};
    reserve_zone = {reserve.x1, reserve.y1 + 10, reserve.x2, reserve.y2};
    login_button = centred(960, 0.75 * 1080, login_w * 0.7 * rx, login_h * 0.7 * ry);
    entry = centred(960, 0.85 * 1080, entry_w * 0.5 * rx, entry_h * 0.5 * ry);
    age_notice = centred(960, 540, age_w * 1.2 * rx, age_h * 1.2 * ry);
    logo = {0, 0, logo_w * 0.3 * rx, logo_h * 0.3 * ry};
}

// Lays the tick box and five text pieces out as one row centred on x 960. The total is the box
// plus a gap and a width for each piece: with a 42 wide box and pieces of 100 it is 42 + 5 * 112 =
// 602, so the row starts at 659 left to right, or at 1261 right to left.
void LoginLayout::flow_agreement_line(const double widths[5], bool rtl) {
    constexpr double gap = 12;
    const double ly = line.cy() + 10, half = 28;
    const double bw = tick_box.x2 - tick_box.x1;
    double total = bw;
    for (int i = 0; i < 5; ++i) total += gap + widths[i];
    // Pieces run from the start of the line: left to right, or right to left.
    const double dir = rtl ? -1 : 1;
    double at = 960 - dir * total / 2;
    auto next = [&](double w) {
        // b lies left of a when the row runs right to left; min and max keep x1 the left edge.
        const double a = at, b = at + dir * w;
        at = b + dir * gap;
        return GuiBox{std::min(a, b), ly - half, std::max(a, b), ly + half};
    };
    // Each call of next() moves the shared position on, so the calls have to stay in reading
    // order.
    const GuiBox tick = next(bw);
    tick_box = centred(tick.cx(), tick_box.cy(), bw, tick_box.y2 - tick_box.y1);
    tick_zone = grown(tick_box, 10);
    line_before = next(widths[0]);
    line_privacy = next(widths[1]);
    line_and = next(widths[2]);
    line_user = next(widths[3]);
    line_after = next(widths[4]);
}

// Computed afresh on each call, because the boxes depend on the current language, its direction
// and the screen rate.
LoginLayout loginControl::layout() {
    Game& g = game();
    const GuiRate r = g.state<Globals>().ScreenAndGuiRate;
    LoginLayout lay(r.X, r.Y);
    // Widths are measured in the active font, so the language's font has to be set first;
    // otherwise the link boxes would not match their words.
    loca_use_font(g);
    double w[5];
    const char* keys[5] = {"login_agree_before", "login_privacy_link", "login_agree_and", "login_terms_link",
                           "login_agree_after"};
    // Rounding up and adding 2 leaves a little slack, so a text drawn into its own box is not
    // shrunk or wrapped over a fraction of a pixel.
    for (int i = 0; i < 5; ++i) w[i] = std::ceil(loca_string_width(g, frontend_loca(g, keys[i]))) + 2;
    lay.flow_agreement_line(w, loca(g).arabLineBreakModeEnabled);
    return lay;
}

void loginControl::create() {
    Game& g = game();
    // Entered straight (a test, a development run), the screen still has the controller's sampling.
    ensure_controller(g);
    bCheckFlg = check_user_info_save(g);
    text_protocol_checkbox_index = bCheckFlg ? 1 : 0;
    // The platform services start here only if consent was stored on an earlier visit. Otherwise
    // they wait until step() sees the dialog accepted.
    const bool consent = user_info_save_dialog(g);
    bAutoLogin = get_auto_login_succeed(g);
    if (!consent) bDrawUserInfoSave = true;
    else start_services();
    // The screen is drawn with the colour pass only; the tuned level comes back when it is left.
    Globals& gl = g.state<Globals>();
    old_post_processing_ = gl.setting_post_processing;
    gl.setting_post_processing = 1;
}

void loginControl::restore_post_processing() {
    // Both room_end() and destroy() come here. The -1 left by the first restore turns the second
    // into a no-op, so a setting changed in between is not overwritten.
    if (old_post_processing_ < 0) return;
    game().state<Globals>().setting_post_processing = old_post_processing_;
    old_post_processing_ = -1;
}
void loginControl::room_end() { restore_post_processing(); }
void loginControl::destroy() { restore_post_processing(); }

void loginControl::start_services() {
    PlatformServices& ps = platform_services(game());
    ps.auxSdkInit(game());
    ps.umengSdkInit(game());
}

// Only the stored flag changes, not bAutoLogin, so automatic login takes effect when create() next
// reads it.
void loginControl::tap_login() {
    Game& g = game();
    platform_services(g).auxSdkLogin(g);
    // Written at the tap, whatever the login then gives: the next visits log in by themselves.
    set_auto_login_succeed(g, 1);
    debug_line(g, "开启自动登录");
}

void loginControl::step() {
    Game& g = game();
    PlatformServices& ps = platform_services(g);
    // An overlay that closes in this frame still takes this frame's press.
    const bool overlay_was_open = ps.overlay_open(g);
    ps.poll(g);

    alpha_calc_param += 1;
    // One degree per frame: the sine takes 360 frames, and its absolute value makes two pulses of
    // them. The opacity is 1 at 90, 0 at 180 and 1 again at 270.
    if (alpha_calc_param >= 360) alpha_calc_param = 0;
    text_1_alpha = std::fabs(std::sin(alpha_calc_param * 3.14159265358979323846 / 180));

    Press p = fresh_press(g);
    bool confirm = false, cancel = false, flip = false;
    // Without a controller the three actions stay false, but touch and mouse still answer through
    // p.
    if (vk::persistent* c = controller(g)) {
        c->user(1);
        const Globals& gl = g.state<Globals>();
        confirm = gl.input_confirm_pressed;
        // The cancel action has no key of its own; the pause keys (which do nothing else here) close
        // the age notice. They never refuse the consent, which ends the game: only its button does.
        const InputState& in = g.input();
        cancel = gl.input_cancel_pressed || in.key_pressed(vkey::escape) || in.key_pressed(vkey::backspace) ||
                 in.pads[0].buttons[gp::start - gp::face1].pressed || in.pads[0].buttons[gp::select - gp::face1].pressed;
        flip = gl.input_jump_pressed || gl.input_down_pressed;
    }
    // The platform's own overlays take the input while they are open.
    if (overlay_was_open || ps.overlay_open(g)) p = Press{}, confirm = cancel = flip = false;
    const LoginLayout lay = layout();

    // While the consent dialog is open it ends the step here, so nothing below can be reached and
    // the services stay unstarted.
    if (bDrawUserInfoSave) {
        if (p.on(lay.confirm) || confirm) {
            set_game_user_info_save_dialog(g, 1);
            bDrawUserInfoSave = false;
            click(g);
            start_services();
        } else if (p.on(lay.refuse)) {
            // 0 reads the same as a missing flag, so the dialog comes up again at the next start.
            set_game_user_info_save_dialog(g, 0);
            click(g);
            end_game(g);
        } else if (p.on(lay.dialog_privacy)) {
            url_to_privacy_agreement(g);
            click(g);
        } else if (p.on(lay.dialog_user)) {
            url_to_user_agreement(g);
            click(g);
        }
        return;
    }

    // No answer of the platform is awaited with a time limit: the screen waits while it starts,
    // while its board is open and until the age check has passed.
    if (!ps.isAuxInit(g)) return;

    // isLogined follows isFcmInit, not the login itself. Since fcmSdkInit is called further down,
    // its result is picked up here in a later frame at the earliest.
    if (ps.isFcmInit(g)) {
        if (!isLogined) debug_line(g, "防沉迷 成功!");
        isLogined = true;
    }
    // isStartLogin lets fcmSdkInit run once, even if isLoginSucceed stays true in the following
    // frames.
    if (!isStartLogin && ps.isLoginSucceed(g)) {
        ps.fcmSdkInit(g);
        isStartLogin = true;
        debug_line(g, "login 成功!");
    }
    // On the very first start the board opens by itself. The flag is stored in the same step, so
    // later steps get past this test and wait at isBBClosed.
    if (check_first_start(g)) {
        ps.openBBoard(g);
        set_first_start(g);
        return;
    }
    if (!ps.isBBClosed(g)) return;
    // A press anywhere closes the notice and is used up by it, so it cannot also reach a button
    // underneath.
    if (bDrawAgeText) {
        if (p.any || confirm || cancel) bDrawAgeText = false;
        return;
    }
    if (p.on(lay.badge_zone)) {
        bDrawAgeText = true;
        click(g);
        return;
    }
    // The tick is stored at each change, so it is remembered even if the player leaves without
    // logging in.
    if (p.on(lay.tick_zone) || flip) {
        bCheckFlg = !bCheckFlg;
        text_protocol_checkbox_index = bCheckFlg ? 1 : 0;
        set_game_user_info_save(g, bCheckFlg ? 1 : 0);
        return;
    }
    if (p.on(lay.line_privacy)) {
        url_to_privacy_agreement(g);
        click(g);
        return;
    }
    if (p.on(lay.line_user)) {
        url_to_user_agreement(g);
        click(g);
        return;
    }
    if (p.on(lay.reserve_zone)) {
        move_to_reserve(g);
        click(g);
        return;
    }
    // Automatic login needs both the tick and the flag read in create(), and bAutoLoginStart
    // limits it to one attempt; after that the player uses the button. It stands below the link
    // and button tests, so a press on one of those in the same frame is handled first.
    if (bCheckFlg && !bAutoLoginStart && bAutoLogin) {
        bAutoLoginStart = true;
        platform_services(g).auxSdkLogin(g);
        debug_line(g, "自动登录");
        return;
    }
    if (!p.any && !confirm) return;
    // Neither the login button nor the start of the game is reached without the tick; the press
    // only brings up the platform's policy hint.
    if (!bCheckFlg) {
        ps.auxPolicyTips(g);
        return;
    }
    // Once logged in, a press that hit none of the controls above starts the game. Before that
    // only the button or the confirm action logs in, so a stray tap does nothing.
    if (isLogined) {
        fade_to_room(g, g.room_id("disclaimer_photoepilepsy"));
    } else if (p.on(lay.login_button) || confirm) {
        tap_login();
        click(g);
    }
}

// Draws the background and then one of three states: the consent dialog, the wait for the
// platform, or the main screen. The conditions mirror the first gates of step().
void loginControl::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate r = g.state<Globals>().ScreenAndGuiRate;
    const LoginLayout lay = layout();
    PlatformServices& ps = platform_services(g);
    FontId latin = d.default_font();
    d.set_font(latin);
    // Goes through frontend_text_in_box(), which leaves the language's font and centred alignment
    // set, so direct draws after it have to set their own.
    auto text = [&](const char* key, const GuiBox& box, double scale, uint32_t colour, double alpha = 1) {
        frontend_text_in_box(g, frontend_loca(g, key), box.cx(), box.cy(), box.x2 - box.x1, box.y2 - box.y1, scale,
                             colour, alpha);
    };

    // Background: a dusk gradient with a low hill, and the logo top left.
    d.rectangle_colour(0, 0, 1920, 1080, hex(0x2a1a12), hex(0x2a1a12), hex(0x5a3a22), hex(0x5a3a22), false);
    d.set_colour(hex(0x1a120c));
    d.ellipse(-200, 820, 2120, 1400, false);
    d.set_colour(hex(0xf0c070));
    d.circle(lay.logo.x1 + 60 * r.X, lay.logo.cy(), 40 * r.X, false);
    d.set_colour(hex(0x6a3a20));
    d.circle(lay.logo.x1 + 60 * r.X, lay.logo.cy(), 22 * r.X, false);
    d.set_colour(0xffffff);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    d.text_transformed(lay.logo.x1 + 120 * r.X, lay.logo.cy(), "VARNOK", 1.6, 1.6, 0);
    text("login_tagline", GuiBox{20, lay.logo.y2, 440, lay.logo.y2 + 50}, 0.6, hex(0xd0b090));

    if (bDrawUserInfoSave) {
        d.set_colour(hex(0x1c1410));
        d.roundrect_ext(lay.dialog.x1, lay.dialog.y1, lay.dialog.x2, lay.dialog.y2, 30, 30, false);
        d.set_colour(hex(0xe0c090));
        d.roundrect_ext(lay.dialog.x1, lay.dialog.y1, lay.dialog.x2, lay.dialog.y2, 30, 30, true);
        // Leaves a margin of 100 on each side of the dialog's texts.
        const double in_w = lay.dialog.x2 - lay.dialog.x1 - 200;
        text("login_consent_title", GuiBox{960 - in_w / 2, lay.dialog.y1 + 50 * r.Y, 960 + in_w / 2, lay.dialog.y1 + 170 * r.Y},
             1.8, hex(0xffe0a0));
        text("login_consent_body", GuiBox{960 - in_w / 2, lay.dialog.y1 + 190 * r.Y, 960 + in_w / 2, lay.dialog.y1 + 410 * r.Y},
             1, 0xffffff);
        text("menu_privacy_agreement", grown(lay.dialog_privacy, 8), 1, hex(0x90c8ff));
        text("menu_user_agreement", grown(lay.dialog_user, 8), 1, hex(0x90c8ff));
        d.set_colour(hex(0x3a7a3a));
        d.roundrect_ext(lay.confirm.x1, lay.confirm.y1, lay.confirm.x2, lay.confirm.y2, 14, 14, false);
        d.set_colour(hex(0x7a3a3a));
        d.roundrect_ext(lay.refuse.x1, lay.refuse.y1, lay.refuse.x2, lay.refuse.y2, 14, 14, false);
        // A negative margin shrinks the box, which keeps the label 10 pixels inside the button's
        // edge.
        text("login_agree", grown(lay.confirm, -10), 1.3, 0xffffff);
        text("login_refuse_quit", grown(lay.refuse, -10), 1.3, 0xffffff);
    } else if (!ps.isAuxInit(g)) {
        text("login_starting", GuiBox{510, 0.85 * 1080 - 40, 1410, 0.85 * 1080 + 40}, 1, 0xffffff, text_1_alpha);
    } else {
        if (!isLogined) {
            d.set_colour(ps.isLoginPending(g) ? hex(0x4a4a4a) : hex(0xd08030));
            const GuiBox& b = lay.login_button;
            d.roundrect_ext(b.x1, b.y1, b.x2, b.y2, 20, 20, false);
            text("login_log_in", grown(b, -10), 1.5, 0xffffff);
        } else {
            // Whatever starts the game is what the line names: a tap, or a key, a pad or a click.
            text(frontend_touch_wording(g) ? "login_tap_to_start" : "login_press_to_start",
                 GuiBox{260, lay.entry.cy() - 45, 1660, lay.entry.cy() + 45}, 1.4, 0xffffff, text_1_alpha);
        }
        // The agreement line with its tick box and two links.
        d.set_colour(0xffffff);
        d.rectangle(lay.tick_box.x1, lay.tick_box.y1, lay.tick_box.x2, lay.tick_box.y2, true);
        // create() and step() keep this index in line with bCheckFlg, so the mark shows the stored
        // choice.
        if (text_protocol_checkbox_index == 1) {
            d.set_colour(hex(0x80ff80));
            d.line_width(lay.tick_box.x1 + 6, lay.tick_box.cy(), lay.tick_box.cx(), lay.tick_box.y2 - 6, 4);
            d.line_width(lay.tick_box.cx(), lay.tick_box.y2 - 6, lay.tick_box.x2 - 4, lay.tick_box.y1 + 4, 4);
        }
        // These are the boxes that step() tests, so the blue words are the areas that open the
        // pages.
        text("login_agree_before", lay.line_before, 1, 0xffffff);
        text("login_privacy_link", lay.line_privacy, 1, hex(0x90c8ff));
        text("login_agree_and", lay.line_and, 1, 0xffffff);
        text("login_terms_link", lay.line_user, 1, hex(0x90c8ff));
        text("login_agree_after", lay.line_after, 1, 0xffffff);
        // The age-rating badge and the reservation button.
        d.set_colour(hex(0x3a8a4a));
        d.rectangle(lay.badge.x1, lay.badge.y1, lay.badge.x2, lay.badge.y2, false);
        // The badge's label is drawn directly, so it puts the default font back after the
        // agreement texts.
        d.set_font(latin);
        d.set_colour(0xffffff);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.text_transformed(lay.badge.cx(), lay.badge.cy(), "12+", 0.9, 0.9, 0);
        d.set_colour(hex(0x405070));
        d.roundrect_ext(lay.reserve.x1, lay.reserve.y1, lay.reserve.x2, lay.reserve.y2, 10, 10, false);
        text("login_follow", grown(lay.reserve, -6), 0.9, 0xffffff);
        // Drawn after the rest of the main screen so that the notice covers it.
        if (bDrawAgeText) {
            const GuiBox& a = lay.age_notice;
            d.set_colour(hex(0x101820));
            d.roundrect_ext(a.x1, a.y1, a.x2, a.y2, 24, 24, false);
            text("login_age_notice", grown(a, -100), 1.1, 0xffffff);
        }
    }
    // Font and alignment return to a plain left and top state before the platform's overlays are
    // drawn, last and so on top.
    d.set_font(latin);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    ps.draw_gui(g);
}

void register_login(Game& g) { g.kinds.add<loginControl>("loginControl"); }

}  // namespace vk
