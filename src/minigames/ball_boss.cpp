// The ball boss and its charger.
#include "minigames/ball_boss.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/maths.hpp"
#include "minigames/ball_game.hpp"
#include "minigames/minigames.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Moves a toward b by the fraction t, which is not clamped. Called each frame with 0.2 it closes a
// fifth of the remaining gap: from 0 toward 1 it gives 0.2, then 0.36.
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Answers false when no wall kind is registered. Then nothing blocks the laser's sight, and the
// robot finds no floor to jump from.
bool wall_on_line(Game& g, double x1, double y1, double x2, double y2) {
    const KindId w = enemy_kinds(g).wall;
    return w != no_kind && g.collision().collision_line(x1, y1, x2, y2, w, false) != nullptr;
}

// Puts colour and alpha back to opaque white, so a translucent box does not tint what is drawn
// after it.
void box(Draw& d, double x1, double y1, double x2, double y2, uint32_t colour, double alpha, bool outline) {
    d.set_colour(colour);
    d.set_alpha(alpha);
    d.rectangle(x1, y1, x2, y2, outline);
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
}

// A second outline colour of 0 counts as unset and falls back to the plain wall outline.
uint32_t outline2(Game& g) {
    if (levelstyler* s = find_levelstyler(g); s && s->col_wall_outline2 != 0) return s->col_wall_outline2;
    return col_wall_outline_now(g);
}

void click(Game& g, const char* sound, double gain) { mg_sound(g, sound, gain, 0.9 + mg_random(g, 0.2)); }

}  // namespace

// A difficulty outside 0 to 3 takes the nearest row. The columns follow the struct: charging
// speed, efficiency, push, laser speed. Difficulty 1 in the water run gives 1.3, 0.63, 1, 0.75, as
// only the efficiency is replaced.
BasketbossTuning basketboss_tuning(int d, bool water) {
    static constexpr BasketbossTuning rows[4] = {
        {1.2, 0.6, 0.8, 0.5}, {1.3, 0.8, 1, 0.75}, {1.4, 1.1, 1.5, 1}, {1.5, 1.4, 2, 2}};
    // The water run has no charging, so there the efficiency acts on the drain alone: 0.4 instead
    // of 0.6 makes each pixel cost half as much again.
    static constexpr double water_efficiency[4] = {0.4, 0.63, 0.86, 1.12};
    d = std::clamp(d, 0, 3);
    BasketbossTuning t = rows[d];
    if (water) t.energy_efficiency = water_efficiency[d];
    return t;
}

// Repeats the free flight of ball::begin_step with the same gravity and water numbers. Change them
// in both places, or the robot drives to a spot the ball does not reach. With y 700, v 4 and h 5
// out of water, y passes 720 in the fifth step and the answer is x + 25.
double basketboss_predict_x(double x, double y, double h, double v, double w, double bf, double bfo, bool underwater) {
    for (int i = 0; i < 300; ++i) {
        x += h;
        y += v;
        v += 0.2;
        // Gravity and lift nearly cancel, so a falling ball tends to a sinking speed of 1.8: (1.8
        // + 0.2) * 0.99 - 0.18 is 1.8 again.
        if (underwater) {
            h *= 0.99;
            v *= 0.99;
            v -= 0.18;
        }
        // The absolute value sends the ball inward whichever way it was heading, so a start beyond
        // the wall line cannot flip it outward. In a room 2000 wide, x stays within 170 and 1830.
        if (x >= w - 170) {
            x = w - 170;
            h = -std::abs(h) * bf;
            v *= bfo;
        }
        if (x < 170) {
            x = 170;
            h = std::abs(h) * bf;
            v *= bfo;
        }
        if (y < 170) {
            y = 170;
            v = std::abs(v) * bf;
            h *= bfo;
        }
        // Tested after the move, so a ball that starts below 720 is answered after one step unless
        // it rises above that height.
        if (y > 720) break;
    }
    return x;
}

double basketboss_target_x(double px, double w, double energy, bool charging, bool water) {
    // Standing 40 px to the right of the ball makes robot_return send it left, since the ball
    // leaves along the line from the robot's centre.
    if (px > w / 2) return px + 40;
    // Two thresholds keep the robot from leaving too early: it goes to charge below 85, but once
    // charging it stays until 100. In a room 2000 wide with energy 90, it waits at 1500 if not
    // charging and holds at 2000 if charging.
    if (energy < (charging ? 100 : 85) && !water) return w;
    return w * 0.75;
}

