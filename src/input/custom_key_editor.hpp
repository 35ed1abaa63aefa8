#pragma once
#include <cstdint>
#include <string>

namespace vk {

class Game;
struct InputGlobals;

// The layout page of the touch pause menu, on which the player moves, resizes and fades the
// on-screen controls of the current scheme. Its state lives in the pause menu's main object, which
// holds one of these, runs custom_key_editor_init when it is created, custom_key_editor_open from
// its custom-controls button, and while startCustomKeyMode is set routes every frame through
// custom_key_editor_frame and its GUI draw through draw_custom_key (menu font, centred) alone.
struct CustomKeyEditor {
    bool startCustomKeyMode = false;
    // "Fixed", "Move", "Left", "Right", "BigJump", "Jump", or empty for none.
    std::string customKeyModeSelected;
    bool startCheckHold = false;
    bool sysCustomKey_HoldCheck_scale = false, sysCustomKey_HoldCheck_trans = false;
    double sysCustomKey_Hold_pre_posX = 0, sysCustomKey_Hold_pre_posY = 0;
    // The layout values as they were when the page opened; the back key restores them.
    double CustomKeyModeMemo_Fixed_Joysick_OffsetX = 0, CustomKeyModeMemo_Fixed_Joysick_OffsetY = 0, CustomKeyModeMemo_Fixed_Joysick_Trans = 1, CustomKeyModeMemo_Fixed_Joysick_Scale = 1;
    double CustomKeyModeMemo_Moved_Joysick_OffsetX = 0, CustomKeyModeMemo_Moved_Joysick_OffsetY = 0, CustomKeyModeMemo_Moved_Joysick_Trans = 1, CustomKeyModeMemo_Moved_Joysick_Scale = 1;
    double CustomKeyModeMemo_Left_Btn_OffsetX = 0, CustomKeyModeMemo_Left_Btn_OffsetY = 0, CustomKeyModeMemo_Left_Btn_Trans = 1, CustomKeyModeMemo_Left_Btn_Scale = 1;
    double CustomKeyModeMemo_Right_Btn_OffsetX = 0, CustomKeyModeMemo_Right_Btn_OffsetY = 0, CustomKeyModeMemo_Right_Btn_Trans = 1, CustomKeyModeMemo_Right_Btn_Scale = 1;
    double CustomKeyModeMemo_Jump_OffsetX = 0, CustomKeyModeMemo_Jump_OffsetY = 0, CustomKeyModeMemo_Jump_Trans = 1, CustomKeyModeMemo_Jump_Scale = 1;
    double CustomKeyModeMemo_Big_Jump_OffsetX = 0, CustomKeyModeMemo_Big_Jump_OffsetY = 0, CustomKeyModeMemo_Big_Jump_Trans = 1, CustomKeyModeMemo_Big_Jump_Scale = 1;

    uint32_t sysCustomKey_bg_color = 0;
    double sysCustomKey_back_key_X = 0, sysCustomKey_back_key_Y = 0;
    double sysCustomKey_back_key_spr_w = 0, sysCustomKey_back_key_spr_h = 0;
    double sysCustomKey_save_key_X = 0, sysCustomKey_save_key_Y = 0;
    double sysCustomKey_save_key_spr_w = 0, sysCustomKey_save_key_spr_h = 0;
    std::string sysComm_custom_key_text, sysCustomKey_save_key_txt, sysCustomKey_btn_scale_txt,
        sysCustomKey_btn_trans_txt;
    uint32_t sysCustomKey_bar_bg_color = 0xFFFFFF;
    double sysCustomKey_bar_w = 0, sysCustomKey_bar_h = 0;
    double sysCustomKey_scale_bar_x = 0, sysCustomKey_scale_bar_y = 0;
    double sysCustomKey_trans_bar_x = 0, sysCustomKey_trans_bar_y = 0;
    double fontScaleX = 2, fontScaleY = 1.5;
};

// The image of the pause menu's generic rectangular button; a painted stand-in is used while the
// menu has registered none.
inline constexpr const char* menu_button_sprite = "spr_menu_button";

// Computes the page's layout fields and texts for the window in force (the menu object's create).
void custom_key_editor_init(Game& g, CustomKeyEditor& e);
// Opens the page: takes the copies of all 24 layout values.
void custom_key_editor_open(Game& g, CustomKeyEditor& e);
// One frame of the page's input, from touch 0 only: a tap, then a hold update in the same frame.
void custom_key_editor_frame(Game& g, CustomKeyEditor& e);
void draw_custom_key(Game& g, CustomKeyEditor& e);
// A tap at a GUI point; the first rule that matches acts, with the click sound.
void step_custom_key(Game& g, CustomKeyEditor& e, double x, double y);
// A finger held at a GUI point while a hold (a drag, or a bar) is under way.
void step_custom_key_hold(Game& g, CustomKeyEditor& e, double x, double y);

// The four layout values of a selection (offset x, offset y, opacity factor, size factor); false
// for the empty or an unknown selection.
struct CustomKeyValues {
    double *offx, *offy, *trans, *scale;
};
bool custom_key_values(InputGlobals& gl, const std::string& selection, CustomKeyValues& out);

}  // namespace vk
