// The FreeType rasterizer reads its font files through a stream of reads of its own: every face it
// opens, fails to open or lets go must leave no file open, and a face of a font collection renders
// its glyphs as well as a single font does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/freetype_fonts.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

const char* const noto_sans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

size_t open_files() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

struct ScratchDir {
    fs::path dir = fs::temp_directory_path() / ("varnok-ft-" + std::to_string(getpid()));
    ScratchDir() { fs::create_directories(dir); }
    ~ScratchDir() { fs::remove_all(dir); }
};

TEST(FreeTypeFonts, FacesThatCannotOpenAreRefusedAndLeaveNoFileOpen) {
    if (!fs::exists(noto_sans)) GTEST_SKIP() << "no " << noto_sans;
    ScratchDir scratch;
    const fs::path empty = scratch.dir / "empty.ttf", text = scratch.dir / "text.ttf", cut = scratch.dir / "cut.ttf";
    std::ofstream(empty).flush();
    std::ofstream(text) << "not a font at all, though long enough to look at its header\n";
    {
        // The first kilobyte of a real font: a header whose tables lie past the end.
        std::ifstream in(noto_sans, std::ios::binary);
        std::string head(1024, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(cut, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    auto raster = make_freetype_rasterizer();
    const size_t before = open_files();
    struct Case {
        std::string path;
        int size_px, face_index;
    };
    const Case cases[] = {
        {(scratch.dir / "missing.ttf").string(), 20, 0},
        {scratch.dir.string(), 20, 0},  // a folder
        {empty.string(), 20, 0},
        {text.string(), 20, 0},
        {cut.string(), 20, 0},
        {noto_sans, 20, 7},  // a face the file does not have
        {noto_sans, 0, 0},   // no size
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) EXPECT_EQ(raster->load(c.path, c.size_px, c.face_index), -1) << c.path;
    EXPECT_EQ(open_files(), before);
}

TEST(FreeTypeFonts, LoadedFacesRenderAndGiveTheirFileBackWhenUnloaded) {
    if (!fs::exists(noto_sans)) GTEST_SKIP() << "no " << noto_sans;
    auto raster = make_freetype_rasterizer();
    const size_t before = open_files();
    struct Case {
        const char* path;
        int face_index;
        char32_t cp;
    };
    const Case cases[] = {{noto_sans, 0, U'A'}, {noto_sans, 0, U'\u00e9'}, {noto_cjk, 2, U'\u6c34'}, {noto_cjk, 0, U'\u6c34'}};
    for (const Case& c : cases) {
        if (!fs::exists(c.path)) continue;
        SCOPED_TRACE(testing::Message() << c.path << " face " << c.face_index << " U+" << std::hex
                                        << static_cast<uint32_t>(c.cp));
        const int face = raster->load(c.path, 24, c.face_index);
        ASSERT_GE(face, 0);
        GlyphBitmap g;
        ASSERT_TRUE(raster->glyph(face, c.cp, g));
        EXPECT_TRUE(g.found);
        EXPECT_GT(g.advance, 0);
        ASSERT_GT(g.width * g.height, 0);
        ASSERT_EQ(g.coverage.size(), static_cast<size_t>(g.width) * g.height);
        int inked = 0;
        for (uint8_t v : g.coverage) inked += v > 128;
        EXPECT_GT(inked, 4);
        raster->unload(face);
        EXPECT_FALSE(raster->glyph(face, c.cp, g));
    }
    EXPECT_EQ(open_files(), before);
}

}  // namespace
}  // namespace vk
