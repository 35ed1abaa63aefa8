/*
 * Implements the things that move or carry the snail: conveyor belts, bubbles, underwater
 * currents, uplifter and speedbooster pads, plus the tinted water plane. register_movement_gadgets
 * is the entry point: it adds the sprites, the kinds and their named fields, the pads' collision
 * handlers and the hook through which the styler refreshes the belts. The sprites are painted
 * mainly in white, so each object's image_blend decides its colour. Several objects finish their
 * setup in alarm 0, a frame after creation, when the rest of the room can be examined. Pads split
 * their work: step decides whether a pad is ready and touch uses it up.
 */
#include "elements/movement_gadgets.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

bool community_level(Game& g) { return exists_named(g, "in_community_level"); }

// All belts share one direction. A direction of zero counts as left.
SpriteId belt_sprite(Game& g) {
    return g.sprites.find(g.state<Globals>().conveyor_belt_direction > 0 ? "spr_conveyor_belt_r"
                                                                          : "spr_conveyor_belt_l");
}

}  // namespace

// ---------------------------------------------------------------- conveyors

double conveyor_belt_image_speed(Game& g) {
    return 12 * g.state<Globals>().conveyor_belt_speed / 8 * g.frame_rate() / 60;
}

// Speed, colour and sprite are worked out once and then given to every belt, so the belts cannot
// disagree. Endings take the colour only, as they have no direction or animation.
void update_conveyor_visuals(Game& g) {
    const double fps = conveyor_belt_image_speed(g);
    g.state<ConveyorGlobals>().conveyor_belt_image_speed = fps;
    const uint32_t col = snail_palette(g).col_conveyor_belts;
    const SpriteId spr = belt_sprite(g);
    g.each<conveyor_belt>([&](conveyor_belt& b) {
        // Frames per second at the room speed, as frames per frame.
        b.image_speed = fps / g.frame_rate();
        b.sprite_index = spr;
        b.image_blend = col;
    });
    g.each<conveyor_belt_ending>([col](conveyor_belt_ending& e) { e.image_blend = col; });
}

void conveyor_belt::create() {
    Game& g = game();
    sprite_index = belt_sprite(g);
    image_blend = 0;
    alarm[0] = 1;
    image_speed = 0;
    // The first belt creates the shared sound handler, and later belts find it and leave it alone.
    if (!exists_named(g, "conveyor_belt_sound_handler")) create_named(g, "conveyor_belt_sound_handler", 0, 0, "Fx");
}

// Closes the open sides of a belt run. It waits for the alarm so that neighbours created after
// this belt are already there to be found. A lone belt in the open gets two endings, while in a
// row of three only the outer sides get one.
void conveyor_belt::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    Collision& col = g.collision();
    image_blend = snail_palette(g).col_conveyor_belts;
    image_speed = conveyor_belt_image_speed(g) / g.frame_rate();
    const bool editor = community_level(g);
    // Ordinary belts are lowered by 9 px at the end of this method, and editor belts stay where
    // they are. The offset cancels the 9 in make_end for editor levels, so an ending lines up with
    // its belt in both cases.
    const double offset = editor ? -9 : 0;
    const KindId belt = g.kinds.id_of<conveyor_belt>();
    const KindId end = g.kinds.id_of<conveyor_belt_ending>();
    LayerId l = layer;
    auto make_end = [&](double ex, double xs) {
        Instance* e = g.create_kind(end, ex, y + 9 + offset, l, depth, l >= 0);
        if (!e) return;
        e->sprite_index = g.sprites.find("spr_conveyor_belt_ending");
        e->image_xscale = xs;
        e->image_blend = image_blend;
    };
    // A side gets an ending only if no belt adjoins it and no solid blocks it. The left one is
    // placed at x and mirrored.
    if (!col.place_meeting(*this, x + 10, y, belt) && col.place_free(*this, x + 10, y + offset)) make_end(x + 60, 1);
    if (!col.place_meeting(*this, x - 10, y, belt) && col.place_free(*this, x - 10, y + offset)) make_end(x, -1);
    // Lowering comes last because the tests and ending heights above use the original y. A
    // neighbour already lowered is still found, as the 20-px tall masks overlap despite the 9-px
    // difference.
    if (!editor) y += 9;
}

// ---------------------------------------------------------------- bubbles

