// The looks and sounds of the bartender's fight, the snowman gangs and the anger room, painted and
// synthesised by code. Tinted sprites are painted in greys, so the blend colour gives their hue.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "minigames/anger_room.hpp"
#include "minigames/bartender.hpp"
#include "minigames/snowman_mafia.hpp"
#include "minigames/sprite_paint.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

using namespace sprite_paint;

uint32_t colour(int r, int g, int b, int a = 255) {
    return rgba(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a));
}

// ---------------------------------------------------------------- sprites

// The bartender: a tall, tinted figure behind his counter with a bow tie and a moustache; frame 0
// his eyes shut, frame 1 wide open and glowing.
void paint_bartender(Canvas& c, int f) {
    c.round_rect(30, 60, 130, 200, 24, grey(200));        // body
    c.triangle(80, 80, 56, 200, 104, 200, grey(245));     // shirt front
    c.triangle(80, 92, 64, 82, 64, 102, grey(40));        // bow tie
    c.triangle(80, 92, 96, 82, 96, 102, grey(40));
    c.circle(80, 92, 4, grey(30));
    c.circle(80, 44, 34, grey(225));                      // head
    c.rect(44, 6, 116, 16, grey(40));                     // slicked hair
    c.ellipse(80, 14, 36, 10, grey(40));
    c.ellipse(68, 60, 12, 5, grey(50));                   // moustache
    c.ellipse(92, 60, 12, 5, grey(50));
    if (f == 0) {
        c.line(58, 42, 72, 44, 3, grey(30));
        c.line(88, 44, 102, 42, 3, grey(30));
    } else {
        c.circle(65, 42, 9, grey(255));
        c.circle(95, 42, 9, grey(255));
        c.circle(65, 42, 5, colour(255, 60, 90));
        c.circle(95, 42, 5, colour(255, 60, 90));
    }
    c.rect(0, 196, 160, 220, grey(120));                  // the counter's top
}

// The drink: a tall glass whose red fill sinks stage by stage, empty at stage 5.
void paint_glass(Canvas& c, int f) {
    const float fill = std::max(0.f, 1.f - f / 4.f);
    const float top = 14 + (1 - fill) * 62;
    if (fill > 0) c.rect(14, top, 46, 78, colour(220, 40, 70, 230));
    if (fill > 0) c.circle(22, top - 2, 5, colour(200, 20, 40));  // the cherry on top
    c.ring(30, 10, 20, 3, grey(255, 180));
    c.line(10, 8, 14, 80, 3, grey(255, 220));
    c.line(50, 8, 46, 80, 3, grey(255, 220));
    c.line(14, 80, 46, 80, 4, grey(255, 230));
    c.rect(27, 80, 33, 88, grey(255, 220));
    c.rect(16, 86, 44, 90, grey(255, 220));
}

// An order button on the floor: frame 0 raised, frame 1 pressed flat.
void paint_button(Canvas& c, int f) {
    c.round_rect(2, 22, 58, 30, 3, grey(140));
    if (f == 0) c.round_rect(10, 6, 50, 24, 6, grey(255));
    else c.round_rect(10, 18, 50, 24, 3, grey(200));
}

// A pair of cherries on one stalk; frame 1 the underwater form inside a bubble.
void paint_cherry(Canvas& c, int f) {
    c.line(21, 6, 13, 28, 3, grey(120));
    c.line(21, 6, 30, 26, 3, grey(120));
    c.ellipse(25, 8, 7, 3, grey(170));
    c.circle(13, 30, 10, grey(255));
    c.circle(30, 28, 10, grey(255));
    c.circle(10, 26, 3, grey(255, 140));
    c.circle(27, 24, 3, grey(255, 140));
    if (f == 1) {
        c.ring(21, 21, 20, 2, grey(255, 150));
        c.circle(14, 12, 3, grey(255, 120));
    }
}

