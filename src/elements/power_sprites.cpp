// The power-grid images. Painted in white and greys and tinted by the instance's colour (the snail
// colour, the corruption colour, the target colours), so white shows the full colour.
#include <algorithm>
#include <cmath>

#include "elements/power_grid.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

uint32_t grey(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

SpriteDef sprite(const char* name, int w, int h, double ox, double oy, int frames = 1) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = ox;
    d.yorigin = oy;
    d.frames = frames;
    return d;
}

// A soft glow of radius r around (cx, cy).
void glow(Canvas& c, float cx, float cy, float r, int alpha) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1) c.blend(x, y, grey(255, static_cast<int>(alpha * std::pow(1 - d, 2))));
        }
}

// The mast every antenna kind stands on: a base plate, a pole with rungs and a ball at the wire
// point, 110 px above the base.
void paint_mast(Canvas& c, float cx, float base) {
    c.round_rect(cx - 18, base - 10, cx + 18, base, 3, grey(110));
    c.round_rect(cx - 15, base - 9, cx + 15, base - 2, 2, grey(170));
    c.rect(cx - 3.5f, base - 104, cx + 3.5f, base - 9, grey(150));
    c.rect(cx - 3.5f, base - 104, cx - 1, base - 9, grey(230));
    for (int k = 0; k < 4; ++k) {
        const float y = base - 28 - k * 20.0f;
        c.line(cx - 8 + k, y, cx + 8 - k, y, 2, grey(200));
    }
    c.circle(cx, base - 110, 9, grey(120));
    c.circle(cx, base - 110, 7, grey(255));
    c.circle(cx - 2, base - 112, 2.5f, grey(255, 255));
}

void paint_antenna(Canvas& c, int) { paint_mast(c, 20, 130); }

void paint_floaty(Canvas& c, int) {
    glow(c, 25, 25, 25, 120);
    c.ring(25, 25, 15, 3, grey(160));
    c.circle(25, 25, 10, grey(255));
    c.circle(22, 22, 3, grey(255));
}

// A generator: a housing with a bolt, under the mast. `far` adds two rings round the wire point.
void paint_generator(Canvas& c, bool far) {
    const float cx = 40, base = 130;
    paint_mast(c, cx, base);
    c.round_rect(cx - 34, base - 46, cx + 34, base - 4, 6, grey(90));
    c.round_rect(cx - 30, base - 42, cx + 30, base - 8, 4, grey(190));
    c.triangle(cx + 4, base - 40, cx - 10, base - 22, cx + 1, base - 22, grey(255));
    c.triangle(cx - 4, base - 10, cx + 10, base - 28, cx - 1, base - 28, grey(255));
    if (far) {
        c.ring(cx, base - 110, 16, 2, grey(230));
        c.ring(cx, base - 110, 24, 2, grey(170));
    }
}

void paint_range(Canvas& c, int) {
    const float r = c.width() / 2.0f;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            if (d >= 1) continue;
            // A faint fill that brightens toward a crisp rim.
            const double a = 0.35 * std::pow(d, 3) + (d > 0.97 ? 0.65 * (1 - (d - 0.97) / 0.03) : 0);
            c.set(x, y, grey(255, static_cast<int>(255 * std::min(1.0, a))));
        }
}

void paint_arrow(Canvas& c, int) {
    c.triangle(38, 20, 14, 4, 14, 36, grey(255));
    c.rect(2, 15, 16, 25, grey(255));
}

// Corruption: jagged shards turning round the wire point, another arrangement on each frame.
void paint_corruption(Canvas& c, int f) {
    glow(c, 40, 40, 36, 90);
    for (int k = 0; k < 6; ++k) {
        const double a = (k * 60 + f * 15) * pi / 180;
        const double r = 20 + ((k + f) % 3) * 5;
        const float x = static_cast<float>(40 + std::cos(a) * r), y = static_cast<float>(40 - std::sin(a) * r);
        const float s = 4.0f + static_cast<float>((k * 7 + f) % 4);
        c.rect(x - s, y - s / 2, x + s, y + s / 2, grey(255, 220));
    }
    c.ring(40, 40, 12, 2, grey(255, 200));
}

void paint_button(Canvas& c, int f) {
    const float top = f == 0 ? 8.0f : 15.0f;
    c.round_rect(0, 18, 60, 24, 2, grey(100));
    c.round_rect(8, top, 52, 19, 4, grey(f == 0 ? 220 : 255));
    c.rect(12, top + 1, 48, top + 3, grey(255));
}