void bubble::create() {
    sprite_index = game().sprites.find("spr_bubble");
    image_speed = 0;
    collectedFx = 0;
    cooldown = -1;
    // A random phase keeps bubbles from bobbing together. It comes from the effects generator, so
    // play random numbers are not used up.
    time = game().fx_rng.random(10000);
    alarm[0] = 1;
}

void bubble::on_alarm(int n) {
    if (n == 0) image_blend = snail_palette(game()).col_bubbles;
}

void bubble::step() {
    // From a value of 1 the bubble starts at size 0 and is back to about half after 23 steps,
    // quickly at first and then ever more slowly.
    collectedFx *= 0.97;
    cooldown -= 1;
    // The shape shrinks with the drawing, so a just-emptied bubble is small and regrows.
    image_xscale = 1 - collectedFx;
    image_yscale = 1 - collectedFx;
    // The bobbing clock (drawing only reads it).
    time += 1;
}

void bubble::draw() {
    // The stretch runs a quarter cycle ahead of the bobbing: the bubble is widest halfway down (s
    // = 1.075) and round at the lowest and highest points. A full cycle takes about 88 frames.
    // Only the drawing bobs; y itself stays put for collisions.
    const double s = 1 + 0.075 * std::sin(time / 14 + 3.14159265358979323846 / 2);
    game().draw().sprite_ext(sprite_index, 0, x, y + 10 * std::sin(time / 14), image_xscale * s, image_yscale / s, 0,
                             image_blend, 1);
}

void bubble_spawner::step() {
    // Tested every step, so the bubble also appears when the level is reached while the room is
    // running. The spawner then removes itself, which limits it to one bubble.
    if (game().state<Globals>().save_anger_game_level < unlock_at_level) return;
    create_named(game(), "bubble", x, y, "MiniGames");
    instance_destroy();
}

// ---------------------------------------------------------------- currents

void underwater_current::create() {
    sprite_index = game().sprites.find("spr_underwater_current");
    alarm[0] = 1;
    in_dark_lvl = false;
    image_speed = 0.25;
    // A random whole frame keeps neighbouring currents from animating in step.
    image_index = std::floor(game().fx_rng.random(10000));
}

void underwater_current::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = snail_palette(g).col_underw_currents;
    // Currents exist only in underwater rooms. The return matters, since the lines below would
    // otherwise make a destroyed instance visible.
    if (!underwater_global(g)) {
        instance_destroy();
        return;
    }
    visible = true;
    // Looked up once and kept, so step does not search for it each frame. A dark_level that
    // appears later goes unnoticed.
    in_dark_lvl = exists_named(g, "dark_level");
}

void underwater_current::step() {
    if (!in_dark_lvl) return;
    // In dark levels the opacity falls with distance: 300 px gives 0.75, and 1200 px or more gives
    // 0. Without a player it keeps its last value.
    if (player* p = find_player(game()))
        image_alpha = std::clamp((1200 - std::hypot(p->x - x, p->y - y)) / 1200, 0.0, 1.0);
}

// ---------------------------------------------------------------- pads

void movement_pad::create() {
    sprite_index = game().sprites.find(sprite_name());
    image_alpha = 0.7;
    image_speed = 0;
    visible = false;
    was_visible_ = false;
}

// Visibility doubles as the ready flag, since both touch methods refuse a hidden pad. After a use,
// cooldown holds the pad hidden: a value of 60 brings it back on the 60th step. Community levels
// ignore the unlock level.
void movement_pad::step() {
    Game& g = game();
    cooldown -= 1;
    const bool unlocked =
        g.state<Globals>().save_anger_game_level >= unlock_at_level || community_level(g);
    if (cooldown <= 0 && unlocked) {
        visible = true;
        // The colour is fetched when the pad reappears. Only a disco styler, which changes colours
        // during play, makes it worth fetching every step.
        if (!was_visible_ || exists_named(g, "levelstyler_disco")) image_blend = snail_palette(g).col_wall_outline;
    } else {
        visible = false;
    }
    was_visible_ = visible;
    // Mirrored by the side the player is on; right on top of it the pad keeps its facing.
    if (player* p = find_player(g)) {
        double d = x - p->x;
        if (d != 0) image_xscale = d > 0 ? 1 : -1;
    }
}

