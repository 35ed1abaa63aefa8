/*
 * Animates and paints what lies behind a room: scrolling patterns, light layers, motes and a
 * drifting sprite. Steps advance the clocks and take the random shakes, and the draw passes turn
 * those stored values into sprite and shader calls, so a repeated draw changes nothing. The shared
 * pain level from `light_suffering` drives tint, speed, shake and rumble, and the camera and the
 * styler's palette are looked up anew as they are needed. Registration makes the kinds known by
 * name and installs the hook through which colour files reach `backdraw`.
 */
#include "styling/backgrounds.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/disco_lights.hpp"
#include "styling/levelstyler.hpp"
#include "styling/post_processing.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

void register_background_sprites(Game& g);

namespace {

constexpr double pi = 3.14159265358979323846;

// Reads a field by its registered name, so the caller need not know the instance's C++ type. The
// fallback serves only a kind that has no such field; a field that holds 0 gives 0.
double field_real(const Instance& i, const char* name, double fallback = 0) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    return f ? f->get(i).real() : fallback;
}

struct CameraView {
    bool exists = false;
    double x = 0, y = 0, off_x = 0, off_y = 0, zoom = 1;
};

// Without a camera instance the zeros and the zoom of 1 come back with `exists` false, so callers
// test that flag before they trust the position. The fallbacks below matter only when a camera
// exists but lacks a field.
CameraView camera(Game& g) {
    CameraView v;
    Instance* c = first_named(g, "camera_control");
    if (!c) return v;
    v.exists = true;
    v.x = field_real(*c, "camx", 960);
    v.y = field_real(*c, "camy", 540);
    v.off_x = field_real(*c, "cam_off_x");
    v.off_y = field_real(*c, "cam_off_y");
    v.zoom = field_real(*c, "cam_zoom", 1);
    return v;
}

// Every background holds the screen shake at 20 x the pain at least.
void hold_screenshake(Game& g) {
    Globals& gl = g.state<Globals>();
    // Raises the shake and never lowers it, so a stronger shake set elsewhere survives. At a pain
    // of 0.5 the floor is 10, and a shake already at 15 stays 15.
    gl.screenshake = std::max(gl.screenshake, 20 * light_suffering(g));
}

}  // namespace

// ---------------------------------------------------------------- backdraw

int background_texture_for_style(double style, int current) {
    // Only whole numbers pass: 7 gives frame 7, while 0, 2.5, 20 and NaN keep `current`. The range
    // test comes first, so the cast sees nothing it cannot hold.
    if (style >= 1 && style <= 19 && style == std::floor(style)) return static_cast<int>(style);
    return current;
}

void backdraw::create() {
    sprite_index = game().sprites.find("spr_backdraw_textures");
    image_speed = 0;
}

// The glitchy form runs on `time` alone and leaves the three scroll clocks where they are, so
// normal scrolling resumes from the same place when the flag is cleared.
void backdraw::step() {
    hold_screenshake(game());
    if (glitchy) {
        time += 3;
        return;
    }
    // `time1` runs at the full speed, `time3` at the minimum and `time2` at their mean. With
    // speeds 3 and 1 and a `time_speed` of 1 they gain 3, 1 and 2 a step. Summing the speeds,
    // instead of multiplying one clock, keeps the layers from jumping when a colour file changes a
    // speed.
    time1 += time_speed * background_scroll_speed;
    time2 += time_speed * (background_scroll_speed + background_scroll_speed_min) / 2;
    time3 += time_speed * background_scroll_speed_min;
}

