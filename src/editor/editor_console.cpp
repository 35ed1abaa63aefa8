/*
 * Runs a terminal that the snail can use. Each frame begin_step works out whether the snail
 * overlaps it and whether it stands near its centre line, and keeps both answers in two flags,
 * which draw reads to light the screen and to click. A jump there locks the snail's movement and
 * starts a fade to the room that target_room names, so a subclass changes only the destination.
 * User operation 0 clears the jump input and tests the position anew instead of reading the flags.
 */
#include "editor/editor_console.hpp"

#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

void lvleditor_console::create() {
    sprite_index = game().sprites.find("spr_lvleditor_console");
    xrange = 50;
    image_speed = 0;
    image_index = 0;
    last_draw = false;
    alarm[0] = 1;
}

void lvleditor_console::on_alarm(int n) {
    if (n != 0) return;
    // Without a palette value the sprite keeps the blend it has.
    if (auto c = levelstyler_palette_value(game(), "col_snail")) image_blend = static_cast<uint32_t>(*c);
}

void lvleditor_console::begin_step() {
    Game& g = game();
    player* p = g.first<player>();
    snail_in_mask = p && g.collision().overlaps(*p, *this);
    // The comparison is strict: exactly 50 px from the centre the snail is in the mask but not at
    // the console.
    snail_at_console = snail_in_mask && std::fabs(p->x - x) < xrange;
    if (!snail_at_console) return;
    Globals& gl = g.state<Globals>();
    // A fade under way shows by its level_transition object, so a second press starts no other.
    if (gl.inputaction_jump.GetDownPlus() && !exists_named(g, "level_transition")) {
        play_fx(g, "snd_beep", 0.7, 1.2);
        p->lockmovement = 100;
        services(g).fade_to_room(g, g.room_id(target_room()));
    }
}

void lvleditor_console::user(int n) {
    if (n != 0) return;
    Game& g = game();
    player* p = g.first<player>();
    // The same test as in begin_step, turned round. Change both together, or a jump is eaten away
    // from the console or gets through at it.
    if (!p || !g.collision().overlaps(*p, *this) || std::fabs(p->x - x) >= xrange) return;
    Globals& gl = g.state<Globals>();
    gl.input_jump = gl.input_jump_pressed = false;
}

void lvleditor_console::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    if (snail_at_console) {
        d.sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
        if (!last_draw) play_fx(g, "snd_click", 0.4, 2);
        last_draw = true;
    } else if (snail_in_mask) {
        if (last_draw) play_fx(g, "snd_click", 0.4, 1.5);
        last_draw = false;
    }
    // A snail outside the mask leaves `last_draw` as it was: stepping out sideways clicks nothing,
    // and coming back in lit clicks nothing either.
}

void register_editor_console(Game& g) {
    // A sprite already loaded under this name is kept. The painted one has its origin at the
    // middle of the bottom edge (40 of 80, 120 of 120), so the console's y is the floor it stands
    // on.
    if (g.sprites.find("spr_lvleditor_console") == no_sprite) {
        SpriteDef s;
        s.name = "spr_lvleditor_console";
        s.width = 80;
        s.height = 120;
        s.xorigin = 40;
        s.yorigin = 120;
        s.frames = 2;
        s.paint = [](Canvas& c, int frame) {
            const uint32_t ink = rgba(25, 25, 25), body = rgba(205, 205, 205), dark = rgba(70, 70, 70);
            // A stand and a tilted desk with its screen.
            c.rect(30, 70, 50, 118, ink);
            c.rect(33, 70, 47, 116, body);
            c.rect(14, 112, 66, 120, ink);
            c.round_rect(4, 8, 76, 74, 8, ink);
            c.round_rect(8, 12, 72, 70, 6, body);
            c.round_rect(14, 18, 66, 58, 4, frame == 1 ? rgba(255, 255, 255) : dark);
            if (frame == 1) {
                // A little grid with a block on it: the editor waiting.
                for (int i = 0; i < 4; ++i) c.line(14 + 13.0f * i, 18, 14 + 13.0f * i, 58, 1.5f, dark);
                for (int i = 0; i < 3; ++i) c.line(14, 18 + 13.3f * i, 66, 18 + 13.3f * i, 1.5f, dark);
                c.rect(40, 45, 53, 58, dark);
            }
            c.rect(20, 62, 60, 66, dark);
        };
        g.sprites.add(std::move(s));
    }
    // A game without the player has no input overriders; the consoles bring their parent kind.
    if (g.kinds.find("input_overrider_parent") == no_kind)
        g.kinds.add<input_overrider_parent, Instance>("input_overrider_parent");
    g.kinds.add<lvleditor_console, input_overrider_parent>("lvleditor_console");
}

}  // namespace vk
