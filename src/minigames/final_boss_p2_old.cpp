// The older form of the final fight's second phase, which only a room that places it holds: a
// fixed cycle of six patterns, its homing balls and its random snails.
#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/music.hpp"
#include "minigames/final_boss_p1.hpp"
#include "minigames/final_boss_p2_old.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// The core's step turns its remaining hit points into a difficulty, runs the branch of the current
// pattern on a step counter, and only then handles the pattern change, the voice lines and the
// defeat. The jump_to and start points carry state between steps, with -1 in x meaning unset; draw
// marks them on screen, and the balls read jump_to by field name to pick their target. Shots come
// in through the collision handlers set at registration; they only lower hp, so the defeat waits
// for the next step. The snails run on their own random choices and share nothing with the core.
constexpr double deg = 3.14159265358979323846 / 180;
// Result in degrees, counter-clockwise; the y difference is negated because y grows downwards on
// screen.
double dir_to(double x1, double y1, double x2, double y2) { return std::atan2(-(y2 - y1), x2 - x1) / deg; }

}  // namespace

// With save_difficulty 3 the second factor is 1, so the result rises from 0.5 at full hit points
// to 1 at half and is clamped there. With 1 it runs from 0.3 to 0.9.
double boss_p2_old_difficulty(double hp, double hp_max, int save_difficulty) {
    return std::clamp((0.5 + (1 - hp / std::max(1e-9, hp_max))) * (0.2 * save_difficulty + 0.4), 0.0, 1.0);
}
int boss_p2_old_ball_count(double difficulty) { return static_cast<int>(std::lround(20 * difficulty)); }
double boss_p2_old_pattern_length(int p) {
    static constexpr double len[6] = {300, 300, 200, 300, 500, 300};
    // attack_pattern can be set from outside as a registered field, so the index is clamped to
    // stay inside the table.
    return len[std::clamp(p, 0, 5)];
}

void boss_p2_old::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_final_boss_core");
    image_speed = 0;
    set_squid_boss_object(g, this);
    attack_pattern = 0;
    pattern_active_for = 0;
    hp = hp_max = hp_last = 1375;
    jump_to_x = jump_to_y = start_x = start_y = -1;
    flash = 0;
    new_try_timer = 0;
}

// The guard keeps a shot that is already spent, or a core that is already gone, from counting
// again when several collisions fall in one step.
void boss_p2_old::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    hp -= 10 + 20 * field_real(shot, "stronger");
    // Read before the shot is removed; a ball knocked loose below flies back along the shot's
    // path.
    const double back = shot.direction() + 180;
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    flash = 1;
    play_fx(g, "snd_mg_shot_hit_3", 1, 1);
    if (mg_random(g, 1) < 0.25)
        if (Instance* b = create_named(g, "badball", x, y, "Spikes")) b->motion_set(back, 7 + mg_difficulty(g));
}

