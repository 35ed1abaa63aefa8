// The pictures of the dialog files and notes, painted in white and greys so that the speaker's or
// the palette's colour tints them.
#include "voice/dialog_sprites.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr float pi = 3.14159265f;

uint32_t grey(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}
const uint32_t clear = rgba(0, 0, 0, 0);

SpriteDef sprite(const char* name, int w, int h, double ox, double oy, int frames) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = ox;
    d.yorigin = oy;
    d.frames = frames;
    return d;
}

// ---- the pedestal: 96 by 64, origin at the middle of the bottom edge for the base, at the
// centre for the head and the arrow.

// A folded file: a card with a tab and three written lines.
void paint_file_card(Canvas& c, int shade) {
    c.round_rect(24, 16, 72, 50, 4, grey(shade));
    c.round_rect(24, 12, 44, 20, 2, grey(shade));
    c.round_rect(27, 19, 69, 47, 3, grey(shade - 70));
    for (int k = 0; k < 3; ++k) c.line(32, 26.0f + k * 7, 64.0f - k * 6, 26.0f + k * 7, 2, grey(shade));
}

void paint_pedestal(Canvas& c, int frame) {
    switch (frame) {
    case 0:  // head
        paint_file_card(c, 255);
        break;
    case 1:  // base: a plinth on the floor
        c.round_rect(14, 50, 82, 64, 3, grey(200));
        c.round_rect(22, 42, 74, 52, 2, grey(255));
        c.rect(22, 48, 74, 50, grey(150));
        break;
    case 2:  // hint arrow, pointing down
        c.triangle(34, 22, 62, 22, 48, 42, grey(255));
        c.rect(44, 12, 52, 24, grey(255));
        break;
    case 3:  // a read file: the card with a tick
        paint_file_card(c, 255);
        c.circle(66, 20, 10, grey(255));
        c.line(61, 20, 65, 25, 3, grey(60));
        c.line(65, 25, 72, 15, 3, grey(60));
        break;
    case 4:  // a locked library file: the card behind a padlock
        paint_file_card(c, 150);
        c.ring(48, 26, 8, 3, grey(255));
        c.round_rect(38, 28, 58, 44, 3, grey(255));
        c.circle(48, 35, 2.5f, grey(60));
        break;
    default:
        break;
    }
}

// ---- the portraits: 128 by 128, origin at the centre.

enum class Face { neutral, happy, kawaii, sad, angry, cheeky, difficulty, exploration, glitchy, shocked, laughing };

void eyes_and_mouth(Canvas& c, float ex, float ey, float mx, float my, Face f, float eye_r) {
    const uint32_t dark = grey(40);
    switch (f) {
    case Face::happy:
    case Face::laughing:
        c.line(ex - eye_r, ey + 2, ex, ey - eye_r + 2, 3, dark);
        c.line(ex, ey - eye_r + 2, ex + eye_r, ey + 2, 3, dark);
        break;
    case Face::kawaii:
        c.circle(ex, ey, eye_r + 2, dark);
        c.circle(ex - 2, ey - 3, 3, grey(255));
        c.circle(ex + 3, ey + 2, 1.5f, grey(255));
        break;
    case Face::sad:
        c.circle(ex, ey + 1, eye_r - 1, dark);
        c.line(ex - eye_r, ey - eye_r - 1, ex + eye_r, ey - eye_r - 5, 2, dark);
        break;
    case Face::angry:
        c.circle(ex, ey + 1, eye_r - 1, dark);
        c.line(ex - eye_r - 1, ey - eye_r - 6, ex + eye_r + 1, ey - eye_r + 1, 3, dark);
        break;
    case Face::shocked:
        c.circle(ex, ey, eye_r + 3, dark);
        c.circle(ex, ey, eye_r - 1, grey(255));
        c.circle(ex, ey, 2, dark);
        break;
    case Face::glitchy:
        c.rect(ex - eye_r, ey - 2, ex + eye_r, ey + 2, dark);
        c.rect(ex - eye_r + 3, ey - eye_r, ex - eye_r + 6, ey + eye_r, dark);
        break;
    default:
        c.circle(ex, ey, eye_r, dark);
        c.circle(ex - 1.5f, ey - 1.5f, 1.5f, grey(255));
        break;
    }
    switch (f) {
    case Face::happy:
    case Face::kawaii:
        for (int k = 0; k < 7; ++k) {
            const float a0 = pi * (0.15f + 0.7f * k / 7), a1 = pi * (0.15f + 0.7f * (k + 1) / 7);
            c.line(mx + 9 * std::cos(a0), my + 5 * std::sin(a0), mx + 9 * std::cos(a1), my + 5 * std::sin(a1), 2.5f, dark);
        }
        break;
    case Face::laughing:
        c.ellipse(mx, my + 2, 9, 6, dark);
        c.ellipse(mx, my + 4, 5, 2.5f, grey(200));
        break;
    case Face::sad:
        for (int k = 0; k < 6; ++k) {
            const float a0 = pi * (1.2f + 0.6f * k / 6), a1 = pi * (1.2f + 0.6f * (k + 1) / 6);
            c.line(mx + 8 * std::cos(a0), my + 6 + 4 * std::sin(a0), mx + 8 * std::cos(a1), my + 6 + 4 * std::sin(a1),
                   2.5f, dark);
        }
        break;
    case Face::angry:
        c.line(mx - 8, my + 3, mx + 8, my, 3, dark);
        break;
    case Face::cheeky:
        c.line(mx - 8, my, mx + 6, my + 2, 2.5f, dark);
        c.ellipse(mx + 3, my + 5, 4, 4, grey(170));
        break;
    case Face::shocked:
        c.ellipse(mx, my + 2, 5, 7, dark);
        break;
    case Face::glitchy:
        c.line(mx - 9, my, mx - 3, my + 3, 2, dark);
        c.line(mx - 3, my + 3, mx + 3, my - 1, 2, dark);
        c.line(mx + 3, my - 1, mx + 9, my + 2, 2, dark);
        break;
    default:
        c.line(mx - 7, my + 1, mx + 7, my + 1, 2.5f, dark);
        break;
    }
}

