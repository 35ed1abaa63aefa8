// The on-screen controls' images, painted on a worker once the first frame is shown; their pixel
// sizes place the controls and size their hit areas, so the layout follows from these numbers.
#include "input/touch_sprites.hpp"

#include <cmath>
#include <vector>

#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr uint32_t white(uint8_t a) { return rgba(255, 255, 255, a); }
constexpr uint32_t ink(uint8_t a) { return rgba(12, 10, 40, a); }

// A round button: dark glass disc, white rim; pressed frames are lit.
void paint_round(Canvas& c, int frame, bool big) {
    const float r = c.width() / 2.f;
    c.circle(r, r, r - 2, frame ? rgba(90, 110, 220, 210) : ink(170));
    c.ring(r, r, r - 4, 5, white(frame ? 255 : 220));
    // An upward chevron: two of them on the big button.
    const float w = r * 0.42f, lw = r * 0.12f;
    auto chevron = [&](float cy) {
        c.line(r - w, cy + w * 0.5f, r, cy - w * 0.5f, lw, white(240));
        c.line(r, cy - w * 0.5f, r + w, cy + w * 0.5f, lw, white(240));
    };
    if (big) {
        chevron(r - r * 0.16f);
        chevron(r + r * 0.22f);
    } else {
        chevron(r + r * 0.04f);
    }
}

// A rounded key with an arrow pointing left (dir -1) or right (+1).
void paint_arrow_key(Canvas& c, int frame, int dir) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.round_rect(2, 2, w - 2, h - 2, 28, white(frame ? 255 : 220));
    c.round_rect(8, 8, w - 8, h - 8, 22, frame ? rgba(90, 110, 220, 230) : ink(200));
    const float cx = w / 2, cy = h / 2, s = w * 0.26f;
    c.triangle(cx + dir * s, cy, cx - dir * s * 0.7f, cy - s, cx - dir * s * 0.7f, cy + s, white(240));
}

// The menu key: three bars; frame 2 is the back arrow of the layout page.
void paint_menu_key(Canvas& c, int frame) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.round_rect(2, 2, w - 2, h - 2, 16, frame == 1 ? rgba(90, 110, 220, 220) : ink(180));
    if (frame == 2) {
        c.line(w * 0.28f, h / 2, w * 0.72f, h / 2, 9, white(240));
        c.line(w * 0.28f, h / 2, w * 0.5f, h * 0.28f, 9, white(240));
        c.line(w * 0.28f, h / 2, w * 0.5f, h * 0.72f, 9, white(240));
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const float y = h * (0.3f + 0.2f * static_cast<float>(k));
        c.line(w * 0.25f, y, w * 0.75f, y, 8, white(240));
    }
}

void paint_stick_base(Canvas& c) {
    const float r = c.width() / 2.f;
    c.circle(r, r, r - 2, ink(120));
    c.ring(r, r, r - 4, 5, white(200));
    c.ring(r, r, r * 0.55f, 2, white(90));
    for (int k = 0; k < 4; ++k) {
        const double a = k * 3.14159265358979 / 2;
        const float ax = r + static_cast<float>(std::cos(a)) * r * 0.8f, ay = r + static_cast<float>(std::sin(a)) * r * 0.8f;
        const float px = static_cast<float>(-std::sin(a)) * 10, py = static_cast<float>(std::cos(a)) * 10;
        const float bx = r + static_cast<float>(std::cos(a)) * r * 0.7f, by = r + static_cast<float>(std::sin(a)) * r * 0.7f;
        c.triangle(ax, ay, bx + px, by + py, bx - px, by - py, white(200));
    }
}

void paint_stick_knob(Canvas& c) {
    const float r = c.width() / 2.f;
    c.circle(r, r, r - 2, rgba(200, 205, 240, 235));
    c.ring(r, r, r - 4, 4, white(255));
    c.circle(r - r * 0.25f, r - r * 0.3f, r * 0.25f, white(120));
}

// The layout page's rectangular button, when the pause menu has none of its own.
void paint_rect_button(Canvas& c, int) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.round_rect(2, 2, w - 2, h - 2, 18, rgba(40, 36, 110, 240));
    c.round_rect(6, 6, w - 6, h - 6, 14, rgba(70, 64, 160, 240));
}

SpriteDef def(const char* name, int w, int h, int frames, std::function<void(Canvas&, int)> paint) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    d.paint = std::move(paint);
    return d;
}

}  // namespace

void register_touch_sprites(Game& g) {
    if (g.sprites.find(touch_sprite::menu_key) != no_sprite) return;
    g.sprites.add(def(touch_sprite::menu_key, 100, 100, 3, paint_menu_key));
    g.sprites.add(def(touch_sprite::big_jump, 240, 240, 2, [](Canvas& c, int f) { paint_round(c, f, true); }));
    g.sprites.add(def(touch_sprite::jump, 170, 170, 2, [](Canvas& c, int f) { paint_round(c, f, false); }));
    g.sprites.add(def(touch_sprite::left_key, 220, 220, 2, [](Canvas& c, int f) { paint_arrow_key(c, f, -1); }));
    g.sprites.add(def(touch_sprite::right_key, 220, 220, 2, [](Canvas& c, int f) { paint_arrow_key(c, f, 1); }));
    g.sprites.add(def(touch_sprite::stick_base, 300, 300, 1, [](Canvas& c, int) { paint_stick_base(c); }));
    g.sprites.add(def(touch_sprite::stick_knob, 130, 130, 1, [](Canvas& c, int) { paint_stick_knob(c); }));
    g.sprites.add(def(touch_sprite::rect_button, 320, 110, 1, paint_rect_button));
    // The keys are large and slow to paint, and every play room shows them: they are painted on a
    // worker while the first screen shows instead of in the first frame of the first room. The
    // stick and the layout page's button, which only some players see, wait for their first draw.
    std::vector<SpriteId> ahead;
    for (const char* name : {touch_sprite::menu_key, touch_sprite::big_jump, touch_sprite::jump, touch_sprite::left_key,
                             touch_sprite::right_key})
        ahead.push_back(g.sprites.find(name));
    g.draw().paint_after_first_frame(ahead);
}

ImageSize touch_image_size(const Game& g, const char* name) {
    SpriteId s = g.sprites.find(name);
    if (s == no_sprite) return {};
    const SpriteDef& d = g.sprites.get(s);
    return {static_cast<double>(d.width), static_cast<double>(d.height)};
}

}  // namespace vk
