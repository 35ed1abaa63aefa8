// The Mr Dance puppet, its floor buttons, the target switch and the exit door, and the button
// tables of the three rooms that place them.
#include "minigames/mr_dance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "minigames/dance_boss.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_victory.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// A button adds xmove to the puppet's horizontal speed on each frame it is stood on, but ymove
// replaces the vertical speed, and only on the ground. So {2, 0} is a steady push to the right and
// {0, -20} a jump.
struct Push {
    double xmove, ymove;
};

// The rooms' buttons in the order they are placed.
struct ButtonTable {
    const char* room;
    std::vector<Push> pushes;
    // Null for a room without an intro line; register_mr_dance then sets no room config for it.
    const char* intro;
};
// Position in a list is what ties a push to a button, so reordering a row changes the puzzle. In
// the first row the third button placed is the jump.
const ButtonTable button_tables[] = {
    {"B_16_disco_puzzle_04x", {{2, 0}, {-2, 0}, {0, -20}}, nullptr},
    {"B_17_disco_puzzle_05x", {{2, 0}, {-2, 0}, {0, -20}, {0, -20}}, nullptr},
    {"B_11_level_disco_boss_battle1",
     {{2, 0}, {-2, 0}, {0, -20}, {0, -20}, {2, 0}, {-2, 0}, {-2, 0}, {2, 0}},
     "levelstart_B11_discoboss"},
};

mr_dance* puppet(Game& g) { return g.first<mr_dance>(); }

}  // namespace

int mr_dance_fire_cooldown(int difficulty) {
    // Difficulties outside 0 to 3 are clamped to the nearest entry: 5 gives 30 frames, -1 gives
    // 70.
    static constexpr int t[4] = {70, 70, 50, 30};
    return t[std::clamp(difficulty, 0, 3)];
}

// ---------------------------------------------------------------- mr_dance

void mr_dance::create() {
    sprite_index = game().sprites.find("spr_mr_dance_stand");
    image_speed = 0.25;
    enabled = true;
    image_blend = snail_palette(game()).col_wall_outline;
}

void mr_dance::step() {
    Game& g = game();
    const uint32_t outline = snail_palette(g).col_wall_outline;
    image_blend = outline;
    // Damping caps the speed a button can give. With 2 added before each step, the speed goes 1.5,
    // 2.625, 3.47 and on towards 6, where the 2 gained equals the quarter lost.
    hspeed *= 0.75;
    vspeed += 0.4;
    dont_move_through_walls(*this);
    // The test comes after damping, gravity and the wall check, so a puppet stopped in mid-air
    // still slows down and falls. Only its animation, ground test and shooting end here.
    if (!enabled) {
        image_speed = 0;
        image_blend = merge_colour(outline, 0x000000, 0.5);
        return;
    }
    // Read by the buttons in their next begin_step to decide whether a jump may start.
    grounded = !place_free(x, y + 2);
    // Counts down while the puppet stands still too and may go below zero, so after a long rest
    // the first movement fires at once.
    shoot_cooldown -= 1;
    if (exists_named(g, "dark_level")) return;
    // Tested on the damped speed, so a puppet let go at speed 6 counts as moving for 11 more
    // frames: 6 * 0.75^11 is about 0.25, and the next frame falls below 0.2.
    if (std::fabs(hspeed) > 0.2 && shoot_cooldown <= 0) {
        shoot_cooldown = mr_dance_fire_cooldown(mg_difficulty(g));
        if (auto* m = g.create<missile>(x, y, "Traps")) {
            m->hspeed = hspeed > 0 ? 10 : -10;
            m->vspeed = mg_random(g, 4) - 2;
        }
    }
}

void mr_dance::draw() {
    Game& g = game();
    const bool moving = std::fabs(hspeed) > 0.2;
    // The picture is chosen here by the same 0.2 limit as the shooting; sprite_index stays on the
    // standing sprite from create.
    const SpriteId s = g.sprites.find(moving ? "spr_mr_dance_move" : "spr_mr_dance_stand");
    g.draw().sprite_ext(s, image_index, x, y, moving && hspeed < 0 ? -1 : 1, 1, 0, image_blend, 1);
}

// ---------------------------------------------------------------- mr_dance_button

void mr_dance_button::create() {
    sprite_index = game().sprites.find("spr_mr_dance_button");
    image_speed = 0;
}

