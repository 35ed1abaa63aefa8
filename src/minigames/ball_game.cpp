// The ball game: the ball's begin step (its touches, bounces and pops), the basket's catch rule and
// score, and the swarm of a popped ball.
#include "minigames/ball_game.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.hpp"
#include "elements/destructibles.hpp"
#include "minigames/minigames.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }
double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The ball's and the basket's colour: the styler's second outline colour, or in the minimalist
// colour mode one of its smiley colours.
uint32_t ball_game_colour(Game& g, bool second_smiley) {
    if (levelstyler* s = find_levelstyler(g)) {
        if (s->minimalist_color_mode) return second_smiley ? s->col_smiley_2 : s->col_smiley_1;
        if (s->col_wall_outline2 != 0) return s->col_wall_outline2;
    }
    return snail_palette(g).col_wall_outline;
}

// Starts a new count of time and travel. begin_step adds to both, reaim reads the time to spot
// repeated touches, and catch_ball reads the travel to spot a long shot.
void touch_record(Game& g, double kind) {
    PlayerGlobals& pg = player_globals(g);
    pg.ball_last_touched_entity_was = kind;
    pg.ball_distance_since_touching_sb = 0;
    pg.ball_time_since_touching_sb = 0;
}

// Callers pass speed / 13 as the gain, so the clamp makes 13 px a frame and more equally loud.
void landing_sound(Game& g, const Instance& b, double gain, double pitch) {
    play_fx_at(g, "snd_bounce", b.x, b.y, 200, 2500, 1, std::clamp(gain, 0.0, 1.0), pitch);
}

KindId kind_of(Game& g, const char* name) { return g.kinds.find(name); }

}  // namespace

// ---------------------------------------------------------------- tables

double ball_current_push(int d, bool community) {
    // A community level ignores the difficulty and takes the strongest push.
    static constexpr double t[4] = {0.04, 0.06, 0.08, 0.1};
    return community ? 0.1 : t[std::clamp(d, 0, 3)];
}

double basket_droprange(int d) {
    static constexpr double t[4] = {70, 60, 50, 50};
    return t[std::clamp(d, 0, 3)];
}

// A ball already held is kept without further tests. A new one must be falling, near the middle,
// more than 40 px above the basket's origin, and must come from a height over 105 px above it.
// With the basket at y 600, that is a ball above 560 whose flight peaked above 495.
bool basket_takes(double kx, double ky, double range, double bx, double by, double bv, double hy, double caught) {
    if (caught >= 0) return true;
    return bv > 0 && std::fabs(bx - kx) < range && by < ky - 40 && hy < ky - 105;
}

// Doubled on a belt but capped below 1, so a corner cannot add speed: 0.6 stays 0.6 off the belt
// and becomes 0.99 on it.
double ball_corner_factor(double f, bool conveyor) { return std::clamp(f * (conveyor ? 2 : 1), 0.0, 0.99); }

// The share of the remaining way the swarm covers in a frame: 0.25 at frame 50, and all of it from
// frame 100 on.
double nanobots_approach(double time) { return std::min(1.0, time * time / 10000); }

// ---------------------------------------------------------------- ball

void ball::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_ball");
    image_speed = 0;
    highesty = y;
    caught_ball_timer = 0;
    // The trail starts at the ball's own place, so no ghost is drawn elsewhere on the first
    // frames.
    ballx_prev1 = ballx_prev2 = x;
    bally_prev1 = bally_prev2 = y;
    autowhobble_ini(*this, *this);
    aw_setting_whobble_strength = 0.002;
    touch_record(g, ball_toucher_player);
    col = ball_game_colour(g, false);
    alarm[0] = 1;
}

void ball::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = ball_game_colour(g, false);
    // Only a disco styler needs the colour read again, every 5 frames. Otherwise the alarm ends
    // here.
    if (disco_styler(g)) alarm[0] = 5;
}

