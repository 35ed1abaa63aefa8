/*
 * Records renderer calls as small commands and replays them on an inner renderer in the order they
 * were made. Vertices and uniform values are copied into two shared arrays, and a command holds
 * only an index and a count into one of them. The textures that held commands read are tracked, so
 * an update knows whether the queue must be replayed first, and a destroy made while commands wait
 * is put off until after the replay. Target and frame size are kept here, so they answer for the
 * last call made, not the last one replayed.
 */
#include "runtime/draw_queue.hpp"

#include <algorithm>

namespace vk {

QueuedRenderer::QueuedRenderer(std::shared_ptr<Renderer> inner) : inner_(std::move(inner)) {}

// Commands still held are dropped; only the postponed destroys are carried out, because the inner
// renderer is shared and may live on.
QueuedRenderer::~QueuedRenderer() {
    for (TextureId t : doomed_) inner_->destroy_texture(t);
}

// The reference points into ops_, so fill it in before the next hold(), which may move the
// vector's contents.
QueuedRenderer::Cmd& QueuedRenderer::hold(Op op) {
    ops_.push_back(Cmd{});
    ops_.back().op = op;
    return ops_.back();
}

void QueuedRenderer::send() {
    for (const Cmd& c : ops_) {
        switch (c.op) {
        case Op::target: inner_->set_target(c.id); break;
        case Op::projection: inner_->set_projection(c.f[0], c.f[1], c.f[2], c.f[3], c.f[4]); break;
        case Op::shader: inner_->set_shader(c.id); break;
        // Indices become pointers only here, once the arrays have stopped growing; a pointer taken
        // while recording could dangle after a reallocation.
        case Op::uniform: inner_->set_uniform(c.name, floats_.data() + c.first, c.n); break;
        case Op::sampler: inner_->set_sampler(c.name, c.id, c.n); break;
        case Op::blend: inner_->set_blend(static_cast<BlendMode>(c.id)); break;
        case Op::alpha_blend: inner_->set_alpha_blend(c.id != 0); break;
        case Op::alpha_test: inner_->set_alpha_test(c.id != 0, c.f[0]); break;
        case Op::sampling: inner_->set_sampling((c.id & 1) != 0, (c.id & 2) != 0); break;
        case Op::colour_write: inner_->set_colour_write(c.id & 1, c.id & 2, c.id & 4, c.id & 8); break;
        case Op::clear: inner_->clear(c.id, c.f[0]); break;
        case Op::triangles: inner_->draw_triangles(c.id, vertices_.data() + c.first, c.n); break;
        case Op::begin: inner_->begin_frame(c.n, c.m); break;
        case Op::end: inner_->end_frame(); break;
        }
    }
    ops_.clear();
    vertices_.clear();
    floats_.clear();
    read_.clear();
    // Destroys come last, as the commands just replayed may name these textures.
    for (TextureId t : doomed_) inner_->destroy_texture(t);
    doomed_.clear();
}

// ---- textures: made and filled at once ----

TextureId QueuedRenderer::create_texture(int w, int h, const uint8_t* rgba) { return inner_->create_texture(w, h, rgba); }

void QueuedRenderer::update_texture(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) {
    if (read_.count(t)) send();
    inner_->update_texture(t, x, y, w, h, rgba);
}

// Nothing is checked or sent, so the caller must pass an area no held drawing reads; otherwise
// earlier drawing would show the new pixels.
void QueuedRenderer::fill_unused(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) {
    inner_->update_texture(t, x, y, w, h, rgba);
}

void QueuedRenderer::destroy_texture(TextureId t) {
    // A repeated destroy is ignored, so send() destroys the texture once.
    if (std::find(doomed_.begin(), doomed_.end(), t) != doomed_.end()) return;
    // Leaving the target holds a command, so the destroy then waits even if the queue was empty:
    // the inner renderer switches to the frame first and loses the texture afterwards.
    if (target_ == t && t != 0) set_target(0);
    if (ops_.empty()) inner_->destroy_texture(t);
    else doomed_.push_back(t);
}

TextureId QueuedRenderer::create_target(int w, int h) { return inner_->create_target(w, h); }

bool QueuedRenderer::target_exists(TextureId t) const {
    return std::find(doomed_.begin(), doomed_.end(), t) == doomed_.end() && inner_->target_exists(t);
}

void QueuedRenderer::texture_size(TextureId t, int& w, int& h) const {
    if (std::find(doomed_.begin(), doomed_.end(), t) != doomed_.end()) {
        w = h = 0;
        return;
    }
    inner_->texture_size(t, w, h);
}

ShaderId QueuedRenderer::compile_shader(const std::string& vertex, const std::string& fragment, std::string& error) {
    return inner_->compile_shader(vertex, fragment, error);
}

// ---- drawing: held ----

void QueuedRenderer::set_target(TextureId t) {
    // As a renderer does, an unknown target is the frame.
    target_ = t != 0 && target_exists(t) ? t : 0;
    hold(Op::target).id = target_;
}

void QueuedRenderer::set_projection(float left, float top, float right, float bottom, float angle) {
    Cmd& c = hold(Op::projection);
    c.f[0] = left;
    c.f[1] = top;
    c.f[2] = right;
    c.f[3] = bottom;
    c.f[4] = angle;
}

void QueuedRenderer::set_shader(ShaderId s) { hold(Op::shader).id = s; }

void QueuedRenderer::set_uniform(const std::string& name, const float* values, int count) {
    if (count <= 0) return;
    Cmd& c = hold(Op::uniform);
    c.name = name;
    c.n = count;
    // Taken before the append: with 4 floats held, a three-float uniform gets first 4 and n 3, and
    // the array grows to 7.
    c.first = floats_.size();
    floats_.insert(floats_.end(), values, values + count);
}

void QueuedRenderer::set_sampler(const std::string& name, TextureId t, int unit) {
    Cmd& c = hold(Op::sampler);
    c.name = name;
    c.id = t;
    c.n = unit;
    read_.insert(t);
}

void QueuedRenderer::set_blend(BlendMode m) { hold(Op::blend).id = static_cast<uint32_t>(m); }
void QueuedRenderer::set_alpha_blend(bool on) { hold(Op::alpha_blend).id = on; }

void QueuedRenderer::set_alpha_test(bool on, float ref) {
    Cmd& c = hold(Op::alpha_test);
    c.id = on;
    c.f[0] = ref;
}

void QueuedRenderer::set_sampling(bool linear, bool repeat) { hold(Op::sampling).id = (linear ? 1 : 0) | (repeat ? 2 : 0); }

void QueuedRenderer::set_colour_write(bool r, bool g, bool b, bool a) {
    // One bit per channel, unpacked in send(): red and alpha alone give 1 + 8 = 9.
    hold(Op::colour_write).id = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
}

void QueuedRenderer::clear(uint32_t rgb, float alpha) {
    Cmd& c = hold(Op::clear);
    c.id = rgb;
    c.f[0] = alpha;
}

void QueuedRenderer::draw_triangles(TextureId t, const Vertex* v, int count) {
    if (count < 3) return;
    Cmd& c = hold(Op::triangles);
    c.id = t;
    c.n = count;
    c.first = vertices_.size();
    vertices_.insert(vertices_.end(), v, v + count);
    read_.insert(t);
}

void QueuedRenderer::begin_frame(int w, int h) {
    // The size reported to callers is at least 1 by 1, while the inner renderer gets the values as
    // passed.
    fw_ = std::max(1, w);
    fh_ = std::max(1, h);
    target_ = 0;
    Cmd& c = hold(Op::begin);
    c.n = w;
    c.m = h;
}

void QueuedRenderer::end_frame() {
    hold(Op::end);
    send();
}

std::vector<uint8_t> QueuedRenderer::read_pixels(TextureId target, int& w, int& h) {
    send();
    return inner_->read_pixels(target, w, h);
}

}  // namespace vk
