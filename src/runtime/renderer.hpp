#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

using TextureId = uint32_t;  // 0: none (a plain white texel)
using ShaderId = uint32_t;   // 0: the default sprite shader

struct Vertex {
    float x, y;    // in the current projection's space
    float u, v;
    uint32_t rgba; // red in the low byte, alpha in the high byte
};

enum class BlendMode { normal, add, subtract, max, premultiplied };

// The GPU side of drawing: textures, render targets, shaders and batches of triangles. Everything
// above it (sprites, text, primitives, particles) is turned into triangles by the runtime, so a
// backend is small. A headless twin (NullRenderer, runtime/null_renderer.hpp) keeps textures' sizes and nothing else; it also stands in for a game given no renderer.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual TextureId create_texture(int w, int h, const uint8_t* rgba) = 0;
    virtual void update_texture(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) = 0;
    // Writes into a part of a texture that no drawing has read yet (a freshly placed atlas
    // rectangle). Unlike update_texture it may reach the texture ahead of drawing already asked
    // for in this frame, which it cannot change.
    virtual void fill_unused(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) {
        update_texture(t, x, y, w, h, rgba);
    }
    virtual void destroy_texture(TextureId t) = 0;

    // A render target is a texture that can be drawn into. It may be lost (a device reset);
    // target_exists then answers false and the owner creates it again.
    virtual TextureId create_target(int w, int h) = 0;
    virtual bool target_exists(TextureId t) const = 0;
    virtual void texture_size(TextureId t, int& w, int& h) const = 0;
    // 0 draws into the frame (the window or the offscreen frame).
    virtual void set_target(TextureId t) = 0;
    virtual TextureId target() const = 0;

    // An orthographic 2D view: (left, top) to (right, bottom) of the drawing space, turned by
    // angle degrees about its centre.
    virtual void set_projection(float left, float top, float right, float bottom, float angle) = 0;

    // Shaders take GLSL 3.30 sources. An empty vertex source uses the default vertex stage. Returns
    // 0 and fills error when compilation fails.
    virtual ShaderId compile_shader(const std::string& vertex, const std::string& fragment,
                                    std::string& error) = 0;
    virtual void set_shader(ShaderId s) = 0;
    virtual void set_uniform(const std::string& name, const float* values, int count) = 0;
    // Binds a texture to a named sampler of the current shader (unit 1 and up).
    virtual void set_sampler(const std::string& name, TextureId t, int unit) = 0;

    virtual void set_blend(BlendMode m) = 0;
    virtual void set_alpha_blend(bool on) = 0;
    virtual void set_alpha_test(bool on, float ref) = 0;
    virtual void set_sampling(bool linear, bool repeat) = 0;
    // Which colour channels are written (r, g, b, a).
    virtual void set_colour_write(bool r, bool g, bool b, bool a) = 0;

    virtual void clear(uint32_t rgb, float alpha) = 0;
    virtual void draw_triangles(TextureId t, const Vertex* v, int count) = 0;

    // The frame: its size in pixels, begun and ended once per rendered frame.
    virtual void begin_frame(int w, int h) = 0;
    virtual void end_frame() = 0;
    virtual int frame_width() const = 0;
    virtual int frame_height() const = 0;

    // RGBA rows, top row first; empty when the target cannot be read (headless).
    virtual std::vector<uint8_t> read_pixels(TextureId target, int& w, int& h) = 0;
    // Counts for benchmarks and tests.
    virtual int draw_calls() const { return 0; }
};

}  // namespace vk
