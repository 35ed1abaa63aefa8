// The shark chase (submarine, torpedoes, baby sharks) and the remote dodge (controller, avatar,
// spawner, falling enemies).
#include "minigames/shark_chase.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "core/globals.hpp"
#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

// Rolls for the chase and the dodge go through mg_random here, while the hum's variation and the
// shaking in faint_flare_and_shake use fx_range.
double range(Game& g, double lo, double hi) { return lo + mg_random(g, hi - lo); }

// The adversary AI of the room, which the remote dodge runs with and the baby sharks aim by.
Instance* room_ai(Game& g) { return first_named(g, "ai_general"); }
// A room without the AI counts as disabled, so the avatar stands still and the spawner's clock
// does not run there. The field is read by name, without needing the AI's type.
bool ai_enabled(Game& g) {
    Instance* ai = room_ai(g);
    return ai && field_bool(*ai, "enabled");
}

// Draws a faint glow and then the sprite, shifted by up to 10 px and scaled by 0.8 to 1.2. Only
// the drawing shakes; the instance's own position and scale stay as they are.
void faint_flare_and_shake(Instance& self, uint32_t col) {
    Game& g = self.game();
    Draw& d = g.draw();
    d.sprite_ext(g.sprites.find("spr_mg_circle"), 0, self.x, self.y, 5 * 0.5, 5 * 0.5, 0, col, 0.1);
    const double s = fx_range(g, 0.8, 1.2);
    d.sprite_ext(self.sprite_index, 0, self.x + fx_range(g, -10, 10), self.y + fx_range(g, -10, 10),
                 self.image_xscale * s, self.image_yscale * s, self.image_angle, col, self.image_alpha);
}

// Leaving the room removes a torpedo or a baby shark.
void remove_when_gone(Instance& self) { self.instance_destroy(); }

}  // namespace

SharkTuning shark_tuning(int d, bool water) {
    static constexpr double speed[4] = {0.7, 0.8, 0.9, 1};
    static constexpr double multi[4] = {0.4, 0.65, 0.85, 1};
    static constexpr double multi_water[4] = {0.5, 0.8125, 1.0625, 1.25};
    const int i = std::clamp(d, 0, 3);
    return {speed[i], water ? multi_water[i] : multi[i]};
}

// Turns the factor into the size of the opening salvo: 0.4 gives 20 torpedoes, 1 gives 50, and
// 0.8125 gives 40.625, so 41.
int shark_salvo_count(double m) {
    // Rounded to the nearest whole number, a half to the even neighbour.
    const double v = 50 * m, f = std::floor(v), rest = v - f;
    if (rest > 0.5) return static_cast<int>(f) + 1;
    if (rest < 0.5) return static_cast<int>(f);
    // Reached only when the rest is exactly one half: 0.65 gives 32.5 and stays at 32, because 32
    // is even. An odd whole part goes up instead, so 33.5 would give 34.
    return static_cast<int>(f) % 2 == 0 ? static_cast<int>(f) : static_cast<int>(f) + 1;
}

// The smallest turn between two headings, from 0 to 180, whichever way round. For 350 and 10 the
// plain difference is 340, which becomes 20.
double angle_between(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Gives 9, 10, 11, 12 under water and 11, 13, 15, 17 otherwise, so difficulty weighs twice as much
// on land.
double baby_shark_speed(int d, bool underwater) {
    const int i = std::clamp(d, 0, 3);
    return underwater ? 9 + i : 11 + 2 * i;
}

// ---------------------------------------------------------------- submarine

void shark_submarine::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_shark_submarine");
    image_speed = 0;
    const SharkTuning t = shark_tuning(mg_difficulty(g), mg_water_run(g));
    movespeed = t.movespeed;
    torpedo_count_multi = t.torpedo_count_multi;
    enabled = false;
    // step sets the scale anew from these values in each frame. Scaling the current scale instead
    // would let the random factors pile up and the submarine drift in size.
    xscale_start = image_xscale;
    yscale_start = image_yscale;
    col = 0x9B32FF;
    alarm[0] = 1;
}

