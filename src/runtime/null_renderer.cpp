/*
 * Hands out texture numbers from 1 upward and remembers only each one's size, reporting 0 by 0 for
 * unknown numbers.
 */
#include "runtime/null_renderer.hpp"

namespace vk {

TextureId NullRenderer::create_texture(int w, int h, const uint8_t*) {
    sizes_[++next_] = {w, h};
    return next_;
}

void NullRenderer::texture_size(TextureId t, int& w, int& h) const {
    auto it = sizes_.find(t);
    if (it == sizes_.end()) {
        w = h = 0;
        return;
    }
    w = it->second.first;
    h = it->second.second;
}

}  // namespace vk
