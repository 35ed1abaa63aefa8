// The images of the hazards and enemies. Painted in greys and white and tinted by the instance's
// blend colour (the trap colour, mostly), so white shows the full colour. Everything that kills
// shows teeth, spikes or a hot glow; the masks are the bodies, not the glows.
#include <algorithm>
#include <cmath>
#include <string>

#include "elements/enemies.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr float pi_f = 3.14159265f;

// Both values are clamped before they are narrowed to a byte, so 300 becomes 255 where a bare cast
// would wrap to 44.
uint32_t grey(int v, int a = 255) {
    auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

// The origin is the exact half, so an odd size gives a fraction: a width of 61 puts it at 30.5.
// Mask and painter are left to the caller.
SpriteDef centred(const char* name, int w, int h, int frames = 1) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    return d;
}

// Right and bottom name the last pixel covered, not the one after it: a full 60 px square is
// passed as 0 to 59.
void set_bbox(SpriteDef& d, MaskShape m, int l, int t, int r, int b) {
    d.mask = m;
    d.bbox_left = l;
    d.bbox_top = t;
    d.bbox_right = r;
    d.bbox_bottom = b;
}

// A ring of small triangular spikes around (cx, cy), pointing outward.
void spike_ring(Canvas& c, float cx, float cy, float r, int n, float len, float width, uint32_t col, float phase = 0) {
    for (int i = 0; i < n; ++i) {
        const float a = phase + 2 * pi_f * i / n;
        const float ca = std::cos(a), sa = std::sin(a);
        // (-sa, ca) is at right angles to the spike's direction, so the base measures twice
        // `width` across. As y grows downward, phase 0 starts at the right and -pi/2 starts at the
        // top.
        const float bx = cx + ca * r, by = cy + sa * r;
        const float tx = cx + ca * (r + len), ty = cy + sa * (r + len);
        c.triangle(bx - sa * width, by + ca * width, tx, ty, bx + sa * width, by - ca * width, col);
    }
}

// A row of teeth along a horizontal edge: pointing down from y0 (jaw on top) or up.
void teeth_row(Canvas& c, float x0, float x1, float y0, float len, int n, uint32_t col) {
    // The teeth share the span evenly without gaps: 4 teeth from 18 to 42 are 6 px wide each. A
    // negative `len` turns the tips upward.
    const float w = (x1 - x0) / n;
    for (int i = 0; i < n; ++i)
        c.triangle(x0 + i * w, y0, x0 + (i + 0.5f) * w, y0 + len, x0 + (i + 1) * w, y0, col);
}

// Angry eyes: white with a dark pupil and a slanted brow.
void angry_eye(Canvas& c, float x, float y, float r, bool left) {
    c.circle(x, y, r, grey(255));
    c.circle(x + (left ? 1.5f : -1.5f), y + 1, r * 0.5f, grey(20));
    // The sign mirrors the brow so that its low end points toward the other eye, the same way the
    // pupil is shifted. With r 5 the left brow runs from 6 px left and 7 px up to 5.5 px right and
    // 2.5 px up.
    const float s = left ? 1.f : -1.f;
    c.line(x - s * r * 1.2f, y - r * 1.4f, x + s * r * 1.1f, y - r * 0.5f, 2.4f, grey(30));
}