// The Unicorn: a head in profile facing right, with its horn, mane and ear.
void paint_unicorn(Canvas& c, Face f) {
    const uint32_t body = grey(255), mane = grey(185), horn = grey(225);
    // neck and head
    c.round_rect(34, 62, 70, 122, 14, body);
    c.ellipse(66, 58, 30, 26, body);
    c.round_rect(70, 56, 108, 84, 13, body);  // muzzle
    c.circle(100, 72, 2.5f, grey(120));      // nostril
    // ear and horn
    c.triangle(50, 40, 58, 18, 66, 38, body);
    c.triangle(55, 37, 58, 24, 62, 36, grey(210));
    c.triangle(66, 36, 92, 4, 76, 40, horn);
    for (int k = 0; k < 3; ++k) c.line(70.0f + 5 * k, 32.0f - 8 * k, 78.0f + 4 * k, 36.0f - 8 * k, 1.5f, grey(150));
    // mane
    for (int k = 0; k < 6; ++k) c.ellipse(34.0f - (k % 2) * 5, 40.0f + 14 * k, 12, 9, mane);
    eyes_and_mouth(c, 72, 54, 94, 82, f == Face::difficulty || f == Face::exploration ? Face::neutral : f, 5);
    if (f == Face::difficulty) {
        // a gauge in front of the muzzle
        c.ring(104, 106, 16, 3, grey(255));
        c.line(104, 106, 114, 96, 3, grey(255));
        c.circle(104, 106, 3, grey(255));
    } else if (f == Face::exploration) {
        // a small map with a path
        c.round_rect(86, 92, 124, 122, 3, grey(230));
        c.line(92, 114, 102, 104, 2, grey(90));
        c.line(102, 104, 112, 110, 2, grey(90));
        c.line(112, 110, 118, 98, 2, grey(90));
        c.circle(118, 98, 3, grey(60));
    } else if (f == Face::sad) {
        c.ellipse(74, 66, 2, 4, grey(200));
    } else if (f == Face::angry) {
        c.line(100, 24, 110, 18, 3, grey(255));
        c.line(104, 30, 116, 28, 3, grey(255));
    } else if (f == Face::kawaii) {
        c.ellipse(84, 68, 6, 4, grey(210));
        c.triangle(108, 20, 112, 12, 116, 20, grey(255));
        c.triangle(108, 20, 116, 20, 112, 28, grey(255));
    }
    if (f == Face::glitchy) {
        // torn bands shifted sideways
        for (int y = 30; y < 128; y += 22) {
            for (int x = 127; x >= 6; --x) c.set(x, y, c.get(x - 6, y));
            for (int x = 127; x >= 6; --x) c.set(x, y + 1, c.get(x - 6, y + 1));
        }
    }
}

