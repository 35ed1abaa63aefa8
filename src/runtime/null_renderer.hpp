#pragma once
#include <map>
#include <utility>

#include "runtime/renderer.hpp"

namespace vk {

// The renderer of a game without a GPU: the headless backends' and the stand-in a Draw uses when
// the game was given no renderer at all. Textures and render targets get numbers and keep their
// sizes, shaders compile to numbers; nothing is drawn, the triangles and draw calls are counted.
class NullRenderer : public Renderer {
public:
    TextureId create_texture(int w, int h, const uint8_t* rgba) override;
    void update_texture(TextureId, int, int, int, int, const uint8_t*) override {}
    void destroy_texture(TextureId t) override { sizes_.erase(t); }
    TextureId create_target(int w, int h) override { return create_texture(w, h, nullptr); }
    bool target_exists(TextureId t) const override { return sizes_.count(t) > 0; }
    void texture_size(TextureId t, int& w, int& h) const override;
    void set_target(TextureId t) override { target_ = t; }
    TextureId target() const override { return target_; }
    void set_projection(float, float, float, float, float) override {}
    ShaderId compile_shader(const std::string&, const std::string&, std::string&) override { return ++next_shader_; }
    void set_shader(ShaderId) override {}
    void set_uniform(const std::string&, const float*, int) override {}
    void set_sampler(const std::string&, TextureId, int) override {}
    void set_blend(BlendMode) override {}
    void set_alpha_blend(bool) override {}
    void set_alpha_test(bool, float) override {}
    void set_sampling(bool, bool) override {}
    void set_colour_write(bool, bool, bool, bool) override {}
    void clear(uint32_t, float) override {}
    void draw_triangles(TextureId, const Vertex*, int count) override { triangles_ += count / 3; ++calls_; }
    void begin_frame(int w, int h) override { fw_ = w; fh_ = h; calls_ = 0; }
    void end_frame() override {}
    int frame_width() const override { return fw_; }
    int frame_height() const override { return fh_; }
    std::vector<uint8_t> read_pixels(TextureId, int& w, int& h) override { w = h = 0; return {}; }
    int draw_calls() const override { return calls_; }
    int64_t triangles() const { return triangles_; }

private:
    std::map<TextureId, std::pair<int, int>> sizes_;
    TextureId next_ = 0, target_ = 0;
    ShaderId next_shader_ = 0;
    int fw_ = 1920, fh_ = 1080, calls_ = 0;
    int64_t triangles_ = 0;
};

}  // namespace vk
