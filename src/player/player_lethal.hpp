#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

class player;

// How one lethal kind kills the snail when they touch: a row of the lethal table. The player's
// collision operation for the kind runs, for a touching instance:
//   1. the guard (when the row has one); 2. nothing while dead or winning; 3. the cause fields to
//   0 and `last_death_by` -1; 4. the killer's flash (unless `feedback` is false); 5. the row's
//   cause fields; 6. `last_death_by` = the touched kind; then `after_cause`; 7. the mark on the
//   touched instance; then `before_death`; 8. player_death with the row's burst; 9. `after_death`.
// Fields of the touched instance are read and written by name, so the hazard kinds declare them
// (KindRegistry::field); a missing guard field reads as 0 and the guard fails (no death).
struct LethalRule {
    std::string kind;
    enum class Guard { none, positive, truthy, heart_not_fixed };
    Guard guard = Guard::none;
    std::string guard_field;  // `timer`, `active`, `enabled`
    // The burst: the killer's rotation + 90 (spikes); right or left of a laser trap by which side
    // of it the snail is (more than 30 px right: 0, else 180); the snail's direction + 180.
    enum class Burst { rotation_plus_90, laser_side, motion_back };
    Burst burst = Burst::motion_back;
    // Power 75, 0, or 75 x the snail's speed clamped to 0..1.
    enum class Power { full, none, speed_scaled };
    Power power = Power::full;
    bool feedback = true;
    bool store_rotation = false;  // `last_death_by_image_anlge` = the killer's angle
    bool store_speeds = false;    // `last_death_by_hspeed` / `_vspeed` = the killer's speeds
    std::string age_field;        // `last_death_by_age` = this field of the killer
    std::string mark_field;       // set to 1 on the killer (`landed_kill`, `kill`)
    std::function<void(player&, Instance&)> after_cause, before_death, after_death;
};

// The lethal table: the 47 rows of the game's lethal kinds, plus rows that hazard kinds added later
// register. Rows are bound to collision operations by bind_player_collisions.
struct LethalTable {
    std::vector<LethalRule> rules;
    std::vector<KindId> bound;  // kinds that already have the operation
};

// Adds a row (replacing one of the same kind) and binds it at once when the kind is registered.
void add_lethal_rule(Game& g, LethalRule rule);
const std::vector<LethalRule>& lethal_rules(Game& g);
// The table's rows for the game's lethal kinds, as data.
std::vector<LethalRule> default_lethal_rules();

// Binds the player's collision operations against every registered kind of the lethal table and
// of the pickups (guns, bubbles, deadly bubbles) that has none yet. Runs at the end of setup, after
// every subsystem registered its kinds; calling it again binds only what was added since.
void bind_player_collisions(Game& g);

// The lethal operation of one row against one touching instance (what the collision runs).
void lethal_touch(player& p, Instance& killer, const LethalRule& rule);

}  // namespace vk