// ---------------------------------------------------------------- basketboss

void basketboss::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_basketboss");
    image_speed = 0;
    const BasketbossTuning t = basketboss_tuning(mg_difficulty(g), mg_water_run(g));
    // charging_speed wears down during the match. The maximum keeps the starting value for the
    // reset and for the charger's gauge.
    charging_speed = charging_speed_max = t.charging_speed;
    energy_efficiency = t.energy_efficiency;
    movespeed = t.movespeed;
    punishment_speed = t.punishment_speed;
    lastx = x;
    ant_x = x;
    ant_y = y;
    centre_x = x;
    centre_y = y;
    // The three voices run from here until defeat or room end. sounds() makes them heard or silent
    // through their gain instead of starting and stopping them.
    move_loop.start(g, "snd_hum", x, y, 300, 3000, 1, 0, 1, 0);
    charge_loop.start(g, "snd_hum", x, y, 300, 3000, 1, 0, 0.7, 0);
    warn_loop.start(g, "snd_laser_loop", x, y, 300, 3000, 1, 0, 0.8, 0);
    // The colours are read in on_alarm, one step later. Until then the header's defaults apply.
    alarm[0] = 1;
}

void basketboss::on_alarm(int n) {
    if (n != 0) return;
    col = col_traps_now(game());
    battery_col = colour_mix(col, 0x00FFFF, 0.2);  // 0xBBGGRR: yellow
}

void basketboss::step() {
    if (x < 0) return;  // parked after its defeat
    Game& g = game();
    const double w = g.room_width();
    const bool water = mg_water_run(g);
    const bool underwater = underwater_global(g);
    time += 1;
    vspeed += 1;
    // Friction keeps nine tenths of the speed, so a steady full push settles at ten times
    // movespeed: 0.8 gives 8 px a frame.
    hspeed *= 0.9;

    // Charging.
    const KindId charger = g.kinds.find("basketboss_charger");
    // Decided before the defence below, because basketboss_target_x needs this frame's answer to
    // hold the robot on the charger.
    charging = !water && charger != no_kind && energy < 100 && y > 875 && place_meeting(x, y, charger);
    if (charging) {
        // At difficulty 0 a fresh charger gives 0.1 * 0.6 * 1.2 = 0.072 a frame.
        energy = std::min(energy + 0.1 * energy_efficiency * charging_speed, 100.0);
        // The wear lasts across visits and ends at 0.5, which a start of 1.2 reaches after about
        // 2190 charging frames. Only the reset undoes it.
        charging_speed = std::max(charging_speed * 0.9996, 0.5);
        if (!has_charged_before) {
            has_charged_before = true;
            aivl_play_queue(g, "helpy_charging_explanation", 3);
        } else if (time_since_last_charging > 300) {
            // The counter is zeroed on each charging frame, so this can speak only on the first
            // frame of a visit that follows more than 300 frames away.
            aivl_play_random_automanage(g, "helpy_charging", 3);
        }
        time_since_last_charging = 0;
        if (energy >= 100) {
            if (energy_lowpoint <= 60) aivl_play_random(g, "helpy_fully_recharged", 3, 4);
            // A full battery forgets the low point, which lets the 50 and 25 remarks below be made
            // again.
            energy_lowpoint = 100;
        }
    } else {
        time_since_last_charging += 1;
    }

    // Defence.
    ball* b = g.first<ball>();
    // A parked ball counts as no ball: the robot then neither drives nor jumps.
    if (b && b->parked()) b = nullptr;
    if (b && energy > 0) {
        predict_ball_x = basketboss_predict_x(b->x, b->y, b->hspeed, b->vspeed, w, b->bouncefactor,
                                              b->bouncefactorother, underwater);
        // True only on the frame when the foreseen landing changes from the robot's half to the
        // snail's. The last value starts at 0, so the first forecast of a match does not count as
        // a defence.
        if (predict_ball_x < w / 2 && !(predict_ball_x_last_time < w / 2)) {
            if (time_since_last_charging <= 12) aivl_play_random(g, "heply_charefending", 2, 3);
            else aivl_play_random(g, "helpy_defends_shot", 1, 3);
        }
        predict_ball_x_last_time = predict_ball_x;
        const double target = basketboss_target_x(predict_ball_x, w, energy, charging, water);
        // The push is a tenth of the distance, limited to movespeed. At 0.8 it is full beyond 8 px
        // and fades inside that, which softens the stop at the target.
        hspeed += std::clamp(sign(target - x) * std::abs(target - x) * 0.1, -movespeed, movespeed);
        const Box bb = bbox();
        // It jumps only at a falling ball on its own side, and only with a wall within 20 px under
        // its feet, so it cannot jump again in the air.
        if (b->vspeed > 0 && b->x > w / 2 && b->y > 720 && wall_on_line(g, x, bb.bottom, x, bb.bottom + 20)) {
            vspeed = -(10 + mg_random(g, 4));
            click(g, "snd_bounce", 0.4);
        }
    }

    // Drain and battery comments.
    const double before = energy;
    // Pays for the distance covered since the last step, in either direction. At efficiency 0.6 a
    // full battery lasts 100 * 0.6 / 0.02 = 3000 px. The result may dip below 0, so readers test
    // for <= 0 and the gauge clamps.
    energy -= std::abs(x - lastx) * 0.02 / energy_efficiency;
    energy_lowpoint = std::min(energy, energy_lowpoint);
    // Only a new low speaks. After a recharge from 20 to 30, falling through 25 again stays
    // silent, because the low point is still 20.
    if (energy <= energy_lowpoint && before > 25 && energy <= 25) aivl_play_random(g, "helpy_battery_below25", 3, 4);
    else if (energy <= energy_lowpoint && before > 50 && energy <= 50) aivl_play_random(g, "helpy_battery_below50", 2, 3);
    // Waits until the robot has rolled to a stop, then speaks once until the reset.
    if (energy <= 0 && std::abs(hspeed) <= 0.02 && !energy_empty_vl_played) {
        energy_empty_vl_played = true;
        aivl_play_random(g, "helpy_batter_empty", 3, 2);
    }

    lastx = x;
    // The fall speed is kept because the wall check may stop it. A landing is heard only above 2,
    // so the 1 that gravity adds each frame at rest makes no sound.
    const double fall = vspeed;
    dont_move_through_walls(*this);
    if (fall > 2 && vspeed <= 0) click(g, "snd_bounce", 0.3);
    centre_x = x;
    centre_y = y;

    // laser() comes first: sounds() reads the line of sight and the kill flag it sets.
    laser(g);
    sounds(g);
    if (charging != lastcharging) click(g, "snd_pickup", charging ? 0.2 : 0.1);
    lastcharging = charging;
}