// Runs once, since the alarm is not set again: it replaces the starting colour with the AI's and
// attaches a flare that follows the submarine.
void shark_submarine::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = col_ai_now(g);
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = col;
    f.scale = 2;
    f.alpha = 0.2;
    f.decay = 1;
    f.follow = this;
    spawn_flare(g, f);
}

// Creates one projectile within 100 px of the submarine on each axis. kind must be a registered
// name, and nothing more happens if the creation yields nothing. The casts find out which type
// came back, to pass on the submarine's colour.
void shark_submarine::launch(const char* kind) {
    Game& g = game();
    Instance* i = mg_create(g, kind, x + range(g, -100, 100), y + range(g, -100, 100), g.find_layer("Spikes"), 0);
    if (!i) return;
    if (auto* t = dynamic_cast<torpedo*>(i)) t->col = col;
    if (auto* b = dynamic_cast<baby_shark*>(i)) b->col = col;
}

// The opening salvo. step calls it once, at the moment the chase begins.
void shark_submarine::user(int n) {
    if (n != 0) return;
    for (int k = shark_salvo_count(torpedo_count_multi); k > 0; --k) launch("torpedo");
}

// Before the player's first move the submarine shakes on the spot and turns to face the snail. On
// that move it fires the salvo and goes straight on into the chase in the same step. Without a
// player it does nothing.
void shark_submarine::step() {
    Game& g = game();
    player* p = find_player(g);
    if (!p) return;
    const double to_player = point_direction(x, y, p->x, p->y);
    if (!enabled) {
        image_xscale = xscale_start * range(g, 0.9, 1.1);
        image_yscale = yscale_start * range(g, 0.9, 1.1);
        // The extra 180 is needed because the sprite's nose points left, while an angle of 0 means
        // facing right.
        image_angle = to_player + range(g, -5, 5) + 180;
        set_direction(to_player);
        set_speed(0);
        if (!p->started_playing) return;
        enabled = true;
        user(0);
    }
    image_xscale = xscale_start * range(g, 0.8, 1.2);
    image_yscale = yscale_start * range(g, 0.8, 1.2);
    image_angle = to_player + range(g, -10, 10) + 180;
    // The distance is measured anew in each step, so shark_speed can adapt the chase to how far
    // away the snail is.
    motion_set(to_player, shark_speed(std::hypot(p->x - x, p->y - y), movespeed));
    // The side decides the weapon. With the snail to the left, torpedoes come at 5 percent per
    // step times the factor; otherwise baby sharks at 20 percent times it. At a factor of 0.4 that
    // is 2 and 8 percent.
    if (p->x < x) {
        play_fx_at(g, "snd_hum", x, y, 200, 2500, 1, 0.5, fx_range(g, 0.5, 1.5));
        if (mg_random(g, 1) < 0.05 * torpedo_count_multi) launch("torpedo");
    } else {
        play_fx_at(g, "snd_hum", x, y, 200, 2500, 1, 1, fx_range(g, 1, 2));
        if (mg_random(g, 1) < 0.2 * torpedo_count_multi) launch("baby_shark");
    }
}

void shark_submarine::draw() {
    Game& g = game();
    g.draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col, image_alpha);
    // The second frame is drawn in white over the tinted hull, so the portholes and propeller keep
    // their own colour.
    g.draw().sprite_ext(g.sprites.find("spr_shark_submarine"), 1, x, y, image_xscale, image_yscale, image_angle, 0xFFFFFF, 0.8);
}

// ---------------------------------------------------------------- torpedo

void torpedo::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_torpedo");
    image_speed = 0;
    // Starts at size zero; step grows it by 0.1 per frame to full size 2 in 20 steps.
    image_xscale = image_yscale = 0;
    // The sign fixes which way this torpedo will turn for its whole life. Each one draws its own
    // rate and acceleration, so a salvo fans out instead of flying as one block.
    rotation_speed = range(g, -1.25, 1.25);
    acceleration = range(g, 0.025, 0.075);
    const int d = mg_difficulty(g);
    // Difficulty 0 halves both values and 1 takes three quarters of them; 2 and 3 keep them in
    // full.
    if (d == 0) {
        rotation_speed *= 0.5;
        acceleration *= 0.5;
    } else if (d == 1) {
        rotation_speed *= 0.75;
        acceleration *= 0.75;
    }
    image_angle = mg_random(g, 360);
    set_direction(image_angle);
}

