#pragma once
#include "runtime/game.hpp"

namespace vk {

// Names of the on-screen controls' images.
namespace touch_sprite {
inline constexpr const char* menu_key = "spr_mobile_menu_key";  // 0 idle, 1 pressed, 2 back
inline constexpr const char* big_jump = "spr_mobile_big_jump";  // 0 idle, 1 pressed
inline constexpr const char* jump = "spr_mobile_jump";
inline constexpr const char* left_key = "spr_mobile_left";
inline constexpr const char* right_key = "spr_mobile_right";
inline constexpr const char* stick_base = "spr_joystick_base";
inline constexpr const char* stick_knob = "spr_joystick_stick";
inline constexpr const char* rect_button = "spr_mobile_rect_button";
}  // namespace touch_sprite

struct ImageSize {
    double w = 0, h = 0;
};

void register_touch_sprites(Game& g);
// An image's size in its own pixels; 0 by 0 when it is not registered.
ImageSize touch_image_size(const Game& g, const char* name);

}  // namespace vk
