// The final fight's second phase: Squid's core, its mortars and the sinking wreck.
#include "minigames/final_boss_p2.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_general.hpp"
#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/music.hpp"
#include "elements/squid_traps.hpp"
#include "minigames/final_boss_p1.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_lethal.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"
#include "core/core_sounds.hpp"
#include "elements/element_sounds.hpp"
#include "styling/levelstyler.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Runs the second half of the last fight. The core chooses movement and attack patterns separately
// at random, and both grow quicker and denser as its hit points fall. Its attacks are mortars,
// which count down and then strike a marked circle, and spikes, which it gets by raising the AI's
// probabilities. Shots reduce the hit points through a collision handler, and the core's step
// notices the defeat, scatters debris and leaves a sinking wreck. The pure functions near the top
// hold the numbers for pace, damage and the mortar's deadly moment.
constexpr double deg = 3.14159265358979323846 / 180;

double dir_to(double x1, double y1, double x2, double y2) { return std::atan2(-(y2 - y1), x2 - x1) / deg; }
void accelerate(Instance& i, double dir, double amount) {
    i.hspeed += std::cos(dir * deg) * amount;
    i.vspeed -= std::sin(dir * deg) * amount;
}

// May be null; the core then aims its mortars at the player and its spike pattern does nothing.
ai_general* the_ai(Game& g) { return g.first<ai_general>(); }

// A stored colour of 0 counts as unset and gives the fixed purple.
uint32_t col_ai_inback_now(Game& g) {
    if (const levelstyler* s = find_levelstyler(g); s && s->col_ai_inback != 0) return s->col_ai_inback;
    return 0x5C246E;
}

}  // namespace

// A water run eases the fight twice: at the hardest row the dash charge grows from 70 to 80 steps
// and the difficulty drops from 1 to 0.7.
FinalBossP2Tuning final_boss_p2_tuning(int d, bool water_run) {
    static constexpr FinalBossP2Tuning t[4] = {{0.3, 120, 0.25}, {0.55, 100, 0.5}, {0.8, 80, 1}, {1, 70, 1}};
    FinalBossP2Tuning r = t[std::clamp(d, 0, 3)];
    if (water_run) {
        r.setting_dash_charge_time += 10;
        r.difficulty *= 0.7;
    }
    return r;
}

// Doubles for every half of the hit points lost: 0.5 x difficulty at full, 1 x at half and 2 x at
// none.
double final_boss_p2_multi(double hp, double hp_max, double difficulty) {
    return std::pow(2.0, 1 - 2 * hp / std::max(1e-9, hp_max)) * difficulty;
}

// A plain shot takes 10 and one with a `stronger` of 1 takes 30. In the last third these become
// 7.5 and 22.5, which stretches the end of the fight.
double final_boss_p2_shot_damage(double stronger, double hp, double hp_max) {
    double d = 10 + 20 * stronger;
    if (hp <= hp_max / 3) d *= 0.75;
    return d;
}

// Deadly for the ten steps from 0 to -9 only; the blast is still drawn long after that but no
// longer harms.
bool boss_mortar_kills(double delay, double distance, double range) { return delay <= 0 && delay >= -9 && distance < range; }

// ---------------------------------------------------------------- boss_p2

void boss_p2::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_final_boss_core");
    image_speed = 0;
    set_squid_boss_object(g, this);
    hp = hp_max = hp_last = 2000;
    // An x of -1 means that no jump or dash is being shown; draw tests only the x values.
    jump_to_x = jump_to_y = dash_to_x = dash_to_y = -1;
    movespeed_multi = attack_multi = 0;
    teleport_timing = 1000;
    image_xscale = image_yscale = 2;
    const FinalBossP2Tuning t = final_boss_p2_tuning(mg_difficulty(g), mg_water_run(g));
    difficulty = t.difficulty;
    setting_dash_charge_time = t.setting_dash_charge_time;
    dash_aim_speed = t.dash_aim_speed;
    // The cast cuts the roll down to a whole pattern number, 0 to 2 here and 0 to 1 for the
    // attack.
    movement_pattern = static_cast<int>(mg_random(g, 3));
    attack_pattern = static_cast<int>(mg_random(g, 2));
    movement_pattern_time = attack_pattern_time = 0;
    swirl_.start(g, "snd_mg_core_swirl", x, y, 250, 2500, 1.1, 0, 1, 10);
}

