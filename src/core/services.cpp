#include "core/services.hpp"

#include "core/globals.hpp"
#include "core/kind_lookup.hpp"
#include "runtime/kind.hpp"

namespace vk {

CoreServices::CoreServices() {
    loca_text = [](Game& g, const std::string& key) {
        return missing_text(key, g.state<Globals>().setting_loca_text);
    };
    set_window_mode = [](Game& g, int mode) { apply_window_mode(g, mode); };
    create_blending_switch = [](Game& g, double depth, bool on) {
        KindId k = g.kinds.find("alphablending");
        if (k == no_kind) return;
        Instance* i = g.create_kind(k, 0, 0, -1, depth, false);
        if (!i) return;
        if (const FieldDesc* f = g.kinds.find_field(k, "alpha_blending")) f->set(*i, Value(on));
    };
}

void apply_window_mode(Game& g, int mode) {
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
