/*
 * Supplies the defaults for the CoreServices hooks that have no initialiser in the struct, plus
 * the two helpers they use. The constructor assigns them first and a subsystem may replace them
 * later, so none is empty, which matters because calling an empty std::function throws. The
 * lambdas capture nothing and work on the Game they are given.
 */
#include "core/services.hpp"

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"

namespace vk {

CoreServices::CoreServices() {
    loca_text = [](Game& g, const std::string& key) {
        return missing_text(key, g.state<Globals>().setting_loca_text);
    };
    arab_draw_text_ext_transformed = [](Game& g, double x, double y, const std::string& text, double sep,
                                        double width, double xs, double ys, double angle) {
        g.draw().text_ext_transformed(x, y, text, sep, width, xs, ys, angle);
    };
    arab_string_width_ext = [](Game& g, const std::string& text, double sep, double width) {
        return g.draw().string_width_ext(text, sep, width);
    };
    arab_string_height_ext = [](Game& g, const std::string& text, double sep, double width) {
        return g.draw().string_height_ext(text, sep, width);
    };
    draw_text_in_box = [](Game& g, const std::string& text, double box_w, double box_h, double scale, double sep,
                          double x, double y, bool outline) {
        Draw& d = g.draw();
        // The wrap width is in unscaled units: a box 300 wide at scale 0.5 wraps at 600, which
        // draws as 300. A scale of 0 or less skips the division.
        d.text_ext_transformed(x, y, text, sep, scale > 0 ? box_w / scale : box_w, scale, scale, 0);
        if (!outline) return;
        // x is the anchor of the alignment, not the left edge: at x 400 with a 200 wide box, left
        // is 300 when centred and 200 when right-aligned.
        double left = x - (d.halign() == HAlign::center ? box_w / 2 : d.halign() == HAlign::right ? box_w : 0);
        double top = y - (d.valign() == VAlign::middle ? box_h / 2 : d.valign() == VAlign::bottom ? box_h : 0);
        d.rectangle(left, top, left + box_w, top + box_h, true);
    };
    set_window_mode = [](Game& g, int mode) { apply_window_mode(g, mode); };
    create_blending_switch = [](Game& g, double depth, bool on) {
        // Looked up on each call, so the kind may be registered after this constructor has run.
        KindId k = g.kinds.find("alphablending");
        if (k == no_kind) return;
        Instance* i = g.create_kind(k, 0, 0, -1, depth, false);
        if (!i) return;
        if (const FieldDesc* f = g.kinds.find_field(k, "alpha_blending")) f->set(*i, Value(on));
    };
}

void apply_window_mode(Game& g, int mode) {
    // Stored before the window check, so the setting is kept even when there is no window.
    g.state<Globals>().setting_window_mode = mode;
    Window* w = g.backend.window.get();
    if (!w) return;
    switch (mode) {
    case 0: w->set_fullscreen(true); break;
    case 1:
        w->set_fullscreen(false);
        w->set_size(w->display_width(), w->display_height());
        w->set_position(0, 0);
        break;
    case 3:
        w->set_fullscreen(false);
        // A 1920 by 1080 display gives a window of 1536 by 864 at (192, 108), which leaves equal
        // margins on opposite sides.
        w->set_size(static_cast<int>(w->display_width() * 0.8), static_cast<int>(w->display_height() * 0.8));
        w->set_position(static_cast<int>(w->display_width() * 0.1), static_cast<int>(w->display_height() * 0.1));
        break;
    default: break;
    }
}

std::string missing_text(const std::string& key, const std::string& language) {
    return "!!! " + key + " (" + language + ") !!!";
}

}  // namespace vk
