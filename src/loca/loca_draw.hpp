#pragma once
#include "loca/loca_state.hpp"

namespace vk {

class Game;

// The drawing seam of the localisation: the only calls through which text reaches the drawing
// module and fonts are loaded into it. Submitting runs in the draw pass; the font load runs at a
// text load. Neither changes the simulation.

// Draws one block of lines (call.text, "\n" between lines, already broken: nothing is wrapped
// again) at (x, y) in the drawing module's current font, colour, opacity and alignment, the lines
// call.spacing apart, or the outline of the box call.width by call.height from (x, y). In the test
// mode (LocaState::measure set, or record_drawn) the call is recorded in LocaState::drawn too.
void loca_draw_submit(Game& g, LocaDrawCall call);
// Frees the drawing module's font that font.font holds (the previous font_aiTalk), then loads
// font.path at font.size_px with font.texture_size pages and adds font.fallbacks to it. font.font
// is no_font when the file did not load. The new font becomes the current font when the previous
// one was current (or none was set), so drawers that never chose a font follow the language.
void loca_draw_load_font(Game& g, LocaFont& font);

}  // namespace vk
