#pragma once
#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

// The Chinese face of the CJK font collection at 40 pixels, loaded on first use; the default font
// when the collection is not installed (its glyphs then show as boxes).
FontId frontend_cjk_font(Game& g);

}  // namespace vk
