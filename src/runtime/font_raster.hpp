#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

struct GlyphBitmap {
    int width = 0, height = 0;   // coverage pixels
    int left = 0, top = 0;       // offset of the bitmap from the pen position (top is above the baseline)
    float advance = 0;           // pen advance in pixels
    std::vector<uint8_t> coverage;
    bool found = false;          // the face has this glyph
};

struct FaceMetrics {
    float ascent = 0, descent = 0, line_height = 0;
};

// Turns font files into glyph bitmaps. The same rasterizer serves the window and headless runs, so
// measurements are identical in tests and in the game.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Returns a face handle >= 0, or -1 when the file cannot be read as a font.
    virtual int load(const std::string& path, int size_px, int face_index = 0) = 0;
    virtual FaceMetrics metrics(int face) const = 0;
    // Fills out for the code point; out.found is false when the face lacks it (out then holds the
    // face's missing-glyph box). Returns false only for an unknown face.
    virtual bool glyph(int face, char32_t cp, GlyphBitmap& out) = 0;
    // Releases a face; its handle is not valid afterwards.
    virtual void unload(int face) {}
};

}  // namespace vk