void ball::begin_step() {
    Game& g = game();
    PlayerGlobals& pg = player_globals(g);
    // 1. The touch record grows while the ball is in play.
    if (x > 0) {
        pg.ball_time_since_touching_sb += 1;
        pg.ball_distance_since_touching_sb += std::hypot(x - ballx_prev2, y - bally_prev2);
    }
    // 2-3. Gravity, the counters, the scale growing back.
    vspeed += 0.2;
    sound_cooldown -= 1;
    // Runs on below 0 on purpose: basket_takes treats 0 and above as held, and catch_ball treats a
    // negative value as a new catch.
    caught_ball_timer -= 1;
    // A ball leaving the basket at scale 0.8 needs 40 frames to regain full size.
    if (caught_ball_timer <= 0) scale = std::min(1.0, scale + 0.005);

    // 4. The walls below see the ball's motion relative to a belt under it.
    const double belt = g.state<Globals>().conveyor_belt_speed * sign(g.state<Globals>().conveyor_belt_direction);
    const KindId conveyor = kind_of(g, "conveyor_belt");
    // Without this, the bounce below would also reverse the speed the belt lends: a ball carried
    // at belt speed has a relative speed of 0 and should not bounce. Step 12 adds it back.
    if (conveyor != no_kind && place_meeting(x, y, conveyor)) hspeed -= belt;

    // 5. Under water the ball sinks slowly and loses 1% a frame.
    if (underwater_global(g)) {
        // basketboss_predict_x uses the same three numbers and gravity; keep them equal. They let
        // a falling ball settle at a sinking speed of 1.8.
        hspeed *= 0.99;
        vspeed *= 0.99;
        vspeed -= 0.18;
    }

    // 6. The snail's touch, and the unicorn hat's.
    if (player* p = find_player(g); p && caught_ball_timer <= 0 && place_meeting(x, y, g.kinds.id_of<player>())) {
        // The snail's previous position is passed, because reaim takes the direction from where
        // both were before they overlapped.
        reaim(ball_toucher_player, *p, p->xlast, p->ylast, p->hspeed, p->vspeed);
        if (g.state<Globals>().save_equipped_hat == 2) {
            const KindId hat = kind_of(g, "hat_parent");
            if (hat != no_kind && place_meeting(x, y, hat)) {
                // The pop parks the ball, so the rest of the step must be skipped. The second line
                // is tried only if the first is refused.
                user(0);
                if (!aivl_play(g, "hat_unicorn_ball_01", 3))
                    aivl_play_ext(g, "hat_unicorn_ball_02", {}, {}, 3, vl_interrupt_drop, true);
                return;
            }
        }
    }

    // 7. The ball boss sends it back.
    if (const KindId boss = kind_of(g, "basketboss"); boss != no_kind && caught_ball_timer <= 0) {
        if (Instance* b = instance_place(x, y, boss)) {
            // The centre is read by field name, which keeps the boss's class out of this file.
            // Coming after the snail's touch, this return overwrites it if both happen in one
            // frame.
            const double cx = field_real(*b, "centre_x", b->x), cy = field_real(*b, "centre_y", b->y);
            robot_return(*b, cx, cy, b->vspeed);
        }
    }

    // 8. Enemies and falling blocks: found at any time, answered once the ball is free.
    if (!g.get(coll_object)) {
        // The loop does not stop at a match, so a later kind in the list replaces an earlier one
        // and a falling block wins over an enemy.
        for (const char* k : {"evil_snail", "enemy", "destructable_block_drop"}) {
            const KindId id = kind_of(g, k);
            if (id == no_kind) continue;
            if (Instance* e = instance_place(x, y, id)) coll_object = e->handle();
        }
    }
    if (Instance* e = g.get(coll_object); e && caught_ball_timer <= 0) {
        // An enemy's earlier position is worked out from its speed, as the counterpart of the
        // snail's xlast and ylast.
        reaim(ball_toucher_enemy, *e, e->x - e->hspeed, e->y - e->vspeed, e->hspeed, e->vspeed);
        const KindId block = kind_of(g, "destructable_block_drop");
        if (block != no_kind && e->is(block)) e->user(1);
        coll_object = Handle{};
    } else if (!e) {
        // Clears a handle whose instance is gone, so step 8 can search again. A live one is kept
        // while the basket holds the ball.
        coll_object = Handle{};
    }

    // 9. The room's edges, for a ball in play.
    if (x > -500) {
        const double w = g.room_width(), h = g.room_height();
        // At each edge the speed is set to a fixed 5 inward rather than reflected, so a ball
        // cannot stick there. The test above leaves out a parked ball.
        if (x < 50) { x = 50; hspeed = 5; }
        if (y < 50) { y = 50; vspeed = 5; }
        if (x > w - 50) { x = w - 50; hspeed = -5; }
        if (y > h - 50) { y = h - 50; vspeed = -5; }
    }
    // 10. Never inside a wall.
    if (!place_free(x, y)) {
        // The bounce tests that follow probe from the current place and need it to be free.
        x = xprevious;
        y = yprevious;
    }

    // 11. Bounces off walls, one axis at a time.
    bool bounced = false;
    if (!place_free(x + hspeed, y)) {
        // The ball is first moved up to the wall, at most its own speed plus one, and turned
        // afterwards. Turning first would make it bounce short of the surface.
        move_contact_solid(hspeed > 0 ? 0 : 180, std::fabs(hspeed) + 1);
        hspeed *= -bouncefactor;
        vspeed *= bouncefactorother;
        bounced = true;
    }
    if (!place_free(x, y + vspeed)) {
        // Uses the vertical speed already damped by a side bounce, so hitting wall and floor in
        // one frame damps both axes twice.
        move_contact_solid(vspeed > 0 ? 270 : 90, std::fabs(vspeed) + 1);
        vspeed *= -bouncefactor;
        hspeed *= bouncefactorother;
        bounced = true;
    }
    // 12. The belt's motion comes back.
    bool conveyor_frame = false;
    if (conveyor != no_kind && place_meeting(x, y, conveyor)) {
        hspeed += belt;
        conveyor_frame = true;
    }
    // 13. A corner: the along-wall part keeps its sign.
    if (!place_free(x + hspeed, y + vspeed)) {
        // Reached when the way is clear along each axis alone but not along both together. Only
        // the horizontal part turns back.
        hspeed *= -ball_corner_factor(bouncefactor, conveyor_frame);
        vspeed *= ball_corner_factor(bouncefactorother, conveyor_frame);
        bounced = true;
    }
    // 14. The bounce's sound.
    if (bounced && speed() > 1 && !(conveyor_frame && vspeed >= -1))
        landing_sound(g, *this, speed() / 13, 1.3 + 0.02 * speed() + fx_random(g, 0.05));

    // 15. Spikes and lasers pop the ball, but only when it bounces onto them.
    if (bounced) {
        const KindId mine = kind_of(g, "tiny_spikes_player");
        if (mine != no_kind && place_meeting(x, y, mine)) {
            // Must be set before the pop, because user(0) reads it to send the swarm after the
            // robot instead of the snail.
            playervictory = true;
            user(0);
        } else {
            for (const char* k : {"tiny_spikes", "spike_permanent", "spike", "ice_spike", "rusty_spike", "ai_laser"}) {
                const KindId id = kind_of(g, k);
                if (id != no_kind && place_meeting(x, y, id)) {
                    user(0);
                    // One pop is enough, even when the ball touches several hazards.
                    break;
                }
            }
        }
    }

    // 16. Coming to rest on the floor.
    if (std::fabs(vspeed) < 0.2 && !place_free(x, y + 2)) {
        // Ends the endless small bounces: gravity adds 0.2 again next frame, and with a
        // bouncefactor below 1 the rebound stays under 0.2 and is stilled here.
        move_contact_solid(270, 2);
        vspeed = 0;
    }
    // 17-18. The apex of the flight and the wobble.
    if (vspeed < 0) highesty = y;
    autowhobble_update(*this, *this);
}

