#pragma once

#include <cstdint>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// Hat numbers of `save_equipped_hat` that mean something outside the hat table itself.
inline constexpr int hat_none = -1;
inline constexpr int hat_heart = 7;      // Squid's heart
inline constexpr int hat_popcorn = 8;
inline constexpr int hat_aprilfools = 11;  // no object; every room scrambled

// A worn hat. The player raises user operation 0 (the follow update) on every hat at the end of
// each of its frames, after its own movement, and user operation 1 (tuck into the backpack) when it
// fires upward. Once `dead` (knocked off) or `victory` (the snail won at a room edge) it never
// returns to the snail; a dead hat removes itself once it has left the room.
class hat_parent : public Instance {
public:
    hat_parent();
    bool dead = false;
    bool victory = false;
    double xspeed = 0, yspeed = 0;
    int backpack_mode = -1;  // 11 after an upward shot, counting down to -1
    bool glued_to_hat = false;

    void user(int n) override;
    // The follow update, in its order of cases: won, dead, tucked, worn; then the water's drag.
    virtual void follow();
    // How far outside the room a dead hat may fall before it goes (px).
    virtual double removal_margin() const { return 0; }
};

// The hats with a picture: `hat_number` picks the picture (frame of "spr_hats"); the popcorn hat
// picks its glowing or plain look from `setting_post_processing` every frame.
class simple_hat : public hat_parent {
public:
    simple_hat();
    double hat_anchor_x = 0, hat_anchor_y = 0;
    double smooth_lookdir = 1;
    int hat_number = 0;

    void create() override;
    void step() override;
    void follow() override;
};

// The human rider: a simple hat that draws reins to the snail's head.
class simple_hat_rider : public simple_hat {
public:
    void draw() override;
};

// Squid's heart worn as a hat: pulses between the AI colours; knocked off by a hat change it falls
// slowly and glowing (`dramatic_death`) and stays until it is 300 px outside the room.
class simple_hat_heart : public simple_hat {
public:
    simple_hat_heart();
    bool dramatic_death = false;
    double glow_alpha = 0;
    double time = 0;

    void create() override;
    void step() override;
    void follow() override;
    void draw() override;
    double removal_margin() const override { return 300; }
};

// A pickup that puts on hat `hat` (-1 takes the worn hat off) when the snail touches it; it stays
// where it is after use and shows the picture of its hat.
class hat_collectible_parent : public Instance {
public:
    hat_collectible_parent();
    int hat = hat_none;
    double time = 0;

    void create() override;
    void step() override;
    virtual void touch(Instance& snail);
};

// Squid's heart lying in a room: taken, it puts on hat 7 and shrinks away. Created already taken
// (shrinking at once) while hat 7 is worn or the heart is fixed.
class hat_collectible_heart : public hat_collectible_parent {
public:
    hat_collectible_heart();
    bool collected = false;
    double start_angle = 0;
    VoiceId hum = -1;

    void create() override;
    void step() override;
    void draw() override;
    void clean_up() override;
    void touch(Instance& snail) override;
};

// The burst after the heart was taken: sparkles at once, 120 frames of sparks, rumble and shake
// around the snail, then Squid's line "take_squids_heart".
class heart_collection_fx : public Instance {
public:
    heart_collection_fx();
    int counter = 0;
    void create() override;
    void step() override;
};

// Knocks off every worn hat that is not dead (a heart falls slowly, with a teleport sound) and
// creates the object of the current `save_equipped_hat` at (-200, -200) on "Player_Eyes"; nothing
// for -1, 10, 11 or a number outside the table.
void spawn_correct_hat(Game& g);
// True while hat 10 or 11 is stored (the level editor stays closed).
bool wearing_weird_hat(Game& g);
// The heart's pulse between the palette's AI colours at `time`.
uint32_t heart_colour(Game& g, double time);
// The sparkle burst of the heart's pickup and its fix: 30 sparks scaled by the visual detail.
void heart_sparkles(Game& g, double x, double y);
// The three flares at the snail after the heart was taken or fixed.
void heart_flares_at_snail(Game& g);
// AI sparks within 700 px of the snail, ceil(10 x particle_multiplyer) of them.
void heart_sparks_around_snail(Game& g);

void register_hats(Game& g);

}  // namespace vk