void add_lava(Game& g) {
    SpriteDef d;
    d.name = "spr_lava";
    d.width = d.height = 60;
    d.frames = 4;
    d.paint = [](Canvas& c, int frame) {
        c.vgradient(0, 0, 60, 60, grey(255), grey(150));
        // A bright wavy surface and rising blobs, moving with the frame.
        const float ph = frame * pi_f / 2;
        for (int x = 0; x < 60; ++x) {
            // The surface stays between 3 and 9 px from the top, with a bright band 3 px thick
            // beneath it.
            const float top = 6 + 3 * std::sin(x * 0.21f + ph);
            c.rect(static_cast<float>(x), 0, x + 1.f, top, grey(0, 0));
            c.rect(static_cast<float>(x), top, x + 1.f, top + 3, grey(255));
        }
        for (int i = 0; i < 4; ++i) {
            // Each blob climbs 9 px per frame and wraps after 38, which keeps its centre above 12
            // and at most 50. The last blob is at 49 in frame 0 and at 40 in frame 1, since 48
            // wraps to 10.
            const float bx = 8 + 15 * i, by = 50 - std::fmod(frame * 9.f + i * 13.f, 38.f);
            c.circle(bx, by, 3.5f, grey(255, 200));
        }
        c.rect(0, 56, 60, 60, grey(120));
    };
    g.sprites.add(d);
}

void add_deadly_bubble(Game& g) {
    SpriteDef d = centred("spr_deadly_bubble", 80, 80);
    // The mask is 60 px across and matches the disc of radius 30. The spikes reach 37 px from the
    // centre, so their tips lie outside it.
    set_bbox(d, MaskShape::ellipse, 10, 10, 69, 69);
    d.paint = [](Canvas& c, int) {
        // The spikes are painted first, so the disc and its rim cover their roots.
        spike_ring(c, 40, 40, 27, 14, 10, 3.5f, grey(235));
        c.circle(40, 40, 30, grey(255, 90));
        c.ring(40, 40, 29, 4, grey(255));
        c.circle(30, 29, 6, grey(255, 220));
        c.circle(45, 52, 3, grey(255, 120));
    };
    g.sprites.add(d);
    SpriteDef s = centred("spr_deadly_bubble_shock", 80, 80);
    s.paint = [](Canvas& c, int) {
        c.ring(40, 40, 33, 5, grey(255));
        spike_ring(c, 40, 40, 33, 10, 6, 2, grey(255), 0.3f);
    };
    g.sprites.add(s);
}

void add_squasher(Game& g) {
    SpriteDef d = centred("spr_squasher", 60, 60);
    // The box spans the whole image, so here the side teeth count as part of the body.
    set_bbox(d, MaskShape::box, 0, 0, 59, 59);
    d.paint = [](Canvas& c, int) {
        c.rect(8, 4, 52, 56, grey(230));
        c.rect(8, 4, 52, 9, grey(255));
        c.rect(8, 51, 52, 56, grey(160));
        // Teeth on both crushing faces.
        for (int i = 0; i < 4; ++i) {
            // Four teeth of 13 px cover the sides from y 5 to 57, and their tips touch the left
            // and right edges of the image.
            const float y0 = 5 + 13 * i;
            c.triangle(8, y0, 0, y0 + 6.5f, 8, y0 + 13, grey(255));
            c.triangle(52, y0, 60, y0 + 6.5f, 52, y0 + 13, grey(200));
        }
        angry_eye(c, 22, 26, 6, true);
        angry_eye(c, 38, 26, 6, false);
        teeth_row(c, 18, 42, 40, 7, 4, grey(60));
    };
    g.sprites.add(d);
}

void paint_enemy(Canvas& c, bool awake) {
    // This centre is half of the 52 by 56 size that add_enemy uses; a change of that size has to
    // be carried over here.
    const float cx = 26, cy = 28;
    if (awake) spike_ring(c, cx, cy, 19, 9, 7, 3, grey(255), pi_f);
    c.circle(cx, cy, 20, grey(awake ? 240 : 200));
    c.ellipse(cx, cy + 8, 16, 9, grey(awake ? 200 : 170));
    if (awake) {
        angry_eye(c, cx - 8, cy - 5, 5, true);
        angry_eye(c, cx + 8, cy - 5, 5, false);
        c.rect(cx - 10, cy + 6, cx + 10, cy + 9, grey(30));
        // The teeth are 5 px long over a mouth 3 px high, so they stick out 2 px below it.
        teeth_row(c, cx - 10, cx + 10, cy + 6, 5, 4, grey(255));
    } else {
        c.line(cx - 12, cy - 4, cx - 4, cy - 3, 2.2f, grey(40));
        c.line(cx + 4, cy - 3, cx + 12, cy - 4, 2.2f, grey(40));
        c.line(cx - 5, cy + 8, cx + 5, cy + 8, 2, grey(60));
    }
}