void ball::end_step() {
    // The trail moves on once a frame, drawn or not, so that the travel counted in the touch
    // record is the same with and without a window.
    ballx_prev2 = ballx_prev1;
    bally_prev2 = bally_prev1;
    ballx_prev1 = x;
    bally_prev1 = y;
}

// Walks the ball out of the toucher along its new velocity, half a frame's motion at a time: a
// speed of (6, -4) moves it by (3, -2) a step. The caller must set the velocity first. It stops
// when free of this toucher, before a wall, or at the step limit.
int ball::push_out(const Instance& toucher) {
    Collision& col = game().collision();
    int steps = 0;
    const double hx = hspeed / 2, hy = vspeed / 2;
    // A zero or nearly zero velocity makes no progress: the ball stays where the touch found it.
    if (std::hypot(hx, hy) < push_out_min_half_step) return 0;
    while (steps < push_out_step_limit && col.place_meeting(*this, x, y, toucher) &&
           place_free(x + hx, y + hy)) {
        x = x + hx;
        y = y + hy;
        ++steps;
    }
    return steps;
}

void ball::reaim(double kind, const Instance& toucher, double fx, double fy, double vx, double vy) {
    Game& g = game();
    PlayerGlobals& pg = player_globals(g);
    const double old_h = hspeed, old_v = vspeed, old_speed = speed();
    // The angle runs from the toucher's earlier place to the ball's last trail point, so the
    // overlap of this frame does not distort it.
    const double a = std::atan2(bally_prev1 - fy, ballx_prev1 - fx);
    // A toucher at rest sends the ball off at 6. One moving at 5 straight toward it gives (10 + 5)
    // * 0.6 = 9.
    hspeed = (10 * std::cos(a) + vx) * 0.6;
    vspeed = (10 * std::sin(a) + vy) * 0.6;
    // A lasting contact must not slow the ball: a weaker push by the same kind within 20 frames is
    // ignored. Each such touch still restarts the record below, so the window stays open while
    // contact lasts.
    const bool repeat = speed() < old_speed && pg.ball_last_touched_entity_was == kind && pg.ball_time_since_touching_sb <= 20;
    if (repeat) {
        hspeed = old_h;
        vspeed = old_v;
    } else {
        push_out(toucher);
        if (sound_cooldown <= 0) {
            landing_sound(g, *this, speed() / 13, 0.3 + 0.02 * speed());
            sound_cooldown = 5;
        }
    }
    // Has to follow the repeat test, which reads the old record.
    touch_record(g, kind);
}

