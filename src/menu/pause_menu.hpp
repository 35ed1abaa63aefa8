#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "input/custom_key_editor.hpp"
#include "runtime/game.hpp"

namespace vk {

// The pause menu: the room `menu`, entered and left by open_close_pause_menu. Opening sets the
// room being played aside (every instance, countdown and position kept; its sounds paused) and
// remembers it in the controller's `roomBeforeMenu`; closing writes the settings file and returns
// to it, where everything goes on from where it stood.
//
// The room holds the touch root `newMenu_controller` (backdrop and frame), which creates
// `newMenu_Main`: a side list of four entries (continue, level select, difficulty, system
// settings) and beside it the page of the chosen entry, worked with touch point 0 (the mouse's left
// button in a window). The settings page has four tabs (game, graphics, sound, other); the game tab
// opens the layout editor of the on-screen controls (input/custom_key_editor.hpp).

// Opens the pause menu, or closes it when it is open and its root allows it. Runs as the
// persistent controller (the pause key, a lost window focus, the continue entry's countdown).
void open_close_pause_menu(Game& g);

// The touch root of the room `menu`.
class newMenu_controller : public Instance {
public:
    double bgFrameW = 0, bgFrameH = 0;
    bool menu_not_interactable_or_quittable = false;

    void create() override;
    void draw_gui() override;
};

// One entry of the side list.
struct MenuItem {
    int index = 0;
    std::string name;
    double posX = 0, posY = 0;
    double width = 0, height = 0;
    bool isSelected = false;
    bool isDisable = false;
    // Below 1 when the text is narrowed to fit the side list in a long language.
    double fit = 1;
};

// A text with its drawn size, centred on its position (a hit box).
struct MenuText {
    std::string text;
    double x = 0, y = 0, w = 0, h = 0;
    // Below 1 when the text is narrowed to fit its place in a long language.
    double fit = 1;
    // Narrows the text (and its box) to at most max_w.
    void fit_to(double max_w) {
        if (w <= max_w || w <= 0) return;
        fit = max_w / w;
        w *= fit;
        h *= fit;
    }
    bool hit(double px, double py) const { return px >= x - w / 2 && px <= x + w / 2 && py >= y - h / 2 && py <= y + h / 2; }
};

// A rectangle from its top-left corner.
struct MenuRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool hit(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// A slider's bar and its value's range: the fill is (w - 4) x value / maximum.
struct MenuSlider {
    MenuRect bar;
    double maximum = 1, lowest = 0, highest = 1;
    // The value under a finger at x: clamp(maximum x (x - left - 2) / (w - 4), lowest, highest).
    double value_at(double x) const;
};

class newMenu_Main : public Instance {
public:
    // ---- the frame ----
    std::vector<MenuItem> itemList;
    int selectedIndex = -1;
    int systemSettingTabIndex = 0;
    bool allow_level_select = false;
    bool beTouchLevelSelectAndNotAllow = false;
    bool lvSelect_draw_lvSelectSelected = false, lvSelect_draw_EasterEggsSelected = false;
    bool startCheckHold = false;
    // The layout editor's state: startCustomKeyMode, the selection, its holds and the 24 copies.
    CustomKeyEditor custom_key;

    uint32_t outlineColorSelected = 0xFB75FB;  // rgb(251, 117, 251)
    uint32_t fontDisabledColor = 0x787878;     // rgb(120, 120, 120)
    uint32_t fontColor = 0xFFFFFF;
    double fontScaleX = 2, fontScaleY = 1.5;
    double sideMenuListRate = 0.2, mainMenuAreaRate = 0.8;

    // The frame and the main area, GUI units.
    double frameL = 0, frameT = 0, frameW = 0, frameH = 0;
    double mainL = 0, mainT = 0, mainW = 0, mainH = 0;
    MenuText agreement_user, agreement_separator, agreement_privacy;

    // ---- default page ----
    std::array<MenuText, 4> def_buttons;
    double def_draw_iconScale = 0.4;

    // ---- level-select page ----
    MenuText lvSelect_back, lvSelect_easter;
    std::string lvSelect_note;

    // ---- difficulty page ----
    struct DifficultyRow {
        std::string text, description;
        double x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
    };
    std::array<DifficultyRow, 4> difChange_draw_array;
    double difChange_draw_text_des_X = 0, difChange_draw_text_des_Y = 0;

    // ---- settings: tab bar, panels, widgets ----
    std::array<MenuText, 4> tabs;
    MenuRect panelL, panelR;
    double switch_w = 0, switch_h = 0;      // the switch picture at 0.8 x ScreenAndGuiRate
    double button_w = 0, button_h = 0;      // the standard button picture at ScreenAndGuiRate
    double row_h = 0, on_text_w = 0;        // "menu_on" at half the text scales
    std::string switch_text_on, switch_text_off;
    double radio_w = 0, radio_h = 0;

    // A switch: the picture's left edge and its row's centre; its tap box.
    struct Switch {
        std::string label;
        double x = 0, y = 0;
        MenuRect box;
        // Below 1 when the label is narrowed to fit beside its neighbour.
        double label_fit = 1;
    };

    // ---- game tab ----
    std::string sysGame_title;
    double sysGame_title_x = 0, sysGame_title_y = 0;
    std::array<MenuRect, 3> sysGame_schemes;  // fixed, moving, left/right pictures
    std::array<std::string, 3> sysGame_scheme_captions;
    MenuRect sysGame_band;
    MenuRect sysGame_custom_button;
    std::string sysComm_custom_key_text;
    std::array<Switch, 6> sysGame_switches;  // auto difficulty, fps, game timer, training, AI, jump height
    std::string sysGame_training_note;
    MenuSlider sysGame_speed;
    std::string sysGame_speed_label;
    MenuRect sysGame_reset;
    bool sysGame_setting_IsCheckHoldGameSpeed = false;

    // ---- graphics tab ----
    std::string sysGrap_colors_title;
    double sysGrap_title_x = 0, sysGrap_title_y = 0;
    MenuRect sysGrap_preview;
    double sysGrap_number_x = 0, sysGrap_number_y = 0;
    MenuRect sysGrap_arrow_left, sysGrap_arrow_right;  // full-size hit boxes
    std::array<std::string, 4> sysGrap_level_captions;
    std::string sysGrap_pp_title, sysGrap_vd_title;
    std::array<MenuRect, 4> sysGrap_pp_buttons, sysGrap_vd_buttons;
    MenuSlider sysGrap_opacity, sysGrap_shake;
    std::string sysGrap_opacity_label, sysGrap_shake_label;
    Switch sysGrap_stay_back, sysGrap_facial;
    MenuRect sysGrap_reset;
    bool sysGrap_step_IsCheckHoldOpactiy = false, sysGrap_step_IsCheckHoldScreenshake = false;

    // ---- sound tab ----
    std::array<std::string, 4> sysSound_titles;
    std::array<MenuSlider, 4> sysSound_sliders;  // master, music, effects, voice
    MenuRect sysSound_reset;
    bool sysSound_step_IsCheckHoldMain = false, sysSound_step_IsCheckHoldMusic = false,
         sysSound_step_IsCheckHoldSound = false, sysSound_step_IsCheckHoldVoice = false;

    // ---- other tab ----
    std::string sysOther_title;
    std::array<std::string, 4> sysOther_captions;
    std::array<MenuRect, 4> sysOther_buttons;
    MenuSlider sysOther_size;
    std::string sysOther_size_label;
    MenuText sysOther_user_link, sysOther_privacy_link;
    MenuRect sysOther_reset;
    bool sysOther_step_IsCheckHoldSubTSize = false;

    void create() override;
    void step() override;
    void on_alarm(int n) override;
    void user(int n) override;
    void draw_gui() override;

    void run_click_sound();

    // The pages: a tap at a GUI point, a finger held at one, the drawing.
    void step_default(double x, double y);
    void step_level_select(double x, double y);
    void step_diffcult_change(double x, double y);
    bool check_system_tab_touch(double x, double y);
    void step_system_game(double x, double y);
    void step_system_game_hold(double x, double y);
    void step_system_graph(double x, double y);
    void step_system_graph_hold(double x, double y);
    void step_system_sound(double x, double y);
    void step_system_sound_hold(double x, double y);
    void step_system_other(double x, double y);
    void step_system_other_hold(double x, double y);
    // The tap on the agreement links at the frame's bottom edge.
    void step_agreement_links(double x, double y);

    void draw_default();
    void draw_level_select();
    void draw_diffcult_change();
    void draw_system_game();
    void draw_system_graph();
    void draw_system_sound();
    void draw_system_other();
    void draw_UserAgreementAndPrivacyAgreement();

    // The game tab's reset and the other tabs' resets, as their buttons do.
    void reset_game_tab();
    void reset_graphics_tab();
    void reset_sound_tab();
    void reset_other_tab();

private:
    void layout();
    void layout_pages();
    void route_tap(double x, double y);
    void route_hold(double x, double y);
    void release();
    void draw_tab_bar(int active);
    void draw_switch(const Switch& s, bool on);
    void draw_slider(const MenuSlider& s, double value, const std::string& label, double label_scale);
    void draw_button(const MenuRect& r, const std::string& text, bool outlined);
    void draw_radio_row(const std::string& title, const std::array<MenuRect, 4>& buttons,
                        const std::array<std::string, 4>& captions, int value, double title_scale);
    void choose_scheme(int scheme);
    MenuText measured_link(std::string s, double x, double y);
};

// Registers the two roots' kinds, the menu's pictures and the scripts' sounds, and installs the menus
// seam's provider with the pause menu. Runs at setup, after register_frontend.
void register_pause_menu(Game& g);

// Painted pictures of the menu.
namespace menu_sprite {
inline constexpr const char* backdrop = "spr_menu_backdrop";
inline constexpr const char* frame = "spr_menu_frame";
inline constexpr const char* switch_ = "spr_menu_switch";    // 2 frames: off, on
inline constexpr const char* radio = "spr_menu_radio";       // 2 frames: off, on
inline constexpr const char* arrow = "spr_menu_arrow";       // 2 frames: left, right
inline constexpr const char* schemes = "spr_menu_control_schemes";  // 6 frames: scheme k, k + 3 lit
inline constexpr const char* previews = "spr_menu_colour_previews";  // 5 frames, one per scheme
inline constexpr const char* logo = "spr_menu_logo";
inline constexpr const char* icons = "spr_menu_icons";  // reserve, notice, notice unread, discussion, group
}  // namespace menu_sprite

// Paints the menu's pictures; the previews take each colour scheme's normal style file.
void register_pause_menu_sprites(Game& g);

}  // namespace vk