void boss_p2_old::step() {
    Game& g = game();
    const double frac = hp / std::max(1e-9, hp_max);
    time += 0.5 + 1.5 * (1 - frac);
    MusicGlobals& m = music_globals(g);
    // Eases a tenth of the way each step towards a target of 1 above a third of the hit points,
    // rising to 1.5 at zero. At a sixth, 3 x frac is 0.5 and the target is 1.25.
    m.music_pitch += (1 + (1 - std::clamp(3 * frac, 0.0, 1.0)) * 0.5 - m.music_pitch) * 0.1;
    if (ai_representation* f = squid_face(g)) f->mode = 2;
    flash *= 0.8;
    pattern_active_for += 1;
    difficulty = boss_p2_old_difficulty(hp, hp_max, g.state<Globals>().save_difficulty);
    player* p = find_player(g);
    // With no player the core aims at its own position, so the patterns below need no null check.
    const double px = p ? p->x : x, py = p ? p->y : y;
    const double t = pattern_active_for;
    switch (attack_pattern) {
    case 0:
        // The counter rises by exactly 1 from 0, so these equality tests each hit once per
        // pattern. The target is set at step 5 and used at 50, which leaves 45 steps with the
        // marker on show.
        if (t == 5) {
            jump_to_x = mg_random(g, g.room_width());
            jump_to_y = mg_random(g, g.room_height());
        }
        if (t == 50 && jump_to_x != -1) {
            x = jump_to_x;
            y = jump_to_y;
            jump_to_x = jump_to_y = -1;
        }
        if (t > 50 && mg_random(g, 1) < 0.02 * difficulty) create_named(g, "glitchy_projectile", x, y, "Spikes");
        break;
    case 1:
        if (t > 50 && mg_random(g, 1) < 0.05 * difficulty) create_named(g, "glitchy_thing_destroy_walls", x, y, "Spikes");
        break;
    case 2: {
        // A whole number, so that 95 - 15 x d is one the step counter can hit: 80 for 1, 50 for 3.
        const int d = mg_difficulty(g);
        if (t == 5) {
            jump_to_x = px;
            jump_to_y = py;
            const int n = boss_p2_old_ball_count(difficulty);
            for (int i = 0; i < n; ++i) {
                const double a = 360.0 * i / std::max(1, n);
                if (auto* b = dynamic_cast<badball_boss_p2*>(create_named(
                        g, "badball_boss_p2", px + std::cos(a * deg) * 2000, py - std::sin(a * deg) * 2000, "Spikes"))) {
                    // Without the handle the ball would look for a boss_p2 instead, and vanish if
                    // there is none.
                    b->creator = handle();
                    // Inwards from 2000 px out. At 10 px a step the ball covers about 1900 px in
                    // its 190 steps, so it ends roughly 100 px short of the centre.
                    b->motion_set(a + 180, 10);
                }
            }
        }
        if (t == 95 - 15 * d && jump_to_x != -1) {
            // The core lands on the point the balls already head for, so clearing jump_to does not
            // turn them: they then follow its position, which is the same.
            x = jump_to_x;
            y = jump_to_y;
            jump_to_x = jump_to_y = -1;
        }
        break;
    }
    case 3:
        if (t > 50 && mg_random(g, 1) < 0.02 * difficulty) create_named(g, "enemy_snail", x, y, "Traps");
        break;
    case 4:
        if (t == 50) {
            start_x = x;
            start_y = y;
            circle_angle = mg_random(g, 360);
            circle_distance = 0;
        }
        // start is the centre of the orbit here. It began at the core's own place with radius 0,
        // so the spiral opens without a jump, growing 2 px a step to reach 400 after 200 steps.
        if (t > 50 && start_x != -1) {
            circle_angle += 2 * difficulty;
            circle_distance = std::min(400.0, circle_distance + 2);
            const double cd = std::hypot(px - start_x, py - start_y);
            if (cd > 0) {
                // The centre chases the player by at most 3 x difficulty px a step; the min stops
                // it overshooting, and the test above avoids dividing by zero.
                start_x += (px - start_x) / cd * std::min(cd, 3 * difficulty);
                start_y += (py - start_y) / cd * std::min(cd, 3 * difficulty);
            }
            x = start_x + std::cos(circle_angle * deg) * circle_distance;
            y = start_y - std::sin(circle_angle * deg) * circle_distance;
        }
        break;
    case 5:
        if (t == 50) {
            start_x = x;
            start_y = y;
            jump_to_x = px;
            jump_to_y = py;
            // The dash takes 80 / difficulty steps whatever the distance: 400 px at difficulty 0.5
            // is 2.5 px a step, so 160 steps.
            motion_set(dir_to(x, y, px, py), std::hypot(px - x, py - y) / 80 * difficulty);
        }
        // Arrival means being within one step's travel, since the core need not land exactly on
        // the point. It then snaps back to start and dashes at the player's new position.
        if (t > 50 && jump_to_x != -1 && std::hypot(jump_to_x - x, jump_to_y - y) <= speed()) {
            x = start_x;
            y = start_y;
            jump_to_x = px;
            jump_to_y = py;
            motion_set(dir_to(x, y, px, py), std::hypot(px - x, py - y) / 80 * difficulty);
        }
        break;
    default: break;
    }
    if (t > boss_p2_old_pattern_length(attack_pattern)) {
        // Puts the core on the orbit's centre; this has to come before start is cleared below.
        if (attack_pattern == 4 && start_x != -1) {
            x = start_x;
            y = start_y;
        }
        if (attack_pattern == 4 || attack_pattern == 5) {
            start_x = start_y = -1;
            set_speed(0);
        }
        // Otherwise the marker of the last dash would stay on screen into the next pattern.
        if (attack_pattern == 5) jump_to_x = jump_to_y = -1;
        attack_pattern = (attack_pattern + 1) % 6;
        pattern_active_for = 0;
    }
    const double last = hp_last / hp_max;
    // Each line plays on the step where the fraction crosses its mark: from 1035 to 1025 of 1375
    // passes 0.75. Updating hp_last afterwards keeps it from repeating.
    if (last > 0.75 && frac <= 0.75) aivl_play_random(g, "boss_final_75_hp_left", 1, 3);
    if (last > 0.5 && frac <= 0.5) aivl_play_random(g, "boss_final_50_hp_left", 2, 3);
    if (last > 0.25 && frac <= 0.25) aivl_play_random(g, "boss_final_25_hp_left", 3, 4);
    hp_last = hp;
    // While the player is dead or has already won, the core stays in place at zero hit points and
    // this test runs again each step.
    if (hp <= 0 && p && p->dead == -1 && p->victory == -1) {
        for (int f = 0; f < 12; ++f)
            if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(
                    g, "destroyed_boss_part", x - 250 + mg_random(g, 500), y - 250 + mg_random(g, 500), "Fx"))) {
                d->sprite_index = g.sprites.find("spr_final_boss_broken");
                d->image_index = f;
                d->image_angle = mg_random(g, 360);
                // Four pieces in each of the three colours that draw gives the rings.
                d->image_blend = f < 4 ? 0x641450 : (f < 8 ? 0x780028 : 0x00FFFF);
                d->rot *= 10;
                d->spr_break_into = d->sprite_index;
            }
        start_boss_defeat(g, x, y, 720, false, nullptr);
        create_named(g, "endboss_transition_2", x, y, "Fx");
        instance_destroy();
    }
}