void backdraw::draw() {
    Game& g = game();
    levelstyler* s = find_levelstyler(g);
    if (!s || sprite_index == no_sprite) return;
    const uint32_t back = s->col_back, pattern = s->col_back_pattern;
    // Mixing two equal colours gives that colour again, so all three layers would be tinted
    // exactly like the background.
    if (back == pattern) return;
    CameraView v = camera(g);
    // A missing camera only removes the parallax shift; the pattern is still drawn, unlike the
    // light-ocean family.
    const double cx = v.exists ? v.x : 0, cy = v.exists ? v.y : 0;
    struct Layer {
        double x, y, xscale, yscale;
        uint32_t colour;
    };
    std::array<Layer, 3> layers;
    if (glitchy) {
        // The large vertical scales make the streaks. `time` gains 3 a step, so the first layer
        // climbs 12 pixels a step. The camera position is added whole, which makes the streaks
        // travel with the camera.
        layers = {{{0.1 * time + cx, -4 * time + cy, 2, 50, pattern},
                   {-80 - 0.15 * time + cx, -110 - 4.3 * time + cy, 4, 70, pattern},
                   {-100 + 0.2 * time + cx, -3 * time + cy, 3, 60, pattern}}};
    } else {
        const double par_mean = (background_parallax_min + background_parallax_max) / 2;
        const double scale_mean = (scale_min + scale_max) / 2;
        // The order is far, middle, near, and in the fallback below it is also the painting order.
        // The far layer pairs the smallest scale and slowest clock with the largest parallax
        // share, since a layer that follows the camera more seems to move less. Scales of 30 and
        // 60 put the middle layer at 45. The nearer two are mixed slightly toward the background
        // colour.
        layers = {{{-100 + 0.5 * time3 + cx * background_parallax_max, -0.4 * time3 + cy * background_parallax_max,
                    scale_min, scale_min, pattern},
                   {0.4 * time2 + cx * par_mean, -0.5 * time2 + cy * par_mean, scale_mean, scale_mean,
                    colour_mix(pattern, back, 0.2)},
                   {-80 + 0.3 * time1 + cx * background_parallax_min, -110 - 0.6 * time1 + cy * background_parallax_min,
                    scale_max, scale_max, colour_mix(pattern, back, 0.1)}}};
    }
    Draw& d = g.draw();
    const double frame = texture;
    const ShaderId shader = styling_shader(g, "backdraw_layers");
    // Without the shader the same three layers are drawn as separate tiled passes, so positions,
    // scales and colours must keep their meaning in both routes.
    if (!shader) {
        for (const Layer& l : layers) d.sprite_tiled_ext(sprite_index, frame, l.x, l.y, l.xscale, l.yscale, l.colour, 1);
        return;
    }
    // One pass over the view instead of three: on a software renderer each covering pass costs
    // about as much as the rest of the room.
    const SpriteDef& def = g.sprites.get(sprite_index);
    const View& view = g.view();
    // The whole room is covered unless an enabled view of a real size narrows the area.
    double x0 = 0, y0 = 0, w = g.room_width(), h = g.room_height();
    if (view.enabled && view.w > 0 && view.h > 0) {
        // A margin covers a turned view's corners.
        const double m = view.angle != 0 ? std::max(view.w, view.h) * 0.5 : 0;
        // For a turned view of 1920 by 1080 the margin is 960, so the quad becomes 3840 by 3000
        // about the same centre, which reaches past the corners at any angle.
        x0 = view.x - m;
        y0 = view.y - m;
        w = view.w + 2 * m;
        h = view.h + 2 * m;
    }
    // The filter setting belongs to the shared draw state, so it is kept here and put back at the
    // end; otherwise later sprites would inherit point sampling.
    const bool keep_filter = d.texfilter();
    d.set_texfilter(false);
    d.set_texrepeat(true);
    d.shader_set(shader);
    const char* layer_names[3] = {"u_vLayerFar", "u_vLayerMid", "u_vLayerNear"};
    const char* colour_names[3] = {"u_vColFar", "u_vColMid", "u_vColNear"};
    for (size_t k = 0; k < 3; ++k) {
        const Layer& l = layers[k];
        // The last two numbers are the size of one tile in room pixels: a frame 64 wide at scale
        // 30 gives 1920.
        d.shader_set_uniform_f(layer_names[k], {static_cast<float>(l.x), static_cast<float>(l.y),
                                                static_cast<float>(def.width * l.xscale),
                                                static_cast<float>(def.height * l.yscale)});
        // The shader takes fractions from 0 to 1, so each 0 to 255 channel is divided by 255.
        d.shader_set_uniform_f(colour_names[k], {static_cast<float>(colour_red(l.colour) / 255.0),
                                                 static_cast<float>(colour_green(l.colour) / 255.0),
                                                 static_cast<float>(colour_blue(l.colour) / 255.0)});
    }
    // The quad itself is drawn white and opaque because the layer colours travel in the uniforms.
    d.sprite_stretched_ext(sprite_index, frame, x0, y0, w, h, c_white, 1);
    d.shader_reset();
    d.set_texrepeat(false);
    d.set_texfilter(keep_filter);
}

