#pragma once
#include <string>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

// The Chinese face of the CJK font collection at 40 pixels, loaded on first use; the default font
// when the collection is not installed (its glyphs then show as boxes).
FontId frontend_cjk_font(Game& g);

// The text of a key in the current language; `fallback` when the language's table lacks it.
std::string frontend_text(Game& g, const std::string& key, const char* fallback);

}  // namespace vk
