// The list menu's pictures, painted at start-up: the arrows of the arrow pages, the bobbing expand
// arrow, the three link pictures (lit and greyed), the translation-state badges, the difficulty
// markers, the unicorn and the question mark shown for a colour scheme without a preview.
#include <cmath>
#include <functional>

#include "menu/list_menu.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr uint32_t white(uint8_t a = 255) { return rgba(255, 255, 255, a); }
constexpr uint32_t pink(uint8_t a = 255) { return rgba(251, 117, 251, a); }
constexpr uint32_t ink(uint8_t a = 255) { return rgba(14, 6, 38, a); }
constexpr float pi = 3.14159265f;

// Origins: left edge, vertical middle, so that a picture entry's tap box starts at its x.
void add(Game& g, const char* name, int w, int h, int frames, std::function<void(Canvas&, int)> paint,
         bool centred = false) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.frames = frames;
    d.xorigin = centred ? w / 2.0 : 0;
    d.yorigin = h / 2.0;
    d.paint = std::move(paint);
    g.sprites.add(std::move(d));
}

// A rounded chevron inside a ring: up (dir -1) or down (dir 1).
void paint_arrow(Canvas& c, float dir) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float cx = w / 2, cy = h / 2;
    c.circle(cx, cy, h / 2 - 3, rgba(60, 24, 120, 200));
    c.ring(cx, cy, h / 2 - 4, 5, white(235));
    const float s = h * 0.22f;
    c.line(cx - s * 1.2f, cy - dir * s * 0.55f, cx, cy + dir * s * 0.65f, 9, white());
    c.line(cx, cy + dir * s * 0.65f, cx + s * 1.2f, cy - dir * s * 0.55f, 9, white());
}

void paint_expand(Canvas& c) {
    const float h = static_cast<float>(c.height());
    c.triangle(3, 3, c.width() - 3.f, h / 2, 3, h - 3, white());
}

// The link pictures: frame 0 lit, frame 1 greyed (while the page is pushed back).
void paint_link(Canvas& c, int frame, int which) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const uint32_t body = frame ? rgba(64, 64, 64) : (which == 0 ? rgba(252, 180, 60) : which == 1 ? rgba(90, 200, 255) : rgba(130, 220, 120));
    const uint32_t mark = frame ? rgba(30, 30, 30) : ink();
    c.round_rect(2, 2, w - 2, h - 2, 12, body);
    switch (which) {
    case 0:  // a reservation: a calendar page with a tick
        c.rect(w * 0.22f, h * 0.3f, w * 0.78f, h * 0.36f, mark);
        c.rect(w * 0.32f, h * 0.18f, w * 0.38f, h * 0.32f, mark);
        c.rect(w * 0.62f, h * 0.18f, w * 0.68f, h * 0.32f, mark);
        c.line(w * 0.32f, h * 0.6f, w * 0.46f, h * 0.74f, 5, mark);
        c.line(w * 0.46f, h * 0.74f, w * 0.7f, h * 0.46f, 5, mark);
        break;
    case 1:  // a discussion: two speech bubbles
        c.ellipse(w * 0.42f, h * 0.42f, w * 0.26f, h * 0.2f, mark);
        c.triangle(w * 0.3f, h * 0.55f, w * 0.42f, h * 0.58f, w * 0.24f, h * 0.72f, mark);
        c.ellipse(w * 0.62f, h * 0.62f, w * 0.2f, h * 0.15f, white(frame ? 120 : 230));
        break;
    default:  // a group: three heads
        for (int k = 0; k < 3; ++k) {
            const float x = w * (0.3f + 0.2f * static_cast<float>(k)), y = k == 1 ? h * 0.38f : h * 0.46f;
            c.circle(x, y, h * 0.1f, mark);
            c.ellipse(x, y + h * 0.22f, h * 0.15f, h * 0.1f, mark);
        }
        break;
    }
}

