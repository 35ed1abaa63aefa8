#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/instance.hpp"

namespace vk {

using RoomId = int32_t;
inline constexpr RoomId no_room = -1;

// A sprite drawn on a room layer without an instance behind it.
struct LayerElement {
    int32_t id = 0;
    SpriteId sprite = no_sprite;
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFF;
    double alpha = 1;
    double frame = 0, frame_speed = 0;  // frames per frame
};

struct Layer {
    LayerId id = -1;
    std::string name;
    double depth = 0;
    bool visible = true;
    // A background layer fills the view with its colour (and sprite, when set) before the
    // instances deeper than it.
    bool background = false;
    uint32_t bg_colour = 0;
    double bg_alpha = 1;
    SpriteId bg_sprite = no_sprite;
    bool bg_htiled = false, bg_vtiled = false;
    std::vector<LayerElement> elements;
};

struct LayerDef {
    std::string name;
    double depth = 0;
    bool visible = true;
    bool background = false;
    uint32_t bg_colour = 0;
    bool operator==(const LayerDef&) const = default;
};

// One instance a room places at its start.
struct PlacedInstance {
    std::string kind;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFF;
    std::string layer;  // empty: the room's default instance layer
    int config = -1;    // room configuration entry (0 and up), -1 for none
    bool operator==(const PlacedInstance&) const = default;
};

// A room as content describes it. The room order is data; a room's index in it is its number.
struct RoomDef {
    std::string name;
    int width = 1920, height = 1080;
    std::vector<LayerDef> layers;
    std::vector<PlacedInstance> instances;
    bool set_aside = false;  // kept when left (resumed as left when entered again)
    uint32_t background_colour = 0;
    // Views: when enabled the camera shows view_w x view_h of the room.
    bool view_enabled = true;
    int view_w = 1920, view_h = 1080;
    bool operator==(const RoomDef&) const = default;
};

}  // namespace vk
