// The images of the destructible walls, their falling block, glass, the scripted door, the gun head
// and the cash cow. All are painted in greys on transparency: the instance's blend colour tints
// them, so white takes the palette colour and darker greys its shades.
#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/destructibles.hpp"
#include "runtime/random.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr int cell = 60;
constexpr int crack_frames = 12;
constexpr float pi_f = 3.14159265f;

uint32_t tone(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

// Clears the pixels of the triangle (a corner chipped off a block).
void chip(Canvas& c, float x0, float y0, float x1, float y1, float x2, float y2) {
    auto side = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d1 = side(x0, y0, x1, y1, px, py), d2 = side(x1, y1, x2, y2, px, py), d3 = side(x2, y2, x0, y0, px, py);
            bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) c.set(x, y, 0);
        }
}

// One crack segment and the order in which the cracks grow.
struct CrackSeg {
    float x0, y0, x1, y1, width, key;
};

// The crack network of the blocks: eight branches from an impact near the middle, each a jagged
// line of five segments with a side twig; a branch starts one key after the previous one and grows
// one segment every 1.6 keys. Fixed seed: every block cracks the same way, frame after frame.
std::vector<CrackSeg> crack_network() {
    Rng r(61);
    std::vector<CrackSeg> segs;
    const float ix = 27, iy = 31;
    for (int b = 0; b < 8; ++b) {
        float a = (static_cast<float>(b) * 137.5f + static_cast<float>(r.random(20))) * pi_f / 180.f;
        float px = ix, py = iy, w = 2.2f;
        for (int j = 0; j < 5; ++j) {
            a += static_cast<float>(r.random_range(-0.45, 0.45));
            float len = 5.f + static_cast<float>(r.random(4));
            float nx = std::clamp(px + std::cos(a) * len, 2.f, 58.f), ny = std::clamp(py + std::sin(a) * len, 2.f, 58.f);
            float key = static_cast<float>(b) + 1.6f * static_cast<float>(j);
            segs.push_back({px, py, nx, ny, w, key});
            if (j == 2) {
                float ta = a + (r.chance(0.5) ? 0.9f : -0.9f);
                segs.push_back({nx, ny, nx + std::cos(ta) * 6, ny + std::sin(ta) * 6, w * 0.6f, key + 2.5f});
            }
            px = nx, py = ny;
            w = std::max(0.9f, w - 0.3f);
        }
    }
    std::stable_sort(segs.begin(), segs.end(), [](const CrackSeg& a, const CrackSeg& b) { return a.key < b.key; });
    return segs;
}

// Frame k of 12 shows k / 11 of the network (frame 0 none, frame 11 all); from frame 9 on corners
// chip away.
void paint_cracks(Canvas& c, int frame, const std::vector<CrackSeg>& net) {
    const size_t shown = net.size() * static_cast<size_t>(frame) / (crack_frames - 1);
    for (size_t k = 0; k < shown && k < net.size(); ++k) {
        const CrackSeg& s = net[k];
        // A dark fissure with a lit lower lip, so it reads as cut into the face.
        c.line(s.x0 + 0.8f, s.y0 + 0.8f, s.x1 + 0.8f, s.y1 + 0.8f, s.width * 0.7f, tone(255, 150));
        c.line(s.x0, s.y0, s.x1, s.y1, s.width, tone(45, 235));
    }
    if (frame >= 9) chip(c, 60, 0, 60 - 5.f * (frame - 7), 0, 60, 5.f * (frame - 7));
    if (frame >= 10) chip(c, 0, 60, 0, 60 - 4.f * (frame - 8), 4.f * (frame - 8), 60);
    if (frame >= 11) chip(c, 0, 0, 9, 0, 0, 7);
}

// The common block: a bevelled square with a recessed face.
void paint_block_body(Canvas& c, int face) {
    c.round_rect(0, 0, 60, 60, 4, tone(255));
    c.round_rect(3, 3, 60, 60, 3, tone(150));
    c.round_rect(3, 3, 57, 57, 3, tone(face));
}

void paint_door_block(Canvas& c, int frame, const std::vector<CrackSeg>& net) {
    // A dim face inside a bright rim: in the outline colour it reads as a block of its own, apart
    // from the plain walls, without glaring.
    paint_block_body(c, 96);
    // A recessed panel with bolts in its corners.
    c.rect(10, 10, 50, 50, tone(60));
    c.rect(11.5f, 11.5f, 50, 50, tone(150));
    c.rect(11.5f, 11.5f, 48.5f, 48.5f, tone(82));
    const float bolts[4][2] = {{7, 7}, {53, 7}, {7, 53}, {53, 53}};
    for (const auto& b : bolts) {
        c.circle(b[0] + 0.7f, b[1] + 0.7f, 2.6f, tone(120));
        c.circle(b[0], b[1], 2.2f, tone(255));
    }
    paint_cracks(c, frame, net);
}