// A snowman of the mob: three balls, a fedora and dark glasses; painted pale, tinted by gang.
void paint_snowman(Canvas& c, int) {
    c.circle(50, 128, 32, grey(255));
    c.circle(50, 80, 24, grey(245));
    c.circle(50, 42, 18, grey(250));
    c.rect(28, 26, 72, 30, grey(30));                       // hat brim
    c.round_rect(36, 6, 64, 28, 4, grey(40));               // crown
    c.rect(36, 20, 64, 24, colour(160, 30, 40));            // band
    c.round_rect(38, 36, 49, 43, 2, grey(20));              // glasses
    c.round_rect(51, 36, 62, 43, 2, grey(20));
    c.line(49, 39, 51, 39, 2, grey(20));
    c.triangle(56, 47, 56, 52, 70, 50, colour(255, 140, 40));  // carrot
    for (int k = 0; k < 3; ++k) c.circle(50, 70 + k * 10, 3, grey(40));
}

void paint_snowman_arm(Canvas& c, int) {
    c.line(2, 6, 40, 6, 4, colour(110, 70, 40));
    c.line(30, 6, 40, 0, 3, colour(110, 70, 40));
    c.circle(44, 6, 6, grey(255));
}

void paint_snowball(Canvas& c, int) {
    c.circle(10, 10, 9, grey(255));
    c.circle(7, 7, 3, grey(255, 120));
}

// A smiley: a round face with two eyes and a wide smile.
void paint_smiley(Canvas& c, int) {
    c.circle(24, 24, 22, grey(255));
    c.ring(24, 24, 22, 2, grey(200));
    c.ellipse(17, 18, 3, 5, grey(30));
    c.ellipse(31, 18, 3, 5, grey(30));
    for (int k = 0; k <= 12; ++k) {
        const float a0 = pi_f * (0.15f + 0.7f * k / 12), a1 = pi_f * (0.15f + 0.7f * (k + 1) / 12);
        if (k < 12) c.line(24 + 13 * std::cos(a0), 26 + 11 * std::sin(a0), 24 + 13 * std::cos(a1), 26 + 11 * std::sin(a1), 3, grey(30));
    }
}

void add_sprite(Game& g, const char* name, int w, int h, int frames, double xo, double yo, MaskShape m,
                void (*paint)(Canvas&, int)) {
    SpriteDef d = centred(name, w, h, frames, m);
    d.xorigin = xo;
    d.yorigin = yo;
    if (paint) d.paint = paint;
    g.sprites.add(d);
}

void register_sprites(Game& g) {
    add_sprite(g, "spr_bartender", 160, 220, 2, 80, 200, MaskShape::box, paint_bartender);
    add_sprite(g, "spr_bartender_glass", 60, 92, 5, 30, 46, MaskShape::box, paint_glass);
    add_sprite(g, "spr_bartender_button", 60, 30, 2, 30, 30, MaskShape::box, paint_button);
    add_sprite(g, "spr_jerry", 42, 42, 2, 21, 21, MaskShape::ellipse, paint_cherry);
    add_sprite(g, "spr_jerry_mask", 14, 14, 1, 7, 7, MaskShape::ellipse, nullptr);
    add_sprite(g, "spr_mafia_snowman", 100, 160, 1, 50, 160, MaskShape::ellipse, paint_snowman);
    add_sprite(g, "spr_mafia_snowman_arm", 52, 12, 1, 2, 6, MaskShape::box, paint_snowman_arm);
    add_sprite(g, "spr_snowman_shot", 20, 20, 1, 10, 10, MaskShape::ellipse, paint_snowball);
    add_sprite(g, "spr_snowman_trigger", 60, 60, 1, 0, 0, MaskShape::box, nullptr);
    add_sprite(g, "spr_smily_collictible", 48, 48, 1, 24, 24, MaskShape::ellipse, paint_smiley);
}

// ---------------------------------------------------------------- sounds

using Samples = std::vector<double>;


constexpr double two_pi = 6.283185307179586;

// A decaying tone sliding from f0 to f1 (Hz) with some of its octave and fifth.
void tone(Samples& s, double t0, double dur, double f0, double f1, double amp, double decay, double bright = 0.3) {
    const size_t a = static_cast<size_t>(t0 * synth_rate), n = static_cast<size_t>(dur * synth_rate);
    double ph = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate, k = t / dur;
        ph += two_pi * (f0 + (f1 - f0) * k) / synth_rate;
        s[a + i] += amp * std::exp(-decay * t) * (std::sin(ph) + bright * std::sin(2 * ph) + 0.1 * std::sin(3 * ph));
    }
}

