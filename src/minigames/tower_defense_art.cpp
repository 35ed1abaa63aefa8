// Tower defence's images and sounds. Painted in greys and white and tinted by the drawing colour,
// so white shows the full colour; the enemies crack in six damage frames.
#include <cmath>

#include "core/core_sounds.hpp"
#include "elements/element_sounds.hpp"
#include "minigames/sprite_paint.hpp"
#include "minigames/tower_defense.hpp"
#include "player/player_sounds.hpp"
#include "runtime/sounds.hpp"
#include "runtime/sprites.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

using namespace sprite_paint;

// Cracks that grow with the damage frame, from the centre outward.
void cracks(Canvas& c, float cx, float cy, float r, int stage, float width) {
    // The loop makes two cracks per stage, so frame 0 is whole and frame 5 has ten. Index i gives
    // the same crack in each frame, so damage adds cracks and leaves the old ones in place.
    for (int i = 0; i < stage * 2; ++i) {
        // A step of 2.39 radians is about 137 degrees, which keeps successive cracks well apart
        // around the body instead of in one sector.
        const float a = 0.4f + i * 2.39f;
        const float x0 = cx + std::cos(a) * r * 0.15f, y0 = cy + std::sin(a) * r * 0.15f;
        // The middle point turns 0.25 radians one way and the end 0.1 the other, which gives each
        // crack its kink. The end stops at 0.92 of the radius, inside the outline.
        const float xm = cx + std::cos(a + 0.25f) * r * 0.55f, ym = cy + std::sin(a + 0.25f) * r * 0.55f;
        const float x1 = cx + std::cos(a - 0.1f) * r * 0.92f, y1 = cy + std::sin(a - 0.1f) * r * 0.92f;
        c.line(x0, y0, xm, ym, width, grey(70));
        c.line(xm, ym, x1, y1, width * 0.8f, grey(70));
    }
}

// A spiky ball: the plain enemies, with n points around a round body.
void spiky(Canvas& c, float size, int points, int stage, float inner) {
    // With size 48 and inner 0.3 the centre is 24, the spike tips reach 22.08 and the body 14.4,
    // so the tips stay just inside the image.
    const float cx = size / 2, cy = size / 2, r = size * 0.46f, ri = size * inner;
    for (int i = 0; i < points; ++i) {
        // The base corners lie half a step either side of the tip, so neighbouring spikes share a
        // corner. With 8 points the tips are 45 degrees apart and the corners 22.5 from them.
        const float a = i * 2 * pi_f / points, b = a + pi_f / points, e = a - pi_f / points;
        c.triangle(cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(b) * ri, cy + std::sin(b) * ri,
                   cx + std::cos(e) * ri, cy + std::sin(e) * ri, grey(225));
    }
    // The body goes over the spikes to cover their inner edges, and the cracks go last so that
    // nothing hides them.
    c.circle(cx, cy, ri, grey(255));
    c.circle(cx - ri * 0.3f, cy - ri * 0.3f, ri * 0.3f, grey(255, 255));
    c.ring(cx, cy, ri * 0.6f, size * 0.03f, grey(200));
    cracks(c, cx, cy, ri, stage, size * 0.03f);
}

// A soap bubble: a thin ring with a shine.
void bubble(Canvas& c, float size, int stage) {
    const float cx = size / 2, cy = size / 2, r = size * 0.45f;
    // The low alpha lets the room show through the bubble; the opaque ring drawn after it carries
    // the outline.
    c.circle(cx, cy, r, grey(255, 60));
    c.ring(cx, cy, r, size * 0.06f, grey(255));
    c.ellipse(cx - r * 0.4f, cy - r * 0.45f, r * 0.25f, r * 0.14f, grey(255, 230));
    cracks(c, cx, cy, r, stage, size * 0.025f);
}

void add(Game& g, SpriteDef d) { g.sprites.add(std::move(d)); }

}  // namespace

