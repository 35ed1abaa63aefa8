/*
 * Turns touches into game controls: a menu key, two jump buttons, left and right keys, and a
 * virtual joystick. setting_mobile_control picks the steering: 0 a stick at a fixed place, 1 a
 * stick whose base moves to the finger, 2 the two keys. In KeyMap and Joystick, create sets the
 * base geometry, draw_gui adds the layout settings through compute_drawn, and step tests the
 * touches against those drawn areas, so a step works with the areas of the last draw. isBtnPressed
 * and checkJoystickDir give the results by name.
 */
#include "input/touch_controls.hpp"

#include <cmath>

#include "input/input_globals.hpp"
#include "input/touch_sprites.hpp"
#include "runtime/draw.hpp"
#include "runtime/window.hpp"

namespace vk {

namespace {

struct Layout {
    double offx = 0, offy = 0, trans = 1, scale = 1;
};

Layout joystick_layout(const InputGlobals& gl) {
    switch (gl.setting_mobile_control) {
    case 0: return {gl.CustomKey_Fixed_Joysick_OffsetX, gl.CustomKey_Fixed_Joysick_OffsetY,
                    gl.CustomKey_Fixed_Joysick_Trans, gl.CustomKey_Fixed_Joysick_Scale};
    case 1: return {gl.CustomKey_Moved_Joysick_OffsetX, gl.CustomKey_Moved_Joysick_OffsetY,
                    gl.CustomKey_Moved_Joysick_Trans, gl.CustomKey_Moved_Joysick_Scale};
    default: return {};
    }
}

bool exists_kind(const Game& g, const char* name) {
    KindId k = g.kinds.find(name);
    return k != no_kind && g.first(k) != nullptr;
}

bool has_player(const Game& g) { return exists_kind(g, "player"); }
// Either root of the menu room: the touch root or the list menu's manager.
bool pause_menu_open(const Game& g) { return exists_kind(g, "newMenu_controller") || exists_kind(g, "menu_manager"); }

bool in_circle(double px, double py, double cx, double cy, double r) {
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

bool in_rect(double px, double py, double x1, double y1, double x2, double y2) {
    return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

// The row of bottom controls: the stick's resting height, from the base image.
double bottom_row_y(const Game& g, double kh) {
    // Joystick::default_position uses the same sum; change both together or the buttons and the
    // stick no longer share a line.
    return gui_height - (touch_image_size(g, touch_sprite::stick_base).h / 2 + 44 * kh);
}

void draw_image(Game& g, const char* name, double frame, double x, double y, double sx, double sy, double alpha) {
    SpriteId s = g.sprites.find(name);
    if (s != no_sprite) g.draw().sprite_ext(s, frame, x, y, sx, sy, 0, 0xFFFFFF, alpha);
}

}  // namespace

void window_factors(const Game& g, double& kw, double& kh) {
    // Factors relative to a 1920 x 1080 window: 1280 x 720 gives 2/3 for both. Without a window,
    // or with a side of 0, that side counts as the reference and gives 1.
    const Window* w = g.backend.window.get();
    const int pw = w && w->width() > 0 ? w->width() : 1920, ph = w && w->height() > 0 ? w->height() : 1080;
    kw = pw / 1920.0;
    kh = ph / 1080.0;
}

std::vector<LinePoint> LineCircleIntersect(double cx, double cy, double r, double x1, double y1, double x2,
                                           double y2) {
    // Puts the line's points, start + t * (end - start), into the circle's equation and solves the
    // quadratic for t. The line is endless, so t may lie outside 0 to 1. The smaller t comes
    // first, which makes the second point the one further towards (x2, y2). Centre and start (0,
    // 0), r = 100, end (200, 0): a = 40000, b = 0, c = -10000, t = -0.5 and 0.5, points (-100, 0)
    // and (100, 0).
    const double dx = x1 - cx, dy = y1 - cy, vx = x2 - x1, vy = y2 - y1;
    const double a = vx * vx + vy * vy, b = 2 * (vx * dx + vy * dy), c = dx * dx + dy * dy - r * r;
    const double disc = b * b - 4 * a * c;
    if (a <= 0.00001 || disc < 0) return {};
    // A tangent gives its point twice, so callers see either no points or two.
    if (disc == 0) {
        const double t = -b / (2 * a);
        return {{x1 + t * vx, y1 + t * vy}, {x1 + t * vx, y1 + t * vy}};
    }
    const double sq = std::sqrt(disc), t1 = (-b - sq) / (2 * a), t2 = (-b + sq) / (2 * a);
    return {{x1 + t1 * vx, y1 + t1 * vy}, {x1 + t2 * vx, y1 + t2 * vy}};
}

// ---------------------------------------------------------------- on-screen buttons

KeyMap::KeyMap() {
    Instance::persistent = true;
    depth = -1;
}

void KeyMap::create() {
    Game& g = game();
    const GuiRate& r = g.state<InputGlobals>().ScreenAndGuiRate;
    double kw, kh;
    window_factors(g, kw, kh);
    lrScaleX = 0.6 * r.X;
    lrScaleY = 0.6 * r.Y;
    bigJumpR = touch_image_size(g, touch_sprite::big_jump).w / 2 * r.Y;
    JumpR = touch_image_size(g, touch_sprite::jump).w / 2 * r.Y;
    const ImageSize menu = touch_image_size(g, touch_sprite::menu_key);
    menuKeyX1 = menuKeyPosX - menu.w / 2;
    menuKeyX2 = menuKeyPosX + menu.w / 2;
    menuKeyY1 = menuKeyPosY - menu.h / 2;
    menuKeyY2 = menuKeyPosY + menu.h / 2;
    const double row_x = touch_image_size(g, touch_sprite::stick_base).w / 2 + 90 * kw;
    leftBtnX = row_x + 30 * r.X;
    rightBtnX = row_x + 50 * r.X;
    leftBtnY = rightBtnY = bottom_row_y(g, kh);
    place_jump_buttons();
}

void KeyMap::place_jump_buttons() {
    double kw, kh;
    window_factors(game(), kw, kh);
    // The margins depend on the window's present size, which is why step places the buttons again.
    // The small button sits left by the sum of the radii and lower by their difference, so both
    // bottoms line up: radii 100 and 60 put it 160 left and 40 down, and 40 + 60 = 100.
    bigJumpPosX = gui_width - (bigJumpR + rightPosXOffset * kw);
    bigJumpPosY = bottom_row_y(game(), kh);
    jumpPosX = bigJumpPosX - (bigJumpR + JumpR);
    jumpPosY = bigJumpPosY + (bigJumpR - JumpR);
}

void KeyMap::compute_drawn() {
    Game& g = game();
    const InputGlobals& gl = g.state<InputGlobals>();
    const GuiRate& r = gl.ScreenAndGuiRate;
    drawBigJumpPosX = bigJumpPosX + gl.CustomKey_Big_Jump_OffsetX;
    drawBigJumpPosY = bigJumpPosY + gl.CustomKey_Big_Jump_OffsetY;
    drawBigJumpScaleX = r.X * gl.CustomKey_Big_Jump_Scale;
    drawBigJumpScaleY = r.Y * gl.CustomKey_Big_Jump_Scale;
    drawBigJumpTrans = alpha * gl.CustomKey_Big_Jump_Trans;
    drawBigJumpR = bigJumpR * gl.CustomKey_Big_Jump_Scale;

    // A rate below 1 pulls the small button towards the big one: with radii adding up to 160 and a
    // rate of 0.5 it moves 80 to the right.
    jumpCalcPosX = jumpPosX + (bigJumpR + JumpR) * (1 - r.X);
    drawJumpPosX = jumpCalcPosX + gl.CustomKey_Jump_OffsetX - 30;
    drawJumpPosY = jumpPosY + gl.CustomKey_Jump_OffsetY;
    drawJumpScaleX = r.X * gl.CustomKey_Jump_Scale;
    drawJumpScaleY = r.Y * gl.CustomKey_Jump_Scale;
    drawJumpTrans = alpha * gl.CustomKey_Jump_Trans;
    drawJumpR = JumpR * gl.CustomKey_Jump_Scale;

    // The steering keys count only in scheme 2; in the others step ignores their areas, which may
    // then be old.
    if (gl.setting_mobile_control != 2) return;
    const ImageSize li = touch_image_size(g, touch_sprite::left_key), ri = touch_image_size(g, touch_sprite::right_key);
    drawLBPosX = leftBtnX + gl.CustomKey_Left_Btn_OffsetX;
    drawLBPosY = leftBtnY + gl.CustomKey_Left_Btn_OffsetY;
    drawLBScaleX = lrScaleX * gl.CustomKey_Left_Btn_Scale;
    drawLBScaleY = lrScaleY * gl.CustomKey_Left_Btn_Scale;
    drawLBTrans = alpha * gl.CustomKey_Left_Btn_Trans;
    // The left key reaches from its anchor to the left, the right key to the right, both centred
    // on the anchor's height. A 200 wide image at scale 0.6 with its anchor at 300 covers 180 to
    // 300.
    const double lw = li.w * drawLBScaleX, lh = li.h * drawLBScaleY;
    drawLBPosX1 = drawLBPosX - lw;
    drawLBPosX2 = drawLBPosX;
    drawLBPosY1 = drawLBPosY - lh / 2;
    drawLBPosY2 = drawLBPosY + lh / 2;

    drawRBPosX = rightBtnX + gl.CustomKey_Right_Btn_OffsetX;
    drawRBPosY = rightBtnY + gl.CustomKey_Right_Btn_OffsetY;
    drawRBScaleX = lrScaleX * gl.CustomKey_Right_Btn_Scale;
    drawRBScaleY = lrScaleY * gl.CustomKey_Right_Btn_Scale;
    drawRBTrans = alpha * gl.CustomKey_Right_Btn_Trans;
    const double rw = ri.w * drawRBScaleX, rh = ri.h * drawRBScaleY;
    drawRBPosX1 = drawRBPosX;
    drawRBPosX2 = drawRBPosX + rw;
    drawRBPosY1 = drawRBPosY - rh / 2;
    drawRBPosY2 = drawRBPosY + rh / 2;
}

void update_onscreen_controls_shown(Game& g) {
    const InputState& in = g.input();
    // A touch press shows the controls, a key or pad press hides them, and with neither they stay
    // as they were. The hiding comes last, so it wins when both happen in one frame.
    bool& shown = g.state<InputGlobals>().onscreen_controls_shown;
    for (const TouchPoint& t : in.touch)
        if (t.pressed) shown = true;
    bool key_or_pad = in.any_key_pressed;
    for (const ButtonState& k : in.keys) key_or_pad = key_or_pad || k.pressed;
    for (const GamepadState& p : in.pads)
        for (const ButtonState& b : p.buttons) key_or_pad = key_or_pad || b.pressed;
    if (key_or_pad) shown = false;
}

void KeyMap::draw_gui() {
    Game& g = game();
    // Runs before the return: step reads these areas even while nothing is drawn.
    compute_drawn();
    if (bForceNotDraw || pause_menu_open(g) || !g.state<InputGlobals>().onscreen_controls_shown) return;
    const GuiRate& r = g.state<InputGlobals>().ScreenAndGuiRate;
    draw_image(g, touch_sprite::menu_key, keyMenuStatus, menuKeyPosX, menuKeyPosY, r.X, r.Y, 0.6);
    if (!has_player(g) || bMenuMode) return;
    draw_image(g, touch_sprite::big_jump, keyBigJumpStatus, drawBigJumpPosX, drawBigJumpPosY, drawBigJumpScaleX,
               drawBigJumpScaleY, drawBigJumpTrans);
    draw_image(g, touch_sprite::jump, keyJumpStatus, drawJumpPosX, drawJumpPosY, drawJumpScaleX, drawJumpScaleY,
               drawJumpTrans);
    if (g.state<InputGlobals>().setting_mobile_control != 2) return;
    // The images are centred; the anchors are the keys' inner edges.
    const ImageSize li = touch_image_size(g, touch_sprite::left_key), ri = touch_image_size(g, touch_sprite::right_key);
    draw_image(g, touch_sprite::left_key, leftBtnStatus, drawLBPosX - li.w * drawLBScaleX / 2, drawLBPosY, drawLBScaleX,
               drawLBScaleY, drawLBTrans);
    draw_image(g, touch_sprite::right_key, rightBtnStatus, drawRBPosX + ri.w * drawRBScaleX / 2, drawRBPosY,
               drawRBScaleX, drawRBScaleY, drawRBTrans);
}

void KeyMap::step() {
    Game& g = game();
    // Has to precede the return, so the flag keeps following the input while the buttons sleep.
    update_onscreen_controls_shown(g);
    if (bForceNotDraw || pause_menu_open(g)) {
        // The menu key is a press edge: a press must not stay standing while the buttons sleep (the
        // pause menu it opened would see the pause action held throughout).
        isMenuPressed = false;
        keyMenuStatus = 0;
        return;
    }
    place_jump_buttons();
    const auto& touch = g.input().touch;

    // A press edge: a finger that slides onto the key does not open the menu.
    isMenuPressed = false;
    for (const TouchPoint& t : touch)
        if (t.pressed && in_rect(t.gui_x, t.gui_y, menuKeyX1, menuKeyY1, menuKeyX2, menuKeyY2)) isMenuPressed = true;
    keyMenuStatus = isMenuPressed ? 1 : 0;

    if (!has_player(g) || bMenuMode) return;
    auto held_in_circle = [&](double cx, double cy, double r) {
        if (cx == -1 || cy == -1 || r == -1) return false;
        // Any finger counts, and down is enough: unlike the menu key, a jump button also reacts to
        // a finger that slides onto it.
        for (const TouchPoint& t : touch)
            if (t.down && in_circle(t.gui_x, t.gui_y, cx, cy, r)) return true;
        return false;
    };
    isBigJumpPressed = held_in_circle(drawBigJumpPosX, drawBigJumpPosY, drawBigJumpR);
    keyBigJumpStatus = isBigJumpPressed ? 1 : 0;
    // The switches outlast the press: they name the jump button used last, until the other one is
    // touched or keymap_jump_fired clears them.
    if (isBigJumpPressed) {
        isBigJumpSwitch = true;
        isJumpSwitch = false;
    }
    // Tested after the big button, so with both held the small one's switch wins.
    isJumpPressed = held_in_circle(drawJumpPosX, drawJumpPosY, drawJumpR);
    keyJumpStatus = isJumpPressed ? 1 : 0;
    if (isJumpPressed) {
        isJumpSwitch = true;
        isBigJumpSwitch = false;
    }

    if (g.state<InputGlobals>().setting_mobile_control != 2) {
        isLeftPressed = isRightPressed = false;
        leftBtnStatus = rightBtnStatus = 0;
        return;
    }
    auto held_in_rect = [&](double x1, double y1, double x2, double y2) {
        if (x1 == -1 && x2 == -1) return false;
        for (const TouchPoint& t : touch)
            if (t.down && in_rect(t.gui_x, t.gui_y, x1, y1, x2, y2)) return true;
        return false;
    };
    isLeftPressed = held_in_rect(drawLBPosX1, drawLBPosY1, drawLBPosX2, drawLBPosY2);
    isRightPressed = held_in_rect(drawRBPosX1, drawRBPosY1, drawRBPosX2, drawRBPosY2);
    leftBtnStatus = isLeftPressed ? 1 : 0;
    rightBtnStatus = isRightPressed ? 1 : 0;
}

// True when the point lies on the menu key or a jump button, the reverse of what the name says.
// Joystick::check_tap_in_range uses it to keep the moving stick from starting there. The left and
// right keys are not tested, as that scheme does not use them.
bool KeyMap::isPointNotInArea(double x, double y) const {
    if (in_rect(x, y, menuKeyX1, menuKeyY1, menuKeyX2, menuKeyY2)) return true;
    if (drawBigJumpR != -1 && in_circle(x, y, drawBigJumpPosX, drawBigJumpPosY, drawBigJumpR)) return true;
    return drawJumpR != -1 && in_circle(x, y, drawJumpPosX, drawJumpPosY, drawJumpR);
}

void keymap_jump_fired(Game& g) {
    KeyMap* k = g.first<KeyMap>();
    // While a jump button is held the switches stay; this call clears them only once both buttons
    // are up.
    if (!k || k->isJumpPressed || k->isBigJumpPressed) return;
    k->isJumpSwitch = k->isBigJumpSwitch = false;
}

// Names are compared exactly and an unknown one gives false. Menu follows the press edge, the
// others a held finger.
bool KeyMap::isBtnPressed(const std::string& name) const {
    if (name == "BigJump") return isBigJumpPressed;
    if (name == "Jump") return isJumpPressed;
    if (name == "Menu") return isMenuPressed;
    if (name == "Left") return isLeftPressed;
    if (name == "Right") return isRightPressed;
    return false;
}

// ---------------------------------------------------------------- virtual joystick

Joystick::Joystick() {
    Instance::persistent = true;
    depth = -1;
}

void Joystick::create() {
    joystickRange = touch_image_size(game(), touch_sprite::stick_base).w / 2;
    default_position(joystickPosX, joystickPosY);
    stickPosX = joystickPosX;
    stickPosY = joystickPosY;
}

void Joystick::default_position(double& x, double& y) const {
    double kw, kh;
    window_factors(game(), kw, kh);
    const ImageSize base = touch_image_size(game(), touch_sprite::stick_base);
    x = base.w / 2 + 90 * kw;
    y = gui_height - (base.h / 2 + 44 * kh);
}

// Drops the hold and puts base and stick back to rest together; checkJoystickDir then gives false
// for every name, since each direction needs bCheckTapPos.
void Joystick::release() {
    bCheckTapPos = bTapByOne = bTapByTwo = false;
    default_position(joystickPosX, joystickPosY);
    stickPosX = joystickPosX;
    stickPosY = joystickPosY;
}

bool Joystick::check_tap_in_range() {
    bool answer = false;
    if (drawJoyStickPosX == -1 || drawJoyStickPosY == -1 || drawJoyStickR == -1) return false;
    const int scheme = game().state<InputGlobals>().setting_mobile_control;
    const KeyMap* keys = game().first<KeyMap>();
    const auto& touch = game().input().touch;
    // Only the first two touch slots can take the stick, and only in the frame of the press, so a
    // finger that slides in later does not.
    for (size_t n = 0; n < 2; ++n) {
        const TouchPoint& t = touch[n];
        if (!t.pressed) continue;
        bool& flag = n == 0 ? bTapByOne : bTapByTwo;
        // Scheme 0 wants the press inside the drawn base. Scheme 1 takes a press anywhere except
        // on the KeyMap's menu and jump buttons, so a jump does not drag the stick over.
        if (scheme == 0) {
            flag = in_circle(t.gui_x, t.gui_y, drawJoyStickPosX, drawJoyStickPosY, drawJoyStickR);
            answer = flag;
        } else if (scheme == 1 && !(keys && keys->isPointNotInArea(t.gui_x, t.gui_y))) {
            flag = true;
            answer = true;
        }
    }
    return answer;
}

void Joystick::step() {
    Game& g = game();
    const int scheme = g.state<InputGlobals>().setting_mobile_control;
    if (scheme == 2 || bForceNotDraw || !has_player(g) || bMenuMode) {
        // A hold left standing here would keep steering the snail, and its release would be missed.
        if (bCheckTapPos || bTapByOne || bTapByTwo) release();
        return;
    }
    const Layout lay = joystick_layout(g.state<InputGlobals>());
    const auto& touch = g.input().touch;
    if (check_tap_in_range()) {
        if (scheme == 0) {
            default_position(joystickPosX, joystickPosY);
        } else {
            const TouchPoint& t = bTapByOne ? touch[0] : touch[1];
            // joystickPosX is kept without the layout's offset, which compute_drawn adds again. A
            // tap at 300 with an offset of 40 stores 260 and is drawn at 300, under the finger.
            joystickPosX = t.gui_x - lay.offx;
            joystickPosY = t.gui_y - lay.offy;
        }
        stickPosX = joystickPosX;
        stickPosY = joystickPosY;
        bCheckTapPos = true;
    }
    // Each flag ties the stick to its touch slot, so lifting a finger that does not hold it
    // changes nothing.
    if (bTapByOne && touch[0].released) {
        bCheckTapPos = false;
        bTapByOne = false;
    } else if (bTapByTwo && touch[1].released) {
        bCheckTapPos = false;
        bTapByTwo = false;
    }
    if (bCheckTapPos && (bTapByOne || bTapByTwo)) {
        const TouchPoint& t = bTapByOne ? touch[0] : touch[1];
        stickPosX = t.gui_x - lay.offx;
        stickPosY = t.gui_y - lay.offy;
    } else if (!bCheckTapPos) {
        default_position(joystickPosX, joystickPosY);
        stickPosX = joystickPosX;
        stickPosY = joystickPosY;
    }
    // Keeps the stick on the rim when the finger goes beyond it. The line starts at the centre, so
    // p[1] is the crossing on the finger's side and p[0] the opposite one: a radius of 100 and a
    // finger 250 to the right give 100 to the right.
    if (drawJoyStickR != -1 && std::hypot(stickPosX - joystickPosX, stickPosY - joystickPosY) > drawJoyStickR) {
        auto p = LineCircleIntersect(joystickPosX, joystickPosY, drawJoyStickR, joystickPosX, joystickPosY, stickPosX,
                                     stickPosY);
        if (p.size() == 2) {
            stickPosX = p[1].X;
            stickPosY = p[1].Y;
        }
    }
}

void Joystick::compute_drawn() {
    const InputGlobals& gl = game().state<InputGlobals>();
    const Layout lay = joystick_layout(gl);
    drawJoyStickPosX = joystickPosX + lay.offx;
    drawJoyStickPosY = joystickPosY + lay.offy;
    drawStickPosX = stickPosX + lay.offx;
    drawStickPosY = stickPosY + lay.offy;
    drawJoyStickScaleX = gl.ScreenAndGuiRate.X * lay.scale;
    drawJoyStickScaleY = gl.ScreenAndGuiRate.Y * lay.scale;
    drawJoyStickTrans = alpha * lay.trans;
    drawJoyStickR = joystickRange * lay.scale;
}

void Joystick::draw_gui() {
    Game& g = game();
    compute_drawn();
    if (g.state<InputGlobals>().setting_mobile_control == 2 || bForceNotDraw || !has_player(g) || bMenuMode ||
        !g.state<InputGlobals>().onscreen_controls_shown)
        return;
    draw_image(g, touch_sprite::stick_base, 0, drawJoyStickPosX, drawJoyStickPosY, drawJoyStickScaleX,
               drawJoyStickScaleY, drawJoyStickTrans);
    draw_image(g, touch_sprite::stick_knob, 0, drawStickPosX, drawStickPosY, drawJoyStickScaleX, drawJoyStickScaleY,
               drawJoyStickTrans);
}

bool Joystick::checkJoystickDir(const std::string& name) const {
    if (name == "Left") return isLeft();
    if (name == "Right") return isRight();
    if (name == "Up") return isUp();
    if (name == "Down") return isDown();
    return false;
}

// One direction at a time: left or right beyond about 18.3 degrees from the vertical, up or down
// within it, and nothing while the lean along the deciding axis is under 50 GUI units.
bool Joystick::isRight() const {
    // Leaning 60 right and 100 up is right, as 60 > 33. With 20 right it is up, as 20 < 33. With
    // 40 right it is nothing: too far over for up and short of the 50 that right needs.
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    return bCheckTapPos && h > 0.33 * v && h >= 50 && stickPosX > joystickPosX;
}

bool Joystick::isLeft() const {
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    return bCheckTapPos && h > 0.33 * v && h >= 50 && stickPosX < joystickPosX;
}

bool Joystick::isUp() const {
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    // GUI y grows downwards, so up means a smaller y.
    return bCheckTapPos && h < 0.33 * v && v >= 50 && stickPosY < joystickPosY;
}

bool Joystick::isDown() const {
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    return bCheckTapPos && h < 0.33 * v && v >= 50 && stickPosY > joystickPosY;
}

UIMenuTouchCotrol::UIMenuTouchCotrol() {
    Instance::persistent = true;
    depth = -1;
}

void InitMobileMacro(Game&) {}

void mobile_key_menu_mode(Game& g, bool on) {
    // Menu mode stops the jump buttons, the left and right keys and the stick but keeps the menu
    // key working; a held stick is let go at its next step.
    g.each<KeyMap>([on](KeyMap& k) { k.bMenuMode = on; });
    g.each<Joystick>([on](Joystick& j) { j.bMenuMode = on; });
}

void mobile_key_draw_off(Game& g, bool hide) {
    // Goes further than hiding: while the flag is set, step reads no touches for these controls
    // either, the menu key included.
    g.each<KeyMap>([hide](KeyMap& k) { k.bForceNotDraw = hide; });
    g.each<Joystick>([hide](Joystick& j) { j.bForceNotDraw = hide; });
}

}  // namespace vk
