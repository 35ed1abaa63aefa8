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

// The start-up screens' texts come from the text tables, in the text language and its font, right
// to left where the language runs so. The text of a key, prepared for drawing.
std::string frontend_loca(Game& g, const std::string& key);
// Draws a text centred on (cx, cy) in the language's font, at `scale` or as much smaller as it takes
// to fit the box w x h (wrapped inside w), in the colour and opacity given. Leaves the language's
// font set and the alignment centred.
void frontend_text_in_box(Game& g, const std::string& text, double cx, double cy, double w, double h, double scale,
                          uint32_t colour, double alpha = 1);
// True while the player plays by touch (the on-screen controls are shown): texts then say "tap",
// for keys, pads and the mouse they name those.
bool frontend_touch_wording(Game& g);

}  // namespace vk
