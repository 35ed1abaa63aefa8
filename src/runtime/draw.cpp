/*
 * Turns sprite, layer and solid-shape calls into textured triangles, gathers them in a batch and
 * hands them to a renderer. A frame runs begin_frame, begin_world, draw_layer, end_world,
 * begin_gui and end_frame; when the application surface is active, the room is drawn into it and
 * begin_gui can copy it to the window. All triangles waiting in the batch share one texture,
 * target, projection and state, so the batch must be flushed before any of these changes. Sprite
 * calls look up the frame's atlas region, painting it if needed, work out four corners and end in
 * quad. While recording is on, sprite calls are also logged as they were asked for, even if
 * nothing is then drawn.
 */
#include "runtime/draw.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/draw_util.hpp"
#include "runtime/font.hpp"
#include "runtime/game.hpp"
#include "runtime/null_renderer.hpp"
#include "runtime/sprite_atlas.hpp"

namespace vk {

namespace {

// Pending triangles go out once this many vertices are waiting, to bound the batch's memory.
constexpr size_t max_batch_vertices = 3 * 20000;
// Tiled drawing stops after this many copies, so a tiny sprite over a huge view cannot stall a frame.
constexpr int max_tiles = 40000;

}  // namespace

using draw_detail::deg;
using draw_detail::pack;

// Draws go to the backend's renderer if there is one; otherwise a NullRenderer owned here takes
// its place, so r_ is set either way and the methods below use it without a test.
Draw::Draw(Game& g) : game_(g) {
    r_ = g.backend.renderer.get();
    if (!r_) {
        discard_ = std::make_unique<NullRenderer>();
        r_ = discard_.get();
    }
    // Pages of 512 px: sprites are painted as rooms show them, so the last page, partly filled,
    // holds at most 1 MB that nothing uses (pages of 1024 px measured up to 3 MB more at the peak
    // over ten rooms in the window); a frame larger than a page gets a page of its own size.
    atlas_ = std::make_unique<SpriteAtlas>(*r_, 512);
    // Room for 1024 quads of six vertices. Clearing the batch keeps this storage, so later frames
    // reuse it.
    batch_.reserve(6 * 1024);
}

// The body runs before the members are destroyed, so the renderer is still alive here even when
// discard_ owns it. Fonts and atlas are dropped by hand for that reason, not left to the order of
// the members.
Draw::~Draw() {
    if (warm_target_) r_->destroy_texture(warm_target_);
    fonts_.clear();
    atlas_.reset();
    for (auto& [id, s] : surfaces_)
        if (s.texture) r_->destroy_texture(s.texture);
}

// ---------------------------------------------------------------- the frame

void Draw::begin_frame() {
    // Vertices left from outside a frame are dropped, not drawn.
    batch_.clear();
    // From the second drawn frame on, the first one has been shown: painting ahead begins then,
    // and what it has painted goes into the atlas here, between frames.
    if (++frames_begun_ >= 2 && !paint_ahead_.empty() && !atlas_->painting_ahead()) {
        // While the atlas is still busy with an earlier list, new requests stay in paint_ahead_
        // and go over in a later frame.
        atlas_->paint_ahead(game_.sprites, paint_ahead_);
        paint_ahead_.clear();
    }
    atlas_->store_painted_ahead(game_.sprites);
    // What a room change began painting is stored before anything is drawn.
    atlas_->finish_building(game_.sprites);
    // The first drawn frame in a room (the room changes between frames, so a new room is seen here).
    if (game_.room() != prepared_room_) {
        prepared_room_ = game_.room();
        // Only a change of room id leads here. A sprite this misses is still painted on its first
        // use, by sprite_region.
        prepare_room_sprites();  // what the room's first steps added
    }
    // The size used without a window. With one, the floor of 1 keeps a window that reports a zero
    // size from giving an empty frame.
    int fw = 1920, fh = 1080;
    if (game_.backend.window) {
        fw = std::max(1, game_.backend.window->frame_width());
        fh = std::max(1, game_.backend.window->frame_height());
    }
    r_->begin_frame(fw, fh);
    // Warming starts a frame later than painting ahead: the second frame is already the longest of
    // the start (the window goes full screen as it is shown).
    if (frames_begun_ >= 3) warm_next_shader();
    targets_.clear();
    current_surface_ = no_surface;
    // The renderer may still hold the last frame's state or what the shader warm-up set, so all of
    // it is sent again from the defaults. The setters skip values equal to state_, so the two must
    // agree from here on.
    state_ = GpuState{};
    apply_state();
    // Read once a frame: switching the surface on or off in mid-frame takes effect at the next
    // begin_frame, so begin_world and begin_gui agree on where the room went.
    app_active_ = app_enabled_;
    if (app_active_) {
        ensure_application_surface();
    } else if (auto it = surfaces_.find(application_surface); it != surfaces_.end()) {
        r_->destroy_texture(it->second.texture);
        surfaces_.erase(it);
    }
    // The window starts black, so a frame whose presentation was taken over and skipped shows no
    // leftovers.
    bind_target(0, Projection{0, 0, static_cast<float>(gui_width), static_cast<float>(gui_height), 0});
    r_->clear(0, 1);
    pass_ = Pass::none;
}

// Creates the surface on first use and again when the renderer no longer has its texture; a live
// one is kept. If creation fails, the entry is erased and app_active_ turned off, so this frame's
// room goes straight to the window.
void Draw::ensure_application_surface() {
    Surface& a = surfaces_[application_surface];
    if (!a.texture || !r_->target_exists(a.texture)) {
        a.texture = r_->create_target(app_w_, app_h_);
        a.w = app_w_;
        a.h = app_h_;
    }
    if (!a.texture) {
        surfaces_.erase(application_surface);
        app_active_ = false;
    }
}

void Draw::begin_world(const View& v) {
    pass_ = Pass::world;
    view_ = v;
    Projection p;
    if (v.enabled && v.w > 0 && v.h > 0) {
        // A view at (100, 50) of 640 by 360 gives left 100, top 50, right 740 and bottom 410; the
        // angle is passed on for the renderer to apply.
        p = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.x + v.w),
             static_cast<float>(v.y + v.h), static_cast<float>(v.angle)};
    } else {
        // Without a usable view the whole room is shown.
        p = {0, 0, static_cast<float>(std::max(1, game_.room_width())), static_cast<float>(std::max(1, game_.room_height())), 0};
    }
    // Target 0 is the window, used when the application surface is off for this frame or could not
    // be made.
    TextureId t = app_active_ ? surfaces_[application_surface].texture : 0;
    current_surface_ = app_active_ ? application_surface : no_surface;
    bind_target(t, p);
    const RoomDef* d = game_.room_def(game_.room());
    r_->clear(d ? d->background_colour : 0, 1);
}

