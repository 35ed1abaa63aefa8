#include "player/camera_variants.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"

namespace vk {

namespace {

double ease(double value, double goal, double f) { return value + (goal - value) * f; }

// The game camera's rates at their defaults, which the fixed-rate variants keep.
constexpr double fixed_zoom_walk = 0.01, fixed_zoom_ease = 0.04, fixed_follow = 0.04;

}  // namespace

// ---------------------------------------------------------------- upside down

camera_control_crazy::camera_control_crazy() {
    camx = 0;
    camy = 0;
    cam_angle = 180;
}

void camera_control_crazy::end_step() {
    Instance* p = find_player();
    if (!p) return;
    follow_point(p->x, p->y);
    bubble_look_ahead(*p);
    pull_toward_dance(*p);
    first_setup();
    clamp_target();
    zoom_toward_target(fixed_zoom_walk, fixed_zoom_ease);
    follow(fixed_follow);
    catch_up(*p);
    size_from_zoom();
    clamp_centre();
    centre_when_zoomed_out();
    roll_shake(screenshake(game()));
    apply_view();
}

// ---------------------------------------------------------------- brain room

camera_control_brain_room::camera_control_brain_room() {
    camx = 0;
    camy = 0;
}

void camera_control_brain_room::end_step() {
    Instance* p = find_player();
    if (!p) return;
    const double W = room_w();
    const double q = W > 0 ? std::abs(p->x / W - 0.5) : 0;
    // 2 at the room's middle, 0.25 at either side; a snail beyond a side wall would take it lower,
    // toward a view of nothing, so it stops there.
    cam_zoom_target = std::max(min_zoom, 2 - 3.5 * q);
    const double push_x = 0.1 * q, push_y = 300;

    follow_point(p->x, p->y);
    first_setup();
    clamp_target();
    zoom_toward_target(fixed_zoom_walk, fixed_zoom_ease);
    // A glitch jolt may have taken the zoom below the floor; it comes back at once.
    cam_zoom_linear = std::max(min_zoom, cam_zoom_linear);
    cam_zoom = std::max(min_zoom, cam_zoom);
    follow(fixed_follow);
    size_from_zoom();
    // The pushes carry over from frame to frame: the centre settles where 4 % of its distance to
    // the followed point equals the push, 7500 px below it, so the view rests on the lower edge.
    camx += push_x;
    camy += push_y;
    clamp_centre();
    roll_shake(screenshake(game()));
    apply_view();
}

// ---------------------------------------------------------------- trailer

camera_control_trailer::camera_control_trailer() = default;

void camera_control_trailer::read_controls() {
    const InputState& in = game().input();
    if (in.mouse[2].down) TRAILER_CAM_ZOOM *= 1.005;
    for (int i = 0; i < in.wheel_down; ++i) TRAILER_CAM_ZOOM *= 1.05;
    for (int i = 0; i < in.wheel_up; ++i) TRAILER_CAM_ZOOM /= 1.05;
    TRAILER_CAM_ZOOM = std::clamp(TRAILER_CAM_ZOOM, min_trailer_zoom, max_trailer_zoom);
    cam_zoom_target = TRAILER_CAM_ZOOM;

    // Numeric keypad, by virtual-key code.
    if (in.key_pressed(107)) TRAILER_CAM_SCROLL_SPEED *= 2;
    if (in.key_pressed(109)) TRAILER_CAM_SCROLL_SPEED /= 2;
    if (in.key_pressed(100)) TRAILER_CAM_OFFSET_X -= 0.05;
    if (in.key_pressed(102)) TRAILER_CAM_OFFSET_X += 0.05;
    if (in.key_pressed(101)) TRAILER_CAM_OFFSET_Y += 0.05;
    if (in.key_pressed(104)) TRAILER_CAM_OFFSET_Y -= 0.05;
    if (in.key_pressed(103)) TRAILER_CAM_FREEZE_X = !TRAILER_CAM_FREEZE_X;
    if (in.key_pressed(105)) TRAILER_CAM_FREEZE_Y = !TRAILER_CAM_FREEZE_Y;
}

void camera_control_trailer::end_step() {
    Game& g = game();
    Instance* p = find_player();
    if (!p) return;
    read_controls();

    cam_offset_x = ease(cam_offset_x, cam_target_offset_x, 0.05);
    cam_offset_y = ease(cam_offset_y, cam_target_offset_y, 0.05);

    const double kept_x = targetx, kept_y = targety;
    if (Instance* defeat = first_named(g, "destroyed_boss_parent")) {
        follow_point(defeat->x + cam_offset_x, defeat->y + cam_offset_y);
        if (TRAILER_CAM_FREEZE_X) targetx = kept_x;
        if (TRAILER_CAM_FREEZE_Y) targety = kept_y;
        bossbode = true;
    } else if (!bossbode) {
        follow_point(p->x + cam_offset_x, p->y + cam_offset_y);
        if (TRAILER_CAM_FREEZE_X) targetx = kept_x;
        if (TRAILER_CAM_FREEZE_Y) targety = kept_y;
        // On a frozen vertical axis the look-ahead still adds to the frozen value.
        bubble_look_ahead(*p);
        // Unfrozen axes follow the snail plus a share of the view, without the room-centre pull,
        // the zone offsets or the look-ahead.
        if (!TRAILER_CAM_FREEZE_X) targetx = p->x + TRAILER_CAM_OFFSET_X * camw;
        if (!TRAILER_CAM_FREEZE_Y) targety = p->y + TRAILER_CAM_OFFSET_Y * camh;
    }

    pull_toward_dance(*p);
    first_setup();
    clamp_target();
    zoom_toward_target(fixed_zoom_walk * TRAILER_CAM_SCROLL_SPEED, fixed_zoom_ease);
    // Past a whole step per frame the centre would overshoot and swing; it lands on the point.
    follow(std::min(1.0, fixed_follow * TRAILER_CAM_SCROLL_SPEED));
    catch_up(*p);
    size_from_zoom();
    clamp_centre();
    roll_shake(screenshake(g) * g.state<Globals>().setting_screenshake);
    apply_view();
}

void register_camera_variants(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<camera_control_crazy, camera_control>("camera_control_crazy");
    k.add<camera_control_brain_room, camera_control>("camera_control_brain_room");
    k.add<camera_control_trailer, camera_control>("camera_control_trailer");
    using T = camera_control_trailer;
    k.field("TRAILER_CAM_ZOOM", &T::TRAILER_CAM_ZOOM);
    k.field("TRAILER_CAM_SCROLL_SPEED", &T::TRAILER_CAM_SCROLL_SPEED);
    k.field("TRAILER_CAM_OFFSET_X", &T::TRAILER_CAM_OFFSET_X);
    k.field("TRAILER_CAM_OFFSET_Y", &T::TRAILER_CAM_OFFSET_Y);
    k.field("TRAILER_CAM_FREEZE_X", &T::TRAILER_CAM_FREEZE_X);
    k.field("TRAILER_CAM_FREEZE_Y", &T::TRAILER_CAM_FREEZE_Y);
}

}  // namespace vk
