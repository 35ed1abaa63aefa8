#pragma once
#include <array>

#include "runtime/game.hpp"
#include "runtime/particles.hpp"

namespace vk {

class levelstyler;

// The shared particle systems and types: ids into game.particles(), -1 for none. Held twice: every
// level styler keeps the set it created (its own, freed by it), and game.state<SharedParticles>()
// holds the set of the room being played, which emitters everywhere read:
//
//     SharedParticles& sp = shared_particles(g);
//     g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_shooterKill, 20);
//
// Emitting into -1 does nothing, so an emitter in a room without a styler (or in `menu`) is safe.
struct SharedParticles {
    // Drawn on the layer "Fx_Player": the player's trail and glitch digits, death-burst sparks,
    // fire-wall flames, the race opponent's trail.
    PartSystemId part_sys_fxPlayer = -1;
    // Drawn on the layer "Fx": every other shared burst.
    PartSystemId part_sys_fx = -1;

    PartTypeId part_type_playerSparks = -1;
    PartTypeId part_type_playerTrail = -1;
    PartTypeId part_type_enemyTrail = -1;
    PartTypeId part_type_shooterKill = -1;
    PartTypeId part_type_LvlEditCreate = -1;
    PartTypeId part_type_LvlEditDestroy = -1;
    PartTypeId part_type_smilyCollect = -1;
    PartTypeId part_type_bossBrckerle = -1;
    PartTypeId part_type_bossKill = -1;
    PartTypeId part_type_bubblePop = -1;
    PartTypeId part_type_deathBounce = -1;
    PartTypeId part_typle_falling_brick = -1;
    PartTypeId part_type_shot_hit = -1;
    PartTypeId part_type_human_blood = -1;
    PartTypeId part_type_fire = -1;
    PartTypeId part_type_fire_smoke = -1;
    PartTypeId part_type_horizon_storm = -1;
    PartTypeId part_type_aiSparks = -1;
    PartTypeId part_type_puzzleActivation = -1;
    PartTypeId part_type_showPrediction = -1;
    PartTypeId part_type_glowSparksExplorationPoint = -1;
    PartTypeId part_type_underwBubbles = -1;
    PartTypeId part_type_zeroOne = -1;
    PartTypeId part_type_tentacleKill = -1;
    PartTypeId part_type_ceilingTouch = -1;
    // Only in brain rooms; the brain styler creates it after the others.
    PartTypeId part_type_fire_outside = -1;

    bool holds_any() const;
};

struct SharedTypeField {
    const char* name;
    PartTypeId SharedParticles::*member;
};

// Every shared type field: the 25 of every room in their creation order, then
// `part_type_fire_outside`.
inline constexpr int shared_type_count = 25;
const std::array<SharedTypeField, shared_type_count + 1>& shared_type_fields();

// The set of the room being played (the emitters' globals).
inline SharedParticles& shared_particles(Game& g) { return g.state<SharedParticles>(); }

// Creates both systems (on their layers, automatic advancing and drawing off, so that only the
// styler's step moves them) and the 25 shared types, coloured from the styler's palette as it
// stands now. Run once by the styler's creation, after the colour files were read.
SharedParticles create_shared_particles(Game& g, const levelstyler& s);

// Destroys every system and type of `own` (particles in flight go with their system), clears the
// room's globals that named them, and empties `own`.
void free_shared_particles(Game& g, SharedParticles& own);

// Makes `own` the room's globals.
void publish_shared_particles(Game& g, const SharedParticles& own);

// Registers the particle images (spark, small flare, small square, background square, crumb, circle,
// shot impact, double flare, bubble, zero-and-one digits). White; the particle colour tints them.
void register_particle_sprites(Game& g);

}  // namespace vk
