#pragma once
#include "runtime/game.hpp"

namespace vk {

class camera_control;

// Zoom zones: placed areas (60 by 60 px per unit of scale, from the placed corner) that, in every
// frame of overlap with the snail, hand their zoom and offsets to the room's camera as its targets.
// The targets stay in force after the snail leaves, until another zone or writer changes them; the
// zones touch neither the camera's locks nor its rates. Room code may set any of the three fields
// after creation. The zones are invisible in play.
//
// `cam_zoom_100` is the base kind; its children run its creation and then set only `zoom`.
class cam_zoom_100 : public Instance {
public:
    cam_zoom_100();

    double zoom = 1;
    double cam_target_offset_x = 0, cam_target_offset_y = 0;

    void create() override;
    // Registers the contact with the snail when setup ran before the `player` kind existed.
    void room_start() override;
    // The collision operation with `player`: runs after the frame's motion, before the end steps.
    void touch_player(Instance& player);
};

// Shows a little more of the room than zoom 1 (1.2, the kind's name notwithstanding).
class cam_zoom_130 : public cam_zoom_100 {
public:
    void create() override;
};
class cam_zoom_95 : public cam_zoom_100 {
public:
    void create() override;
};
class cam_zoom_90 : public cam_zoom_100 {
public:
    void create() override;
};
class cam_zoom_80 : public cam_zoom_100 {
public:
    void create() override;
};
class cam_zoom_70 : public cam_zoom_100 {
public:
    void create() override;
};

// Registers the zone kinds, their sprite and fields, and their contact with `player` when that kind
// is registered. Part of register_camera.
void register_camera_zones(Game& g);

// Registers the zones' collision operation with `player` once, when the kind exists; true when it is
// (or was already) registered. Runs at setup or at a zone's room start, never inside a frame phase
// that iterates the collision operations.
bool register_zone_contact(Game& g);

}  // namespace vk