// Charges while the snail is past the line and the battery has energy, and otherwise drains.
// Without a player the laser's state stays as it was.
void basketboss::laser(Game& g) {
    player* p = find_player(g);
    if (!p) return;
    const double before = anticheat_charge;
    charging_anticheat = p->x > basketboss_line_x;
    if (charging_anticheat && energy > 0) {
        // The grace of 100 frames is used up across visits and returns only with the reset. Once
        // there is some charge it no longer delays anything.
        anticheat_mercy -= 1;
        if (anticheat_mercy <= 0 || anticheat_charge > 0) anticheat_charge += 0.01 * punishment_speed;
        // Past the second line the charge grows at once, without grace. At punishment speed 0.5
        // that is 0.025 on the first frame and 0.03 on later ones, full after 34 frames; between
        // the lines it takes 200 frames after the grace.
        if (p->x > basketboss_fast_line_x) anticheat_charge += 0.05 * punishment_speed;
    } else {
        anticheat_charge -= 0.005;
    }
    anticheat_charge = std::clamp(anticheat_charge, 0.0, 1.0);
    if (before <= 0 && anticheat_charge > 0) click(g, "snd_pickup", 0.3);
    if (before > 0 && anticheat_charge <= 0) click(g, "snd_pickup", 0.3);
    anticheat_antenna = lerp(anticheat_antenna, anticheat_charge > 0 ? 1 : 0, 0.2);
    ant_x = x;
    // The tip rises with the antenna: from 40 px above the robot's origin when retracted to 180 px
    // when fully out.
    ant_y = y + antenna_yoffset + 140 * (1 - anticheat_antenna);
    in_line_of_sight = !wall_on_line(g, ant_x, ant_y, p->x, p->y);
    // A wall blocks the shot but does not lower the charge, so a full laser fires as soon as the
    // sight line opens. The value -1 in both fields means the snail is neither dead nor through
    // the level.
    if (anticheat_charge >= 1 && in_line_of_sight && p->victory == -1 && p->dead == -1) {
        laserkill = true;
        Globals& gl = g.state<Globals>();
        gl.last_death_by_hspeed = gl.last_death_by_vspeed = gl.last_death_by_image_anlge = 0;
        gl.last_death_by = kind();
        // Screen y grows downward, so it is negated to get an angle in degrees counted
        // counter-clockwise: a snail straight above the tip gives 90.
        const double dir = std::atan2(-(p->y - ant_y), p->x - ant_x) * 180 / 3.14159265358979323846;
        player_death(*p, dir, 150);
    }
}

