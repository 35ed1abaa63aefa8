// Render checks: the real GL renderer on an offscreen Mesa context draws a small scene, which is
// saved as a PNG beside the test executable (render/*.png) for a person to look at, and a few of
// its pixels are checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// Absolute paths to system fonts. The scene test needs all three, the text measuring test only
// this one, and each skips when a file it needs is absent.
const char* const noto_sans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const noto_arabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string output_dir() { return test::render_output_dir(); }

// Channels run from 0 to 255 in the order read_pixels returns them. Drawing colours are packed the
// other way round, with red in the low byte, so the background 0x402010 is expected back as {0x10,
// 0x20, 0x40}.
struct Rgb {
    int r, g, b;
};

// The painted test sprite: left half white, right half cyan, 100 x 40 with its origin in the middle.
SpriteDef two_tone() {
    SpriteDef d;
    d.name = "spr_two_tone";
    d.width = 100;
    d.height = 40;
    // With the origin at the centre, scaling and turning leave the sprite centred on the point
    // where it is drawn, which the pixel checks rely on.
    d.xorigin = 50;
    d.yorigin = 20;
    d.paint = [](Canvas& c, int) {
        c.rect(0, 0, 50, 40, rgba(255, 255, 255));
        c.rect(50, 0, 100, 40, rgba(0, 255, 255));
    };
    return d;
}

// Draws shapes at fixed places that the scene test samples by coordinate. Moving or resizing one
// means changing its pixel check too.
class scene_painter : public Instance {
public:
    FontId font = no_font;
    SurfaceId surf = no_surface;
    void draw() override {
        Draw& d = game().draw();
        d.set_alpha(1);
        d.set_colour(0x0000FF);  // red
        d.rectangle(100, 100, 500, 400, false);
        d.set_blend_mode(BlendMode::add);
        d.set_colour(0x00FF00);  // green, added over the red: yellow where they overlap
        d.rectangle(300, 100, 700, 400, false);
        // Without this reset everything drawn later would be added to the background instead of
        // covering it.
        d.set_blend_mode(BlendMode::normal);
        // Turned a quarter counterclockwise and doubled: the cyan half points up.
        d.sprite_ext(game().sprites.find("spr_two_tone"), 0, 1000, 300, 2, 2, 90, 0xFFFFFF, 1);
        // A surface painted here and drawn back at twice its size.
        if (!d.surface_exists(surf)) surf = d.surface_create(200, 100);
        // The surface is created once but repainted on every draw, starting from fully
        // transparent, so its unpainted parts let the background through.
        d.surface_set_target(surf);
        d.clear_alpha(0, 0);
        d.set_colour(0x0080FF);  // orange
        d.rectangle(0, 0, 100, 100, false);
        d.set_colour(0xFF0000);  // blue
        d.circle(150, 50, 40, false);
        // Drawing has to return to the frame before the surface is drawn, or the surface would be
        // drawn onto itself.
        d.surface_reset_target();
        d.surface_ext(surf, 1200, 100, 2, 2, 0, 0xFFFFFF, 1);
        d.set_colour(0xFFFFFF);
        d.set_font(font);
        d.text(100, 560, "Varnok: Hello, world!");
        // Arabic in presentation forms, already in visual order.
        d.text(100, 680, "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3 \uFEE1\uFE8E\uFEE0\uFEB3");
        d.text(100, 800, "你好，世界");
        d.set_colour(0x00FFFF);
        d.line_width(1000, 700, 1800, 1000, 6);
        d.triangle(1500, 500, 1800, 500, 1650, 650, true);
        d.set_colour(0xFF00FF);
        d.ellipse(1300, 800, 1500, 900, false);
    }
    void draw_gui() override {
        Draw& d = game().draw();
        d.set_colour(0x00FFFF);  // yellow
        d.rectangle(1800, 1000, 1900, 1060, false);
        d.set_colour(0xFFFFFF);
        // No font is set here, so this text relies on the one draw() chose. The alignment goes
        // back to left afterwards because draw() sets none of its own and expects its text to
        // start at x = 100.
        d.set_halign(HAlign::center);
        d.text_transformed(1700, 200, "GUI text", 1.5, 1.5, 20);
        d.set_halign(HAlign::left);
    }
};

