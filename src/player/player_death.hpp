#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

class player;

// Causes of death kept in `last_death_by` besides a killer's kind (stored as its KindId).
inline constexpr double death_by_none = -1;
inline constexpr double death_by_self_destruct = -7;
inline constexpr double death_by_always_on_disco_laser = -17.5;
inline constexpr double death_by_core_lost = -47;
inline constexpr double death_by_race_lost = -77;

// Ends the snail's life once (`player_death`), in the player's context: counts the death in the
// save and the level table, may lower the difficulty, shows the death effects (flashes, fragments,
// sparks, sounds, screen shake, rumble), lets Squid comment, remembers the death spot, saves, and
// counts toward the many-deaths popup. `direction_deg` and `power` shape the burst. Does nothing in
// language-testing mode, and nothing beyond storing its arguments once the snail is dead or
// winning. The player's step resets the room 40 frames later (10 after a self-destruct).
void player_death(player& p, double direction_deg, double power);
// The same for the room's player, for killing objects outside it; nothing when there is none.
void player_death(Game& g, double direction_deg, double power);

// Makes the killer flash where it stands (`death_feedback_for_obj`): a `death_feedback` on layer
// "Spots" with the killer's sprite, frame, angle and scales, in the palette's trap colour.
void death_feedback_for_obj(Instance& killer);

// The killer's flash: a flat silhouette in `color` over black, light for 3 of every 8 frames,
// opaque for 13 frames and then fading; gone in its 35th frame.
class death_feedback : public Instance {
public:
    uint32_t color = 0xFFFFFF;
    double time = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// The save's death total rising from the death spot, flickering in the snail's colour.
class flickering_death_count : public Instance {
public:
    double tilt = 0;
    uint32_t flicker_colour = 0xFFFFFF;
    double flicker_alpha = 1;
    void create() override;
    void step() override;
    void draw() override;
};

// A white decoration rooms may place; a win removes every one.
class spot : public Instance {
public:
    void create() override;
};

void register_death_kinds(Game& g);

}  // namespace vk
