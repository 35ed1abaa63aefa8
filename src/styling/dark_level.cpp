/*
 * Switches a room to its darkness colours on user operation 0. The floor stripes come before the
 * styler lookup, so a room without a styler still gets them; stylers are notified last, after the
 * colours are set.
 */
#include "styling/dark_level.hpp"

#include "styling/levelstyler.hpp"
#include "styling/lights.hpp"
#include "styling/wall_lines.hpp"

namespace vk {

void dark_level::user(int n) {
    if (n != 0) return;
    Game& g = game();
    if (!g.exists<light_stripe>()) create_floor_lights(g);
    levelstyler* s = find_levelstyler(g);
    if (!s) return;
    if (Layer* outside = g.layer("OutsideRoom")) outside->bg_colour = s->col_back_in_darkness;
    s->col_back = s->col_back_in_darkness;
    s->col_back_pattern = s->col_back_pattern_in_darkness;
    for (levelstyler* each : g.all<levelstyler>()) each->on_darkness_applied();
}

void register_dark_level(Game& g) { g.kinds.add<dark_level>("dark_level"); }

}  // namespace vk
