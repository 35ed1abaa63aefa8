// The races: the baby squid on its path, the finish line that decides the race, and the direction
// arrows of the race rooms.
#include "minigames/races.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "core/globals.hpp"
#include "elements/power_grid.hpp"
#include "minigames/minigames.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/paths.hpp"
#include "runtime/sprites.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Does not clamp t itself, so a t outside 0 to 1 runs past a or b. Its caller race_squid_speed
// clamps first.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// One row ties a room's name to its path number and its speeds. Both arrays hold four values
// indexed by difficulty 0 to 3, and race_room_speed clamps to that range, so a row needs all four
// in each.
struct RaceRoom {
    const char* room;
    int path;
    double normal[4], water[4];
};
// The squid's base speed per race room, by difficulty, in the normal and the water run.
constexpr RaceRoom race_rooms[] = {
    {"C_05_race_tutorial", 16, {9, 10.25, 11.5, 12.5}, {11.5, 13.5, 15, 16.5}},
    {"C_06_long_race", 17, {6.7, 7.7, 8.7, 9.7}, {5.6, 6.6, 7.6, 8.6}},
    {"C_09_danger_race", 18, {9, 10, 11, 11.8}, {11.5, 13, 14, 15}},
    {"C_12_shooter_race", 19, {2.5, 3.4, 3.8, 4.2}, {4, 6, 7.5, 9}},
};

// The race paths' points, each drawn for its room's course: the squid swims its own way through
// the air, longer than the snail's road on the ground, and ends past the room's finish line.
struct RacePath {
    int number;
    std::vector<PathPoint> points;
};
// Points are x, y in room pixels. Each course must run past its room's finish line, because the
// squid stops at the last point and can only win by touching the line on the way: the tutorial's
// line is at x 3600 and its last point at x 3750.
std::vector<RacePath> race_path_table() {
    return {
        // The tutorial's course: long waves up and down over the snail's road, ending past the line
        // at x 3600.
        {16,
         {{150, 760}, {630, 370}, {1110, 750}, {1590, 370}, {2070, 750}, {2550, 370}, {3030, 750}, {3450, 370},
          {3750, 560}}},
        // The long race: long, shallow waves over three screens, ending past the line at x 5280.
        {17,
         {{150, 700}, {750, 520}, {1350, 760}, {1950, 520}, {2550, 760}, {3150, 520}, {3750, 760}, {4350, 520},
          {4950, 760}, {5450, 600}}},
        // The danger race, from the right to the left: lower waves over the four spike beds, ending
        // past the line at x 240.
        {18,
         {{3690, 760}, {3210, 390}, {2730, 735}, {2250, 390}, {1770, 735}, {1290, 390}, {810, 735}, {330, 390},
          {90, 560}}},
    };
}

}  // namespace

// The factor falls evenly along the path. With a base speed of 10 the squid swims at 12 at the
// start, 10 halfway and 8 at the end. Clamping t keeps the factor between 1.2 and 0.8.
double race_squid_speed(double path_speedy, double t) { return path_speedy * lerp(1.2, 0.8, std::clamp(t, 0.0, 1.0)); }

// Searches the table by exact room name. "C_06_long_race" at difficulty 2 in the water run gives
// 7.6, and a difficulty of 7 counts as 3. A name that is not in the table gives 0.
double race_room_speed(const std::string& room, int d, bool water) {
    for (const RaceRoom& r : race_rooms)
        if (room == r.room) {
            const double* by_difficulty = water ? r.water : r.normal;
            return by_difficulty[std::clamp(d, 0, 3)];
        }
    return 0;
}

// Pads the number to two digits, so 16 gives "race_path_16" and 5 would give "race_path_05".
// register_paths and r_squid::step both build the name here, which is what lets the lookup find
// the registered path.
std::string race_path_name(int number) {
    char b[32];
    std::snprintf(b, sizeof b, "race_path_%02d", number);
    return b;
}

// ---------------------------------------------------------------- the squid

void r_squid::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_r_squid");
    image_speed = 0;
    // Starting both at the current position makes the first distance measured in step zero instead
    // of a jump from 0, 0.
    xlast = x;
    ylast = y;
    enabled = false;
    col = col_traps_now(g);
    // The path choice waits for on_alarm, since path and path_id are not set here.
    alarm[0] = 1;
    // The whirr starts somewhere in its first ten seconds and stays silent until the race runs.
    whirr.start(g, "snd_hum", x, y, 150, 100000, 1.5, 0, 0.3, 10);
}

