/*
 * Takes the finished frame image, optionally adds a blurred glow to it, and draws it through a
 * grading shader. `draw_gui_begin` runs the whole chain, and its `source` stays the plain frame
 * until the combine target has been filled, so a failure in the glow steps costs the glow and not
 * the picture. Filtering, blending, shader and render target are shared drawing state, which makes
 * the order of the switches matter. The last functions inspect room definitions instead, and
 * report rooms with a snail but no such object.
 */
#include "styling/post_processing.hpp"

#include "core/level_table.hpp"
#include "runtime/by_name.hpp"
#include "runtime/room_loader.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/lights.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

constexpr int frame_w = 1920, frame_h = 1080;

// The blur steps in texture coordinates of the 480 x 270 targets: 1.56 texels for the first pair,
// 0.36 for the finer one.
constexpr float coarse_x = 0.00325f, coarse_y = 0.0057777777777777775f;
constexpr float fine_x = 0.00075f, fine_y = 0.0013333333333333333f;

}  // namespace

// An existing spotlight drawer is kept, since a second one would add the same light to each snail
// again.
void post_processing_draw::create() {
    Game& g = game();
    if (!g.exists<spotlight_drawer>()) g.create<spotlight_drawer>(0, 0, "Spots");
}

void post_processing_draw::step() { time += currently_reading_dialog_file ? 0.1 : 1; }

// Water is tested first, so a glitchy styler under water still gets the underwater shader; there
// the glitchy form shows in `wave_strength` instead.
std::string post_processing_draw::grading_shader_name() const {
    Game& g = game();
    if (g.state<Globals>().underwater) return "pp_curve_underwater";
    if (levelstyler* s = find_levelstyler(g); s && s->glitchy) return "pp_curve_glitchy";
    return "pp_curve";
}

double post_processing_draw::wave_strength() const {
    Game& g = game();
    if (!exists_named(g, "levelstyler_underwater_glitchy")) return 0.002;
    return g.state<Globals>().save_pump_is_inverted ? 0.005 : 0.02;
}

double post_processing_draw::brightness() const {
    const Globals& gl = game().state<Globals>();
    return gl.setting_post_processing == 1 ? 1 + 0.8 * gl.pp_bloom_strength : 1;
}

// The size matters only when a target is made. One that still exists is kept as it is, so a
// changed `blurRes` takes hold after the targets have been freed.
bool post_processing_draw::ensure(SurfaceId& s, int w, int h) {
    Draw& d = game().draw();
    if (d.surface_exists(s)) return true;
    // A lost target keeps its number until it is freed; the new one takes its place.
    if (s != no_surface) d.surface_free(s);
    s = d.surface_create(w, h);
    return s != no_surface;
}

// The caller sets the blur shader first, as this passes only its step sizes, and `from` and `into`
// must be different targets. Binding comes last in the test, so a false result leaves no target
// bound.
bool post_processing_draw::blur_pass(SurfaceId from, SurfaceId& into, float sx, float sy) {
    Draw& d = game().draw();
    const int bw = static_cast<int>(frame_w * blurRes), bh = static_cast<int>(frame_h * blurRes);
    if (!d.surface_exists(from) || !ensure(into, bw, bh) || !d.surface_set_target(into)) return false;
    d.shader_set_uniform_f("u_fStepSizeX", {sx});
    d.shader_set_uniform_f("u_fStepSizeY", {sy});
    d.surface(from, 0, 0);
    d.surface_reset_target();
    return true;
}

