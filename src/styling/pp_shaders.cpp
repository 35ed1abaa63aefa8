// The GLSL programs of the post-processing and the backgrounds. Every program uses the default
// vertex stage (v_texcoord 0..1 over the drawn image, top row at 0).
#include <map>
#include <string>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "styling/post_processing.hpp"
#include "styling/wall_shader.hpp"

namespace vk {

namespace {

// Nine taps along one axis, the outer ones reached through linear filtering; one of the two steps
// is 0 in every pass.
const char* const blur_s_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_fStepSizeX;
uniform float u_fStepSizeY;
out vec4 frag_colour;
void main() {
    vec2 step = vec2(u_fStepSizeX, u_fStepSizeY);
    vec4 c = texture(u_texture, v_texcoord) * 0.2270270270;
    c += texture(u_texture, v_texcoord + step * 1.3846153846) * 0.3162162162;
    c += texture(u_texture, v_texcoord - step * 1.3846153846) * 0.3162162162;
    c += texture(u_texture, v_texcoord + step * 3.2307692308) * 0.0702702703;
    c += texture(u_texture, v_texcoord - step * 3.2307692308) * 0.0702702703;
    frag_colour = vec4(c.rgb, 1.0) * v_colour;
}
)";

// The grading shared by the three forms: brightness, a contrast curve per channel around its
// midpoint, the two-colour gradient overlay from top to bottom (added), and the vignette laid over
// the edges from `u_fVignetteCenterSize` outward.
const char* const grading_common = R"(
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec3 u_vMid;
uniform vec3 u_vStrength;
uniform vec3 u_vOverlayGradientTop;
uniform vec3 u_vOverlayGradientBot;
uniform vec4 u_vOverlayVignette;
uniform float u_fVignetteCenterSize;
uniform float u_fBrightnessBoost;
out vec4 frag_colour;
vec3 grade(vec3 c, vec2 uv) {
    c *= u_fBrightnessBoost;
    // A rational S-curve on each side of the midpoint: slope `strength` at the midpoint, 0 and 1
    // kept in place, cheap enough for a software renderer at 1080p.
    vec3 x = clamp(c, 0.0, 1.0);
    vec3 range = max(mix(u_vMid, 1.0 - u_vMid, step(u_vMid, x)), vec3(0.001));
    vec3 d = (x - u_vMid) / range;
    vec3 k = max(u_vStrength, vec3(0.01));
    vec3 curved = u_vMid + range * d * k / (1.0 + (k - 1.0) * abs(d));
    curved += max(c - 1.0, 0.0);
    curved += mix(u_vOverlayGradientTop, u_vOverlayGradientBot, uv.y);
    vec2 q = (uv - 0.5) * vec2(1.7777778, 1.0);
    float edge = smoothstep(u_fVignetteCenterSize, u_fVignetteCenterSize + 0.75, length(q));
    return mix(curved, u_vOverlayVignette.rgb, clamp(edge * u_vOverlayVignette.a, 0.0, 1.0));
}
)";

const char* const pp_curve_main = R"(
void main() {
    vec3 c = texture(u_texture, v_texcoord).rgb;
    frag_colour = vec4(grade(c, v_texcoord), 1.0);
}
)";

// The glitch: bands of rows pushed sideways and the red and blue channels pulled apart, both by
// the glitch amount.
const char* const pp_curve_glitchy_main = R"(
uniform float u_fGlitchA;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    vec2 uv = v_texcoord;
    float band = floor(uv.y * 36.0);
    float shove = (hash(band + floor(u_fGlitchA * 37.0)) - 0.5) * step(0.6, hash(band * 1.7 + u_fGlitchA));
    uv.x += shove * 0.08 * u_fGlitchA;
    float split = 0.006 * u_fGlitchA;
    vec3 c;
    c.r = texture(u_texture, uv + vec2(split, 0.0)).r;
    c.g = texture(u_texture, uv).g;
    c.b = texture(u_texture, uv - vec2(split, 0.0)).b;
    frag_colour = vec4(grade(c, v_texcoord), 1.0);
}
)";

// The water: the picture sways in two crossing waves.
const char* const pp_curve_underwater_main = R"(
uniform float u_fTime;
uniform float u_fWaveStregth;
uniform float u_fWaveSize;
void main() {
    vec2 uv = v_texcoord;
    uv.x += sin(uv.y * u_fWaveSize + u_fTime) * u_fWaveStregth;
    uv.y += cos(uv.x * u_fWaveSize * 0.7 + u_fTime * 1.3) * u_fWaveStregth * 0.5;
    vec3 c = texture(u_texture, clamp(uv, vec2(0.0), vec2(1.0))).rgb;
    frag_colour = vec4(grade(c, v_texcoord), 1.0);
}
)";

