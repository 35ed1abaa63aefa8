// The text drawers and measurers that every wrapping text goes through, and box fitting. They plan
// the lines here, measured in the current font, and hand each block to the drawing seam, which
// draws it in the drawing module's current font, colour and alignment.
#include <algorithm>

#include "loca/loca.hpp"
#include "loca/loca_draw.hpp"
#include "loca/utf8.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// Newlines go between lines only, so three lines give two newlines and an empty list gives an
// empty string.
std::string join_lines(const std::vector<std::u32string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += utf8_encode(lines[i]);
    }
    return out;
}

// Looks the layout up by font, size limits, mode and text, and runs plan_text only on a miss. The
// plan is returned by value, so a caller's copy does not depend on what later happens to the cache
// entry.
TextPlan plan(Game& g, const std::string& text, double separation, double width, bool step_plus_separation = false) {
    LocaState& s = loca(g);
    TextLayoutKey key;
    // When this is false the font gives no usable key, so the plan is made anew on each call and
    // never stored.
    const bool keyed = loca_text_measure_font(g, key.font, key.font_revision);
    if (keyed) {
        key.width = width;
        key.separation = separation;
        key.rtl = s.arabLineBreakModeEnabled;
        // Part of the key because the same text, width and separation can be laid out with either
        // stepping rule, and the two plans must not be mixed.
        key.step_plus_separation = step_plus_separation;
        key.text = text;
        if (const TextPlan* p = s.plan_cache.find(key)) return *p;
    }
    TextPlan p = plan_text(utf8_decode(text), separation, width, s.arabLineBreakModeEnabled, loca_text_measure(g),
                           &s.line_break_cache, step_plus_separation);
    if (keyed) s.plan_cache.add(std::move(key), p);
    return p;
}

// Turns each block into one draw call. Alignment, colour and alpha are read from the drawing state
// here, so a caller has to set them before it draws.
void submit_plan(Game& g, const TextPlan& p, double x, double y, double xscale, double yscale, double angle) {
    const Draw& d = g.draw();
    for (const TextBlock& b : p.blocks) {
        if (b.lines.empty()) continue;
        LocaDrawCall c;
        c.text = join_lines(b.lines);
        // Only dy grows with the scale, while dy_fixed is added as it is. With y 100, dy 40,
        // xscale 0.5 and dy_fixed 10 the block lands at 100 + 20 + 10 = 130.
        c.x = x;
        // Pieces step down along the y axis whatever the angle; the x scale sets the step, as
        // callers pass equal scales.
        c.y = y + b.dy * xscale + b.dy_fixed;
        c.xscale = xscale;
        c.yscale = yscale;
        c.angle = angle;
        c.spacing = b.spacing;
        c.width = b.width;
        c.height = b.height;
        c.halign = d.halign();
        c.valign = d.valign();
        c.colour = d.colour();
        c.alpha = d.alpha();
        loca_draw_submit(g, std::move(c));
    }
}

}  // namespace

// Switches the line-break mode and empties all three caches, even when the mode stays the same, so
// that no layout made before the call is used after it.
void arab_text_ext_ini_and_set_active(Game& g, bool on) {
    LocaState& s = loca(g);
    s.arabLineBreakModeEnabled = on;
    s.line_break_cache.clear();
    s.plan_cache.clear();
    s.fit_cache.clear();
}

void arab_draw_text_ext(Game& g, double x, double y, const std::string& text, double separation, double width) {
    arab_draw_text_ext_transformed(g, x, y, text, separation, width, 1, 1, 0);
}

void arab_draw_text_ext_transformed(Game& g, double x, double y, const std::string& text, double separation,
                                    double width, double xscale, double yscale, double angle) {
    submit_plan(g, plan(g, text, separation, width), x, y, xscale, yscale, angle);
}

// Differs from arab_draw_text_ext_transformed only in passing true for step_plus_separation.
void arab_draw_text_ext_transformed_2(Game& g, double x, double y, const std::string& text, double separation,
                                      double width, double xscale, double yscale, double angle) {
    submit_plan(g, plan(g, text, separation, width, true), x, y, xscale, yscale, angle);
}

// Height before any scaling. It takes the same plan as arab_draw_text_ext_transformed, so
// measuring and then drawing with equal arguments costs one layout when the font can be keyed.
double arab_string_height_ext(Game& g, const std::string& text, double separation, double width) {
    return plan(g, text, separation, width).height;
}