void post_processing_draw::draw_gui_begin() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const int level = gl.setting_post_processing;
    if (level <= 0) {
        d.application_surface_enable(false);
        d.application_surface_draw_enable(true);
        return;
    }
    if (!d.application_surface_is_enabled()) d.application_surface_enable(true);
    // This comes before automatic drawing is switched off, so that drawing is not turned off in a
    // frame that has no image to grade.
    if (!d.surface_exists(application_surface)) return;
    // The graded copy at the end replaces the automatic one; with both, the frame would be drawn
    // twice.
    d.application_surface_draw_enable(false);
    d.set_texfilter(true);
    d.set_texrepeat(false);
    // The blur targets are never cleared, so each copy has to overwrite them; blending could let
    // the previous frame show through.
    d.set_alpha_blend(false);

    SurfaceId source = application_surface;
    if (level >= 2) {
        const int bw = static_cast<int>(frame_w * blurRes), bh = static_cast<int>(frame_h * blurRes);
        // Binding is the last link of the chain: if a target cannot be made, nothing is bound and
        // there is nothing to reset.
        bool blurred = ensure(surface_blur_1, bw, bh) && ensure(surface_blur_2, bw, bh) &&
                       ensure(surface_combine, frame_w, frame_h) && d.surface_set_target(surface_blur_1);
        if (blurred) {
            d.surface_stretched(application_surface, 0, 0, bw, bh);
            d.surface_reset_target();
            d.shader_set(styling_shader(g, "blur_s"));
            // The passes go from target 1 to 2 and back, so the result ends in `surface_blur_1`,
            // which is the one added below. The finer pair starts and ends there too.
            blurred = blur_pass(surface_blur_1, surface_blur_2, coarse_x, 0) &&
                      blur_pass(surface_blur_2, surface_blur_1, 0, coarse_y);
            // If the finer pair fails, `blurred` turns false and the glow is left out for this
            // frame.
            if (blurred && level >= 3)
                blurred = blur_pass(surface_blur_1, surface_blur_2, fine_x, 0) &&
                          blur_pass(surface_blur_2, surface_blur_1, 0, fine_y);
            d.shader_reset();
        }
        d.set_alpha_blend(true);
        // The combine target is the source only once it holds this frame.
        if (ensure(surface_combine, frame_w, frame_h) && d.surface_set_target(surface_combine)) {
            d.clear(c_black);
            // The frame image is opaque and lies texel on pixel: copied without blending and
            // point-sampled, which gives what blending it over black with filtering would, cheaper.
            d.set_alpha_blend(false);
            d.set_texfilter(false);
            d.surface(application_surface, 0, 0);
            // Filtering is needed again for the glow, which is enlarged four times from 480 x 270
            // and would look blocky without it.
            d.set_texfilter(true);
            d.set_alpha_blend(true);
            if (blurred && gl.pp_bloom_strength > 0 && d.surface_exists(surface_blur_1)) {
                d.set_blend_mode(BlendMode::add);
                d.surface_stretched_ext(surface_blur_1, 0, 0, frame_w, frame_h, gl.pp_bloom_color, gl.pp_bloom_strength);
                d.set_blend_mode(BlendMode::normal);
            }
            d.surface_reset_target();
            source = surface_combine;
        }
    }

    // With alpha test and blending off, the source replaces what is on screen whatever its alpha
    // values are.
    d.set_alpha_test(false);
    d.set_alpha_blend(false);
    d.set_texfilter(false);
    const std::string name = grading_shader_name();
    // Uniforms go to the shader in use, so it must be set before the values below.
    d.shader_set(styling_shader(g, name));
    d.shader_set_uniform_f("u_vMid", {float(gl.pp_curve_mid_r), float(gl.pp_curve_mid_g), float(gl.pp_curve_mid_b)});
    d.shader_set_uniform_f("u_vStrength",
                           {float(gl.pp_curve_strength_r), float(gl.pp_curve_strength_g), float(gl.pp_curve_strength_b)});
    d.shader_set_uniform_f("u_vOverlayGradientTop",
                           {float(gl.pp_curve_ol_top_r), float(gl.pp_curve_ol_top_g), float(gl.pp_curve_ol_top_b)});
    d.shader_set_uniform_f("u_vOverlayGradientBot",
                           {float(gl.pp_curve_ol_bot_r), float(gl.pp_curve_ol_bot_g), float(gl.pp_curve_ol_bot_b)});
    d.shader_set_uniform_f("u_vOverlayVignette", {float(gl.pp_curve_vignette_r), float(gl.pp_curve_vignette_g),
                                                  float(gl.pp_curve_vignette_b), float(gl.pp_curve_vignette_a)});
    d.shader_set_uniform_f("u_fVignetteCenterSize", {float(gl.pp_curve_vignette_size)});
    d.shader_set_uniform_f("u_fBrightnessBoost", {float(brightness())});
    // The remaining uniforms belong to one shader each, so they are sent by name.
    if (name == "pp_curve_glitchy") d.shader_set_uniform_f("u_fGlitchA", {float(gl.glitchA)});
    if (name == "pp_curve_underwater") {
        // Sixty steps move the wave clock by 3, or by 0.3 while a dialog file is being read.
        d.shader_set_uniform_f("u_fTime", {float(time * 0.05)});
        d.shader_set_uniform_f("u_fWaveStregth", {float(wave_strength())});
        d.shader_set_uniform_f("u_fWaveSize", {20.f});
    }
    d.surface(source, 0, 0);
    d.shader_reset();
    // Blending is needed again by the GUI drawing that follows; texture filtering and alpha test
    // stay off.
    d.set_alpha_blend(true);
}