void basketboss::sounds(Game& g) {
    player* p = find_player(g);
    const double h = std::abs(hspeed);
    // With energy left, the hum idles at 0.04 and reaches its top of 0.2 at a speed of about 5.3.
    // An empty battery fades it out.
    move_gain = lerp(move_gain, 0.2 * std::clamp((0.2 + 0.15 * h) * (energy > 0 ? 1 : 0), 0.0, 1.0), 0.2);
    move_pitch = lerp(move_pitch, 0.9 + 0.02 * h, 0.2);
    charge_gain = lerp(charge_gain, charging ? 0.2 : 0, 0.2);
    charge_pitch = lerp(charge_pitch, 0.7 + 0.7 * energy / 100, 0.2);
    const bool warn = p && charging_anticheat && in_line_of_sight;
    // After a kill the warning climbs to full gain and double pitch, and stays there until the
    // reset clears the flag.
    if (laserkill) {
        warn_gain = lerp(warn_gain, 1, 0.2);
        warn_pitch = lerp(warn_pitch, 2, 0.2);
    } else {
        warn_gain = lerp(warn_gain, warn ? std::clamp(anticheat_charge * 0.6, 0.0, 1.0) : 0, 0.2);
        warn_pitch = lerp(warn_pitch, 0.8 + 0.6 * anticheat_charge, 0.2);
    }
    for (LoopVoice* l : {&move_loop, &charge_loop, &warn_loop}) l->follow(g, x, y);
    move_loop.gain(g, move_gain);
    move_loop.pitch(g, move_pitch);
    charge_loop.gain(g, charge_gain);
    charge_loop.pitch(g, charge_pitch);
    warn_loop.gain(g, warn_gain);
    warn_loop.pitch(g, warn_pitch);
}

void basketboss::user(int n) {
    Game& g = game();
    if (n == 1) {
        hspeed = vspeed = 0;
        x = xstart;
        y = ystart;
        // Without this the jump back to the start would be paid for as travel by the drain in
        // step().
        lastx = x;
        energy = energy_lowpoint = 100;
        anticheat_charge = anticheat_antenna = 0;
        anticheat_mercy = 100;
        laserkill = energy_empty_vl_played = has_charged_before = false;
        time_since_last_charging = predict_ball_x_last_time = 0;
        charging_speed = charging_speed_max;
        return;
    }
    if (n != 2) return;
    player* p = find_player(g);
    // A snail that has died or won can no longer defeat the robot. nanobots::step sends this event
    // when the swarm arrives.
    if (!p || p->dead != -1 || p->victory != -1) return;
    // One piece for each of the four frames of the broken sprite, with the robot's own angle,
    // scale and colour.
    for (int f = 0; f < 4; ++f) {
        if (Instance* d = create_named(g, "destroyed_boss_part", x, y, "Spots")) {
            d->sprite_index = g.sprites.find("spr_basketboss_broken");
            d->image_index = f;
            d->image_angle = image_angle;
            d->image_xscale = image_xscale;
            d->image_yscale = image_yscale;
            d->image_blend = col;
        }
    }
    // The sequence reads the battery for its line: it is chosen 30 frames from now, so the robot
    // stays (parked out of the room) with its energy as it was.
    start_boss_defeat(g, x, y, 450, false);
    x = -1000000;
    hspeed = vspeed = 0;
    // step() returns early for a parked robot, so sounds() can no longer fade the voices and they
    // must end here.
    stop_loops();
}

// Defeat, room end and clean-up may all come here for the same robot, so stopping a voice twice
// has to be harmless.
void basketboss::stop_loops() {
    Game& g = game();
    move_loop.stop(g);
    charge_loop.stop(g);
    warn_loop.stop(g);
}
void basketboss::room_end() { stop_loops(); }
void basketboss::clean_up() { stop_loops(); }

