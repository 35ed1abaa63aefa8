// The images of the final fight: the drone with its thrusters and flame, its wreck, the missile,
// the stolen shell and the layered core of the second phase. Greys and white, tinted by blend.
#include <algorithm>
#include <cmath>

#include "minigames/final_boss_p1.hpp"
#include "minigames/sprite_paint.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

using namespace sprite_paint;

void paint_thruster(Canvas& c, float cx, float cy) {
    c.round_rect(cx - 34, cy - 44, cx + 34, cy + 44, 14, grey(170));
    c.round_rect(cx - 26, cy - 36, cx + 26, cy + 30, 10, grey(235));
    c.rect(cx - 20, cy + 30, cx + 20, cy + 44, grey(90));
}

}  // namespace

void register_final_boss_sprites(Game& g) {
    // A wide hull between two thrusters, with Squid's eye in the middle.
    SpriteDef drone = centred("spr_final_boss_drone", 480, 220, 1, MaskShape::ellipse);
    drone.bbox_left = 40;
    drone.bbox_right = 439;
    drone.bbox_top = 40;
    drone.bbox_bottom = 179;
    drone.paint = [](Canvas& c, int) {
        c.rect(70, 100, 410, 120, grey(140));
        paint_thruster(c, 60, 110);
        paint_thruster(c, 420, 110);
        c.ellipse(240, 110, 150, 70, grey(200));
        c.ellipse(240, 104, 136, 58, grey(250));
        c.circle(240, 108, 40, grey(40));
        c.circle(240, 108, 26, grey(255));
        c.circle(246, 104, 11, grey(20));
        for (int i = 0; i < 7; ++i) c.rect(150 + i * 28.f, 160, 162 + i * 28.f, 172, grey(120));
    };
    g.sprites.add(drone);

    SpriteDef flame = centred("spr_final_boss_flame", 60, 120, 1);
    flame.yorigin = 0;
    flame.paint = [](Canvas& c, int) {
        c.triangle(6, 0, 54, 0, 30, 118, grey(255, 200));
        c.triangle(18, 0, 42, 0, 30, 70, grey(255));
    };
    g.sprites.add(flame);

    SpriteDef thr = centred("spr_final_boss_thruster", 90, 110, 1);
    thr.paint = [](Canvas& c, int) { paint_thruster(c, 45, 55); };
    g.sprites.add(thr);

    SpriteDef broken = centred("spr_final_boss_broken", 100, 100, 12);
    broken.paint = [](Canvas& c, int f) {
        const float a = f * 0.9f;
        float px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            const float r = 22 + 20 * std::fabs(std::sin(a + i * 1.3f));
            px[i] = 50 + std::cos(a + i * pi_f / 2) * r;
            py[i] = 50 + std::sin(a + i * pi_f / 2) * r;
        }
        c.triangle(px[0], py[0], px[1], py[1], px[2], py[2], grey(225));
        c.triangle(px[0], py[0], px[2], py[2], px[3], py[3], grey(190));
        c.line(px[0], py[0], px[2], py[2], 3, grey(90));
    };
    g.sprites.add(broken);

    SpriteDef missle = centred("spr_boss_missle", 24, 12, 1, MaskShape::ellipse);
    missle.paint = [](Canvas& c, int) {
        c.ellipse(13, 6, 10, 5, grey(255));
        c.triangle(0, 0, 6, 6, 0, 12, grey(180));
    };
    g.sprites.add(missle);

    // The snail's shell with gun 1 or 2 on it.
    SpriteDef stolen = centred("spr_stolen_gun", 64, 64, 3);
    stolen.paint = [](Canvas& c, int f) {
        c.circle(32, 34, 22, grey(230));
        c.ring(32, 34, 13, 3, grey(120));
        if (f == 1) c.rect(29, 2, 35, 16, grey(255));
        if (f == 2) c.rect(46, 31, 62, 37, grey(255));
    };
    g.sprites.add(stolen);

    // The core's layers, nested so that the rings drawn over each other at one scale show apart:
    // 0 the toothed outer ring, 3 a ring of eight arcs, 1 and 2 the inner toothed rings, 4 a small
    // ring and 5 the closed eye of the wreck.
    SpriteDef core = centred("spr_final_boss_core", 200, 200, 6, MaskShape::ellipse);
    core.paint = [](Canvas& c, int f) {
        auto arc = [&c](float r0, float r1, float a0, float a1) {
            const int steps = 8;
            for (int i = 0; i < steps; ++i) {
                const float b0 = a0 + (a1 - a0) * i / steps, b1 = a0 + (a1 - a0) * (i + 1) / steps;
                const float x00 = 100 + std::cos(b0) * r0, y00 = 100 + std::sin(b0) * r0;
                const float x01 = 100 + std::cos(b0) * r1, y01 = 100 + std::sin(b0) * r1;
                const float x10 = 100 + std::cos(b1) * r0, y10 = 100 + std::sin(b1) * r0;
                const float x11 = 100 + std::cos(b1) * r1, y11 = 100 + std::sin(b1) * r1;
                c.triangle(x00, y00, x01, y01, x11, y11, grey(255));
                c.triangle(x00, y00, x11, y11, x10, y10, grey(255));
            }
        };
        auto toothed = [&c](float r, float thick, int teeth, float out) {
            c.ring(100, 100, r - thick / 2, thick, grey(255));
            const float base = out > 0 ? r - 1 : r - thick + 1, tip = base + out;
            for (int i = 0; i < teeth; ++i) {
                const float a = 2 * pi_f * i / teeth;
                c.triangle(100 + std::cos(a - 0.14f) * base, 100 + std::sin(a - 0.14f) * base, 100 + std::cos(a) * tip,
                           100 + std::sin(a) * tip, 100 + std::cos(a + 0.14f) * base, 100 + std::sin(a + 0.14f) * base,
                           grey(255));
            }
        };
        switch (f) {
        case 0: toothed(88, 8, 14, 10); break;
        case 1: toothed(56, 7, 10, -9); break;
        case 2: toothed(38, 6, 6, 8); break;
        case 3:
            for (int i = 0; i < 8; ++i) {
                const float a = 2 * pi_f * i / 8;
                arc(66, 78, a, a + 2 * pi_f / 8 * 0.7f);
            }
            break;
        case 4: c.ring(100, 100, 22, 5, grey(255)); break;
        default:
            c.ring(100, 100, 40, 6, grey(255));
            c.circle(100, 100, 24, grey(255));
            break;
        }
    };
    g.sprites.add(core);

    // Squid's little snail: a shell on a foot, facing right.
    SpriteDef snail = centred("spr_enemy_snail", 40, 30, 1);
    snail.bbox_left = 4;
    snail.bbox_right = 35;
    snail.bbox_top = 4;
    snail.bbox_bottom = 29;
    snail.paint = [](Canvas& c, int) {
        c.round_rect(2, 20, 38, 29, 4, grey(200));
        c.circle(16, 15, 12, grey(255));
        c.ring(16, 15, 6, 2, grey(120));
        c.circle(34, 12, 3, grey(255));
    };
    g.sprites.add(snail);
}

}  // namespace vk
