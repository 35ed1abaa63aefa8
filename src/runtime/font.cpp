/*
 * Turns UTF-8 text into code points and back, rasterizes glyphs on demand into shared texture
 * pages, and breaks text into measured lines. A glyph is made once, on its first lookup, by asking
 * the faces in order, and then stays in a cache along with its place on a page. When a page grows
 * into a new texture, the packer calls back into the font, which repairs the cached glyphs in
 * place. Layout needs only the advances it asks of the font. The main face must be loaded before
 * fallbacks are added, because they take their pixel size from it.
 */
#include "runtime/font.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sprite_atlas.hpp"

namespace vk {

// ---------------------------------------------------------------- UTF-8

std::u32string decode_utf8(const std::string& s) {
    // Malformed input never stops the decoding: a bad byte becomes U+FFFD and only that one byte
    // is skipped, so the next byte is tried as a fresh start.
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Bytes 0x80 to 0xC1 get length 0, being either stray continuation bytes or leads of
        // overlong two-byte forms. The test for three bytes also catches 0xF5 and up, which the
        // next line turns back to 0.
        int len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (b >= 0xF5) len = 0;
        // The lead byte gives its low bits and each continuation byte adds six. For E2 82 AC that
        // is 0x2, then 0x82, then 0x20AC. A sequence cut off by the end of the text fails the
        // length test before its bytes are read.
        char32_t cp = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        } else {
            out.push_back(0xFFFD);
            ++i;
        }
    }
    return out;
}

