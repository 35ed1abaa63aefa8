#pragma once
#include <cstdint>
#include <string>

#include "runtime/game.hpp"

namespace vk {

class aivl_parent;

// Where a subtitle is drawn this frame, as draw_subtitle works it out.
struct SubtitlePlacement {
    double x = 960, y = 0;  // middle of the text, GUI units
    double scale = 0.9;     // text scale, both directions
    double wrap = 0;        // wrap width, unscaled text units
    double outline = 3.6;   // outline offset, GUI units
    int yypos = 0;          // 0 top, 1 bottom
};

// Chooses the subtitle's edge and measures it, with the side effects of the drawing: reads and
// writes the line's `yypos` and, in automatic placement, `auto_subtitle_target_pos`. False (and
// nothing changed) when no player exists.
bool place_subtitle(Game& g, aivl_parent& line, const std::string& text, SubtitlePlacement& out);

// Draws a subtitle in GUI space for the calling line: `font_aiTalk`, centred, with a black outline
// drawn eight times around it; at the top or bottom edge by `setting_subtitles` (automatic: away
// from the snail). Right-to-left and CJK texts go through the text drawers of the localisation.
// Nothing without a player. From GUI draw only.
void draw_subtitle(Game& g, aivl_parent& line, const std::string& text, uint32_t colour);

}  // namespace vk
