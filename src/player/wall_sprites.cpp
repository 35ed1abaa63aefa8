// The wall images. They are tone maps: the wall shader reads the red channel as the tone (0 to 1)
// that scales a block's brightness on its gradients, so every mark shows in the palette's colours.
// Drawn without the shader they show as grey blocks tinted by the blend colour.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr int cell = 60;
constexpr int wall_frames = 4;

uint32_t tone(int v) {
    auto t = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    return rgba(t, t, t);
}

// The bevel every block has: light top and left edges, shaded bottom and right edges.
void bevel(Canvas& c, int base) {
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            bool top = y < 3, left = x < 3, bottom = y >= cell - 3, right = x >= cell - 3;
            int v = base + 3 * std::abs(((x * 7 + y * 13) % 5) - 2) - 3;  // a faint grain
            if ((top && right) || (bottom && left)) v = x + y < cell - 1 ? 255 : base - 40;  // split on the diagonal
            else if (top || left) v = 255;
            else if (bottom || right) v = base - 40;
            else if (y < 5 || x < 5) v = base + 12;
            c.set(x, y, tone(v));
        }
}

void paint_panel(Canvas& c, int frame) {
    bevel(c, 224);
    float in = 9.f + 3.f * static_cast<float>(frame);
    c.rect(in, in, cell - in, cell - in, tone(204));
    c.rect(in + 1.5f, in + 1.5f, cell - in, cell - in, tone(236));
}

void paint_rivets(Canvas& c, int frame) {
    bevel(c, 222);
    float in = 8.f + 2.f * static_cast<float>(frame % 3);
    const float at[4][2] = {{in, in}, {cell - in, in}, {in, cell - in}, {cell - in, cell - in}};
    for (int k = 0; k < 4; ++k) {
        if (frame == 3 && (k == 1 || k == 2)) continue;  // a block missing two rivets
        c.circle(at[k][0] + 1, at[k][1] + 1, 3.2f, tone(190));
        c.circle(at[k][0], at[k][1], 2.8f, tone(252));
    }
}

void paint_stripes(Canvas& c, int frame) {
    bevel(c, 226);
    int off = 5 * frame;
    for (int y = 5; y < cell - 5; ++y)
        for (int x = 5; x < cell - 5; ++x)
            if ((x + y + off) % 20 < 2) c.set(x, y, tone(208));
}

void paint_cracks(Canvas& c, int frame) {
    bevel(c, 224);
    // A few fixed crack shapes, one per frame.
    const float cracks[4][8] = {
        {6, 14, 20, 22, 27, 19, 40, 30},
        {52, 8, 44, 20, 47, 31, 36, 44},
        {10, 48, 22, 40, 31, 44, 45, 36},
        {30, 6, 27, 18, 35, 27, 30, 40},
    };
    const float* p = cracks[frame % 4];
    for (int k = 0; k < 3; ++k) c.line(p[2 * k], p[2 * k + 1], p[2 * k + 2], p[2 * k + 3], 1.4f, tone(188));
    c.line(p[2], p[3], p[2] + 6, p[3] + 9, 1.1f, tone(198));
}

void paint_brain(Canvas& c, int variant, int frame) {
    bevel(c, 214);
    double freq = 0.09 + 0.035 * variant, phase = 1.3 * frame + variant;
    for (int k = 0; k < 4; ++k) {
        double base_y = 10 + 13.5 * k;
        for (int x = 4; x < cell - 4; x += 2) {
            auto y0 = static_cast<float>(base_y + 4.5 * std::sin(x * freq + phase + k));
            auto y1 = static_cast<float>(base_y + 4.5 * std::sin((x + 2) * freq + phase + k));
            c.line(static_cast<float>(x), y0, static_cast<float>(x + 2), y1, 2.4f, tone(168));
            c.line(static_cast<float>(x), y0 - 2.2f, static_cast<float>(x + 2), y1 - 2.2f, 1.2f, tone(246));
        }
    }
}

SpriteDef wall_image(const std::string& name, std::function<void(Canvas&, int)> paint) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = cell;
    d.frames = wall_frames;
    // A block turned by a hair still collides as the plain square; the timer of a block turned
    // further gives it the rotatable mask.
    d.mask_turns = false;
    d.paint = std::move(paint);
    return d;
}

}  // namespace

void register_wall_sprites(Game& g) {
    g.sprites.add(wall_image("spr_wall_1", paint_panel));
    g.sprites.add(wall_image("spr_wall_2", paint_rivets));
    g.sprites.add(wall_image("spr_wall_3", paint_stripes));
    g.sprites.add(wall_image("spr_wall_4", paint_cracks));
    for (int v = 0; v < 4; ++v)
        g.sprites.add(wall_image("spr_wall_brain_" + std::to_string(v + 1), [v](Canvas& c, int f) { paint_brain(c, v, f); }));
    // The mask a turned block takes: the whole square, turning with the block.
    SpriteDef rot;
    rot.name = "spr_wall_mask_rotatable";
    rot.width = rot.height = cell;
    g.sprites.add(rot);
}

}  // namespace vk
