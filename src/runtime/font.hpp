#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/font_raster.hpp"
#include "runtime/renderer.hpp"

namespace vk {

class PagePacker;

// UTF-8 to code points; a malformed byte sequence becomes U+FFFD, so hostile text never stops a draw.
std::u32string decode_utf8(const std::string& s);
std::string encode_utf8(const std::u32string& s);

// One glyph as drawn: its place in a glyph page and its box relative to the pen on the baseline
// (y grows downwards).
struct Glyph {
    TextureId texture = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // empty when the glyph draws nothing (a space)
    float advance = 0;
    bool found = false;
    int page_x = 0, page_y = 0;  // the glyph's cell in its page, border included
};

// A font face at one pixel size, with optional fallback faces for code points it lacks. Glyphs are
// rasterized and packed into the font's pages the first time they are asked for; measuring asks
// for them too, so text measures the same whether or not it was ever drawn. A page starts small and
// grows up to the page size as glyphs arrive; `before_page_change` runs first, so that whoever
// batched quads of the smaller page draws them while it still exists. Text is drawn left to
// right glyph by glyph without shaping: right-to-left text arrives already in visual order.
class Font {
public:
    Font(FontRasterizer& raster, Renderer& renderer, int page_size, std::function<void()> before_page_change = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the main face; false (with a reason) when the file is not a readable font.
    bool load(const std::string& path, int size_px, int face_index, std::string& error);
    // Adds a face asked for code points that the faces before it lack.
    bool add_fallback(const std::string& path, int face_index, std::string& error);

    const Glyph& glyph(char32_t cp);
    float advance(char32_t cp) { return glyph(cp).advance; }
    float ascent() const { return metrics_.ascent; }
    float descent() const { return metrics_.descent; }
    // Distance between the baselines of two lines.
    float line_height() const { return metrics_.line_height; }
    int size_px() const { return size_px_; }
    const std::string& path() const { return path_; }
    bool white_uv(TextureId t, float& u, float& v) const;
    size_t pages() const;
    // Counts the changes that may change a glyph's measure (the faces loaded), so that whoever
    // keeps measured text knows when it is stale.
    int revision() const { return revision_; }

private:
    Glyph make_glyph(char32_t cp);
    void page_grown(TextureId from, TextureId to, int w, int h);
    void set_uv(Glyph& g, int pw, int ph) const;

    // Glyphs by code point in blocks of 256, made when a block is first asked for, so that a
    // lookup is two indexings in every script.
    struct GlyphBlock {
        Glyph glyph[256];
        bool ready[256] = {};
    };
    static constexpr char32_t max_code_point = 0x10FFFF;

    FontRasterizer& raster_;
    Renderer& renderer_;
    std::unique_ptr<PagePacker> packer_;
    std::vector<int> faces_;  // main face first
    FaceMetrics metrics_;
    int size_px_ = 0;
    std::string path_;
    int revision_ = 0;
    std::function<void()> before_page_change_;
    std::vector<std::unique_ptr<GlyphBlock>> blocks_;  // by code point / 256
    std::unordered_map<char32_t, Glyph> beyond_;       // values past the last code point
};

// One line of laid-out text: code points and their width in pixels.
struct TextLine {
    std::u32string text;
    float width = 0;
};

// Splits text into lines at line feeds and, when wrap_width >= 0, at the last break opportunity
// before a line would grow wider than wrap_width. Break opportunities are spaces (dropped at the
// break) and the gaps next to CJK characters; a word with no opportunity inside it stays whole on
// a line of its own, however wide.
std::vector<TextLine> layout_text(Font& f, const std::u32string& text, float wrap_width);
// The width of one line of code points (no line feeds).
float line_width(Font& f, const std::u32string& line);

}  // namespace vk
