#include "frontend/frontend_fonts.hpp"

#include "core/services.hpp"
#include "loca/font_locator.hpp"

namespace vk {

namespace {
struct FrontendFonts {
    bool tried = false;
    FontId cjk = no_font;
};
}  // namespace

FontId frontend_cjk_font(Game& g) {
    FrontendFonts& f = g.state<FrontendFonts>();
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
    if (text.empty() || text.rfind("!!! ", 0) == 0) return fallback;
    return text;
}

}  // namespace vk
