/*
 * Draws Squid's subtitle text in GUI space at the top or bottom of the screen. draw_subtitle sets
 * font and alignment, lets place_subtitle measure the wrapped text and choose the edge, then draws
 * the outline and the text from that placement. In automatic mode the chosen edge is kept in
 * Globals, so it carries over between frames.
 */
#include "voice/subtitles.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "loca/loca.hpp"
#include "player/player.hpp"
#include "voice/aivl_parent.hpp"

namespace vk {

namespace {

constexpr double gui_w = 1920, gui_h = 1080;

}  // namespace

bool place_subtitle(Game& g, aivl_parent& line, const std::string& text, SubtitlePlacement& out) {
    player* p = g.first<player>();
    if (!p) return false;
    Globals& gl = g.state<Globals>();
    const double s = gl.setting_subtitle_size * 0.9;
    out.scale = s;
    // The line width on screen is wrap times s, 1300 + 300 * s: at size 1, s is 0.9 and the width
    // 1570 GUI units, or about 1744 unscaled.
    out.wrap = (1300 + 600 * s / 2) / s;
    out.outline = 4 * s;
    out.x = gui_w / 2;
    const double h = arab_string_height_ext(g, text, -1, out.wrap) * s;
    const double m = h * 0.5 + 60;

    if (gl.setting_subtitles == 3) {
        if (in_room(g, "AngerManagementRoom")) {
            line.yypos = 1;
        } else {
            const View& v = g.view();
            const double band = (h + 70) * v.h / gui_h;
            // The side flips only when the snail enters the band on the text's own side; between
            // the bands the last side holds, so the text does not flicker.
            if (p->dead == -1 && p->victory == -1 && p->active_time > 30) {
                // A greater y lies lower on screen: the snail in the bottom band sends the text up.
                if (gl.auto_subtitle_target_pos == 1 && p->y > v.y + v.h - band) gl.auto_subtitle_target_pos = 2;
                else if (gl.auto_subtitle_target_pos == 2 && p->y < v.y + band) gl.auto_subtitle_target_pos = 1;
            }
            line.yypos = gl.auto_subtitle_target_pos == 1 ? 1 : 0;
        }
    } else if (gl.setting_subtitles == 1) {
        line.yypos = 1;
    } else {
        line.yypos = 0;
    }
    out.yypos = line.yypos;
    // Kept a margin away from both edges; a text too tall for both margins stands in the middle.
    out.y = m > gui_h - m ? gui_h / 2 : std::clamp(gui_h * line.yypos, m, gui_h - m);
    return true;
}

void draw_subtitle(Game& g, aivl_parent& line, const std::string& text, uint32_t colour) {
    SubtitlePlacement p;
    loca_use_font(g);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    if (!place_subtitle(g, line, text, p)) return;
    const double d = p.outline;
    static constexpr double offsets[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    loca_set_alpha(g, 1);
    loca_set_colour(g, 0);
    // The black copies come first so that the coloured text covers their middle.
    for (const auto& o : offsets)
        arab_draw_text_ext_transformed(g, p.x + o[0] * d, p.y + o[1] * d, text, -1, p.wrap, p.scale, p.scale, 0);
    loca_set_colour(g, colour);
    arab_draw_text_ext_transformed(g, p.x, p.y, text, -1, p.wrap, p.scale, p.scale, 0);
}

}  // namespace vk
