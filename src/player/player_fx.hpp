#pragma once
#include "core/sound_gain.hpp"
#include <cstdint>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"
#include "styling/quality.hpp"
#include "runtime/particles.hpp"

namespace vk {

// Sounds, rumble, particles and flares of the snail and its gadgets. All of it is cosmetic: every
// random draw here comes from `fx_rng`, never from the play generator, so effects never shift play
// (and a type-1 snail, which calls none of this, draws nothing at all).

// ---- sounds (by name from the game's sound set; -1 when nothing plays) ----
VoiceId play_fx(Game& g, const char* sound, double gain, double pitch, bool loop = false);
// Positioned at (x, y) with the given falloff.
VoiceId play_fx_at(Game& g, const char* sound, double x, double y, double reference, double maximum, double factor,
                   double gain, double pitch);
void audio_sound_pitch(Game& g, VoiceId v, double pitch);
void stop_voice(Game& g, VoiceId v);
// Uniform cosmetic draws.
double fx_random(Game& g, double n);
double fx_range(Game& g, double lo, double hi);

// ---- rumble ----
// Sets both motors of one pad while the last input came from a gamepad, and switches its
// vibration off otherwise (`gamepad_set_vibration_ifusing`).
void gamepad_set_vibration_ifusing(Game& g, int device, double left, double right);
// Calls it for every connected pad.
void vibrate_connected_pads(Game& g, double left, double right);

// ---- particles ----
// `particle_multiplyer` (styling/quality.hpp) scales the counts by the visual detail.

// The shared particle systems and types the snail emits into. Made on first use and kept for the
// whole run: `part_sys_fx` draws on the layer "Fx" of whatever room is current, `part_sys_fxPlayer`
// at depth 150, right behind the snail.
struct SnailParticles {
    PartSystemId part_sys_fx = -1;
    PartSystemId part_sys_fxPlayer = -1;
    PartTypeId part_type_playerSparks = -1;
    PartTypeId part_type_deathBounce = -1;
    PartTypeId part_type_playerTrail = -1;
    PartTypeId part_type_zeroOne = -1;
    PartTypeId part_type_underwBubbles = -1;
    PartTypeId part_type_ceilingTouch = -1;
    PartTypeId part_type_bubblePop = -1;
};
SnailParticles& snail_particles(Game& g);

// ---- flares ----
// A fading flare (`fx_flare`, styling's effect object): created on layer "Fx" with its fields set
// by name; it fades by `decay` per frame. Alpha above 1 holds full opacity until it has decayed
// below 1.
struct FlareDesc {
    double x = 0, y = 0;
    uint32_t colour = 0xFFFFFF;
    double scale = 1, alpha = 1, decay = 0.9;
    double hspeed = 0, vspeed = 0;
    const Instance* follow = nullptr;
};
void spawn_flare(Game& g, const FlareDesc& f);

// What taking an exploration point shows: its sound, sparks in its colour lightened (30 at full
// particles), the shake, the pad's rumble and three flares.
void exploration_point_burst(Game& g, double x, double y, uint32_t colour);

// A burst of `count` particles of `type` at (x, y) in the snail's effects system.
void burst(Game& g, PartTypeId type, double x, double y, int count, bool player_system = false);

}  // namespace vk