void boss_p2_old::room_end() {
    // The pitch is shared music state and would outlast the core.
    if (!game().room_set_aside()) music_globals(game()).music_pitch = 1;
}

void boss_p2_old::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const SpriteId ring = g.sprites.find("spr_final_boss_core");
    // Swings between 0.85 and 1.05, and a fresh hit shrinks it by a further 0.2 that fades with
    // flash.
    const double pulse = 0.95 + 0.1 * std::sin((time / 10 + 1.5) * 1.25) - 0.2 * flash;
    const uint32_t mid = merge_colour(0x000000, 0xFFFFFF, flash);
    d.sprite_ext(ring, 3, x, y, pulse, pulse, -5 * time, 0x641450, 1);
    d.sprite_ext(ring, 3, x, y, pulse, pulse, 5 * time, 0x780028, 1);
    d.sprite_ext(ring, 0, x, y, pulse, pulse, -4 * time, mid, 1);
    d.sprite_ext(ring, 0, x, y, -pulse, pulse, 4 * time, mid, 1);
    d.sprite_ext(ring, 1, x, y, 1, 1, -3 * time, 0x00FFFF, 1);
    d.sprite_ext(ring, 2, x, y, -1, 1, 3.5 * time, 0x00FFFF, 1);
    if (jump_to_x != -1) d.sprite_ext(ring, 1, jump_to_x, jump_to_y, 1, 1, -3 * time, 0x00FFFF, 0.6);
    if (attack_pattern == 4 && start_x != -1) d.sprite_ext(ring, 1, start_x, start_y, 1, 1, -3 * time, 0x00FFFF, 0.6);
}

void boss_p2_old::draw_gui() {
    draw_boss_hp(game(), hp / std::max(1e-9, hp_max), BossBar{hp, hp_max, flash, &new_try_timer});
}

// ---------------------------------------------------------------- minions

void badball_boss_p2::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_badball");
    image_speed = 0;
    // Adds 125 to the wall outline's hue, nearly half of the 256-step circle, and wraps: 200
    // becomes 69. In winter levels the balls are white.
    base_colour = exists_named(g, "levelstyler_winter")
                      ? 0xFFFFFF
                      : make_colour_hsv(std::fmod(colour_get_hue(snail_palette(g).col_wall_outline) + 125, 256), 200, 255);
    image_blend = base_colour;
}

