// Text drawing and measuring, and the fonts Draw owns.
#include <algorithm>
#include <cmath>

#include "runtime/draw.hpp"
#include "runtime/draw_util.hpp"
#include "runtime/draw_io.hpp"
#include "runtime/font.hpp"
#include "runtime/game.hpp"

namespace vk {

using draw_detail::deg;
using draw_detail::pack;

namespace {

// Blends one colour per corner, ordered top left, top right, bottom right, bottom left, channel by
// channel: first along the top and bottom edges by fx, then between the two by fy. A channel of 0
// on the left corners and 200 on the right ones gives 100 at fx 0.5, whatever fy is. fx and fy are
// clamped because a glyph may reach past the text block. The high byte of the result stays zero,
// and text_general() fills it with the alpha.
uint32_t bilinear(const uint32_t* c, float fx, float fy) {
    fx = std::clamp(fx, 0.f, 1.f);
    fy = std::clamp(fy, 0.f, 1.f);
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        float tl = static_cast<float>((c[0] >> s) & 0xFF), tr = static_cast<float>((c[1] >> s) & 0xFF);
        float br = static_cast<float>((c[2] >> s) & 0xFF), bl = static_cast<float>((c[3] >> s) & 0xFF);
        float top = tl + (tr - tl) * fx, bottom = bl + (br - bl) * fx;
        out |= (static_cast<uint32_t>(std::lround(top + (bottom - top) * fy)) & 0xFF) << s;
    }
    return out;
}

// The fonts tried, in order, when text is drawn with no font set: the data's own copies first.
struct FaceFile {
    const char* path;
    int face;
};
constexpr FaceFile default_faces[] = {
    {"fonts/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
};
// Faces the default font falls back on for Arabic presentation forms and CJK; face 2 of the CJK
// collection is its simplified Chinese face.
constexpr FaceFile default_fallbacks[] = {
    {"fonts/NotoSansArabic-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0},
    {"fonts/NotoSansCJK-Regular.ttc", 2},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
};
// In pixels, for the default font alone; font_add() callers give their own size.
constexpr int default_size_px = 25;

}  // namespace

// ---------------------------------------------------------------- fonts

FontId Draw::font_add(const std::string& file, int size_px, int face_index) {
    // Without a rasterizer nothing can be loaded, so each failure here is logged and answered with
    // no_font instead of stopping the program.
    if (!game_.backend.fonts) {
        game_.log("font_add: no font rasterizer");
        return no_font;
    }
    std::string path = draw_resolve(game_, file, true);
    if (path.empty()) {
        game_.log("font_add: cannot find font file \"" + file + "\"");
        return no_font;
    }
    // A growing glyph page becomes a new texture: what was batched of the old one is drawn first.
    auto f = std::make_unique<Font>(*game_.backend.fonts, *r_, font_page_size_, [this] {
        flush();
        white_tex_ = 0;
    });
    std::string error;
    // Out-of-range arguments are pulled into range, not refused: a size of 0 becomes 1, one of
    // 1000 becomes 512, and a negative face becomes 0.
    if (!f->load(path, std::clamp(size_px, 1, 512), std::max(0, face_index), error)) {
        game_.log("font_add: " + error);
        return no_font;
    }
    // An id is the index into fonts_. New fonts go at the end and font_delete() leaves its slot
    // empty, so the ids handed out earlier keep their meaning.
    fonts_.push_back(std::move(f));
    return static_cast<FontId>(fonts_.size() - 1);
}

bool Draw::font_add_fallback(FontId id, const std::string& file, int face_index) {
    Font* f = font_ptr(id);
    if (!f) return false;
    std::string path = draw_resolve(game_, file, true);
    std::string error;
    if (path.empty() || !f->add_fallback(path, std::max(0, face_index), error)) {
        game_.log("font_add_fallback: cannot read \"" + file + "\"");
        return false;
    }
    return true;
}

void Draw::font_delete(FontId id) {
    if (!font_ptr(id)) return;
    // Glyphs of this font may be waiting in the batch.
    flush();
    // The slot is emptied, not erased, since erasing would shift the ids of the fonts after it.
    // This must follow the flush, which still needs the glyphs of this font.
    fonts_[static_cast<size_t>(id)].reset();
    white_tex_ = 0;
    // Losing the default font clears the tried mark too, so the next text drawn without a font
    // searches the list again.
    if (default_font_ == id) {
        default_font_ = no_font;
        default_font_tried_ = false;
    }
}

// False for a negative id, one past the end and one whose font was deleted; the checks on the
// range come first so that the index is valid.
bool Draw::font_exists(FontId id) const {
    return id >= 0 && static_cast<size_t>(id) < fonts_.size() && fonts_[static_cast<size_t>(id)];
}

Font* Draw::font_ptr(FontId id) {
    return font_exists(id) ? fonts_[static_cast<size_t>(id)].get() : nullptr;
}

// Handed to a font when font_add() makes it, so it is to be set before the fonts it is meant for
// are added.
void Draw::set_font_texture_page_size(int px) { font_page_size_ = std::clamp(px, 256, 8192); }

// Finds the default font on first use and remembers the outcome, a failure included.
FontId Draw::default_font() {
    if (default_font_tried_) return default_font_;
    // Marked before the search, so that a machine with none of the fonts pays for the search and
    // the log line once, not at every text call.
    default_font_tried_ = true;
    for (const FaceFile& ff : default_faces) {
        if (draw_resolve(game_, ff.path, true).empty()) continue;
        default_font_ = font_add(ff.path, default_size_px, ff.face);
        // A file that is there but does not load gives no_font, and the loop goes on to the next
        // one.
        if (default_font_ != no_font) break;
    }
    if (default_font_ == no_font) {
        game_.log("draw: no default font found; text is not drawn");
        return no_font;
    }
    std::string main = fonts_[static_cast<size_t>(default_font_)]->path();
    for (const FaceFile& ff : default_fallbacks) {
        std::string p = draw_resolve(game_, ff.path, true);
        // DejaVuSans stands in both lists; this comparison is there to keep it from being added as
        // a fallback to itself.
        if (p.empty() || p == main) continue;
        std::string error;
        // A fallback that fails to load is passed over without a log line, as the default font
        // still works without it.
        fonts_[static_cast<size_t>(default_font_)]->add_fallback(p, ff.face, error);
    }
    return default_font_;
}

// An id in font_ that was never valid or has since been deleted leads to the default font. Null
// comes back only when that is lacking too.
Font* Draw::current_font() {
    if (Font* f = font_ptr(font_)) return f;
    return font_ptr(default_font());
}

// ---------------------------------------------------------------- drawing

void Draw::text(double x, double y, const std::string& s) {
    // The plain forms use the current colour for all four corners and the current alpha. A sep and
    // width of -1 ask for the font's own line height and no width limit.
    uint32_t c[4] = {colour_, colour_, colour_, colour_};
    text_general(x, y, s, -1, -1, 1, 1, 0, c, alpha_);
}

void Draw::text_ext(double x, double y, const std::string& s, double sep, double width) {
    uint32_t c[4] = {colour_, colour_, colour_, colour_};
    text_general(x, y, s, sep, width, 1, 1, 0, c, alpha_);
}

void Draw::text_transformed(double x, double y, const std::string& s, double xscale, double yscale, double angle) {
    uint32_t c[4] = {colour_, colour_, colour_, colour_};
    text_general(x, y, s, -1, -1, xscale, yscale, angle, c, alpha_);
}

void Draw::text_ext_transformed(double x, double y, const std::string& s, double sep, double width, double xscale,
                                double yscale, double angle) {
    uint32_t c[4] = {colour_, colour_, colour_, colour_};
    text_general(x, y, s, sep, width, xscale, yscale, angle, c, alpha_);
}

void Draw::text_colour(double x, double y, const std::string& s, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                       double alpha) {
    // The colour forms give each corner of the whole block its own colour and take alpha from the
    // caller, leaving colour_ and alpha_ out of it.
    uint32_t c[4] = {c1, c2, c3, c4};
    text_general(x, y, s, -1, -1, 1, 1, 0, c, alpha);
}

void Draw::text_ext_colour(double x, double y, const std::string& s, double sep, double width, uint32_t c1,
                           uint32_t c2, uint32_t c3, uint32_t c4, double alpha) {
    uint32_t c[4] = {c1, c2, c3, c4};
    text_general(x, y, s, sep, width, 1, 1, 0, c, alpha);
}

void Draw::text_transformed_colour(double x, double y, const std::string& s, double xscale, double yscale,
                                   double angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, double alpha) {
    uint32_t c[4] = {c1, c2, c3, c4};
    text_general(x, y, s, -1, -1, xscale, yscale, angle, c, alpha);
}

// Does the work for all the text calls: lays the string out as lines, places the block around the
// origin by the alignments, then turns and scales each glyph's corners about (x, y) and hands them
// to quad().
void Draw::text_general(double x, double y, const std::string& s, double sep, double width, double xs, double ys,
                        double angle, const uint32_t* colours, double alpha) {
    // Recorded before the font and the empty string are checked, so a call that draws nothing
    // still shows up. The record keeps only the first of the four corner colours.
    if (recording_) {
        add_record(DrawCall::text, s, x, y);
        DrawRecord& r = last_record();
        r.xscale = xs;
        r.yscale = ys;
        r.angle = angle;
        r.colour = colours[0] & 0xFFFFFF;
        r.alpha = alpha;
        r.x2 = width;
    }
    Font* f = current_font();
    if (!f || s.empty()) return;
    std::vector<TextLine> lines = layout_text(*f, decode_utf8(s), width < 0 ? -1.f : static_cast<float>(width));
    // Only a negative sep means the font's line height; a sep of 0 is taken as given and puts all
    // lines on top of each other.
    float step = sep < 0 ? f->line_height() : static_cast<float>(sep);
    float block_w = 0;
    for (const TextLine& l : lines) block_w = std::max(block_w, l.width);
    float block_h = step * static_cast<float>(lines.size());
    float oy = valign_ == VAlign::top ? 0 : valign_ == VAlign::middle ? -block_h / 2 : -block_h;
    // The left edge of the whole block, used for the gradient; each line gets its own start in lx.
    // With a widest line of 100, a centred line of 60 starts at -30 while bx0 is -50.
    float bx0 = halign_ == HAlign::left ? 0 : halign_ == HAlign::center ? -block_w / 2 : -block_w;
    bool gradient = colours[1] != colours[0] || colours[2] != colours[0] || colours[3] != colours[0];
    uint32_t flat = pack(colours[0], alpha);
    auto alpha_bits = flat & 0xFF000000u;
    // Unscaled, unturned text sits on whole pixels, so glyphs stay crisp.
    bool plain = xs == 1 && ys == 1 && angle == 0;
    double c = 1, sn = 0;
    if (angle != 0 || std::signbit(angle)) {
        c = std::cos(angle * deg);
        sn = std::sin(angle * deg);
    }
    double ox = plain ? std::round(x) : x, oyw = plain ? std::round(y) : y;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float lx = halign_ == HAlign::left ? 0 : halign_ == HAlign::center ? -line.width / 2 : -line.width;
        float base = oy + step * static_cast<float>(i) + f->ascent();
        if (plain) {
            lx = std::round(lx);
            base = std::round(base);
        }
        float pen = lx;
        for (char32_t cp : line.text) {
            // Fetching a glyph may grow the font's page, which runs the callback set in font_add()
            // and so draws the quads batched up to here.
            const Glyph& g = f->glyph(cp);
            // A glyph with nothing to show, such as a space, makes no quad but still moves the pen
            // below.
            if (g.texture && g.x1 > g.x0) {
                float lxs[4] = {pen + g.x0, pen + g.x1, pen + g.x1, pen + g.x0};
                float lys[4] = {base + g.y0, base + g.y0, base + g.y1, base + g.y1};
                float xy[8];
                uint32_t col[4] = {flat, flat, flat, flat};
                for (int k = 0; k < 4; ++k) {
                    // Scaling comes before turning, so the scales act along the text's own axes.
                    // With y growing downwards, a positive angle turns anticlockwise: at 90
                    // degrees the point (10, 0) lands 10 above the origin.
                    double px = lxs[k] * xs, py = lys[k] * ys;
                    xy[2 * k] = static_cast<float>(ox + px * c + py * sn);
                    xy[2 * k + 1] = static_cast<float>(oyw - px * sn + py * c);
                    if (gradient) {
                        // The share is taken from the unscaled, unturned position, so the gradient
                        // spans the block as a whole and turns with it. A block without width or
                        // height uses 0 to avoid dividing by zero.
                        float fx = block_w > 0 ? (lxs[k] - bx0) / block_w : 0;
                        float fy = block_h > 0 ? (lys[k] - oy) / block_h : 0;
                        col[k] = bilinear(colours, fx, fy) | alpha_bits;
                    }
                }
                quad(g.texture, xy, g.u0, g.v0, g.u1, g.v1, col);
            }
            pen += g.advance;
        }
    }
}

// The widest line after wrapping, in unscaled pixels. sep has no effect on it and is there to
// match string_height_ext().
double Draw::string_width_ext(const std::string& s, double sep, double width) {
    Font* f = current_font();
    if (!f) return 0;
    float w = 0;
    for (const TextLine& l : layout_text(*f, decode_utf8(s), width < 0 ? -1.f : static_cast<float>(width)))
        w = std::max(w, l.width);
    return w;
}

double Draw::string_height_ext(const std::string& s, double sep, double width) {
    Font* f = current_font();
    if (!f) return 0;
    size_t n = layout_text(*f, decode_utf8(s), width < 0 ? -1.f : static_cast<float>(width)).size();
    // The same rule for the step as in text_general(), so the result agrees with the block height
    // used there for vertical alignment.
    double step = sep < 0 ? f->line_height() : sep;
    return step * static_cast<double>(n);
}

}  // namespace vk
