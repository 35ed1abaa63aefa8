// The story fuses, the after-secret fuses and the false wall before the fuse box.
#include "world/fuses.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/globals.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "voice/voice_player.hpp"
#include "world/hats.hpp"
#include "world/story_sounds.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0;

// 60 x 180 from the top-left: frame 0 a whole cartridge with its glass, frame 1 blown.
void paint_fuse(Canvas& c, int frame) {
    c.rect(10, 0, 50, 24, grey(150));
    c.rect(10, 156, 50, 180, grey(150));
    c.round_rect(4, 20, 56, 160, 10, grey(frame == 0 ? 235 : 110));
    c.rect(14, 30, 46, 150, grey(frame == 0 ? 70 : 40));
    if (frame == 0) {
        c.line(30, 30, 30, 150, 4, grey(255));
    } else {
        c.line(30, 30, 26, 80, 3, grey(200));
        c.line(30, 150, 35, 105, 3, grey(200));
        c.circle(28, 92, 6, grey(20));
    }
}

// The flowing current inside the glass.
void paint_overlay(Canvas& c, int) {
    for (int k = 0; k < 6; ++k) {
        // The six strokes start at y 34 to 134 and fall by 8, so the last ends at 142 and the
        // current stays inside the dark window from 30 to 150.
        const float y = 34 + k * 20.0f;
        c.line(18, y, 42, y + 8, 3, grey(255, 200));
    }
}

// 60 x 60 centred: 0 a bulb, 1 spikes with a limit bar, 2 a warning triangle, 3 a speech bubble.
void paint_sign(Canvas& c, int frame) {
    switch (frame) {
    case 0:
        c.circle(30, 24, 16, grey(255));
        c.rect(23, 38, 37, 50, grey(255));
        c.rect(25, 52, 35, 56, grey(255));
        break;
    case 1:
        for (int k = 0; k < 3; ++k) c.triangle(8 + k * 16, 50, 24 + k * 16, 50, 16 + k * 16, 20, grey(255));
        c.rect(4, 10, 56, 14, grey(255));
        break;
    case 2:
        c.triangle(30, 4, 56, 54, 4, 54, grey(255));
        c.rect(27, 20, 33, 40, grey(0, 0));
        c.triangle(30, 14, 48, 48, 12, 48, grey(40));
        c.rect(27, 22, 33, 38, grey(255));
        c.rect(27, 41, 33, 45, grey(255));
        break;
    case 3:
        c.round_rect(4, 6, 56, 42, 12, grey(255));
        c.triangle(14, 40, 28, 40, 10, 56, grey(255));
        break;
    default: break;
    }
}

// The painted false wall: a plain wall cell, tinted by the wall colour.
void paint_false_wall(Canvas& c, int) { c.rect(0, 0, 60, 60, grey(255)); }

// The pointer to member lets one helper read whichever palette colour the caller names. In a room
// without a levelstyler the caller's fallback stands in.
uint32_t palette_or(Game& g, uint32_t levelstyler::*field, uint32_t fallback) {
    if (const levelstyler* s = find_levelstyler(g)) return s->*field;
    return fallback;
}

// a: a triangle wave of period 120 draws, 0..1.
double wave(double time) { return std::abs(std::fmod(time, 120.0) - 60) / 60; }

}  // namespace

// ---------------------------------------------------------------- family

fuse_parent::fuse_parent() {
    // The two frames are states, not an animation, so the frame must stay where tint_and_fade puts
    // it.
    image_speed = 0;
    depth = 20;
    image_blend = black;
}

void fuse_parent::create() {
    sprite_index = game().sprites.find("spr_fuse");
    // A null flag leaves `active` at its default. The flag is copied here and not read again,
    // which is why user(0) has to clear both.
    if (bool* f = flag()) active = *f;
}

// Shared by both step methods. Once broken, the colour moves from the snail's to the traps' by a
// tenth per step; a fuse created broken starts at redfade 0 too, so it makes the same fade in its
// first steps.
void fuse_parent::tint_and_fade() {
    Game& g = game();
    if (!active) {
        image_index = 1;
        redfade = std::min(1.0, redfade + 0.1);
    }
    fuse_colour = merge_colour(palette_or(g, &levelstyler::col_snail, snail_palette(g).col_snail),
                               palette_or(g, &levelstyler::col_traps, 0x3030FF), redfade);
}

void fuse_parent::step() {
    tint_and_fade();
    double d = 1000;
    // The distance is taken to the middle of the 60 x 180 sprite. With no player it stays 1000,
    // which gives the faintest look.
    if (const player* p = find_player(game())) d = std::hypot(p->x - (x + 30), p->y - (y + 90));
    // Opacity runs from 0.2 at 1000 px or more to 1 at the centre; at 500 px it is 0.2 + 0.8 * 0.5
    // = 0.6.
    image_alpha = 0.2 + 0.8 * std::clamp((1000 - d) / 1000, 0.0, 1.0);
}

