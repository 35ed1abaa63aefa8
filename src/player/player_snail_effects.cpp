/*
 * Turns the moments that move_like_a_snail reports during one movement step into what the player
 * hears, sees and fires. The model calls in a fixed order: current, conveyor, ground, leaving a
 * bubble, the jump, and last landing, bursting or the ceiling. The snail's state comes in
 * read-only; results go to the player's own fields, to timers in Globals and to new shots,
 * particles and flares.
 */
#include "player/player_snail_effects.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"

namespace vk {

namespace {

// A shot of the player's gun, created on layer "Player" when the shot kind is registered.
Instance* make_shot(Game& g, double x, double y) { return create_named(g, "sh_projectile", x, y, "Player"); }

// Both scales are read before either is written, so a shot scaled 2 by 1 becomes 1 by 2.
void swap_scales(Instance& shot) {
    double xs = shot.image_xscale, ys = shot.image_yscale;
    shot.image_xscale = ys;
    shot.image_yscale = xs;
    set_field(shot, "rotated", true);
}

}  // namespace

void exit_bubble(player& p, double x, double y) {
    Game& g = p.game();
    p.gamepad_rumble += 0.2;
    SnailParticles& sp = snail_particles(g);
    burst(g, sp.part_type_bubblePop, x, y, static_cast<int>(std::ceil(30 * particle_multiplyer(g))));
    g.state<Globals>().screenshake += 20;
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.decay = 0.92;
    f.colour = merge_colour(0xFFFFFF, snail_palette(g).col_snail, 0.25);
    f.alpha = 0.25;
    spawn_flare(g, f);
}

// Inside a current the strength closes a tenth of its gap to 1 per call (0, 0.1, 0.19), and
// outside it loses a twentieth, so it eases both ways without a jump. The timer is tested before
// it is lowered, so it can end slightly below zero.
void PlayerSnailEffects::current(const SnailState& s, bool inside) {
    Globals& gl = p_.game().state<Globals>();
    if (inside) {
        p_.in_water_current += (1 - p_.in_water_current) * 0.1;
        if (gl.player_underwater_current_timer < 100) gl.player_underwater_current_timer += 1;
    } else {
        p_.in_water_current += (0 - p_.in_water_current) * 0.05;
        if (gl.player_underwater_current_timer > 0) {
            gl.player_underwater_current_timer -= 0.3;
            // The ground test comes later in the step, so this is the previous step's memory. It
            // stays above zero for five steps after the last ground contact unless a jump clears
            // it.
            if (s.groundedremember > 0) gl.player_underwater_current_timer -= 1;
        }
    }
}

void PlayerSnailEffects::conveyor(const SnailState&) {
    Globals& gl = p_.game().state<Globals>();
    if (gl.player_on_conveyor_timer <= 0) gl.player_on_conveyor_timer = 1;
}

// Runs before jump_begins in the same step, so a jump off the ground finds the jump timer at zero
// and restarts it at 1, while an air jump leaves a running timer alone. The conveyor timer
// survives time in the air and ends only on ground without a conveyor.
void PlayerSnailEffects::ground(const SnailState&, bool conveyor_below) {
    Globals& gl = p_.game().state<Globals>();
    gl.input_analysis_performing_jump_timer = 0;
    if (!conveyor_below) gl.player_on_conveyor_timer = 0;
}

void PlayerSnailEffects::bubble_left_by_jump(const SnailState& s) {
    Game& g = p_.game();
    play_fx(g, "snd_bubble_pop", 0.75, fx_range(g, 0.85, 1.15));
    exit_bubble(p_, s.x, s.y);
}

void PlayerSnailEffects::jump_begins(const SnailState&, bool air) {
    Game& g = p_.game();
    Globals& gl = g.state<Globals>();
    if (gl.input_analysis_performing_jump_timer <= 0) gl.input_analysis_performing_jump_timer = 1;
    bool wet = underwater_global(g);
    VoiceId jump = play_fx(g, wet ? "snd_splash" : "snd_jump", wet ? 1.2 : 0.2, 1);
    if (fx_random(g, 1) < 0.5) {
        // The handle is about to be replaced, so the earlier voice has to be stopped while it can
        // still be reached.
        stop_voice(g, p_.snail_voice_sound);
        p_.snail_voice_sound = play_fx(g, "snd_beep", wet ? 0.35 : 0.05, fx_range(g, 0.45, 0.55));
    }
    if (air) {
        audio_sound_gain_fx(g, jump, 0.4, 0);
        audio_sound_pitch(g, jump, 1.25);
    }
}

// The model has already charged an air jump here. Gun 3 thus stays silent on a ground jump
// (airjumps 1) and on the jump out of a bubble (2 down to 1), and fires on the next air jump (1
// down to 0). The gun cooldown is set but not consulted.
void PlayerSnailEffects::volley(const SnailState& s) {
    Game& g = p_.game();
    const int gun = static_cast<int>(p_.gun_equipped);
    const double m = p_.speed_mult, look = p_.lookdir;
    bool fired = false;
    if (gun == 1 || (gun == 3 && s.airjumps == 0)) {
        // Four shots fanning out, upward for gun 1 and downward for gun 3's last air jump.
        const double vs = gun == 1 ? -20 * m : 20 * m;
        for (double hs : {2.0, 4.0, -2.0, -4.0})
            if (Instance* shot = make_shot(g, s.x - 13 * look, s.y)) {
                shot->vspeed += vs;
                shot->hspeed = hs * m;
            }
        fired = true;
    } else if (gun == 2 || gun == 5) {
        // Gun 5 mirrors gun 2: with lookdir 1 and speed_mult 1, gun 2 starts at x - 13 with hspeed
        // 26, gun 5 at x + 13 with hspeed -26.
        const double sx = gun == 2 ? s.x - 13 * look : s.x + 13 * look;
        const double hs = gun == 2 ? 26 * m * look : -26 * m * look;
        for (double vs : {-5.0, 5.0})
            if (Instance* shot = make_shot(g, sx, s.y - 10)) {
                shot->hspeed = hs;
                shot->vspeed = vs * m;
                swap_scales(*shot);
            }
        fired = true;
    }
    if (fired) {
        p_.gun_cooldown = 5;
        play_fx(g, underwater_global(g) ? "snd_splash" : "snd_laser", 1, 1);
    }
}

void PlayerSnailEffects::jump_done(const SnailState& s) {
    Game& g = p_.game();
    volley(s);
    SnailParticles& sp = snail_particles(g);
    // The bubbles follow the snail's own underwater flag, whereas the sounds ask underwater_global
    // about the room.
    if (s.underwater && g.state<Globals>().setting_visual_details > 0)
        for (int k = 0; k < 5; ++k)
            burst(g, sp.part_type_underwBubbles, s.x + 20 - fx_random(g, 40), s.y + 20 - fx_random(g, 20), 1);
    const uint32_t trail = snail_palette(g).col_player_trail;
    const double decays[3] = {0.8, 0.9, 0.95}, vspeeds[3] = {8, 3, 0};
    for (int k = 0; k < 3; ++k) {
        FlareDesc f;
        f.x = s.x;
        f.y = s.y + 20;
        f.colour = trail;
        f.scale = 0.25;
        f.decay = decays[k];
        f.vspeed = vspeeds[k];
        spawn_flare(g, f);
    }
}

void PlayerSnailEffects::landing(const SnailState&, double speed) {
    Game& g = p_.game();
    // The model reports only speeds above 7. A landing at 17 gives v = 0.3 * 0.75 = 0.225; from
    // about 23.7 on, v stays at 0.375.
    double v = std::clamp((speed - 7) * 0.03, 0.0, 0.5) * 0.75;
    play_fx(g, "snd_land", v * v, 0.8 + 0.4 * v);
    // Raises the rumble to at least 0.2 without adding to it, so a stronger one already running is
    // kept.
    if (speed > 35) p_.gamepad_rumble = std::max(p_.gamepad_rumble, 0.2);
}

void PlayerSnailEffects::bubble_burst(const SnailState& s) {
    Game& g = p_.game();
    play_fx(g, "snd_bubble_pop", 0.75, fx_range(g, 2, 2.2));
    exit_bubble(p_, s.x, s.y);
}

void PlayerSnailEffects::ceiling(const SnailState& s, double speed) {
    Game& g = p_.game();
    // The speed is negative on the way up. A fresh jump on land hits at 25 and gives lround(6.25)
    // = 6 particles; one under water hits at 11 and gives 3.
    double a = std::fabs(speed);
    if (underwater_global(g)) play_fx(g, "snd_click", a / 18, fx_range(g, 0.85, 1.15));
    else play_fx(g, "snd_click", a / 120, fx_range(g, 1.7, 2.0));
    if (g.state<Globals>().setting_visual_details >= 2) {
        int n = static_cast<int>(std::lround(a / 4));
        SnailParticles& sp = snail_particles(g);
        for (int k = 0; k < n; ++k) burst(g, sp.part_type_ceilingTouch, s.x + 10 - fx_random(g, 20), s.y - 20, 1);
    }
}

}  // namespace vk
