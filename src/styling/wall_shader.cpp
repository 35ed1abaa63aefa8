/*
 * Sends the wall blocks through a two-gradient shader and keeps the colours of the outline
 * elements moving. An instance made on a layer at a depth divisible by 100 gives way to an opener
 * and a closer, which share this class and differ by mode. For the opener, countdown 1 turns the
 * palette into float components, and each draw selects the program and hands them over. Beside
 * that, end_step advances the clock and recolours a slice of the outline elements, reading the
 * styler's outline colours afresh.
 */
#include "styling/wall_shader.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

// The walls' image gives the tone (red channel, 0 to 1) and the shape (alpha). Each gradient runs
// from its dark colour at brightness 0 to its light colour at brightness 1; the tone of the image
// scales the brightness so the block's bevel and marks show in the palette's colours.
const char* const two_gradients_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
in vec2 v_position;
uniform sampler2D u_texture;
uniform float u_alpha_ref;
uniform vec4 u_vCol_A;
uniform vec4 u_vCol_B;
uniform vec4 u_vCol_A_Dark;
uniform vec4 u_vCol_B_Dark;
out vec4 frag_colour;
void main() {
    vec4 tex = texture(u_texture, v_texcoord);
    float tone = tex.r;
    vec3 a = mix(u_vCol_A_Dark.rgb, u_vCol_A.rgb, clamp(v_colour.r * tone, 0.0, 1.0));
    vec3 b = mix(u_vCol_B_Dark.rgb, u_vCol_B.rgb, clamp(v_colour.g * tone, 0.0, 1.0));
    float alpha = tex.a * v_colour.a;
    if (alpha <= u_alpha_ref) discard;
    frag_colour = vec4(mix(a, b, v_colour.b), alpha);
}
)";

// Gives 1 at whole p and 0 halfway between; p = 0.25 gives |0.5 - 1| = 0.5. Taking the floor off
// first keeps f from 0 up to 1 for negative p too.
double triangle_wave(double p) {
    double f = p - std::floor(p);
    return std::abs(f * 2 - 1);
}

// The stride through the elements and so also the number of frames until the same element is
// coloured again.
constexpr int lines_per_pass = 40;

}  // namespace

ShaderId two_gradients_shader(Game& g) {
    Draw& d = g.draw();
    ShaderId s = d.shader_find("two_gradients");
    if (s == 0) s = d.shader_compile("two_gradients", "", two_gradients_fragment);
    return s;
}

// At f = 0 the second colour stays whole and the last step darkens nothing. At f = 0.5 the second
// colour is already mixed 0.75 toward black, and the last step takes the result half of the
// remaining way. From f = 0.75 on that step has weight 1 and the line is black.
uint32_t wall_line_colour(uint32_t outline, uint32_t outline2, int64_t time, double ex, double ey, double f) {
    uint32_t c2 = colour_mix(outline2, c_black, 1 - (1 - f) * (1 - f));
    // A period of 100 frames, shifted one frame for every 20 px of ey - ex.
    double t = triangle_wave((static_cast<double>(time) + (ey - ex) / 20) / 100);
    uint32_t c = colour_mix(outline, c2, t);
    return colour_mix(c, c_black, std::clamp(2 * f - 0.5, 0.0, 1.0));
}

void wall_shader::create() {
    Game& g = game();
    visible = true;
    if (layer >= 0 && std::fmod(depth, 100.0) == 0) {
        // Instances at greater depth are drawn earlier: the opener runs just before the layer's
        // instances, the closer just after. Neither stands at a multiple of 100, so neither splits.
        double d = depth;
        // The mode is set only after create_depth has returned, so create() must not depend on it.
        wall_shader* opener = g.create_depth<wall_shader>(x, y, d + 1);
        opener->mode = 1;
        wall_shader* closer = g.create_depth<wall_shader>(x, y, d - 1);
        closer->mode = -1;
        instance_destroy();
        return;
    }
    time = 10000;
    // Looked up only here; a layer "WallLines" added afterwards stays unknown to this instance.
    layOutlines = g.find_layer("WallLines");
    alarm[1] = 1;
    if (g.state<Globals>().testing_restart_level_timer >= 0) alarm[0] = 2;
    // Builds the program now, so that the first draw finds it ready.
    two_gradients_shader(g);
}