// ---------------------------------------------------------------- light-ocean family

void light_ocean_background::create() {
    sprite_index = game().sprites.find("spr_light_ocean");
    image_speed = 0;
    // Writes through the returned reference, so the pain is cleared for the whole game state and
    // not just for this instance.
    light_suffering(game()) = 0;
    alarm[0] = 1;
}

void light_ocean_background::on_alarm(int n) {
    if (n != 0) return;
    // Without a styler the colour set at creation stays. The alarm is not armed again here, so a
    // later change of `col_light_ocean` does not arrive by this route.
    if (levelstyler* s = find_levelstyler(game())) base_colour = s->col_light_ocean;
}

// Copies the camera into members, so each layer of a draw pass uses the view of the same step. A
// camera that has gone clears `has_camera`, and the draw passes then stop early.
void light_ocean_background::take_view() {
    Game& g = game();
    CameraView v = camera(g);
    has_camera = v.exists;
    camx = v.x + (centre_with_shake() ? v.off_x : 0);
    camy = v.y + (centre_with_shake() ? v.off_y : 0);
    cam_zoom = v.zoom;
}

void light_ocean_background::step() {
    Game& g = game();
    const double ls = light_suffering(g);
    // A base of 200, 200, 255 at a pain of 0.5 becomes 228, 178, 205, halves being rounded up.
    tint = colour_mix(base_colour, make_colour_rgb(255, 155, 155), ls);
    // This is a virtual call: the same amount, 1 when calm and 4 at full pain, moves the clock
    // forward here and backward in the zoom-out form.
    advance_time(1 + 3 * ls);
    take_view();
    hold_screenshake(g);
    // The rumble fades by a tenth a step but does not fall below half the pain. With no pain, 0.5
    // goes to 0.45 and then 0.405. The field is reached by name, and a player kind without it is
    // left alone.
    g.each(g.kinds.find("player"), [ls](Instance& p) {
        if (const FieldDesc* f = p.game().kinds.find_field(p.kind(), "gamepad_rumble"))
            f->set(p, Value(std::max(0.9 * f->get(p).real(), 0.5 * ls)));
    });
    const bool calm_detail = g.state<Globals>().setting_visual_details == 0;
    for (size_t k = 0; k < 4; ++k) {
        // At detail 0 the shake stays within 5 pixels whatever the pain; otherwise it reaches 20
        // times the pain and vanishes when calm. Both branches take the same number of random
        // draws, so the setting does not shift the sequence for later users of `fx_rng`.
        xshake[k] = calm_detail ? 5 - g.fx_rng.random(10) : (20 - g.fx_rng.random(40)) * ls;
        yshake[k] = calm_detail ? 5 - g.fx_rng.random(10) : (20 - g.fx_rng.random(40)) * ls;
    }
}