// Runs ahead of the puppet's step, so a push is damped and checked against walls in the frame it
// is given.
void mr_dance_button::begin_step() {
    Game& g = game();
    image_index = 0;
    player* p = find_player(g);
    // Worked out before the puppet is looked up, so the glow under the snail also shows when the
    // puppet is missing or stopped.
    stood_on = p && place_meeting(x, y, p->kind());
    mr_dance* m = puppet(g);
    if (!m) {
        if (!told_missing_) g.log("mr_dance_button: the room has no mr_dance; the button does nothing");
        told_missing_ = true;
        return;
    }
    if (!stood_on || !m->enabled) return;
    image_index = 1;
    // With two buttons touched at once, horizontal pushes add up, while on the ground the vertical
    // speed is that of the button handled last.
    m->hspeed += effect_xmove;
    if (m->grounded) m->vspeed = effect_ymove;
}

void mr_dance_button::draw() {
    Game& g = game();
    Draw& d = g.draw();
    draw_self();
    if (stood_on) d.sprite_ext(g.sprites.find("spr_mg_circle"), 0, x + 30, y + 50, 0.8, 0.4, 0, 0xFFFFFF, 0.3);
    // The push it gives, as an arrow on its face.
    const double a = effect_ymove < 0 ? 90 : (effect_xmove < 0 ? 180 : 0);
    // A push of {0, -20} turns the arrow to 90 degrees and {-2, 0} to 180; the upward test comes
    // first.
    d.sprite_ext(g.sprites.find("spr_d_arrow"), 0, x + 30, y + 30, 0.3, 0.3, a, merge_colour(image_blend, 0x000000, 0.4), 1);
}

// ---------------------------------------------------------------- mr_boss_switch

void mr_boss_switch::create() {
    sprite_index = game().sprites.find("spr_mr_boss_switch");
    image_speed = 0;
    alarm[0] = 1;
}

void mr_boss_switch::on_alarm(int n) {
    if (n == 0) image_blend = snail_palette(game()).col_wall_outline;
}

void mr_boss_switch::step() {
    Game& g = game();
    mr_dance* m = puppet(g);
    door_mr_dance* d = g.first<door_mr_dance>();
    if (!m || !d) {
        if (!told_missing_) g.log("mr_boss_switch: the room lacks its mr_dance or its door_mr_dance; the switch does nothing");
        told_missing_ = true;
        return;
    }
    // Measured between the two origins; a distance of exactly 50 is still too far.
    if (std::hypot(m->x - x, m->y - y) >= 50) return;
    // The puppet stays near the switch after it is stopped, so this guard keeps the sound from
    // starting again on each later frame.
    if (!d->open) {
        play_fx(g, "snd_pickup", 1, 1.2);
        m->enabled = false;
    }
    d->open = true;
}

void mr_boss_switch::draw() {
    game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, image_blend, 0.2);
}

// ---------------------------------------------------------------- door_mr_dance

void door_mr_dance::create() {
    sprite_index = game().sprites.find("spr_door_mr_dance");
    image_speed = 0;
    open = false;
    // Remembers the height the door was placed with, which step restores while the door is closed.
    yscale = image_yscale;
    solid = true;
    alarm[0] = 1;
}

void door_mr_dance::on_alarm(int n) {
    if (n != 0) return;
    image_blend = snail_palette(game()).col_snail;
    // The alarm sets itself again after 15 frames plus a random part, so the door keeps following
    // the snail's colour if the palette changes.
    alarm[0] = 15 + static_cast<int>(fx_random(game(), 16));
}

void door_mr_dance::step() {
    if (!open) {
        image_yscale = yscale;
        return;
    }
    // Called every frame; the victory takes effect once, when a living snail is there to win.
    player_victory(game());
    // A door of scale 1 takes about ten frames to shrink away, and it stays solid until the scale
    // reaches 0.
    image_yscale = std::max(0.0, image_yscale - 0.1);
    solid = image_yscale > 0;
}

void door_mr_dance::draw() { draw_self(); }

// ---------------------------------------------------------------- setup

