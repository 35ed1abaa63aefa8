// The start-up panel of a speedrun: the settings that a run is judged by, shown under the snail's
// start until it moves off.
#include "core/speedrun_startup_stats.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

std::string text_of(Game& g, const std::string& key) { return services(g).loca_text(g, key); }

// The level styler's snail colour, read by name (the styler stands above core); white without one.
uint32_t snail_colour(Game& g) {
    Instance* st = first_named(g, "levelstyler");
    // White also stands in when the styler's kind has no such field.
    if (!st) return 0xFFFFFF;
    const FieldDesc* f = g.kinds.find_field(st->kind(), "col_snail");
    return f ? static_cast<uint32_t>(f->get(*st).real()) : 0xFFFFFF;
}

}  // namespace

// The text keys count from 1 and the setting from 0: 0 gives "menu_difficulty-1", and anything
// above 3 gives "menu_difficulty-4".
std::string difficulty_as_text(Game& g, int difficulty) {
    return text_of(g, "menu_difficulty-" + std::to_string(std::clamp(difficulty, 0, 3) + 1));
}

// Rounds rather than cuts: 0.29 x 100 is stored just below 29 and would otherwise read 28%.
std::string percentage_text(double fraction) { return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%"; }

// A run already under way gets no panel.
void speedrun_startup_stats::create() {
    if (game().state<Globals>().save_speedrun_timer_game > 0) instance_destroy();
}

void speedrun_startup_stats::step() {
    Game& g = game();
    Instance* p = first_named(g, "player");
    // Once alpha is below 1 the second test keeps the fade going, even if the player stops or is
    // gone.
    if ((p && p->hspeed != 0) || image_alpha < 1) {
        image_alpha -= 0.02;
        // Fifty steps of 0.02 reach 0 but for the rounding of the sums.
        if (image_alpha <= 1e-9) instance_destroy();
    }
}

void speedrun_startup_stats::draw() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // Returns before any drawing state is touched, so there is nothing to restore; step() still
    // fades and removes the panel.
    if (!gl.setting_speedrun_timer_game && !gl.setting_speedrun_timer_chapter && !gl.setting_speedrun_timer_level)
        return;
    Draw& d = g.draw();
    // Saved by hand and put back at the end, so a new return between the two would leak the
    // panel's font, alignment and alpha into later drawing.
    const FontId font = d.font();
    const HAlign h = d.halign();
    const VAlign v = d.valign();
    const double alpha = d.alpha();
    font_seam(g).use_text_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::bottom);
    d.set_alpha(image_alpha);
    const uint32_t value = snail_colour(g);
    // Offsets count down from the instance's y. A value sits 30 below its label, the rule 15 below
    // that and the next label 40 further on, so each block takes 85.
    auto text = [&](double dy, const std::string& s, uint32_t colour) {
        d.set_colour(colour);
        services(g).draw_text_in_box(g, s, 400, 25, 1.2, -1, x, y + dy, false);
    };
    auto line = [&](double dy) { draw_rectangle_centered(g, x, y + dy, 400, 4, 0xFFFFFF, image_alpha); };
    text(0, text_of(g, "menu_auto-difficulty"), 0xFFFFFF);
    text(30, text_of(g, gl.save_auto_difficulty ? "menu_on" : "menu_off"), value);
    line(45);
    text(85, text_of(g, "menu_difficulty"), 0xFFFFFF);
    text(115, difficulty_as_text(g, gl.save_difficulty), value);
    line(130);
    text(170, text_of(g, "menu_gamespeed"), 0xFFFFFF);
    text(200, percentage_text(gl.save_game_speed), value);
    line(215);
    // A literal of its own, separate from game_version in the settings file; a new version number
    // has to be entered in both.
    text(255, "V 2.08", 0xFFFFFF);
    d.set_font(font);
    d.set_halign(h);
    d.set_valign(v);
    d.set_alpha(alpha);
    // The colour was not saved, so it ends as white.
    d.set_colour(0xFFFFFF);
}

void register_speedrun_startup_stats(Game& g) { g.kinds.add<speedrun_startup_stats>("speedrun_startup_stats"); }

}  // namespace vk