// Shared by the plain and the zooming form. `layer_rotation` is indexed by painting order,
// farthest first, and not by sprite frame.
void light_ocean_background::draw_layers(const std::array<double, 4>& layer_rotation, double layer_scale,
                                         double alpha) {
    Game& g = game();
    // `has_camera` starts false, so this also covers a draw that comes before the first step.
    if (!has_camera || sprite_index == no_sprite) return;
    Draw& d = g.draw();
    const int detail = g.state<Globals>().setting_visual_details;
    if (detail <= 0) {
        // One plain image, point-sampled, displaced by the small shake.
        const bool keep = d.texfilter();
        d.set_texfilter(false);
        // Here the shake moves the sprite in room pixels, whereas the shader route below moves
        // only the image inside the quad.
        d.sprite_ext(sprite_index, 3, camx + xshake[0], camy + yshake[0], layer_scale, layer_scale, layer_rotation[0],
                     tint, alpha);
        d.set_texfilter(keep);
        return;
    }
    const bool keep_filter = d.texfilter();
    d.set_texfilter(true);
    // The offsets grow with the clock without limit, so the image has to repeat.
    d.set_texrepeat(true);
    d.shader_set(styling_shader(g, "parallax"));
    struct Layer {
        int frame, min_detail;
        double factor, ax, bx, ay, by;
    };
    // Layer 4 (frame 3) is the farthest and holds still but for the shake; layer 1 (frame 0) the finest.
    static constexpr Layer layers[4] = {{3, 0, 0.0001, 0, 0, 0, 0},
                                        {2, 1, 0.0001, 15, 30, 13, 23},
                                        {1, 2, 0.0002, 17, 38, 15, 30},
                                        {0, 3, 0.0004, 14, 33, 15, 44}};
    for (size_t k = 0; k < 4; ++k) {
        const Layer& l = layers[k];
        // `min_detail` rises along the table, so a lower detail drops the finest layers first and
        // the farthest one always remains.
        if (detail < l.min_detail) continue;
        float ox, oy;
        if (k == 0) {
            ox = static_cast<float>(l.factor * xshake[k]);
            oy = static_cast<float>(l.factor * yshake[k]);
        } else {
            // `factor` turns pixels into shader offset, `ax` and `ay` are the widths of the sway,
            // and `bx` and `by` stretch its period. With the clock and shake at 0 and `camx` at
            // 960, a factor of 0.0001 gives 0.096 and 0.0004 gives 0.384, so finer layers slide
            // further.
            ox = static_cast<float>(l.factor * (camx - time + l.ax * std::sin(time / l.bx) + xshake[k]));
            oy = static_cast<float>(l.factor * (camy + time + l.ay * std::sin(time / l.by) + yshake[k]));
        }
        d.shader_set_uniform_f("u_vOffset", {ox, oy});
        // The quad stays centred on the view; motion comes from the offset alone.
        d.sprite_ext(sprite_index, l.frame, camx, camy, layer_scale, layer_scale, layer_rotation[k], tint, alpha);
    }
    d.shader_reset();
    d.set_texrepeat(false);
    d.set_texfilter(keep_filter);
}

void light_ocean_background::draw() { draw_layers({0, 0, 0, 0}, 2 * cam_zoom, image_alpha); }

void light_stars_background::draw() {
    Game& g = game();
    if (!has_camera || sprite_index == no_sprite) return;
    Draw& d = g.draw();
    const bool keep_filter = d.texfilter();
    d.set_texfilter(true);
    d.set_texrepeat(true);
    d.shader_set(styling_shader(g, "parallax"));
    // This matches the finest light-ocean layer with drift and sway cut to a third. The sine still
    // takes the full clock, so the sway keeps its period.
    const float ox = static_cast<float>(0.0004 * (camx - time / 3 + 14.0 / 3 * std::sin(time / 33) + xshake[3]));
    const float oy = static_cast<float>(0.0004 * (camy + time / 3 + 15.0 / 3 * std::sin(time / 44) + yshake[3]));
    d.shader_set_uniform_f("u_vOffset", {ox, oy});
    d.sprite_ext(sprite_index, 0, camx, camy, 2 * cam_zoom, 2 * cam_zoom, 0, tint, image_alpha);
    d.shader_reset();
    d.set_texrepeat(false);
    d.set_texfilter(keep_filter);
}

