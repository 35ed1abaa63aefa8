// The pause menu's pictures, painted at start-up. Their pixel sizes give the sizes of the widgets
// and so of their tap boxes. The colour-scheme previews are painted from each scheme's colour file.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "input/custom_key_editor.hpp"
#include "menu/pause_menu.hpp"
#include "runtime/files.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour_files.hpp"

namespace vk {

namespace {

constexpr uint32_t white(uint8_t a = 255) { return rgba(255, 255, 255, a); }
constexpr uint32_t pink(uint8_t a = 255) { return rgba(251, 117, 251, a); }
constexpr uint32_t violet(uint8_t a = 255) { return rgba(55, 20, 150, a); }
constexpr uint32_t ink(uint8_t a = 255) { return rgba(14, 6, 38, a); }
constexpr float pi = 3.14159265f;

// Centring is the default here: draw calls then place the picture by its middle. With `centred`
// false the origin stays as SpriteDef sets it, which suits pictures placed by their corner.
// `paint` receives the frame number, so one painter can serve all frames of a sprite.
void add(Game& g, const char* name, int w, int h, int frames, std::function<void(Canvas&, int)> paint,
         bool centred = true) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.frames = frames;
    if (centred) {
        d.xorigin = w / 2.0;
        d.yorigin = h / 2.0;
    }
    d.paint = std::move(paint);
    // Both `paint` and `d` are moved from, so neither may be read after this point.
    g.sprites.add(std::move(d));
}

void paint_backdrop(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.vgradient(0, 0, w, h, rgba(24, 8, 52), rgba(4, 2, 14));
    // Faint diagonal lines, like the lines of a circuit board.
    for (int k = -20; k < 40; ++k) {
        // Each line runs 45 degrees to the right, as far sideways as the picture is high. The
        // starts therefore begin well left of the edge: at a height of 270, the line from x = -240
        // ends at x = 30 and fills the lower left corner. The last start, 936, lies beyond the
        // width of 480.
        const float x = static_cast<float>(k) * 24;
        c.line(x, 0, x + h, h, 1.2f, rgba(90, 60, 180, 28));
    }
    for (int k = 0; k < 14; ++k) {
        // The strides wrapped by fmod scatter the dots without a random source, so the picture is
        // the same at every start. At 480 by 270, dot 4 lands at 548 - 480 = 68 across and 284 -
        // 270 = 14 down.
        const float x = std::fmod(static_cast<float>(k) * 137.f, w), y = std::fmod(static_cast<float>(k) * 71.f, h);
        c.circle(x, y, 2.5f, rgba(150, 120, 255, 60));
    }
}

void paint_frame(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Painted from the outside in: each smaller rectangle covers the middle of the one before and
    // leaves its edge as a border. The corner radius shrinks with the inset so that the borders
    // stay roughly even.
    c.round_rect(0, 0, w, h, 18, rgba(180, 110, 255, 230));
    c.round_rect(4, 4, w - 4, h - 4, 15, rgba(12, 4, 30, 236));
    c.round_rect(8, 8, w - 8, h - 8, 12, rgba(90, 40, 170, 120));
    c.round_rect(10, 10, w - 10, h - 10, 11, rgba(16, 6, 40, 240));
    // The side list's fifth, a shade lighter.
    c.rect(12, 12, w * 0.2f, h - 12, rgba(40, 16, 84, 160));
    // The divider is part of the picture, at 0.2 of its width (192 of 960). newMenu_Main::layout
    // splits the same frame by `sideMenuListRate`, so a change to one side needs the same change
    // to the other.
    c.line(w * 0.2f, 24, w * 0.2f, h - 24, 2, rgba(180, 110, 255, 140));
}

void paint_switch(Canvas& c, int frame) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = h / 2;
    c.round_rect(2, 2, w - 2, h - 2, r - 2, frame ? pink() : rgba(70, 60, 110));
    c.round_rect(6, 6, w - 6, h - 6, r - 6, frame ? rgba(255, 170, 240) : ink());
    // The knob rests one radius from either end. At 120 by 56 the radius is 28, so it sits at x =
    // 28 when off and x = 92 when on.
    const float kx = frame ? w - r : r;
    c.circle(kx, r, r - 9, white());
    c.ring(kx, r, r - 9, 2, frame ? pink() : violet());
}