void basketboss::draw() {
    if (x < 0) return;
    Game& g = game();
    Draw& d = g.draw();
    player* p = find_player(g);
    const SpriteId antenna = g.sprites.find("spr_basketboss_antenna");
    // Drawn before the body, which covers the foot of the mast. The frame changes every two steps.
    if (anticheat_antenna > 0.02)
        d.sprite_ext(antenna, static_cast<int>(time / 2) % 2, ant_x, ant_y, 1, 1 - 0.2 * (1 - anticheat_antenna), 0, col, 1);
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col, 1);
    d.sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, image_angle, col, 1);
    d.sprite_ext(sprite_index, 2, x, y, image_xscale, image_yscale, image_angle,
                 charging ? colour_mix(col, 0xFFFFFF, 0.5) : col, 1);
    // The battery gauge on its chest.
    const double top = y - 44, fill = std::round(74 * std::clamp(energy, 0.0, 100.0) / 100);
    box(d, x - 20, top, x + 20, top + 74, 0x000000, 1, false);
    if (fill > 0) box(d, x - 20, top + 74 - fill, x + 20, top + 74, battery_col, 1, false);
    if (charging) box(d, x - 20, top, x + 20, top + 74, 0xFFFFFF, 0.5 + 0.2 * sin_fast_plus(time), false);
    if (anticheat_antenna > 0.02 && p && charging_anticheat && in_line_of_sight) {
        // The beam shows the charge: at 0.5 it is 35 wide with alpha 0.6. At full charge its width
        // flickers from 80 upward.
        const double wdt = anticheat_charge >= 1 ? 80 + mg_random(g, 60) : 5 + 60 * anticheat_charge;
        draw_puzzle_laser(g, ant_x, ant_y, p->x, p->y, wdt, 0x9696FF, std::min(1.0, 1.2 * anticheat_charge));
        mg_flare(g, ant_x, ant_y, 0x9696FF, 0.5 * anticheat_charge, 1, 0);
    }
}

// ---------------------------------------------------------------- basketboss_charger

void basketboss_charger::create() {
    sprite_index = game().sprites.find("spr_basketboss_charger");
    image_speed = 0;
    alarm[0] = 1;
}
void basketboss_charger::on_alarm(int n) {
    if (n == 0) col = col_traps_now(game());
}
void basketboss_charger::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, col, 1);
    basketboss* r = g.first<basketboss>();
    // The position is tested too, because a parked robot keeps the charging flag it had when it
    // was defeated.
    if (r && r->x >= 0 && r->charging) d.sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, image_angle, 0xFFFFFF, 1);
    // The gauge shows how strong the charger still is, not the robot's energy. With a start of 1.2
    // it bottoms out at about 42 percent, and without a robot it keeps its last value.
    if (r) fillstate = r->charging_speed / r->charging_speed_max * 100;
    const double gx = x + 80, top = y - 60, bottom = y + 60;
    box(d, gx - 10, top, gx + 10, bottom, 0x000000, 1, false);
    box(d, gx - 10, bottom - 120 * fillstate / 100, gx + 10, bottom, col, 1, false);
    box(d, gx - 10, top, gx + 10, bottom, outline2(g), 1, true);
}

// ---------------------------------------------------------------- aivl_volleyball

void aivl_volleyball::create() {
    Game& g = game();
    if (level_dat_get_beaten_on_diff(g, g.room()) >= 0 && aivl_has_played(g, "volleyball_boss"))
        g.each<aivl_basics_package>([](aivl_basics_package& b) { b.vl_intro = "volleyball_boss_rematch"; });
}

void aivl_volleyball::step() {
    Game& g = game();
    ball* b = g.first<ball>();
    if (!b) return;
    const double mid = g.room_width() / 2;
    // Within 60 px of the middle the timer holds, so a ball bouncing around the centre neither
    // counts as dribbling nor clears it.
    if (b->x > mid + 60) ball_on_player_side_timer = 0;
    else if (b->x < mid - 60) ball_on_player_side_timer += 1;
    if (ball_on_player_side_timer > 900) {
        aivl_play_random(g, "volleyball_dribbling", 3, 3);
        ball_on_player_side_timer = 0;
    }
}

void aivl_volleyball::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The first call that returns true ends the choice: the first-death line, then the empty
    // battery, then the general lines.
    if (aivl_play_queue(g, "volleyball_death_first", 3)) return;
    basketboss* r = g.first<basketboss>();
    if (r && r->energy <= 0 && aivl_play_random_queue(g, "volleyball_death_emptybat", 3, 2)) return;
    aivl_play_random(g, "volleyball_death", 1, 4);
}

// ---------------------------------------------------------------- setup

