#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/instance.hpp"
#include "runtime/renderer.hpp"
#include "runtime/particles.hpp"
#include "runtime/room.hpp"
#include "runtime/sprites.hpp"
#include "runtime/view.hpp"

namespace vk {

class Game;
class Font;
class SpriteAtlas;

using FontId = int32_t;
using SurfaceId = int32_t;
inline constexpr FontId no_font = -1;
inline constexpr SurfaceId no_surface = -1;
// The main frame image: the world is drawn into it, and it is put on screen before the GUI.
inline constexpr SurfaceId application_surface = 0;

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

// What a recorded call was.
enum class DrawCall {
    sprite, sprite_part, sprite_stretched, sprite_tiled, sprite_pos,
    rectangle, rectangle_colour, line, circle, ellipse, triangle, arrow, roundrect, healthbar, point,
    text, surface, clear,
    shader_set, shader_reset, set_target, reset_target, blend_mode, alpha_blend,
};

// One recorded call, for tests. Fields a call does not have keep their defaults; for primitives
// (x, y) is the first point and (x2, y2) the second.
struct DrawRecord {
    DrawCall kind = DrawCall::sprite;
    std::string name;  // sprite name, text, shader name or surface number
    double frame = 0;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    double xscale = 1, yscale = 1, angle = 0;
    uint32_t colour = 0xFFFFFF;
    double alpha = 1;
    double depth = 0;  // depth of the instance or layer being drawn
    bool gui = false;  // drawn in the GUI pass
};

// Drawing: sprites, primitives, text and surfaces turned into the renderer's triangles, with an
// optional recorder of the calls for tests. The draw pass reads the simulation and never writes it.
//
// Coordinates are those of the current pass: room pixels in the world pass (the view), GUI units
// (1920 x 1080, stretched over the window) in the GUI pass, surface pixels while a surface is the
// target. Colours are 24-bit with red in the low byte; alpha is 0 to 1. Angles are degrees,
// counterclockwise on screen (y down).
//
// Consecutive triangles with the same texture, shader and blend state go to the renderer in one
// draw call; any change of state sends what is pending first, so the order of drawing is kept.
class Draw {
public:
    explicit Draw(Game& g);
    ~Draw();
    Draw(const Draw&) = delete;
    Draw& operator=(const Draw&) = delete;

    // ---- the frame, called by the Game in this order ----
    // begin_frame resets the GPU state (blend normal, blending on, alpha test off, linear sampling,
    // no repeat, all channels written, default shader) and the target stack; colour, alpha, font
    // and alignment carry over between frames.
    void begin_frame();
    // Targets the main frame image (or the window when it is off) and clears it to the room's
    // background colour.
    void begin_world(const View& v);
    // A layer's own drawing at its depth: its background over the view (the colour at the layer's
    // alpha, or, when the layer has a sprite, that sprite tiled as the layer says and blended with
    // the layer's colour), then its sprite elements.
    void draw_layer(const Layer& l);
    void end_world();
    // Puts the main frame image on the window (unless its drawing was taken over), then sets up
    // the GUI space.
    void begin_gui();
    void end_frame();
    // The depth of the instance or layer whose drawing runs next (kept in records).
    void set_caller_depth(double d) { caller_depth_ = d; }

    // ---- sprites and the atlas ----
    // Paints every sprite that has a painter into atlas pages. Optional: a sprite not painted yet
    // is painted the first time it is drawn.
    void build_atlas();
    // Paints, on worker threads, the sprites of the room's instances that are not painted yet:
    // done by the first drawn frame of each room, so that a room's own sprites are not painted
    // one by one as they first show.
    void prepare_room_sprites();
    // Starts painting, on worker threads, the sprites of the room's instances that are not painted
    // yet, and returns at once: called at a room change, so that the painting runs while the frame
    // that changed rooms is shown, and the new room's first drawn frame only stores it.
    void start_room_sprites();
    // Sprites to paint on a worker thread once the first frame has been shown, so that they are
    // ready before they are first drawn (the on-screen controls, which every play room shows).
    // Their frames go into the atlas at the start of a later frame, before its drawing; one drawn
    // before its painting is done is painted then, as any other.
    void paint_after_first_frame(const std::vector<SpriteId>& sprites);
    const std::vector<SpriteId>& sprites_to_paint_ahead() const { return paint_ahead_; }