// The background goes first and the elements over it in their stored order. A background without a
// valid sprite becomes a plain fill of the visible area.
void Draw::draw_layer(const Layer& l) {
    if (l.background) {
        if (game_.sprites.valid(l.bg_sprite)) {
            if (l.bg_htiled || l.bg_vtiled)
                sprite_tiled_ext(l.bg_sprite, 0, 0, 0, 1, 1, l.bg_colour, l.bg_alpha, l.bg_htiled, l.bg_vtiled);
            else
                sprite_ext(l.bg_sprite, 0, 0, 0, 1, 1, 0, l.bg_colour, l.bg_alpha);
        } else if (l.bg_alpha > 0) {
            double x0, y0, x1, y1;
            drawing_area(x0, y0, x1, y1);
            double keep = alpha_;
            // rectangle_colour takes no alpha, so the layer's alpha is passed through alpha_ and
            // the caller's value is put back afterwards.
            alpha_ = l.bg_alpha;
            rectangle_colour(x0, y0, x1, y1, l.bg_colour, l.bg_colour, l.bg_colour, l.bg_colour, false);
            alpha_ = keep;
        }
    }
    for (const LayerElement& e : l.elements)
        sprite_ext(e.sprite, e.frame, e.x, e.y, e.xscale, e.yscale, e.angle, e.blend, e.alpha);
}

void Draw::end_world() {
    // The last triangles of the room must go out while its target is still bound. A surface left
    // as target is logged and forgotten here; begin_gui then binds the window itself.
    flush();
    if (!targets_.empty()) {
        game_.log("draw: a surface was still the target at the end of the world pass");
        targets_.clear();
    }
    pass_ = Pass::none;
}