void paint_radio(Canvas& c, int frame) {
    // The width alone gives the centre and radius in both directions, so the sprite has to be
    // square.
    const float r = c.width() / 2.f;
    c.circle(r, r, r - 2, ink());
    c.ring(r, r, r - 3, 4, frame ? pink() : white(200));
    if (frame) c.circle(r, r, r * 0.45f, pink());
}

void paint_arrow(Canvas& c, int frame) {
    const float w = static_cast<float>(c.width());
    const float cx = w / 2, s = w * 0.36f;
    // Frame 0 points left and frame 1 right. At a width of 80, `s` is 28.8, so the left arrow has
    // its tip at x = 11.2 and its base at about x = 57.3. The height is never read, which again
    // requires a square sprite.
    const float dir = frame ? 1.f : -1.f;
    c.circle(cx, cx, cx - 2, rgba(60, 24, 120, 220));
    c.ring(cx, cx, cx - 3, 4, white(230));
    c.triangle(cx + dir * s, cx, cx - dir * s * 0.6f, cx - s * 0.9f, cx - dir * s * 0.6f, cx + s * 0.9f, white());
}

void paint_button(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.round_rect(0, 0, w, h, 20, rgba(200, 130, 255, 255));
    c.round_rect(4, 4, w - 4, h - 4, 17, rgba(64, 22, 130, 255));
    // A gloss over the upper half. Its alpha falls to 0 at mid-height, so no seam shows where it
    // ends.
    c.vgradient(8, 8, w - 8, h / 2, rgba(120, 70, 210, 120), rgba(64, 22, 130, 0));
}

// The three control schemes, each as a small phone screen: frame k (0 fixed stick, 1 moving
// stick, 2 left and right buttons), and frame k + 3 the same lit (the scheme in use).
void paint_scheme(Canvas& c, int frame) {
    // Frame 4, for example, is scheme 1 lit. The scheme order is that of
    // newMenu_Main::choose_scheme, where 0 resets the fixed stick, 1 the moving stick and 2 the
    // two buttons.
    const int scheme = frame % 3;
    const bool lit = frame >= 3;
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const uint32_t line = lit ? pink() : white(170);
    c.round_rect(6, 16, w - 6, h - 16, 16, line);
    c.round_rect(10, 20, w - 10, h - 20, 13, lit ? rgba(70, 30, 130) : ink());
    const float cy = h * 0.62f;
    // The jump buttons on the right in every scheme.
    c.circle(w * 0.78f, cy - 10, 16, white(lit ? 230 : 150));
    c.circle(w * 0.62f, cy + 12, 11, white(lit ? 200 : 120));
    switch (scheme) {
    case 0:
        c.ring(w * 0.26f, cy, 30, 4, white(lit ? 230 : 150));
        c.circle(w * 0.26f + 10, cy - 4, 13, white(lit ? 255 : 170));
        break;
    case 1: {
        // A dashed ring that follows the finger, and the finger's path.
        for (int k = 0; k < 12; k += 2) {
            // The circle is cut into twelve arcs of 30 degrees and `k` takes every second one,
            // which gives six straight dashes with equal gaps.
            const float a0 = static_cast<float>(k) / 12 * 2 * pi, a1 = static_cast<float>(k + 1) / 12 * 2 * pi;
            c.line(w * 0.3f + 28 * std::cos(a0), cy + 28 * std::sin(a0), w * 0.3f + 28 * std::cos(a1),
                   cy + 28 * std::sin(a1), 4, white(lit ? 230 : 150));
        }
        c.circle(w * 0.3f + 6, cy, 12, white(lit ? 255 : 170));
        c.line(w * 0.14f, cy + 30, w * 0.26f, cy + 6, 3, white(lit ? 160 : 90));
        break;
    }
    default:
        for (int k = 0; k < 2; ++k) {
            // At a width of 200 the buttons start at x = 24 and x = 64. Each is 34 wide, which
            // leaves 6 pixels between them; the first arrow points left, the second right.
            const float x0 = w * (0.12f + 0.2f * static_cast<float>(k));
            c.round_rect(x0, cy - 18, x0 + 34, cy + 18, 8, white(lit ? 220 : 140));
            const float dir = k ? 1.f : -1.f, mx = x0 + 17;
            c.triangle(mx + dir * 9, cy, mx - dir * 6, cy - 10, mx - dir * 6, cy + 10, lit ? rgba(70, 30, 130) : ink());
        }
        break;
    }
}