// Noise shaped by a decay, low-passed by a one-pole filter of the given smoothing.
void noise(Samples& s, double t0, double dur, double amp, double decay, double smooth, uint64_t seed) {
    const size_t a = static_cast<size_t>(t0 * synth_rate), n = static_cast<size_t>(dur * synth_rate);
    uint64_t x = seed * 0x9E3779B97F4A7C15ULL + 1;
    double lp = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double r = static_cast<double>(x >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
        lp += (r - lp) * (1 - smooth);
        s[a + i] += amp * std::exp(-decay * static_cast<double>(i) / synth_rate) * lp;
    }
}

Samples length(double seconds) { return Samples(static_cast<size_t>(seconds * synth_rate), 0.0); }

// A combo step: a bright chord arpeggio, one more note and a higher root for every step.
Pcm combo(int step) {
    Samples s = length(0.5);
    const double root = 523.25 * std::pow(2.0, step / 12.0);
    const double intervals[] = {1.0, 1.26, 1.5, 2.0, 2.52};
    const int notes = 2 + std::min(step / 2, 3);
    for (int i = 0; i < notes; ++i) tone(s, i * 0.035, 0.5 - i * 0.035, root * intervals[i], root * intervals[i], 0.6, 7, 0.5);
    return samples_to_pcm(std::move(s));
}

// The order bell: a ding over the counter.
Pcm order_bell() {
    Samples s = length(0.9);
    tone(s, 0, 0.9, 1760, 1760, 1, 5, 0.1);
    tone(s, 0, 0.9, 2637, 2637, 0.4, 7, 0);
    return samples_to_pcm(std::move(s));
}

// The glass loop: ice and liquid swirling softly; two seconds that loop.
Pcm glass_loop() {
    Samples s = length(2.0);
    noise(s, 0, 2.0, 0.15, 0, 0.97, 91);
    const double clinks[][2] = {{0.1, 2900}, {0.55, 3300}, {0.9, 2700}, {1.35, 3100}, {1.7, 3500}};
    for (const auto& k : clinks) tone(s, k[0], 0.25, k[1], k[1] * 0.98, 0.35, 18, 0);
    return samples_to_pcm(std::move(s));
}

// A splash of a burst: a falling gurgle over noise, three takes.
Pcm splash(int take) {
    Samples s = length(0.6);
    noise(s, 0, 0.6, 0.8, 7, 0.85, 100 + take);
    tone(s, 0.02, 0.3, 500 + 80 * take, 180, 0.5, 9, 0.2);
    return samples_to_pcm(std::move(s));
}

Pcm snow_throw() {
    Samples s = length(0.25);
    noise(s, 0, 0.25, 1, 14, 0.9, 201);
    tone(s, 0, 0.2, 300, 700, 0.2, 12, 0);
    return samples_to_pcm(std::move(s));
}

Pcm snow_hit() {
    Samples s = length(0.3);
    noise(s, 0, 0.3, 1, 18, 0.8, 202);
    tone(s, 0, 0.15, 220, 110, 0.6, 20, 0.2);
    return samples_to_pcm(std::move(s));
}

Pcm snow_plop() {
    Samples s = length(0.5);
    tone(s, 0, 0.5, 420, 90, 1, 8, 0.4);
    noise(s, 0, 0.4, 0.5, 10, 0.9, 203);
    return samples_to_pcm(std::move(s));
}

void register_sounds(Game& g) {
    Sounds& s = g.sounds();
    s.add_generated("snd_bartender_order", order_bell);
    s.add_generated("snd_bartender_glass", glass_loop);
    for (int k = 1; k <= 3; ++k) s.add_generated("snd_bartender_splash_" + std::to_string(k), [k] { return splash(k); });
    s.add_generated("snd_snowman_throw", snow_throw);
    s.add_generated("snd_snowman_hit", snow_hit);
    s.add_generated("snd_snowman_plop", snow_plop);
    for (int n : {1, 3, 5, 7, 9}) s.add_generated("snd_anger_combo_" + std::to_string(n), [n] { return combo(n); });
}

}  // namespace

void register_party_rooms_art(Game& g) {
    register_sprites(g);
    register_sounds(g);
}

}  // namespace vk