// Moves drawing to the window in gui coordinates. If the application surface is active and
// app_draw_ is set, its image is stretched over the whole gui area, whatever its own size; if it
// is inactive, the room is already in the window and nothing is copied.
void Draw::begin_gui() {
    flush();
    targets_.clear();
    current_surface_ = no_surface;
    pass_ = Pass::gui;
    bind_target(0, Projection{0, 0, static_cast<float>(gui_width), static_cast<float>(gui_height), 0});
    if (app_active_ && app_draw_) {
        // The frame image goes on opaque and unshaded, whatever state the world pass left.
        GpuState keep = state_;
        GpuState plain;
        plain.alpha_blend = false;
        state_ = plain;
        // bind_target has just emptied the batch, so the state can change here without another
        // flush.
        apply_state();
        const Surface& a = surfaces_[application_surface];
        SpriteDef::Region reg{a.texture, 0, 0, 1, 1};
        region_quad(reg, 0, 0, 0, 0, gui_width, gui_height, 1, 1, 0, 0, 0, 1, 1, 0xFFFFFFFF);
        // Triangles are drawn with the state in force when they are flushed, so the copy must go
        // out before the kept state returns.
        flush();
        state_ = keep;
        apply_state();
    }
}

void Draw::end_frame() {
    flush();
    if (!targets_.empty()) {
        game_.log("draw: a surface was still the target at the end of the frame");
        targets_.clear();
        // Puts the renderer back on the window before its frame ends, with the projection already
        // in force.
        bind_target(0, proj_);
    }
    r_->end_frame();
    pass_ = Pass::none;
}

// ---------------------------------------------------------------- state and batching

void Draw::apply_state() {
    // Sends every setting without comparing or flushing, so callers must see to it that the batch
    // is empty.
    r_->set_blend(state_.blend);
    r_->set_alpha_blend(state_.alpha_blend);
    // The reference is kept as 0 to 255 and sent as 0 to 1: 128 becomes about 0.502.
    r_->set_alpha_test(state_.alpha_test, static_cast<float>(state_.alpha_ref) / 255.f);
    r_->set_sampling(state_.linear, state_.repeat);
    r_->set_colour_write(state_.write[0], state_.write[1], state_.write[2], state_.write[3]);
    r_->set_shader(state_.shader);
}

void Draw::set_projection(const Projection& p) {
    // Waiting vertices are in the old projection's coordinates and would land elsewhere under the
    // new one.
    flush();
    proj_ = p;
    r_->set_projection(p.left, p.top, p.right, p.bottom, p.angle);
}

void Draw::bind_target(TextureId t, const Projection& p) {
    // Must come before set_target, or the waiting triangles would be drawn into the new target.
    // The flush inside set_projection then finds the batch empty.
    flush();
    r_->set_target(t);
    target_tex_ = t;
    set_projection(p);
}

void Draw::flush() {
    // An empty batch costs no draw call and is not counted, so callers may flush freely.
    if (batch_.empty()) return;
    r_->draw_triangles(batch_tex_, batch_.data(), static_cast<int>(batch_.size()));
    ++batches_;
    triangles_ += static_cast<int64_t>(batch_.size() / 3);
    batch_.clear();
}

// Call this before adding a shape's vertices. The size limit is tested only here, between shapes,
// so no triangle is split; the batch can run slightly over, as when a quad added at 59997 vertices
// brings it to 60003. An empty batch just takes the new texture.
void Draw::use_texture(TextureId t) {
    if ((t != batch_tex_ && !batch_.empty()) || batch_.size() >= max_batch_vertices) flush();
    batch_tex_ = t;
}

// Gives texture coordinates of a white spot for solid shapes. It looks first in the texture the
// waiting triangles use, so that a solid shape can join them without a flush; failing that it
// takes texture 0, which sends out any triangles waiting on another texture.
void Draw::white(float& u, float& v) {
    if (!batch_.empty() && batch_tex_ != 0) {
        // The last spot found is remembered for its texture, which saves searching the atlas and
        // the fonts for every solid shape.
        if (batch_tex_ == white_tex_) {
            u = white_u_;
            v = white_v_;
            // The texture does not change here; the call is made for the size limit, and the
            // coordinates stay valid if it flushes.
            use_texture(batch_tex_);
            return;
        }
        bool have = atlas_->white_uv(batch_tex_, u, v);
        for (size_t k = 0; !have && k < fonts_.size(); ++k)
            if (fonts_[k]) have = fonts_[k]->white_uv(batch_tex_, u, v);
        if (have) {
            white_tex_ = batch_tex_;
            white_u_ = u;
            white_v_ = v;
            use_texture(batch_tex_);
            return;
        }
    }
    use_texture(0);
    u = v = 0.5f;
}