void ball::robot_return(const Instance& boss, double cx, double cy, double boss_v) {
    Game& g = game();
    touch_record(g, ball_toucher_boss);
    const double a = std::atan2(y - cy, x - cx);
    hspeed = 10 * std::cos(a);
    vspeed = 10 * std::sin(a);
    // The robot's upward speed is added to both axes, but at least 1 up and 1 to the left. A ball
    // straight above a resting robot leaves at (-1, -11) * 0.6, which is (-0.6, -6.6).
    const double u = std::min(boss_v, -1.0);
    hspeed += u;
    // A ball already left of the robot gets an extra push toward the snail's side.
    if (x < boss.x) hspeed -= 5 + mg_random(g, 2);
    vspeed += u;
    hspeed *= 0.6;
    vspeed *= 0.6;
    push_out(boss);
    if (sound_cooldown <= 0) {
        landing_sound(g, *this, speed() / 13, 0.3 + 0.02 * speed());
        sound_cooldown = 5;
    }
}

void ball::hit_by_shot(Instance& shot) {
    // A shot already used up must not push the ball a second time.
    if (shot.removed() || parked()) return;
    // A shot lifts far more than it shoves: one at (16, -8) adds 0.5 sideways and 2 upward.
    hspeed += shot.hspeed / 32;
    vspeed += shot.vspeed / 4;
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
}

void ball::in_current(Instance& current) {
    Game& g = game();
    // Applied on each frame of contact, so the speed gained grows with the time spent in the
    // current.
    motion_add(current.image_angle, ball_current_push(mg_difficulty(g), in_community_level(g)));
}

