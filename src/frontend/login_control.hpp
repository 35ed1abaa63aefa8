#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// The login flag files in the user folder, one key each; each access opens the file, handles its
// key and writes it back atomically. A missing file, section or key reads as 0; any other number
// counts as set.
inline constexpr const char* user_info_file = "user_info_save_option.ini";
inline constexpr const char* auto_login_file = "user_auto_login.ini";
inline constexpr const char* first_start_file = "game_first_start.ini";

bool user_info_save_dialog(Game& g);                // "checkDialogFlg" set: consent given
void set_game_user_info_save_dialog(Game& g, int v);
bool check_user_info_save(Game& g);                 // "checkFlg" set: the agreement is ticked
void set_game_user_info_save(Game& g, int v);
bool get_auto_login_succeed(Game& g);               // "login" set: log in without a tap
void set_auto_login_succeed(Game& g, int v);
bool check_first_start(Game& g);                    // the board has not been opened yet
void set_first_start(Game& g);

// The agreements ship with the game as pages of their own, one per text language:
// "docs/agreements/<page>.<language code>.html" beside the shipped data folder (the code is the table's
// "language_code": "en", "zh-Hans", "ar", ...). They open in the desktop's own viewer through the
// system's address opener, as a file:// address; no network is involved.
inline constexpr const char* agreements_folder = "docs/agreements";
inline constexpr const char* privacy_agreement_page = "privacy";
inline constexpr const char* user_agreement_page = "terms";
// The file:// address of a page in the text language, of the English page when the language has
// none; empty when neither is there. The path is made absolute and percent-encoded.
std::string agreement_page_url(Game& g, const std::string& page);
// "file://" followed by the absolute path, every byte but letters, digits and "/-._~" as %XX.
std::string file_url(const std::string& absolute_path);
// Opens the page; a page that is missing or that the system does not open is written to game.log.
void open_agreement_page(Game& g, const std::string& page, const char* what);
void url_to_privacy_agreement(Game& g);
void url_to_user_agreement(Game& g);
void move_to_reserve(Game& g);
void move_to_discussion(Game& g);
void move_to_notice(Game& g);
void join_qq_group(Game& g);
void end_game(Game& g);

// A box in GUI units.
struct GuiBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool holds(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    double cx() const { return (x1 + x2) / 2; }
    double cy() const { return (y1 + y2) / 2; }
};

// Where the login screen draws its parts and where its hit zones lie, for a layout scale.
struct LoginLayout {
    GuiBox dialog, confirm, refuse, dialog_privacy, dialog_user;
    GuiBox line, line_privacy, line_user;
    GuiBox tick_box, tick_zone, badge, badge_zone, reserve, reserve_zone, login_button, entry, age_notice, logo;
    // The agreement line's plain pieces: before the first link, between the links, after the second.
    GuiBox line_before, line_and, line_after;
    explicit LoginLayout(double rx, double ry);
    // Lays the agreement line out from its pieces' widths (before, privacy link, and, terms link,
    // after; unscaled text units): the tick box first, then the pieces one after the other, the
    // whole centred on the screen, from the right in a right-to-left language.
    void flow_agreement_line(const double widths[5], bool rtl);
};

// The screen between the splash and the photosensitivity room: consent, the platform's start and
// login, the agreement tick and its links. Reads fresh presses of touch points 0 and 1 (point 0 is
// the mouse on a desktop); confirm, cancel and up/down through the controller's menu sampling do the
// same by key and gamepad. The screen waits on the platform for as long as it takes.
class loginControl : public Instance {
public:
    bool bDrawUserInfoSave = false;
    bool bCheckFlg = false;
    int text_protocol_checkbox_index = 0;
    bool bAutoLogin = false, bAutoLoginStart = false;
    bool isStartLogin = false, isLogined = false;
    bool bDrawAgeText = false;
    double alpha_calc_param = 0, text_1_alpha = 0;

    void create() override;
    void step() override;
    void draw_gui() override;
    // The screen's layout with the agreement line laid out from its texts in the text language:
    // where the step looks for taps and the drawing puts things.
    LoginLayout layout();
    void room_end() override;
    void destroy() override;

private:
    void start_services();
    void tap_login();
    void restore_post_processing();
    int old_post_processing_ = -1;
};

void register_login(Game& g);

}  // namespace vk
