/*
 * Steps and draws the lasers placed in rooms. A trap's step tests its zone, counts `active`
 * through the firing and then picks the look; the storm advances its charge first and reuses that
 * step through virtual hooks. The disco laser is switched by its beat operation or, in the
 * scripted twin, by a function, while its step moves and levels the hum and its draw shows the
 * resulting state. The beam's ends must be computed before the hum is created or the beam drawn.
 */
#include "elements/placed_lasers.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "core/sound_gain.hpp"
#include "elements/squid_traps.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/renderer.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int fire_frames = 120;

bool snail_overlaps(Game& g, double l, double t, double r, double b) {
    player* p = find_player(g);
    return p && g.collision().collision_rectangle(l, t, r, b, *p, true);
}

void additive_flare(Game& g, double x, double y, double scale, uint32_t colour, double alpha) {
    Draw& d = g.draw();
    // The earlier blend mode is put back, so whatever is drawn after the flare keeps it.
    const BlendMode before = d.blend_mode();
    d.set_blend_mode(BlendMode::add);
    d.sprite_ext(g.sprites.find("spr_trap_flare"), 0, x, y, scale, scale, 0, colour, alpha);
    d.set_blend_mode(before);
}

}  // namespace

// ---------------------------------------------------------------- laser trap and storm

void lasertrap::create() {
    active = 0;
    pick_look();
}

void lasertrap::zone(double& l, double& t, double& r, double& b) const {
    l = x - 20;
    t = y;
    r = x + 80;
    b = y + 180;
}

double lasertrap::flare_scale() const { return 1.5 + game().fx_rng.random(0.6); }
double lasertrap::flare_alpha() const { return image_alpha * (0.1 + game().fx_rng.random(0.1)); }
double laserstorm::flare_scale() const { return 2.5 + game().fx_rng.random(1); }
double laserstorm::flare_alpha() const { return image_alpha * (0.15 + game().fx_rng.random(0.15)); }

void lasertrap::step() {
    Game& g = game();
    if (active == 0 && may_fire()) {
        double l, t, r, b;
        zone(l, t, r, b);
        if (snail_overlaps(g, l, t, r, b)) {
            active = 1;
            on_fire();
            play_fx_at(g, "snd_laser_discharge", x + sound_x_, y + sound_y_, 300, 2500, 1, 0.3, fx_range(g, 0.9, 1.1));
        }
    }
    // The step that fires counts too, so `active` leaves it as 2; it stays above 0 for 119 steps
    // (2 to 120), and the step that reaches 121 turns it into -1.
    if (active > 0) active += 1;
    if (active > fire_frames) active = -1;
    pick_look();
    if (active > 0) g.state<Globals>().level_flicker = fire_flicker();
}

// Runs after the counting, so the look matches the new `active`, and also in create, so a new trap
// has a look before its first step.
void lasertrap::pick_look() {
    Game& g = game();
    const uint32_t traps = trap_col_traps(g);
    // The flicker is cosmetic: it draws from the effects generator.
    const bool bright = g.fx_rng.random(1) < 0.5;
    if (active == 0) {
        visible = true;
        image_blend = traps;
        sprite_index = g.sprites.find(idle_sprite_);
        image_alpha = idle_alpha(bright);
    } else if (active > 0) {
        visible = true;
        image_blend = merge_colour(traps, 0xFFFFFF, 0.5);
        sprite_index = g.sprites.find(active_sprite_);
        image_alpha = bright ? 1 : 0.2;
    } else {
        visible = false;
    }
}

void lasertrap::draw() {
    draw_self();
    if (active > 0) additive_flare(game(), x + flare_x_, y + flare_y_, flare_scale(), image_blend, flare_alpha());
}

laserstorm::laserstorm() {
    idle_sprite_ = "spr_laserstorm";
    active_sprite_ = "spr_laserstorm_active";
    // The flare stands where the laser trap's does; the discharge sounds from the middle of the strip.
    sound_x_ = 150;
    sound_y_ = 150;
}

void laserstorm::zone(double& l, double& t, double& r, double& b) const {
    l = x + 140;
    t = y;
    r = x + 160;
    b = y + 300;
}

void laserstorm::step() {
    // Charging comes before the shared step, which may fire and empty `charge`; the 0 then stands
    // until the next step.
    charge = std::clamp(charge + 1 / laserstorm_recharge_frames, 0.0, 1.0);
    // Whole recharges land exactly on 1 despite the rounding of 1560 additions.
    if (charge > 1 - 1e-9) charge = 1;
    lasertrap::step();
}

void laserstorm_display::create() {
    sprite_index = game().sprites.find("spr_laserstorm_display");
    image_speed = 0;
    anim_time = game().fx_rng.random(1);
    anim_time_blink = 0;
}

void laserstorm_display::step() {
    Game& g = game();
    const laserstorm* s = g.first<laserstorm>();
    const double charge = s ? s->charge : 1;
    if (charge >= 1) {
        image_index = 2;
        anim_time_blink = 0;
    } else {
        // The blink clock gains the square of the charge: at 0.5 it gains 0.25 a step, so a cycle
        // of 10 takes 40 steps, against about 10 steps near full charge.
        anim_time_blink += charge * charge;
        image_index = std::fmod(anim_time_blink, 10) > 4 ? 1 : 0;
    }
    anim_time += 0.01;
    const double b = std::fabs(2 * std::fmod(anim_time, 1.0) - 1);
    image_blend = merge_colour(base_col, 0xFF0000, 0.1 * b);
}

