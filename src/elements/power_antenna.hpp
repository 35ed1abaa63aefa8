#pragma once
#include <cstdint>

#include "elements/power_grid.hpp"
#include "runtime/audio.hpp"

namespace vk {

class player;

// The antennas that the snail wires by hand, and the generators (antennas that are power sources).
//
// Touching an antenna picks up its wire; touching another antenna within `dragging_range` of the
// wire's antenna, in clear sight, links the two and updates the grid. A wire that cannot be placed
// stays behind as a fading lost wire. A corrupted antenna passes no power; a wire picked up from
// it carries the corruption to the next clean antenna touched, which takes it over and loses its
// cuttable links. Straying beyond the range snaps the wire with a click.
//
// Countdown 1 (one frame after creation): `corrupted_at_start` takes `corrupted` (so what the
// room's code set is what a set-up restores) and the wire point follows the vertical scale.
// Countdown 0 recolours (user operation 0), then every 30 to 60 frames. The position is pinned to
// the start plus a jitter of `shaky`.
class antenna : public powerable_parent {
public:
    antenna();
    bool dragging_connection = false;
    double dragging_range = 500;
    bool corrupted_at_start = false;
    bool powered_last = false;
    double powerflash = 0;
    double lost_connection_x = 0, lost_connection_y = 0;
    double lost_connection_flash = 0;
    bool last_connection_corrupted = false;
    double time = 0;
    double connection_loudness = 1;
    // Drawing state: eased and set by the drawing, read by the next step's hum only.
    double dragging_connection_blend = 0;
    bool connection_interrupted = false;
    double connection_interrupted_x = 0, connection_interrupted_y = 0;
    uint32_t antenna_colour = 0;
    VoiceId drag_hum = -1, blocked_hum = -1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;
    void clean_up() override;

    // The collision operation with the snail, every frame of contact.
    void touch(player& p);
    // User operation 0.
    void recolour();

private:
    void step_hums(player* p);
    void snap_wire(player& p);
    // The lost wire from this antenna toward (tx, ty), ending at a blocking face when the line is
    // not clear (with a small flare there in `flare_colour`).
    void lose_wire_toward(double tx, double ty, uint32_t flare_colour);
};

class antenna_big_range : public antenna {
public:
    antenna_big_range() { dragging_range = 9001; }
};

// Its wire point is its origin.
class antenna_floaty : public antenna {
public:
    void create() override;
};

// Powered from creation, and after every update, whatever its corruption.
class power_generator : public antenna {
public:
    void create() override;
};

class power_generator_far : public power_generator {
public:
    void create() override;
};

// The snail's end of a dragged wire: 10 px behind it, by its smoothed facing.
double snail_wire_end_x(const player& p);
double snail_wire_end_y(const player& p);
// The antenna whose wire the snail drags, or nullptr.
antenna* dragged_antenna(Game& g, const player& p);

void register_antenna_kinds(Game& g);

}  // namespace vk