void add_enemy(Game& g) {
    for (bool awake : {true, false}) {
        SpriteDef d = centred(awake ? "spr_enemy_awake" : "spr_enemy_standby", 52, 56);
        // Both looks get the same ellipse, so switching between awake and standby does not alter
        // what the enemy touches.
        set_bbox(d, MaskShape::ellipse, 7, 9, 44, 47);
        // `awake` is captured by value, so the stored painter does not depend on the loop
        // variable.
        d.paint = [awake](Canvas& c, int) { paint_enemy(c, awake); };
        g.sprites.add(d);
    }
    SpriteDef p = centred("spr_enemy_present", 52, 56);
    p.paint = [](Canvas& c, int) {
        c.rect(4, 8, 48, 50, grey(255));
        c.rect(22, 8, 30, 50, grey(120, 255));
        c.rect(4, 25, 48, 33, grey(120, 255));
        c.ellipse(19, 6, 7, 4, grey(150));
        c.ellipse(33, 6, 7, 4, grey(150));
    };
    g.sprites.add(p);
}

void add_evil_snail(Game& g) {
    // Drawn around the snail's position; the snail shape collides, not these.
    SpriteDef body = centred("spr_evil_snail_body", 64, 48, 4);
    // The origin lies 4 px below the middle, which lifts the drawing by that much. The shell uses
    // the same value; if the two differ, the shell slides off the body.
    body.yorigin = 28;
    body.paint = [](Canvas& c, int frame) {
        // The wave takes the values 0, 1.5, 0 and -1.5 over the frames. Scaled by 0.3, it moves
        // the top of the foot by less than half a pixel, while the bottom stays at 47.
        const float wave = 1.5f * std::sin(frame * pi_f / 2);
        c.round_rect(4, 36 + wave * 0.3f, 60, 47, 5, grey(235));
        c.line(48, 38, 54, 16, 3, grey(235));
        c.line(54, 38, 60, 18, 3, grey(235));
        c.circle(54, 15, 4, grey(255));
        c.circle(60, 17, 4, grey(255));
        c.circle(55, 15, 1.8f, grey(20));
        c.circle(61, 17, 1.8f, grey(20));
        teeth_row(c, 48, 60, 42, 4, 3, grey(60));
    };
    g.sprites.add(body);
    SpriteDef shell = centred("spr_evil_snail_shell", 64, 48, 4);
    shell.yorigin = 28;
    // The painter ignores the frame, so the four shell images are identical and any frame index
    // used for the body also works here.
    shell.paint = [](Canvas& c, int) {
        spike_ring(c, 26, 24, 14, 8, 6, 2.5f, grey(255), -pi_f / 2);
        c.circle(26, 24, 15, grey(230));
        c.ring(26, 24, 10, 2.5f, grey(120));
        c.ring(26, 24, 5, 2.5f, grey(120));
    };
    g.sprites.add(shell);
}

void add_fish(Game& g) {
    // Frame 0 the body, 1 the tail, 2 a fin; the body's ellipse is the mask.
    SpriteDef d = centred("spr_fish", 56, 36, 3);
    // The box follows the ellipse painted for frame 0, 22 by 12 around (28, 18). The tail and fin
    // frames share this one mask, though they are painted elsewhere in the image.
    set_bbox(d, MaskShape::ellipse, 6, 6, 49, 29);
    d.paint = [](Canvas& c, int frame) {
        if (frame == 0) {
            c.ellipse(28, 18, 22, 12, grey(235));
            c.ellipse(24, 22, 16, 6, grey(190));
            angry_eye(c, 38, 13, 4, false);
            c.triangle(44, 20, 50, 18, 44, 25, grey(30));
            teeth_row(c, 40, 50, 20, 4, 3, grey(255));
        } else if (frame == 1) {
            // Its joint lies 20 px ahead of the centre, so the tail drawn 30 px behind meets the body.
            c.triangle(48, 18, 30, 5, 30, 31, grey(220));
            c.triangle(48, 18, 34, 11, 34, 25, grey(170));
        } else {
            c.triangle(28, 18, 20, 6, 36, 14, grey(200));
        }
    };
    g.sprites.add(d);
}