// The translation-state badges: a seal with a tick (official), two linked rings (community), a
// closed eye (hidden).
void paint_badge(Canvas& c, int which) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float cx = w / 2, cy = h / 2, r = h / 2 - 4;
    const uint32_t col = which == 0 ? rgba(250, 200, 60) : which == 1 ? rgba(120, 200, 255) : rgba(150, 150, 160);
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) / 16 * 2 * pi;
        c.circle(cx + r * 0.86f * std::cos(a), cy + r * 0.86f * std::sin(a), r * 0.2f, col);
    }
    c.circle(cx, cy, r * 0.86f, col);
    c.ring(cx, cy, r * 0.66f, 3, ink(160));
    if (which == 0) {
        c.line(cx - r * 0.36f, cy, cx - r * 0.08f, cy + r * 0.3f, 6, ink());
        c.line(cx - r * 0.08f, cy + r * 0.3f, cx + r * 0.4f, cy - r * 0.3f, 6, ink());
    } else if (which == 1) {
        c.ring(cx - r * 0.2f, cy, r * 0.3f, 4, ink());
        c.ring(cx + r * 0.2f, cy, r * 0.3f, 4, ink());
    } else {
        c.line(cx - r * 0.45f, cy, cx + r * 0.45f, cy, 5, ink());
        for (int k = -1; k <= 1; ++k)
            c.line(cx + k * r * 0.28f, cy + 2, cx + k * r * 0.34f, cy + r * 0.28f, 3, ink());
    }
}

// A difficulty marker: a spiked diamond; its underwater twin is a drop.
void paint_marker(Canvas& c, bool water) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float cx = w / 2, cy = h / 2;
    if (water) {
        c.circle(cx, cy + h * 0.12f, w * 0.34f, white());
        c.triangle(cx - w * 0.3f, cy, cx + w * 0.3f, cy, cx, cy - h * 0.46f, white());
        c.circle(cx - w * 0.12f, cy + h * 0.05f, w * 0.07f, white(120));
        return;
    }
    c.triangle(cx, 4, w - 4, cy, cx, h - 4, white());
    c.triangle(cx, 4, 4, cy, cx, h - 4, white());
    c.circle(cx, cy, w * 0.14f, white(90));
}

// A small unicorn head, drawn forty times its size in the light's colour.
void paint_unicorn(Canvas& c) {
    c.ellipse(5.5f, 7, 3.2f, 2.6f, white());            // head
    c.ellipse(8.2f, 8.2f, 1.8f, 1.3f, white());          // muzzle
    c.triangle(3.5f, 5, 5, 5, 2.2f, 0.3f, white());      // horn
    c.triangle(5.5f, 4.6f, 7, 4.6f, 6.6f, 2.6f, white());  // ear
    c.rect(2.6f, 8, 5.4f, 12, white());                  // neck
}

void paint_question(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.round_rect(2, 2, w - 2, h - 2, 14, rgba(60, 24, 120, 230));
    c.ring(w / 2, h * 0.36f, w * 0.2f, w * 0.08f, white());
    c.rect(w / 2 - w * 0.3f, h * 0.2f, w / 2, h * 0.44f, rgba(60, 24, 120, 255));
    c.rect(w / 2 - w * 0.04f, h * 0.5f, w / 2 + w * 0.04f, h * 0.68f, white());
    c.circle(w / 2, h * 0.8f, w * 0.06f, white());
}

}  // namespace

void register_list_menu_sprites(Game& g) {
    if (g.sprites.find(list_sprite::arrow_up) != no_sprite) return;
    add(g, list_sprite::arrow_up, 96, 96, 1, [](Canvas& c, int) { paint_arrow(c, -1); });
    add(g, list_sprite::arrow_down, 96, 96, 1, [](Canvas& c, int) { paint_arrow(c, 1); });
    add(g, list_sprite::expand, 24, 30, 1, [](Canvas& c, int) { paint_expand(c); });
    add(g, list_sprite::link_reserve, 64, 64, 2, [](Canvas& c, int f) { paint_link(c, f, 0); }, true);
    add(g, list_sprite::link_discussion, 64, 64, 2, [](Canvas& c, int f) { paint_link(c, f, 1); }, true);
    add(g, list_sprite::link_qq, 64, 64, 2, [](Canvas& c, int f) { paint_link(c, f, 2); }, true);
    add(g, list_sprite::badge_official, 96, 96, 1, [](Canvas& c, int) { paint_badge(c, 0); });
    add(g, list_sprite::badge_community, 96, 96, 1, [](Canvas& c, int) { paint_badge(c, 1); });
    add(g, list_sprite::badge_hidden, 96, 96, 1, [](Canvas& c, int) { paint_badge(c, 2); });
    add(g, list_sprite::marker, 160, 160, 1, [](Canvas& c, int) { paint_marker(c, false); }, true);
    add(g, list_sprite::marker_water, 160, 160, 1, [](Canvas& c, int) { paint_marker(c, true); }, true);
    add(g, list_sprite::unicorn, 12, 12, 1, [](Canvas& c, int) { paint_unicorn(c); }, true);
    add(g, list_sprite::question, 128, 128, 1, [](Canvas& c, int) { paint_question(c); });
}

}  // namespace vk