std::string encode_utf8(const std::u32string& s) {
    // The length follows from the size of the value alone. U+20AC lies below 0x10000, so it
    // becomes the three bytes E2 82 AC.
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ---------------------------------------------------------------- Font

namespace {
// Glyph pages start this size a side and grow as glyphs arrive.
constexpr int first_glyph_page = 256;
}  // namespace

Font::Font(FontRasterizer& raster, Renderer& renderer, int page_size, std::function<void()> before_page_change)
    : raster_(raster), renderer_(renderer), before_page_change_(std::move(before_page_change)) {
    // The callback captures this, so the font must stay at its address while the packer lives. The
    // owner's hook runs first, while cached glyphs still name the old texture.
    packer_ = std::make_unique<PagePacker>(renderer, std::max(64, page_size), first_glyph_page,
                                           [this](const PagePacker::Growth& g) {
                                               if (before_page_change_) before_page_change_();
                                               page_grown(g.from, g.to, g.to_w, g.to_h);
                                           });
}

void Font::set_uv(Glyph& g, int pw, int ph) const {
    // page_x and page_y are the corner of the cell with its border, so the glyph itself starts one
    // pixel further in. With page_x 10, a width of 8 and a page 256 wide, u runs from 11/256 to
    // 19/256. The glyph's box must be set beforehand, since the size is taken from it.
    const float w = g.x1 - g.x0, h = g.y1 - g.y0;
    g.u0 = static_cast<float>(g.page_x + 1) / static_cast<float>(pw);
    g.v0 = static_cast<float>(g.page_y + 1) / static_cast<float>(ph);
    g.u1 = static_cast<float>(g.page_x + 1 + static_cast<int>(w)) / static_cast<float>(pw);
    g.v1 = static_cast<float>(g.page_y + 1 + static_cast<int>(h)) / static_cast<float>(ph);
}

void Font::page_grown(TextureId from, TextureId to, int w, int h) {
    // Pixel positions are kept when a page grows; only the texture and the divisors of the
    // coordinates change. Glyphs on other pages are left alone.
    auto fix = [&](Glyph& g) {
        if (g.texture != from) return;
        g.texture = to;
        set_uv(g, w, h);
    };
    for (auto& block : blocks_)
        if (block)
            for (size_t k = 0; k < 256; ++k)
                if (block->ready[k]) fix(block->glyph[k]);
    for (auto& [cp, g] : beyond_) fix(g);
}

Font::~Font() {
    packer_.reset();
    for (int f : faces_) raster_.unload(f);
}

bool Font::load(const std::string& path, int size_px, int face_index, std::string& error) {
    int face = raster_.load(path, size_px, face_index);
    if (face < 0) {
        error = "cannot read font \"" + path + "\"";
        return false;
    }
    // The main face sits at the front, where make_glyph looks first. A failed load has returned by
    // now with faces, metrics and revision unchanged.
    faces_.insert(faces_.begin(), face);
    metrics_ = raster_.metrics(face);
    size_px_ = size_px;
    path_ = path;
    ++revision_;
    return true;
}

bool Font::add_fallback(const std::string& path, int face_index, std::string& error) {
    int face = raster_.load(path, size_px_, face_index);
    if (face < 0) {
        error = "cannot read font \"" + path + "\"";
        return false;
    }
    faces_.push_back(face);
    // Glyphs already made from the main face's missing-glyph box may now be found.
    blocks_.clear();
    beyond_.clear();
    ++revision_;
    return true;
}

const Glyph& Font::glyph(char32_t cp) {
    if (cp > max_code_point) [[unlikely]] {
        auto it = beyond_.find(cp);
        if (it != beyond_.end()) return it->second;
        return beyond_.emplace(cp, make_glyph(cp)).first->second;
    }
    // The high bits pick a block of 256 and the low byte a slot in it: U+4E2D is slot 0x2D of
    // block 0x4E. Blocks are held by pointer, so growing the table does not move glyphs already
    // handed out.
    const size_t b = cp >> 8, k = cp & 0xFF;
    if (b >= blocks_.size()) [[unlikely]] blocks_.resize(b + 1);
    std::unique_ptr<GlyphBlock>& block = blocks_[b];
    if (!block) [[unlikely]] block = std::make_unique<GlyphBlock>();
    if (!block->ready[k]) [[unlikely]] {
        block->glyph[k] = make_glyph(cp);
        // Set only after the glyph is complete, because page_grown may run during make_glyph and
        // visits just the slots marked ready.
        block->ready[k] = true;
    }
    return block->glyph[k];
}

Glyph Font::make_glyph(char32_t cp) {
    Glyph g;
    // Control characters take no room; line feeds are handled by the layout.
    if (cp < 0x20 || cp == 0x7F || faces_.empty()) return g;
    GlyphBitmap bm;
    bool have = false;
    // The first face that has the code point wins. A face that fails to rasterize is passed over.
    for (int face : faces_) {
        GlyphBitmap b;
        if (!raster_.glyph(face, cp, b)) continue;
        if (b.found) {
            bm = std::move(b);
            have = true;
            break;
        }
        // Keep the main face's missing-glyph box in case no face has the code point.
        if (!have && face == faces_.front()) bm = std::move(b);
    }
    // With no match, found stays false, yet the main face's box and advance are still used, so the
    // gap shows in the text.
    g.found = have;
    g.advance = bm.advance;
    // A glyph without pixels, such as a blank, keeps its advance but takes no room on a page.
    if (bm.width <= 0 || bm.height <= 0) return g;
    // One pixel of clear border keeps filtered samples inside the glyph's own cell.
    int w = bm.width + 2, h = bm.height + 2;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y + 1) * w + x + 1) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = bm.coverage[static_cast<size_t>(y) * bm.width + x];
        }
    // The border is white too, with zero alpha. Filtering at an edge then fades only the alpha;
    // black border pixels would darken the rim.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
        }
    int px0 = 0, py0 = 0;
    TextureId t = packer_->place(w, h, px0, py0);
    packer_->upload(t, px0, py0, w, h, px.data());
    int pw = 0, ph = 0;
    // Asked after placing, since placing may have grown the page and the coordinates must be
    // divided by its present size.
    packer_->texture_size(t, pw, ph);
    g.texture = t;
    g.page_x = px0;
    g.page_y = py0;
    g.x0 = static_cast<float>(bm.left);
    // Here y grows downward from the baseline: a top of 12 and a height of 14 give y0 = -12 and y1
    // = 2.
    g.y0 = static_cast<float>(-bm.top);
    g.x1 = g.x0 + static_cast<float>(bm.width);
    g.y1 = g.y0 + static_cast<float>(bm.height);
    set_uv(g, pw, ph);
    return g;
}

