#pragma once
#include "player/camera.hpp"

namespace vk {

// Cameras that rooms place in place of the game camera. Each derives from `camera_control`, so every
// lookup of the room's camera (the player's, the zones', glitch's, the text objects') finds it; each
// replaces the end step and, like the game camera, writes the runtime's view at the end of every
// frame. Without a player in the room their end step does nothing and the view stays as it was.
//
// The upside-down and brain-room cameras use fixed rates (zoom walk 0.01, zoom easing 0.04,
// following 0.04), take no offsets, locks or boss defeats, and shake without the player's shake
// setting. Their shake lands in the inherited `cam_off_x`, `cam_off_y` and `cam_off_rot`, so
// backgrounds shake with their views too.

// Shows the room upside down: the view's angle is 180 plus the shake rotation.
class camera_control_crazy : public camera_control {
public:
    camera_control_crazy();
    void end_step() override;
};

// Zooms with the snail's horizontal place in the room (2 at the middle, 0.25 at either side, never
// below 0.25) and rests low in the room: every frame the centre is pushed 300 px down (and a little
// right) after its easing, so it settles 7500 px below the followed point or against the lower edge.
class camera_control_brain_room : public camera_control {
public:
    camera_control_brain_room();
    void end_step() override;

    static constexpr double min_zoom = 0.25;
};

// A camera for recording trailers, steered with the mouse and the numeric keypad: the middle button
// held zooms out by 0.5 % per frame, a wheel step down (up) multiplies (divides) the zoom by 1.05;
// keypad plus and minus double and halve the scroll speed; keypad 4 and 6 move the horizontal offset
// by 0.05 of the view, 8 and 5 the vertical one; 7 and 9 freeze the followed point on an axis.
// Zones and other writers of the zoom target have no effect on it. It has offsets and boss defeats
// as the game camera, but no locks or rates of its own.
class camera_control_trailer : public camera_control {
public:
    camera_control_trailer();
    void end_step() override;

    double TRAILER_CAM_ZOOM = 1;
    double TRAILER_CAM_SCROLL_SPEED = 1;  // factor on the zoom walk and on following
    // Offset of the followed point as a share of the view's width and height.
    double TRAILER_CAM_OFFSET_X = 0, TRAILER_CAM_OFFSET_Y = 0;
    bool TRAILER_CAM_FREEZE_X = false, TRAILER_CAM_FREEZE_Y = false;

    // The zoom is kept within these bounds however long the controls are held.
    static constexpr double min_trailer_zoom = 0.01, max_trailer_zoom = 100;

private:
    void read_controls();
};

// Registers the three variants as children of `camera_control`. Part of register_camera.
void register_camera_variants(Game& g);

}  // namespace vk