void fuse_parent::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // The clock advances per draw, not per step, so the pulse follows the drawing rate.
    time += 1;
    const double a = wave(time);
    const uint32_t snail = palette_or(g, &levelstyler::col_snail, snail_palette(g).col_snail);
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, fuse_colour, image_alpha);
    // The offset and the scale belong together and keep the current centred on y + 90. At a = 0 it
    // begins at y + 18 and is 144 px high, so its middle is 18 + 72 = 90; at a = 1 it fills the
    // full 180.
    if (active)
        d.sprite_ext(g.sprites.find("spr_fuse_overlay"), 0, x, y + 18 * (1 - a), 1, 0.8 + 0.2 * a, 0,
                     merge_colour(snail, white, fx_range(g, 0.5, 1)), image_alpha);
    // The sign is drawn opaque and darkened towards black by the fuse's alpha, so from afar it
    // turns dark instead of see-through.
    d.sprite_ext(g.sprites.find("spr_fuse_signs"), sign(), x + 30, y - 60, 1, 1, 0,
                 merge_colour(black, fuse_colour, image_alpha), 1);
    if (active) {
        const SpriteId flare = g.sprites.find("spr_flare");
        if (flare != no_sprite) {
            // Additive blending lets the flare brighten what lies below. It must go back to normal
            // afterwards, or later drawing would be added as well.
            d.set_blend_mode(BlendMode::add);
            d.sprite_ext(flare, 0, x + 30, y + 90, 1.5, 1.5, 0, snail, 0.2 * image_alpha);
            d.set_blend_mode(BlendMode::normal);
        }
    }
}

void fuse_parent::user(int n) {
    // The test on `active` makes breaking happen once: a second call neither clears the flag again
    // nor repeats on_broken.
    if (n != 0 || !active) return;
    // Must come before on_broken, because the after-secret fuses count the active ones there and
    // this fuse may not count itself.
    active = false;
    if (bool* f = flag()) *f = false;
    on_broken();
}

void fuse_parent::touch(Instance&) {
    Game& g = game();
    player* p = find_player(g);
    // -1 in `dead` and `victory` means that neither has happened. Without these tests a snail
    // still overlapping the fuse could be killed again.
    if (!active || !p || p->dead != -1 || p->victory != -1) return;
    g.state<Globals>().last_death_by = kind();
    // The burst points away from the middle of the fuse: 0 when the snail is right of x + 30,
    // otherwise 180, which includes standing exactly on it.
    player_death(*p, p->x > x + 30 ? 0 : 180, 75);
    play_fx(g, story_sounds::fuse_break, 0.5, fx_range(g, 0.8, 1.2));
    user(0);
}

// The flags live in the shared Globals, so a broken state outlasts the instance and is found again
// by create() in a later room.
bool* fuse_light::flag() { return &game().state<Globals>().save_fuse_lights; }
bool* fuse_spike_limits::flag() { return &game().state<Globals>().save_fuse_spike_limits; }
bool* fuse_spike_warnings::flag() { return &game().state<Globals>().save_fuse_spike_warnings; }
bool* fuse_voice::flag() { return &game().state<Globals>().save_fuse_ai_voice; }

// ---------------------------------------------------------------- after the secret

void fuse_aftersecret::create() {
    fuse_parent::create();
    const Globals& gl = game().state<Globals>();
    // These fuses have no flag, so this line alone decides how they start. One broken by touch is
    // whole again when created anew, unless the heart is worn or fixed by then.
    active = !(gl.save_equipped_hat == hat_heart || gl.save_heart_fixed);
}

// Replaces the parent's step to drop the fading by distance, but still needs tint_and_fade for the
// blown frame and the red colour.
void fuse_aftersecret::step() {
    tint_and_fade();
    image_alpha = 1;
}

void fuse_aftersecret::draw() {
    Game& g = game();
    Draw& d = g.draw();
    time += 1;
    const double a = wave(time);
    const uint32_t snail = palette_or(g, &levelstyler::col_snail, snail_palette(g).col_snail);
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, fuse_colour, 1);
    if (!active) return;
    // Brings the angle into 0 up to 360 so that equal turns compare equal: -270 becomes -270 + 360
    // = 90.
    const double ang = std::fmod(std::fmod(image_angle, 360.0) + 360, 360.0);
    double ox, oy, fx, fy;
    // The current shrinks along the length of the fuse, so its offset goes into y when upright and
    // into x when turned. Other angles return before the overlay and the flare.
    if (ang == 0) {
        ox = x, oy = y + 18 * (1 - a), fx = x + 30, fy = y + 90;
    } else if (ang == 90) {
        ox = x + 18 * (1 - a), oy = y, fx = x + 90, fy = y + 30;
    } else {
        return;
    }
    d.sprite_ext(g.sprites.find("spr_fuse_overlay"), 0, ox, oy, 1, 0.8 + 0.2 * a, image_angle,
                 merge_colour(snail, white, fx_range(g, 0.5, 1)), 1);
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare != no_sprite) {
        d.set_blend_mode(BlendMode::add);
        d.sprite_ext(flare, 0, fx, fy, 1.5, 1.5, 0, snail, 0.2);
        d.set_blend_mode(BlendMode::normal);
    }
}