double arab_string_width_ext(Game& g, const std::string& text, double separation, double width) {
    return plan(g, text, separation, width).width;
}

// Calls the right-to-left breaker whatever arabLineBreakModeEnabled says. It goes round the plan
// cache and shares only the line-break cache.
std::string arab_internal_insert_line_breaks_manually(Game& g, const std::string& text, double width) {
    LocaState& s = loca(g);
    return utf8_encode(break_rtl_lines(utf8_decode(text), width, loca_text_measure(g), &s.line_break_cache));
}

// Finds a scale and wrap width for the box, then draws through the usual wrapped path. The fit has
// a cache of its own, whose key also holds the box height and the start scale, so a change in
// either gives a new fit.
void draw_text_in_box(Game& g, const std::string& text, double box_w, double box_h, double start_scale,
                      double separation, double x, double y, bool draw_outline) {
    LocaState& s = loca(g);
    TextLayoutKey key;
    const bool keyed = loca_text_measure_font(g, key.font, key.font_revision);
    const BoxFit* known = nullptr;
    if (keyed) {
        key.width = box_w;
        key.height = box_h;
        key.scale = start_scale;
        key.separation = separation;
        key.rtl = s.arabLineBreakModeEnabled;
        key.text = text;
        known = s.fit_cache.find(key);
    }
    // Copied out of the cache, so the fit does not hang on the cached entry during the drawing
    // that follows.
    const BoxFit fit = known ? *known
                             : fit_text_in_box(utf8_decode(text), box_w, box_h, start_scale, separation,
                                               s.arabLineBreakModeEnabled, loca_text_measure(g), &s.line_break_cache);
    if (keyed && !known) s.fit_cache.add(std::move(key), fit);
    arab_draw_text_ext_transformed(g, x, y, text, separation, fit.wrap_width, fit.scale, fit.scale, 0);
    if (!draw_outline) return;
    const Draw& d = g.draw();
    LocaDrawCall c;
    c.kind = LocaDrawCall::outline;
    // Turns the text's anchor into the box's top left corner. With x 500 and a box 200 wide the
    // left edge is 400 for centred text, 300 for right-aligned text and 500 otherwise; the y axis
    // works the same way.
    c.x = x - (d.halign() == TextHAlign::center ? box_w / 2 : d.halign() == TextHAlign::right ? box_w : 0);
    c.y = y - (d.valign() == TextVAlign::middle ? box_h / 2 : d.valign() == TextVAlign::bottom ? box_h : 0);
    c.width = box_w;
    c.height = box_h;
    c.halign = d.halign();
    c.valign = d.valign();
    c.colour = d.colour();
    c.alpha = d.alpha();
    loca_draw_submit(g, std::move(c));
}

// Builds a single block by hand instead of calling plan, so nothing is cached. Only the block is
// filled in, which is enough because submit_plan reads nothing else from the plan.
void loca_draw_text_plain(Game& g, double x, double y, const std::string& text, double xscale, double yscale,
                          double angle) {
    TextMeasure m = loca_text_measure(g);
    TextPlan p;
    p.blocks.push_back({});
    TextBlock& b = p.blocks.back();
    b.lines = wrap_lines(utf8_decode(text), -1, m);
    b.spacing = m.line_height;
    // The block is as wide as its widest line and as high as its line count times the line height:
    // three lines of 20 give 60.
    for (const auto& l : b.lines) b.width = std::max(b.width, m.width(l));
    b.height = b.spacing * static_cast<double>(b.lines.size());
    submit_plan(g, p, x, y, xscale, yscale, angle);
}

// Splits the text as loca_draw_text_plain does, so the result is the width of the block drawn
// there at scale 1.
double loca_string_width(Game& g, const std::string& text) {
    TextMeasure m = loca_text_measure(g);
    double w = 0;
    for (const auto& l : wrap_lines(utf8_decode(text), -1, m)) w = std::max(w, m.width(l));
    return w;
}

void loca_set_halign(Game& g, TextHAlign a) { g.draw().set_halign(a); }
void loca_set_valign(Game& g, TextVAlign a) { g.draw().set_valign(a); }
void loca_set_colour(Game& g, uint32_t colour) { g.draw().set_colour(colour); }
void loca_set_alpha(Game& g, double alpha) { g.draw().set_alpha(alpha); }

}  // namespace vk