void Draw::vertex(float x, float y, float u, float v, uint32_t rgba) { batch_.push_back(Vertex{x, y, u, v, rgba}); }

// Corners are x, y pairs in the order top-left, top-right, bottom-right, bottom-left, with one
// colour each. The two triangles share the diagonal from the first corner to the third.
void Draw::quad(TextureId t, const float* xy, float u0, float v0, float u1, float v1, const uint32_t* c) {
    use_texture(t);
    vertex(xy[0], xy[1], u0, v0, c[0]);
    vertex(xy[2], xy[3], u1, v0, c[1]);
    vertex(xy[4], xy[5], u1, v1, c[2]);
    vertex(xy[0], xy[1], u0, v0, c[0]);
    vertex(xy[4], xy[5], u1, v1, c[2]);
    vertex(xy[6], xy[7], u0, v1, c[3]);
}

void Draw::solid_quad(const float* xy, const uint32_t* c) {
    float u, v;
    // Must run before the first vertex is added, since it may flush and change the batch's
    // texture. All corners then use the same spot, so only the vertex colours vary.
    white(u, v);
    vertex(xy[0], xy[1], u, v, c[0]);
    vertex(xy[2], xy[3], u, v, c[1]);
    vertex(xy[4], xy[5], u, v, c[2]);
    vertex(xy[0], xy[1], u, v, c[0]);
    vertex(xy[4], xy[5], u, v, c[2]);
    vertex(xy[6], xy[7], u, v, c[3]);
}

void Draw::solid_triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                          uint32_t c3) {
    float u, v;
    white(u, v);
    vertex(x1, y1, u, v, c1);
    vertex(x2, y2, u, v, c2);
    vertex(x3, y3, u, v, c3);
}

uint32_t Draw::rgba_now() const { return pack(colour_, alpha_); }

// The call is recorded even when the mode stays the same. A real change flushes first, so that
// waiting triangles keep the old mode; the other setters follow the same order.
void Draw::set_blend_mode(BlendMode m) {
    if (recording_) add_record(DrawCall::blend_mode, m == BlendMode::add ? "add" : m == BlendMode::normal ? "normal" : "other", 0, 0);
    if (m == state_.blend) return;
    flush();
    state_.blend = m;
    r_->set_blend(m);
}

void Draw::set_alpha_blend(bool on) {
    if (recording_) add_record(DrawCall::alpha_blend, on ? "on" : "off", 0, 0);
    if (on == state_.alpha_blend) return;
    flush();
    state_.alpha_blend = on;
    r_->set_alpha_blend(on);
}

void Draw::set_alpha_test(bool on) {
    if (on == state_.alpha_test) return;
    flush();
    state_.alpha_test = on;
    r_->set_alpha_test(on, static_cast<float>(state_.alpha_ref) / 255.f);
}

void Draw::set_alpha_test_ref(int ref) {
    // Clamped before the comparison, so 300 after 255 counts as no change. The value is kept while
    // the test is off, and set_alpha_test sends it along when switching on.
    ref = std::clamp(ref, 0, 255);
    if (ref == state_.alpha_ref) return;
    flush();
    state_.alpha_ref = ref;
    r_->set_alpha_test(state_.alpha_test, static_cast<float>(ref) / 255.f);
}

void Draw::set_texfilter(bool linear) {
    if (linear == state_.linear) return;
    flush();
    state_.linear = linear;
    // The renderer takes filter and repeat in one call, so each of the two setters passes the
    // other's current value too.
    r_->set_sampling(state_.linear, state_.repeat);
}

void Draw::set_texrepeat(bool on) {
    if (on == state_.repeat) return;
    flush();
    state_.repeat = on;
    r_->set_sampling(state_.linear, state_.repeat);
}

void Draw::set_colour_write(bool r, bool g, bool b, bool a) {
    bool w[4] = {r, g, b, a};
    if (std::equal(w, w + 4, state_.write)) return;
    flush();
    std::copy(w, w + 4, state_.write);
    r_->set_colour_write(r, g, b, a);
}

