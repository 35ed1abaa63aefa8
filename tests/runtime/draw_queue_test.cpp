// The renderer that holds a frame's drawing: what reaches the renderer behind it, and when.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/draw_queue.hpp"
#include "runtime/null_renderer.hpp"

namespace vk {
namespace {

// Logs the calls that matter for the order: drawing, writing, destroying, reading, the frame.
class OrderRenderer : public NullRenderer {
public:
    // Creating textures and targets is not logged, so a test's set-up leaves no entries and the
    // whole log can be compared.
    std::vector<std::string> log;
    void update_texture(TextureId t, int, int, int, int, const uint8_t*) override { log.push_back("write " + std::to_string(t)); }
    void destroy_texture(TextureId t) override {
        log.push_back("destroy " + std::to_string(t));
        // Destruction is passed on so that the base class stops reporting the texture as existing.
        NullRenderer::destroy_texture(t);
    }
    void set_target(TextureId t) override {
        log.push_back("target " + std::to_string(t));
        NullRenderer::set_target(t);
    }
    void draw_triangles(TextureId t, const Vertex* v, int count) override {
        // The first vertex's x serves as a label that tells one triangle from another in the log.
        log.push_back("draw " + std::to_string(t) + " x" + std::to_string(count) + " at " + std::to_string(static_cast<int>(v[0].x)));
        NullRenderer::draw_triangles(t, v, count);
    }
    void set_uniform(const std::string& name, const float* v, int count) override {
        // Only the last value is logged, so count has to be at least 1.
        log.push_back("uniform " + name + " " + std::to_string(static_cast<int>(v[count - 1])));
    }
    void begin_frame(int w, int h) override {
        log.push_back("begin");
        NullRenderer::begin_frame(w, h);
    }
    void end_frame() override { log.push_back("end"); }
    std::vector<uint8_t> read_pixels(TextureId t, int& w, int& h) override {
        log.push_back("read " + std::to_string(t));
        return NullRenderer::read_pixels(t, w, h);
    }
};

void tri(Renderer& r, TextureId t, float x) {
    const Vertex v[3] = {{x, 0, 0, 0, 0xFFFFFFFF}, {x + 1, 0, 1, 0, 0xFFFFFFFF}, {x, 1, 0, 1, 0xFFFFFFFF}};
    r.draw_triangles(t, v, 3);
}

// Each case runs inside an open frame, and the expected list is the full log, including the begin,
// target 0 and end that come from the loop around it.
struct OrderCase {
    const char* what;
    // Runs on the queue with two textures (a is drawn from, b is not) and a target s.
    std::function<void(QueuedRenderer& q, TextureId a, TextureId b, TextureId s)> run;
    std::vector<std::string> expected;  // {a} {b} {s} stand for the textures' numbers
};

TEST(QueuedRenderer, DrawingWaitsForTheFrameOrItsPixelsWhileTexturesAreWrittenAtOnce) {
    const uint8_t px[4] = {1, 2, 3, 4};
    const std::vector<OrderCase> cases = {
        {"a fill of an unused part goes ahead of the frame's drawing",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId) {
             // Filling an unused part cannot alter what the held triangle shows, so the write may
             // overtake it. It even arrives before the frame's begin, as the held calls have not
             // been sent yet.
             tri(q, a, 1);
             q.fill_unused(a, 0, 0, 1, 1, px);
             tri(q, a, 2);
         },
         {"write {a}", "begin", "target 0", "draw {a} x3 at 1", "draw {a} x3 at 2", "end"}},
        {"an update of a texture already drawn from sends that drawing first",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId) {
             // The held triangle must show the old texels. If the write went first, both triangles
             // would be drawn with the new ones.
             tri(q, a, 1);
             q.update_texture(a, 0, 0, 1, 1, px);
             tri(q, a, 2);
         },
         {"begin", "target 0", "draw {a} x3 at 1", "write {a}", "draw {a} x3 at 2", "end"}},
        {"an update of a texture not drawn from waits for nothing",
         [&](QueuedRenderer& q, TextureId a, TextureId b, TextureId) {
             tri(q, a, 1);
             q.update_texture(b, 0, 0, 1, 1, px);
         },
         {"write {b}", "begin", "target 0", "draw {a} x3 at 1", "end"}},
        {"a texture destroyed after drawing from it goes once that drawing is sent",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId) {
             // The queue reports the texture as gone at once, with size 0, while the real
             // destruction waits until after end because the held triangle still needs it.
             // Starting from -1 proves that the size is really written.
             tri(q, a, 1);
             q.destroy_texture(a);
             EXPECT_FALSE(q.target_exists(a));
             int w = -1, h = -1;
             q.texture_size(a, w, h);
             EXPECT_EQ(w, 0);
         },
         {"begin", "target 0", "draw {a} x3 at 1", "end", "destroy {a}"}},
        {"reading pixels sends the drawing before them",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId s) {
             // The pixels of s depend on the held triangle, so the read forces it out. The later
             // triangle stays queued until the frame ends.
             q.set_target(s);
             tri(q, a, 1);
             int w = 0, h = 0;
             q.read_pixels(s, w, h);
             q.set_target(0);
             tri(q, a, 2);
         },
         {"begin", "target 0", "target {s}", "draw {a} x3 at 1", "read {s}", "target 0", "draw {a} x3 at 2", "end"}},
        {"destroying the target drawn into leaves the frame as the target",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId s) {
             // No set_target call follows the destruction, yet target 0 is logged before the
             // second triangle. The destruction of s itself waits until the drawing into it has
             // been sent.
             q.set_target(s);
             tri(q, a, 1);
             q.destroy_texture(s);
             EXPECT_EQ(q.target(), 0u);
             tri(q, a, 2);
         },
         {"begin", "target 0", "target {s}", "draw {a} x3 at 1", "target 0", "draw {a} x3 at 2", "end", "destroy {s}"}},
        {"values are sent as they were when set",
         [&](QueuedRenderer& q, TextureId a, TextureId, TextureId) {
             // The same array is changed and used again, so the queue has to copy the values.
             // Keeping the pointer would log 9 twice.
             float v[2] = {1, 7};
             q.set_uniform("u_a", v, 2);
             v[1] = 9;
             q.set_uniform("u_a", v, 2);
             tri(q, a, 1);
         },
         {"begin", "target 0", "uniform u_a 7", "uniform u_a 9", "draw {a} x3 at 1", "end"}},
    };
    for (const OrderCase& c : cases) {
        auto inner = std::make_shared<OrderRenderer>();
        QueuedRenderer q(inner);
        const TextureId a = q.create_texture(4, 4, nullptr), b = q.create_texture(4, 4, nullptr);
        const TextureId s = q.create_target(8, 8);
        q.begin_frame(64, 32);
        // The queue answers this itself: the cases above show that begin may not have reached the
        // inner renderer yet.
        EXPECT_EQ(q.frame_width(), 64);
        q.set_target(0);
        c.run(q, a, b, s);
        q.end_frame();
        // Ending the frame must leave nothing held over for the next one.
        EXPECT_EQ(q.held(), 0u);
        std::vector<std::string> want;
        for (std::string e : c.expected) {
            // Texture numbers are known only at run time. Each three-character placeholder is
            // replaced by its number, so "draw {a} x3 at 1" becomes the exact text logged.
            for (auto [key, id] : {std::pair<const char*, TextureId>{"{a}", a}, {"{b}", b}, {"{s}", s}})
                if (auto k = e.find(key); k != std::string::npos) e.replace(k, 3, std::to_string(id));
            want.push_back(e);
        }
        EXPECT_EQ(inner->log, want) << c.what;
    }
}

// An unknown target falls back to the frame at once, as the renderer behind it would do.
TEST(QueuedRenderer, AnUnknownTargetIsTheFrame) {
    auto inner = std::make_shared<OrderRenderer>();
    QueuedRenderer q(inner);
    q.begin_frame(10, 10);
    q.set_target(12345);
    // The target is checked before the frame ends, so the queue must decide by itself that the
    // number is unknown. The log then shows that 12345 was not passed on.
    EXPECT_EQ(q.target(), 0u);
    q.end_frame();
    EXPECT_EQ(inner->log, (std::vector<std::string>{"begin", "target 0", "end"}));
}

}  // namespace
}  // namespace vk