void add_jellyfish(Game& g) {
    SpriteDef d = centred("spr_jellyfish", 72, 60, 4);
    set_bbox(d, MaskShape::ellipse, 8, 6, 63, 47);
    d.paint = [](Canvas& c, int frame) {
        // The bell gets taller as it narrows: frame 1 has radii 25.5 and 21.25, frame 3 has 30.5
        // and 18.75. The mask does not pulse with it and stays at the resting size.
        const float squeeze = 2.5f * std::sin(frame * pi_f / 2);
        c.ellipse(36, 26, 28 - squeeze, 20 + squeeze * 0.5f, grey(235, 235));
        c.rect(8, 30, 64, 48, grey(0, 0));
        // Six points of 9 px form the hem from x 9 to 63.
        for (int i = 0; i < 6; ++i) c.triangle(9 + 9.f * i, 38, 13.5f + 9.f * i, 48, 18 + 9.f * i, 38, grey(255));
        c.ellipse(36, 22, 18, 10, grey(255, 130));
        angry_eye(c, 28, 24, 4, true);
        angry_eye(c, 44, 24, 4, false);
    };
    g.sprites.add(d);
    SpriteDef t;
    t.name = "spr_jellyfish_tentacle";
    t.width = 14;
    t.height = 44;
    t.xorigin = 7;
    // The origin is the middle of the top edge, so the tentacle hangs down from the position it is
    // drawn at.
    t.yorigin = 0;
    t.paint = [](Canvas& c, int) {
        for (int i = 0; i < 5; ++i) {
            const float y = 4 + 8.f * i;
            // Each piece ends at the x where the next one starts, because both use the sine of the
            // same index; changing one of the two breaks the line. The width shrinks from 3.2 to
            // 1.6 toward the tip.
            c.line(7 + 3 * std::sin(i * 1.3f), y, 7 + 3 * std::sin((i + 1) * 1.3f), y + 8, 3.2f - 0.4f * i, grey(220));
        }
        c.circle(7, 42, 2.5f, grey(255));
    };
    g.sprites.add(t);
}

void add_drones(Game& g) {
    SpriteDef d = centred("spr_drone", 64, 44, 2);
    set_bbox(d, MaskShape::ellipse, 10, 12, 53, 39);
    d.paint = [](Canvas& c, int frame) {
        c.rect(6, 6, 58, 9, grey(200));
        c.rect(29, 6, 35, 14, grey(200));
        // The rotor blade is 52 px wide in one frame and 28 in the other, so alternating them
        // looks like spinning.
        const float spread = frame == 0 ? 26 : 14;
        c.rect(32 - spread, 3, 32 + spread, 5, grey(255, 200));
        c.ellipse(32, 26, 21, 13, grey(235));
        c.circle(32, 27, 7, grey(30));
        c.circle(32, 27, 4, grey(255));
        // These spikes come after the hull and lie partly on top of it. With six of them, a phase
        // of 30 degrees makes one point straight up and one straight down.
        spike_ring(c, 32, 26, 13, 6, 6, 2.5f, grey(255), pi_f / 6);
    };
    g.sprites.add(d);
    SpriteDef s = centred("spr_drone_spawner", 85, 35);
    s.paint = [](Canvas& c, int) {
        c.round_rect(0, 0, 85, 35, 6, grey(255));
        c.round_rect(4, 4, 81, 31, 4, grey(110));
        // Five slots of 8 px, 14 px apart, run from x 10 to 74 and stay inside the inner plate,
        // which ends at 81.
        for (int i = 0; i < 5; ++i) c.rect(10 + 14.f * i, 10, 18 + 14.f * i, 25, grey(200));
    };
    g.sprites.add(s);
}