void light_ocean_background_zoom_out::create() {
    // The base creation must run first: it arms the alarm and clears the pain, and the lines below
    // then replace the values this form changes.
    light_ocean_background::create();
    // The clock loses 1 to 4 a step, so it takes at least 250000 steps to reach 0, and `phase`
    // copes with negative times after that.
    time = 1000000;
    // Black holds only until the inherited alarm puts the styler's light-ocean colour in its
    // place.
    base_colour = c_black;
    tint = c_black;
    zoom_speed = 1;
}

double light_ocean_background_zoom_out::phase() const {
    // At a time of 1000000 and a zoom speed of 1 the phase is about 6.67. `fmod` keeps the sign of
    // its first operand, so a remainder of -1 is moved up to 13.
    double p = std::fmod(time * zoom_speed / 60, 14);
    return p < 0 ? p + 14 : p;
}

// The opacity is full from 0.7 to 13.3, one half at 0.35 and zero at 0. The fade at both ends
// hides the jump in size when the phase wraps.
double light_ocean_background_zoom_out::layer_alpha(double p) { return std::min(1.0, 10 * (1 - std::fabs(p - 7) / 7)); }

void light_ocean_background_zoom_out::step() {
    light_ocean_background::step();
    Game& g = game();
    const double ls = light_suffering(g);
    // At full pain about one step in ten picks a new angle and none resets it; when calm it is the
    // reverse. In between both rolls may succeed, and then the reset wins because it comes second.
    if (g.fx_rng.chance(0.1 * ls)) rotation = g.fx_rng.random(360);
    if (g.fx_rng.chance(0.1 * (1 - ls))) rotation = 0;
}

void light_ocean_background_zoom_out::draw() {
    Game& g = game();
    if (!has_camera) return;
    const double p = phase();
    // The clock counts down, so the phase falls and the layers shrink, from about 14.6 times the
    // camera zoom to 0.05 times before they loop.
    const double size = cam_zoom * 0.05 * std::pow(1.5, p);
    // Different factors and signs fan the layers apart: a rotation of 40 gives 10, -20, 30 and -40
    // degrees.
    draw_layers({0.25 * rotation, -0.5 * rotation, 0.75 * rotation, -1 * rotation}, size,
                image_alpha * std::max(0.0, layer_alpha(p)));

    // The universe square.
    const SpriteId square = g.sprites.find("spr_universe_square");
    levelstyler* s = find_levelstyler(g);
    if (square == no_sprite || !s) return;
    // The shift by 3.5 makes the square wrap at another moment than the layers. The division below
    // takes the shift out of the size again, so for a phase under 10.5 the square and the layers
    // scale alike.
    double q = std::fmod(time * zoom_speed / 60 + 3.5, 14);
    if (q < 0) q += 14;
    const double square_size = cam_zoom * 0.05 * std::pow(1.5, q) / std::pow(1.5, 3.5);
    // The square fades only near the small end: it is fully opaque from a `q` of 1.4 upward. Its
    // share of white grows until `q` is 7 and then holds at one half.
    const double alpha = std::clamp(10 * std::fabs(q) / 14, 0.0, 1.0);
    const uint32_t colour = colour_mix(s->col_snail, c_white, 0.5 * std::clamp(2 * std::fabs(q) / 14, 0.0, 1.0));
    Draw& d = g.draw();
    if (g.state<Globals>().setting_visual_details <= 0) {
        d.sprite_ext(square, 0, camx + xshake[0], camy + yshake[0], 18 * square_size, 18 * square_size, 0.25 * rotation,
                     colour, alpha);
        return;
    }
    const bool keep_filter = d.texfilter();
    d.set_texfilter(true);
    d.set_texrepeat(true);
    d.shader_set(styling_shader(g, "tiled_from_center"));
    // The quad keeps a fixed size and the pattern inside it is zoomed by the reciprocal. The floor
    // of 1e-6 prevents a division by zero when the camera zoom is 0.
    d.shader_set_uniform_f("u_fZoom", {static_cast<float>(1 / std::max(square_size, 1e-6))});
    d.sprite_ext(square, 0, camx, camy, 12 * 2 * cam_zoom, 12 * 2 * cam_zoom, -rotation, colour, alpha);
    d.shader_reset();
    d.set_texrepeat(false);
    d.set_texfilter(keep_filter);
}