void badball_boss_p2::step() {
    Game& g = game();
    // The ball follows the boss that made it; a ball placed on its own follows the current core.
    Instance* boss = g.get(creator);
    if (!boss) boss = first_named(g, "boss_p2");
    if (!boss) {
        instance_destroy();
        return;
    }
    // Read by name, so either kind of boss will do. The old core's jump_to fields must stay
    // registered, or the balls would follow its body and ignore the marked point.
    const double tx = field_real(*boss, "jump_to_x", -1), ty = field_real(*boss, "jump_to_y", -1);
    const double sp = speed();
    if (tx != -1) motion_set(dir_to(x, y, tx, ty), sp);
    else motion_set(dir_to(x, y, boss->x, boss->y), sp);
    time += 1;
    image_blend = merge_colour(base_colour, 0xFFFFFF, std::fmod(time, 10) / 10);
    if (time >= 190) instance_destroy();
}

void badball_boss_p2::draw() {
    Draw& d = game().draw();
    d.sprite_ext(game().sprites.find("spr_mg_circle"), 0, x, y, 0.5, 0.5, 0, image_blend, 0.25);
    // Stretched along its flight: 4 times as long at speed 10, never shorter than normal.
    d.sprite_ext(sprite_index, 0, x, y, std::max(1.0, speed() / 2.5), 1, direction(), image_blend, 1);
}

void enemy_snail::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_enemy_snail");
    mask_index = g.sprites.find(spr_snail_mask);
    move_like_a_snail_ini(*this, underwater_styler_exists(g));
    movex = mg_random(g, 1) < 0.5 ? -1 : 1;
}

void enemy_snail::step() {
    Game& g = game();
    player* p = find_player(g);
    // Rethinks its direction on about 7 steps in 100: half of those turn towards the player, the
    // rest pick left, stop or right evenly. With no player the pick is always random.
    if (mg_random(g, 1) < 0.07) {
        if (mg_random(g, 1) < 0.5 && p) movex = p->x > x ? 1 : -1;
        else movex = std::floor(mg_random(g, 3)) - 1;
    }
    // Hops more often when the player is higher up, which is a smaller y.
    const bool jump = mg_random(g, 1) < (p && p->y < y ? 0.08 : 0.03);
    vspeed -= 0.7;
    move_like_a_snail(*this, *this, movex, true, jump, 1);
    // Standing still keeps the last facing.
    if (hspeed != 0) flip = hspeed > 0 ? 1 : -1;
}

void enemy_snail::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    create_named(g, "firework_explosion", x, y, "Fx");
    mg_flare(g, x, y, col_ai_now(g), 0.3, 1, 0.9);
    shot.instance_destroy();
    instance_destroy();
}

void enemy_snail::draw() {
    game().draw().sprite_ext(sprite_index, 0, x, y, 2 * flip, 2, 0, snail_palette(game()).col_traps, 1);
}

void register_final_boss_p2_old(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<boss_p2_old>("boss_p2_old");
    k.field("hp", &boss_p2_old::hp);
    k.field("hp_max", &boss_p2_old::hp_max);
    k.field("attack_pattern", &boss_p2_old::attack_pattern);
    k.field("pattern_active_for", &boss_p2_old::pattern_active_for);
    k.field("difficulty", &boss_p2_old::difficulty);
    // badball_boss_p2 looks up this name and the next one.
    k.field("jump_to_x", &boss_p2_old::jump_to_x);
    k.field("jump_to_y", &boss_p2_old::jump_to_y);
    k.field("new_try_timer", &boss_p2_old::new_try_timer);
    k.add<badball_boss_p2>("badball_boss_p2");
    k.field("time", &badball_boss_p2::time);
    k.add<enemy_snail>("enemy_snail");
    k.field("movex", &enemy_snail::movex);
    const KindId shot = k.id_of<sh_projectile>();
    k.on_collision(k.id_of<boss_p2_old>(), shot, [](Instance& b, Instance& s) { static_cast<boss_p2_old&>(b).hit_by_shot(s); });
    k.on_collision(k.id_of<enemy_snail>(), shot, [](Instance& e, Instance& s) { static_cast<enemy_snail&>(e).hit_by_shot(s); });
}

}  // namespace vk