// Needs jump to be held, so merely crossing the pad does not use it up.
void uplifter::touch(Instance& who) {
    Game& g = game();
    if (!visible || !g.state<Globals>().input_jump) return;
    player& p = static_cast<player&>(who);
    // Up is negative, so min only ever strengthens the rise: falling at 10 becomes -30, while a
    // snail already rising at -35 keeps that speed.
    p.vspeed = std::min(p.vspeed, p.underwater ? -20.0 : -30.0);
    p.airjumps = 1;
    // Extends the grace period to at least 20 without shortening a longer one.
    if (p.speedboosted) p.speedboosted_grace_period = std::max(p.speedboosted_grace_period, 20.0);
    play_fx(g, "snd_spike_rise", 0.4, fx_range(g, 0.8, 1.2));
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = image_blend;
    f.scale = 0.2;
    spawn_flare(g, f);
    cooldown = s_cooldown;
}

void speedbooster::touch(Instance& who) {
    Game& g = game();
    player& p = static_cast<player&>(who);
    // Used up only when it boosts.
    if (!visible || p.speedboosted || std::fabs(p.hspeed) <= 2) return;
    p.speedboosted = true;
    play_fx(g, "snd_laser", 0.45, fx_range(g, 0.8, 1.3));
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = image_blend;
    f.scale = 0.4;
    spawn_flare(g, f);
    cooldown = s_cooldown;
}

// ---------------------------------------------------------------- water plane

void water_plane::create() {
    sprite_index = game().sprites.find("spr_water_plane");
    image_blend = 0;
    image_alpha = 0.5;
}

void water_plane::step() {
    // Rebuilt from the wall colour every step, so the water follows palette changes. The first
    // step replaces the black set in create.
    uint32_t c = merge_colour(snail_palette(game()).col_wall, 0x000000, 0.5);
    image_blend = merge_colour(c, 0x008000, 0.2);
}

void water_plane::draw() { draw_self(); }

// ---------------------------------------------------------------- registration

