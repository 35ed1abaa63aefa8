// The images and sounds of the beat and chase bosses: the dance boss's head, limbs, eyes and mouth
// with their broken pieces, the missile and the drone; the mother squid, its tentacle segments
// with four damage frames, and the ink. Painted in greys and white and tinted by the
// instance's blend colour, so white shows the palette's trap colour in full.
#include <cmath>
#include <string>

#include "ai/ai_sounds.hpp"
#include "core/core_sounds.hpp"
#include "elements/element_sounds.hpp"
#include "minigames/dance_boss.hpp"
#include "minigames/water_boss.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player_sounds.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

namespace {

using namespace sprite_paint;

// The head: a rounded disco box with a ridge of studs and a visor line; frame 1 is its flat
// silhouette, laid over in white for the hit flash.
void paint_head(Canvas& c, int frame) {
    if (frame == 1) {
        c.round_rect(4, 4, 156, 116, 26, grey(255));
        return;
    }
    c.round_rect(4, 4, 156, 116, 26, grey(170));
    c.round_rect(10, 8, 150, 108, 22, grey(235));
    c.round_rect(18, 12, 120, 30, 8, grey(255));  // the light on its crown
    for (int i = 0; i < 6; ++i) c.circle(26 + i * 22.0f, 100, 4, grey(150));
    c.line(20, 62, 140, 62, 3, grey(190));
}

// A limb hangs from its joint at the top: an upper and a lower segment with a knee and a foot.
void paint_limb(Canvas& c, int frame) {
    const float bend = (frame - 1) * 5.0f;
    c.circle(17, 9, 9, grey(220));
    c.line(17, 9, 17 + bend, 66, 12, grey(235));
    c.circle(17 + bend, 66, 8, grey(200));
    c.line(17 + bend, 66, 17, 118, 10, grey(245));
    c.ellipse(17, 122, 14, 7, grey(255));
}

void paint_eye(Canvas& c, int frame) {
    c.ellipse(20, 20, 18, 16, grey(255));
    const float px = 20 + (frame % 2 ? 5.0f : -5.0f), py = 20 + (frame / 2 ? 4.0f : -3.0f);
    c.circle(px, py, 7, grey(20));
    c.circle(px - 2, py - 2, 2, grey(255));
}

// The mouth's five moods: a dot at rest, an open grin once the fight starts, then wider and
// toothier with every phase.
void paint_mouth(Canvas& c, int frame) {
    switch (frame) {
    case 0: c.ellipse(40, 20, 10, 4, grey(40)); break;
    case 1: c.ellipse(40, 18, 24, 10, grey(40)); break;
    case 2:
        c.ellipse(40, 18, 30, 13, grey(40));
        c.ellipse(40, 26, 16, 5, grey(200));
        break;
    case 3:
        c.ellipse(40, 20, 34, 16, grey(40));
        for (int i = 0; i < 5; ++i) c.triangle(14 + i * 13.0f, 8, 22 + i * 13.0f, 8, 18 + i * 13.0f, 16, grey(255));
        break;
    default:
        c.ellipse(40, 20, 38, 18, grey(30));
        for (int i = 0; i < 6; ++i) {
            c.triangle(10 + i * 11.0f, 6, 19 + i * 11.0f, 6, 14.5f + i * 11.0f, 15, grey(255));
            c.triangle(10 + i * 11.0f, 34, 19 + i * 11.0f, 34, 14.5f + i * 11.0f, 26, grey(255));
        }
        break;
    }
}

void paint_cracked(Canvas& c, int w, int h, int seed) {
    for (int i = 0; i < 5; ++i) {
        const float a = seed * 0.9f + i * 1.3f;
        c.line(w / 2.0f, h / 2.0f, w / 2.0f + std::cos(a) * w * 0.45f, h / 2.0f + std::sin(a) * h * 0.45f, 3, grey(90));
    }
}

// The mother squid seen from the side, facing up before it is turned: a long mantle with fins
// at its tip; frame 1 is the darker mantle drawn behind it.
void paint_squid(Canvas& c, int frame) {
    const int shade = frame == 0 ? 235 : 170;
    c.ellipse(110, 150, 80, 140, grey(shade));
    c.triangle(30, 40, 110, 0, 110, 120, grey(shade - 20));
    c.triangle(190, 40, 110, 0, 110, 120, grey(shade - 20));
    if (frame == 0) {
        c.ellipse(80, 120, 22, 60, grey(255));
        for (int i = 0; i < 6; ++i) c.circle(140 - i * 4.0f, 90 + i * 30.0f, 7, grey(200));
    }
}

// A tentacle segment from its joint at the left to its tip at the right, with suckers that
// darken and cracks that open over four damage frames.
void paint_tentacle(Canvas& c, int frame) {
    c.triangle(0, 6, 0, 44, 168, 25, grey(235));
    c.ellipse(8, 25, 10, 19, grey(245));
    for (int i = 0; i < 5; ++i) c.circle(24 + i * 28.0f, 31 - i * 1.2f, 4.5f - i * 0.6f, grey(200 - frame * 30));
    for (int i = 0; i < frame * 2; ++i) c.line(30 + i * 18.0f, 12 + (i % 2) * 6.0f, 42 + i * 18.0f, 30, 2, grey(90));
}

}  // namespace