void light_ocean_background_evolution::step() {
    light_ocean_background::step();
    Game& g = game();
    // A reference, so the subtraction below lowers the shared level that the other backgrounds and
    // motes read. A fall from 1 to 0 takes about 200 steps, and `max` stops it at 0.
    double& ls = light_suffering(g);
    if (!exists_named(g, "aivl_parent") && exists_named(g, "music_NoHope") && ls > 0) ls = std::max(0.0, ls - 0.005);
    hold_screenshake(g);
}

// ---------------------------------------------------------------- light motes

void light::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_flare");
    image_speed = 0;
    totalsize = 0.5 + g.fx_rng.random(0.5);
    // Taken from the position at creation and kept as the mote drifts, so its visibility does not
    // flicker with movement.
    required_visual_detail = light_required_visual_detail(x, y);
    set_direction(g.fx_rng.random(360));
    image_angle = g.fx_rng.random(360);
    set_speed(1);
    drawn_size = totalsize;
}

void light::step() {
    Game& g = game();
    // Tested each step, so a changed setting takes effect at once; `motion_set` below gives a
    // stopped mote its speed back.
    active = g.state<Globals>().setting_visual_details >= required_visual_detail;
    if (!active) {
        hspeed = vspeed = 0;
        return;
    }
    const double ls = light_suffering(g);
    if (light_ocean_background* b = g.first<light_ocean_background>()) image_blend = b->tint;
    // The turn depends on the position, so motes follow curved paths through the room, and pain
    // sharpens the curve up to four times. The sprite spins at twice the turn of its path.
    const double turn = (sin_fast_plus(x / 100) + sin_fast_plus(y / 100)) * (1 + 3 * ls);
    const double dir = direction() + turn;
    image_angle = image_angle + 2 * turn;
    motion_set(dir, 1 + 3 * ls);
    // At full pain about one step in 25 throws the mote up to 300 pixels along each axis.
    if (g.fx_rng.chance(0.04 * ls)) {
        x = x + (300 - g.fx_rng.random(600));
        y = y + (300 - g.fx_rng.random(600));
    }
    const double w = g.room_width(), h = g.room_height();
    // The wrap happens 100 pixels outside the room. In a room 1000 wide, -101 becomes 1099, which
    // is still inside the far limit and so does not bounce back.
    if (x < -100) x = x + (w + 200);
    if (y < -100) y = y + (h + 200);
    if (x > w + 100) x = x - (w + 200);
    if (y > h + 100) y = y - (h + 200);
    // The jitter is kept apart from the position, so shaking does not push the mote off its path.
    jitter_x = (g.fx_rng.random(40) - 20) * ls;
    jitter_y = (g.fx_rng.random(40) - 20) * ls;
    drawn_size = totalsize * (0.98 + g.fx_rng.random(0.04));
}

void light::draw() {
    Game& g = game();
    if (!active || sprite_index == no_sprite) return;
    CameraView v = camera(g);
    if (!v.exists) return;
    // The offset from the camera is stretched by a fifth: a mote 100 pixels to its right appears
    // 120 to the right, which makes it seem nearer than the room.
    const double dx = x - 0.2 * (v.x - x) + jitter_x, dy = y - 0.2 * (v.y - y) + jitter_y;
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 0, dx, dy, drawn_size, drawn_size, image_angle, image_blend, 0.1 * image_alpha);
    const SpriteId small = g.sprites.find("spr_light_small_flare");
    if (small != no_sprite)
        d.sprite_ext(small, 0, dx, dy, drawn_size, drawn_size, -image_angle, image_blend, image_alpha);
}

// ---------------------------------------------------------------- backpattern

