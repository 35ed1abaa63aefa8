// The drawing seam. When the drawing module offers fonts and text, these three functions are the
// only ones that change: submit turns into its aligned, transformed text drawing (and a rectangle
// outline), load_font into its font loading, and the measure into its string width.
#include "loca/loca_draw.hpp"

#include "loca/loca.hpp"

namespace vk {

void loca_draw_submit(Game& g, LocaDrawCall call) {
    LocaState& s = loca(g);
    // The record is for inspection only; it keeps the latest calls.
    if (s.drawn.size() >= s.drawn_limit) s.drawn.erase(s.drawn.begin(), s.drawn.begin() + static_cast<long>(s.drawn.size() / 2));
    s.drawn.push_back(std::move(call));
}

void loca_draw_load_font(Game& g, LocaFont& font) {
    font.face = -1;
    if (font.path.empty() || !g.backend.fonts) return;
    font.face = g.backend.fonts->load(font.path, font.size_px, font.face_index);
    if (font.face < 0) g.log("loca: font file could not be loaded: " + font.path);
}

TextMeasure loca_text_measure(Game& g) {
    LocaState& s = loca(g);
    if (s.measure) return *s.measure;
    return estimate_measure(s.font_aiTalk.size_px);
}

}  // namespace vk
