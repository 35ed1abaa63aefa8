#pragma once
#include "runtime/view.hpp"

namespace vk {

struct InputState;

// Where a window pixel lands on the GUI layer and in the room.
//
// The GUI layer is 1920 by 1080 units stretched over the whole window, on both axes separately:
// no letterbox and no bars. Layouts anchor their items to the GUI's edges in GUI units and scale
// their images by their own aspect factors, so the layer has to reach every edge of any window
// shape (a 2400 by 1080 phone-shaped window shows GUI units 1.25 pixels wide and 1 pixel tall).
// The view camera likewise covers the whole window.
//
// A window of 0 (or fewer) pixels on an axis is taken as 1 pixel, so a minimised window never
// divides by zero.

struct GuiPoint {
    double x = 0, y = 0;
};

// GUI units per window pixel on each axis: 1920 / window width and 1080 / window height.
struct GuiScale {
    double x = 1, y = 1;
};
GuiScale gui_scale(int window_w, int window_h);

GuiPoint window_to_gui(double px, double py, int window_w, int window_h);
GuiPoint gui_to_window(double gx, double gy, int window_w, int window_h);

// Window pixel to room coordinates through the view. The view's rectangle is stretched over the
// window and turned by `angle` degrees about its centre: the camera turns counter-clockwise as
// seen on the screen, so the screen's rightward direction points along (cos a, -sin a) in the room
// (y grows downward) and the room appears turned clockwise. The renderer's projection uses the
// same sense.
GuiPoint window_to_room(double px, double py, int window_w, int window_h, const View& v);
GuiPoint room_to_window(double rx, double ry, int window_w, int window_h, const View& v);

// Fills the mouse's GUI and room positions of `in` from its window position. Runs once per frame,
// right after the devices were read, with the view as the previous frame left it. A disabled view
// stands for the whole room at 1:1 from its top-left corner (room_w by room_h).
void derive_pointer_positions(InputState& in, int window_w, int window_h, const View& v, int room_w,
                              int room_h);

}  // namespace vk