bool Font::white_uv(TextureId t, float& u, float& v) const { return packer_->white_uv(t, u, v); }
size_t Font::pages() const { return packer_->pages(); }

// ---------------------------------------------------------------- layout

namespace {

bool is_cjk(char32_t c) {
    // Text in these ranges is written without blanks, so layout_text may break a line on either
    // side of such a character.
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, kana, CJK symbols, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}

// Marks that must not begin a line: closing brackets and punctuation, in both widths.
bool no_line_start(char32_t c) {
    switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'：': case U'；': case U'！': case U'？':
    case U'）': case U'」': case U'』': case U'】': case U'〉': case U'》': case U'ー': case U'…':
    case U',': case U'.': case U':': case U';': case U'!': case U'?': case U')': case U']':
        return true;
    default:
        return false;
    }
}

}  // namespace

float line_width(Font& f, const std::u32string& line) {
    // Trailing blanks count here, unlike at the end of a wrapped line.
    float w = 0;
    for (char32_t c : line) w += f.advance(c);
    return w;
}

std::vector<TextLine> layout_text(Font& f, const std::u32string& text, float wrap_width) {
    // Each line feed starts another line, so empty text gives one empty line and text ending in a
    // line feed gets an empty last one. A negative wrap_width turns wrapping off.
    std::vector<TextLine> lines;
    size_t para = 0;
    while (true) {
        size_t end = text.find(U'\n', para);
        size_t stop = end == std::u32string::npos ? text.size() : end;
        size_t pe = stop;
        if (pe > para && text[pe - 1] == U'\r') --pe;
        if (wrap_width < 0) {
            std::u32string s = text.substr(para, pe - para);
            float w = line_width(f, s);
            lines.push_back({std::move(s), w});
        } else {
            size_t start = para;
            float w = 0;
            // The latest break opportunity: the line would end before brk_end and the next one
            // begin at brk_next; width is the line's width up to brk_end.
            size_t brk_end = 0, brk_next = 0;
            float brk_width = 0;
            bool have_brk = false;
            for (size_t i = para; i < pe; ++i) {
                char32_t c = text[i];
                if (c == U' ') {
                    // The blank belongs to neither line: one ends before it and the other begins
                    // after it. A blank at the very start of a line offers no break, which would
                    // leave an empty line.
                    brk_end = i;
                    brk_next = i + 1;
                    brk_width = w;
                    have_brk = i > start;
                } else if (i > start && (is_cjk(c) || is_cjk(text[i - 1])) && !no_line_start(c) && text[i - 1] != U' ') {
                    // Nothing is dropped at this kind of break, so both positions are the same.
                    // After a blank it is not taken, because the break recorded at the blank
                    // already removes it.
                    brk_end = i;
                    brk_next = i;
                    brk_width = w;
                    have_brk = true;
                }
                float adv = f.advance(c);
                // Blanks may hang over the edge, and a word with no break before it runs past the
                // limit whole. With advances of 10 and a limit of 50, "abc def" overflows at "e"
                // (60), so "abc" goes out with width 30 and "de" is carried over with width 20.
                if (c != U' ' && w + adv > wrap_width && have_brk) {
                    lines.push_back({text.substr(start, brk_end - start), brk_width});
                    start = brk_next;
                    w = 0;
                    // Recounts the carried text including the current character, whose advance has
                    // not been added yet.
                    for (size_t k = start; k <= i; ++k) w += f.advance(text[k]);
                    have_brk = false;
                } else {
                    w += adv;
                }
            }
            // A trailing blank does not widen the last line.
            size_t last_end = pe;
            while (last_end > start && text[last_end - 1] == U' ') {
                --last_end;
                w -= f.advance(U' ');
            }
            // Subtracting advances in floating point can end slightly below zero, hence the floor.
            lines.push_back({text.substr(start, last_end - start), std::max(0.f, w)});
        }
        if (end == std::u32string::npos) break;
        para = end + 1;
    }
    return lines;
}

}  // namespace vk
