/*
 * Draws textured, coloured triangles with OpenGL 3.3 into the window, an offscreen frame or
 * texture targets. init has to succeed before the renderer is used; it builds the default shader,
 * one vertex layout, four samplers and a white texture that the draws share. Some state setters go
 * straight to GL and others are only remembered, and draw_triangles brings the shader's built-in
 * uniforms and texture unit 0 up to date before it draws. begin_frame settles the frame size and
 * turns drawing back to the frame. Helpers that bind a framebuffer for their own use restore the
 * current target with rebind_target.
 */
#include "platform/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/draw_queue.hpp"

namespace vk {

namespace {

// Also hands on the position in drawing space, before projection, as v_position for fragment
// shaders that want it. The attribute names are the ones compile_shader ties to slots 0 to 2, so a
// custom vertex shader has to use them too.
const char* const default_vertex = R"(#version 330 core
in vec2 a_position;
in vec2 a_texcoord;
in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_texcoord;
out vec4 v_colour;
out vec2 v_position;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_colour = a_colour;
    v_position = a_position;
}
)";

// A pixel whose alpha equals the reference is dropped as well: 0 removes fully transparent pixels,
// while -1, the value with the test off, removes none.
const char* const default_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_alpha_ref;
out vec4 frag_colour;
void main() {
    vec4 c = texture(u_texture, v_texcoord) * v_colour;
    if (c.a <= u_alpha_ref) discard;
    frag_colour = c;
}
)";