// Fills in the current colour and alpha; callers with values of their own overwrite them through
// last_record() straight afterwards.
void Draw::add_record(DrawCall k, const std::string& name, double x, double y) {
    DrawRecord rec;
    rec.kind = k;
    rec.name = name;
    rec.x = x;
    rec.y = y;
    rec.colour = colour_;
    rec.alpha = alpha_;
    rec.depth = caller_depth_;
    rec.gui = pass_ == Pass::gui;
    records_.push_back(std::move(rec));
}

// Gives the area the projection shows, with x0 <= x1 and y0 <= y1 even when the projection runs
// backwards.
void Draw::drawing_area(double& x0, double& y0, double& x1, double& y1) const {
    double l = proj_.left, t = proj_.top, r = proj_.right, b = proj_.bottom;
    if (proj_.angle == 0) {
        x0 = std::min(l, r);
        x1 = std::max(l, r);
        y0 = std::min(t, b);
        y1 = std::max(t, b);
        return;
    }
    // A turned view sees the box around its turned rectangle.
    double cx = (l + r) / 2, cy = (t + b) / 2, hw = std::fabs(r - l) / 2, hh = std::fabs(b - t) / 2;
    double c = std::fabs(std::cos(proj_.angle * deg)), s = std::fabs(std::sin(proj_.angle * deg));
    // A 640 by 360 view turned by 90 degrees has half sizes 320 and 180, so ex is 180 and ey is
    // 320: an area 360 wide and 640 high.
    double ex = hw * c + hh * s, ey = hw * s + hh * c;
    x0 = cx - ex;
    x1 = cx + ex;
    y0 = cy - ey;
    y1 = cy + ey;
}

// ---------------------------------------------------------------- sprites

void Draw::build_atlas() { atlas_->build(game_.sprites); }

std::vector<SpriteId> Draw::unpainted_instance_sprites() const {
    std::vector<SpriteId> ids;
    // Validity is tested first, so a name that finds no sprite never reaches get.
    auto unpainted = [&](SpriteId s) { return game_.sprites.valid(s) && game_.sprites.get(s).regions.empty(); };
    const KindRegistry& k = game_.kinds;
    std::vector<uint8_t> seen(k.size(), 0);
    for (const Instance* i : game_.instances()) {
        if (i->removed()) continue;
        if (unpainted(i->sprite_index)) ids.push_back(i->sprite_index);
        // What the kind draws besides its own sprite, and what it creates during play.
        for (KindId id = i->kind(); id >= 0 && !seen[static_cast<size_t>(id)]; id = k.info(id).parent) {
            // The walk up the parents stops at a kind already seen, because its own parents were
            // handled then; many instances of one kind cost a single walk.
            seen[static_cast<size_t>(id)] = 1;
            for (const std::string& name : k.info(id).sprites) {
                const SpriteId s = game_.sprites.find(name);
                if (unpainted(s) && std::find(ids.begin(), ids.end(), s) == ids.end()) ids.push_back(s);
            }
        }
    }
    return ids;
}

// Builds at once, whereas start_room_sprites only begins the work and begin_frame completes it
// through finish_building.
void Draw::prepare_room_sprites() {
    std::vector<SpriteDef*> todo;
    for (SpriteId s : unpainted_instance_sprites()) todo.push_back(&game_.sprites.get_for_regions(s));
    atlas_->build(todo);
}

void Draw::start_room_sprites() { atlas_->start_building(game_.sprites, unpainted_instance_sprites()); }

// Only queues, in the order given, leaving out invalid sprites and those already waiting;
// begin_frame hands the queue to the atlas.
void Draw::paint_after_first_frame(const std::vector<SpriteId>& sprites) {
    for (SpriteId s : sprites)
        if (game_.sprites.valid(s) && std::find(paint_ahead_.begin(), paint_ahead_.end(), s) == paint_ahead_.end())
            paint_ahead_.push_back(s);
}

// The name identifies a shader: one already waiting or already warmed is not queued again, and an
// entry without a make function is ignored.
void Draw::warm_after_first_frame(ShaderWarmup w) {
    if (!w.make) return;
    for (const ShaderWarmup& o : to_warm_)
        if (o.name == w.name) return;
    if (std::find(warmed_.begin(), warmed_.end(), w.name) != warmed_.end()) return;
    to_warm_.push_back(std::move(w));
}

