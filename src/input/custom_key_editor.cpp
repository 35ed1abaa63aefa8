/*
 * Runs an on-screen editor in which a player moves, resizes and fades the touch controls. While it
 * is open, the frame function passes a new press to step_custom_key, which closes the editor,
 * selects a control or starts a hold, and passes a continuing touch to step_custom_key_hold, which
 * changes the selected control's values. Edits go straight into the shared InputGlobals, so
 * opening takes a copy that the back key restores and the save key simply leaves unused. Layout
 * and texts are computed in custom_key_editor_init, which has to run before opening because it
 * also resets the editor to closed.
 */
#include "input/custom_key_editor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "input/input_globals.hpp"
#include "input/touch_controls.hpp"
#include "input/touch_sprites.hpp"
#include "input/input_text.hpp"
#include "runtime/audio.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "runtime/view.hpp"

namespace vk {

namespace {

// Ties a live setting to its saved copy through pointers to members, so one loop can copy in
// either direction.
struct MemoPair {
    double InputGlobals::*value;
    double CustomKeyEditor::*memo;
};

// Six controls with four values each: two offsets, transparency and scale. Opening and the back
// key both walk this table, so a value that custom_key_values lets the player edit must also be
// listed here, or going back would leave its edit in place.
const MemoPair memo_pairs[] = {
    {&InputGlobals::CustomKey_Fixed_Joysick_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Fixed_Joysick_OffsetX},
    {&InputGlobals::CustomKey_Fixed_Joysick_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Fixed_Joysick_OffsetY},
    {&InputGlobals::CustomKey_Fixed_Joysick_Trans, &CustomKeyEditor::CustomKeyModeMemo_Fixed_Joysick_Trans},
    {&InputGlobals::CustomKey_Fixed_Joysick_Scale, &CustomKeyEditor::CustomKeyModeMemo_Fixed_Joysick_Scale},
    {&InputGlobals::CustomKey_Moved_Joysick_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Moved_Joysick_OffsetX},
    {&InputGlobals::CustomKey_Moved_Joysick_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Moved_Joysick_OffsetY},
    {&InputGlobals::CustomKey_Moved_Joysick_Trans, &CustomKeyEditor::CustomKeyModeMemo_Moved_Joysick_Trans},
    {&InputGlobals::CustomKey_Moved_Joysick_Scale, &CustomKeyEditor::CustomKeyModeMemo_Moved_Joysick_Scale},
    {&InputGlobals::CustomKey_Left_Btn_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Left_Btn_OffsetX},
    {&InputGlobals::CustomKey_Left_Btn_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Left_Btn_OffsetY},
    {&InputGlobals::CustomKey_Left_Btn_Trans, &CustomKeyEditor::CustomKeyModeMemo_Left_Btn_Trans},
    {&InputGlobals::CustomKey_Left_Btn_Scale, &CustomKeyEditor::CustomKeyModeMemo_Left_Btn_Scale},
    {&InputGlobals::CustomKey_Right_Btn_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Right_Btn_OffsetX},
    {&InputGlobals::CustomKey_Right_Btn_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Right_Btn_OffsetY},
    {&InputGlobals::CustomKey_Right_Btn_Trans, &CustomKeyEditor::CustomKeyModeMemo_Right_Btn_Trans},
    {&InputGlobals::CustomKey_Right_Btn_Scale, &CustomKeyEditor::CustomKeyModeMemo_Right_Btn_Scale},
    {&InputGlobals::CustomKey_Jump_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Jump_OffsetX},
    {&InputGlobals::CustomKey_Jump_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Jump_OffsetY},
    {&InputGlobals::CustomKey_Jump_Trans, &CustomKeyEditor::CustomKeyModeMemo_Jump_Trans},
    {&InputGlobals::CustomKey_Jump_Scale, &CustomKeyEditor::CustomKeyModeMemo_Jump_Scale},
    {&InputGlobals::CustomKey_Big_Jump_OffsetX, &CustomKeyEditor::CustomKeyModeMemo_Big_Jump_OffsetX},
    {&InputGlobals::CustomKey_Big_Jump_OffsetY, &CustomKeyEditor::CustomKeyModeMemo_Big_Jump_OffsetY},
    {&InputGlobals::CustomKey_Big_Jump_Trans, &CustomKeyEditor::CustomKeyModeMemo_Big_Jump_Trans},
    {&InputGlobals::CustomKey_Big_Jump_Scale, &CustomKeyEditor::CustomKeyModeMemo_Big_Jump_Scale},
};

// The menu's button sprite may not be registered; the touch rectangle then takes its place. The
// size in custom_key_editor_init and the picture in draw_custom_key both come from this choice, so
// the save key's press area belongs to the image shown.
const char* button_image(const Game& g) {
    return g.sprites.find(menu_button_sprite) != no_sprite ? menu_button_sprite : touch_sprite::rect_button;
}

// Silent when the sound is not registered.
void click(Game& g) {
    if (g.sounds().find("snd_click") != no_sound_asset) g.sounds().play("snd_click", 0.5, false);
}

// The edges count as inside. With centre 100 and width 40, x from 80 to 120 matches.
bool in_centred_rect(double x, double y, double cx, double cy, double w, double h) {
    return std::fabs(x - cx) <= w / 2 && std::fabs(y - cy) <= h / 2;
}

// The sign of r is checked because squaring would lose it: a radius of -5 would otherwise match
// like 5. A radius of 0 matches the centre point alone.
bool in_circle(double x, double y, double cx, double cy, double r) {
    return r >= 0 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Whole percentages are shown without decimals, others with two: 1.5 gives "150%", 0.375 gives
// "37.50%".
std::string percent(double factor) {
    const double v = factor * 100;
    char buf[32];
    if (v == std::floor(v)) std::snprintf(buf, sizeof buf, "%.0f%%", v);
    else std::snprintf(buf, sizeof buf, "%.2f%%", v);
    return buf;
}

// Selects the control, or, when it is selected already, starts dragging it from its anchor.
void select_or_drag(CustomKeyEditor& e, const char* which, double origin_x, double origin_y) {
    // The first press on a control just selects it, so choosing one never shifts it; a second
    // press on the same control begins the drag.
    if (e.customKeyModeSelected != which) {
        e.customKeyModeSelected = which;
        return;
    }
    // The origin stays fixed for the whole drag, since step_custom_key_hold computes the offset as
    // finger minus origin rather than adding up movements.
    e.sysCustomKey_Hold_pre_posX = origin_x;
    e.sysCustomKey_Hold_pre_posY = origin_y;
    e.startCheckHold = true;
}

void set_font(Game& g) {
    input_use_talk_font(g);
}

// A sprite that is not registered is skipped, so an absent image leaves a gap and the rest is
// still drawn.
void draw_sprite(Game& g, const char* name, double frame, double x, double y, double sx, double sy, double alpha) {
    SpriteId s = g.sprites.find(name);
    if (s != no_sprite) g.draw().sprite_ext(s, frame, x, y, sx, sy, 0, 0xFFFFFF, alpha);
}

// `fill` is the filled share from 0 to 1, while `factor` is the number printed beside the bar.
// They differ for the scale: a factor of 1.5 comes with a fill of 0.75 and reads "150%". Alignment
// is left at centre and middle for the caller.
void draw_bar(Game& g, const CustomKeyEditor& e, double cx, double cy, const std::string& label, double fill,
              double factor) {
    Draw& d = g.draw();
    const double rx = g.state<InputGlobals>().ScreenAndGuiRate.X;
    const double left = cx - e.sysCustomKey_bar_w / 2, top = cy - e.sysCustomKey_bar_h / 2;
    d.set_valign(VAlign::middle);
    d.set_halign(HAlign::right);
    d.text_transformed(left - 30 * rx, cy, label, 0.9 * e.fontScaleX, 0.9 * e.fontScaleY, 0);
    // The caller's colour is kept so that the percentage is written in the same colour as the
    // label, whatever the bar's own colour is.
    const uint32_t colour = d.colour();
    d.set_colour(e.sysCustomKey_bar_bg_color);
    d.rectangle(left, top, left + e.sysCustomKey_bar_w, top + e.sysCustomKey_bar_h, true);
    // The filled part lies 2 units inside the frame, hence the width less 4: a bar 400 wide at
    // fill 0.5 gets a strip 198 wide.
    d.rectangle(left + 2, top + 2, left + 2 + (e.sysCustomKey_bar_w - 4) * fill, top + e.sysCustomKey_bar_h - 2,
                false);
    d.set_colour(colour);
    d.set_halign(HAlign::left);
    d.text_transformed(left + e.sysCustomKey_bar_w + 10 * rx, cy, percent(factor), 0.9 * e.fontScaleX,
                       0.9 * e.fontScaleY, 0);
    d.set_halign(HAlign::center);
}

// Three outlines one unit apart make a thicker ring, just inside the radius that the press test
// uses.
void outline_circle(Draw& d, double x, double y, double r) {
    for (double k : {3.0, 4.0, 5.0}) d.circle(x, y, r - k, true);
}

// The same thickening for rectangles, but 2 to 4 units outside the edges, so the frame surrounds
// the key.
void outline_rect(Draw& d, double x1, double y1, double x2, double y2) {
    for (double k : {2.0, 3.0, 4.0}) d.rectangle(x1 - k, y1 - k, x2 + k, y2 + k, true);
}

}  // namespace

// Gives pointers into `gl`, so writing through `out` changes the live setting at once. The order
// in the braces, offsets, transparency, scale, must follow the fields of CustomKeyValues. An
// unknown or empty name returns false and leaves `out` untouched, which is how callers notice that
// nothing is selected.
bool custom_key_values(InputGlobals& gl, const std::string& s, CustomKeyValues& out) {
    if (s == "Fixed")
        out = {&gl.CustomKey_Fixed_Joysick_OffsetX, &gl.CustomKey_Fixed_Joysick_OffsetY,
               &gl.CustomKey_Fixed_Joysick_Trans, &gl.CustomKey_Fixed_Joysick_Scale};
    else if (s == "Move")
        out = {&gl.CustomKey_Moved_Joysick_OffsetX, &gl.CustomKey_Moved_Joysick_OffsetY,
               &gl.CustomKey_Moved_Joysick_Trans, &gl.CustomKey_Moved_Joysick_Scale};
    else if (s == "Left")
        out = {&gl.CustomKey_Left_Btn_OffsetX, &gl.CustomKey_Left_Btn_OffsetY, &gl.CustomKey_Left_Btn_Trans,
               &gl.CustomKey_Left_Btn_Scale};
    else if (s == "Right")
        out = {&gl.CustomKey_Right_Btn_OffsetX, &gl.CustomKey_Right_Btn_OffsetY, &gl.CustomKey_Right_Btn_Trans,
               &gl.CustomKey_Right_Btn_Scale};
    else if (s == "BigJump")
        out = {&gl.CustomKey_Big_Jump_OffsetX, &gl.CustomKey_Big_Jump_OffsetY, &gl.CustomKey_Big_Jump_Trans,
               &gl.CustomKey_Big_Jump_Scale};
    else if (s == "Jump")
        out = {&gl.CustomKey_Jump_OffsetX, &gl.CustomKey_Jump_OffsetY, &gl.CustomKey_Jump_Trans,
               &gl.CustomKey_Jump_Scale};
    else
        return false;
    return true;
}

// Sizes, positions and texts are worked out here and not again while drawing or stepping, so a
// changed GUI rate or language needs another call to show. The positions of keys and bars are
// centres, as the press tests expect.
void custom_key_editor_init(Game& g, CustomKeyEditor& e) {
    const GuiRate& r = g.state<InputGlobals>().ScreenAndGuiRate;
    const ImageSize menu = touch_image_size(g, touch_sprite::menu_key), button = touch_image_size(g, button_image(g));
    e.startCustomKeyMode = false;
    e.customKeyModeSelected.clear();
    e.startCheckHold = e.sysCustomKey_HoldCheck_scale = e.sysCustomKey_HoldCheck_trans = false;
    e.sysCustomKey_Hold_pre_posX = e.sysCustomKey_Hold_pre_posY = 0;
    e.sysCustomKey_bg_color = 0x1B0103;  // RGB (3, 1, 27) as 0xBBGGRR
    e.sysCustomKey_back_key_X = 100 * r.X;
    e.sysCustomKey_back_key_Y = 80 * r.Y;
    e.sysCustomKey_back_key_spr_w = menu.w * r.X;
    e.sysCustomKey_back_key_spr_h = menu.h * r.Y;
    e.sysCustomKey_save_key_X = gui_width - button.w / 2 - 30 * r.X;
    e.sysCustomKey_save_key_Y = 80 * r.Y;
    e.sysCustomKey_save_key_spr_w = button.w * r.X;
    e.sysCustomKey_save_key_spr_h = button.h * r.Y;
    e.sysComm_custom_key_text = input_text(g, "menu_custom_btn");
    e.sysCustomKey_save_key_txt = input_text(g, "editor_save");
    e.sysCustomKey_btn_scale_txt = input_text(g, "menu_custom_btn_scale");
    e.sysCustomKey_btn_trans_txt = input_text(g, "menu_custom_btn_trans");
    e.sysCustomKey_bar_bg_color = 0xFFFFFF;
    // At a rate of 1 this is 0.675 of the GUI width. Centred at 0.55, the bar runs from 0.2125 to
    // 0.8875 of the width, which leaves room for the label on its left and the percentage on its
    // right.
    e.sysCustomKey_bar_w = gui_width * 0.45 * r.X * 1.5;
    // Set before the next step because the bar's height is derived from the measured height of its
    // label.
    set_font(g);
    e.sysCustomKey_bar_h = g.draw().string_height(e.sysCustomKey_btn_scale_txt) * 1.5 * r.Y;
    e.sysCustomKey_scale_bar_x = 0.55 * gui_width;
    e.sysCustomKey_scale_bar_y = 170 * r.Y;
    e.sysCustomKey_trans_bar_x = e.sysCustomKey_scale_bar_x;
    // One bar height further down plus 15 scaled units, which is exactly the gap between the two
    // bars.
    e.sysCustomKey_trans_bar_y = e.sysCustomKey_scale_bar_y + e.sysCustomKey_bar_h + 15 * r.Y;
    e.fontScaleX = 2 * r.X;
    e.fontScaleY = 1.5 * r.Y;
}

// Must not be called again while the editor is open: the copy would then be taken from values
// already edited, and the back key could no longer return to the earlier ones.
void custom_key_editor_open(Game& g, CustomKeyEditor& e) {
    InputGlobals& gl = g.state<InputGlobals>();
    e.startCustomKeyMode = true;
    for (const MemoPair& m : memo_pairs) e.*m.memo = gl.*m.value;
}

void custom_key_editor_frame(Game& g, CustomKeyEditor& e) {
    if (!e.startCustomKeyMode) return;
    // The first touch point alone drives the editor; further fingers are ignored here.
    const TouchPoint& t = g.input().touch[0];
    if (t.pressed) step_custom_key(g, e, t.gui_x, t.gui_y);
    // The press just handled may have closed the editor through the back or save key, so the state
    // is tested a second time.
    if (!e.startCustomKeyMode) return;
    if (t.down) {
        // This follows the press handling, so a hold begun in this frame can take effect in the
        // same frame: a short tap on a bar is enough to set a value.
        if (e.startCheckHold) step_custom_key_hold(g, e, t.gui_x, t.gui_y);
    } else {
        // Lifting the finger ends a drag or bar hold. The value reached stays, and so does the
        // selection.
        e.startCheckHold = e.sysCustomKey_HoldCheck_scale = e.sysCustomKey_HoldCheck_trans = false;
    }
}

// The first matching rule wins. The back and save keys and the bars are tested before the
// controls, so a control that has been dragged beneath one of them cannot take its press.
void step_custom_key(Game& g, CustomKeyEditor& e, double x, double y) {
    InputGlobals& gl = g.state<InputGlobals>();
    // Either object may be absent from the room; the rules that read it check the pointer first.
    const KeyMap* k = g.first<KeyMap>();
    const Joystick* j = g.first<Joystick>();
    const int scheme = gl.setting_mobile_control;
    // The bars are drawn only for a selected control, so without one their area must not react.
    const bool selected = !e.customKeyModeSelected.empty();
    auto in_bar = [&](double cx, double cy) { return in_centred_rect(x, y, cx, cy, e.sysCustomKey_bar_w, e.sysCustomKey_bar_h); };

    if (in_centred_rect(x, y, e.sysCustomKey_back_key_X, e.sysCustomKey_back_key_Y, e.sysCustomKey_back_key_spr_w,
                        e.sysCustomKey_back_key_spr_h)) {
        // Undoes the edits of this visit in all listed values, including those of controls that
        // are no longer selected.
        for (const MemoPair& m : memo_pairs) gl.*m.value = e.*m.memo;
        e.startCustomKeyMode = false;
    } else if (in_centred_rect(x, y, e.sysCustomKey_save_key_X, e.sysCustomKey_save_key_Y,
                               e.sysCustomKey_save_key_spr_w, e.sysCustomKey_save_key_spr_h)) {
        e.startCustomKeyMode = false;
        // No values are copied here because the holds have already written them.
        gl.CustomKeyEnable = true;
    } else if (selected && in_bar(e.sysCustomKey_scale_bar_x, e.sysCustomKey_scale_bar_y)) {
        // The general flag makes the frame function call the hold step; the second flag tells that
        // step which bar is held, even after the finger has left it.
        e.startCheckHold = e.sysCustomKey_HoldCheck_scale = true;
    } else if (selected && in_bar(e.sysCustomKey_trans_bar_x, e.sysCustomKey_trans_bar_y)) {
        e.startCheckHold = e.sysCustomKey_HoldCheck_trans = true;
    } else if (j && scheme == 0 && in_circle(x, y, j->drawJoyStickPosX, j->drawJoyStickPosY, j->drawJoyStickR)) {
        // The press is tested against the circle as drawn, but the drag is measured from the
        // joystick's own position fields. The control scheme decides the name: 0 edits "Fixed", 1
        // edits "Move", so each keeps separate values.
        select_or_drag(e, "Fixed", j->joystickPosX, j->joystickPosY);
    } else if (j && scheme == 1 && in_circle(x, y, j->drawJoyStickPosX, j->drawJoyStickPosY, j->drawJoyStickR)) {
        select_or_drag(e, "Move", j->joystickPosX, j->joystickPosY);
    } else if (k && scheme == 2 && x >= k->drawLBPosX1 && x <= k->drawLBPosX2 && y >= k->drawLBPosY1 &&
               y <= k->drawLBPosY2) {
        // The two direction keys exist for the editor in scheme 2 only, and are tested as
        // rectangles with their edges included.
        select_or_drag(e, "Left", k->leftBtnX, k->leftBtnY);
    } else if (k && scheme == 2 && x >= k->drawRBPosX1 && x <= k->drawRBPosX2 && y >= k->drawRBPosY1 &&
               y <= k->drawRBPosY2) {
        select_or_drag(e, "Right", k->rightBtnX, k->rightBtnY);
    } else if (k && in_circle(x, y, k->drawBigJumpPosX, k->drawBigJumpPosY, k->drawBigJumpR)) {
        // The jump buttons are not tied to a scheme. Where their circles overlap, the big one is
        // chosen because it is tested first.
        select_or_drag(e, "BigJump", k->bigJumpPosX, k->bigJumpPosY);
    } else if (k && in_circle(x, y, k->drawJumpPosX, k->drawJumpPosY, k->drawJumpR)) {
        select_or_drag(e, "Jump", k->jumpCalcPosX, k->jumpPosY);
    } else {
        return;  // no rule matched: the selection stays, and no click
    }
    click(g);
}

// Without a bar flag the hold is a drag, and the offset is the finger's distance from the stored
// origin: origin 200 and finger 260 give 60, whatever the offset was before.
void step_custom_key_hold(Game& g, CustomKeyEditor& e, double x, double y) {
    CustomKeyValues v{};
    if (!custom_key_values(g.state<InputGlobals>(), e.customKeyModeSelected, v)) return;
    if (e.sysCustomKey_HoldCheck_scale || e.sysCustomKey_HoldCheck_trans) {
        // Only x counts; the finger may leave the bar and keep setting it.
        const double cx = e.sysCustomKey_HoldCheck_scale ? e.sysCustomKey_scale_bar_x : e.sysCustomKey_trans_bar_x;
        const double left = cx - e.sysCustomKey_bar_w / 2;
        // With a bar 400 wide centred at 500, left is 300, so a finger at 402 gives a share of
        // 0.25 and one at 502 gives 0.5.
        const double share = (x - (left + 2)) / e.sysCustomKey_bar_w;
        // The whole bar stands for 0 to 2, so a share of 0.5 means scale 1. The clamp keeps the
        // control from shrinking below half size, so the first quarter of the bar all gives 0.5.
        if (e.sysCustomKey_HoldCheck_scale) *v.scale = std::clamp(2 * share, 0.5, 2.0);
        else *v.trans = std::clamp(share, 0.0, 1.0);
        // A bar hold ends here; going on would also move the control to the finger.
        return;
    }
    *v.offx = x - e.sysCustomKey_Hold_pre_posX;
    *v.offy = y - e.sysCustomKey_Hold_pre_posY;
}

// Positions, scales and transparencies of the controls are read from Joystick and KeyMap as they
// stand; none are computed here. The background is painted first, over the full GUI area, and
// would cover anything drawn before it.
void draw_custom_key(Game& g, CustomKeyEditor& e) {
    Draw& d = g.draw();
    InputGlobals& gl = g.state<InputGlobals>();
    const GuiRate& r = gl.ScreenAndGuiRate;
    const uint32_t colour = d.colour();
    d.set_colour(e.sysCustomKey_bg_color);
    d.rectangle(0, 0, gui_width, gui_height, false);
    d.set_colour(colour);

    draw_sprite(g, touch_sprite::menu_key, 2, e.sysCustomKey_back_key_X, e.sysCustomKey_back_key_Y, r.X, r.Y, 1);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    d.text_transformed(e.sysCustomKey_back_key_X + e.sysCustomKey_back_key_spr_w / 2 + 20 * r.X,
                       e.sysCustomKey_back_key_Y, e.sysComm_custom_key_text, 0.8 * e.fontScaleX, 0.8 * e.fontScaleY, 0);
    draw_sprite(g, button_image(g), 0, e.sysCustomKey_save_key_X, e.sysCustomKey_save_key_Y, r.X, r.Y, 1);
    d.set_halign(HAlign::center);
    d.text_transformed(e.sysCustomKey_save_key_X, e.sysCustomKey_save_key_Y, e.sysCustomKey_save_key_txt,
                       0.5 * e.fontScaleX, 0.5 * e.fontScaleY, 0);

    CustomKeyValues v{};
    // False while nothing is selected, which hides both bars.
    if (custom_key_values(gl, e.customKeyModeSelected, v)) {
        // Halved because the scale reaches 2 while the fill ends at 1.
        draw_bar(g, e, e.sysCustomKey_scale_bar_x, e.sysCustomKey_scale_bar_y, e.sysCustomKey_btn_scale_txt,
                 *v.scale / 2, *v.scale);
        draw_bar(g, e, e.sysCustomKey_trans_bar_x, e.sysCustomKey_trans_bar_y, e.sysCustomKey_btn_trans_txt, *v.trans,
                 *v.trans);
    }

    const std::string& sel = e.customKeyModeSelected;
    const int scheme = gl.setting_mobile_control;
    if (const Joystick* j = g.first<Joystick>(); j && (scheme == 0 || scheme == 1)) {
        draw_sprite(g, touch_sprite::stick_base, 0, j->drawJoyStickPosX, j->drawJoyStickPosY, j->drawJoyStickScaleX,
                    j->drawJoyStickScaleY, j->drawJoyStickTrans);
        draw_sprite(g, touch_sprite::stick_knob, 0, j->drawStickPosX, j->drawStickPosY, j->drawJoyStickScaleX,
                    j->drawJoyStickScaleY, j->drawJoyStickTrans);
        // The name must also fit the current scheme, as both names share this one stick. The
        // outline ignores the control's transparency, so a selected control faded to 0 can still
        // be found.
        if ((scheme == 0 && sel == "Fixed") || (scheme == 1 && sel == "Move"))
            outline_circle(d, j->drawJoyStickPosX, j->drawJoyStickPosY, j->drawJoyStickR);
    }
    const KeyMap* k = g.first<KeyMap>();
    if (!k) return;
    if (scheme == 2) {
        const ImageSize li = touch_image_size(g, touch_sprite::left_key), ri = touch_image_size(g, touch_sprite::right_key);
        // The left key is shifted left by half its scaled width and the right key to the right by
        // half of its own: at x 300, width 100 and scale 1.5, the left sprite is placed at 225.
        draw_sprite(g, touch_sprite::left_key, 0, k->drawLBPosX - li.w * k->drawLBScaleX / 2, k->drawLBPosY,
                    k->drawLBScaleX, k->drawLBScaleY, k->drawLBTrans);
        draw_sprite(g, touch_sprite::right_key, 0, k->drawRBPosX + ri.w * k->drawRBScaleX / 2, k->drawRBPosY,
                    k->drawRBScaleX, k->drawRBScaleY, k->drawRBTrans);
        if (sel == "Left") outline_rect(d, k->drawLBPosX1, k->drawLBPosY1, k->drawLBPosX2, k->drawLBPosY2);
        if (sel == "Right") outline_rect(d, k->drawRBPosX1, k->drawRBPosY1, k->drawRBPosX2, k->drawRBPosY2);
    }
    // Drawn in every scheme, matching step_custom_key, which also accepts presses on the jump
    // buttons in every scheme.
    draw_sprite(g, touch_sprite::big_jump, 0, k->drawBigJumpPosX, k->drawBigJumpPosY, k->drawBigJumpScaleX,
                k->drawBigJumpScaleY, k->drawBigJumpTrans);
    draw_sprite(g, touch_sprite::jump, 0, k->drawJumpPosX, k->drawJumpPosY, k->drawJumpScaleX, k->drawJumpScaleY,
                k->drawJumpTrans);
    if (sel == "BigJump") outline_circle(d, k->drawBigJumpPosX, k->drawBigJumpPosY, k->drawBigJumpR);
    if (sel == "Jump") outline_circle(d, k->drawJumpPosX, k->drawJumpPosY, k->drawJumpR);
}

}  // namespace vk
