// Surfaces, shaders, images loaded at run time and saved pictures.
#include <algorithm>
#include <cmath>

#include "runtime/draw.hpp"
#include "runtime/draw_util.hpp"
#include "runtime/draw_io.hpp"
#include "runtime/game.hpp"
#include "runtime/image.hpp"
#include "runtime/sprite_atlas.hpp"

namespace vk {

using draw_detail::pack;

namespace {

// Larger surfaces than this are refused rather than risking the GPU's limits.
constexpr int max_surface_px = 8192;

}  // namespace

// ---------------------------------------------------------------- surfaces

SurfaceId Draw::surface_create(int w, int h) {
    // Checked before the renderer is asked, so a refused size uses up neither a texture nor an id.
    if (w <= 0 || h <= 0 || w > max_surface_px || h > max_surface_px) {
        game_.log("surface_create: bad size " + std::to_string(w) + "x" + std::to_string(h));
        return no_surface;
    }
    TextureId t = r_->create_target(w, h);
    if (!t) {
        game_.log("surface_create: the renderer cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " target");
        return no_surface;
    }
    // The counter moves on with each surface, so the id of a freed one is not handed out again
    // here.
    SurfaceId id = next_surface_++;
    surfaces_[id] = Surface{t, w, h};
    return id;
}

bool Draw::surface_exists(SurfaceId s) const {
    if (s == application_surface && !app_active_) return false;
    auto it = surfaces_.find(s);
    // An entry in the table is not enough: the renderer must still have the texture behind it.
    return it != surfaces_.end() && it->second.texture && r_->target_exists(it->second.texture);
}

void Draw::surface_free(SurfaceId s) {
    // The main frame image belongs to Draw; switching it off is how it goes.
    if (s == application_surface) return;
    auto it = surfaces_.find(s);
    if (it == surfaces_.end()) return;
    // Triangles still waiting may read this texture or be meant for it, so they go out before it
    // is destroyed.
    flush();
    if (target_tex_ == it->second.texture) game_.log("surface_free: freeing the surface that is the target");
    r_->destroy_texture(it->second.texture);
    surfaces_.erase(it);
}

// The size comes from the table, so a surface whose texture the renderer no longer has still
// reports it; an unknown id gives 0.
int Draw::surface_get_width(SurfaceId s) const {
    auto it = surfaces_.find(s);
    return it == surfaces_.end() ? 0 : it->second.w;
}

int Draw::surface_get_height(SurfaceId s) const {
    auto it = surfaces_.find(s);
    return it == surfaces_.end() ? 0 : it->second.h;
}

TextureId Draw::surface_texture(SurfaceId s) const {
    if (!surface_exists(s)) return 0;
    return surfaces_.at(s).texture;
}

SurfaceId Draw::surface_get_target() const { return current_surface_; }

// Targets nest: each successful call saves the surface, texture and projection in use, and
// surface_reset_target brings them back. A failed call saves nothing, so it must not be paired
// with a reset, which would leave the enclosing target instead.
bool Draw::surface_set_target(SurfaceId s) {
    if (recording_) add_record(DrawCall::set_target, std::to_string(s), 0, 0);
    if (!surface_exists(s)) {
        game_.log("surface_set_target: surface " + std::to_string(s) + " does not exist");
        return false;
    }
    const Surface& sf = surfaces_.at(s);
    targets_.push_back(Target{current_surface_, target_tex_, proj_});
    current_surface_ = s;
    // One unit is one pixel, with 0, 0 at the top-left: a 320 by 180 surface is seen through 0, 0,
    // 320, 180.
    bind_target(sf.texture, Projection{0, 0, static_cast<float>(sf.w), static_cast<float>(sf.h), 0});
    return true;
}

bool Draw::surface_reset_target() {
    if (recording_) add_record(DrawCall::reset_target, "", 0, 0);
    if (targets_.empty()) {
        game_.log("surface_reset_target: no surface target to leave");
        return false;
    }
    // Copied, because pop_back ends the life of the element. The projection that returns is the
    // one in force when the target was set, whatever was changed while drawing into the surface.
    Target t = targets_.back();
    targets_.pop_back();
    current_surface_ = t.surface;
    bind_target(t.texture, t.proj);
    return true;
}

void Draw::surface_ext(SurfaceId s, double x, double y, double xscale, double yscale, double angle, uint32_t colour,
                       double alpha) {
    // The call is recorded before the checks, so a record does not prove that anything was drawn.
    if (recording_) {
        add_record(DrawCall::surface, std::to_string(s), x, y);
        DrawRecord& r = last_record();
        r.xscale = xscale;
        r.yscale = yscale;
        r.angle = angle;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    if (!surface_exists(s)) return;
    const Surface& sf = surfaces_.at(s);
    if (sf.texture == target_tex_) return;  // a target cannot be read while drawn into
    SpriteDef::Region reg{sf.texture, 0, 0, 1, 1};
    region_quad(reg, x, y, 0, 0, sf.w, sf.h, xscale, yscale, angle, 0, 0, 1, 1, pack(colour, alpha));
}

void Draw::surface_stretched_ext(SurfaceId s, double x, double y, double w, double h, uint32_t colour, double alpha) {
    if (recording_) {
        add_record(DrawCall::surface, std::to_string(s), x, y);
        DrawRecord& r = last_record();
        r.x2 = x + w;
        r.y2 = y + h;
        r.colour = colour & 0xFFFFFF;
        r.alpha = alpha;
    }
    if (!surface_exists(s)) return;
    const Surface& sf = surfaces_.at(s);
    if (sf.texture == target_tex_) return;
    SpriteDef::Region reg{sf.texture, 0, 0, 1, 1};
    // The stretch comes from passing w and h as the size with both scales at 1, while the texture
    // range 0 to 1 still covers the whole surface.
    region_quad(reg, x, y, 0, 0, w, h, 1, 1, 0, 0, 0, 1, 1, pack(colour, alpha));
}

void Draw::surface_part(SurfaceId s, double left, double top, double w, double h, double x, double y) {
    if (recording_) {
        add_record(DrawCall::surface, std::to_string(s), x, y);
        last_record().x2 = x + w;
        last_record().y2 = y + h;
    }
    if (!surface_exists(s)) return;
    const Surface& sf = surfaces_.at(s);
    if (sf.texture == target_tex_) return;
    // Cuts the wanted part down to what lies on the surface, then moves the destination by the
    // amount cut from the left and top, so the remaining pixels land where they would have anyway.
    // On a 100 by 50 surface, left -10, top 0, size 30 by 20 drawn at x 200 becomes columns 0 to
    // 20, drawn 20 wide at x 210, with texture ranges 0 to 0.2 across and 0 to 0.4 down.
    double l = std::max(0.0, left), t = std::max(0.0, top);
    double r = std::min<double>(left + w, sf.w), b = std::min<double>(top + h, sf.h);
    // A part wholly off the surface, or one without size, draws nothing.
    if (r <= l || b <= t) return;
    SpriteDef::Region reg{sf.texture, 0, 0, 1, 1};
    region_quad(reg, x + (l - left), y + (t - top), 0, 0, r - l, b - t, 1, 1, 0, l / sf.w, t / sf.h, r / sf.w,
                b / sf.h, pack(0xFFFFFF, alpha_));
}

// ---------------------------------------------------------------- pictures

static bool save_pixels(Game& g, std::vector<uint8_t> px, int w, int h, const std::string& file) {
    // An empty buffer is how a failed read arrives here.
    if (px.empty() || w <= 0 || h <= 0) {
        g.log("save \"" + file + "\": the renderer cannot read pixels here");
        return false;
    }
    if (!g.backend.images) {
        g.log("save \"" + file + "\": no image codec");
        return false;
    }
    // The pixels came in by value and are moved on, so a full frame is not copied again.
    Image img{w, h, std::move(px)};
    std::string png = g.backend.images->encode_png(img);
    if (png.empty() || !draw_write(g, file, png)) {
        g.log("save \"" + file + "\": cannot write the file");
        return false;
    }
    return true;
}

bool Draw::surface_save(SurfaceId s, const std::string& file) {
    if (!surface_exists(s)) return false;
    // Waiting triangles have to reach the surface first, or the saved picture would lack them.
    flush();
    int w = 0, h = 0;
    std::vector<uint8_t> px = r_->read_pixels(surfaces_.at(s).texture, w, h);
    return save_pixels(game_, std::move(px), w, h, file);
}

bool Draw::screen_save(const std::string& file) {
    flush();
    int w = 0, h = 0;
    // Texture 0 stands for the frame itself; the renderer fills in w and h.
    std::vector<uint8_t> px = r_->read_pixels(0, w, h);
    // The frame is what the window shows: opaque, whatever alpha drawing left in it.
    for (size_t k = 3; k < px.size(); k += 4) px[k] = 255;
    return save_pixels(game_, std::move(px), w, h, file);
}

SpriteId Draw::sprite_add(const std::string& file, int frames, double xorigin, double yorigin) {
    auto bytes = draw_read(game_, file);
    if (!bytes) {
        game_.log("sprite_add: cannot read \"" + file + "\"");
        return no_sprite;
    }
    if (!game_.backend.images) {
        game_.log("sprite_add: no image codec");
        return no_sprite;
    }
    Image img;
    std::string error;
    if (!game_.backend.images->decode_png(*bytes, img, error)) {
        game_.log("sprite_add: \"" + file + "\": " + error);
        return no_sprite;
    }
    SpriteDef d;
    d.name = file;
    // At most one frame per pixel column, and at least one frame, so the division below never has
    // a zero divisor and a frame of a non-empty image is at least a pixel wide.
    d.frames = std::clamp(frames, 1, std::max(1, img.width));
    d.xorigin = xorigin;
    d.yorigin = yorigin;
    // Whole pixels only: an image 100 wide in 3 frames gives 33 each, with one column left over.
    d.width = img.width / d.frames;
    d.height = img.height;
    SpriteId id = game_.sprites.add(std::move(d));
    // The sprite is added to the table first because the atlas must work on the stored definition,
    // not on the local one that was moved from.
    atlas_->add_image(game_.sprites.get_mut(id), img.rgba.data(), img.width, img.height);
    return id;
}

void Draw::sprite_delete(SpriteId s) {
    if (!game_.sprites.valid(s)) return;
    // Waiting triangles may still use the sprite's place in the atlas, so they are sent before it
    // is released. The sprite's entry itself is not removed here.
    flush();
    SpriteDef& d = game_.sprites.get_mut(s);
    atlas_->release(d);
    // With no painter, an emptied sprite stays empty instead of being painted again.
    d.paint = nullptr;
}

// ---------------------------------------------------------------- shaders

ShaderId Draw::shader_compile(const std::string& name, const std::string& vertex, const std::string& fragment) {
    std::string error;
    ShaderId id = r_->compile_shader(vertex, fragment, error);
    if (!id) {
        shader_error_ = error;
        game_.log("shader " + name + ": " + error);
        return 0;
    }
    shader_error_.clear();
    shaders_[name] = id;
    shader_names_[id] = name;
    return id;
}

ShaderId Draw::shader_find(const std::string& name) const {
    auto it = shaders_.find(name);
    return it == shaders_.end() ? 0 : it->second;
}

void Draw::shader_set(ShaderId s) {
    if (recording_) {
        auto it = shader_names_.find(s);
        // Recorded before the check for an unchanged shader, so repeated sets show up too. Shader
        // 0 means no shader and is recorded as a reset.
        add_record(s ? DrawCall::shader_set : DrawCall::shader_reset, it == shader_names_.end() ? "" : it->second, 0, 0);
    }
    if (s == state_.shader) return;
    // Must come before the change: the waiting triangles belong to the shader that was set when
    // they were drawn.
    flush();
    state_.shader = s;
    r_->set_shader(s);
}

void Draw::shader_set_uniform_f(const std::string& name, std::initializer_list<float> v) {
    shader_set_uniform_f_array(name, v.begin(), static_cast<int>(v.size()));
}

void Draw::shader_set_uniform_f_array(const std::string& name, const float* v, int count) {
    // Without a shader the values are dropped, not kept for the next one, so set the shader first.
    if (state_.shader == 0 || count <= 0) return;
    // The values apply to triangles drawn from now on, not to those still waiting.
    flush();
    r_->set_uniform(name, v, count);
}

void Draw::shader_set_sampler(const std::string& name, TextureId t, int unit) {
    if (state_.shader == 0) return;
    flush();
    // A unit below 1 becomes 1, so unit 0 cannot be bound from here.
    r_->set_sampler(name, t, std::max(1, unit));
}

}  // namespace vk