void fuse_aftersecret::touch(Instance&) {
    Game& g = game();
    player* p = find_player(g);
    if (!active || !p || p->dead != -1 || p->victory != -1) return;
    Globals& gl = g.state<Globals>();
    // The angle is recorded besides the kind because these fuses can stand or lie. Both are set
    // before player_death runs.
    gl.last_death_by = kind();
    gl.last_death_by_image_anlge = image_angle;
    player_death(*p, p->direction() + 180, 75);
    user(0);
}

int active_aftersecret_fuses(Game& g) {
    int n = 0;
    // The cast relies on the kind "fuse_aftersecret" being registered with this very class in
    // register_fuses.
    each_named(g, "fuse_aftersecret", [&n](Instance& f) { n += static_cast<fuse_aftersecret&>(f).active ? 1 : 0; });
    return n;
}

void fuse_aftersecret::on_broken() {
    Game& g = game();
    // This fuse is already inactive here. With three whole fuses the first break therefore gives
    // 2, the next 1 and the last 0; a count above 2 does nothing.
    const int left = active_aftersecret_fuses(g);
    if (left == 2) {
        aivl_play_interrupt(g, "secafboss_break_fuse_01", 3);
    } else if (left == 1) {
        // Only the bottom fuse, far below, earns the line for one remaining.
        Instance* last = nullptr;
        each_named(g, "fuse_aftersecret", [&last](Instance& f) {
            if (static_cast<fuse_aftersecret&>(f).active) last = &f;
        });
        if (last && last->y > 5300) aivl_play_interrupt(g, "secafboss_break_fuse_02", 3);
    } else if (left == 0) {
        aivl_play_interrupt(g, "secafboss_break_fuse_03", 3);
        each_named(g, "manual_door", [](Instance& d) { set_field(d, "open", true); });
        destroy_all_named(g, "aivlt_secafboss_02");
    }
}

// ---------------------------------------------------------------- the hidden passage

secret_way_to_fuse_box::secret_way_to_fuse_box() {
    image_speed = 0;
    depth = 290;
}

void secret_way_to_fuse_box::create() { sprite_index = game().sprites.find("spr_secret_way_wall"); }

void secret_way_to_fuse_box::step() {
    Game& g = game();
    const player* p = find_player(g);
    // Waits while there is no player or the snail is still at x 1800 or left of it.
    if (!p || p->x <= 1800) return;
    Instance* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    each_named(g, "light_stripe", [&](Instance& s) {
        const double d = std::hypot(s.x - x, s.y - y);
        // The strict comparison keeps the first of two lights at equal distance, and the infinite
        // start lets the first light win whatever its distance.
        if (d < best) {
            best = d;
            nearest = &s;
        }
    });
    // The light is removed after the search has ended, not during the walk over the instances. A
    // room without lights leaves `nearest` null, and the wall still goes.
    if (nearest) nearest->instance_destroy();
    play_fx(g, "snd_text_typing", 0.1, 7);
    instance_destroy();
}

void secret_way_to_fuse_box::draw() {
    Game& g = game();
    g.draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0,
                        palette_or(g, &levelstyler::col_wall, 0x303030), 1);
}

void register_fuses(Game& g) {
    SpriteDef f = sprite("spr_fuse", 60, 180, 0, 0, 2);
    f.paint = paint_fuse;
    // The box lies 2 px inside the painted tube (4 to 56 by 20 to 160), so brushing the outer ends
    // of the metal caps does not count as a touch.
    f.bbox_left = 6;
    f.bbox_top = 22;
    f.bbox_right = 54;
    f.bbox_bottom = 158;
    g.sprites.add(std::move(f));
    SpriteDef o = sprite("spr_fuse_overlay", 60, 180, 0, 0);
    o.paint = paint_overlay;
    g.sprites.add(std::move(o));
    SpriteDef s = sprite("spr_fuse_signs", 60, 60, 30, 30, 4);
    s.paint = paint_sign;
    g.sprites.add(std::move(s));
    SpriteDef w = sprite("spr_secret_way_wall", 60, 60, 0, 0);
    w.paint = paint_false_wall;
    g.sprites.add(std::move(w));

    auto& k = g.kinds;
    k.add<fuse_parent>("fuse_parent");
    k.field("active", &fuse_parent::active);
    k.field("redfade", &fuse_parent::redfade);
    k.add<fuse_light, fuse_parent>("fuse_light");
    k.add<fuse_spike_limits, fuse_parent>("fuse_spike_limits");
    k.add<fuse_spike_warnings, fuse_parent>("fuse_spike_warnings");
    k.add<fuse_voice, fuse_parent>("fuse_voice");
    k.add<fuse_aftersecret, fuse_parent>("fuse_aftersecret");
    k.add<secret_way_to_fuse_box>("secret_way_to_fuse_box");
    // One handler on the parent kind serves the whole family, since `touch` is virtual and reaches
    // the after-secret version. It is added only if the player kind has an id by now, so the
    // player has to be registered first.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<fuse_parent>(), pk,
                       [](Instance& f, Instance& p) { static_cast<fuse_parent&>(f).touch(p); });
}

}  // namespace vk