// Refreshes the tint and, in community levels, swaps the default path number 16 for the editor
// path named by path_id. If that path cannot be found the squid removes itself, as it would have
// nothing to ride.
void r_squid::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = col_traps_now(g);
    // Under the disco styler the alarm rearms itself every five steps to keep the tint current.
    // The check for path 16 below then keeps the path from being converted a second time, because
    // a converted path is negative.
    if (disco_styler(g)) alarm[0] = 5;
    if (!in_community_level(g) || path != 16) return;
    const PathId p = power_grid_hooks(g).lvl_get_ingame_path(g, static_cast<int>(path_id));
    if (p < 0) {
        instance_destroy();
        return;
    }
    // The shift by one makes id 0 negative too: id 0 becomes -1 and id 3 becomes -4. step undoes
    // it with the same formula, -1 - (-4) = 3.
    path = -1 - p;  // an editor path: stored as its id, told apart from the race numbers
}

// Waits for the snail's first move, starts the path, then sets the speed anew in each step from
// the position reached. The distance since the last step drives the trail, the body's angle and,
// through moved, the paddles in draw.
void r_squid::step() {
    Game& g = game();
    // Taken before the start below, so the whirr becomes audible one step after the race begins.
    // It falls silent again when the squid is popped or has left its path.
    const bool running = enabled && visible && path_index >= 0;
    whirr.follow(g, x, y - 150);
    whirr.gain(g, running ? 0.2 : 0);
    // enabled is set once and stays true after a pop or at the path's end, which keeps this block
    // from starting the path again.
    if (!enabled) {
        player* p = find_player(g);
        if (p && p->started_playing) {
            enabled = true;
            // A negative path holds an editor path id, any other value a race number that is
            // looked up by its registered name.
            const PathId id = path < 0 ? static_cast<PathId>(-1 - path) : g.paths().find(race_path_name(static_cast<int>(path)));
            vk::path_start(*this, id, 0, PathEnd::stop, true);
        }
    }
    if (enabled && path_index >= 0) {
        path_speed = race_squid_speed(path_speedy, path_position);
        const SharedParticles& sp = shared_particles(g);
        if (underwater_global(g) && fx_random(g, 1) < 0.2 * particle_multiplyer(g))
            g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -10, 10), y + fx_range(g, -10, 10),
                                           sp.part_type_underwBubbles, 1);
        const double dx = x - xlast, dy = y - ylast;
        moved = std::hypot(dx, dy);
        particletraveldist += moved;
        // Drops one trail particle per 5 px and carries the remainder over: 3 px left plus 12 px
        // moved gives three particles and leaves 0. The distance is used up even when particles
        // are off, so no backlog bursts out when they come back on.
        while (particletraveldist >= 5) {
            particletraveldist -= 5;
            if (particle_multiplyer(g) > 0 && sp.part_type_enemyTrail >= 0) {
                // A random point between the last and the current position, with up to 3 px of
                // scatter, spreads the particles along the stretch swum instead of heaping them at
                // its end.
                const double t = fx_random(g, 1);
                g.particles().particles_create(sp.part_sys_fx, xlast + dx * t + fx_random(g, 6) - 3,
                                               ylast + dy * t + fx_random(g, 6) - 3, sp.part_type_enemyTrail, 1);
            }
        }
        // dy is negated because y grows downward, and 90 is taken off because the sprite is drawn
        // pointing up: swimming right gives -90, swimming up gives 0. The threshold keeps the last
        // angle when the squid barely moves.
        if (moved > 0.01) image_angle = std::atan2(-dy, dx) * 180 / enemy_pi - 90;
    } else {
        moved = 0;
    }
    // Must come after the distance is measured, since dx and dy compare against these values in
    // the next step.
    xlast = x;
    ylast = y;
    if (path < 0 && in_community_level(g)) power_grid_hooks(g).lvl_run_path_events(g, *this);
}

// Pops the squid without destroying it. The sound and flares come first because they need the old
// position. The path is ended before the squid is hidden and moved far away, so that the path no
// longer drives x and y.
void r_squid::user(int n) {
    if (n != 0) return;
    Game& g = game();
    play_fx_at(g, "snd_failure", x, y, 300, 3000, 1, 1, 3);
    mg_flare(g, x, y, 0xFFFFFF, 1, 1, 0.5);
    mg_flare(g, x, y, 0xFFFFFF, 1.5, 0.5, 0.5);
    mg_flare(g, x, y, col, 2, 0.3, 0.9);
    mg_flare(g, x, y, col, 0.35, 2, 0.95);
    mg_flare(g, x, y, col, 0.15, 20, 0.9);
    vk::path_end(*this);
    visible = false;
    x = -10000;
    y = -10000;
    hspeed = vspeed = 0;
}