void ball::user(int n) {
    // The parked test makes a second pop in the same flight do nothing.
    if (n != 0 || parked()) return;
    Game& g = game();
    // The pop: a sharp fail sound, flickers and flares in the ball's colour, and the swarm.
    play_fx_at(g, "snd_failure", x, y, 300, 3000, 1, 1, 3);
    mg_flare(g, x, y, 0xFFFFFF, 1, 1, 0.5);
    mg_flare(g, x, y, 0xFFFFFF, 1.5, 0.5, 0.5);
    mg_flare(g, x, y, col, 2, 0.3, 0.9);
    mg_flare(g, x, y, col, 0.35, 2, 0.95);
    mg_flare(g, x, y, col, 0.15, 20, 0.9);
    // Created before the ball is parked, so that the swarm starts where the ball burst. Without a
    // robot to seek it keeps no target and goes for the snail.
    if (Instance* s = mg_create(g, "nanobots", x, y, g.find_layer("Spikes"), 0)) {
        if (playervictory)
            if (Instance* boss = first_named(g, "basketboss")) static_cast<nanobots*>(s)->seekobj = boss->handle();
    }
    x = ball_parked_at;
    y = ball_parked_at;
    hspeed = vspeed = 0;
    // Otherwise the jump to the parking place could look like a throw in the wrong direction.
    g.each<basket>([](basket& k) { k.track_vertical_distance_to_ball = 1000000; });
}

void ball::draw() {
    Game& g = game();
    Draw& d = g.draw();
    if (parked()) return;
    // The two ghosts use the positions stored by end_step, fainter for the older one, and do not
    // wobble.
    d.sprite_ext(sprite_index, 0, ballx_prev2, bally_prev2, scale, scale, 0, col, 0.1);
    d.sprite_ext(sprite_index, 0, ballx_prev1, bally_prev1, scale, scale, 0, col, 0.4);
    d.sprite_ext(sprite_index, 0, x, y, aw_OUT_xscale * scale, aw_OUT_yscale * scale, aw_OUT_angle, col, 1);
    d.sprite_ext(sprite_index, 1, x, y, aw_OUT_xscale * scale, aw_OUT_yscale * scale, aw_OUT_angle, 0xFFFFFF, 0.6);
}

// ---------------------------------------------------------------- basket

void basket::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_basket");
    image_speed = 0;
    droprange = basket_droprange(mg_difficulty(g));
    double best = 1e18;
    // Takes the nearest door, the first one found if two are equally near. Without a door the
    // handle stays empty, so its users test it.
    g.each(kind_of(g, "manual_door"), [&](Instance& d) {
        const double dist = std::hypot(d.x - x, d.y - y);
        if (dist < best) {
            best = dist;
            mydoor = d.handle();
        }
    });
    track_vertical_distance_to_ball = 1000000;
    col = ball_game_colour(g, true);
    alarm[0] = 1;
}

void basket::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        col = ball_game_colour(g, true);
        return;
    }
    // catch_ball sets this alarm back to 2 on each frame it holds the ball, so it fires only after
    // the ball has left.
    if (n != 1) return;
    // The score: the ball has dropped through.
    flash = 1;
    play_fx(g, "snd_game_start", 0.6, 1.5);
    play_fx(g, "snd_game_start", 0.6, 0.5);
    const uint32_t bright = merge_colour(col, 0xFFFFFF, 0.75);
    const int sparks = static_cast<int>(std::ceil(12 * particle_multiplyer(g)));
    for (int k = 0; k < sparks; ++k) {
        FlareDesc f;
        f.x = x - 50 + fx_random(g, 100);
        f.y = y - 50 + fx_random(g, 100);
        f.colour = k % 2 ? col : bright;
        f.scale = 0.1 + fx_random(g, 0.15);
        f.alpha = 1;
        f.decay = 0.9;
        f.vspeed = -fx_random(g, 2);
        spawn_flare(g, f);
    }
    mg_flare(g, x, y - 50, col, 1, 0.5, 0.9);
    // Opening comes with the score, not the catch, so catch_ball can tell a repeated basket by a
    // door that is already open.
    if (Instance* door = g.get(mydoor)) set_field(*door, "open", true);
}