void register_mr_dance(Game& g) {
    using namespace sprite_paint;
    auto puppet_sprite = [&](const char* name, bool moving) {
        SpriteDef d = centred(name, 80, 120, 4);
        // The collision box is narrower than the 80 pixel picture, which leaves the swinging arms
        // outside it. Both sprites share the same box.
        d.bbox_left = 16;
        d.bbox_right = 63;
        d.bbox_top = 8;
        d.bbox_bottom = 119;
        d.paint = [moving](Canvas& c, int f) {
            const float sway = moving ? (f % 2 ? 8.0f : -8.0f) : (f % 2 ? 2.0f : -2.0f);
            c.round_rect(20, 10, 60, 46, 10, grey(255));  // the head
            c.circle(33, 26, 4, grey(40));
            c.circle(47, 26, 4, grey(40));
            c.rect(26, 48, 54, 86, grey(230));  // the body
            c.line(26, 54, 10 + sway, 74 - sway, 6, grey(245));
            c.line(54, 54, 70 + sway, 74 + sway, 6, grey(245));
            c.line(32, 86, 28 - sway, 118, 7, grey(245));
            c.line(48, 86, 52 + sway, 118, 7, grey(245));
            c.line(40, 0, 40, 10, 2, grey(200));  // its string
        };
        g.sprites.add(d);
    };
    puppet_sprite("spr_mr_dance_stand", false);
    puppet_sprite("spr_mr_dance_move", true);
    SpriteDef button;
    button.name = "spr_mr_dance_button";
    button.width = 60;
    button.height = 60;
    button.frames = 2;
    // Only the lowest 20 rows collide, about where the plate is painted.
    button.bbox_top = 40;
    button.bbox_bottom = 59;
    button.paint = [](Canvas& c, int f) {
        c.round_rect(4, f ? 50 : 42, 56, 60, 4, grey(255));
        c.rect(0, 56, 60, 60, grey(160));
    };
    g.sprites.add(button);
    SpriteDef sw = centred("spr_mr_boss_switch", 100, 100, 1, MaskShape::ellipse);
    sw.paint = [](Canvas& c, int) {
        c.ring(50, 50, 46, 6, grey(255));
        c.circle(50, 50, 10, grey(255));
    };
    g.sprites.add(sw);
    SpriteDef door;
    door.name = "spr_door_mr_dance";
    door.width = 60;
    door.height = 60;
    door.paint = [](Canvas& c, int) {
        c.rect(0, 0, 60, 60, grey(200));
        c.rect(6, 0, 54, 60, grey(255));
    };
    g.sprites.add(door);

    KindRegistry& k = g.kinds;
    k.add<mr_dance>("mr_dance");
    k.field("enabled", &mr_dance::enabled);
    k.field("grounded", &mr_dance::grounded);
    k.field("shoot_cooldown", &mr_dance::shoot_cooldown);
    k.field("drone_spawn_cooldown", &mr_dance::drone_spawn_cooldown);
    k.add<mr_dance_button>("mr_dance_button");
    k.field("effect_xmove", &mr_dance_button::effect_xmove);
    k.field("effect_ymove", &mr_dance_button::effect_ymove);
    k.add<mr_boss_switch>("mr_boss_switch");
    k.add<door_mr_dance>("door_mr_dance");
    k.field("open", &door_mr_dance::open);
    k.field("yscale", &door_mr_dance::yscale);

    // The rooms' code gives each placed button its push, in the order they were placed.
    for (const ButtonTable& t : button_tables) {
        // Copied so that the callback owns its list when it runs later, on the room's start code.
        const std::vector<Push> pushes = t.pushes;
        g.set_room_code(t.room, [pushes](Game& game) {
            if (player* p = find_player(game)) p->lookdir = p->lookdir_start = -1;
            size_t i = 0;
            game.each<mr_dance_button>([&](mr_dance_button& b) {
                // Buttons beyond the end of the list keep the push they already have, and surplus
                // entries go unused.
                if (i < pushes.size()) {
                    b.effect_xmove = pushes[i].xmove;
                    b.effect_ymove = pushes[i].ymove;
                }
                ++i;
            });
        });
        if (t.intro) {
            const std::string intro = t.intro;
            g.set_room_config(t.room, 0, [intro](Instance& i) {
                // The config is handed an instance of some kind, so the line is set only where
                // that kind declares a vl_intro field.
                if (i.game().kinds.find_field(i.kind(), "vl_intro")) set_field(i, "vl_intro", Value(intro));
            });
        }
    }
}

}  // namespace vk
