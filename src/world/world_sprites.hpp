// What the world's painted sprites share: a sprite's size, origin and frames, and a grey of the
// white-and-grey pictures that instances tint with their colour. Used while sprites are registered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/sprites.hpp"

namespace vk::world_art {

inline SpriteDef sprite(const std::string& name, int w, int h, double ox, double oy, int frames = 1) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = ox;
    d.yorigin = oy;
    d.frames = frames;
    return d;
}

// v and a are clamped to 0..255.
inline uint32_t grey(int v, int a = 255) {
    const auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

}  // namespace vk::world_art
