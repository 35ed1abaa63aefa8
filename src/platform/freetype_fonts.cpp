#include "platform/freetype_fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace vk {

namespace {

class FreeTypeRasterizer final : public FontRasterizer {
public:
    FreeTypeRasterizer() {
        if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
    }
    ~FreeTypeRasterizer() override {
        for (FT_Face f : faces_)
            if (f) FT_Done_Face(f);
        if (lib_) FT_Done_FreeType(lib_);
    }

    int load(const std::string& path, int size_px, int face_index) override {
        if (!lib_ || size_px <= 0) return -1;
        FT_Face face = open_face(path, face_index);
        if (!face) return -1;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size_px)) != 0) {
            FT_Done_Face(face);
            return -1;
        }
        faces_.push_back(face);
        return static_cast<int>(faces_.size() - 1);
    }

    FaceMetrics metrics(int face) const override {
        FaceMetrics m;
        FT_Face f = get(face);
        if (!f) return m;
        const FT_Size_Metrics& sm = f->size->metrics;
        // 26.6 fixed point, rounded to whole pixels so that lines stack on pixel rows.
        m.ascent = std::round(static_cast<float>(sm.ascender) / 64.f);
        m.descent = std::round(static_cast<float>(-sm.descender) / 64.f);
        m.line_height = std::round(static_cast<float>(sm.height) / 64.f);
        if (m.line_height <= 0) m.line_height = m.ascent + m.descent;
        return m;
    }

    bool glyph(int face, char32_t cp, GlyphBitmap& out) override {
        FT_Face f = get(face);
        if (!f) return false;
        out = GlyphBitmap{};
        FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(cp));
        out.found = index != 0;
        if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return true;
        if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_LIGHT) != 0) return true;
        const FT_GlyphSlot g = f->glyph;
        out.advance = std::round(static_cast<float>(g->advance.x) / 64.f);
        const FT_Bitmap& bm = g->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return true;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        out.left = g->bitmap_left;
        out.top = g->bitmap_top;
        out.coverage.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::memcpy(&out.coverage[static_cast<size_t>(y) * out.width], row, static_cast<size_t>(out.width));
        }
        return true;
    }

    void unload(int face) override {
        if (FT_Face f = get(face)) {
            FT_Done_Face(f);
            faces_[static_cast<size_t>(face)] = nullptr;
        }
    }

private:
    // Font files are read through a stream of plain reads rather than mapped whole: FreeType then
    // keeps the tables it needs in memory of its own and reads each glyph's outline as it is
    // first drawn, where a mapping would hold every page it ever touched (and its neighbours, faulted
    // in around it) as part of the game's footprint: megabytes of a large CJK collection for a few
    // hundred glyphs.
    static unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                     unsigned long count) {
        const int fd = static_cast<int>(stream->descriptor.value);
        // A seek alone (count 0) succeeds when the offset lies inside the file.
        if (count == 0) return offset <= stream->size ? 0 : 1;
        unsigned long done = 0;
        while (done < count) {
            ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }
    static void close_stream(FT_Stream stream) {
        close(static_cast<int>(stream->descriptor.value));
        delete stream;
    }

    FT_Face open_face(const std::string& path, int face_index) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
            close(fd);
            return nullptr;
        }
        auto* stream = new FT_StreamRec{};
        stream->size = static_cast<unsigned long>(st.st_size);
        stream->descriptor.value = fd;
        stream->read = read_stream;
        stream->close = close_stream;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = stream;
        FT_Face face = nullptr;
        // FreeType closes the stream (and with it the file) when the face is done, or when it
        // fails to open one.
        if (FT_Open_Face(lib_, &args, face_index, &face) != 0) return nullptr;
        return face;
    }

    FT_Face get(int face) const {
        return face >= 0 && static_cast<size_t>(face) < faces_.size() ? faces_[static_cast<size_t>(face)] : nullptr;
    }

    FT_Library lib_ = nullptr;
    std::vector<FT_Face> faces_;
};

}  // namespace

std::shared_ptr<FontRasterizer> make_freetype_rasterizer() { return std::make_shared<FreeTypeRasterizer>(); }

}  // namespace vk
