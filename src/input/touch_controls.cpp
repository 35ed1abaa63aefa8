#include "input/touch_controls.hpp"

#include <cmath>

#include "core/globals.hpp"

namespace vk {

KeyMap::KeyMap() {
    Instance::persistent = true;
    depth = -1;
}

void KeyMap::create() {
    const GuiRate& r = game().state<Globals>().ScreenAndGuiRate;
    lrScaleX = 0.6 * r.X;
    lrScaleY = 0.6 * r.Y;
}

bool KeyMap::isBtnPressed(const std::string& name) const {
    if (name == "BigJump") return isBigJumpPressed;
    if (name == "Jump") return isJumpPressed;
    if (name == "Menu") return isMenuPressed;
    if (name == "Left") return isLeftPressed;
    if (name == "Right") return isRightPressed;
    return false;
}

Joystick::Joystick() {
    Instance::persistent = true;
    depth = -1;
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
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    return bCheckTapPos && h > 0.33 * v && h >= 50 && stickPosX > joystickPosX;
}

bool Joystick::isLeft() const {
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
    return bCheckTapPos && h > 0.33 * v && h >= 50 && stickPosX < joystickPosX;
}

bool Joystick::isUp() const {
    double h = std::fabs(stickPosX - joystickPosX), v = std::fabs(stickPosY - joystickPosY);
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
    g.each<KeyMap>([on](KeyMap& k) { k.bMenuMode = on; });
    g.each<Joystick>([on](Joystick& j) { j.bMenuMode = on; });
}

void mobile_key_draw_off(Game& g, bool hide) {
    g.each<KeyMap>([hide](KeyMap& k) { k.bForceNotDraw = hide; });
    g.each<Joystick>([hide](Joystick& j) { j.bForceNotDraw = hide; });
}

}  // namespace vk
