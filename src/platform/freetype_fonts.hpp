#pragma once
#include <memory>

#include "runtime/font_raster.hpp"

namespace vk {

// The FreeType rasterizer: the one used by the window and by headless runs alike, so text measures
// the same everywhere. Glyphs are hinted lightly and rendered as 8-bit coverage.
std::shared_ptr<FontRasterizer> make_freetype_rasterizer();

}  // namespace vk