std::vector<std::string> Draw::shaders_to_warm() const {
    std::vector<std::string> names;
    for (const ShaderWarmup& w : to_warm_) names.push_back(w.name);
    return names;
}

// Called by begin_frame before it sets the frame's own target and state, which it then sets over
// whatever this left.
void Draw::warm_next_shader() {
    if (to_warm_.empty()) return;
    // Takes one shader a call, which spreads the cost over several frames. The entry leaves the
    // queue before make runs.
    const ShaderWarmup w = std::move(to_warm_.front());
    to_warm_.pop_front();
    const ShaderId s = w.make();
    if (s != 0) {
        // Shaders not marked into_frame are drawn into a small target, made when first needed and
        // again if the renderer has lost it. The others draw into the window, which begin_frame
        // clears afterwards, so the quad is not seen.
        if (!w.into_frame && (!warm_target_ || !r_->target_exists(warm_target_)))
            warm_target_ = r_->create_target(2, 2);
        if (w.into_frame || warm_target_) {
            r_->set_target(w.into_frame ? 0 : warm_target_);
            r_->set_projection(0, 0, 2, 2, 0);
            r_->set_blend(BlendMode::normal);
            r_->set_alpha_blend(w.alpha_blend);
            r_->set_alpha_test(false, 0);
            r_->set_sampling(w.linear, w.repeat);
            r_->set_colour_write(true, true, true, true);
            r_->set_shader(s);
            const uint32_t c = 0xFFFFFFFF;
            const Vertex v[6] = {{0, 0, 0, 0, c}, {2, 0, 1, 0, c}, {2, 2, 1, 1, c},
                                 {0, 0, 0, 0, c}, {2, 2, 1, 1, c}, {0, 2, 0, 1, c}};
            r_->draw_triangles(0, v, 6);
            r_->set_shader(0);
            r_->set_target(0);
        }
    }
    // Noted even when make returned 0 or no target could be made, so a failed shader is not tried
    // again.
    warmed_.push_back(w.name);
    // The small target is shared by all waiting shaders and freed once the queue is empty.
    if (to_warm_.empty() && warm_target_) {
        r_->destroy_texture(warm_target_);
        warm_target_ = 0;
    }
}

// Only pages made from now on take the new size.
void Draw::set_atlas_page_size(int px) { atlas_->set_page_size(std::clamp(px, 256, 8192)); }

const SpriteDef::Region* Draw::sprite_region(SpriteId s, double frame) {
    if (!game_.sprites.valid(s)) return nullptr;
    SpriteDef& d = game_.sprites.get_for_regions(s);
    // A sprite not painted ahead is painted here on first use; if that fails, null is returned and
    // the callers draw nothing.
    if (d.regions.empty() && !atlas_->ensure(d)) return nullptr;
    auto n = static_cast<int64_t>(d.regions.size());
    auto f = static_cast<int64_t>(std::floor(frame));
    f %= n;
    // The remainder keeps the sign of the frame, so negative frames are shifted up. With 8 frames,
    // 9.7 floors to 9 and gives 1, while -1 stays -1 and becomes 7.
    if (f < 0) f += n;
    return &d.regions[static_cast<size_t>(f)];
}