void paint_explosive_block(Canvas& c, int frame, const std::vector<CrackSeg>& net) {
    paint_block_body(c, 200);
    // Hazard stripes round the rim.
    for (int y = 3; y < 57; ++y)
        for (int x = 3; x < 57; ++x) {
            bool rim = x < 11 || y < 11 || x >= 49 || y >= 49;
            if (rim && ((x + y) / 6) % 2 == 0) c.set(x, y, tone(60));
        }
    c.rect(11, 11, 49, 49, tone(96));
    // A burst in a dark disc: the charge inside.
    c.circle(30, 30, 15, tone(70));
    for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * pi_f / 4, b = a + pi_f / 8, e = a - pi_f / 8;
        float r = k % 2 ? 9.f : 12.5f;
        c.triangle(30 + std::cos(a) * r, 30 + std::sin(a) * r, 30 + std::cos(b) * 4, 30 + std::sin(b) * 4,
                   30 + std::cos(e) * 4, 30 + std::sin(e) * 4, tone(255));
    }
    c.circle(30, 30, 4.5f, tone(255));
    paint_cracks(c, frame, net);
}

void paint_falling_block(Canvas& c, int frame, const std::vector<CrackSeg>& net) {
    // A loose, rough-edged chunk with a heavy rim: it reads as a hazard in the trap colour.
    c.round_rect(0, 0, 60, 60, 6, tone(150));
    c.round_rect(4, 4, 56, 56, 4, tone(248));
    c.round_rect(9, 9, 51, 51, 3, tone(205));
    c.round_rect(11, 11, 49, 49, 3, tone(238));
    const float notches[4][6] = {{22, 0, 30, 0, 26, 4}, {60, 34, 60, 42, 56, 38}, {14, 60, 22, 60, 18, 56},
                                 {0, 18, 0, 25, 4, 21}};
    paint_cracks(c, frame, net);
    for (const auto& n : notches) chip(c, n[0], n[1], n[2], n[3], n[4], n[5]);
}

SpriteDef block_sprite(const char* name, void (*paint)(Canvas&, int, const std::vector<CrackSeg>&)) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = cell;
    d.frames = crack_frames;
    d.paint = [paint](Canvas& c, int frame) { paint(c, frame, crack_network()); };
    return d;
}

}  // namespace