// May pick the same pattern again. The counter goes back to 0 and step raises it before the
// switch, so the next pattern sees 1 first, which the teleport relies on.
void boss_p2::new_movement() {
    movement_pattern = static_cast<int>(mg_random(game(), 3));
    movement_pattern_time = 0;
}

// Sound, size and music follow the hit points even before the fight. Everything from the player
// check on waits until the player holds a gun.
void boss_p2::step() {
    Game& g = game();
    const double frac = hp / std::max(1e-9, hp_max);
    swirl_.follow(g, x, y);
    swirl_.gain(g, 0.8);
    swirl_.pitch(g, 0.5 + 5 * (1 - frac));
    // Shrinks from 2 at full hit points to 0.7 at none, so the target gets smaller as it gets
    // faster.
    image_xscale = image_yscale = 0.7 + 1.3 * frac;
    time += 0.5 + 1.5 * (1 - frac);
    if (ai_representation* f = squid_face(g)) f->mode = 2;
    MusicGlobals& m = music_globals(g);
    // Stays at 1 down to a third of the hit points, then rises toward 1.5; at a sixth the target
    // is 1.25. The factor 0.1 eases it there instead of jumping.
    m.music_pitch += (1 + (1 - std::clamp(3 * frac, 0.0, 1.0)) * 0.5 - m.music_pitch) * 0.1;
    ai_general* ai = the_ai(g);
    // Cleared every step, before the early return, so the AI sets no such traps while the core
    // waits or fires mortars. Only the spike pattern below raises three of them again within the
    // same step.
    if (ai) {
        ai->setting_ground_spike_probability = ai->setting_wall_spike_probability = 0;
        ai->setting_ceiling_spike_probability = ai->setting_air_cat_probability = 0;
    }
    player* p = find_player(g);
    if (!p || p->gun_equipped == 0) return;
    flash *= 0.8;
    // Each line plays on the one step in which the hit points cross its mark, because hp_last is
    // brought up to date right after the tests. Falling from 1510 to 1500 of 2000 counts, as 0.75
    // itself is included.
    const double last = hp_last / hp_max;
    if (last > 0.75 && frac <= 0.75) aivl_play_random(g, "boss_final_75_hp_left", 1, 3);
    if (last > 0.5 && frac <= 0.5) aivl_play_random(g, "boss_final_50_hp_left", 2, 3);
    if (last > 0.25 && frac <= 0.25) aivl_play_random(g, "boss_final_25_hp_left", 3, 4);
    hp_last = hp;
    if (hp <= 0 && p->dead == -1 && p->victory == -1) {
        defeat();
        // The core has been destroyed by then, so nothing below may run.
        return;
    }
    movespeed_multi = final_boss_p2_multi(hp, hp_max, difficulty);
    movement_pattern_time += 1;
    switch (movement_pattern) {
    case 0:
        // The push grows with distance: 0.2 x the pace at 200 away and 1 x at 2600, so running far
        // off does not shake the core.
        accelerate(*this, dir_to(x, y, p->x, p->y), (std::hypot(p->x - x, p->y - y) + 400) / 3000 * movespeed_multi);
        set_speed(speed() * 0.95);
        if (movement_pattern_time > 240) new_movement();
        break;
    case 1:
        set_speed(speed() * 0.9);
        if (movement_pattern_time == 1) {
            // The landing spot is fixed on the first step, so the player escapes by leaving the
            // place where they stood at the announcement.
            jump_to_x = p->x;
            jump_to_y = p->y;
            // The warning shortens with the pace: about 287 steps at the easiest setting with full
            // hit points (a pace of 0.15), but 40 at a pace of 2.
            teleport_timing = 20 + 40 / std::max(1e-9, movespeed_multi);
            play_fx(g, "snd_mg_boss_announce", 0.5, 1);
        }
        if (movement_pattern_time >= teleport_timing) {
            x = jump_to_x;
            y = jump_to_y;
            // Takes the landing marker off the screen.
            jump_to_x = jump_to_y = -1;
            new_movement();
            play_fx(g, "snd_mg_boss_teleport", 0.5, fx_range(g, 0.6, 0.9));
        }
        break;
    case 2:
        if (movement_pattern_time < 10) break;
        // The anchor is the core's own position at this moment and stays fixed through the charge;
        // the dash later passes through it.
        if (movement_pattern_time == 10) {
            set_speed(speed() / 5);
            dash_to_x = x;
            dash_to_y = y;
            play_fx(g, "snd_mg_boss_announce", 0.5, 0.5);
        }
        if (movement_pattern_time < setting_dash_charge_time) {
            // Pushes away from the player while the next line pulls back to the anchor. The two
            // balance 400 from it, as 400 / 200 = 2, so the core draws back like a slingshot and
            // the anchor ends up between it and the player.
            accelerate(*this, dir_to(p->x, p->y, x, y), 2 * dash_aim_speed);
            accelerate(*this, dir_to(x, y, dash_to_x, dash_to_y), std::hypot(dash_to_x - x, dash_to_y - y) / 200 * dash_aim_speed);
            set_speed(speed() * 0.95);
        } else {
            set_speed(speed() * 0.99);
        }
        // Tested for equality against a counter that rises by one, so the charge time must be a
        // whole number above 10 or the dash never starts.
        if (movement_pattern_time == setting_dash_charge_time) {
            const double dir = dir_to(x, y, dash_to_x, dash_to_y);
            // Launches from the core through the anchor, at a speed from 25 to 75 depending on the
            // pace.
            motion_set(dir, std::max(4.0, 50 * std::clamp(movespeed_multi, 0.5, 1.5)));
            dash_to_x = dash_to_y = -1;
            // From here the speed loses one percent per step until it falls to 10 x the pace. At a
            // pace of 1 that takes about 160 steps, from 50 down to 10.
            play_fx(g, "snd_mg_boss_dash", 0.6, 1);
        } else if (movement_pattern_time > setting_dash_charge_time && speed() <= 10 * movespeed_multi) {
            new_movement();
        }
        break;
    default: break;
    }
    attack_multi = final_boss_p2_multi(hp, hp_max, difficulty);
    attack_pattern_time += 1;
    if (attack_pattern == 0) {
        const double tx = ai ? ai->x : p->x, ty = ai ? ai->y : p->y;
        bool near = false;
        // Looks for a mortar already aimed within 50 of the target, so strikes do not pile up on
        // one spot while the target stands still.
        g.each<boss_mortar>([&](boss_mortar& mo) { near = near || std::hypot(mo.x - tx, mo.y - ty) < 50; });
        if (!near && mg_random(g, 1) < 0.04 * attack_multi)
            if (auto* mo = dynamic_cast<boss_mortar*>(create_named(g, "boss_mortar", tx, ty, "Fx"))) {
                // Both get the same value because draw measures the shell's progress as the share
                // of delay_max already used up.
                mo->delay = mo->delay_max = ai ? ai->setting_calculate_frames_ahead : 60;
                // The shell appears to leave from a random point inside the core, within 200 x its
                // scale. This replaces the starting point set in create.
                const double a = mg_random(g, 360), r = mg_random(g, 1) * 200 * image_xscale;
                mo->spawnx = x + std::cos(a * deg) * r;
                mo->spawny = y - std::sin(a * deg) * r;
                mo->image_angle = dir_to(mo->spawnx, mo->spawny, tx, ty);
                // A strike at the room's edge is dropped at once, without a sound.
                if (tx < 20 || ty < 20 || tx > g.room_width() - 20 || ty > g.room_height() - 20) mo->instance_destroy();
                else play_fx(g, "snd_mg_shot_2", 0.5, fx_range(g, 0.8, 1.2));
            }
    } else if (ai) {
        // The spikes are left to the AI, at chances that grow with the pace: with a multiplier of
        // 1, the ceiling gets 0.2 and the ground 0.04.
        ai->setting_ground_spike_probability = 0.04 * attack_multi;
        ai->setting_wall_spike_probability = 0.07 * attack_multi;
        ai->setting_ceiling_spike_probability = 0.2 * attack_multi;
    }
    // Runs on its own clock, apart from the movement, so any attack can meet any movement. The
    // same attack may be drawn twice in a row.
    if (attack_pattern_time >= 300) {
        attack_pattern = static_cast<int>(mg_random(g, 2));
        attack_pattern_time = 0;
    }
    // Outside the room the core is nudged back until it moves inward at more than 5, which also
    // turns round a dash that has left the room. Charging is exempt, since the nudge would disturb
    // the pull around the anchor.
    const bool charging = movement_pattern == 2 && movement_pattern_time < setting_dash_charge_time;
    if (!charging) {
        if (x < 0 && hspeed <= 5) hspeed += 1;
        if (y < 0 && vspeed <= 5) vspeed += 1;
        if (x > g.room_width() && hspeed >= -5) hspeed -= 1;
        if (y > g.room_height() && vspeed >= -5) vspeed -= 1;
    }
}