void register_water_boss_art(Game& g) {
    SpriteDef squid = centred("spr_waterboss", 220, 300, 2, MaskShape::ellipse);
    squid.bbox_left = 40;
    squid.bbox_right = 180;
    squid.bbox_top = 20;
    squid.bbox_bottom = 290;
    squid.paint = paint_squid;
    g.sprites.add(squid);
    SpriteDef eye = centred("spr_waterboss_eye", 36, 36, 2, MaskShape::ellipse);
    eye.paint = [](Canvas& c, int f) {
        if (f == 0) c.circle(18, 18, 16, grey(255));
        else c.circle(18, 18, 8, grey(255));
    };
    g.sprites.add(eye);
    SpriteDef seg;
    seg.name = "spr_tentacle";
    seg.width = 170;
    seg.height = 50;
    seg.xorigin = 0;
    seg.yorigin = 25;
    seg.frames = 4;
    seg.bbox_left = 0;
    seg.bbox_right = 160;
    seg.bbox_top = 10;
    seg.bbox_bottom = 40;
    seg.paint = paint_tentacle;
    g.sprites.add(seg);
    SpriteDef cloud = centred("spr_ink", 120, 120, 1, MaskShape::ellipse);
    cloud.paint = [](Canvas& c, int) {
        for (int i = 0; i < 7; ++i) {
            const float a = i * 0.9f;
            c.circle(60 + std::cos(a) * 26, 60 + std::sin(a) * 22, 30 - i * 1.5f, grey(255, 200));
        }
        c.circle(60, 60, 34, grey(255));
    };
    g.sprites.add(cloud);
    Sounds& s = g.sounds();
    s.add_generated("snd_waterboss_voice", [] { return synth_effect(player_sounds::hum, 4404); });
}

void register_dance_boss_art(Game& g) {
    SpriteDef head = centred("spr_danceboss_head", 160, 120, 2);
    head.paint = paint_head;
    g.sprites.add(head);
    SpriteDef head_broken = centred("spr_danceboss_head_broken", 80, 60, 4);
    head_broken.paint = [](Canvas& c, int f) {
        c.round_rect(6, 6, 74, 54, 12, grey(220));
        paint_cracked(c, 80, 60, f);
    };
    g.sprites.add(head_broken);

    SpriteDef limb;
    limb.name = "spr_danceboss_leg";
    limb.width = 34;
    limb.height = 130;
    limb.xorigin = 17;
    limb.yorigin = 9;
    limb.frames = 3;
    limb.bbox_left = 8;
    limb.bbox_right = 26;
    limb.bbox_top = 4;
    limb.bbox_bottom = 128;
    limb.paint = paint_limb;
    g.sprites.add(limb);
    SpriteDef limb_broken = centred("spr_danceboss_leg_broken", 34, 64, 3);
    limb_broken.paint = [](Canvas& c, int f) {
        c.line(17, 6, 17 + (f - 1) * 4.0f, 58, 10, grey(235));
        paint_cracked(c, 34, 64, f + 2);
    };
    g.sprites.add(limb_broken);

    SpriteDef eye = centred("spr_danceboss_eyes", 40, 40, 4, MaskShape::ellipse);
    eye.paint = paint_eye;
    g.sprites.add(eye);
    SpriteDef mouth = centred("spr_danceboss_mouth", 80, 40, 5);
    mouth.paint = paint_mouth;
    g.sprites.add(mouth);

    SpriteDef missile_s = centred("spr_dance_missile", 36, 18, 1);
    missile_s.paint = [](Canvas& c, int) {
        c.ellipse(20, 9, 14, 6, grey(255));
        c.triangle(2, 2, 10, 9, 2, 16, grey(200));
        c.circle(28, 9, 3, grey(120));
    };
    g.sprites.add(missile_s);
    SpriteDef drone = centred("spr_dance_drone", 64, 40, 1);
    drone.paint = [](Canvas& c, int) {
        c.ellipse(32, 24, 20, 12, grey(235));
        c.rect(6, 8, 58, 12, grey(255));
        c.circle(32, 24, 5, grey(60));
    };
    g.sprites.add(drone);

    SpriteDef zone;
    zone.name = "spr_danceboss_zone";
    zone.width = zone.height = 60;
    g.sprites.add(zone);

    Sounds& s = g.sounds();
    auto add = [&s](const std::string& name, const Effect& k, uint64_t seed) {
        s.add_generated(name, [k, seed] { return synth_effect(k, seed); });
    };
    add("snd_danceboss_jump_1", player_sounds::jump, 4401);
    add("snd_danceboss_jump_2", element_sounds::bounce, 4402);
    add("snd_danceboss_kopter", element_sounds::laser_hum, 4403);
}

}  // namespace vk