namespace {

using namespace sprite_paint;

void register_sprites(Game& g) {
    // The robot: frame 0 its body, frame 1 its wheels, frame 2 its face plate (lit while charging).
    SpriteDef r = centred("spr_basketboss", 160, 160, 3);
    // Painted in greys because draw() tints the frames with the robot's colour. The frames are
    // layers laid over each other, not an animation.
    r.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.round_rect(20, 20, 140, 130, 18, grey(255));
            c.round_rect(28, 28, 132, 122, 14, grey(200));
        } else if (f == 1) {
            c.circle(45, 140, 18, grey(150));
            c.circle(115, 140, 18, grey(150));
            c.circle(45, 140, 7, grey(255));
            c.circle(115, 140, 7, grey(255));
        } else {
            c.round_rect(40, 6, 120, 36, 8, grey(235));
            c.circle(62, 21, 6, grey(40));
            c.circle(98, 21, 6, grey(40));
        }
    };
    g.sprites.add(r);
    SpriteDef br = centred("spr_basketboss_broken", 80, 80, 4);
    br.paint = [](Canvas& c, int f) {
        c.round_rect(8 + f * 4, 10, 72 - f * 3, 66 - f * 5, 8, grey(230));
        c.line(10, 20 + f * 9, 70, 40 + f * 5, 3, grey(90));
    };
    g.sprites.add(br);
    SpriteDef a = centred("spr_basketboss_antenna", 24, 80, 2);
    // The origin lies near the tip, so ant_x and ant_y mark the point where the beam starts and
    // the mast hangs down from there.
    a.yorigin = 4;
    a.paint = [](Canvas& c, int f) {
        c.line(12, 4, 12, 78, 4, grey(230));
        c.circle(12, 6, f == 0 ? 6 : 8, grey(255));
    };
    g.sprites.add(a);
    // The charger: a plinth with its plug; frame 1 the lit contacts.
    SpriteDef ch = centred("spr_basketboss_charger", 160, 120, 2);
    ch.paint = [](Canvas& c, int f) {
        if (f == 0) {
            c.round_rect(4, 30, 156, 116, 10, grey(255));
            c.round_rect(14, 40, 146, 106, 6, grey(190));
            return;
        }
        for (int i = 0; i < 4; ++i) c.rect(28 + i * 30, 22, 42 + i * 30, 34, grey(255));
    };
    g.sprites.add(ch);
}

}  // namespace

void register_ball_boss(Game& g) {
    register_sprites(g);
    KindRegistry& k = g.kinds;
    k.add<basketboss>("basketboss");
    k.field("energy", &basketboss::energy);
    k.field("energy_lowpoint", &basketboss::energy_lowpoint);
    k.field("energy_empty_vl_played", &basketboss::energy_empty_vl_played);
    k.field("charging_speed", &basketboss::charging_speed);
    k.field("charging_speed_max", &basketboss::charging_speed_max);
    k.field("energy_efficiency", &basketboss::energy_efficiency);
    k.field("movespeed", &basketboss::movespeed);
    k.field("punishment_speed", &basketboss::punishment_speed);
    k.field("charging", &basketboss::charging);
    k.field("lastcharging", &basketboss::lastcharging);
    k.field("has_charged_before", &basketboss::has_charged_before);
    k.field("time_since_last_charging", &basketboss::time_since_last_charging);
    k.field("predict_ball_x", &basketboss::predict_ball_x);
    k.field("predict_ball_x_last_time", &basketboss::predict_ball_x_last_time);
    k.field("anticheat_charge", &basketboss::anticheat_charge);
    k.field("anticheat_antenna", &basketboss::anticheat_antenna);
    k.field("anticheat_mercy", &basketboss::anticheat_mercy);
    k.field("charging_anticheat", &basketboss::charging_anticheat);
    k.field("in_line_of_sight", &basketboss::in_line_of_sight);
    k.field("laserkill", &basketboss::laserkill);
    k.field("ant_x", &basketboss::ant_x);
    k.field("ant_y", &basketboss::ant_y);
    k.field("lastx", &basketboss::lastx);
    k.field("time", &basketboss::time);
    // ball::begin_step looks up these two by their registered names, so a rename here must be made
    // there as well.
    k.field("centre_x", &basketboss::centre_x);
    k.field("centre_y", &basketboss::centre_y);
    k.add<aivl_volleyball, aivl_package_parent>("aivl_volleyball");
    k.field("ball_on_player_side_timer", &aivl_volleyball::ball_on_player_side_timer);
    k.add<basketboss_charger>("basketboss_charger");
    k.field("fillstate", &basketboss_charger::fillstate);
}

}  // namespace vk