void register_tower_defense_art(Game& g) {
    // The enemy sprites have six frames, and the frame number goes straight in as the crack stage,
    // 0 to 5.
    SpriteDef e = centred("spr_td_enemy", 48, 48, 6, MaskShape::ellipse);
    e.paint = [](Canvas& c, int f) { spiky(c, 48, 8, f, 0.3f); };
    add(g, e);
    SpriteDef s = centred("spr_td_enemy_small", 30, 30, 6, MaskShape::ellipse);
    s.paint = [](Canvas& c, int f) { spiky(c, 30, 6, f, 0.32f); };
    add(g, s);
    SpriteDef b = centred("spr_td_enemy_big", 80, 80, 6, MaskShape::ellipse);
    b.paint = [](Canvas& c, int f) {
        spiky(c, 80, 12, f, 0.34f);
        c.ring(40, 40, 12, 3, grey(120));
    };
    add(g, b);
    SpriteDef j = centred("spr_td_enemy_jammer", 80, 80, 6, MaskShape::ellipse);
    j.paint = [](Canvas& c, int f) {
        spiky(c, 80, 5, f, 0.33f);
        // The aerial on top that sends the jam.
        c.line(40, 40, 40, 6, 4, grey(255));
        c.circle(40, 6, 5, grey(255));
    };
    add(g, j);
    SpriteDef bs = centred("spr_td_bubble_small", 34, 34, 6, MaskShape::ellipse);
    bs.paint = [](Canvas& c, int f) { bubble(c, 34, f); };
    add(g, bs);
    SpriteDef bb = centred("spr_td_bubble_big", 84, 84, 6, MaskShape::ellipse);
    bb.paint = [](Canvas& c, int f) {
        bubble(c, 84, f);
        c.circle(42, 42, 10, grey(255, 200));
    };
    add(g, bb);
    SpriteDef boss = centred("spr_td_enemy_boss", 150, 150, 6, MaskShape::ellipse);
    boss.paint = [](Canvas& c, int f) { spiky(c, 150, 16, f, 0.36f); };
    add(g, boss);
    // Frame 0 is a flat bar and frame 1 an open ellipse. It is a sprite of its own, apart from the
    // boss body and its damage frames.
    SpriteDef face = centred("spr_td_boss_face", 60, 30, 2);
    face.paint = [](Canvas& c, int f) {
        if (f == 0) c.line(10, 12, 50, 12, 5, grey(40));
        else c.ellipse(30, 15, 16, 12, grey(40));
    };
    add(g, face);
    // Two sets of four share this sprite: frames 0 to 3 are the body and 4 to 7 the glow. Frame f
    // and frame f + 4 show the same damage stage, so they belong together.
    SpriteDef core = centred("spr_td_core", 110, 110, 8, MaskShape::ellipse);
    core.paint = [](Canvas& c, int f) {
        const int stage = f % 4;
        if (f < 4) {
            c.circle(55, 55, 50, grey(235));
            c.ring(55, 55, 50, 5, grey(255));
            c.circle(55, 55, 30, grey(170));
            // Stages 0, 1, 2 and 3 are passed on as 0, 2, 3 and 4, which gives 0, 4, 6 and 8
            // cracks; the first damage is thus easy to see.
            cracks(c, 55, 55, 50, stage + (stage > 0 ? 1 : 0), 3);
        } else {
            // The glow: a bright heart that shrinks as the core breaks.
            const float r = 26.0f - stage * 5;
            // For stages 0 to 3 the radius is 26, 21, 16 and 11, with a brighter disc of half that
            // size inside.
            c.circle(55, 55, r, grey(255, 210));
            c.circle(55, 55, r * 0.5f, grey(255, 255));
        }
    };
    add(g, core);
    SpriteDef flare = centred("spr_td_flare", 200, 200, 1);
    flare.paint = [](Canvas& c, int) {
        // Ten faint discs overlap: all of them cover the centre but only the largest reaches the
        // rim, so the light fades outward without a gradient.
        for (int i = 10; i >= 1; --i) c.circle(100, 100, i * 10.0f, grey(255, 22));
    };
    add(g, flare);

    // The three turrets on their shared foot: a barrel, three short tubes, a long rifle.
    auto turret = [](const char* name, int kind) {
        SpriteDef t = centred(name, 60, 60, 1);
        // The origin on the bottom edge makes the turret's position its foot, and the swing in
        // draw() turns around that point.
        t.yorigin = 60;
        // The painter is kept in the sprite after this lambda has returned, so it holds its own
        // copy of kind.
        t.paint = [kind](Canvas& c, int) {
            c.round_rect(8, 40, 52, 60, 6, grey(210));
            c.circle(30, 34, 15, grey(255));
            if (kind == 0) c.rect(25, 4, 35, 30, grey(240));
            if (kind == 1)
                for (int i = -1; i <= 1; ++i) c.line(30, 30, 30 + i * 14, 8, 7, grey(240));
            if (kind == 2) {
                c.rect(27, 0, 33, 30, grey(245));
                c.circle(30, 12, 5, grey(180));
            }
        };
        return t;
    };
    add(g, turret("spr_td_turret_basic", 0));
    add(g, turret("spr_td_turret_spash", 1));
    add(g, turret("spr_td_turret_sniper", 2));
    // The parent kind needs an image too, because create() builds the sprite name from the kind's
    // name.
    add(g, turret("spr_td_turret_parent", 0));
    // Besides the shots, the turrets draw this disc as their foot.
    SpriteDef proj = centred("spr_td_projectile", 40, 40, 1, MaskShape::ellipse);
    proj.paint = [](Canvas& c, int) { c.circle(20, 20, 18, grey(255)); };
    add(g, proj);
    SpriteDef splash = centred("spr_td_splash_fx", 200, 200, 8);
    splash.paint = [](Canvas& c, int f) {
        // From frame 0 to 7 the ring grows from 30 to 100, the edge of the image, while its width
        // falls from 10 to 3 and its alpha from 255 to 59.
        const float r = 30 + f * 10.0f;
        c.ring(100, 100, r, 10 - f, grey(255, 255 - f * 28));
        for (int i = 0; i < 8; ++i) {
            const float a = i * pi_f / 4;
            c.circle(100 + std::cos(a) * r * 0.8f, 100 + std::sin(a) * r * 0.8f, 6 - f * 0.6f, grey(255, 230 - f * 25));
        }
    };
    add(g, splash);
    SpriteDef warn = centred("spr_td_warning", 100, 100, 1);
    warn.paint = [](Canvas& c, int) {
        c.ring(50, 50, 44, 6, grey(255));
        c.triangle(50, 18, 24, 72, 76, 72, grey(255));
        c.rect(47, 34, 53, 58, grey(60));
        c.rect(47, 62, 53, 68, grey(60));
    };
    add(g, warn);
    SpriteDef money = centred("spr_td_money", 30, 30, 1, MaskShape::ellipse);
    money.paint = [](Canvas& c, int) {
        c.circle(15, 15, 13, grey(255));
        c.ring(15, 15, 9, 2, grey(170));
    };
    add(g, money);
    SpriteDef range = centred("spr_td_range", 500, 500, 1);
    range.paint = [](Canvas& c, int) { c.circle(250, 250, 248, grey(255)); };
    add(g, range);
    SpriteDef jam = centred("spr_td_jam_overlay", 90, 90, 4);
    jam.paint = [](Canvas& c, int f) {
        for (int i = 0; i < 3; ++i) {
            // The arms stand 120 degrees apart and turn 30 per frame. A fifth frame would look
            // like the first, so the four loop without a jump.
            const float a = (f * 30 + i * 120) * pi_f / 180;
            c.line(45 + std::cos(a) * 20, 45 + std::sin(a) * 20, 45 + std::cos(a + 0.5f) * 40,
                   45 + std::sin(a + 0.5f) * 40, 3, grey(255, 200));
        }
    };
    add(g, jam);
    SpriteDef console = centred("spr_td_console", 60, 80, 1);
    // The origin is on the floor like the turrets', so a turret put at a console's position stands
    // on the same spot.
    console.yorigin = 80;
    console.paint = [](Canvas& c, int) {
        c.round_rect(6, 0, 54, 50, 6, grey(230));
        c.rect(12, 6, 48, 40, grey(60));
        for (int i = 0; i < 3; ++i) c.rect(16, 11 + i * 9.0f, 40 - i * 6.0f, 15 + i * 9.0f, grey(255));
        c.rect(24, 50, 36, 80, grey(200));
    };
    add(g, console);

    Sounds& snd = g.sounds();
    auto sound = [&snd](const std::string& name, const Effect& k, uint64_t seed) {
        // The generator copies the effect and seed, so it does not depend on the references passed
        // in.
        snd.add_generated(name, [k, seed] { return synth_effect(k, seed); });
    };
    // The four pops use one effect and differ only in their seed, 4601 to 4604.
    for (int i = 1; i <= 4; ++i) sound("snd_td_plop_" + std::to_string(i), player_sounds::bubble_pop, 4600 + i);
    sound("snd_td_jam", element_sounds::laser, 4610);
    sound("snd_td_turret_fire", core_sounds::click, 4611);
    sound("snd_td_turret_switch", core_sounds::click, 4612);
    sound("snd_td_core_hum", element_sounds::laser_hum, 4613);
}

}  // namespace vk
