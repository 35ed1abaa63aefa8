#pragma once

namespace vk {

inline constexpr double gui_width = 1920, gui_height = 1080;

// The view camera: the part of the room shown in the window.
struct View {
    double x = 0, y = 0;       // top-left in room pixels
    double w = 1920, h = 1080; // size in room pixels
    double angle = 0;          // degrees
    bool enabled = true;

    double centre_x() const { return x + w / 2; }
    double centre_y() const { return y + h / 2; }
};

}  // namespace vk