// Speeds up to at most 9; with an acceleration of 0.05 that takes 180 steps. Without a player it
// still grows and speeds up but no longer steers.
void torpedo::step() {
    Game& g = game();
    image_xscale = image_yscale = std::min(2.0, image_xscale + 0.1);
    set_speed(std::min(9.0, speed() + acceleration));
    player* p = find_player(g);
    if (!p) return;
    // While the heading is more than 5 degrees off, the torpedo turns at its fixed rate and in its
    // fixed direction, even if the other way round is shorter. Once within 5 degrees it flies
    // straight until the snail leaves that cone.
    if (angle_between(direction(), point_direction(x, y, p->x, p->y)) > 5) {
        set_direction(direction() + rotation_speed);
        image_angle = direction();
    }
}

void torpedo::outside_room() { remove_when_gone(*this); }
void torpedo::draw() { faint_flare_and_shake(*this, col); }

// ---------------------------------------------------------------- baby shark

void baby_shark::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_baby_shark");
    image_speed = 0;
    image_xscale = image_yscale = 0;
    // The steps it waits before darting off, 10 more under water.
    timer = underwater_global(g) ? 50 : 40;
    double tx = x, ty = y;
    // The AI's position comes first as the target, and the player's is used only in a room without
    // an AI. The aim is taken once, here, so the shark does not follow a target that moves during
    // the wait.
    if (Instance* ai = room_ai(g)) {
        tx = ai->x;
        ty = ai->y;
    } else if (player* p = find_player(g)) {
        tx = p->x;
        ty = p->y;
    }
    image_angle = point_direction(x, y, tx, ty);
    set_direction(image_angle);
}

void baby_shark::step() {
    Game& g = game();
    image_xscale = image_yscale = std::min(1.0, image_xscale + 0.1);
    timer -= 1;
    // The heading was set in create, so giving it speed is enough to launch it. The speed is set
    // again in each later step, so it does not slow down.
    if (timer <= 0) set_speed(baby_shark_speed(mg_difficulty(g), underwater_global(g)));
}

void baby_shark::outside_room() { remove_when_gone(*this); }
void baby_shark::draw() { faint_flare_and_shake(*this, col); }

// ---------------------------------------------------------------- remote dodge

void sd_controller::create() {
    sprite_index = game().sprites.find("spr_sd_controller");
    image_speed = 0;
    alarm[0] = 1;
}
void sd_controller::on_alarm(int n) {
    if (n == 0) col = col_snail_now(game());
}
void sd_controller::step() {
    if (player* p = find_player(game())) {
        image_angle = point_direction(x, y, p->x, p->y);
        image_xscale = std::hypot(p->x - x, p->y - y) / 400;
    }
}
void sd_controller::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(g.sprites.find("spr_sd_controller_base"), 0, x, y, 1, 1, 0, col, 0.6);
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, 1, image_angle, col, 1);
}

void sd_player::create() {
    sprite_index = game().sprites.find("spr_sd_player");
    image_speed = 0;
    alarm[0] = 1;
}
void sd_player::on_alarm(int n) {
    if (n == 0) col = col_snail_now(game());
}
// Copies the controller's angle as direction and its scale as speed, so a snail 400 px from the
// controller moves the avatar by 1 px per step. Speed is cleared first, so the avatar stands still
// when the AI is off or there is no controller.
void sd_player::step() {
    Game& g = game();
    hspeed = vspeed = 0;
    if (!ai_enabled(g)) return;
    Instance* c = first_named(g, "sd_controller");
    if (!c) return;
    motion_set(c->image_angle, c->image_xscale);
    if (!place_free(x + hspeed, y)) {
        // Closes the remaining gap to the wall before stopping on this axis. The directions are 0
        // right, 180 left, 90 up and 270 down.
        move_contact_solid(hspeed > 0 ? 0 : 180, std::fabs(hspeed));
        hspeed = 0;
    }
    if (!place_free(x, y + vspeed)) {
        move_contact_solid(vspeed > 0 ? 270 : 90, std::fabs(vspeed));
        vspeed = 0;
    }
    // Each axis can be free alone while the diagonal hits a corner. Dropping the horizontal part
    // leaves the vertical move, already known to be free, so the avatar slides past.
    if (!place_free(x + hspeed, y + vspeed)) hspeed = 0;
}
void sd_player::draw() { game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col, image_alpha); }