// Owns one offscreen game per test. The tests draw through the game and read the result back
// through the renderer.
struct RenderFixture : ::testing::Test {
    std::unique_ptr<Game> game;
    std::shared_ptr<Renderer> renderer;
    static constexpr int fw = 960, fh = 540;  // half the GUI size: one frame pixel is two units

    void SetUp() override {
        std::string error;
        auto b = make_offscreen_backends({}, fw, fh, error);
        if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
        // The renderer and the folder name are copied out first, because the backends are then
        // moved into the game.
        renderer = b->renderer;
        user_dir = b->user_dir;
        game = std::make_unique<Game>(std::move(*b));
    }
    // Runs even when SetUp skipped, in which case there is no game and user_dir is still empty.
    // The game is destroyed before its folder is deleted, and a failed deletion is ignored through
    // the error code.
    void TearDown() override {
        game.reset();
        std::error_code ec;
        if (!user_dir.empty()) std::filesystem::remove_all(user_dir, ec);
    }
    std::string user_dir;  // the fresh user folder the backends made
    // Starts room 0, so the room added here must be the game's first.
    void start_room(uint32_t background) {
        RoomDef r;
        r.name = "render_room";
        r.layers = {{"Background", 1000, true, true, background}, {"Instances", 0}};
        game->add_room(r);
        game->start(0);
    }
    // Takes frame pixels, not GUI units, with four bytes per pixel and rows of fw pixels. It does
    // no bounds check, and a buffer of another width would be read at the wrong places.
    Rgb pixel(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * fw + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Compares channel by channel within a tolerance, since blending and filtering may round a value
// slightly.
void expect_near(Rgb got, Rgb want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST_F(RenderFixture, SceneRendersOffscreenAndIsSavedAsPng) {
    for (const char* f : {noto_sans, noto_arabic, noto_cjk})
        if (!fs::exists(f)) GTEST_SKIP() << f << " is not installed (fonts-noto-core, fonts-noto-cjk)";
    game->sprites.add(two_tone());
    game->kinds.add<scene_painter>("scene_painter");
    start_room(0x402010);
    auto* p = game->create<scene_painter>(0, 0, "Instances");
    // The font and its fallbacks must be in place before the frame below is drawn, as the painter
    // uses them there.
    p->font = game->draw().font_add(noto_sans, 50);
    ASSERT_NE(p->font, no_font);
    ASSERT_TRUE(game->draw().font_add_fallback(p->font, noto_arabic));
    ASSERT_TRUE(game->draw().font_add_fallback(p->font, noto_cjk, 2));
    game->draw().build_atlas();
    game->frame(true);
    std::string path = output_dir() + "/scene.png";
    std::string error;
    ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
    EXPECT_TRUE(fs::file_size(path) > 1000);

    int w = 0, h = 0;
    std::vector<uint8_t> px = renderer->read_pixels(0, w, h);
    ASSERT_EQ(w, fw);
    ASSERT_EQ(h, fh);
    // World coordinates halve into frame pixels.
    expect_near(pixel(px, 5, 5), {0x10, 0x20, 0x40}, 2, "background layer colour");
    // Frame pixel (100, 120) is world (200, 240): inside the red rectangle and left of x = 300,
    // where the green one begins.
    expect_near(pixel(px, 100, 120), {255, 0, 0}, 2, "red rectangle");
    expect_near(pixel(px, 200, 120), {255, 255, 0}, 2, "green added over red");
    // Adding green to {0x10, 0x20, 0x40} saturates the green channel at 255 and leaves the other
    // two alone.
    expect_near(pixel(px, 300, 120), {0x10, 255, 0x40}, 2, "green added over the background");
    // Doubled and turned, the sprite covers x 960 to 1040 and y 200 to 400. This pixel is world
    // (1000, 250), in its upper half.
    expect_near(pixel(px, 500, 125), {0, 255, 255}, 3, "turned sprite, cyan half up");
    expect_near(pixel(px, 500, 175), {255, 255, 255}, 3, "turned sprite, white half down");
    // World x = 940 lies just left of the sprite's edge at 960. Unturned, the sprite would be 200
    // wide and cover it.
    expect_near(pixel(px, 470, 150), {0x10, 0x20, 0x40}, 2, "turned sprite is only 80 units wide");
    expect_near(pixel(px, 650, 100), {255, 128, 0}, 2, "surface drawn back: orange");
    expect_near(pixel(px, 750, 100), {0, 0, 255}, 2, "surface drawn back: blue circle");
    // World (1440, 290) is surface point (120, 95): right of the orange square, and about 54 from
    // the circle's centre, whose radius is 40.
    expect_near(pixel(px, 720, 145), {0x10, 0x20, 0x40}, 2, "surface's transparent corner");
    expect_near(pixel(px, 925, 515), {255, 255, 0}, 2, "GUI rectangle");
    // Each line of text lights some pixels inside its box and none far right of it.
    auto lit = [&](int x0, int y0, int x1, int y1) {
        // Counts pixels with strong red and blue, which excludes the background and the yellow
        // shapes. Green is not tested, so the magenta ellipse would count as well, but it lies
        // outside these boxes.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixel(px, x, y).r > 200 && pixel(px, x, y).b > 200;
        return n;
    };
    EXPECT_GT(lit(50, 280, 300, 320), 200) << "Latin text";
    EXPECT_GT(lit(50, 340, 250, 380), 100) << "Arabic text";
    EXPECT_GT(lit(50, 400, 250, 440), 200) << "Chinese text";
    EXPECT_EQ(lit(400, 400, 450, 440), 0) << "nothing right of the Chinese text";
}

// Layout must not depend on the backend, so both games load the same font at the same size and
// must agree on every string. No fallback is added here, so the Chinese string also compares how
// characters absent from the font are measured.
TEST_F(RenderFixture, TextMeasuresTheSameHeadlessAndOffscreen) {
    if (!fs::exists(noto_sans)) GTEST_SKIP() << "Noto Sans is not installed (fonts-noto-core)";
    test::Harness headless;
    for (Game* g : {game.get(), headless.game.get()}) g->draw().set_font(g->draw().font_add(noto_sans, 25));
    for (const char* s : {"Hello, world", "你好世界", "\uFEDF\uFE8E", "two\nlines"}) {
        EXPECT_EQ(game->draw().string_width(s), headless.g().draw().string_width(s)) << s;
        EXPECT_EQ(game->draw().string_height(s), headless.g().draw().string_height(s)) << s;
        EXPECT_EQ(game->draw().string_height_ext(s, -1, 60), headless.g().draw().string_height_ext(s, -1, 60)) << s;
    }
}

TEST_F(RenderFixture, ShadersTakeNamedUniformsAndReportCompileErrors) {
    start_room(0);
    Draw& d = game->draw();
    ShaderId bad = d.shader_compile("broken", "", "void main() { this is not glsl; }");
    // A failed compile returns id 0 and leaves a message naming the stage that failed.
    EXPECT_EQ(bad, 0u);
    EXPECT_NE(d.shader_error().find("fragment"), std::string::npos) << d.shader_error();
    ShaderId tint = d.shader_compile("tint", "",
                                     "in vec4 v_colour;\n"
                                     "uniform vec3 u_vTint;\n"
                                     "uniform float u_fGain;\n"
                                     "out vec4 colour;\n"
                                     "void main() { colour = vec4(u_vTint * u_fGain, v_colour.a); }\n");
    ASSERT_NE(tint, 0u) << d.shader_error();
    d.application_surface_enable(false);
    d.begin_frame();
    d.begin_gui();
    // The shader ignores the drawing colour and takes only its alpha, so the rectangles' colours
    // come from the uniforms alone.
    d.shader_set(tint);
    d.shader_set_uniform_f("u_vTint", {0.5f, 1.0f, 0.25f});
    d.shader_set_uniform_f("u_fGain", {1.0f});
    d.rectangle(0, 0, 200, 200, false);
    // The tint stays set. If both rectangles were drawn with the last gain, the first would read
    // {64, 128, 32} instead of {128, 255, 64}.
    d.shader_set_uniform_f("u_fGain", {0.5f});  // applies to what is drawn after it
    d.rectangle(200, 0, 400, 200, false);
    d.shader_reset();
    // Alpha test: the half-transparent rectangle is dropped at ref 200, kept at ref 100.
    d.set_colour(0xFFFFFF);
    // Alpha 0.6 is 153 of 255, which falls between the two refs. White kept at that alpha over
    // black also reads 153.
    d.set_alpha(0.6);
    d.set_alpha_test(true);
    d.set_alpha_test_ref(200);
    d.rectangle(0, 400, 200, 600, false);
    d.set_alpha_test_ref(100);
    d.rectangle(200, 400, 400, 600, false);
    d.set_alpha(1);
    d.end_frame();
    int w = 0, h = 0;
    auto px = renderer->read_pixels(0, w, h);
    ASSERT_EQ(w, fw);
    expect_near(pixel(px, 50, 50), {128, 255, 64}, 2, "uniforms set before drawing");
    expect_near(pixel(px, 150, 50), {64, 128, 32}, 2, "uniform changed between two shapes");
    expect_near(pixel(px, 50, 250), {0, 0, 0}, 1, "alpha test drops");
    expect_near(pixel(px, 150, 250), {153, 153, 153}, 2, "alpha test keeps");
}

// Covers row order, saving and loading back. The two file names are relative and land in the
// game's user folder.
TEST_F(RenderFixture, SurfacesReadBackTopRowFirstAndSaveAsPng) {
    start_room(0);
    Draw& d = game->draw();
    d.begin_frame();
    SurfaceId s = d.surface_create(64, 32);
    ASSERT_TRUE(d.surface_set_target(s));
    d.clear_alpha(0, 0);
    d.set_colour(0x0000FF);
    d.rectangle(0, 0, 64, 4, false);  // a red band along the top
    d.surface_reset_target();
    d.end_frame();
    int w = 0, h = 0;
    auto px = renderer->read_pixels(d.surface_texture(s), w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    // The first pixel belongs to the red band. In a bottom-up readback it would be transparent,
    // and the last row, checked below, would be opaque.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[(31 * 64) * 4 + 3], 0) << "the bottom row stays transparent";
    // The test makes no "shots" folder itself, so saving has to create it.
    ASSERT_TRUE(d.surface_save(s, "shots/band.png"));
    EXPECT_TRUE(fs::exists(game->backend.user_dir + "/shots/band.png"));
    // The window's frame saves too, at the frame's size.
    ASSERT_TRUE(d.screen_save("shots/screen.png"));
    SpriteId shot = d.sprite_add("shots/screen.png", 1, 0, 0);
    ASSERT_NE(shot, no_sprite);
    EXPECT_EQ(game->sprites.get(shot).width, fw);
    EXPECT_EQ(game->sprites.get(shot).height, fh);
    // The saved picture loads back as a sprite of the same size.
    SpriteId back = d.sprite_add("shots/band.png", 1, 0, 0);
    ASSERT_NE(back, no_sprite);
    EXPECT_EQ(game->sprites.get(back).width, 64);
    EXPECT_EQ(game->sprites.get(back).height, 32);
}

}  // namespace
}  // namespace vk