// Every colour has a default, so a scheme whose file is missing or incomplete can still be painted
// without further checks.
struct SchemeColours {
    uint32_t background = rgba(8, 10, 26), pattern = rgba(19, 25, 58), wall = rgba(54, 66, 118),
             wall_b = rgba(112, 66, 156), outline = rgba(0, 224, 255), snail_body = rgba(255, 255, 255),
             snail_shell = rgba(255, 120, 200), snail_outline = rgba(255, 255, 255), snail_eye = rgba(0, 0, 0),
             ai = rgba(255, 60, 90), ai_b = rgba(255, 160, 60), traps = rgba(255, 40, 60), smiley = rgba(255, 230, 40);
};

// The colours of a scheme's normal style, read from its colour file (key lines, then "RGB: ..." or
// "HSV: ..." lines); keys the file lacks keep a default.
SchemeColours read_scheme(Game& g, int scheme) {
    SchemeColours s;
    auto lines = g.files().read_lines("Colors/" + std::to_string(scheme) + "/Normal.txt", 1u << 20);
    if (!lines) return s;
    // The pointers lead into the local `s`, so this table is only good inside this function.
    const std::pair<const char*, uint32_t*> keys[] = {
        {"Background", &s.background}, {"BackgroundPattern", &s.pattern}, {"WallA", &s.wall},
        {"WallB", &s.wall_b},          {"WallOutlineA", &s.outline},     {"SnailBody", &s.snail_body},
        {"SnailShell", &s.snail_shell}, {"SnailOutline", &s.snail_outline}, {"SnailEye", &s.snail_eye},
        {"AIA", &s.ai},                {"AIB", &s.ai_b},                 {"Enemies", &s.traps},
        {"Smiley1", &s.smiley}};
    // A key needs a line after it for its value, so one on the last line is ignored; `i + 1 <
    // size` also holds for an empty file, where `size - 1` would wrap around. The whole line must
    // equal the key. A value that read_col rejects leaves the colour as it was, a repeated key
    // takes its last good value, and the alpha byte is forced to opaque.
    for (size_t i = 0; i + 1 < lines->size(); ++i)
        for (const auto& [key, out] : keys)
            if ((*lines)[i] == key)
                if (std::optional<uint32_t> c = read_col((*lines)[i + 1])) *out = *c | 0xFF000000u;
    return s;
}