// Runs for each frame of contact. The first frame speaks and flashes, and all of them steer the
// ball down through the net.
void basket::catch_ball(ball& b) {
    Game& g = game();
    if (!basket_takes(x, y, droprange, b.x, b.y, b.vspeed, b.highesty, b.caught_ball_timer)) return;
    PlayerGlobals& pg = player_globals(g);
    if (b.caught_ball_timer < 0) {
        flash = 0.5;
        play_fx(g, "snd_pickup", 0.7, 0.5);
        // Has to come before the record is cleared below, which sets the distance back to 0.
        if (pg.ball_distance_since_touching_sb >= 1500) aivl_play_random(g, "basketball_basket_trickshot", 3, 3);
        Instance* door = g.get(mydoor);
        if (door && field_bool(*door, "open"))
            for (int k = 1; k <= 5; ++k)
                if (aivl_play(g, voice_variant_key("basketball_basket_again", k, 3), 3)) break;
        aivl_play_random(g, "basketball_basket", 1, 2);
    }
    touch_record(g, ball_toucher_none);
    // A fifth of the sideways offset goes each frame. With gravity from begin_step, the damping
    // and the extra 0.2 bring the fall to about 2.5 px a frame outside water.
    b.x = lerp(b.x, x, 0.2);
    b.hspeed *= 0.85;
    b.vspeed *= 0.85;
    b.vspeed += 0.2;
    // The ball shrinks as it sinks: full size at 60 px above the basket's origin, 0.8 from 40 px
    // below it.
    b.scale = std::clamp(1 - (b.y - y + 60) * 0.002, 0.8, 1.0);
    alarm[1] = 2;
    // begin_step lowers this to 1, which is enough to keep touches, the robot and the regrowth
    // away until the next contact renews it.
    b.caught_ball_timer = 2;
}

void basket::step() {
    Game& g = game();
    g.each<ball>([&](ball& b) {
        const double d = std::fabs(x - b.x);
        // Despite its name this follows the horizontal distance. It only ever sinks here, by a
        // tenth of the gap each frame, and so approaches the closest the ball has come.
        track_vertical_distance_to_ball = lerp(track_vertical_distance_to_ball, std::min(track_vertical_distance_to_ball, d), 0.1);
        Instance* door = g.get(mydoor);
        // After a closest distance of 300, the remark comes beyond 1300. It needs a closed door
        // and a ball in play.
        if (d > track_vertical_distance_to_ball + 1000 && door && !field_bool(*door, "open") && b.x > -100) {
            track_vertical_distance_to_ball = 1000000;
            aivl_play_random_automanage(g, "basketball_wrong_direction", 3);
        }
    });
}

void basket::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // Fades with each draw: a score's flash of 1 falls below 0.02 after 77 draws. The same value
    // drives size, shake and the white overlay.
    flash *= 0.95;
    const double s = 1 + 0.1 * flash;
    const double sx = flash * (fx_random(g, 20) - 10), sy = flash * (fx_random(g, 20) - 10);
    d.sprite_ext(sprite_index, 0, x + sx, y + sy, image_xscale * s, image_yscale * s, image_angle, col, image_alpha);
    if (flash > 0.02) d.sprite_ext(sprite_index, 0, x + sx, y + sy, image_xscale * s, image_yscale * s, image_angle, 0xFFFFFF, flash);
}

// ---------------------------------------------------------------- nanobots

void nanobots::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_nanobots");
    image_speed = 0;
    time = 0;
    scale = 0.5;
    volume = 0;
    pitch = 2;
    prev_x = x;
    prev_y = y;
    col = ball_game_colour(g, false);
    loop.start(g, "snd_laser_loop", x, y, 50, 2500, 0.4, 0, pitch, 0);
}