// Called from step once the hit points are gone and the player is neither dead nor victorious. The
// debris and the wreck are created from the core's position before it destroys itself.
void boss_p2::defeat() {
    Game& g = game();
    movement_pattern = attack_pattern = -1;
    const levelstyler* s = find_levelstyler(g);
    const uint32_t c1a = s ? s->col_finalboss_1a : 0x3CC8E6, c1b = s ? s->col_finalboss_1b : 0x508CFF,
                   c3 = s ? s->col_finalboss_3 : 0xFFFFFF;
    for (int f = 0; f < 12; ++f)
        if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(
                g, "destroyed_boss_part", x - 250 + mg_random(g, 500), y - 250 + mg_random(g, 500), "Fx"))) {
            d->sprite_index = g.sprites.find("spr_final_boss_broken");
            d->image_index = f;
            d->image_angle = mg_random(g, 360);
            // Gives the twelve pieces the core's colours in groups of four.
            d->image_blend = f < 4 ? c1a : (f < 8 ? c1b : c3);
            d->rot *= 10;
            d->spr_break_into = d->sprite_index;
        }
    start_boss_defeat(g, x, y, 720, true, "music_SquidKill");
    create_named(g, "endboss_transition_2", x, y, "Fx");
    instance_destroy();
}

void boss_p2::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    // The strength is read before the shot is removed, and the hit point test uses the value
    // before this hit, so the shot that crosses into the last third still does full damage.
    hp -= final_boss_p2_shot_damage(field_real(shot, "stronger"), hp, hp_max);
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    flash = 1;
    play_fx(g, "snd_mg_shot_hit_2", 1, 1);
    Globals& gl = g.state<Globals>();
    gl.screenshake += 3;
    gl.glitchA += fx_random(g, 0.02);
}