void r_squid::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // Advances by 1 even at rest, so the paddles keep idling, and by more the faster the squid
    // swims. A full stroke takes about 251 units: some 251 draws at rest, about 25 at 9 px per
    // frame.
    paddletime += 1 + moved;
    const double swing = 30 * std::sin(paddletime / 40), rear = 30 * std::sin(paddletime / 40 - 0.3 * enemy_pi);
    // Swings between 0.9 and 1.1. Width is multiplied by it and height divided by it, so the body
    // keeps its area while it pulses.
    const double squash = 1 + 0.1 * std::sin(paddletime / 40 + 0.3 * enemy_pi);
    const SpriteId paddle = g.sprites.find("spr_r_squid_paddle");
    // Four paddles on the body's sides, the rear pair lagging, then the body on top.
    const double a = image_angle;
    // Turns an offset from the body's centre by image_angle into a room position, with y growing
    // downward. At 90 degrees the offset 0, -10 (above the centre) lands 10 px to the left.
    auto at = [&](double fx, double fy, double& px, double& py) {
        const double r = a * enemy_pi / 180;
        px = x + fx * std::cos(r) + fy * std::sin(r);
        py = y - fx * std::sin(r) + fy * std::cos(r);
    };
    const struct {
        double fx, fy, side;
        bool back;
    } paddles[] = {{-20, -6, 1, false}, {20, -6, -1, false}, {-18, 16, 1, true}, {18, 16, -1, true}};
    for (const auto& p : paddles) {
        double px, py;
        at(p.fx, p.fy, px, py);
        const double s = p.back ? rear : swing;
        // side flips both the horizontal scale and the sign of the angle, so left and right
        // paddles mirror each other. The angle from the body's axis runs between 10 and 70
        // degrees, 40 plus or minus the swing of 30.
        d.sprite_ext(paddle, 0, px, py, p.side, 1, a + p.side * (40 + s), col, image_alpha);
    }
    // The two body frames swap every 10 units of paddletime, so the body's beat quickens together
    // with the paddles.
    d.sprite_ext(sprite_index, static_cast<int>(paddletime / 10) % 2, x, y, squash, 1 / squash, a, col, image_alpha);
    d.sprite_ext(g.sprites.find("spr_r_squid_eyes"), 0, x, y, squash, 1 / squash, a, 0xFFFFFF, image_alpha);
}

// The loop is stopped both on leaving the room and on clean-up, which also covers a squid that
// on_alarm removes in the middle of a room.
void r_squid::room_end() { whirr.stop(game()); }
void r_squid::clean_up() { whirr.stop(game()); }

// ---------------------------------------------------------------- the finish line

void r_finish_line::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_r_finish_line");
    image_speed = 0;
    // A new line opens the race again. Both touch methods do nothing while this flag is set, so a
    // leftover true would leave the race without a result.
    player_globals(g).race_ended = false;
    col = col_wall_outline_now(g);
    alarm[0] = 1;
}

void r_finish_line::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = col_wall_outline_now(g);
    if (disco_styler(g)) alarm[0] = 5;
}

// The snail wins if race_ended is still false. The flag is shared with touch_squid, so whichever
// touch comes first decides the race, and later contacts, including the snail standing on the
// line, have no effect.
void r_finish_line::touch_player(Instance&) {
    Game& g = game();
    PlayerGlobals& pg = player_globals(g);
    if (pg.race_ended) return;
    bool any = false;
    g.each<r_squid>([&](r_squid& s) {
        s.user(0);
        any = true;
    });
    pg.race_ended = true;
    // The voice line is asked for only if a squid was there to pop; a line in a room without one
    // still marks the race as ended.
    if (any) aivl_play_random(g, "babysquid_dies", 2, 2);
}

void r_finish_line::touch_squid(Instance&) {
    Game& g = game();
    PlayerGlobals& pg = player_globals(g);
    if (pg.race_ended) return;
    pg.race_ended = true;
    // Set before player_death so that the cause is already in place when the death is handled.
    g.state<Globals>().last_death_by = death_by_race_lost;
    player_death(g, 0, 0);
}

