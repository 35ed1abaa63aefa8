#pragma once
#include "runtime/game.hpp"

namespace vk {

// An icicle on a ceiling (image angle 180, pointing down: the only kind Squid drops), a floor (0)
// or a wall (90, -90); its support lies along image angle - 90. Lethal to the snail at rest and in
// flight (the player's lethal table).
//
// Its look is fixed by its position: frame, vertical scale (0.6 to 1.1) and mirroring are drawn
// from a generator seeded with x + 1.119 y, never from the play generator, so the same icicle looks
// the same on every visit and placing one draws no play random number.
//
// Dropping: a creator sets the vertical speed of a still icicle (Squid), or user operation 1 makes
// it fall by itself away from its support at 240 / max(1, F - (P - 1)) px per frame, F and P being
// the horizon and pass count of the room's adversary. In editor levels it falls by itself once
// when its support is gone. In flight it looks one step ahead: a destructible wall there takes 2
// hit points, a jumping enemy 2 (asleep) or 3, the ball pops; a solid ahead counts as a hit too.
// Four frames after the hit it shatters and is parked at (100000, 100000) until the room reset.
//
// Countdown 0 recolours it at rest (one frame after creation, again every 5 frames while a disco
// styler exists); countdown 1 clears `has_fallen` (the reset runs both).
class ice_spike : public Instance {
public:
    bool has_fallen = false;
    double hitground = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;

    // The colour at rest: the trap colour in minimalist colour mode, else the wall outline mixed
    // 30 % toward it.
    uint32_t rest_colour() const;

private:
    void look_ahead();
    void shatter();
};

// The self-fall speed for horizon F and pass count P.
double ice_spike_fall_speed(int frames_ahead, int passes);

}  // namespace vk