void boss_p2::room_end() {
    // Under the pause menu the room is kept as it stands, its swirl and music pitch included.
    if (game().room_set_aside()) return;
    music_globals(game()).music_pitch = 1;
    clean_up();
}

// Ends the looping swirl; room_end also comes through here unless the room is only set aside.
void boss_p2::clean_up() { swirl_.stop(game()); }

void boss_p2::draw() {
    Game& g = game();
    // Breathes between 0.85 and 1.05 of the scale, and a fresh hit pulls the outer rings in by a
    // further 0.2.
    const double pulse = (0.95 + 0.1 * std::sin((time / 10 + 1.5) * 1.25) - 0.2 * flash) * image_xscale;
    draw_final_boss_core(g, x, y, pulse, image_xscale, time, flash);
    const SpriteId ring = g.sprites.find("spr_final_boss_core");
    Draw& d = g.draw();
    const levelstyler* st = find_levelstyler(g);
    const uint32_t c3 = st && st->col_finalboss_1a != 0 ? st->col_finalboss_3 : 0xFFFFFF;
    if (jump_to_x != -1) {
        d.sprite_ext(ring, 1, jump_to_x, jump_to_y, image_xscale, image_yscale, -3 * time, c3, 1);
        // A second ring grows inside the full-size marker and fills it just as the teleport is
        // due, so the player can read the time left.
        const double grow = std::clamp(movement_pattern_time / std::max(1.0, teleport_timing), 0.0, 1.0);
        d.sprite_ext(ring, 1, jump_to_x, jump_to_y, image_xscale * grow, image_yscale * grow, -3 * time, c3, 1);
    }
    if (dash_to_x != -1) {
        // Points from the core through the anchor, the way the dash will go. The three rings are
        // spaced by this step and fade from 1 to 0.5 to 0.25.
        const double dx = (dash_to_x - x) * movespeed_multi, dy = (dash_to_y - y) * movespeed_multi;
        for (int i = 0; i < 3; ++i)
            d.sprite_ext(ring, 1, dash_to_x + dx * i, dash_to_y + dy * i, image_xscale, image_yscale, -3 * time, c3,
                         i == 0 ? 1 : 0.5 / i);
        // The dash lane: two lines across the dash direction, 225 x scale either side, along 20 x d.
        const double len = std::hypot(dx, dy);
        // At the start of the charge the anchor can lie on the core itself, and then there is no
        // direction to divide by.
        if (len > 0) {
            const double nx = -dy / len * 225 * image_xscale, ny = dx / len * 225 * image_xscale;
            const uint32_t old = d.colour();
            d.set_colour(c3);
            for (int side : {-1, 1})
                d.line_width(x + side * nx, y + side * ny, x + side * nx + 20 * dx, y + side * ny + 20 * dy, 10);
            // The drawing colour is shared state, so the earlier one is put back for whatever
            // draws next.
            d.set_colour(old);
        }
    }
}