void post_processing_draw::free_targets() {
    Draw& d = game().draw();
    for (SurfaceId* s : {&surface_blur_1, &surface_blur_2, &surface_combine}) {
        // Resetting each handle makes a second call harmless, as when clean-up follows room end.
        if (*s != no_surface) d.surface_free(*s);
        *s = no_surface;
    }
    // A room without post-processing shows its frame image by itself again.
    d.application_surface_draw_enable(true);
}

void post_processing_draw::room_end() { free_targets(); }
void post_processing_draw::clean_up() { free_targets(); }

// The setting stays in force after this draw until something else changes it.
void alphablending::draw() { game().draw().set_alpha_blend(alpha_blending); }

void register_post_processing(Game& g) {
    g.kinds.add<post_processing_draw>("post_processing_draw");
    g.kinds.field<post_processing_draw>("time", &post_processing_draw::time);
    g.kinds.field<post_processing_draw>("currently_reading_dialog_file",
                                        &post_processing_draw::currently_reading_dialog_file);
    g.kinds.add<alphablending>("alphablending");
    g.kinds.field<alphablending>("alpha_blending", &alphablending::alpha_blending);
    // Hooks the search below into the room checks, where each message counts as an error. The game
    // comes in as an argument, so nothing is captured.
    g.state<RoomCheckHooks>().checks.push_back([](Game& game, RoomCheck& c) {
        for (const std::string& problem : rooms_of_play_without_post_processing(game)) c.errors.push_back(problem);
    });
}

// Without both kinds registered there is nothing to judge, and the room passes.
bool lacks_post_processing(const KindRegistry& kinds, const RoomDef& room) {
    const KindId player = kinds.find("player"), pp = kinds.find("post_processing_draw");
    if (player == no_kind || pp == no_kind) return false;
    bool has_player = false;
    for (const PlacedInstance& p : room.instances) {
        const KindId k = kinds.find(p.kind);
        // One such object clears the room wherever it stands in the list. The kind must match
        // exactly, while for the snail a descendant counts as well.
        if (k == pp) return false;
        has_player = has_player || (k != no_kind && kinds.is_a(k, player));
    }
    return has_player;
}

// Goes through the rooms in order and leaves out the development rooms, so an empty result means
// that no room of play lacks the object.
std::vector<std::string> rooms_of_play_without_post_processing(Game& g) {
    std::vector<std::string> out;
    for (RoomId r = 0; r < static_cast<RoomId>(g.rooms().size()); ++r) {
        const RoomDef& def = g.rooms()[static_cast<size_t>(r)];
        if (!is_development_room(g, r) && lacks_post_processing(g.kinds, def))
            out.push_back(room_file_name(def.name) +
                          ": a room of play without post_processing_draw (its frame is never graded and its snail "
                          "has no spotlight)");
    }
    return out;
}

}  // namespace vk
