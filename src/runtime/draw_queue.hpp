#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/renderer.hpp"

namespace vk {

// A renderer in front of another that holds a frame's drawing until the frame ends (or until its
// pixels are read), while textures are made, filled and compiled at once. Pixels written with
// fill_unused therefore reach their texture before any of the frame's drawing does: a software
// driver, which must finish drawing already asked for before it may write a texture that drawing
// reads, has nothing to wait for. An update_texture of a texture the held drawing reads sends
// that drawing first, so what was drawn before the update still shows the old pixels.
class QueuedRenderer final : public Renderer {
public:
    explicit QueuedRenderer(std::shared_ptr<Renderer> inner);
    ~QueuedRenderer() override;

    TextureId create_texture(int w, int h, const uint8_t* rgba) override;
    void update_texture(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) override;
    void fill_unused(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) override;
    void destroy_texture(TextureId t) override;
    TextureId create_target(int w, int h) override;
    bool target_exists(TextureId t) const override;
    void texture_size(TextureId t, int& w, int& h) const override;
    void set_target(TextureId t) override;
    TextureId target() const override { return target_; }
    void set_projection(float left, float top, float right, float bottom, float angle) override;
    ShaderId compile_shader(const std::string& vertex, const std::string& fragment, std::string& error) override;
    void set_shader(ShaderId s) override;
    void set_uniform(const std::string& name, const float* values, int count) override;
    void set_sampler(const std::string& name, TextureId t, int unit) override;
    void set_blend(BlendMode m) override;
    void set_alpha_blend(bool on) override;
    void set_alpha_test(bool on, float ref) override;
    void set_sampling(bool linear, bool repeat) override;
    void set_colour_write(bool r, bool g, bool b, bool a) override;
    void clear(uint32_t rgb, float alpha) override;
    void draw_triangles(TextureId t, const Vertex* v, int count) override;
    void begin_frame(int w, int h) override;
    void end_frame() override;
    int frame_width() const override { return fw_; }
    int frame_height() const override { return fh_; }
    std::vector<uint8_t> read_pixels(TextureId target, int& w, int& h) override;
    int draw_calls() const override { return inner_->draw_calls(); }

    // Drawing calls held and not sent yet (for tests).
    size_t held() const { return ops_.size(); }

private:
    enum class Op : uint8_t {
        target, projection, shader, uniform, sampler, blend, alpha_blend, alpha_test, sampling, colour_write,
        clear, triangles, begin, end,
    };
    struct Cmd {
        Op op;
        uint32_t id = 0;  // texture, shader, colour or blend mode
        int n = 0;        // unit, vertex or value count, frame width
        int m = 0;        // frame height
        float f[5] = {0, 0, 0, 0, 0};
        size_t first = 0;  // into vertices_ or floats_
        std::string name;
    };
    Cmd& hold(Op op);
    // Sends the held drawing to the inner renderer, then destroys what was destroyed meanwhile.
    void send();

    std::shared_ptr<Renderer> inner_;
    std::vector<Cmd> ops_;
    std::vector<Vertex> vertices_;
    std::vector<float> floats_;
    std::unordered_set<TextureId> read_;  // textures the held drawing reads
    std::vector<TextureId> doomed_;       // destroyed while held drawing may read them
    TextureId target_ = 0;
    int fw_ = 1920, fh_ = 1080;
};

}  // namespace vk
