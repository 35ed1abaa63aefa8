#pragma once
// What the bosses' and the gun's painted images share: a grey of a given value and alpha, and a
// sprite centred on its origin.
#include <algorithm>
#include <cstdint>

#include "runtime/sprites.hpp"

namespace vk::sprite_paint {

inline constexpr float pi_f = 3.14159265f;

inline uint32_t grey(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

inline SpriteDef centred(const char* name, int w, int h, int frames, MaskShape m = MaskShape::box) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    d.mask = m;
    return d;
}

}  // namespace vk::sprite_paint
