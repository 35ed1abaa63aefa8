#pragma once
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The touch controls that live for the whole run. The persistent controller creates one of each at
// start, at depth -1, in this order: KeyMap, Joystick, UIMenuTouchCotrol. Their fields are the ones
// other objects read; their touch handling and drawing are added with the on-screen controls.

// The on-screen buttons: menu key, big-jump and jump buttons, and the left and right keys.
class KeyMap : public Instance {
public:
    KeyMap();
    void create() override;

    bool bForceNotDraw = true;  // hidden: nothing drawn or tested
    bool bMenuMode = false;     // only the menu key works
    double alpha = 0.6;
    double lrScaleX = 0, lrScaleY = 0;
    double bigJumpR = 0, JumpR = 0;
    double rightPosXOffset = 90;
    double menuKeyPosX = 70, menuKeyPosY = 90;
    double menuKeyX1 = 70, menuKeyY1 = 90, menuKeyX2 = 70, menuKeyY2 = 90;
    double leftBtnX = 0, leftBtnY = 0, rightBtnX = 0, rightBtnY = 0;
    double bigJumpPosX = 0, bigJumpPosY = 0, jumpPosX = 0, jumpPosY = 0;
    double jumpCalcPosX = 0;
    double drawBigJumpPosX = -1, drawBigJumpPosY = -1, drawBigJumpScaleX = -1, drawBigJumpScaleY = -1,
           drawBigJumpTrans = -1, drawBigJumpR = -1;
    double drawJumpPosX = -1, drawJumpPosY = -1, drawJumpScaleX = -1, drawJumpScaleY = -1, drawJumpTrans = -1,
           drawJumpR = -1;
    double drawLBPosX = -1, drawLBPosY = -1, drawLBScaleX = -1, drawLBScaleY = -1, drawLBTrans = -1;
    double drawLBPosX1 = -1, drawLBPosY1 = -1, drawLBPosX2 = -1, drawLBPosY2 = -1;
    double drawRBPosX = -1, drawRBPosY = -1, drawRBScaleX = -1, drawRBScaleY = -1, drawRBTrans = -1;
    double drawRBPosX1 = -1, drawRBPosY1 = -1, drawRBPosX2 = -1, drawRBPosY2 = -1;
    bool isMenuPressed = false, isBigJumpPressed = false, isJumpPressed = false, isLeftPressed = false,
         isRightPressed = false;
    // Which jump button was touched last; the movement model cuts the rise while the small one is.
    bool isBigJumpSwitch = false, isJumpSwitch = false;
    int keyMenuStatus = 0, keyBigJumpStatus = 0, keyJumpStatus = 0, leftBtnStatus = 0, rightBtnStatus = 0;

    // The answer for an on-screen trigger name: "BigJump", "Jump", "Left", "Right" held; "Menu"
    // went down this frame; any other name false.
    bool isBtnPressed(const std::string& name) const;
    // True on the menu key's hit rectangle or within a drawn jump button's hit circle.
    bool isPointNotInArea(double x, double y) const;

    void step() override;
    void draw_gui() override;
    // Recomputes the jump buttons' anchors for the window in force.
    void place_jump_buttons();
    // Computes every drawn value (centres, scales, opacities, hit areas) from the layout values.
    void compute_drawn();
};

// Run first in the on-screen buttons' step: a touch press this frame shows the on-screen controls,
// a key or gamepad button press hides them (InputGlobals::onscreen_controls_shown).
void update_onscreen_controls_shown(Game& g);

// A jump just fired. When neither jump button is held, it came from a key or a gamepad: both
// switches are cleared, so the next jumps are full again until a jump button is touched.
void keymap_jump_fired(Game& g);

// The virtual joystick of control schemes 0 and 1.
class Joystick : public Instance {
public:
    Joystick();

    bool bForceNotDraw = true;
    bool bMenuMode = false;
    double joystickPosX = 0, joystickPosY = 0;
    double stickPosX = 0, stickPosY = 0;
    double drawJoyStickPosX = -1, drawJoyStickPosY = -1;
    double drawStickPosX = -1, drawStickPosY = -1;
    double drawJoyStickScaleX = -1, drawJoyStickScaleY = -1;
    double drawJoyStickTrans = -1;
    double drawJoyStickR = -1;
    bool bCheckTapPos = false;  // the stick is held by a touch
    bool bTapByOne = false, bTapByTwo = false;
    double joystickRange = 0;
    double alpha = 0.6;

    // "Left", "Right", "Up" or "Down" give the direction answers; any other name false.
    bool checkJoystickDir(const std::string& name) const;
    bool isLeft() const;
    bool isRight() const;
    bool isUp() const;
    bool isDown() const;

    void create() override;
    void step() override;
    void draw_gui() override;
    // Whether a touch that went down this frame takes hold of the stick; sets bTapByOne/bTapByTwo.
    bool check_tap_in_range();
    // The base's resting centre for the window in force.
    void default_position(double& x, double& y) const;
    // Computes the drawn values from the layout values of the scheme in force.
    void compute_drawn();
    // Lets go of a hold: knob and base back at rest, no touch holding it.
    void release();
};

struct LinePoint {
    double X = 0, Y = 0;
};
// Where the unbounded line through (x1, y1) and (x2, y2) meets the circle: nothing, or two points
// (the same one twice for a tangent), in the order of the line's direction.
std::vector<LinePoint> LineCircleIntersect(double cx, double cy, double r, double x1, double y1, double x2,
                                           double y2);

// The GUI's size factors of the window: its width in pixels / 1920 and its height / 1080.
void window_factors(const Game& g, double& kw, double& kh);

// The start screen's touch control of the save slots.
class UIMenuTouchCotrol : public Instance {
public:
    UIMenuTouchCotrol();

    int bCountHoldOnTimer = 0;  // 10 down to 0 while a finger is down
    bool bHoldOn = false;       // a hold is under way
};

// The touch controls' start-up hook; does nothing. Runs right before the controls are created.
void InitMobileMacro(Game& g);
// Menu mode on the on-screen buttons and the joystick together.
void mobile_key_menu_mode(Game& g, bool on);
// Hides (or shows) the on-screen buttons and the joystick together.
void mobile_key_draw_off(Game& g, bool hide);

}  // namespace vk