void paint_gate(Canvas& c, int) {
    c.round_rect(2, 6, 58, 54, 10, grey(120));
    c.round_rect(5, 9, 55, 51, 8, grey(235));
    c.round_rect(11, 17, 49, 43, 5, grey(40));
    // The two inputs and the output of a gate, on its frame.
    c.rect(0, 22, 5, 26, grey(200));
    c.rect(0, 34, 5, 38, grey(200));
    c.rect(55, 28, 60, 32, grey(200));
}

// The timer: a box with a dial, its wire point on the connector at the top (54 px above the base).
void paint_timer(Canvas& c, int) {
    const float cx = 30, base = 60;
    c.rect(cx - 4, base - 56, cx + 4, base - 46, grey(170));
    c.round_rect(cx - 26, base - 48, cx + 26, base, 6, grey(110));
    c.round_rect(cx - 23, base - 45, cx + 23, base - 3, 5, grey(220));
    c.circle(cx, base - 24, 16, grey(60));
    c.line(cx, base - 24, cx, base - 36, 2.5f, grey(255));
    c.line(cx, base - 24, cx + 8, base - 24, 2.5f, grey(255));
}

// One quarter of the dial's ring per frame, from the top clockwise.
void paint_timer_indicator(Canvas& c, int f) {
    const float cx = 30, cy = 36;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
            if (r < 12 || r > 17) continue;
            double a = std::atan2(dx, -dy) * 180 / pi;  // 0 at the top, clockwise
            if (a < 0) a += 360;
            if (static_cast<int>(a / 90) == f) c.set(x, y, grey(255));
        }
}

void paint_reset_button(Canvas& c, int f) {
    paint_button(c, f);
    c.circle(30, f == 0 ? 12 : 17, 3, grey(90));
}

void paint_reset_arrow(Canvas& c, int) {
    c.ring(20, 20, 13, 4, grey(255));
    c.rect(18, 0, 40, 12, rgba(0, 0, 0, 0));
    for (int y = 0; y < 12; ++y)
        for (int x = 20; x < 40; ++x) c.set(x, y, rgba(0, 0, 0, 0));
    c.triangle(20, 1, 30, 7, 20, 13, grey(255));
}

// The target: frame 0 its body, frame 1 the ring, frame 2 the bull's eye and the rod on top that
// carries the wire (the part that flies off as the tip), each tinted on its own. The origin is the
// body's centre, 110 px from the image's top; the rod's ball, the wire point, is 100 px above it.
void paint_target(Canvas& c, int f) {
    const float cx = 60, cy = 110;
    if (f == 0) {
        c.circle(cx, cy, 42, grey(110));
        c.circle(cx, cy, 39, grey(235));
        c.round_rect(cx - 40, cy - 50, cx - 20, cy - 44, 2, grey(150));
        c.round_rect(cx + 20, cy - 50, cx + 40, cy - 44, 2, grey(150));
    } else if (f == 1) {
        c.ring(cx, cy, 26, 9, grey(255));
    } else {
        c.circle(cx, cy, 11, grey(255));
        c.circle(cx - 3, cy - 3, 3.5f, grey(255));
        c.rect(cx - 3, cy - 98, cx + 3, cy - 40, grey(220));
        c.round_rect(cx - 8, cy - 44, cx + 8, cy - 36, 2, grey(170));
        c.circle(cx, cy - 100, 7, grey(255));
    }
}

void paint_propeller(Canvas& c, int f) {
    const double a = f * pi / 4;
    const float cx = 28, cy = 10;
    const float dx = static_cast<float>(std::cos(a) * 26), dy = static_cast<float>(std::sin(a) * 6);
    c.line(cx - dx, cy - dy, cx + dx, cy + dy, 5, grey(255));
    c.rect(cx - 2, cy, cx + 2, cy + 10, grey(170));
    c.circle(cx, cy, 4, grey(200));
}

// A quarter of the target's body, up and left of the origin (the centre), with its own crack.
void paint_shard(Canvas& c, int f, bool insides) {
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            const double dx = x + 0.5 - 44, dy = y + 0.5 - 44, r = std::hypot(dx, dy);
            // A jagged inner edge along the two cut lines.
            const bool cut = (-dx < 2 + ((y * 7 + f * 3) % 5)) || (-dy < 2 + ((x * 5 + f * 2) % 5));
            if (cut) continue;
            if (insides) {
                if (r > 17 && r < 35) c.set(x, y, grey(255));
            } else if (r < 42) {
                c.set(x, y, grey(r < 39 ? 235 : 110));
            }
        }
}

