/*
 * Starts sounds, drives pad vibration and emits the particles and flares that accompany the snail.
 * The sound helpers start a voice first and then set its gain and pitch through its id, a negative
 * id meaning that nothing plays. Particle systems and types sit in one SnailParticles object in
 * the game's state; snail_particles() builds it on demand, and burst() needs a type id taken from
 * it. exploration_point_burst() combines sound, sparks, shake, rumble and flares into one effect.
 */
#include "player/player_fx.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/sound_gain.hpp"
#include "runtime/by_name.hpp"
#include "player/snail_palette.hpp"
#include "runtime/sounds.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "styling/quality.hpp"

namespace vk {

VoiceId play_fx(Game& g, const char* sound, double gain, double pitch, bool loop) {
    VoiceId v = g.sounds().play(sound, 0.5, loop);
    if (v < 0) return v;
    audio_sound_gain_fx(g, v, gain, 0);
    audio_sound_pitch(g, v, pitch);
    return v;
}

VoiceId play_fx_at(Game& g, const char* sound, double x, double y, double reference, double maximum, double factor,
                   double gain, double pitch) {
    // The name is resolved before anything starts, so an unknown sound ends here with the same -1
    // that callers get when no voice plays.
    SoundAsset a = g.sounds().find(sound);
    if (a == no_sound_asset) return -1;
    VoiceId v = g.sounds().play_at(a, x, y, reference, maximum, factor, 0.5, false);
    if (v < 0) return v;
    audio_sound_gain_fx(g, v, gain, 0);
    audio_sound_pitch(g, v, pitch);
    return v;
}

// Does nothing without an audio device or with a negative id, so the result of a sound that never
// started can be passed straight in. stop_voice() keeps the same rule.
void audio_sound_pitch(Game& g, VoiceId v, double pitch) {
    if (AudioDevice* d = g.sounds().device(); d && v >= 0) d->set_pitch(v, pitch);
}

void stop_voice(Game& g, VoiceId v) {
    if (AudioDevice* d = g.sounds().device(); d && v >= 0) d->stop(v);
}

double fx_random(Game& g, double n) { return g.fx_rng.random(n); }
double fx_range(Game& g, double lo, double hi) { return g.fx_rng.random_range(lo, hi); }

void gamepad_set_vibration_ifusing(Game& g, int device, double left, double right) {
    if (!g.backend.input) return;
    if (g.state<Globals>().input_analysis_using_gamepad) g.backend.input->set_vibration(device, left, right);
    else g.backend.input->set_vibration(device, 0, 0);
}

void vibrate_connected_pads(Game& g, double left, double right) {
    const InputState& in = g.input();
    for (int slot = 0; slot < gamepad_slots; ++slot)
        if (in.pads[static_cast<size_t>(slot)].connected) gamepad_set_vibration_ifusing(g, slot, left, right);
}

SnailParticles& snail_particles(Game& g) {
    SnailParticles& s = g.state<SnailParticles>();
    Particles& p = g.particles();
    // The id alone is not enough: if the system it names is gone, everything below is built again
    // and the ids in the object change. Read them from here each time and keep no copies.
    if (s.part_sys_fx >= 0 && p.system_exists(s.part_sys_fx)) return s;
    s.part_sys_fx = p.system_create("Fx");
    // The snail's trail is drawn just behind the snail (the "Player" layer stands at 100), in front
    // of the walls.
    s.part_sys_fxPlayer = p.system_create("", 150);
    SnailPalette pal;  // the defaults: callers that care pass their own colour per burst

    auto make = [&p](PartTypeDef d) {
        PartTypeId t = p.type_create();
        p.type_set(t, d);
        return t;
    };
    PartTypeDef trail;
    trail.shape = PartShape::disk;
    // The smallest disk, 0.08, shrinks to nothing in 20 steps, the shortest life. The largest,
    // 0.16, would need 40 but lives 35 at most, so the fade to alpha 0 is what hides its end.
    trail.size_min = 0.08, trail.size_max = 0.16, trail.size_incr = -0.004;
    trail.colour_mode = PartColourMode::one;
    trail.colours[0] = pal.col_player_trail;
    trail.alpha_count = 2, trail.alphas[0] = 0.8, trail.alphas[1] = 0;
    trail.life_min = 20, trail.life_max = 35;
    s.part_type_playerTrail = make(trail);

    PartTypeDef sparks;
    sparks.shape = PartShape::spark;
    sparks.size_min = 0.1, sparks.size_max = 0.3, sparks.size_incr = -0.004;
    sparks.speed_min = 4, sparks.speed_max = 14, sparks.speed_incr = -0.3;
    sparks.dir_min = 0, sparks.dir_max = 360;
    // Angles run counterclockwise from the right, so 270 pulls down, while the 90 of the bubbles
    // below lifts them.
    sparks.gravity = 0.35, sparks.gravity_dir = 270;
    sparks.colour_mode = PartColourMode::mix;
    sparks.colours[0] = pal.col_snail_death, sparks.colours[1] = merge_colour(pal.col_snail_death, 0xFFFFFF, 0.5);
    sparks.alpha_count = 2, sparks.alphas[0] = 1, sparks.alphas[1] = 0;
    sparks.additive = true;
    sparks.life_min = 25, sparks.life_max = 45;
    s.part_type_playerSparks = make(sparks);

    // Small squares that bounce off and fade; callers set their size range (0.2 to 0.3 behind a
    // boosted snail), which the type's scale keeps to a few pixels.
    PartTypeDef bounce;
    bounce.shape = PartShape::square;
    bounce.size_min = 0.2, bounce.size_max = 0.3, bounce.size_incr = -0.004;
    bounce.xscale = bounce.yscale = 0.35;
    bounce.speed_min = 0.5, bounce.speed_max = 2.5, bounce.speed_incr = -0.05;
    bounce.dir_min = 45, bounce.dir_max = 135;
    bounce.ang_min = 0, bounce.ang_max = 360, bounce.ang_incr = 6;
    bounce.gravity = 0.12, bounce.gravity_dir = 270;
    bounce.colours[0] = merge_colour(pal.col_snail_death, 0xFFFFFF, 0.5);
    bounce.alpha_count = 2, bounce.alphas[0] = 1, bounce.alphas[1] = 0;
    bounce.life_min = 20, bounce.life_max = 35;
    s.part_type_deathBounce = make(bounce);

    // Starts as a copy of `bounce`: the 0.35 scale, the loss of speed and the fade carry over, so
    // a change there shows here too. The size of 3 therefore comes to 1.05.
    PartTypeDef zero = bounce;
    zero.shape = PartShape::pixel;
    zero.size_min = zero.size_max = 3;
    zero.size_incr = 0;
    zero.gravity = 0;
    zero.speed_min = 0.5, zero.speed_max = 1.5;
    zero.dir_min = 60, zero.dir_max = 120;
    zero.ang_incr = 0;
    zero.colours[0] = 0xC8FFC8;
    zero.life_min = 20, zero.life_max = 30;
    s.part_type_zeroOne = make(zero);

    PartTypeDef bubbles;
    bubbles.shape = PartShape::ring;
    bubbles.size_min = 0.06, bubbles.size_max = 0.14;
    bubbles.speed_min = 0.5, bubbles.speed_max = 1.5, bubbles.speed_wiggle = 0.5;
    bubbles.dir_min = 80, bubbles.dir_max = 100, bubbles.dir_wiggle = 8;
    bubbles.gravity = 0.03, bubbles.gravity_dir = 90;
    bubbles.colours[0] = pal.col_bubbles;
    bubbles.alpha_count = 2, bubbles.alphas[0] = 0.8, bubbles.alphas[1] = 0;
    bubbles.life_min = 40, bubbles.life_max = 80;
    s.part_type_underwBubbles = make(bubbles);

    PartTypeDef ceiling;
    ceiling.shape = PartShape::spark;
    ceiling.size_min = 0.08, ceiling.size_max = 0.16;
    ceiling.speed_min = 1, ceiling.speed_max = 4;
    ceiling.dir_min = 200, ceiling.dir_max = 340;
    ceiling.gravity = 0.2, ceiling.gravity_dir = 270;
    ceiling.colours[0] = 0xFFFFFF;
    ceiling.alpha_count = 2, ceiling.alphas[0] = 1, ceiling.alphas[1] = 0;
    ceiling.life_min = 10, ceiling.life_max = 22;
    s.part_type_ceilingTouch = make(ceiling);

    // Copies the bubbles' ring and colour, then clears their gravity and wiggle so the pieces fly
    // out evenly in all directions instead of rising.
    PartTypeDef pop = bubbles;
    pop.size_min = 0.05, pop.size_max = 0.12;
    pop.speed_min = 2, pop.speed_max = 7, pop.speed_incr = -0.15, pop.speed_wiggle = 0;
    pop.dir_min = 0, pop.dir_max = 360, pop.dir_wiggle = 0;
    pop.gravity = 0;
    pop.life_min = 15, pop.life_max = 30;
    s.part_type_bubblePop = make(pop);

    return s;
}

void burst(Game& g, PartTypeId type, double x, double y, int count, bool player_system) {
    // Type ids are -1 until snail_particles() has run, so a caller that reads one too early gets
    // no particles. A count scaled down to 0 ends here as well.
    if (count <= 0 || type < 0) return;
    SnailParticles& s = snail_particles(g);
    g.particles().particles_create(player_system ? s.part_sys_fxPlayer : s.part_sys_fx, x, y, type, count);
}

void spawn_flare(Game& g, const FlareDesc& f) {
    Instance* fl = create_named(g, "fx_flare", f.x, f.y, "Fx");
    if (!fl) return;
    fl->image_blend = f.colour;
    fl->image_xscale = f.scale;
    fl->image_yscale = f.scale;
    fl->image_alpha = f.alpha;
    fl->hspeed = f.hspeed;
    fl->vspeed = f.vspeed;
    set_field(*fl, "decay", f.decay);
    // The target is handed over as an id in a number field, not as a pointer. Without a target the
    // field keeps the value it was created with.
    if (f.follow) set_field(*fl, "follow", static_cast<double>(f.follow->id()));
}

void exploration_point_burst(Game& g, double x, double y, uint32_t colour) {
    constexpr uint32_t white = 0xFFFFFF;
    play_fx(g, "snd_exploration_point", 0.7, 1);
    const uint32_t spark = merge_colour(colour, white, 0.4);
    const int sparks = static_cast<int>(std::lround(30 * particle_multiplyer(g)));
    for (int i = 0; i < sparks; ++i) {
        Instance* s = create_named(g, "fx_exploralosion", x, y, "Fx");
        // One failed creation ends the loop, but the shake, rumble and flares below still follow.
        if (!s) break;
        const double dir = fx_random(g, 6.283185307179586), speed = 20 + fx_random(g, 10);
        s->hspeed = std::cos(dir) * speed;
        s->vspeed = -std::sin(dir) * speed;
        s->image_blend = spark;
    }
    // The maximum keeps a stronger shake that is already running. The rumble below follows the
    // same rule, and from 1 it takes 50 frames to decay at the end step's 0.02 per frame.
    screenshake(g) = std::max(screenshake(g), 150.0);
    if (player* p = find_player(g)) p->gamepad_rumble = std::max(p->gamepad_rumble, 1.0);
    const uint32_t half = merge_colour(colour, white, 0.5);
    spawn_flare(g, {x, y, half, 2, 0.3, 0.975});
    spawn_flare(g, {x, y + 10, half, 0.35, 2, 0.97});
    // The alpha of 20 keeps this narrow white core at full opacity well after the tinted flares
    // have begun to dim, despite its faster decay.
    spawn_flare(g, {x, y + 10, white, 0.15, 20, 0.95});
}

}  // namespace vk