// ---------------------------------------------------------------- the hum

void DiscoEmitter::create(Game& g, double x, double y) {
    emitter = Emitter{x, y, 50, 150, 2500, 1.2};
    exists = true;
    const double pitch = 1 + g.fx_rng.random(0.05);
    const SoundAsset a = g.sounds().find("snd_laser_loop");
    voice = a == no_sound_asset ? -1 : g.sounds().play_at(a, emitter, 0.5, true);
    // The loop starts silent; the laser's step sets its audible gain.
    audio_sound_gain_fx(g, voice, 0, 0);
    audio_sound_pitch(g, voice, pitch);
}

void DiscoEmitter::move(Game& g, double x, double y) {
    emitter.x = x;
    emitter.y = y;
    if (AudioDevice* d = g.sounds().device(); d && voice >= 0) d->move_voice(voice, x, y);
}

void DiscoEmitter::set_gain(Game& g, double gain) { audio_sound_gain_fx(g, voice, gain, 0); }

void DiscoEmitter::free(Game& g) {
    // Destroy, room end and clean-up can each get here; `exists` makes repeated calls harmless.
    if (!exists) return;
    stop_voice(g, voice);
    voice = -1;
    exists = false;
}

// ---------------------------------------------------------------- disco laser

void disco_laser::compute_ends() {
    // Screen y grows downward, hence the subtracted sines. At (100, 100) with angle 0 and vertical
    // scale 2 the beam runs from (130, 100) to (130, 220). The step does not refresh the ends, so
    // a laser moved or turned after create needs this called again.
    const double a = image_angle * pi / 180, b = (image_angle - 90) * pi / 180;
    x1 = x + 30 * std::cos(a);
    y1 = y - 30 * std::sin(a);
    x2 = x1 + image_yscale * 60 * std::cos(b);
    y2 = y1 - image_yscale * 60 * std::sin(b);
}

void disco_laser::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_disco_laser");
    image_speed = 0;
    enabled = true;
    justenabled = 1;
    compute_ends();
    returnX = x1;
    returnY = y1;
    emitter.create(g, x1, y1);
}

// With `interval` 2 and the skip on, a laser that starts on goes off at beat 2, on at beat 4,
// stays on at beat 6 (second switch-off, skipped) and goes off again at beat 8. A skipped
// switch-off clears `justenabled`, so the beam does not widen anew.
void disco_laser::user(int n) {
    if (n != 0) return;
    wait += 1;
    if (interval == 0) return;
    if (wait < interval) return;
    wait = 0;
    enabled = !enabled;
    if (enabled) {
        justenabled = 1;
        return;
    }
    enablenr += 1;
    if (std::fmod(enablenr, 2) == 0 && skip_every_other_enable) {
        enabled = true;
        justenabled = 0;
    }
}

void disco_laser::step() {
    Game& g = game();
    if (player* p = find_player(g)) {
        const ReturnXY r = closest_point_on_line(p->x, p->y, x1, y1, x2, y2);
        returnX = r.returnX;
        returnY = r.returnY;
    }
    emitter.move(g, returnX, returnY);
    // An idle laser's loop keeps running at gain 0, so switching on needs no new voice.
    emitter.set_gain(g, enabled ? 0.1 : 0);
}

void disco_laser::end_step() {
    // The beam widens from a thin line over about ten frames after switching on.
    if (enabled) justenabled *= 0.7;
}

void disco_laser::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t traps = trap_col_traps(g);
    const SpriteId beam = g.sprites.find("spr_disco_laser_beam");
    if (enabled) {
        // With `justenabled` at 0.7 the width scale is 0.32 to 0.42; as it fades to 0 the scale
        // settles at 0.95 to 1.05.
        d.sprite_ext(beam, 0, x1, y1, 0.95 + g.fx_rng.random(0.1) - 0.9 * justenabled, image_yscale, image_angle,
                     traps, 1);
        for (int end = 0; end < 2; ++end)
            additive_flare(g, end ? x2 : x1, end ? y2 : y1, 1.6 + g.fx_rng.random(0.3), traps, 1);
    } else {
        d.sprite_ext(beam, 0, x1, y1, 0.75 + g.fx_rng.random(0.07), image_yscale, image_angle, traps,
                     alpha_disabled());
    }
}

void disco_laser::destroy() { emitter.free(game()); }
void disco_laser::room_end() {
    // A room that is set aside keeps its hum's voice.
    if (!game().room_set_aside()) emitter.free(game());
}
void disco_laser::clean_up() { emitter.free(game()); }

void laser_other::create() {
    disco_laser::create();
    enabled = false;
    justenabled = 0;
}

void laser_other::step() {
    // The base step sets the hum from `enabled` before the function runs, so the hum follows a
    // change one step later. Only a change from off to on restarts the widening.
    disco_laser::step();
    if (!script_to_run) return;
    const bool was = enabled;
    enabled = script_to_run();
    if (enabled && !was) justenabled = 1;
}

}  // namespace vk