void nanobots::step() {
    Game& g = game();
    prev_x = x;
    prev_y = y;
    time += 1;
    scale = lerp(scale, 1, 0.05);
    // The share is applied to what distance is left, so even a fleeing snail is caught up with by
    // frame 100.
    const double t = nanobots_approach(time);
    player* p = find_player(g);
    if (Instance* target = g.get(seekobj)) {
        x = lerp(x, target->x, t);
        y = lerp(y, target->y, t);
        // The arming time keeps a swarm born right beside its target from striking at once.
        if (time > nanobots_arming_frames && std::hypot(target->x - x, target->y - y) < nanobots_reach_px) {
            // For the robot, event 2 is its defeat. The swarm ends with it and must leave before
            // its voice is used again.
            target->user(2);
            instance_destroy();
            return;
        }
        volume = lerp(volume, 0.2, 0.05);
    } else if (p && p->victory == -1) {
        x = lerp(x, p->x, t);
        y = lerp(y, p->y, t);
        if (time > nanobots_arming_frames && std::hypot(p->x - x, p->y - y) < nanobots_reach_px) {
            // The swarm keeps following a dead snail, and this test keeps it from killing twice.
            if (p->dead == -1 && p->victory == -1) {
                Globals& gl = g.state<Globals>();
                gl.last_death_by_hspeed = gl.last_death_by_vspeed = gl.last_death_by_image_anlge = 0;
                death_feedback_for_obj(*this);
                gl.last_death_by = kind();
                // The snail is thrown against its own motion. The strength grows up to a speed of
                // 1: 0 at rest, 75 from there on.
                player_death(*p, p->direction() + 180, std::clamp(p->speed(), 0.0, 1.0) * 75);
            }
            volume *= 0.8;
        } else {
            volume = lerp(volume, 0.2, 0.05);
        }
    } else if (p) {
        // Once the snail has won without the swarm having a target, the swarm drifts to a stop and
        // falls silent.
        hspeed *= 0.95;
        vspeed *= 0.95;
        volume *= 0.95;
    }
    loop.follow(g, x, y);
    loop.gain(g, volume);
    // The hum climbs slowly, from 2 to 2.05 in the first 100 frames.
    pitch += 0.0005;
    loop.pitch(g, pitch);
}

void nanobots::draw() {
    Draw& d = game().draw();
    // A larger, turned copy at the last position makes the cloud look blurred and moving.
    d.sprite_ext(sprite_index, 0, prev_x, prev_y, 1.5 * scale, 1.5 * scale, 146, col, 0.5);
    d.sprite_ext(sprite_index, 0, x, y, scale, scale, 0, col, 1);
}

void nanobots::room_end() { loop.stop(game()); }
void nanobots::clean_up() { loop.stop(game()); }

// ---------------------------------------------------------------- setup