// GLSL wants #version ahead of everything but comments and blank space, so the line goes in front.
// A source that mentions it anywhere is left as it is.
std::string with_version(const std::string& src) {
    if (src.find("#version") != std::string::npos) return src;
    return "#version 330 core\n" + src;
}

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(GlRendererOptions o) : opt_(std::move(o)) {}

    bool init(std::string& error) {
        current();
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10);
            return false;
        }
        // compile_shader gives the default program id 1 and, on its way, adds an empty entry for 0
        // through program(). Moving the program to 0 gives set_shader something to fall back on;
        // the next shader compiled gets id 2.
        ShaderId d = compile_shader("", default_fragment, error);
        if (!d) return false;
        // The default program answers to 0.
        programs_[0] = programs_[d];
        programs_.erase(d);
        glUseProgram(programs_[0].prog);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, rgba)));
        // Bit 0 of the index selects linear filtering and bit 1 repeating, so 3 is both; sampler()
        // builds its index the same way.
        for (int k = 0; k < 4; ++k) {
            glGenSamplers(1, &samplers_[k]);
            bool linear = k & 1, repeat = k & 2;
            GLint f = linear ? GL_LINEAR : GL_NEAREST, wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(samplers_[k], GL_TEXTURE_MIN_FILTER, f);
            glSamplerParameteri(samplers_[k], GL_TEXTURE_MAG_FILTER, f);
            glSamplerParameteri(samplers_[k], GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(samplers_[k], GL_TEXTURE_WRAP_T, wrap);
        }
        const uint8_t white[4] = {255, 255, 255, 255};
        // Multiplying by white leaves the vertex colour as it is, so this texture stands in
        // wherever another is absent or cannot be sampled.
        white_ = make_texture(1, 1, white);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        apply_blend();
        // glClearTexImage is core from OpenGL 4.4; where neither the version nor the extension
        // offers it, make_texture clears through a framebuffer.
        clear_texture_ = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
        return true;
    }

    ~GlRenderer() override {
        // GL deletes act on the current context. opt_, and the context it may keep alive, outlast
        // this body because members are destroyed after it.
        current();
        for (auto& [id, t] : textures_) release(t);
        release(frame_);
        if (white_) glDeleteTextures(1, &white_);
        for (auto& [id, p] : programs_) glDeleteProgram(p.prog);
        for (GLuint s : samplers_)
            if (s) glDeleteSamplers(1, &s);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
    }

    // ---- textures and targets ----
    TextureId create_texture(int w, int h, const uint8_t* rgba) override {
        current();
        Tex t;
        t.w = std::max(1, w);
        t.h = std::max(1, h);
        t.tex = make_texture(t.w, t.h, rgba);
        TextureId id = next_tex_++;
        textures_[id] = t;
        return id;
    }

    void update_texture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) override {
        auto it = textures_.find(id);
        if (it == textures_.end() || !rgba || w <= 0 || h <= 0) return;
        current();
        glBindTexture(GL_TEXTURE_2D, it->second.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    void destroy_texture(TextureId id) override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        current();
        // Drawing goes back to the frame while the entry still exists, so target_ does not keep an
        // id whose framebuffer is gone.
        if (target_ == id) set_target(0);
        release(it->second);
        textures_.erase(it);
    }

    TextureId create_target(int w, int h) override {
        current();
        Tex t;
        t.w = std::max(1, w);
        t.h = std::max(1, h);
        t.tex = make_texture(t.w, t.h, nullptr);
        // 0 tells the caller that the texture cannot be drawn into; ids start at 1, so no texture
        // has it.
        if (!make_fbo(t)) {
            release(t);
            return 0;
        }
        TextureId id = next_tex_++;
        textures_[id] = t;
        return id;
    }

    bool target_exists(TextureId id) const override {
        auto it = textures_.find(id);
        return it != textures_.end() && it->second.fbo != 0;
    }

    void texture_size(TextureId id, int& w, int& h) const override {
        auto it = textures_.find(id);
        w = it == textures_.end() ? 0 : it->second.w;
        h = it == textures_.end() ? 0 : it->second.h;
    }

    void set_target(TextureId id) override {
        auto it = textures_.find(id);
        // Unknown ids and plain textures without a framebuffer fall back to the frame, so the
        // iterator is dereferenced below only for a real target.
        if (id != 0 && (it == textures_.end() || !it->second.fbo)) id = 0;
        target_ = id;
        if (id == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, opt_.offscreen_frame ? frame_.fbo : 0);
            glViewport(0, 0, fw_, fh_);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
            glViewport(0, 0, it->second.w, it->second.h);
        }
        // projection_matrix picks the direction of y by the kind of target, so matrices already
        // sent may be out of date even though the view is unchanged.
        ++proj_version_;
    }

    TextureId target() const override { return target_; }

    // Only stores the view, with the angle in degrees, and raises the version; each program gets
    // the new matrix at its next draw.
    void set_projection(float l, float t, float r, float b, float angle) override {
        proj_[0] = l;
        proj_[1] = t;
        proj_[2] = r;
        proj_[3] = b;
        proj_[4] = angle;
        ++proj_version_;
    }

    // ---- shaders ----
    ShaderId compile_shader(const std::string& vertex, const std::string& fragment, std::string& error) override {
        current();
        GLuint vs = compile(GL_VERTEX_SHADER, vertex.empty() ? std::string(default_vertex) : with_version(vertex), error);
        if (!vs) return 0;
        GLuint fs = compile(GL_FRAGMENT_SHADER, with_version(fragment), error);
        if (!fs) {
            glDeleteShader(vs);
            return 0;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        // Locations take effect at linking, so they have to be set before it. With the same slots
        // in every program, one vertex array serves them all.
        glBindAttribLocation(prog, 0, "a_position");
        glBindAttribLocation(prog, 1, "a_texcoord");
        glBindAttribLocation(prog, 2, "a_colour");
        glLinkProgram(prog);
        // Detached, the stages are freed now instead of living as long as the program.
        glDetachShader(prog, vs);
        glDetachShader(prog, fs);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "link: " + info_log(prog, true);
            glDeleteProgram(prog);
            return 0;
        }
        Program p;
        p.prog = prog;
        p.loc_projection = glGetUniformLocation(prog, "u_projection");
        p.loc_texture = glGetUniformLocation(prog, "u_texture");
        p.loc_texel = glGetUniformLocation(prog, "u_texel_size");
        p.loc_alpha_ref = glGetUniformLocation(prog, "u_alpha_ref");
        // glUniform1i writes to the program in use, so the new one is switched in to point
        // u_texture at unit 0, and then the selected one comes back.
        glUseProgram(prog);
        if (p.loc_texture >= 0) glUniform1i(p.loc_texture, 0);
        glUseProgram(program().prog);
        ShaderId id = next_shader_++;
        programs_[id] = std::move(p);
        return id;
    }

    // An unknown id selects the default shader. Uniform values live in each program and survive
    // switching away and back.
    void set_shader(ShaderId s) override {
        if (!programs_.count(s)) s = 0;
        shader_ = s;
        glUseProgram(program().prog);
    }

    // Writes to the shader selected now, so set_shader comes first; a name that shader does not
    // have is ignored. One to four floats set a float or a vector, while more go to a float array:
    // 8 values fill a float[8].
    void set_uniform(const std::string& name, const float* v, int count) override {
        GLint loc = uniform(name);
        if (loc < 0 || count <= 0) return;
        switch (count) {
        case 1: glUniform1f(loc, v[0]); break;
        case 2: glUniform2f(loc, v[0], v[1]); break;
        case 3: glUniform3f(loc, v[0], v[1], v[2]); break;
        case 4: glUniform4f(loc, v[0], v[1], v[2], v[3]); break;
        default: glUniform1fv(loc, count, v); break;
        }
    }

    void set_sampler(const std::string& name, TextureId t, int unit) override {
        GLint loc = uniform(name);
        // Unit 0 belongs to the texture of the draw itself, and OpenGL 3.3 guarantees a fragment
        // shader 16 units, hence 15 at the top.
        if (loc < 0 || unit < 1 || unit > 15) return;
        auto it = textures_.find(t);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, it == textures_.end() ? white_ : it->second.tex);
        // The filter and wrap mode are those in force now; a later set_sampling does not change
        // this unit.
        glBindSampler(static_cast<GLuint>(unit), sampler());
        // make_texture and update_texture bind on the active unit, so leaving this one active
        // would let them replace the binding just made.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(loc, unit);
    }

    // ---- state ----
    void set_blend(BlendMode m) override {
        blend_ = m;
        apply_blend();
    }
    void set_alpha_blend(bool on) override {
        blend_on_ = on;
        apply_blend();
    }
    // Switched off, the reference is -1, which lies below any alpha the default shader computes.
    // The value reaches a shader at the next draw.
    void set_alpha_test(bool on, float ref) override { alpha_ref_ = on ? ref : -1.f; }
    void set_sampling(bool linear, bool repeat) override {
        linear_ = linear;
        repeat_ = repeat;
    }
    // The mask is kept in GL alone, which is why clear_bound reads it back from there.
    void set_colour_write(bool r, bool g, bool b, bool a) override { glColorMask(r, g, b, a); }

    // Clears the whole target, whichever channels drawing may write.
    void clear(uint32_t rgb, float alpha) override { clear_bound(rgb, alpha); }

    // GL ignores vertices left over after the last whole triangle, so 7 vertices draw two
    // triangles. Fewer than 3 draw nothing and do not count as a call.
    void draw_triangles(TextureId t, const Vertex* v, int count) override {
        if (count < 3) return;
        Program& p = program();
        auto it = textures_.find(t);
        GLuint tex = white_;
        int tw = 1, th = 1;
        // A target cannot be sampled while it is drawn into; it reads as plain white then.
        if (it != textures_.end() && !(t == target_ && t != 0)) {
            tex = it->second.tex;
            tw = it->second.w;
            th = it->second.h;
        }
        // Each program remembers the version it last got, so the matrix is sent once per change
        // and program: after one set_projection, ten draws shared between two shaders send it
        // twice.
        if (p.projection_version != proj_version_ && p.loc_projection >= 0) {
            float m[16];
            projection_matrix(m);
            glUniformMatrix4fv(p.loc_projection, 1, GL_FALSE, m);
        }
        p.projection_version = proj_version_;
        // Sent on each draw because it depends on the texture: 256x128 gives 1/256 and 1/128.
        if (p.loc_texel >= 0) glUniform2f(p.loc_texel, 1.f / static_cast<float>(tw), 1.f / static_cast<float>(th));
        if (p.loc_alpha_ref >= 0 && p.alpha_ref_sent != alpha_ref_) {
            glUniform1f(p.loc_alpha_ref, alpha_ref_);
            p.alpha_ref_sent = alpha_ref_;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindSampler(0, sampler());
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        auto bytes = static_cast<GLsizeiptr>(sizeof(Vertex) * static_cast<size_t>(count));
        // A fresh store each call, so the driver never waits for the previous draw to finish with it.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v);
        glDrawArrays(GL_TRIANGLES, 0, count);
        ++calls_;
    }

    // ---- the frame ----
    void begin_frame(int w, int h) override {
        current();
        fw_ = std::max(1, w);
        fh_ = std::max(1, h);
        if (opt_.offscreen_frame && (frame_.w != fw_ || frame_.h != fh_ || !frame_.fbo)) {
            // release resets the whole record, size included, so the new size is written after it.
            release(frame_);
            frame_.w = fw_;
            frame_.h = fh_;
            frame_.tex = make_texture(fw_, fh_, nullptr);
            make_fbo(frame_);
        }
        calls_ = 0;
        // Comes last because it binds the frame's framebuffer and sets the viewport from fw_ and
        // fh_.
        set_target(0);
    }

    void end_frame() override { glFlush(); }
    int frame_width() const override { return fw_; }
    int frame_height() const override { return fh_; }

    // Returns tightly packed RGBA with the top row first, for the frame and for targets alike. An
    // id that is not a target gives an empty vector and a size of 0 by 0.
    std::vector<uint8_t> read_pixels(TextureId t, int& w, int& h) override {
        w = h = 0;
        GLuint fbo = 0;
        bool flip = false;
        if (t == 0) {
            fbo = opt_.offscreen_frame ? frame_.fbo : 0;
            // Only the window's own framebuffer keeps GL's bottom-up rows.
            flip = !opt_.offscreen_frame;
            w = fw_;
            h = fh_;
        } else {
            auto it = textures_.find(t);
            if (it == textures_.end() || !it->second.fbo) return {};
            fbo = it->second.fbo;
            w = it->second.w;
            h = it->second.h;
        }
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        rebind_target();
        if (flip) {
            size_t row = static_cast<size_t>(w) * 4;
            std::vector<uint8_t> tmp(row);
            // Swapping stops at the middle: of 5 rows, 0 and 4 change places, then 1 and 3, and
            // row 2 stays.
            for (int y = 0; y < h / 2; ++y) {
                uint8_t* a = px.data() + static_cast<size_t>(y) * row;
                uint8_t* b = px.data() + static_cast<size_t>(h - 1 - y) * row;
                std::memcpy(tmp.data(), a, row);
                std::memcpy(a, b, row);
                std::memcpy(b, tmp.data(), row);
            }
        }
        return px;
    }

    int draw_calls() const override { return calls_; }

private:
    // A texture whose fbo is 0 can be sampled but not drawn into. Copies share the same GL
    // objects, which are freed by release and not by a destructor.
    struct Tex {
        GLuint tex = 0, fbo = 0;
        int w = 0, h = 0;
    };
    // A linked program with a record of what was last sent to it. The starting 0 and -2 differ
    // from the renderer's initial 1 and -1, so the first draw sends both uniforms.
    struct Program {
        GLuint prog = 0;
        GLint loc_projection = -1, loc_texture = -1, loc_texel = -1, loc_alpha_ref = -1;
        uint64_t projection_version = 0;
        float alpha_ref_sent = -2;
        std::unordered_map<std::string, GLint> uniforms;
    };

    void current() {
        if (opt_.make_current) opt_.make_current();
    }

    // shader_ is 0 or an id set_shader has found, so the lookup meets an existing entry; only
    // during init, before the default program is in place, does it add an empty one.
    Program& program() { return programs_[shader_]; }

    // A miss is cached as -1 too, so a name the shader lacks costs one GL query rather than one
    // per call.
    GLint uniform(const std::string& name) {
        Program& p = program();
        auto it = p.uniforms.find(name);
        if (it != p.uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(p.prog, name.c_str());
        p.uniforms.emplace(name, loc);
        return loc;
    }

    GLuint sampler() const { return samplers_[(linear_ ? 1 : 0) | (repeat_ ? 2 : 0)]; }

    GLuint make_texture(int w, int h, const uint8_t* rgba) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // GL's default minifying filter expects mipmaps, and with level 0 alone the texture would
        // be incomplete. During draws the bound sampler object overrides these four settings.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Without pixels the texture starts fully transparent, never with stale memory. A clear of
        // the texture itself needs no upload of zeros and, unlike a clear through a framebuffer,
        // queues no drawing that the first upload into it would have to wait for.
        if (!rgba && clear_texture_) {
            const uint8_t zero[4] = {0, 0, 0, 0};
            glClearTexImage(tex, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
        } else if (!rgba) {
            GLuint fbo = 0;
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) clear_bound(0, 0);
            glDeleteFramebuffers(1, &fbo);
            // Deleting the bound framebuffer leaves 0 bound, so the current target has to be bound
            // again.
            rebind_target();
        }
        return tex;
    }

    // Clears whichever framebuffer is bound. glClear obeys the colour mask, so the mask is opened
    // and then put back. Red is the lowest byte of rgb: 0x0000FF clears to red and 0xFF0000 to
    // blue.
    void clear_bound(uint32_t rgb, float alpha) {
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(static_cast<float>(rgb & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                     static_cast<float>((rgb >> 16) & 0xFF) / 255.f, alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }

    // Binds the current target's framebuffer again after a temporary one was used.
    void rebind_target() {
        // Texture ids start at 1, so a target of 0 is not found and leads to the frame. The
        // viewport needs no restoring, as the temporary framebuffers do not change it.
        auto it = textures_.find(target_);
        GLuint fbo = it != textures_.end() && it->second.fbo ? it->second.fbo : (opt_.offscreen_frame ? frame_.fbo : 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }

    bool make_fbo(Tex& t) {
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        rebind_target();
        // With fbo back at 0, the texture does not pass for a target in target_exists or
        // set_target.
        if (!ok) {
            glDeleteFramebuffers(1, &t.fbo);
            t.fbo = 0;
        }
        return ok;
    }

    void release(Tex& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        // With the handles zeroed, releasing the same record again does nothing.
        t = Tex{};
    }

    GLuint compile(GLenum kind, const std::string& src, std::string& error) {
        GLuint s = glCreateShader(kind);
        const char* p = src.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            error = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + info_log(s, false);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    static std::string info_log(GLuint obj, bool program) {
        GLint n = 0;
        if (program) glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &n);
        else glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &n);
        // GL's length counts the closing null, which is trimmed below. With no log n is 0, and the
        // one-byte buffer trims to an empty string.
        std::string log(static_cast<size_t>(std::max(1, n)), '\0');
        if (program) glGetProgramInfoLog(obj, n, nullptr, log.data());
        else glGetShaderInfoLog(obj, n, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        return log;
    }

    void apply_blend() {
        if (!blend_on_) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        // Alpha always accumulates as "over", so a surface drawn into keeps a usable alpha.
        switch (blend_) {
        case BlendMode::normal:
            glBlendEquation(GL_FUNC_ADD);
            // Colour is mixed by the source alpha while alpha builds up: 0.5 drawn over 0.5 leaves
            // 0.5 + 0.5 * 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::add:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::subtract:
            // Colour becomes destination minus source times alpha: 0.8 less 0.6 at alpha 0.5 gives
            // 0.5. Alpha keeps the adding equation, or drawing would eat into the target's alpha.
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::max:
            glBlendEquation(GL_FUNC_ADD);
            // Colour is source * alpha + destination * (1 - source), which brightens without
            // passing 1: 0.5 on 0.5 at full alpha gives 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::premultiplied:
            glBlendEquation(GL_FUNC_ADD);
            // The source colour already carries its alpha, so it is added unscaled.
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
    }

    // Drawing space to clip space: the view's rectangle, turned by its angle about its centre,
    // onto the target; y runs down the screen, and into targets top row first.
    void projection_matrix(float* m) const {
        double l = proj_[0], t = proj_[1], r = proj_[2], b = proj_[3];
        double a = proj_[4] * 3.14159265358979323846 / 180.0;
        double cx = (l + r) / 2, cy = (t + b) / 2;
        // The view needs a width and a height other than zero, since the scales divide by them.
        double sx = 2.0 / (r - l);
        bool into_texture = target_ != 0 || opt_.offscreen_frame;
        // With a view of 0..1920 by 0..1080, y = 0 lands at +1, the top, in the window, but at -1,
        // the first row in memory, in a texture. That is why read_pixels flips only the window's
        // frame.
        double sy = (into_texture ? 2.0 : -2.0) / (b - t);
        double c = std::cos(a), s = std::sin(a);
        // The turn comes before the scaling, so a view that is not square does not skew. A
        // positive angle turns the drawing clockwise, as y runs down: at 90 degrees a point right
        // of the centre moves below it.
        double A = c * sx, B = -s * sx, D = s * sy, E = c * sy;
        std::fill(m, m + 16, 0.f);
        m[0] = static_cast<float>(A);
        m[4] = static_cast<float>(B);
        m[12] = static_cast<float>(-(A * cx + B * cy));
        m[1] = static_cast<float>(D);
        m[5] = static_cast<float>(E);
        m[13] = static_cast<float>(-(D * cx + E * cy));
        m[10] = 1;
        m[15] = 1;
    }

    GlRendererOptions opt_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId next_tex_ = 1;
    Tex frame_;
    GLuint white_ = 0;
    std::unordered_map<ShaderId, Program> programs_;
    ShaderId next_shader_ = 1, shader_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint samplers_[4] = {0, 0, 0, 0};
    TextureId target_ = 0;
    // Left, top, right, bottom and the angle in degrees, as set_projection takes them.
    float proj_[5] = {0, 0, 1920, 1080, 0};
    uint64_t proj_version_ = 1;
    BlendMode blend_ = BlendMode::normal;
    bool blend_on_ = true;
    float alpha_ref_ = -1;
    bool linear_ = true, repeat_ = false;
    int fw_ = 1920, fh_ = 1080;
    int calls_ = 0;
    bool clear_texture_ = false;
};

}  // namespace

std::shared_ptr<Renderer> make_gl_renderer(const GlRendererOptions& o, std::string* error) {
    auto r = std::make_shared<GlRenderer>(o);
    std::string e;
    // On failure r is dropped, and its destructor deletes whatever GL objects were made up to
    // then. The caller may pass a null error when it does not need the reason.
    if (!r->init(e)) {
        if (error) *error = e;
        return nullptr;
    }
    // The frame's drawing is held until it ends, so that sprites painted as they are first drawn
    // go into their atlas pages without waiting for the drawing before them.
    return std::make_shared<QueuedRenderer>(r);
}

}  // namespace vk
