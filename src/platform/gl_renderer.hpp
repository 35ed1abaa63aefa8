#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/renderer.hpp"

namespace vk {

// The OpenGL 3.3 core renderer (through libepoxy).
//
// Shaders the game compiles are GLSL "#version 330 core" (the line is added when a source lacks
// it). The default vertex stage, used when a vertex source is empty, gives the fragment stage:
//   in vec2 v_texcoord;   texture coordinate of the base texture
//   in vec4 v_colour;     vertex colour and alpha (the blend colour of the call)
//   in vec2 v_position;   position in the drawing space (room pixels, GUI units or surface pixels)
// A game vertex stage reads the attributes
//   in vec2 a_position;  in vec2 a_texcoord;  in vec4 a_colour;
// and may use the uniform mat4 u_projection (drawing space to clip space). Uniforms filled for
// every shader that declares them:
//   sampler2D u_texture    the base texture (unit 0); further samplers via set_sampler (unit 1+)
//   vec2 u_texel_size      1 / the base texture's size in texels
//   float u_alpha_ref      the alpha test's reference (0 to 1), -1 while the test is off; the
//                          default shader discards fragments whose alpha is at most it
// Fragment stages write one vec4 output (any name).
//
// Textures created without pixels, and every new render target, start fully transparent.
// Render targets are textures with framebuffers and no depth buffer. Targets are drawn into
// upside down in GL's terms, so that every texture, uploaded or drawn, has its top row first.
struct GlRendererOptions {
    // Draw frames into a framebuffer of the renderer's own instead of the default framebuffer
    // (offscreen contexts have none). read_pixels(0) then reads it.
    bool offscreen_frame = false;
    // Makes the renderer's context current; called at the start of each frame and before GL
    // objects are made or released, when set.
    std::function<void()> make_current;
    // Held until the renderer has released its GL objects (the context's owner).
    std::shared_ptr<void> keep_alive;
};

// Requires a current OpenGL 3.3 core context. The renderer holds each frame's drawing until the
// frame ends (a QueuedRenderer in front of the GL one). nullptr (and a reason in error) when the context is
// older or the default shader does not build.
std::shared_ptr<Renderer> make_gl_renderer(const GlRendererOptions& o = {}, std::string* error = nullptr);

}  // namespace vk