    // ---- programs warmed ahead ----
    // A program and the state the rooms draw with it in.
    struct ShaderWarmup {
        std::string name;
        std::function<ShaderId()> make;  // the program (compiled the first time it is asked for)
        bool alpha_blend = true;
        bool repeat = false;
        bool linear = true;
        bool into_frame = false;  // drawn into the frame (as a last pass is), not a target
    };
    // Programs to compile and draw once each after the first frame has been shown, one at the start
    // of every drawn frame from the third on, before the frame is cleared: two triangles into a
    // 2 by 2 target (or the frame) in the given state, blending normally. A driver that builds a
    // program's code for the target's format and the state at its first draw builds it then, not in
    // the first frame of the room that uses it. The target goes when the last is done.
    void warm_after_first_frame(ShaderWarmup w);
    std::vector<std::string> shaders_to_warm() const;
    const std::vector<std::string>& shaders_warmed() const { return warmed_; }
    void set_atlas_page_size(int px);
    // The texture region of a frame (after painting it when needed); nullptr when it has none.
    const SpriteDef::Region* sprite_region(SpriteId s, double frame);

    void sprite(SpriteId s, double frame, double x, double y);
    void sprite_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, uint32_t colour, double alpha);
    // A part of a frame (in sprite pixels) with its top-left corner at (x, y); the origin is not used.
    void sprite_part(SpriteId s, double frame, double left, double top, double w, double h, double x, double y);
    void sprite_part_ext(SpriteId s, double frame, double left, double top, double w, double h, double x,
                         double y, double xscale, double yscale, uint32_t colour, double alpha);
    // The frame stretched over the box from (x, y), w by h; the origin is not used.
    void sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h);
    void sprite_stretched_ext(SpriteId s, double frame, double x, double y, double w, double h,
                              uint32_t colour, double alpha);
    // The frame repeated over the whole drawing area (the view in the world pass), one copy
    // placed with its origin at (x, y).
    void sprite_tiled(SpriteId s, double frame, double x, double y);
    void sprite_tiled_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale,
                          uint32_t colour, double alpha, bool htile = true, bool vtile = true);
    // The frame mapped onto the quadrilateral of four corners (top-left, top-right, bottom-right,
    // bottom-left).
    void sprite_pos(SpriteId s, double frame, double x1, double y1, double x2, double y2, double x3,
                    double y3, double x4, double y4, double alpha);
    // Loads a PNG file (a relative name: user folder first, then the data) as a sprite whose
    // frames stand side by side; no_sprite (and a log line) when it cannot be read.
    SpriteId sprite_add(const std::string& file, int frames, double xorigin, double yorigin);
    // Releases the textures of a sprite made by sprite_add; it then draws nothing.
    void sprite_delete(SpriteId s);

    // ---- colour and primitives (drawn in the current colour and alpha) ----
    void set_colour(uint32_t c) { colour_ = c & 0xFFFFFF; }
    uint32_t colour() const { return colour_; }
    void set_alpha(double a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    double alpha() const { return alpha_; }
    // Corner segments of circles and ellipses: 4 to 128, rounded to a multiple of 4 (24 at start).
    void set_circle_precision(int n);

    void clear(uint32_t colour);
    void clear_alpha(uint32_t colour, double alpha);
    void point(double x, double y);
    void rectangle(double x1, double y1, double x2, double y2, bool outline);
    // Corner colours top-left, top-right, bottom-right, bottom-left.
    void rectangle_colour(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3,
                          uint32_t c4, bool outline);
    void line(double x1, double y1, double x2, double y2) { line_width(x1, y1, x2, y2, 1); }
    void line_width(double x1, double y1, double x2, double y2, double w);
    void line_width_colour(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2);
    void circle(double x, double y, double r, bool outline);
    // Centre colour c1, rim colour c2.
    void circle_colour(double x, double y, double r, uint32_t c1, uint32_t c2, bool outline);
    void ellipse(double x1, double y1, double x2, double y2, bool outline);
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
    // A line with a filled head of the given size at (x2, y2).
    void arrow(double x1, double y1, double x2, double y2, double size);
    void roundrect(double x1, double y1, double x2, double y2, bool outline) {
        roundrect_ext(x1, y1, x2, y2, 10, 10, outline);
    }
    void roundrect_ext(double x1, double y1, double x2, double y2, double xrad, double yrad, bool outline);
    // A bar filled to amount (0 to 100) with a colour between mincol and maxcol; direction 0 fills
    // from the left, 1 from the right, 2 from the top, 3 from the bottom.
    void healthbar(double x1, double y1, double x2, double y2, double amount, uint32_t backcol, uint32_t mincol,
                   uint32_t maxcol, int direction, bool showback, bool showborder);

    // ---- text ----
    // Loads a font file at a pixel size. Relative names are read from the user folder, then the
    // data; absolute paths (system fonts) as given. no_font (and a log line) when it cannot be read.
    FontId font_add(const std::string& file, int size_px, int face_index = 0);
    // A second face for code points the font lacks.
    bool font_add_fallback(FontId f, const std::string& file, int face_index = 0);
    void font_delete(FontId f);
    bool font_exists(FontId f) const;
    // The glyph page size for fonts loaded from now on (256 to 8192; 1024 at start).
    void set_font_texture_page_size(int px);
    int font_texture_page_size() const { return font_page_size_; }
    // The font that text uses while none is set, or when the set one was deleted: the first of the
    // usual sans faces found (the data's fonts folder, then the system's).
    FontId default_font();
    void set_font(FontId f) { font_ = f; }
    FontId font() const { return font_; }
    void set_halign(HAlign a) { halign_ = a; }
    void set_valign(VAlign a) { valign_ = a; }
    HAlign halign() const { return halign_; }
    VAlign valign() const { return valign_; }
    // Lines break at line feeds. `sep` is the distance between lines (-1: the font's own);
    // `width` the wrap width in unscaled pixels (-1: no wrapping).
    void text(double x, double y, const std::string& s);
    void text_ext(double x, double y, const std::string& s, double sep, double width);
    void text_transformed(double x, double y, const std::string& s, double xscale, double yscale, double angle);
    void text_ext_transformed(double x, double y, const std::string& s, double sep, double width, double xscale,
                              double yscale, double angle);
    // Corner colours of the text's box: top-left, top-right, bottom-right, bottom-left.
    void text_colour(double x, double y, const std::string& s, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     double alpha);
    void text_ext_colour(double x, double y, const std::string& s, double sep, double width, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, double alpha);
    void text_transformed_colour(double x, double y, const std::string& s, double xscale, double yscale,
                                 double angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, double alpha);
    // Unscaled size of a text in the current font: the widest line, and lines times the line
    // distance.
    double string_width(const std::string& s) { return string_width_ext(s, -1, -1); }
    double string_height(const std::string& s) { return string_height_ext(s, -1, -1); }
    double string_width_ext(const std::string& s, double sep, double width);
    double string_height_ext(const std::string& s, double sep, double width);

    // ---- surfaces (render targets without depth buffers) ----
    // A new w x h surface, cleared to transparent; no_surface when it cannot be made.
    SurfaceId surface_create(int w, int h);
    // False for an unknown or freed surface, and for one whose target was lost: its owner then
    // creates it again.
    bool surface_exists(SurfaceId s) const;
    void surface_free(SurfaceId s);
    int surface_get_width(SurfaceId s) const;
    int surface_get_height(SurfaceId s) const;
    // Pushes a surface as the drawing target (coordinates become its pixels); false when it does
    // not exist. surface_reset_target pops back to the previous target.
    bool surface_set_target(SurfaceId s);
    bool surface_reset_target();
    SurfaceId surface_get_target() const;
    TextureId surface_texture(SurfaceId s) const;
    void surface(SurfaceId s, double x, double y) { surface_ext(s, x, y, 1, 1, 0, 0xFFFFFF, 1); }
    void surface_ext(SurfaceId s, double x, double y, double xscale, double yscale, double angle, uint32_t colour,
                     double alpha);
    void surface_stretched(SurfaceId s, double x, double y, double w, double h) {
        surface_stretched_ext(s, x, y, w, h, 0xFFFFFF, 1);
    }
    void surface_stretched_ext(SurfaceId s, double x, double y, double w, double h, uint32_t colour, double alpha);
    void surface_part(SurfaceId s, double left, double top, double w, double h, double x, double y);
    // Saves a surface as a PNG in the user folder; false when it cannot be read or written.
    bool surface_save(SurfaceId s, const std::string& file);
    // Saves the window's frame as drawn so far.
    bool screen_save(const std::string& file);

    // The main frame image. Switching it takes effect at the next frame; while it is off the world
    // is drawn straight into the window. With its drawing off, the GUI pass must draw it itself.
    void application_surface_enable(bool on) { app_enabled_ = on; }
    bool application_surface_is_enabled() const { return app_enabled_; }
    void application_surface_draw_enable(bool on) { app_draw_ = on; }
    bool application_surface_draw_enabled() const { return app_draw_; }

    // ---- shaders ----
    // Compiles GLSL 3.30 sources (an empty vertex source uses the default vertex stage) under a
    // name; 0 and a log line when compilation fails (shader_error tells why).
    ShaderId shader_compile(const std::string& name, const std::string& vertex, const std::string& fragment);
    ShaderId shader_find(const std::string& name) const;
    const std::string& shader_error() const { return shader_error_; }
    void shader_set(ShaderId s);
    void shader_reset() { shader_set(0); }
    ShaderId shader_current() const { return state_.shader; }
    // Uniforms of the current shader by name: one float, a vector of 2 to 4, or an array.
    void shader_set_uniform_f(const std::string& name, std::initializer_list<float> v);
    void shader_set_uniform_f_array(const std::string& name, const float* v, int count);
    void shader_set_sampler(const std::string& name, TextureId t, int unit = 1);

    // ---- particles ----
    // Draws one particle: its sprite, or the built-in 64-pixel picture of its shape (size 1 is 64
    // pixels across), additively when its type says so.
    void particle(const ParticleQuad& q);

    // ---- GPU state ----
    void set_blend_mode(BlendMode m);
    BlendMode blend_mode() const { return state_.blend; }
    void set_alpha_blend(bool on);
    bool alpha_blend() const { return state_.alpha_blend; }
    // Pixels whose alpha is at most ref (0 to 255) are not drawn while the test is on.
    void set_alpha_test(bool on);
    void set_alpha_test_ref(int ref);
    void set_texfilter(bool linear);
    bool texfilter() const { return state_.linear; }
    void set_texrepeat(bool on);
    void set_colour_write(bool r, bool g, bool b, bool a);

    // ---- recorder and counters, for tests and benchmarks ----
    void record(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    const std::vector<DrawRecord>& records() const { return records_; }
    void clear_records() { records_.clear(); }
    // Sends pending triangles to the renderer now.
    void flush();
    int64_t batches() const { return batches_; }
    int64_t triangles() const { return triangles_; }
    Font* font_ptr(FontId f);
    SpriteAtlas& atlas() { return *atlas_; }

private:
    SpriteId particle_shape_sprite(int shape);
    std::vector<SpriteId> particle_shapes_;

    struct Projection {
        float left = 0, top = 0, right = 1920, bottom = 1080, angle = 0;
    };
    struct GpuState {
        BlendMode blend = BlendMode::normal;
        bool alpha_blend = true;
        bool alpha_test = false;
        int alpha_ref = 0;
        bool linear = true;
        bool repeat = false;
        bool write[4] = {true, true, true, true};
        ShaderId shader = 0;
    };
    struct Surface {
        TextureId texture = 0;
        int w = 0, h = 0;
    };
    struct Target {
        SurfaceId surface;
        TextureId texture;
        Projection proj;
    };
    enum class Pass { none, world, gui };

    void apply_state();
    void set_projection(const Projection& p);
    void bind_target(TextureId t, const Projection& p);
    // Makes room for triangles on texture t (sending the pending batch when the texture changes).
    void use_texture(TextureId t);
    // A white texel on the pending batch's texture (or the plain texture), for untextured shapes.
    void white(float& u, float& v);
    void vertex(float x, float y, float u, float v, uint32_t rgba);
    void quad(TextureId t, const float* xy, float u0, float v0, float u1, float v1, const uint32_t* rgba);
    void solid_quad(const float* xy, const uint32_t* rgba);
    void solid_triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                        uint32_t c3);
    void band(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2);
    void ellipse_shape(double cx, double cy, double rx, double ry, uint32_t c1, uint32_t c2, bool outline);
    void region_quad(const SpriteDef::Region& r, double x, double y, double xo, double yo, double w, double h,
                     double xs, double ys, double angle, double pu0, double pv0, double pu1, double pv1,
                     uint32_t rgba);
    void text_general(double x, double y, const std::string& s, double sep, double width, double xs, double ys,
                      double angle, const uint32_t* colours, double alpha);
    void tiled_region(const SpriteDef& d, const SpriteDef::Region& r, double x, double y, double xs, double ys,
                      uint32_t rgba, bool htile, bool vtile);
    void drawing_area(double& x0, double& y0, double& x1, double& y1) const;
    Font* current_font();
    void add_record(DrawCall k, const std::string& name, double x, double y);
    DrawRecord& last_record() { return records_.back(); }
    uint32_t rgba_now() const;
    void ensure_application_surface();

    Game& game_;
    Renderer* r_;
    std::unique_ptr<Renderer> discard_;  // used when the game has no renderer
    std::unique_ptr<SpriteAtlas> atlas_;
    std::vector<SpriteId> unpainted_instance_sprites() const;  // the instances' sprites with no frames yet
    RoomId prepared_room_ = no_room;  // the room whose sprites prepare_room_sprites() painted
    std::vector<SpriteId> paint_ahead_;  // waiting for the second drawn frame
    std::deque<ShaderWarmup> to_warm_;   // waiting for the third drawn frame, in order
    std::vector<std::string> warmed_;    // drawn once, in order
    TextureId warm_target_ = 0;
    void warm_next_shader();
    int64_t frames_begun_ = 0;

    // Pending triangles.
    std::vector<Vertex> batch_;
    TextureId batch_tex_ = 0;
    int64_t batches_ = 0, triangles_ = 0;

    GpuState state_;
    Projection proj_;
    TextureId target_tex_ = 0;
    SurfaceId current_surface_ = no_surface;
    // The last texture found to hold a white texel, and where.
    TextureId white_tex_ = 0;
    float white_u_ = 0, white_v_ = 0;
    std::vector<Target> targets_;
    Pass pass_ = Pass::none;
    View view_;

    uint32_t colour_ = 0xFFFFFF;
    double alpha_ = 1;
    int circle_precision_ = 24;

    std::vector<std::unique_ptr<Font>> fonts_;
    FontId font_ = no_font;
    FontId default_font_ = no_font;
    bool default_font_tried_ = false;
    int font_page_size_ = 1024;
    HAlign halign_ = HAlign::left;
    VAlign valign_ = VAlign::top;

    std::unordered_map<SurfaceId, Surface> surfaces_;
    SurfaceId next_surface_ = 1;
    bool app_enabled_ = true, app_draw_ = true;
    bool app_active_ = false;  // the frame being drawn uses the main frame image
    int app_w_ = 1920, app_h_ = 1080;

    std::unordered_map<std::string, ShaderId> shaders_;
    std::unordered_map<ShaderId, std::string> shader_names_;
    std::string shader_error_;

    bool recording_ = false;
    std::vector<DrawRecord> records_;
    double caller_depth_ = 0;
};

}  // namespace vk
