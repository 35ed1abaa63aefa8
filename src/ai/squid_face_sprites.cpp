// The strokes of Squid's face, painted white (the face tints them) at four canvas pixels per
// sprite pixel, so that they stay smooth at the face's ten-fold scale.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/squid_face.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr int res = 4;
constexpr uint32_t white = rgba(255, 255, 255);

// A stroke through the points of `y(x)` for x from x0 to x1 (canvas pixels), `w` thick.
template <class Fn>
void curve(Canvas& c, float x0, float x1, float w, Fn&& y) {
    const int steps = 24;
    for (int k = 0; k < steps; ++k) {
        const float a = x0 + (x1 - x0) * k / steps, b = x0 + (x1 - x0) * (k + 1) / steps;
        c.line(a, y(a), b, y(b), w, white);
    }
    c.circle(x0, y(x0), w / 2, white);
    c.circle(x1, y(x1), w / 2, white);
}

}  // namespace

void register_squid_face_sprites(Game& g) {
    if (g.sprites.find("spr_ai_brow") != no_sprite) return;
    // A brow: 26 sprite pixels long, bowed upward in its middle, tapering at its ends.
    SpriteDef brow;
    brow.name = "spr_ai_brow";
    brow.width = 28 * res;
    brow.height = 6 * res;
    brow.xorigin = brow.width / 2.0;
    brow.yorigin = brow.height / 2.0;
    brow.paint = [](Canvas& c, int) {
        const float cx = c.width() / 2.f, cy = c.height() / 2.f, half = 13.f * res;
        for (int k = 0; k < 3; ++k) {
            const float w = (3.2f - k * 0.8f) * res, inset = k * 3.f * res;
            curve(c, cx - half + inset, cx + half - inset, w, [&](float x) {
                const float t = (x - cx) / half;
                return cy + 1.2f * res * (t * t - 0.5f);
            });
        }
    };
    g.sprites.add(brow);

    // The pupil: a diamond that breathes over four frames.
    SpriteDef pupil;
    pupil.name = "spr_ai_pupil";
    pupil.width = pupil.height = 8 * res;
    pupil.xorigin = pupil.yorigin = 4.0 * res;
    pupil.frames = 4;
    pupil.paint = [](Canvas& c, int frame) {
        const float r = (2.6f + 0.35f * std::sin(frame * 1.5708f)) * res, m = 4.f * res;
        c.triangle(m, m - r, m + r, m, m, m + r, white);
        c.triangle(m, m - r, m - r, m, m, m + r, white);
    };
    g.sprites.add(pupil);

    // The talking mouth: eight frames of a lens that opens and closes.
    SpriteDef talk;
    talk.name = "spr_ai_mouth_talk";
    talk.width = 20 * res;
    talk.height = 10 * res;
    talk.xorigin = talk.width / 2.0;
    talk.yorigin = talk.height / 2.0;
    talk.frames = 8;
    talk.paint = [](Canvas& c, int frame) {
        const float open = 0.3f + 3.2f * std::fabs(std::sin(frame * 3.14159f / 8)) , cx = c.width() / 2.f, cy = c.height() / 2.f;
        const float half = 8.f * res, w = 1.6f * res;
        curve(c, cx - half, cx + half, w, [&](float x) {
            const float t = (x - cx) / half;
            return cy - open * res * (1 - t * t);
        });
        curve(c, cx - half, cx + half, w, [&](float x) {
            const float t = (x - cx) / half;
            return cy + open * res * (1 - t * t);
        });
    };
    g.sprites.add(talk);

    // The smile: a wide arc with its corners up (turned over, a frown).
    SpriteDef smile;
    smile.name = "spr_ai_mouth_smile";
    smile.width = 20 * res;
    smile.height = 10 * res;
    smile.xorigin = smile.width / 2.0;
    smile.yorigin = smile.height / 2.0;
    smile.paint = [](Canvas& c, int) {
        const float cx = c.width() / 2.f, cy = c.height() / 2.f, half = 8.5f * res;
        curve(c, cx - half, cx + half, 1.8f * res, [&](float x) {
            const float t = (x - cx) / half;
            return cy + 3.f * res * (0.5f - t * t);
        });
    };
    g.sprites.add(smile);

    // The start screen's face: two brows, two pupils and a smile in one image.
    SpriteDef flash;
    flash.name = "spr_sq_face_flash";
    flash.width = 200;
    flash.height = 140;
    flash.xorigin = 100;
    flash.yorigin = 70;
    flash.paint = [](Canvas& c, int) {
        for (int side = -1; side <= 1; side += 2) {
            const float ex = 100 + side * 48.f;
            curve(c, ex - 30, ex + 30, 7, [&](float x) { return 30 + 0.012f * (x - ex) * (x - ex); });
            curve(c, ex - 30, ex + 30, 7, [&](float x) { return 76 - 0.012f * (x - ex) * (x - ex); });
            c.circle(ex, 53, 8, white);
        }
        curve(c, 64, 136, 7, [&](float x) { return 118 - 0.006f * (x - 100) * (x - 100); });
    };
    g.sprites.add(flash);
    // Squid's face shows in most rooms of play, and its mouth changes sprite when it talks: painted
    // on a worker while the first screen shows rather than in the frame that first draws them.
    std::vector<SpriteId> ahead;
    for (const char* name : {"spr_ai_brow", "spr_ai_pupil", "spr_ai_mouth_talk", "spr_ai_mouth_smile", "spr_sq_face_flash"})
        ahead.push_back(g.sprites.find(name));
    g.draw().paint_after_first_frame(ahead);
}

}  // namespace vk