void boss_p2::draw_gui() {
    draw_boss_hp(game(), hp / std::max(1e-9, hp_max), BossBar{hp, hp_max, flash, &new_try_timer});
}

// ---------------------------------------------------------------- boss_mortar

void boss_mortar::create() {
    sprite_index = game().sprites.find("spr_mg_circle");
    image_blend = col_ai_inback_now(game());
    // A default for mortars made without a launch point: the shell then simply waits over the
    // target.
    spawnx = x;
    spawny = y;
}

// The delay keeps counting below zero and drives the whole life: blast at 0, deadly to -9, fading
// after -70 and removal at -81.
void boss_mortar::step() {
    Game& g = game();
    delay -= 1;
    // Tested for exactly 0 so the blast sounds once, which needs a whole-numbered delay.
    if (delay == 0) play_fx(g, trap_sound_take("snd_firework_", 3, g.fx_rng).c_str(), 0.3, fx_range(g, 0.8, 1.2));
    if (delay <= 0) time += 2;
    if (player* p = find_player(g); p && boss_mortar_kills(delay, std::hypot(p->x - x, p->y - y), range)) {
        LethalRule rule;
        rule.kind = "boss_mortar";
        lethal_touch(*p, *this, rule);
    }
    // Loses a tenth per step from -71 on, so the blast has faded out by -80, just before it is
    // removed.
    if (delay < -70) image_alpha = std::max(0.0, image_alpha - 0.1);
    if (delay < -80) instance_destroy();
}

void boss_mortar::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double full = range / 100 * 1.1 / 0.66 * 0.66;
    if (delay > 0) {
        // Runs from 0 to 1 over the countdown. The inner circle reaches the outer one and the
        // shell reaches the target at the moment of the blast.
        const double p = 1 - delay / std::max(1.0, delay_max);
        d.sprite_ext(sprite_index, 0, x, y, full * p, full * p, 0, snail_palette(g).col_traps, 0.6);
        d.sprite_ext(sprite_index, 0, x, y, full, full, 0, merge_colour(0x000000, col_ai_now(g), std::min(1.0, 2 * p)), 0.5);
        const double sx = spawnx + (x - spawnx) * p, sy = spawny + (y - spawny) * p;
        double alpha = 1;
        // The shell turns see-through near the player, half at a distance of 125, so it does not
        // hide them.
        if (player* pl = find_player(g)) alpha = std::clamp(std::hypot(pl->x - sx, pl->y - sy) / 250, 0.0, 1.0);
        d.sprite_ext(g.sprites.find("spr_boss_missle"), 0, sx, sy, 2, 1.5, image_angle, image_blend, alpha);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Three rings follow each other 14 apart, which is 7 steps as the clock gains 2 per step.
        // Those not yet started are skipped.
        const double t = time - 14 * i;
        if (t < 0) continue;
        // Each ring widens with the square root of its age, fast at first and then slower: 0.5
        // until 5 and 1 at 20. Its opacity falls with the square of the age, to a fifth at 50.
        const double s = 0.5 * std::sqrt(std::max(1.0, 0.2 * t));
        d.sprite_ext(sprite_index, 0, x, y, s, s, 0, image_blend, image_alpha / std::max(1.0, 0.002 * t * t));
    }
}