// For a single element. The loops below look the styler up once and call the other overload.
// Without a styler the element keeps its colour.
void wall_shader::colour_line(LayerElement& e) const {
    if (levelstyler* s = find_levelstyler(game())) colour_line(e, *s);
}

void wall_shader::colour_line(LayerElement& e, const levelstyler& s) const {
    e.blend = wall_line_colour(s.col_wall_outline, s.col_wall_outline2, time, e.x, e.y,
                               game().state<Globals>().level_flicker);
}

void wall_shader::on_alarm(int n) {
    Game& g = game();
    if (n == 1) {
        levelstyler* s = find_levelstyler(g);
        if (!s) {
            alarm[1] = 2;
            return;
        }
        if (mode != 1) return;
        // A snapshot: if the styler changes its wall colours later, the shader shows them only
        // after this countdown has run again.
        col_wall_A = s->col_wall_A;
        col_wall_B = s->col_wall_B;
        col_wall_A_dark = s->col_wall_A_dark;
        col_wall_B_dark = s->col_wall_B_dark;
        // Red sits in the lowest byte, so 0x0000FF gives red 1 and green and blue 0.
        auto ch = [](uint32_t c, int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.f; };
        uniform_vCol_A_r = ch(col_wall_A, 0), uniform_vCol_A_g = ch(col_wall_A, 8), uniform_vCol_A_b = ch(col_wall_A, 16);
        uniform_vCol_B_r = ch(col_wall_B, 0), uniform_vCol_B_g = ch(col_wall_B, 8), uniform_vCol_B_b = ch(col_wall_B, 16);
        uniform_vCol_A_Dark_r = ch(col_wall_A_dark, 0), uniform_vCol_A_Dark_g = ch(col_wall_A_dark, 8),
        uniform_vCol_A_Dark_b = ch(col_wall_A_dark, 16);
        uniform_vCol_B_Dark_r = ch(col_wall_B_dark, 0), uniform_vCol_B_Dark_g = ch(col_wall_B_dark, 8),
        uniform_vCol_B_Dark_b = ch(col_wall_B_dark, 16);
    } else if (n == 0 && mode == 1) {
        Layer* l = g.layer(layOutlines);
        levelstyler* s = find_levelstyler(g);
        if (l && s)
            for (LayerElement& e : l->elements) colour_line(e, *s);
    }
}

void wall_shader::end_step() {
    ++time;
    if (mode != 1) return;
    Layer* l = game().layer(layOutlines);
    levelstyler* s = find_levelstyler(game());
    if (!l || !s) return;
    // At time 10001 the remainder is 1, so elements 1, 41, 81 and so on are coloured. A list
    // shorter than the stride simply has frames with nothing to do.
    for (size_t k = static_cast<size_t>(time % lines_per_pass); k < l->elements.size(); k += lines_per_pass)
        colour_line(l->elements[k], *s);
}

void wall_shader::draw() {
    Draw& d = game().draw();
    if (mode != 1) {
        d.shader_reset();
        return;
    }
    ShaderId s = two_gradients_shader(game());
    if (s == 0) return;
    d.shader_set(s);
    // Must follow shader_set, since the values go to the current program. Until countdown 1 has
    // found a styler the components are 0, and blocks drawn in that time come out black.
    d.shader_set_uniform_f(uniform_vCol_A, {uniform_vCol_A_r, uniform_vCol_A_g, uniform_vCol_A_b, 1.f});
    d.shader_set_uniform_f(uniform_vCol_B, {uniform_vCol_B_r, uniform_vCol_B_g, uniform_vCol_B_b, 1.f});
    d.shader_set_uniform_f(uniform_vCol_A_Dark, {uniform_vCol_A_Dark_r, uniform_vCol_A_Dark_g, uniform_vCol_A_Dark_b, 1.f});
    d.shader_set_uniform_f(uniform_vCol_B_Dark, {uniform_vCol_B_Dark_r, uniform_vCol_B_Dark_g, uniform_vCol_B_Dark_b, 1.f});
}

void register_wall_shader(Game& g) {
    g.kinds.add<wall_shader>("wall_shader");
    g.kinds.field<wall_shader>("mode", &wall_shader::mode);
}

}  // namespace vk