void Draw::region_quad(const SpriteDef::Region& r, double x, double y, double xo, double yo, double w, double h,
                       double xs, double ys, double angle, double pu0, double pv0, double pu1, double pv1,
                       uint32_t rgba) {
    // Corners relative to the origin point (xo, yo), which lands on (x, y) and is the centre for
    // both scaling and turning. A negative scale swaps sides and so mirrors the image.
    double lx[4] = {-xo, w - xo, w - xo, -xo}, ly[4] = {-yo, -yo, h - yo, h - yo};
    float xy[8];
    if (angle == 0) {
        for (int k = 0; k < 4; ++k) {
            xy[2 * k] = static_cast<float>(x + lx[k] * xs);
            xy[2 * k + 1] = static_cast<float>(y + ly[k] * ys);
        }
    } else {
        double c = std::cos(angle * deg), s = std::sin(angle * deg);
        for (int k = 0; k < 4; ++k) {
            // Scaled before turning, so the scales follow the sprite's own axes. A corner 10 to
            // the right of the origin, turned by 90 degrees, ends up 10 above it.
            double px = lx[k] * xs, py = ly[k] * ys;
            // Counterclockwise on screen with y down.
            xy[2 * k] = static_cast<float>(x + px * c + py * s);
            xy[2 * k + 1] = static_cast<float>(y - px * s + py * c);
        }
    }
    // pu and pv are fractions of the region, not of the whole texture: in a region from 0.25 to
    // 0.5, a fraction of 0.5 gives 0.375.
    float u0 = static_cast<float>(r.u0 + (r.u1 - r.u0) * pu0), u1 = static_cast<float>(r.u0 + (r.u1 - r.u0) * pu1);
    float v0 = static_cast<float>(r.v0 + (r.v1 - r.v0) * pv0), v1 = static_cast<float>(r.v0 + (r.v1 - r.v0) * pv1);
    uint32_t c4[4] = {rgba, rgba, rgba, rgba};
    quad(r.texture, xy, u0, v0, u1, v1, c4);
}

void Draw::sprite(SpriteId s, double frame, double x, double y) {
    // White leaves the sprite's colours as they are; of the current drawing colour and alpha, only
    // alpha_ is used.
    sprite_ext(s, frame, x, y, 1, 1, 0, 0xFFFFFF, alpha_);
}