// ---------------------------------------------------------------- endboss_transition_2

void endboss_transition_2::create() {
    sprite_index = game().sprites.find("spr_final_boss_core");
    image_speed = 0;
}

// Two stages: while the delay lasts, the wreck floats with drag and is steered back inside the
// room; afterwards it sinks and carries the defeat sequence on.
void endboss_transition_2::step() {
    Game& g = game();
    delay -= 1;
    time += 0.5;
    set_squid_boss_object(g, this);
    const double w = g.room_width(), h = g.room_height();
    if (delay > 0) {
        set_speed(speed() * 0.95);
        // Small pushes away from the edges, each active only beyond its line, so the wreck drifts
        // between them instead of stopping at a fixed point.
        if (y > h / 2) vspeed -= 0.15;
        if (x < 400) hspeed += 0.15;
        if (x > w - 600) hspeed -= 0.12;
        if (y < 700) vspeed += 0.15;
        return;
    }
    // Any remaining rise is braked quickly. With no drag in this stage the fall keeps gaining, by
    // 2 in 100 steps, along with a slight drift to the right.
    if (vspeed < 0) vspeed *= 0.8;
    vspeed += 0.02;
    hspeed += 0.004;
    total_size = wreck_carries_the_defeat(g, *this, total_size);
}

void endboss_transition_2::room_end() {
    if (!game().room_set_aside()) music_globals(game()).music_pitch = 1;
}

// Unlike the first wreck this one is visible from the start, as two grey rings turning against
// each other.
void endboss_transition_2::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 5, x, y, 0.8, 0.8, time * 3, 0x808080, 1);
    d.sprite_ext(sprite_index, 3, x, y, 0.9, 0.9, -time * 2, 0x505050, 1);
}

// ---------------------------------------------------------------- setup

void register_final_boss_p2(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<boss_p2>("boss_p2");
    k.field("hp", &boss_p2::hp);
    k.field("hp_max", &boss_p2::hp_max);
    k.field("hp_last", &boss_p2::hp_last);
    k.field("flash", &boss_p2::flash);
    k.field("new_try_timer", &boss_p2::new_try_timer);
    k.field("difficulty", &boss_p2::difficulty);
    k.field("movement_pattern", &boss_p2::movement_pattern);
    k.field("attack_pattern", &boss_p2::attack_pattern);
    k.field("movespeed_multi", &boss_p2::movespeed_multi);
    k.field("attack_multi", &boss_p2::attack_multi);
    k.field("teleport_timing", &boss_p2::teleport_timing);
    k.field("jump_to_x", &boss_p2::jump_to_x);
    k.field("jump_to_y", &boss_p2::jump_to_y);
    k.add<boss_mortar>("boss_mortar");
    k.field("delay", &boss_mortar::delay);
    k.field("delay_max", &boss_mortar::delay_max);
    k.field("range", &boss_mortar::range);
    k.add<endboss_transition_2>("endboss_transition_2");
    k.field("total_size", &endboss_transition_2::total_size);
    k.field("delay", &endboss_transition_2::delay);
    k.on_collision(k.id_of<boss_p2>(), k.id_of<sh_projectile>(),
                   [](Instance& b, Instance& s) { static_cast<boss_p2&>(b).hit_by_shot(s); });
    // The three names must match those the core plays in its movement patterns; each sound is
    // synthesised from an existing effect's description.
    g.sounds().add_generated("snd_mg_boss_announce", [] { return synth_effect(element_sounds::spike_warning, 2761); });
    g.sounds().add_generated("snd_mg_boss_teleport", [] { return synth_effect(core_sounds::entering_secret, 2762); });
    g.sounds().add_generated("snd_mg_boss_dash", [] { return synth_effect(core_sounds::level_transition, 2763); });
}

}  // namespace vk
