#pragma once
// The walls of darkness at the end of the story.
//
// `event_horizon_final` stands at the end of the last story room: walking toward its line raises
// the shake, the music pitch and a push back; crossing it saves the game to resume in the level
// select and fades into the ending credits (mode 1, or 2 with Squid's heart fixed, which also marks
// the second ending as reached). It then lives on into the credits room, where it only lets its
// storm die away. After the second ending it is gone, with its room's goal glow and walk-right
// overrider.
//
// `event_horizon` is the quiet horizon of the repeated-history room: standing at its line for more
// than 350 frames reveals a dialog pedestal and the exploration point "OnTheHorizon".
#include "runtime/game.hpp"

namespace vk {

class event_horizon_final : public Instance {
public:
    event_horizon_final();
    double closetoend = 0;
    bool crossed = false;  // survives the room change into the credits
    double flicker = 20;   // drawing only
    double particle_accumulator = 0;

    void create() override;
    void end_step() override;
    void room_end() override;
    void draw() override;
};

class event_horizon : public Instance {
public:
    event_horizon();
    int player_on_horizon_time = 0;  // -1 once revealed

    void step() override;
    void draw() override;
};

// Ending props, gone once the second ending's credits were reached and in the water run: a small
// fire (smoke once the heart is fixed) and a spark point that flashes now and then (not after the
// heart was fixed).
class end_flame : public Instance {
public:
    end_flame();
    int age = 0;
    void create() override;
    void step() override;
    void draw() override {}
};

class end_sparkly : public Instance {
public:
    end_sparkly();
    int age = 0;
    double flash = 0;  // alpha of the flash, falling by x0.97 per frame
    void create() override;
    void step() override;
    void draw() override;
};

// The closeness of the snail to the final line x + 30: 0 at 4000 px or more before it, 1 at it.
double horizon_closeness(double line_x, double snail_x);

void register_event_horizons(Game& g);

}  // namespace vk