// Zezevi: a round little machine with an antenna, a visor and two small arms.
void paint_zezevi(Canvas& c, Face f) {
    const uint32_t body = grey(255);
    c.line(64, 28, 64, 10, 3, grey(200));
    c.circle(64, 9, 6, f == Face::shocked ? grey(255) : grey(220));
    c.circle(64, 70, 44, body);
    c.round_rect(30, 46, 98, 82, 16, grey(90));  // visor
    c.round_rect(18, 96, 30, 106, 4, grey(210));
    c.round_rect(98, 96, 110, 106, 4, grey(210));
    if (f == Face::cheeky) c.line(104, 96, 112, 78, 4, grey(210));  // a raised arm
    // the eyes glow on the visor
    Canvas& cc = c;
    auto glow_eye = [&](float ex, float ey) {
        switch (f) {
        case Face::happy:
        case Face::laughing:
            cc.line(ex - 7, ey + 3, ex, ey - 4, 3.5f, grey(255));
            cc.line(ex, ey - 4, ex + 7, ey + 3, 3.5f, grey(255));
            break;
        case Face::angry:
            cc.rect(ex - 7, ey - 2, ex + 7, ey + 3, grey(255));
            break;
        case Face::shocked:
            cc.ring(ex, ey, 8, 3, grey(255));
            break;
        case Face::cheeky:
            if (ex < 64) cc.rect(ex - 7, ey, ex + 7, ey + 3, grey(255));
            else cc.circle(ex, ey, 6, grey(255));
            break;
        default:
            cc.circle(ex, ey, 6, grey(255));
            break;
        }
    };
    glow_eye(48, 64);
    glow_eye(80, 64);
    const uint32_t dark = grey(60);
    switch (f) {
    case Face::happy:
        c.ellipse(64, 96, 12, 5, dark);
        c.rect(52, 90, 76, 95, body);
        break;
    case Face::laughing:
        c.ellipse(64, 98, 14, 9, dark);
        c.line(98, 40, 110, 30, 3, grey(230));
        c.line(102, 48, 116, 44, 3, grey(230));
        break;
    case Face::angry:
        c.line(52, 100, 76, 96, 3, dark);
        c.line(40, 44, 58, 50, 4, dark);
        c.line(88, 44, 70, 50, 4, dark);
        break;
    case Face::shocked:
        c.ellipse(64, 100, 7, 9, dark);
        break;
    case Face::cheeky:
        c.line(54, 98, 74, 94, 3, dark);
        c.ellipse(72, 100, 4, 4, grey(170));
        break;
    default:
        c.line(54, 98, 74, 98, 3, dark);
        break;
    }
}

void paint_portrait(Canvas& c, int frame) {
    c.fill(clear);
    static const Face unicorn[] = {Face::neutral, Face::happy,      Face::kawaii,      Face::sad,    Face::angry,
                                   Face::cheeky,  Face::difficulty, Face::exploration, Face::glitchy};
    static const Face zezevi[] = {Face::neutral, Face::angry, Face::cheeky, Face::happy, Face::laughing, Face::shocked};
    if (frame < 9) paint_unicorn(c, unicorn[frame]);
    else if (frame < 15) paint_zezevi(c, zezevi[frame - 9]);
}

// ---- the reader's arrows: 64 by 40, origin at the centre. Back points up, Next down, and the last
// page's Next is a tick.
void paint_arrow(Canvas& c, int frame) {
    if (frame == 0) {
        c.triangle(18, 30, 46, 30, 32, 10, grey(255));
    } else if (frame == 1) {
        c.triangle(18, 10, 46, 10, 32, 30, grey(255));
    } else {
        c.line(20, 20, 29, 30, 6, grey(255));
        c.line(29, 30, 46, 8, 6, grey(255));
    }
}

// ---- the notes' picture: a sheet with a folded corner and lines, 60 by 100, origin top-left.
void paint_note(Canvas& c, int) {
    c.round_rect(8, 10, 52, 92, 3, grey(255));
    c.triangle(40, 10, 52, 10, 52, 22, clear);
    for (int y = 10; y < 22; ++y)
        for (int x = 40; x < 53; ++x)
            if (x - 40 > y - 10) c.set(x, y, clear);
    c.triangle(40, 10, 40, 22, 52, 22, grey(190));
    for (int k = 0; k < 7; ++k) c.line(14, 30.0f + k * 9, k % 3 == 2 ? 34.0f : 46.0f, 30.0f + k * 9, 2, grey(120));
}

}  // namespace

void register_dialog_sprites(Game& g) {
    SpriteDef ped = sprite("spr_dialog_file", 96, 64, 48, 64, 5);
    // The head and the arrow are centred; the base stands on the placed point (the origin is at the
    // bottom, which the head's frames share, so the head's centre lies 32 px above its point).
    ped.paint = paint_pedestal;
    g.sprites.add(ped);
    SpriteDef port = sprite("spr_dialog_portraits", 128, 128, 64, 64, portrait_frames);
    port.paint = paint_portrait;
    g.sprites.add(port);
    SpriteDef arrows = sprite("spr_dialog_arrows", 64, 40, 32, 20, 3);
    arrows.paint = paint_arrow;
    g.sprites.add(arrows);
    SpriteDef note = sprite("spr_secret_file", 60, 100, 0, 0, 1);
    note.paint = paint_note;
    g.sprites.add(note);
}

}  // namespace vk