void backpattern::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_backpattern");
    image_speed = 0;
    // Both parts are at least 0, so the angle lies between 0 and 90 degrees. They set only the
    // direction; the speed is drawn separately, from 0.2 to 0.4.
    const double a = g.fx_rng.random(1), b = g.fx_rng.random(1);
    const double speed = 0.2 + g.fx_rng.random(0.2);
    const double len = std::hypot(a, b);
    motion_set(len > 0 ? std::atan2(b, a) * 180 / pi : 0, speed);
}

void backpattern::step() {
    Game& g = game();
    const double w = g.room_width(), h = g.room_height();
    // Moves by a whole room size and so keeps the overshoot: in a room 1000 wide, 1000.3 becomes
    // 0.3.
    if (x < 0) x = x + w;
    if (x > w) x = x - w;
    if (y < 0) y = y + h;
    if (y > h) y = y - h;
}

// ---------------------------------------------------------------- registration

void register_backgrounds(Game& g) {
    register_background_sprites(g);
    g.kinds.add<backdraw>("backdraw");
    // These strings are what by-name lookups search for. A renamed one makes `find_field` come
    // back empty, and the by-name setters then skip it without an error.
    g.kinds.field<backdraw>("texture", &backdraw::texture);
    g.kinds.field<backdraw>("scale_min", &backdraw::scale_min);
    g.kinds.field<backdraw>("scale_max", &backdraw::scale_max);
    g.kinds.field<backdraw>("background_parallax_min", &backdraw::background_parallax_min);
    g.kinds.field<backdraw>("background_parallax_max", &backdraw::background_parallax_max);
    g.kinds.field<backdraw>("background_scroll_speed", &backdraw::background_scroll_speed);
    g.kinds.field<backdraw>("background_scroll_speed_min", &backdraw::background_scroll_speed_min);
    g.kinds.field<backdraw>("time_speed", &backdraw::time_speed);
    g.kinds.field<backdraw>("glitchy", &backdraw::glitchy);
    g.kinds.field<backdraw>("time1", &backdraw::time1);
    g.kinds.field<backdraw>("time2", &backdraw::time2);
    g.kinds.field<backdraw>("time3", &backdraw::time3);
    g.kinds.field<backdraw>("time", &backdraw::time);
    g.kinds.add<light_ocean_background>("light_ocean_background");
    g.kinds.field<light_ocean_background>("time", &light_ocean_background::time);
    g.kinds.field<light_ocean_background>("rotation", &light_ocean_background::rotation);
    g.kinds.field<light_ocean_background>("zoom_speed", &light_ocean_background::zoom_speed);
    g.kinds.add<light_stars_background, light_ocean_background>("light_stars_background");
    g.kinds.add<light_ocean_background_zoom_out, light_ocean_background>("light_ocean_background_zoom_out");
    g.kinds.add<light_ocean_background_evolution, light_ocean_background>("light_ocean_background_evolution");
    g.kinds.add<light>("light");
    g.kinds.field<light>("totalsize", &light::totalsize);
    g.kinds.field<light>("required_visual_detail", &light::required_visual_detail);
    g.kinds.add<backpattern>("backpattern");

    // After each colour file that exists, the styler's background settings reach the background.
    g.state<StylingHooks>().hand_background_settings = [](Game&, levelstyler& s, Instance& i) {
        // An instance of another type is left untouched.
        backdraw* b = i.as<backdraw>();
        if (!b) return;
        b->scale_min = s.background_size_min;
        b->scale_max = s.background_size_max;
        b->background_parallax_min = s.background_parallax_min;
        b->background_parallax_max = s.background_parallax_max;
        b->background_scroll_speed = s.background_scroll_speed;
        b->background_scroll_speed_min = s.background_scroll_speed_min;
        // A style that names no frame keeps the texture already chosen, so an override file
        // without a style does not reset it.
        b->texture = background_texture_for_style(s.background_style, b->texture);
    };
}

}  // namespace vk
