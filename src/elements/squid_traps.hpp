#pragma once
#include <cstdint>
#include <string>

#include "runtime/game.hpp"
#include "runtime/random.hpp"

namespace vk {

// Squid's icicles, fireworks and bad balls, the bombs with their spawners and explosions, and the
// placed lasers (laser traps, laser storms, disco lasers): registration and what they share.

// Registers every kind of ice_spike.hpp, fireworks.hpp, bombs.hpp and placed_lasers.hpp with its
// named fields, the painted sprites and generated sounds, the collision operations between them
// (and with the breakable blocks and walls), the lethal row of the laser kind that has none in the
// player's own table, and the in-place reset steps that the player's table leaves to them. Runs
// after the player and the destructible walls are registered and before the player's collisions
// are bound.
void register_squid_traps(Game& g);

// The contacts with kinds of other subsystems (the breakable blocks' with bombs, the player's shots'
// with bombs), bound for those registered by now; each once, so calling it again after more kinds
// are registered binds only what is new. Setup calls it once every subsystem has registered.
void bind_squid_trap_collisions(Game& g);

// The painted sprites (trap_sprites.cpp) and generated sounds (trap_sounds.cpp); once per game.
void register_trap_sprites(Game& g);
void register_trap_sounds(Game& g);

// "base" followed by a take number 1 to count, drawn from `rng`.
std::string trap_sound_take(const char* base, int count, Rng& rng);

// ---- what the kinds share ----

// The palette's trap colour (and the others the traps read), from the level styler when there is
// one, else the defaults.
uint32_t trap_col_traps(Game& g);
uint32_t trap_col_wall_outline(Game& g);
uint32_t trap_col_wall_outline2(Game& g);
// True while a disco level styler turns the palette, so recolouring must repeat.
bool disco_styler_exists(Game& g);

// Every flash of these kinds goes through here: a fading flare at (x, y).
void trap_flare(Game& g, double x, double y, uint32_t colour, double scale, double alpha, double decay,
                double hspeed = 0, double vspeed = 0);
// `count` x the particle multiplier (rounded) shared particles of `type` at random points within
// the box (x - dx, y - dy_up) to (x + dx, y + dy_down).
void trap_particles(Game& g, int type, double x, double y, double dx, double dy_up, double dy_down, int count);
// The shared particle types the traps emit.
int trap_part_falling_brick(Game& g);
int trap_part_bubbles(Game& g);

}  // namespace vk