void paint_piranha(Canvas& c, bool scared) {
    // The fish faces right: the tail fills the left edge and the jaw opens near x 54.
    c.ellipse(30, 22, 22, 15, grey(235));
    c.triangle(10, 22, 0, 10, 0, 34, grey(200));
    c.triangle(26, 8, 36, 0, 40, 10, grey(200));
    // The gaping jaw full of teeth.
    c.triangle(52, 16, 40, 24, 52, 32, grey(0, 0));
    c.rect(38, 22, 54, 27, grey(40));
    teeth_row(c, 38, 54, 22, 5, 4, grey(255));
    // The scared look swaps the slanted brow for a larger round eye and adds two stripes on the
    // flank.
    if (scared) {
        c.circle(40, 14, 5, grey(255));
        c.circle(40, 14, 2, grey(20));
        c.line(20, 14, 26, 30, 1.8f, grey(120));
        c.line(28, 12, 30, 20, 1.8f, grey(120));
    } else {
        angry_eye(c, 40, 14, 4, false);
    }
}

void add_piranhas(Game& g) {
    for (int look = 0; look < 3; ++look) {
        const char* name = look == 0 ? "spr_piranha" : (look == 1 ? "spr_piranha_scared" : "spr_piranha_white");
        // The white look has a single frame because its painter returns before it looks at the
        // frame number, so a frame index meant for the other two does not apply to it.
        SpriteDef d = centred(name, 56, 44, look == 2 ? 1 : 2);
        set_bbox(d, MaskShape::ellipse, 6, 8, 53, 36);
        d.paint = [look](Canvas& c, int frame) {
            if (look == 2) {
                c.ellipse(30, 22, 23, 16, grey(255));
                return;
            }
            paint_piranha(c, look == 1);
            // The second frame lays a brighter, smaller triangle over the tail, and this is the
            // whole difference between the two.
            if (frame == 1) c.triangle(10, 22, 2, 14, 2, 30, grey(255));
        };
        g.sprites.add(d);
    }
    SpriteDef s = centred("spr_piranha_spawner", 61, 56);
    s.paint = [](Canvas& c, int) {
        c.round_rect(0, 0, 61, 56, 8, grey(255));
        c.round_rect(5, 5, 56, 51, 6, grey(110));
        c.circle(30, 28, 14, grey(200));
        c.circle(30, 28, 7, grey(110));
    };
    g.sprites.add(s);
}

void add_protector(Game& g) {
    // Frame 0 the body, 1 the eye, 2 the eye lit while chasing.
    SpriteDef d = centred("spr_protector", 60, 60, 3);
    // One mask serves body and eye frames alike. It follows the disc of radius 23, so the spikes,
    // which reach 29 px, stay outside.
    set_bbox(d, MaskShape::ellipse, 6, 6, 53, 53);
    d.paint = [](Canvas& c, int frame) {
        if (frame == 0) {
            spike_ring(c, 30, 30, 22, 10, 7, 3, grey(255), -pi_f / 2);
            c.circle(30, 30, 23, grey(225));
            c.circle(30, 30, 13, grey(60));
        } else {
            // The eye is painted around the same centre as the body, so drawing it at the body's
            // position places it in the dark socket of radius 13, with 4 px to spare on every
            // side.
            c.circle(30, 30, 9, grey(frame == 2 ? 255 : 230));
            c.circle(30, 30, 4, grey(frame == 2 ? 40 : 10));
        }
    };
    g.sprites.add(d);
    SpriteDef h;
    h.name = "spr_protector_housing";
    h.width = 30;
    h.height = 18;
    h.xorigin = 15;
    // A negative origin lies above the image, so the housing appears 16 px below the position it
    // is drawn at.
    h.yorigin = -16;
    h.paint = [](Canvas& c, int) {
        c.round_rect(3, 0, 27, 12, 3, grey(200));
        c.rect(6, 12, 24, 18, grey(150));
    };
    g.sprites.add(h);
    SpriteDef f;
    f.name = "spr_protector_flame";
    f.width = 24;
    f.height = 100;
    f.xorigin = 12;
    // The flame starts at its origin and tapers downward to a point 100 px away; the brighter core
    // ends at 60.
    f.yorigin = 0;
    f.paint = [](Canvas& c, int) {
        c.triangle(0, 0, 12, 100, 24, 0, grey(255, 200));
        c.triangle(6, 0, 12, 60, 18, 0, grey(255));
    };
    g.sprites.add(f);
}