namespace {

using namespace sprite_paint;

void register_sprites(Game& g) {
    // The ball: frame 0 the body, tinted; frame 1 its seams and highlight in white.
    SpriteDef b = centred("spr_ball", 64, 64, 2, MaskShape::ellipse);
    // The body is grey so that the tint gives it its colour. The seams are drawn untinted in a
    // second pass.
    b.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.circle(32, 32, 31, grey(255));
            c.circle(32, 32, 27, grey(215));
            return;
        }
        c.ring(32, 32, 30, 2.5f, grey(40, 200));
        c.line(3, 32, 61, 32, 2.5f, grey(40, 180));
        c.line(32, 3, 32, 61, 2.5f, grey(40, 180));
        c.ring(6, 32, 22, 2.5f, grey(40, 140));
        c.ring(58, 32, 22, 2.5f, grey(40, 140));
        c.ellipse(22, 19, 8, 5, grey(255, 170));
    };
    g.sprites.add(b);

    // The basket: a rim and a hanging net; its origin is the rim's bottom centre.
    SpriteDef k = centred("spr_basket", 150, 110, 1);
    k.xorigin = 75;
    // The origin is at the picture's lower edge, so the rim lies 98 to 110 px above the basket's
    // y. The heights in basket_takes rest on this.
    k.yorigin = 110;
    k.paint = [](Canvas& c, int) {
        c.round_rect(2, 0, 148, 12, 5, grey(255));
        for (int i = 0; i <= 6; ++i) {
            const float top = 10 + i * 21.3f, bottom = 32 + i * 14.3f;
            c.line(top, 10, bottom, 106, 3, grey(235));
        }
        for (int i = 0; i <= 6; ++i) {
            const float top = 10 + i * 21.3f, bottom = 32 + i * 14.3f;
            // The return strand leads to the next strand's top. The last one has no neighbour and
            // goes back up to its own.
            c.line(bottom, 106, top + (i < 6 ? 21.3f : 0), 10, 2, grey(200));
        }
        c.line(32, 106, 118, 106, 3, grey(235));
        c.line(20, 50, 130, 50, 2, grey(210));
    };
    g.sprites.add(k);

    // The swarm: a cloud of small bright specks.
    SpriteDef n = centred("spr_nanobots", 96, 96, 1, MaskShape::ellipse);
    n.paint = [](Canvas& c, int) {
        for (int i = 0; i < 90; ++i) {
            // Turning by the golden angle and growing with the square root spreads the specks
            // evenly over the disc, without rows or a dense middle.
            const float a = i * 2.39996f, r = 44 * std::sqrt((i + 0.5f) / 90.0f);
            const float px = 48 + std::cos(a) * r, py = 48 + std::sin(a) * r;
            // The remainder is at most 95, so the alpha varies from 160 to 255 and stays within a
            // byte.
            c.rect(px - 2, py - 2, px + 2, py + 2, grey(255, 160 + (i * 37) % 96));
        }
        c.circle(48, 48, 10, grey(255, 200));
    };
    g.sprites.add(n);
}

}  // namespace

void register_ball_game(Game& g) {
    register_sprites(g);
    KindRegistry& k = g.kinds;
    k.add<ball>("ball");
    k.field("bouncefactor", &ball::bouncefactor);
    k.field("bouncefactorother", &ball::bouncefactorother);
    k.field("highesty", &ball::highesty);
    k.field("caught_ball_timer", &ball::caught_ball_timer);
    k.field("scale", &ball::scale);
    k.field("sound_cooldown", &ball::sound_cooldown);
    k.field("playervictory", &ball::playervictory);
    k.field("ballx_prev1", &ball::ballx_prev1);
    k.field("bally_prev1", &ball::bally_prev1);
    k.field("ballx_prev2", &ball::ballx_prev2);
    k.field("bally_prev2", &ball::bally_prev2);
    declare_wobble_fields<ball>(k);

    k.add<basket>("basket");
    k.field("droprange", &basket::droprange);
    k.field("track_vertical_distance_to_ball", &basket::track_vertical_distance_to_ball);
    k.field("flash", &basket::flash);

    k.add<nanobots>("nanobots");
    k.field("time", &nanobots::time);
    k.field("scale", &nanobots::scale);
    k.field("volume", &nanobots::volume);

    const KindId ball_id = k.id_of<ball>();
    // The casts rely on the order of the two kinds given here: basket first, ball second.
    k.on_collision(k.id_of<basket>(), ball_id, [](Instance& b, Instance& o) { static_cast<basket&>(b).catch_ball(static_cast<ball&>(o)); });
    // Looked up by name, so shots and currents must be registered before this runs; otherwise
    // their handler is left out.
    if (KindId shot = k.find("sh_projectile"); shot != no_kind)
        k.on_collision(ball_id, shot, [](Instance& b, Instance& s) { static_cast<ball&>(b).hit_by_shot(s); });
    if (KindId current = k.find("underwater_current"); current != no_kind)
        k.on_collision(ball_id, current, [](Instance& b, Instance& c) { static_cast<ball&>(b).in_current(c); });
}

}  // namespace vk