void register_destructible_sprites(Game& g) {
    if (g.sprites.find("spr_door_block") != no_sprite) return;
    g.sprites.add(block_sprite("spr_door_block", paint_door_block));
    g.sprites.add(block_sprite("spr_explosive_block", paint_explosive_block));
    g.sprites.add(block_sprite("spr_falling_block", paint_falling_block));

    // Glass collides as its 60-px square (scaled with the instance); it draws itself as a frame.
    SpriteDef glass_mask;
    glass_mask.name = "spr_glass";
    glass_mask.width = glass_mask.height = cell;
    g.sprites.add(glass_mask);
    // A glint in two corners of the pane.
    SpriteDef corner;
    corner.name = "spr_glass_corner";
    corner.width = corner.height = 9;
    corner.paint = [](Canvas& c, int) {
        c.line(0.5f, 8.5f, 8.5f, 0.5f, 2.2f, tone(255));
        c.line(0.5f, 4, 4, 0.5f, 1.4f, tone(255, 170));
    };
    g.sprites.add(corner);

    // The door: a 60-px-wide leaf hanging from its position (origin at the top middle), stretched
    // by its vertical scale, so only features that run along it.
    SpriteDef door;
    door.name = "spr_manual_door";
    door.width = door.height = cell;
    door.xorigin = 30;
    door.paint = [](Canvas& c, int) {
        c.rect(0, 0, 60, 60, tone(225));
        c.rect(0, 0, 4, 60, tone(255));
        c.rect(56, 0, 60, 60, tone(160));
        for (float gx : {19.f, 39.f}) {
            c.rect(gx, 0, gx + 2, 60, tone(170));
            c.rect(gx + 2, 0, gx + 3, 60, tone(250));
        }
        c.rect(8, 0, 12, 60, tone(238));
        c.rect(48, 0, 52, 60, tone(205));
    };
    g.sprites.add(door);
    // The hinge housing at the door's position, a little wider than the leaf.
    SpriteDef top;
    top.name = "spr_manual_door_top";
    top.width = 66;
    top.height = 14;
    top.xorigin = 33;
    top.yorigin = 4;
    top.paint = [](Canvas& c, int) {
        c.round_rect(0, 0, 66, 14, 3, tone(150));
        c.round_rect(2, 1.5f, 64, 12, 2.5f, tone(245));
        c.rect(4, 9, 62, 11, tone(200));
        for (float bx : {8.f, 58.f}) {
            c.circle(bx + 0.6f, 6.6f, 2.4f, tone(120));
            c.circle(bx, 6, 2, tone(255));
        }
    };
    g.sprites.add(top);
    // The leaf's tip, drawn flipped at the far end: row 0 is the sealing edge, teeth behind it.
    SpriteDef bottom;
    bottom.name = "spr_manual_door_bottom";
    bottom.width = cell;
    bottom.height = 10;
    bottom.xorigin = 30;
    bottom.paint = [](Canvas& c, int) {
        c.rect(0, 4, 60, 10, tone(240));
        c.rect(0, 0, 60, 4, tone(120));
        for (int k = 0; k < 6; ++k) {
            float tx = 5.f + 10.f * static_cast<float>(k);
            c.triangle(tx - 3, 4, tx + 3, 4, tx, 8, tone(150));
        }
    };
    g.sprites.add(bottom);

    // The gun head: a barrel pointing along angle 0 from a breech at the origin.
    SpriteDef gun_sprite;
    gun_sprite.name = "spr_gun";
    gun_sprite.width = 74;
    gun_sprite.height = 28;
    gun_sprite.xorigin = 14;
    gun_sprite.yorigin = 14;
    gun_sprite.paint = [](Canvas& c, int) {
        c.round_rect(8, 7, 66, 21, 4, tone(150));
        c.round_rect(8, 8, 65, 19, 3.5f, tone(238));
        c.rect(14, 9, 62, 11, tone(255));
        c.round_rect(60, 3, 74, 25, 3, tone(170));
        c.round_rect(61, 4, 73, 23, 2.5f, tone(250));
        c.rect(66, 11, 74, 17, tone(60));
        c.circle(14, 14, 12, tone(150));
        c.circle(14, 14, 10.5f, tone(235));
        c.circle(14, 14, 4, tone(120));
    };
    g.sprites.add(gun_sprite);
    // Its mount, drawn unturned below it.
    SpriteDef centre;
    centre.name = "spr_gun_center";
    centre.width = centre.height = 48;
    centre.xorigin = centre.yorigin = 24;
    centre.paint = [](Canvas& c, int) {
        c.circle(24, 24, 22, tone(140));
        c.ring(24, 24, 19.5f, 3, tone(255));
        c.circle(24, 24, 15, tone(100));
        for (int k = 0; k < 6; ++k) {
            float a = static_cast<float>(k) * pi_f / 3 + pi_f / 6;
            c.circle(24 + std::cos(a) * 19.5f, 24 + std::sin(a) * 19.5f, 2, tone(120));
        }
    };
    g.sprites.add(centre);

    // The cash cow, facing right, with a coin on its flank. Collides as its body's box.
    SpriteDef cow;
    cow.name = "spr_cashcow";
    cow.width = 128;
    cow.height = 96;
    cow.xorigin = 64;
    cow.yorigin = 48;
    cow.bbox_left = 12;
    cow.bbox_top = 14;
    cow.bbox_right = 124;
    cow.bbox_bottom = 92;
    cow.paint = [](Canvas& c, int) {
        const uint32_t outline = tone(70), hide = tone(255), shade = tone(205), spot = tone(115);
        // Tail with its tuft.
        c.line(24, 42, 12, 62, 5, outline);
        c.line(24, 42, 12, 62, 2.5f, hide);
        c.circle(11, 64, 5, outline);
        c.circle(11, 64, 3.5f, spot);
        // Legs and hooves.
        const float legs[4] = {32, 48, 76, 92};
        for (float lx : legs) {
            c.round_rect(lx - 1.5f, 56, lx + 11.5f, 92, 3, outline);
            c.rect(lx, 58, lx + 10, 86, lx < 60 ? shade : hide);
            c.rect(lx, 85, lx + 10, 90, tone(60));
        }
        // Body.
        c.ellipse(64, 50, 44, 28, outline);
        c.ellipse(64, 50, 41.5f, 25.5f, hide);
        c.ellipse(64, 62, 34, 12, shade);
        c.ellipse(64, 58, 38, 14, hide);
        c.ellipse(44, 42, 11, 8, spot);
        c.ellipse(86, 60, 9, 6, spot);
        c.ellipse(30, 50, 6, 9, spot);
        // The coin.
        c.circle(64, 50, 10, outline);
        c.circle(64, 50, 8.5f, tone(245));
        c.ring(64, 50, 6, 1.6f, tone(150));
        c.line(64, 45, 64, 55, 2, tone(120));
        // Head: horns, ears, face, snout, eye.
        c.triangle(95, 26, 100, 7, 108, 23, outline);
        c.triangle(108, 23, 116, 7, 121, 26, outline);
        c.triangle(97.5f, 24, 100.5f, 11, 105.5f, 23, shade);
        c.triangle(110.5f, 23, 115.5f, 11, 118.5f, 24, shade);
        c.ellipse(92, 28, 7, 4, outline);
        c.ellipse(92, 28, 5.5f, 2.8f, spot);
        c.ellipse(108, 36, 17, 15, outline);
        c.ellipse(108, 36, 15, 13, hide);
        c.ellipse(115, 45, 11, 8, outline);
        c.ellipse(115, 45, 9.5f, 6.5f, shade);
        c.circle(112, 45, 1.6f, tone(60));
        c.circle(119, 45, 1.6f, tone(60));
        c.circle(104, 31, 3.2f, tone(40));
        c.circle(105, 30, 1.1f, hide);
    };
    g.sprites.add(cow);
}

}  // namespace vk