void r_finish_line::draw() {
    Game& g = game();
    // The line turns from faint to clearly visible as soon as the race is decided, whoever won.
    const double a = player_globals(g).race_ended ? 0.75 : 0.25;
    g.draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col, a);
}

// ---------------------------------------------------------------- the arrows

void race_arrow::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_race_arrow");
    image_speed = 0;
    // A random starting phase keeps neighbouring arrows from pulsing in unison.
    time = fx_random(g, 10000);
    enabled = in_community_level(g);
    alarm[0] = 1;
}

void race_arrow::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col_main = col_wall_outline_now(g);
    col_now = merge_colour(0x000000, col_main, 0.2);
    // decal_sprite starts at -1, which leaves the frame alone. Other values are held to the ten
    // frames of paint_decal, so 12 shows frame 9.
    if (in_community_level(g) && decal_sprite >= 0) image_index = std::clamp(decal_sprite, 0.0, 9.0);
    if (disco_styler(g)) alarm[0] = 5;
}

// While disabled the arrow keeps the dim 20 percent colour from on_alarm. Enabled, it aims at a
// brightness swinging between 0.55 and 0.95 about every 38 steps and closes a fifth of the gap per
// step, so it fades up from dim without a jump.
void race_arrow::step() {
    if (!enabled) return;
    time += 1;
    const uint32_t target = merge_colour(0x000000, col_main, 0.75 + 0.2 * std::sin(time / 6));
    col_now = merge_colour(col_now, target, 0.2);
}

void race_arrow::draw() {
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, col_now, image_alpha);
}

// ---------------------------------------------------------------- setup

namespace {

using namespace sprite_paint;

// Frame f is the picture chosen by decal_sprite, so reordering the cases would change the decals
// in existing levels. All shapes are white because race_arrow::draw tints them with col_now.
void paint_decal(Canvas& c, int f) {
    const uint32_t w = grey(255);
    switch (f) {
        case 0:  // arrow
            c.rect(8, 26, 40, 38, w);
            c.triangle(36, 12, 58, 32, 36, 52, w);
            break;
        case 1:  // difficulty: three rising bars
            c.rect(8, 40, 20, 56, w);
            c.rect(26, 28, 38, 56, w);
            c.rect(44, 14, 56, 56, w);
            break;
        case 2:  // heart
            c.circle(22, 24, 12, w);
            c.circle(42, 24, 12, w);
            c.triangle(10, 30, 54, 30, 32, 56, w);
            break;
        case 3:  // check
            c.line(10, 34, 26, 50, 8, w);
            c.line(26, 50, 54, 16, 8, w);
            break;
        case 4:  // cross
            c.line(12, 12, 52, 52, 8, w);
            c.line(52, 12, 12, 52, 8, w);
            break;
        case 5:  // cat
            c.circle(32, 36, 18, w);
            c.triangle(14, 30, 18, 8, 28, 22, w);
            c.triangle(50, 30, 46, 8, 36, 22, w);
            break;
        case 6:  // gear
            for (int k = 0; k < 8; ++k) {
                const float a = k * pi_f / 4;
                c.line(32, 32, 32 + 26 * std::cos(a), 32 + 26 * std::sin(a), 9, w);
            }
            // The hub is painted over the inner ends of the eight spokes. They reach 26 px from
            // the centre and the hub 18, so 8 px of each stand out as teeth.
            c.circle(32, 32, 18, w);
            c.circle(32, 32, 7, grey(0, 0));
            break;
        case 7:  // dash
            c.rect(8, 26, 56, 38, w);
            break;
        case 8:  // lock
            c.ring(32, 24, 13, 5, w);
            c.rect(14, 28, 50, 56, w);
            break;
        default:  // key
            c.ring(18, 32, 11, 6, w);
            c.rect(28, 29, 58, 35, w);
            c.rect(46, 35, 52, 46, w);
            break;
    }
}

void register_sprites(Game& g) {
    // The squid: frames 0 and 1 the body, its mantle stretched in the second; the eyes apart.
    SpriteDef body = centred("spr_r_squid", 64, 80, 2, MaskShape::ellipse);
    body.paint = [](Canvas& c, int f) {
        const float stretch = f == 0 ? 0 : 4;
        // The stretch lifts only the top: the lower edge is at 28 + 26 = 54 in frame 0 and at 26 +
        // 28 = 54 in frame 1, so the tentacles stay attached.
        c.ellipse(32, 28 - stretch / 2, 20, 26 + stretch / 2, grey(255));
        c.triangle(12, 20, 32, -2 - stretch, 52, 20, grey(255));
        for (int k = 0; k < 4; ++k) c.line(20 + k * 8, 48, 18 + k * 9, 76, 5, grey(235));
        c.ellipse(26, 18, 6, 10, grey(255, 120));
    };
    g.sprites.add(body);
    // Uses the same canvas size as the body, so drawing both at one position lines them up. Being
    // a sprite of their own lets the eyes stay white while the body is tinted.
    SpriteDef eyes = centred("spr_r_squid_eyes", 64, 80, 1);
    eyes.paint = [](Canvas& c, int) {
        c.circle(24, 34, 6, grey(255));
        c.circle(40, 34, 6, grey(255));
        c.circle(25, 35, 3, grey(20));
        c.circle(41, 35, 3, grey(20));
    };
    g.sprites.add(eyes);
    SpriteDef paddle = centred("spr_r_squid_paddle", 36, 14, 1);
    // Puts the pivot at the inner end of the paddle's shaft, so it swings from the body instead of
    // spinning around its middle.
    paddle.xorigin = 2;
    paddle.paint = [](Canvas& c, int) {
        c.line(2, 7, 22, 7, 3, grey(235));
        c.ellipse(28, 7, 8, 6, grey(255));
    };
    g.sprites.add(paddle);

    // The finish line: a checkered band one tile wide and one tall; rooms stretch it.
    SpriteDef line = centred("spr_r_finish_line", 60, 60, 1);
    line.xorigin = 30;
    // With the origin at the top edge, image_yscale stretches the band downward from the line's y.
    line.yorigin = 0;
    line.paint = [](Canvas& c, int) {
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) c.rect(k * 15.f, r * 15.f, k * 15.f + 15, r * 15.f + 15, grey((r + k) % 2 ? 255 : 120));
    };
    g.sprites.add(line);

