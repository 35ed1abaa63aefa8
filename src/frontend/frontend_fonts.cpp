/*
 * Font and text helpers for the start-up screens, built on the loca module and the drawing module.
 * Texts are looked up by key, and boxed text is drawn with loca's own font, colour and alignment
 * state, which each draw sets again.
 */
#include "frontend/frontend_fonts.hpp"

#include "core/services.hpp"
#include "input/input_globals.hpp"
#include "loca/font_locator.hpp"
#include "loca/loca.hpp"

namespace vk {

namespace {
struct FrontendFonts {
    bool tried = false;
    FontId cjk = no_font;
};
}  // namespace

FontId frontend_cjk_font(Game& g) {
    FrontendFonts& f = g.state<FrontendFonts>();
    // Set before the search, so a search that finds nothing is not repeated and logged again on
    // later calls.
    if (!f.tried) {
        f.tried = true;
        for (const FontLocation& loc : locate_fallback_fonts(g, "zh-CN", ImportMethod::none)) {
            f.cjk = g.draw().font_add(loc.path, 40, loc.face_index);
            if (f.cjk != no_font) break;
        }
        if (f.cjk == no_font) g.log("frontend: no CJK font found; the start-up text uses the default font");
    }
    return f.cjk != no_font ? f.cjk : g.draw().default_font();
}

std::string frontend_text(Game& g, const std::string& key, const char* fallback) {
    const CoreServices& s = services(g);
    std::string text = s.loca_text ? s.loca_text(g, key) : std::string();
    // A result beginning with "!!! " counts as missing, just like an empty one.
    if (text.empty() || text.rfind("!!! ", 0) == 0) return fallback;
    return text;
}

std::string frontend_loca(Game& g, const std::string& key) { return loca_text(g, key); }

void frontend_text_in_box(Game& g, const std::string& text, double cx, double cy, double w, double h, double scale,
                          uint32_t colour, double alpha) {
    loca_use_font(g);
    loca_set_colour(g, colour);
    loca_set_alpha(g, alpha);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, text, w, h, scale, -1, cx, cy, false);
    // Opacity returns to 1 so that later loca text is not faded; the colour stays as set here.
    loca_set_alpha(g, 1);
}

bool frontend_touch_wording(Game& g) { return g.state<InputGlobals>().onscreen_controls_shown; }

}  // namespace vk