namespace {

constexpr uint32_t white = 0xFFFFFFFF;

void register_gadget_sprites(Game& g) {
    // One sprite stands for the whole set: if it is present, nothing here is added again. A new
    // sprite in this function is therefore skipped whenever the right-hand belt already exists.
    if (g.sprites.find("spr_conveyor_belt_r") != no_sprite) return;
    // Belts: a strip at the bottom of a 60-px cell (lowered 9 px into the floor by the belt), with
    // chevrons that run in the belt's direction over four frames. The mask is the strip and the
    // 11 px above the floor where a snail standing on it overlaps.
    for (int dir : {1, -1}) {
        SpriteDef b;
        b.name = dir > 0 ? "spr_conveyor_belt_r" : "spr_conveyor_belt_l";
        b.width = b.height = 60;
        b.frames = 4;
        b.bbox_top = 40;
        b.bbox_bottom = 59;
        // The direction is captured by value because the painter is stored in the sprite and can
        // run after the loop has ended.
        b.paint = [dir](Canvas& c, int frame) {
            c.round_rect(0, 42, 60, 60, 4, rgba(255, 255, 255, 150));
            c.rect(0, 42, 60, 45, white);
            c.rect(0, 57, 60, 60, white);
            for (int k = -1; k < 5; ++k) {
                // Integer division gives shifts of 0, 3, 7 and 11 px. The next would be 15,
                // exactly the chevron spacing, so the four frames loop without a visible jump.
                float cx = static_cast<float>(k * 15 + frame * 15 / 4 * dir) + 4;
                if (dir < 0) cx = 60 - cx;
                float tip = cx + 5.0f * dir;
                c.line(cx, 46, tip, 51, 2.5f, white);
                c.line(tip, 51, cx, 56, 2.5f, white);
            }
        };
        g.sprites.add(b);
    }
    SpriteDef end;
    end.name = "spr_conveyor_belt_ending";
    end.width = 16;
    end.height = 60;
    end.paint = [](Canvas& c, int) {
        // Starting at -10 puts the left corners outside the sprite. The side that meets the belt
        // is flat and only the outer end is rounded.
        c.round_rect(-10, 42, 14, 60, 8, white);
        c.circle(4, 51, 3, rgba(0, 0, 0, 120));
    };
    g.sprites.add(end);

    SpriteDef bub;
    bub.name = "spr_bubble";
    bub.width = bub.height = 90;
    // The origin is in the middle, so the shrinking and regrowing in bubble::step happen around
    // the centre. The elliptical mask leaves the square's corners out of collisions.
    bub.xorigin = bub.yorigin = 45;
    bub.mask = MaskShape::ellipse;
    bub.paint = [](Canvas& c, int) {
        c.circle(45, 45, 42, rgba(255, 255, 255, 40));
        c.ring(45, 45, 41, 3, white);
        c.circle(30, 28, 8, rgba(255, 255, 255, 170));
        c.circle(22, 42, 3.5f, rgba(255, 255, 255, 120));
    };
    g.sprites.add(bub);

    SpriteDef cur;
    cur.name = "spr_underwater_current";
    cur.width = cur.height = 60;
    cur.xorigin = cur.yorigin = 30;
    cur.frames = 8;
    cur.paint = [](Canvas& c, int frame) {
        c.rect(0, 0, 60, 60, rgba(255, 255, 255, 28));
        for (int row = 0; row < 3; ++row) {
            float y = 12.0f + row * 18;
            // Eight frames of 7.5 px make 60, the cell width, so the movement loops. The 20-px
            // shift per row staggers the three arrows.
            float x0 = std::fmod(static_cast<float>(frame) * 7.5f + row * 20, 60.0f) - 10;
            c.line(x0, y - 5, x0 + 8, y, 2, rgba(255, 255, 255, 170));
            c.line(x0 + 8, y, x0, y + 5, 2, rgba(255, 255, 255, 170));
        }
    };
    g.sprites.add(cur);

    SpriteDef up;
    up.name = "spr_uplifter";
    up.width = up.height = 60;
    up.xorigin = up.yorigin = 30;
    up.paint = [](Canvas& c, int) {
        c.round_rect(4, 44, 56, 60, 4, white);
        for (int k = 0; k < 3; ++k) {
            float y = 36.0f - k * 13;
            c.line(14, y + 8, 30, y - 4, 4, white);
            c.line(30, y - 4, 46, y + 8, 4, white);
        }
    };
    g.sprites.add(up);

    SpriteDef boost;
    boost.name = "spr_speedbooster";
    boost.width = boost.height = 60;
    boost.xorigin = boost.yorigin = 30;
    boost.paint = [](Canvas& c, int) {
        c.round_rect(2, 48, 58, 60, 4, white);
        for (int k = 0; k < 3; ++k) {
            float x = 10.0f + k * 15;
            c.line(x, 22, x + 12, 34, 4, white);
            c.line(x + 12, 34, x, 46, 4, white);
        }
    };
    g.sprites.add(boost);

    SpriteDef plane;
    plane.name = "spr_water_plane";
    plane.width = plane.height = 60;
    plane.paint = [](Canvas& c, int) { c.fill(white); };
    g.sprites.add(plane);
}

template <class Pad>
void register_pad(Game& g, const char* name) {
    g.kinds.add<Pad, movement_pad>(name);
    KindId pk = g.kinds.id_of<player>();
    // The handler is attached only if the player kind is already registered, so the player must be
    // registered before these gadgets or the pads will not react.
    if (pk != no_kind)
        g.kinds.on_collision(g.kinds.id_of<Pad>(), pk, [](Instance& pad, Instance& p) {
            // The casts here and in touch rely on the pair of kinds this handler is registered
            // for.
            static_cast<movement_pad&>(pad).touch(p);
        });
}

}  // namespace

void register_movement_gadgets(Game& g) {
    register_gadget_sprites(g);
    // The styler's beat flips the belts' shared direction; the belts then show it.
    g.state<StylingHooks>().update_conveyor_visuals = update_conveyor_visuals;
    g.kinds.add<conveyor_belt>("conveyor_belt");
    g.kinds.add<conveyor_belt_ending>("conveyor_belt_ending");
    g.kinds.add<bubble>("bubble");
    g.kinds.field("cooldown", &bubble::cooldown);
    g.kinds.field("collectedFx", &bubble::collectedFx);
    g.kinds.field("time", &bubble::time);
    g.kinds.add<bubble_spawner>("bubble_spawner");
    g.kinds.field("unlock_at_level", &bubble_spawner::unlock_at_level);
    g.kinds.add<underwater_current>("underwater_current");
    g.kinds.field("in_dark_lvl", &underwater_current::in_dark_lvl);
    // The base kind goes in before the two pads that name it as their parent. Its fields are
    // declared once here, on the members both pads inherit.
    g.kinds.add<movement_pad>("movement_pad");
    g.kinds.field("cooldown", &movement_pad::cooldown);
    g.kinds.field("s_cooldown", &movement_pad::s_cooldown);
    g.kinds.field("unlock_at_level", &movement_pad::unlock_at_level);
    register_pad<uplifter>(g, "uplifter");
    register_pad<speedbooster>(g, "speedbooster");
    g.kinds.add<water_plane>("water_plane");
}

}  // namespace vk
