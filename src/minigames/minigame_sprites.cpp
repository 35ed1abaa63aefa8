// The images of the gun, the shots, the shooter blobs and the boss debris. Painted in greys and
// white and tinted by the instance's blend colour, so white shows the full colour.
#include <algorithm>
#include <cmath>

#include "minigames/minigames.hpp"
#include "minigames/sprite_paint.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

using namespace sprite_paint;

// A blob: a soft round body, lit from the top left, with cracks that grow with the damage stage
// and a squashed pose that alternates with the round one.
void paint_blob(Canvas& c, float size, int stage, bool squashed) {
    const float cx = size / 2, cy = size / 2 + (squashed ? size * 0.04f : 0);
    const float rx = size * (squashed ? 0.47f : 0.44f), ry = size * (squashed ? 0.40f : 0.44f);
    c.ellipse(cx, cy, rx, ry, grey(200));
    c.ellipse(cx - rx * 0.08f, cy - ry * 0.1f, rx * 0.86f, ry * 0.84f, grey(255));
    c.ellipse(cx - rx * 0.35f, cy - ry * 0.45f, rx * 0.25f, ry * 0.16f, grey(255, 255));
    c.ellipse(cx + rx * 0.25f, cy + ry * 0.5f, rx * 0.5f, ry * 0.22f, grey(215));
    for (int i = 0; i < stage * 2; ++i) {
        const float a = 0.7f + i * 2.1f;
        const float x0 = cx + std::cos(a) * rx * 0.2f, y0 = cy + std::sin(a) * ry * 0.2f;
        const float x1 = cx + std::cos(a + 0.3f) * rx * 0.85f, y1 = cy + std::sin(a + 0.3f) * ry * 0.85f;
        c.line(x0, y0, x1, y1, size * 0.025f, grey(90));
    }
}

// A jagged shard of a broken blob, one frame per piece.
void paint_shard(Canvas& c, float size, int frame) {
    const float cx = size / 2, cy = size / 2;
    const float a = frame * 1.3f;
    float px[5], py[5];
    for (int i = 0; i < 5; ++i) {
        const float r = size * (0.22f + 0.2f * std::fabs(std::sin(a + i * 1.7f)));
        px[i] = cx + std::cos(a + i * 2 * pi_f / 5) * r;
        py[i] = cy + std::sin(a + i * 2 * pi_f / 5) * r;
    }
    for (int i = 1; i < 4; ++i) c.triangle(px[0], py[0], px[i], py[i], px[i + 1], py[i + 1], grey(235));
    c.line(px[0], py[0], px[2], py[2], size * 0.04f, grey(120));
}

}  // namespace

void register_minigame_sprites(Game& g) {
    SpriteDef shot = centred("spr_sh_projectile", 40, 40, 1);
    shot.paint = [](Canvas& c, int) { c.round_rect(0, 0, 40, 40, 8, grey(255)); };
    g.sprites.add(shot);

    SpriteDef gun = centred("spr_sh_gun", 64, 64, 2);
    gun.paint = [](Canvas& c, int f) {
        // Frame 0 the shell, frame 1 its outline and spiral, tinted apart.
        if (f == 0) {
            c.circle(32, 34, 22, grey(255));
        } else {
            c.ring(32, 34, 23, 4, grey(255));
            c.ring(32, 34, 13, 3, grey(255));
            c.circle(32, 34, 4, grey(255));
        }
    };
    g.sprites.add(gun);
    SpriteDef barrel = centred("spr_sh_gun_barrel", 64, 64, 1);
    barrel.paint = [](Canvas& c, int) {
        c.rect(30, 4, 34, 28, grey(255));
        c.rect(28, 2, 36, 7, grey(255));
    };
    g.sprites.add(barrel);

    // Four damage stages of a normal blob.
    SpriteDef normy = centred("spr_sh_enemy_normy", 80, 80, 4, MaskShape::ellipse);
    normy.bbox_left = normy.bbox_top = 6;
    normy.bbox_right = normy.bbox_bottom = 73;
    normy.paint = [](Canvas& c, int f) { paint_blob(c, 80, f, false); };
    g.sprites.add(normy);

    // The splitting blob: frames 0-3 the damage stages in the round pose, 4-7 squashed.
    SpriteDef splitty = centred("spr_sh_enemy_splitty", 120, 120, 8, MaskShape::ellipse);
    splitty.bbox_left = splitty.bbox_top = 8;
    splitty.bbox_right = splitty.bbox_bottom = 111;
    splitty.paint = [](Canvas& c, int f) { paint_blob(c, 120, f % 4, f >= 4); };
    g.sprites.add(splitty);

    SpriteDef broken = centred("spr_splitty_broken", 120, 120, 4);
    broken.paint = [](Canvas& c, int f) { paint_shard(c, 120, f); };
    g.sprites.add(broken);
    SpriteDef small = centred("spr_splitty_broken_small", 60, 60, 6);
    small.paint = [](Canvas& c, int f) { paint_shard(c, 60, f + 4); };
    g.sprites.add(small);

    SpriteDef eye = centred("spr_mg_eye", 8, 8, 1);
    eye.paint = [](Canvas& c, int) {
        c.rect(0, 0, 8, 8, grey(20));
        c.rect(1, 1, 4, 4, grey(255));
    };
    g.sprites.add(eye);

    SpriteDef circle = centred("spr_mg_circle", 128, 128, 1, MaskShape::ellipse);
    circle.paint = [](Canvas& c, int) {
        for (int r = 64; r > 0; r -= 2) c.circle(64, 64, static_cast<float>(r), grey(255, 255 - r * 3));
    };
    g.sprites.add(circle);
}

}  // namespace vk
