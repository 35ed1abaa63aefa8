#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

class level_transition;

// The three speedrun timers in real seconds: the game (`save_speedrun_timer_game`), the chapter
// and the level. They belong to the save slot, run whether or not they are shown, and start at the
// first counted frame in which the snail moves sideways. Real time is read only here, from the
// game's clock backend.

// Whole seconds: "m:ss" below an hour with two-digit minutes ("00:59", "59:59"), "h:mm:ss" from an
// hour on ("1:00:00", "10:00:05"). A negative or non-finite time reads as 0.
std::string return_timer_string(double seconds);
// The hundredths: "." and two digits (".50").
std::string return_timer_string_ms(double seconds);

// The real seconds since the previous frame, read from the clock once per frame (every caller in
// the same frame gets the same value). When the previous frame was not measured (the first call,
// or frames in which nobody asked), one nominal frame period stands in. Never negative.
double speedrun_real_frame_seconds(Game& g);

// Draws one timer box in the GUI in the packaged default font, the text's bottom-left corner at
// (x, y): a black box at 0.8 alpha reaching the GUI's left edge, the whole seconds at `size` and
// the hundredths at 0.7 size. Returns the drawn width of the text (without the box's margin).
double draw_timer(Game& g, double x, double y, double seconds, double size, double alpha, uint32_t colour);

// The persistent controller's end step (in the rooms where timers count): each timer grows by the
// real frame time once the run has started; before that, a player moving sideways starts it.
void speedrun_advance(Game& g);
// Each step of a fade, before the controller's end step of the same frame, while the run has
// started: the timers lose the real frame time and gain one nominal frame period (never below 0),
// so a fade adds exactly one nominal frame per frame; a fade into `EndGameCredits` sets them back
// to the values they had when the fade began.
void speedrun_transition_adjust(Game& g, const level_transition& t);

// One row of the timer display: which timer, its text's baseline y and its size.
enum class SpeedrunTimer { game, chapter, level };
struct SpeedrunRow {
    SpeedrunTimer timer;
    double y;
    double size;
};
// The rows of the timers whose switches are on, in the order game, chapter, level, each 35 x size
// + 25 below the one before, sizes 1.2, 1.0, 0.8; the first row below the top offset (20, or 42 in
// the credits, plus the menu key's height + 20 in GUI scale). Shared by the live display and the
// split timers of a fade.
std::vector<SpeedrunRow> speedrun_timer_rows(Game& g);
// The top offset the rows start below: 20 (42 in `EndGameCredits`) plus the menu key's height and
// 20 more, in the GUI's vertical scale.
double speedrun_rows_top(Game& g);

// The controller's GUI draw: the live timers (with a player, in the ending credits, in the pause
// menu) and the frame-rate line. Records each live timer's width in the controller.
void speedrun_draw_gui(Game& g);

// The colour of split timers and of timers shown without a player: red 19, green 102, blue 236.
inline constexpr uint32_t speedrun_blue = 19u | (102u << 8) | (236u << 16);

}  // namespace vk