void Draw::sprite_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale, double angle,
                      uint32_t colour, double alpha) {
    if (recording_) {
        // Recorded before the lookup, so a call with an invalid sprite still leaves a record, with
        // an empty name.
        add_record(DrawCall::sprite, game_.sprites.valid(s) ? game_.sprites.get(s).name : std::string(), x, y);
        DrawRecord& r = last_record();
        r.frame = frame;
        r.xscale = xscale;
        r.yscale = yscale;
        r.angle = angle;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    const SpriteDef::Region* reg = sprite_region(s, frame);
    if (!reg) return;
    const SpriteDef& d = game_.sprites.get(s);
    region_quad(*reg, x, y, d.xorigin, d.yorigin, d.width, d.height, xscale, yscale, angle, 0, 0, 1, 1,
                pack(colour, alpha));
}

void Draw::sprite_part(SpriteId s, double frame, double left, double top, double w, double h, double x, double y) {
    sprite_part_ext(s, frame, left, top, w, h, x, y, 1, 1, 0xFFFFFF, alpha_);
}

void Draw::sprite_part_ext(SpriteId s, double frame, double left, double top, double w, double h, double x, double y,
                           double xscale, double yscale, uint32_t colour, double alpha) {
    if (recording_) {
        add_record(DrawCall::sprite_part, game_.sprites.valid(s) ? game_.sprites.get(s).name : std::string(), x, y);
        DrawRecord& r = last_record();
        r.frame = frame;
        // The far corner is recorded as asked for, before the part is clipped to the frame.
        r.x2 = x + w * xscale;
        r.y2 = y + h * yscale;
        r.xscale = xscale;
        r.yscale = yscale;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    const SpriteDef::Region* reg = sprite_region(s, frame);
    if (!reg) return;
    const SpriteDef& d = game_.sprites.get(s);
    // The part is clipped to the frame; what is cut from its top-left moves the drawing with it.
    double l = std::max(0.0, left), t = std::max(0.0, top);
    double r = std::min<double>(left + w, d.width), b = std::min<double>(top + h, d.height);
    // Nothing is left when the part lies wholly outside the frame or has no positive size.
    if (r <= l || b <= t) return;
    // With left -4, w 10 and xscale 2, the part shrinks to columns 0 to 6 and x moves right by 8,
    // so the pixels that remain stay where they would have been.
    x += (l - left) * xscale;
    y += (t - top) * yscale;
    region_quad(*reg, x, y, 0, 0, r - l, b - t, xscale, yscale, 0, l / d.width, t / d.height, r / d.width,
                b / d.height, pack(colour, alpha));
}

void Draw::sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h) {
    sprite_stretched_ext(s, frame, x, y, w, h, 0xFFFFFF, alpha_);
}

void Draw::sprite_stretched_ext(SpriteId s, double frame, double x, double y, double w, double h, uint32_t colour,
                                double alpha) {
    if (recording_) {
        add_record(DrawCall::sprite_stretched, game_.sprites.valid(s) ? game_.sprites.get(s).name : std::string(), x, y);
        DrawRecord& r = last_record();
        r.frame = frame;
        r.x2 = x + w;
        r.y2 = y + h;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    const SpriteDef::Region* reg = sprite_region(s, frame);
    if (!reg) return;
    // The origin is ignored: (x, y) is the top-left corner, and w and h take the place of the
    // sprite's own size.
    region_quad(*reg, x, y, 0, 0, w, h, 1, 1, 0, 0, 0, 1, 1, pack(colour, alpha));
}

void Draw::sprite_tiled(SpriteId s, double frame, double x, double y) {
    sprite_tiled_ext(s, frame, x, y, 1, 1, 0xFFFFFF, alpha_);
}

void Draw::sprite_tiled_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale,
                            uint32_t colour, double alpha, bool htile, bool vtile) {
    if (recording_) {
        add_record(DrawCall::sprite_tiled, game_.sprites.valid(s) ? game_.sprites.get(s).name : std::string(), x, y);
        DrawRecord& r = last_record();
        r.frame = frame;
        r.xscale = xscale;
        r.yscale = yscale;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    const SpriteDef::Region* reg = sprite_region(s, frame);
    if (!reg) return;
    tiled_region(game_.sprites.get(s), *reg, x, y, xscale, yscale, pack(colour, alpha), htile, vtile);
}

void Draw::tiled_region(const SpriteDef& d, const SpriteDef::Region& reg, double x, double y, double xs, double ys,
                        uint32_t rgba, bool htile, bool vtile) {
    double tw = d.width * std::fabs(xs), th = d.height * std::fabs(ys);
    // A zero tile size would divide by zero below and keep the loops from advancing.
    if (tw <= 0 || th <= 0) return;
    double ax0, ay0, ax1, ay1;
    drawing_area(ax0, ay0, ax1, ay1);
    // The copy placed at (x, y) fixes the grid; the grid then covers the area.
    double left = x - d.xorigin * std::fabs(xs), top = y - d.yorigin * std::fabs(ys);
    // Steps by whole tiles to the last grid line at or before the area's edge. With left 10, ax0
    // 100 and tw 32, ceil(-2.81) is -2 and sx is 74, so the first tile spans 74 to 106 and covers
    // the edge.
    double sx = htile ? left - std::ceil((left - ax0) / tw) * tw : left;
    double sy = vtile ? top - std::ceil((top - ay0) / th) * th : top;
    // In a direction that is not tiled, the end lies exactly one tile after the start, so that
    // loop runs once.
    double ex = htile ? ax1 : left + tw, ey = vtile ? ay1 : top + th;
    // Counts copies over both loops, so the limit holds for the whole grid and not for each row.
    int n = 0;
    for (double ty = sy; ty < ey && n < max_tiles; ty += th)
        for (double tx = sx; tx < ex && n < max_tiles; tx += tw, ++n)
            region_quad(reg, tx, ty, 0, 0, d.width, d.height, std::fabs(xs), std::fabs(ys), 0, 0, 0, 1, 1, rgba);
}

void Draw::sprite_pos(SpriteId s, double frame, double x1, double y1, double x2, double y2, double x3, double y3,
                      double x4, double y4, double alpha) {
    if (recording_) {
        add_record(DrawCall::sprite_pos, game_.sprites.valid(s) ? game_.sprites.get(s).name : std::string(), x1, y1);
        // The record keeps two opposite corners, the first and the third.
        last_record().x2 = x3;
        last_record().y2 = y3;
        last_record().frame = frame;
        last_record().alpha = alpha;
    }
    const SpriteDef::Region* reg = sprite_region(s, frame);
    if (!reg) return;
    // The corners go to quad unchanged, so they must run top-left, top-right, bottom-right,
    // bottom-left for the image to appear upright. Origin and scale play no part, and the whole
    // frame is stretched between the four points.
    float xy[8] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                   static_cast<float>(x3), static_cast<float>(y3), static_cast<float>(x4), static_cast<float>(y4)};
    uint32_t c = pack(0xFFFFFF, alpha);
    uint32_t c4[4] = {c, c, c, c};
    quad(reg->texture, xy, reg->u0, reg->v0, reg->u1, reg->v1, c4);
}

}  // namespace vk