// A miniature room in a scheme's colours: background and its pattern, walls with their outlines,
// spikes, a smiley, the snail and Squid's face watching from behind.
void paint_preview(Canvas& c, const SchemeColours& s) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Everything is painted from back to front, so the order of the calls below decides what
    // covers what.
    c.fill(s.background);
    for (int k = -10; k < 30; ++k) {
        const float x = static_cast<float>(k) * 22;
        c.line(x, 0, x + h * 0.6f, h, 5, s.pattern);
    }
    // Squid's face, faint, in the background.
    const uint32_t faint = (s.ai & 0x00FFFFFFu) | 0x50000000u;
    c.circle(w * 0.68f, h * 0.34f, 46, faint);
    // The mask keeps the scheme's colour and replaces its alpha byte. At 0xB0 (176 of 255) the
    // eyes and mouth stand out from the face, which has only 0x50 (80 of 255).
    c.circle(w * 0.64f, h * 0.3f, 8, (s.ai_b & 0x00FFFFFFu) | 0xB0000000u);
    c.circle(w * 0.73f, h * 0.3f, 8, (s.ai_b & 0x00FFFFFFu) | 0xB0000000u);
    c.line(w * 0.63f, h * 0.42f, w * 0.74f, h * 0.42f, 4, (s.ai_b & 0x00FFFFFFu) | 0xB0000000u);
    // The outline is a full rectangle with the fill laid over it 3 pixels in from each side, so a
    // wall has to be more than 6 pixels wide and high to show any fill.
    auto wall = [&](float x0, float y0, float x1, float y1, uint32_t fill) {
        c.rect(x0, y0, x1, y1, s.outline);
        c.rect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, fill);
    };
    wall(0, h * 0.8f, w, h, s.wall);
    wall(0, 0, w * 0.08f, h, s.wall_b);
    wall(w * 0.92f, 0, w, h * 0.8f, s.wall_b);
    wall(w * 0.24f, h * 0.56f, w * 0.46f, h * 0.64f, s.wall);
    wall(w * 0.6f, h * 0.62f, w * 0.82f, h * 0.7f, s.wall);
    for (int k = 0; k < 5; ++k) {
        const float x = w * 0.52f + static_cast<float>(k) * 12;
        // The spikes stand on the floor's top edge at 0.8 of the height; each is 12 wide, the same
        // as the step, so they touch without overlapping.
        c.triangle(x, h * 0.8f, x + 6, h * 0.8f - 16, x + 12, h * 0.8f, s.traps);
    }
    c.circle(w * 0.71f, h * 0.52f, 8, s.smiley);
    // The snail on the first ledge.
    const float sx = w * 0.33f, sy = h * 0.56f;
    // `sy` is the top of the ledge, so negative offsets go up from it. Body, shell and eye are
    // each painted first in the outline colour and then slightly smaller in their own, which
    // leaves a thin rim.
    c.ellipse(sx, sy - 6, 22, 7, s.snail_outline);
    c.ellipse(sx, sy - 6, 19, 5, s.snail_body);
    c.circle(sx - 4, sy - 20, 14, s.snail_outline);
    c.circle(sx - 4, sy - 20, 11, s.snail_shell);
    c.ring(sx - 4, sy - 20, 5, 2, s.snail_outline);
    c.circle(sx + 16, sy - 18, 4, s.snail_outline);
    c.circle(sx + 16, sy - 18, 2, s.snail_eye);
}

// The emblem over the default page: a spiral shell with Squid's eye in it.
void paint_logo(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float cx = w / 2, cy = h / 2;
    // The spiral is 240 short lines over two full turns, each ending where the next begins. At a
    // height of 320 the radius grows from 20 to about 154. The red part stays below 250, so the
    // cast to a byte cannot overflow.
    for (int k = 0; k < 240; ++k) {
        const float t = static_cast<float>(k) / 240;
        const float a = t * 4 * pi, r = 20 + t * (h * 0.42f);
        const float a2 = (t + 1.f / 240) * 4 * pi, r2 = 20 + (t + 1.f / 240) * (h * 0.42f);
        c.line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r2 * std::cos(a2), cy + r2 * std::sin(a2), 6 + 10 * t,
               rgba(static_cast<uint8_t>(150 + 100 * t), static_cast<uint8_t>(80 + 40 * t), 255, 230));
    }
    c.circle(cx, cy, 26, white());
    c.circle(cx + 4, cy, 12, pink());
    c.circle(cx + 6, cy - 4, 4, white());
}