// The rod that carries the wire after the break; its origin 42 px below the ball at its top.
void paint_tip(Canvas& c, int) {
    c.rect(7, 6, 13, 56, grey(220));
    c.round_rect(2, 52, 18, 60, 2, grey(170));
    c.circle(10, 7, 7, grey(255));
}

// The powered door: a leaf of 60 px from its top-left corner, stretched by its height, with a
// channel down its middle where the power would run; the housing at its top and, flipped, its foot.
void paint_door(Canvas& c, int) {
    c.rect(0, 0, 60, 60, grey(215));
    c.rect(0, 0, 4, 60, grey(255));
    c.rect(56, 0, 60, 60, grey(150));
    c.rect(24, 0, 36, 60, grey(120));
    c.rect(27, 0, 33, 60, grey(245));
    c.rect(10, 0, 13, 60, grey(235));
    c.rect(47, 0, 50, 60, grey(190));
}

void paint_door_top(Canvas& c, int) {
    c.round_rect(0, 0, 66, 14, 3, grey(120));
    c.round_rect(2, 2, 64, 11, 2, grey(235));
    c.rect(27, 3, 39, 10, grey(150));
    c.circle(33, 6.5f, 3, grey(255));
}

}  // namespace

void register_power_sprites(Game& g) {
    if (g.sprites.find("spr_antenna") != no_sprite) return;
    auto add = [&g](SpriteDef d, void (*paint)(Canvas&, int)) {
        d.paint = paint;
        g.sprites.add(std::move(d));
    };
    // The masts collide with the snail along the pole and the base only.
    SpriteDef ant = sprite("spr_antenna", 40, 130, 20, 130);
    ant.bbox_left = 10, ant.bbox_right = 29, ant.bbox_top = 12, ant.bbox_bottom = 129;
    add(ant, paint_antenna);
    SpriteDef floaty = sprite("spr_antenna_floaty", 50, 50, 25, 25);
    floaty.mask = MaskShape::ellipse;
    add(floaty, paint_floaty);
    SpriteDef gen = sprite("spr_power_generator", 80, 130, 40, 130);
    gen.bbox_left = 6, gen.bbox_right = 73, gen.bbox_top = 12, gen.bbox_bottom = 129;
    gen.paint = [](Canvas& c, int) { paint_generator(c, false); };
    g.sprites.add(gen);
    SpriteDef far = gen;
    far.name = "spr_power_generator_far";
    far.paint = [](Canvas& c, int) { paint_generator(c, true); };
    g.sprites.add(far);
    add(sprite("spr_power_range", 512, 512, 256, 256), paint_range);
    add(sprite("spr_power_arrow", 40, 40, 20, 20), paint_arrow);
    add(sprite("spr_power_corruption", 80, 80, 40, 40, 4), paint_corruption);

    SpriteDef btn = sprite("spr_power_button", 60, 24, 30, 24, 2);
    btn.bbox_top = 8;
    add(btn, paint_button);
    SpriteDef reset = btn;
    reset.name = "spr_button_reset_puzzle";
    add(reset, paint_reset_button);
    add(sprite("spr_power_reset_arrow", 40, 40, 20, 20), paint_reset_arrow);
    add(sprite("spr_and_gate", 60, 60, 0, 30), paint_gate);
    add(sprite("spr_power_timer", 60, 60, 30, 60), paint_timer);
    add(sprite("spr_power_timer_indicator", 60, 60, 30, 60, 4), paint_timer_indicator);

    // Shots hit the body, not the rod.
    SpriteDef tg = sprite("spr_target", 120, 160, 60, 110, 3);
    tg.mask = MaskShape::ellipse;
    tg.bbox_left = 18, tg.bbox_right = 101, tg.bbox_top = 68, tg.bbox_bottom = 151;
    add(tg, paint_target);
    add(sprite("spr_target_propeller", 56, 22, 28, 10, 8), paint_propeller);
    SpriteDef shard = sprite("spr_target_shard", 44, 44, 44, 44, 4);
    shard.paint = [](Canvas& c, int f) { paint_shard(c, f, false); };
    g.sprites.add(shard);
    SpriteDef insides = shard;
    insides.name = "spr_target_shard_insides";
    insides.paint = [](Canvas& c, int f) { paint_shard(c, f, true); };
    g.sprites.add(insides);
    add(sprite("spr_target_tip", 20, 62, 10, 49), paint_tip);
    add(sprite("spr_power_door", 60, 60, 0, 0), paint_door);
    // The housing overhangs the leaf by 3 px on each side.
    add(sprite("spr_power_door_top", 66, 14, 3, 4), paint_door_top);
}

}  // namespace vk