void add_glitch(Game& g) {
    SpriteDef p = centred("spr_glitchy_projectile", 32, 32, 2);
    set_bbox(p, MaskShape::ellipse, 6, 6, 25, 25);
    p.paint = [](Canvas& c, int frame) {
        c.circle(16, 16, 10, grey(255));
        for (int i = 0; i < 4; ++i) {
            // The second frame moves the stripes 3 px down, and the next line shifts them to the
            // left, so the projectile flickers when the frames alternate.
            const float y = 6 + 6.f * i + frame * 3;
            c.rect(frame ? 2.f : 8.f, y, frame ? 22.f : 30.f, y + 2, grey(255, 180));
        }
        c.circle(16, 16, 4, grey(40));
    };
    g.sprites.add(p);
    SpriteDef t = centred("spr_glitchy_thing", 40, 40, 4);
    set_bbox(t, MaskShape::box, 2, 2, 37, 37);
    t.paint = [](Canvas& c, int frame) {
        for (int i = 0; i < 6; ++i) {
            const float y = 2 + 6.f * i;
            // The remainder gives each strip a fixed shift from -4 to 4 px that looks random but
            // is the same on every paint. Strip 2 in frame 1 has 19 % 9 = 1, so it moves 3 px
            // left.
            const float off = static_cast<float>(((i * 7 + frame * 5) % 9) - 4);
            c.rect(2 + off, y, 38 + off, y + 5, grey(i % 2 ? 255 : 190));
        }
    };
    g.sprites.add(t);
    SpriteDef w;
    w.name = "spr_destroyed_wall";
    w.width = w.height = 60;
    w.paint = [](Canvas& c, int) {
        c.rect(0, 0, 60, 60, grey(255, 90));
        for (int i = 0; i < 10; ++i) {
            const float y = 3 + 6.f * i;
            // The remainder is at most 22, so a stripe 37 px long ends at 59 or earlier and stays
            // inside the 60 px tile.
            const float x0 = static_cast<float>((i * 17) % 23);
            c.rect(x0, y, x0 + 37, y + 2.5f, grey(255));
        }
        c.ring(30, 30, 26, 2, grey(255, 160));
    };
    g.sprites.add(w);
    // This entry gets a name and a size but no painter or mask.
    SpriteDef z;
    z.name = "spr_difficulty_zone";
    z.width = z.height = 60;
    g.sprites.add(z);
}

}  // namespace

void register_enemy_sprites(Game& g) {
    // The lava sprite stands for the whole set, so a second call returns at once. That holds as
    // long as its name is registered here and nowhere earlier; otherwise the rest would be
    // skipped.
    if (g.sprites.find("spr_lava") != no_sprite) return;
    add_lava(g);
    add_deadly_bubble(g);
    add_squasher(g);
    add_enemy(g);
    add_evil_snail(g);
    add_fish(g);
    add_jellyfish(g);
    add_drones(g);
    add_piranhas(g);
    add_protector(g);
    add_glitch(g);
}

}  // namespace vk