void paint_icon(Canvas& c, int frame) {
    const float s = static_cast<float>(c.width());
    c.circle(s / 2, s / 2, s / 2 - 2, rgba(60, 24, 120, 230));
    c.ring(s / 2, s / 2, s / 2 - 3, 3, white(220));
    switch (frame) {
    case 0:  // the reservation: a calendar page
        c.rect(s * 0.28f, s * 0.3f, s * 0.72f, s * 0.72f, white());
        c.rect(s * 0.28f, s * 0.3f, s * 0.72f, s * 0.4f, pink());
        c.rect(s * 0.36f, s * 0.48f, s * 0.44f, s * 0.56f, violet());
        break;
    case 1:
    case 2:  // the notice board, with its unread dot
        c.rect(s * 0.26f, s * 0.3f, s * 0.74f, s * 0.66f, white());
        for (int k = 0; k < 3; ++k) {
            const float y = s * (0.38f + 0.09f * static_cast<float>(k));
            c.line(s * 0.32f, y, s * 0.68f, y, 2.5f, violet());
        }
        c.line(s * 0.5f, s * 0.66f, s * 0.5f, s * 0.76f, 3, white());
        // Frames 1 and 2 share the board and differ only in this dot, so switching between them
        // does not move the picture.
        if (frame == 2) c.circle(s * 0.74f, s * 0.28f, s * 0.12f, rgba(255, 50, 70));
        break;
    case 3:  // the discussion: two speech bubbles
        c.round_rect(s * 0.22f, s * 0.28f, s * 0.62f, s * 0.56f, 6, white());
        c.triangle(s * 0.3f, s * 0.56f, s * 0.4f, s * 0.56f, s * 0.28f, s * 0.66f, white());
        c.round_rect(s * 0.44f, s * 0.46f, s * 0.8f, s * 0.72f, 6, pink());
        break;
    default:  // the chat group: three heads
        for (int k = 0; k < 3; ++k) {
            const float x = s * (0.32f + 0.18f * static_cast<float>(k));
            c.circle(x, s * 0.42f, s * 0.08f, white());
            c.ellipse(x, s * 0.64f, s * 0.1f, s * 0.08f, white());
        }
        break;
    }
}

}  // namespace

void register_pause_menu_sprites(Game& g) {
    add(g, menu_sprite::backdrop, 480, 270, 1, [](Canvas& c, int) { paint_backdrop(c); });
    // Not centred, because draw_gui stretches it from its top-left corner. The backdrop above is
    // centred, because draw_gui scales it around the middle of the screen.
    add(g, menu_sprite::frame, 960, 540, 1, [](Canvas& c, int) { paint_frame(c); }, false);
    add(g, menu_sprite::switch_, 120, 56, 2, paint_switch);
    add(g, menu_sprite::radio, 48, 48, 2, paint_radio);
    add(g, menu_sprite::arrow, 80, 80, 2, paint_arrow);
    // Centred, as the layout editor of the on-screen controls draws it.
    add(g, menu_button_sprite, 300, 90, 1, [](Canvas& c, int) { paint_button(c); });
    add(g, menu_sprite::schemes, 200, 170, 6, paint_scheme, false);
    add(g, menu_sprite::logo, 320, 320, 1, [](Canvas& c, int) { paint_logo(c); });
    add(g, menu_sprite::icons, 64, 64, 5, paint_icon);
    std::array<SchemeColours, 5> schemes;
    // Scheme folders count from 1 and frames from 0, so frame 0 shows scheme 1. The files are read
    // once, here; a later change to a colour file does not reach the previews.
    for (int k = 0; k < 5; ++k) schemes[static_cast<size_t>(k)] = read_scheme(g, k + 1);
    // The painter holds its own copy of the colours, since it is stored in the sprite and can
    // outlive the local array. The clamp keeps any frame number inside the five entries.
    add(g, menu_sprite::previews, 384, 256, 5,
        [schemes](Canvas& c, int frame) { paint_preview(c, schemes[static_cast<size_t>(std::clamp(frame, 0, 4))]); },
        false);
}

}  // namespace vk
