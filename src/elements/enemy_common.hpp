#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// What the hazards and enemies of this folder share: the difficulty pick, palette reads, the
// squash-and-wobble springs, sight lines, looping sounds that follow their owner, the respawn
// grace and the hits that other subsystems' shots, balls and blocks deal them.

inline constexpr double enemy_pi = 3.14159265358979323846;

// Offsets along a direction in degrees (counterclockwise, y down).
inline double lengthdir_x(double len, double dir) { return len * std::cos(dir * enemy_pi / 180); }
inline double lengthdir_y(double len, double dir) { return -len * std::sin(dir * enemy_pi / 180); }
// The direction from (x1, y1) to (x2, y2), 0 to 360.
double point_direction(double x1, double y1, double x2, double y2);

// `save_difficulty` clamped to 0..3.
int enemy_difficulty(Game& g);
// True while an editor level is played (an `in_community_level` marker exists): creation skips the
// difficulty tables and waits for the editor's preparation step.
bool in_community_level(Game& g);
// The entry of a four-entry difficulty table.
inline double by_difficulty(Game& g, const double (&table)[4]) { return table[enemy_difficulty(g)]; }
// A disco level styler exists (colours follow its turning palette).
bool disco_styler(Game& g);

uint32_t col_traps_now(Game& g);
uint32_t col_wall_outline_now(Game& g);
uint32_t col_snail_now(Game& g);
uint32_t col_ai_now(Game& g);

// The kinds this folder looks up on every frame, by name once per change of the registry (a kind
// not registered reads as no_kind).
struct EnemyKinds {
    size_t registry_size = 0;
    KindId wall = no_kind, glass = no_kind, manual_door = no_kind, door_leveleditor = no_kind;
    KindId ai_general = no_kind, sh_projectile = no_kind, conveyor_belt = no_kind;
};
const EnemyKinds& enemy_kinds(Game& g);

// ---------------------------------------------------------------- squash and wobble

// The two springs of `autowhobble_ini` / `autowhobble_update`: a change of displacement from frame
// to frame kicks a scale spring (drawn area kept) and an angle spring.
struct Wobble {
    double aw_OUT_xscale = 1, aw_OUT_yscale = 1, aw_OUT_angle = 0;
    double aw_x_last = 0, aw_y_last = 0;
    double aw_hspeed_last = 0, aw_vspeed_last = 0;
    double aw_target_xscale = 1, aw_target_xscale_speed = 0;
    double aw_target_angle = 0, aw_target_angle_speed = 0;
    double aw_setting_whobble_strength = 0.01;
    double aw_delta_hspeed = 0, aw_delta_vspeed = 0;
};
// Start values; owners call it at creation and the room reset calls it again.
void autowhobble_ini(const Instance& self, Wobble& w);
// Advances both springs one frame from the owner's displacement and writes the outputs.
void autowhobble_update(const Instance& self, Wobble& w);

// Declares the wobble's fields on kind K (which derives from Wobble) so that others can kick it.
template <class K>
void declare_wobble_fields(KindRegistry& k) {
    k.field<K, double>("aw_OUT_xscale", &K::aw_OUT_xscale);
    k.field<K, double>("aw_OUT_yscale", &K::aw_OUT_yscale);
    k.field<K, double>("aw_OUT_angle", &K::aw_OUT_angle);
    k.field<K, double>("aw_target_xscale_speed", &K::aw_target_xscale_speed);
    k.field<K, double>("aw_setting_whobble_strength", &K::aw_setting_whobble_strength);
}

// ---------------------------------------------------------------- sight and walls

// Which kinds block a sight line; kinds that are not registered block nothing.
struct SightBlockers {
    bool walls = true, editor_doors = false, glass = false, manual_doors = false;
};
// True when the segment crosses none of the blockers (bounding boxes).
bool sight_clear(Game& g, double x1, double y1, double x2, double y2, SightBlockers b);
// True when the point lies inside a `wall`, an editor door or a glass block.
bool point_in_fish_obstacle(Game& g, double x, double y);

// ---------------------------------------------------------------- sounds

// One of `takes` recordings named base + "_1" ... at (x, y) with the given falloff; cosmetic draws.
VoiceId play_take_at(Game& g, const std::string& base, int takes, double x, double y, double reference,
                     double maximum, double factor, double gain, double pitch);
// The shot-hit sound: an enemy hit, or under water one of the muffled shot hits.
void play_enemy_hit(Game& g, double x, double y, double gain);

// A looping sound positioned at its owner, moved with it each frame and stopped at its clean-up.
struct LoopVoice {
    VoiceId voice = -1;
    void start(Game& g, const char* sound, double x, double y, double reference, double maximum, double factor,
               double gain, double pitch, double start_window_s);
    void follow(Game& g, double x, double y);
    void gain(Game& g, double gain, double ramp_ms = 0);
    void pitch(Game& g, double pitch);
    void stop(Game& g);
    bool playing(Game& g) const;
};

// ---------------------------------------------------------------- the respawn grace

// For the first frames of a fresh life, the standing and roaming killers that may sit on the
// respawn point (squashers, deadly bubbles, fish, piranhas) spare a snail that is still near it:
// their `lethal` field reads 0 then, which the player's lethal rows test.
inline constexpr int respawn_grace_frames = 30;
inline constexpr double respawn_grace_radius_px = 90;
struct RespawnGrace {
    int64_t until_frame = -1;  // the grace holds while the frame number is below this
};
// Whether the grace spares the snail now: within the frames after a reset and near its start.
bool respawn_grace_holds(Game& g);

// ---------------------------------------------------------------- hits from other subsystems

// A shot of the player's gun (`sh_projectile`) meeting a hazard or enemy of this folder: each
// kind's answer (damage, a push, a throw-back, a speed-up) as its Part of the game says. The
// collision operations call these; other subsystems may call them directly.
void hit_by_shot(Instance& target, Instance& shot);
// The ball of the ball game touching a drone: 100 damage.
void hit_by_ball(Instance& target, Instance& ball);

// Binds the shot and ball operations against every kind of this folder, for `sh_projectile` and
// `ball` once those kinds are registered; calling it again binds only what is new.
void bind_enemy_hit_collisions(Game& g);

}  // namespace vk