// The pattern background's three tiled layers in one pass over the view: each layer's texel comes
// from the room position shifted by its offset and divided by its tile size; the layers are laid
// over each other far to near, as three separate drawings would be.
const char* const backdraw_layers_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
in vec2 v_position;
uniform sampler2D u_texture;
uniform vec4 u_vLayerFar;
uniform vec4 u_vLayerMid;
uniform vec4 u_vLayerNear;
uniform vec3 u_vColFar;
uniform vec3 u_vColMid;
uniform vec3 u_vColNear;
out vec4 frag_colour;
float cover(vec4 l) { return texture(u_texture, (v_position - l.xy) / l.zw).a; }
void main() {
    float a1 = cover(u_vLayerFar), a2 = cover(u_vLayerMid), a3 = cover(u_vLayerNear);
    vec3 c = u_vColFar * a1;
    float a = a1;
    c = u_vColMid * a2 + c * (1.0 - a2);
    a = a2 + a * (1.0 - a2);
    c = u_vColNear * a3 + c * (1.0 - a3);
    a = a3 + a * (1.0 - a3);
    if (a <= 0.0) discard;
    frag_colour = vec4(c / a, a);
}
)";

// The repeating texture of the drawn image shifted by an offset (the texture must repeat).
const char* const parallax_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec2 u_vOffset;
out vec4 frag_colour;
void main() {
    vec4 c = texture(u_texture, fract(v_texcoord + u_vOffset)) * v_colour;
    if (c.a <= 0.0) discard;
    frag_colour = c;
}
)";

// The texture tiled outward from the centre of the drawn image at a zoom.
const char* const tiled_from_center_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_fZoom;
out vec4 frag_colour;
void main() {
    vec2 uv = fract((v_texcoord - 0.5) * u_fZoom + 0.5);
    vec4 c = texture(u_texture, uv) * v_colour;
    if (c.a <= 0.0) discard;
    frag_colour = c;
}
)";

std::string source_of(const std::string& name) {
    const std::string head = "#version 330 core\n";
    if (name == "blur_s") return blur_s_fragment;
    if (name == "pp_curve") return head + grading_common + pp_curve_main;
    if (name == "pp_curve_glitchy") return head + grading_common + pp_curve_glitchy_main;
    if (name == "pp_curve_underwater") return head + grading_common + pp_curve_underwater_main;
    if (name == "parallax") return parallax_fragment;
    if (name == "backdraw_layers") return backdraw_layers_fragment;
    if (name == "tiled_from_center") return tiled_from_center_fragment;
    return {};
}

// Each program is compiled once; one that does not build is not tried again every frame.
struct StylingShaders {
    std::map<std::string, ShaderId> compiled;
};

}  // namespace

ShaderId styling_shader(Game& g, const std::string& name) {
    auto& compiled = g.state<StylingShaders>().compiled;
    if (auto it = compiled.find(name); it != compiled.end()) return it->second;
    const std::string src = source_of(name);
    const ShaderId s = src.empty() ? 0 : g.draw().shader_compile(name, "", src);
    compiled[name] = s;
    return s;
}

void warm_styling_shaders(Game& g) {
    Draw& d = g.draw();
    d.warm_after_first_frame({"two_gradients", [&g] { return two_gradients_shader(g); }});
    // The backgrounds tile their textures; the blur draws opaque into its surfaces; the grading
    // draws the frame image opaque and point-sampled into the frame.
    struct Use {
        const char* name;
        bool alpha_blend, repeat, linear, into_frame;
    };
    const Use uses[] = {
        {"backdraw_layers", true, true, true, false},     {"parallax", true, true, true, false},
        {"tiled_from_center", true, true, true, false},   {"blur_s", false, false, true, false},
        {"pp_curve", false, false, false, true},          {"pp_curve_glitchy", false, false, false, true},
        {"pp_curve_underwater", false, false, false, true},
    };
    for (const Use& u : uses)
        d.warm_after_first_frame({u.name, [&g, name = std::string(u.name)] { return styling_shader(g, name); },
                                  u.alpha_blend, u.repeat, u.linear, u.into_frame});
}

}  // namespace vk
