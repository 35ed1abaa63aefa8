// The drawing seam: text blocks, box outlines and the measure go to the drawing module (Draw);
// fonts are loaded through it.
#include "loca/loca_draw.hpp"

#include "loca/loca.hpp"
#include "runtime/draw.hpp"
#include "runtime/font.hpp"

namespace vk {

void loca_draw_submit(Game& g, LocaDrawCall call) {
    LocaState& s = loca(g);
    Draw& d = g.draw();
    if (call.kind == LocaDrawCall::outline) {
        d.rectangle(call.x, call.y, call.x + call.width, call.y + call.height, true);
    } else if (call.xscale == 1 && call.yscale == 1 && call.angle == 0) {
        d.text_ext(call.x, call.y, call.text, call.spacing, -1);
    } else {
        d.text_ext_transformed(call.x, call.y, call.text, call.spacing, -1, call.xscale, call.yscale, call.angle);
    }
    if (!s.measure && !s.record_drawn) return;
    // The record is for inspection only; it keeps the latest calls.
    if (s.drawn.size() >= s.drawn_limit)
        s.drawn.erase(s.drawn.begin(), s.drawn.begin() + static_cast<long>(s.drawn.size() / 2));
    s.drawn.push_back(std::move(call));
}

void loca_draw_load_font(Game& g, LocaFont& font) {
    Draw& d = g.draw();
    bool was_current = d.font() == font.font || d.font() == no_font;
    // The fonts of a language change together: nothing drawn with the old one is pending after this.
    if (d.font_exists(font.font)) d.font_delete(font.font);
    font.font = no_font;
    d.set_font_texture_page_size(font.texture_size);
    if (!font.path.empty() && g.backend.fonts) {
        font.font = d.font_add(font.path, font.size_px, font.face_index);
        if (font.font == no_font) {
            g.log("loca: font file could not be loaded: " + font.path + "; the default font serves");
        } else {
            for (const FontLocation& fb : font.fallbacks)
                if (fb.path != font.path || fb.face_index != font.face_index)
                    d.font_add_fallback(font.font, fb.path, fb.face_index);
        }
    }
    if (was_current) d.set_font(font.font);
}

namespace {

// What drawing will use: the current font, or the default font when none is set or it is gone.
Font* measuring_font(Draw& d, FontId& id) {
    id = d.font();
    if (Font* f = d.font_ptr(id)) return f;
    id = d.default_font();
    return d.font_ptr(id);
}

}  // namespace

bool loca_text_measure_font(Game& g, int& font, int& revision) {
    if (loca(g).measure) return false;
    FontId id = no_font;
    Font* f = measuring_font(g.draw(), id);
    if (!f) return false;
    font = id;
    revision = f->revision();
    return true;
}

TextMeasure loca_text_measure(Game& g) {
    LocaState& s = loca(g);
    if (s.measure) return *s.measure;
    FontId id = no_font;
    Font* f = measuring_font(g.draw(), id);
    if (!f) return estimate_measure(s.font_aiTalk.size_px);
    TextMeasure m;
    // A one-line text measures as the drawing module's string_width and string_height do: the
    // sum of its advances, and the font's line distance. Summed here without a round trip through
    // UTF-8, because line breaking measures a text many times.
    m.line_height = f->line_height();
    m.width = [f](std::u32string_view line) {
        float w = 0;
        for (char32_t c : line) w += f->advance(c);
        return static_cast<double>(w);
    };
    return m;
}

FontId loca_font(Game& g) { return loca(g).font_aiTalk.font; }

void loca_use_font(Game& g) { g.draw().set_font(loca(g).font_aiTalk.font); }

}  // namespace vk
