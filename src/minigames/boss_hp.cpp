// The bosses' health bars: the big one at the top of the screen, with its ghost of the last
// attempt after a reset, and the small one above a boss in the room.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// The amount is clamped, so hit points below zero or above the maximum stay inside the frame. At
// zero only the background is drawn.
void bar(Draw& d, double x1, double y1, double x2, double y2, double amount, uint32_t back, uint32_t fill) {
    d.set_colour(back);
    d.rectangle(x1, y1, x2, y2, false);
    const double a = std::clamp(amount, 0.0, 1.0);
    if (a > 0) {
        d.set_colour(fill);
        d.rectangle(x1, y1, x1 + (x2 - x1) * a, y2, false);
    }
}

// The remainder with the sign of the dividend.
double mod_signed(double a, double m) { return std::fmod(a, m); }

}  // namespace

// Blinks four frames on and four off while the timer is positive: shown at 4 to 7, hidden at 8 to
// 11.
bool boss_hp_ghost_shown(double t) { return t > 0 && mod_signed(t, 8) >= 4; }
// True only for a timer well below zero, such as -4 to -7, then off for -8 to -11. For zero or a
// positive t the remainder is not positive, so there is no tint.
bool boss_hp_tint_phase(double t) { return mod_signed(-t, 8) >= 4; }

void draw_boss_hp(Game& g, double fraction, BossBar b) {
    double t = 0;
    // The timer counts down once per draw and runs on below zero, which later drives the tint
    // blinking. Without a timer t stays 0 and neither effect shows.
    if (b.new_try_timer) t = (*b.new_try_timer -= 1);
    const double cx = 940 + b.flash * (3 - fx_random(g, 6));
    const double oy = b.flash * (3 - fx_random(g, 6));
    uint32_t col = merge_colour(col_ai_now(g), 0xFFFFFF, b.flash * b.flash * 0.25);
    // Zero down to a third of the hit points, then rising: at a sixth it is 0.5. The small floor
    // avoids dividing by zero.
    const double low = 1 - std::clamp(3 * b.hp / std::max(1e-9, b.hp_max), 0.0, 1.0);
    if (boss_hp_tint_phase(t)) col = merge_colour(col, 0x000064, low);
    Draw& d = g.draw();
    const uint32_t old_colour = d.colour();
    const double old_alpha = d.alpha();
    d.set_alpha(1);
    d.set_colour(0x000000);
    d.rectangle(cx - 410, 10 + oy, cx + 410, 50 + oy, false);
    bar(d, cx - 400, 20 + oy, cx + 400, 40 + oy, fraction, 0x000000, col);
    if (boss_hp_ghost_shown(t))
        bar(d, cx - 400, 20 + oy, cx + 400, 40 + oy, g.state<Globals>().last_boss_hp, 0xFFFFFF, col);
    d.set_colour(old_colour);
    d.set_alpha(old_alpha);
}

void draw_boss_hp_local(Game& g, double x, double y, double flash, double hp, double hp_max) {
    draw_boss_hp_local_color(g, x, y, flash, hp, hp_max, snail_palette(g).col_traps);
}

// The caller's colour is restored at the end, but its alpha is used as it stands.
void draw_boss_hp_local_color(Game& g, double x, double y, double flash, double hp, double hp_max, uint32_t colour) {
    Draw& d = g.draw();
    const uint32_t old_colour = d.colour();
    d.set_colour(merge_colour(colour, 0x000000, 0.5));
    d.rectangle(x - 95, y - 15, x + 95, y + 5, false);
    bar(d, x - 90, y - 10, x + 90, y, hp / std::max(1e-9, hp_max), 0x000000,
        merge_colour(colour, 0xFFFFFF, std::clamp(flash, 0.0, 1.0)));
    d.set_colour(old_colour);
}

}  // namespace vk