// A hit on the avatar kills the snail itself. Visibility doubles as the mark that it was already
// hit, so further contacts do not cause a second death.
void sd_player::hit(Instance& enemy) {
    if (!visible) return;
    Game& g = game();
    visible = false;
    player* p = find_player(g);
    if (!p) return;
    // The death names its killer, so that Squid's comment does not speak of the last one.
    g.state<Globals>().last_death_by = enemy.kind();
    player_death(*p, p->direction(), 25);
}

// Time counts only while the AI is enabled, and an enemy appears every 120 steps. The tests need
// exact multiples, so time has to stay a whole number.
void sd_enemie_spawner::step() {
    Game& g = game();
    if (!ai_enabled(g)) return;
    time += 1;
    if (std::fmod(time, 120) != 0) return;
    double ex = x + mg_random(g, width);
    // Every third enemy drops right above the avatar: those at 120 and 240 fall at a random x
    // within width, the one at 360 at the avatar's x. Standing still is therefore no way out.
    if (std::fmod(time, 360) == 0)
        if (Instance* avatar = first_named(g, "sd_player")) ex = avatar->x;
    mg_create(g, "sd_enemy", ex, y - 80, g.find_layer("Traps"), 0);
}

void sd_enemy::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_sd_enemy");
    image_speed = 0;
    image_blend = col_traps_now(g);
    vspeed = 1;
}
void sd_enemy::draw() { game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, image_blend, image_alpha); }

// ---------------------------------------------------------------- setup

