// Uploads into textures that the frame being drawn has already sampled, through the GL renderer as
// the game makes it: what was drawn before an update keeps the old pixels, what is drawn after it
// sees the new ones, through the base texture and through a further sampler unit alike; a part
// filled for the first time shows wherever it is drawn after the fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/egl_offscreen.hpp"
#include "runtime/renderer.hpp"

namespace vk {
namespace {

constexpr uint32_t red = 0xFF0000FF, green = 0xFF00FF00, blue = 0xFFFF0000;

std::vector<uint8_t> block(int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t k = 0; k < px.size(); k += 4)
        for (int c = 0; c < 4; ++c) px[k + static_cast<size_t>(c)] = static_cast<uint8_t>(rgba >> (8 * c));
    return px;
}

// A quad over frame columns [x0, x1) sampling texture columns [u0, u1) of the whole height.
void quad(Renderer& r, TextureId t, float x0, float x1, float u0, float u1) {
    const Vertex v[6] = {{x0, 0, u0, 0, 0xFFFFFFFF}, {x1, 0, u1, 0, 0xFFFFFFFF}, {x1, 4, u1, 1, 0xFFFFFFFF},
                         {x0, 0, u0, 0, 0xFFFFFFFF}, {x1, 4, u1, 1, 0xFFFFFFFF}, {x0, 4, u0, 1, 0xFFFFFFFF}};
    r.draw_triangles(t, v, 6);
}

uint32_t at(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct UploadCase {
    const char* what;
    bool extra_unit;   // sampled through set_sampler on unit 1 instead of the base texture
    bool whole;        // the upload covers the whole texture instead of its right half
};

class MidFrameUpload : public ::testing::TestWithParam<UploadCase> {};

TEST_P(MidFrameUpload, DrawingBeforeKeepsOldPixelsAndDrawingAfterSeesNewOnes) {
    const UploadCase& c = GetParam();
    std::string error;
    auto r = make_offscreen_renderer(error);
    if (!r) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
    ShaderId extra = 0;
    if (c.extra_unit) {
        extra = r->compile_shader("",
                                  "in vec2 v_texcoord;\nuniform sampler2D u_extra;\nout vec4 o;\n"
                                  "void main() { o = texture(u_extra, v_texcoord); }\n",
                                  error);
        ASSERT_NE(extra, 0u) << error;
    }
    // An 8 x 4 texture: red on the left, blue on the right.
    std::vector<uint8_t> px = block(8, 4, red);
    const std::vector<uint8_t> right = block(4, 4, blue);
    for (int y = 0; y < 4; ++y)
        for (int k = 0; k < 16; ++k) px[static_cast<size_t>(y) * 32 + 16 + static_cast<size_t>(k)] = right[static_cast<size_t>(k)];
    const TextureId tex = r->create_texture(8, 4, px.data());

    // Three frames' worth of checks in one: a frame of 16 x 4 pixels in four bands of 4 columns.
    r->begin_frame(16, 4);
    r->set_projection(0, 0, 16, 4, 0);
    r->set_sampling(false, false);
    r->clear(0, 1);
    // The further unit is bound once, before the upload, as a shader's extra texture is.
    auto bind = [&] {
        if (!c.extra_unit) return;
        r->set_shader(extra);
        r->set_sampler("u_extra", tex, 1);
    };
    auto draw = [&](float x0, float x1, float u0, float u1) { quad(*r, c.extra_unit ? 0 : tex, x0, x1, u0, u1); };
    bind();
    draw(0, 4, 0, 0.5f);   // red
    draw(4, 8, 0.5f, 1);   // blue
    if (c.whole) r->update_texture(tex, 0, 0, 8, 4, block(8, 4, green).data());
    else r->update_texture(tex, 4, 0, 4, 4, block(4, 4, green).data());
    draw(8, 12, 0, 0.5f);  // red still, unless the whole texture turned green
    draw(12, 16, 0.5f, 1); // green
    r->end_frame();

    int w = 0, h = 0;
    const std::vector<uint8_t> out = r->read_pixels(0, w, h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 4);
    for (int y : {0, 3}) {
        EXPECT_EQ(at(out, w, 1, y), red) << c.what << ": drawn before the upload, left half";
        EXPECT_EQ(at(out, w, 6, y), blue) << c.what << ": drawn before the upload, right half";
        EXPECT_EQ(at(out, w, 10, y), c.whole ? green : red) << c.what << ": drawn after, the part not written";
        EXPECT_EQ(at(out, w, 14, y), green) << c.what << ": drawn after, the part written";
    }

    // The next frame draws the texture as it now is.
    r->begin_frame(16, 4);
    r->set_projection(0, 0, 16, 4, 0);
    r->set_sampling(false, false);
    r->clear(0, 1);
    bind();
    draw(0, 16, 0, 1);
    r->end_frame();
    const std::vector<uint8_t> next = r->read_pixels(0, w, h);
    EXPECT_EQ(at(next, w, 2, 1), c.whole ? green : red) << c.what << ": the next frame";
    EXPECT_EQ(at(next, w, 13, 1), green) << c.what << ": the next frame";
}

TEST(MidFrameFill, APartFilledForTheFirstTimeShowsWhereItIsDrawnAfterwards) {
    std::string error;
    auto r = make_offscreen_renderer(error);
    if (!r) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
    // Red on the left; the right half is not filled yet.
    const TextureId tex = r->create_texture(8, 4, nullptr);
    r->fill_unused(tex, 0, 0, 4, 4, block(4, 4, red).data());
    r->begin_frame(16, 4);
    r->set_shader(0);
    r->set_projection(0, 0, 16, 4, 0);
    r->set_sampling(false, false);
    r->clear(0, 1);
    quad(*r, tex, 0, 8, 0, 0.5f);
    r->fill_unused(tex, 4, 0, 4, 4, block(4, 4, green).data());
    quad(*r, tex, 8, 16, 0.5f, 1);
    r->end_frame();
    int w = 0, h = 0;
    const std::vector<uint8_t> out = r->read_pixels(0, w, h);
    ASSERT_EQ(w, 16);
    EXPECT_EQ(at(out, w, 3, 2), red);
    EXPECT_EQ(at(out, w, 12, 2), green);
}

INSTANTIATE_TEST_SUITE_P(, MidFrameUpload,
                         ::testing::Values(UploadCase{"base texture, part", false, false},
                                           UploadCase{"base texture, whole", false, true},
                                           UploadCase{"further sampler unit, part", true, false},
                                           UploadCase{"further sampler unit, whole", true, true}),
                         [](const ::testing::TestParamInfo<UploadCase>& i) {
                             return std::string(i.param.extra_unit ? "ExtraUnit" : "BaseTexture") +
                                    (i.param.whole ? "Whole" : "Part");
                         });

}  // namespace
}  // namespace vk
