#pragma once
#include "loca/loca_state.hpp"

namespace vk {

class Game;

// The drawing seam of the localisation: the only calls through which text reaches the screen and
// fonts reach the drawing module. They run in the draw pass (the font load at a text load) and
// never change the simulation. Until the drawing module offers text drawing, the calls are
// recorded in LocaState::drawn.

// Draws one block of lines (call.text, "\n" between lines) aligned as a whole at (x, y), or the
// outline of a box.
void loca_draw_submit(Game& g, LocaDrawCall call);
// Hands the chosen font to the drawing module (which frees the previous one).
void loca_draw_load_font(Game& g, LocaFont& font);

}  // namespace vk