    SpriteDef arrow = centred("spr_race_arrow", 64, 64, 10);
    arrow.paint = paint_decal;
    g.sprites.add(arrow);
}

// Registers the courses as smooth paths, so the squid swims curves instead of sharp corners at the
// points.
void register_paths(Game& g) {
    for (const RacePath& r : race_path_table()) {
        PathDef d;
        d.name = race_path_name(r.number);
        d.points = r.points;
        d.smooth = true;
        g.paths().add(d);
    }
}

}  // namespace

void register_races(Game& g) {
    register_sprites(g);
    register_paths(g);
    KindRegistry& k = g.kinds;
    k.add<r_squid>("r_squid");
    k.field("path", &r_squid::path);
    k.field("path_id", &r_squid::path_id);
    k.field("path_speedy", &r_squid::path_speedy);
    k.field("enabled", &r_squid::enabled);
    k.field("particletraveldist", &r_squid::particletraveldist);
    k.field("paddletime", &r_squid::paddletime);
    k.add<r_finish_line>("r_finish_line");
    k.add<race_arrow>("race_arrow");
    k.field("enabled", &race_arrow::enabled);
    k.field("time", &race_arrow::time);
    k.field("decal_sprite", &race_arrow::decal_sprite);

    const KindId line = k.id_of<r_finish_line>();
    k.on_collision(line, k.id_of<player>(), [](Instance& l, Instance& p) { static_cast<r_finish_line&>(l).touch_player(p); });
    k.on_collision(line, k.id_of<r_squid>(), [](Instance& l, Instance& s) { static_cast<r_finish_line&>(l).touch_squid(s); });

    // The race rooms' squid speed by difficulty and run, for the squid placed with entry 1.
    for (const RaceRoom& r : race_rooms) {
        // The room name and path number are copied into the handler because it runs long after
        // this loop has finished.
        const std::string room = r.room;
        const double path_number = r.path;
        g.set_room_config(room, 1, [room, path_number](Instance& i) {
            // The check must precede the cast: entry 1 may be an instance of another kind, which
            // is left unchanged.
            if (!i.is(i.game().kinds.id_of<r_squid>())) return;
            auto& s = static_cast<r_squid&>(i);
            s.path = path_number;
            // Worked out when the squid is configured, not at registration, so it follows the
            // difficulty and run in force at that moment.
            s.path_speedy = race_room_speed(room, mg_difficulty(i.game()), mg_water_run(i.game()));
        });
    }
}

}  // namespace vk
