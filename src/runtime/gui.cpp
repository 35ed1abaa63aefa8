/*
 * Converts points between window pixels, GUI units and room coordinates with stateless functions,
 * each mapping paired with its inverse. The GUI pair shares one scale; the room pair goes through
 * the view's centre, size and angle. Once per frame the last function applies both forward
 * mappings to the mouse's window position and stores the results in the input state.
 */
#include "runtime/gui.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/input_state.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

double axis(int pixels) { return static_cast<double>(std::max(pixels, 1)); }

}  // namespace

GuiScale gui_scale(int window_w, int window_h) {
    return {gui_width / axis(window_w), gui_height / axis(window_h)};
}

GuiPoint window_to_gui(double px, double py, int window_w, int window_h) {
    GuiScale s = gui_scale(window_w, window_h);
    return {px * s.x, py * s.y};
}

GuiPoint gui_to_window(double gx, double gy, int window_w, int window_h) {
    GuiScale s = gui_scale(window_w, window_h);
    return {gx / s.x, gy / s.y};
}

GuiPoint window_to_room(double px, double py, int window_w, int window_h, const View& v) {
    // Offset from the window's centre in room units, before the turn.
    double dx = (px / axis(window_w) - 0.5) * v.w;
    double dy = (py / axis(window_h) - 0.5) * v.h;
    double c = std::cos(v.angle * deg), s = std::sin(v.angle * deg);
    // At 90 degrees c is 0 and s is 1, so an offset of (10, 0) lands at (centre x, centre y - 10),
    // which is up in the room.
    return {v.centre_x() + dx * c + dy * s, v.centre_y() - dx * s + dy * c};
}

GuiPoint room_to_window(double rx, double ry, int window_w, int window_h, const View& v) {
    double ox = rx - v.centre_x(), oy = ry - v.centre_y();
    double c = std::cos(v.angle * deg), s = std::sin(v.angle * deg);
    // The inverse turn of window_to_room.
    double dx = ox * c - oy * s;
    double dy = ox * s + oy * c;
    // A zero view size would divide by zero here; with 1 instead, a room point at the centre still
    // maps to mid-window.
    double w = v.w != 0 ? v.w : 1, h = v.h != 0 ? v.h : 1;
    return {(dx / w + 0.5) * axis(window_w), (dy / h + 0.5) * axis(window_h)};
}

void derive_pointer_positions(InputState& in, int window_w, int window_h, const View& v, int room_w,
                              int room_h) {
    GuiPoint g = window_to_gui(in.mouse_window_x, in.mouse_window_y, window_w, window_h);
    in.mouse_gui_x = g.x;
    in.mouse_gui_y = g.y;
    View shown = v;
    // The replacement also drops the disabled view's angle.
    if (!v.enabled) shown = View{0, 0, static_cast<double>(room_w), static_cast<double>(room_h), 0, false};
    GuiPoint r = window_to_room(in.mouse_window_x, in.mouse_window_y, window_w, window_h, shown);
    in.mouse_room_x = r.x;
    in.mouse_room_y = r.y;
}

}  // namespace vk