namespace {

using namespace sprite_paint;

void register_sprites(Game& g) {
    // The submarine, nose to the left (it is drawn turned by its direction + 180): frame 0 the hull
    // and tower, tinted; frame 1 the portholes and the propeller in white.
    SpriteDef sub = centred("spr_shark_submarine", 200, 110, 2, MaskShape::ellipse);
    // The collision box is tighter than the 200 by 110 picture and leaves out the periscope and
    // the tips of the tail fin.
    sub.bbox_left = 10;
    sub.bbox_right = 190;
    sub.bbox_top = 25;
    sub.bbox_bottom = 95;
    sub.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.ellipse(100, 62, 88, 32, grey(255));
            c.round_rect(86, 18, 136, 44, 8, grey(235));
            c.rect(108, 4, 114, 20, grey(235));
            c.rect(100, 4, 114, 9, grey(235));
            c.triangle(170, 62, 198, 36, 198, 88, grey(220));
            c.triangle(40, 40, 70, 40, 52, 14, grey(230));  // the dorsal fin at the nose
            for (int k = 0; k < 5; ++k) c.line(22 + k * 4, 66, 28 + k * 4, 82, 3, grey(120));  // teeth
            return;
        }
        for (int k = 0; k < 3; ++k) c.ring(78 + k * 30, 58, 7, 3, grey(255));
        c.circle(36, 54, 5, grey(255));
        c.line(194, 44, 194, 80, 4, grey(255));
    };
    g.sprites.add(sub);

    // Drawn with the nose to the right, as is the baby shark, so both use their direction as the
    // angle without the submarine's extra 180.
    SpriteDef tor = centred("spr_torpedo", 40, 14, 1, MaskShape::ellipse);
    tor.paint = [](Canvas& c, int) {
        c.ellipse(22, 7, 16, 6, grey(255));
        c.triangle(4, 7, 0, 0, 0, 14, grey(220));
        c.line(30, 3, 30, 11, 2, grey(140));
    };
    g.sprites.add(tor);

    SpriteDef shark = centred("spr_baby_shark", 60, 34, 1, MaskShape::ellipse);
    shark.paint = [](Canvas& c, int) {
        c.ellipse(32, 18, 24, 11, grey(255));
        c.triangle(10, 18, 0, 4, 0, 32, grey(235));
        c.triangle(26, 9, 36, 9, 30, 0, grey(235));
        c.circle(46, 14, 2.5f, grey(20));
        c.line(44, 23, 54, 21, 2, grey(60));
    };
    g.sprites.add(shark);

    // The controller: a stick of 400 px along its rotation, stretched by its horizontal scale, on a
    // round base.
    SpriteDef stick = centred("spr_sd_controller", 400, 16, 1);
    // With the origin at its left end the stick turns around the base and stretches only outward,
    // which lets its tip reach the snail.
    stick.xorigin = 0;
    stick.paint = [](Canvas& c, int) {
        c.round_rect(0, 4, 392, 12, 4, grey(255, 200));
        c.triangle(380, 0, 400, 8, 380, 16, grey(255));
    };
    g.sprites.add(stick);
    SpriteDef base = centred("spr_sd_controller_base", 80, 80, 1, MaskShape::ellipse);
    base.paint = [](Canvas& c, int) {
        c.ring(40, 40, 38, 4, grey(255));
        c.circle(40, 40, 10, grey(255));
    };
    g.sprites.add(base);

    SpriteDef avatar = centred("spr_sd_player", 40, 40, 1, MaskShape::box);
    avatar.paint = [](Canvas& c, int) {
        c.round_rect(2, 10, 38, 38, 6, grey(255));
        c.ring(22, 22, 9, 3, grey(90));
        c.rect(30, 2, 33, 12, grey(255));
    };
    g.sprites.add(avatar);

    SpriteDef enemy = centred("spr_sd_enemy", 40, 40, 1, MaskShape::ellipse);
    enemy.paint = [](Canvas& c, int) {
        for (int k = 0; k < 8; ++k) {
            const float a = k * pi_f / 4;
            // Each spike has its base 10 px from the centre and its tip at 20. The circle of
            // radius 12 painted afterwards covers the bases, so only the points show.
            c.triangle(20 + 10 * std::cos(a + 0.4f), 20 + 10 * std::sin(a + 0.4f), 20 + 10 * std::cos(a - 0.4f),
                       20 + 10 * std::sin(a - 0.4f), 20 + 20 * std::cos(a), 20 + 20 * std::sin(a), grey(255));
        }
        c.circle(20, 20, 12, grey(255));
    };
    g.sprites.add(enemy);
}

}  // namespace

// The kind names must match the strings used above: launch and the spawner create "torpedo",
// "baby_shark" and "sd_enemy" by name, and "sd_controller" and "sd_player" are looked up the same
// way.
void register_shark_chase(Game& g) {
    register_sprites(g);
    KindRegistry& k = g.kinds;
    k.add<shark_submarine>("shark_submarine");
    k.field("movespeed", &shark_submarine::movespeed);
    k.field("torpedo_count_multi", &shark_submarine::torpedo_count_multi);
    k.field("enabled", &shark_submarine::enabled);
    k.field("xscale_start", &shark_submarine::xscale_start);
    k.field("yscale_start", &shark_submarine::yscale_start);
    k.add<torpedo>("torpedo");
    k.field("rotation_speed", &torpedo::rotation_speed);
    k.field("acceleration", &torpedo::acceleration);
    k.add<baby_shark>("baby_shark");
    k.field("timer", &baby_shark::timer);
    k.add<sd_controller>("sd_controller");
    k.add<sd_player>("sd_player");
    k.add<sd_enemie_spawner>("sd_enemie_spawner");
    k.field("time", &sd_enemie_spawner::time);
    k.field("width", &sd_enemie_spawner::width);
    k.add<sd_enemy>("sd_enemy");
    // The avatar's kind comes first in the pair and in the handler, which is what the cast to
    // sd_player relies on.
    k.on_collision(k.id_of<sd_player>(), k.id_of<sd_enemy>(), [](Instance& a, Instance& e) { static_cast<sd_player&>(a).hit(e); });
}

}  // namespace vk
