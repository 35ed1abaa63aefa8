#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Spikes, air spikes ("cats") and their warnings, the standing spikes, the no-spike zone and the
// trailer's spike trigger.
//
// Geometry shared by every spike and spike warning: the image points up along the local y axis
// with the origin at the middle of its base, so with image angle a the spike points along a + 90
// and rests on a support along a - 90. A spike at (x, ceil(y / 60) * 60) on a floor therefore
// stands on the floor and points up; -90 sits on a wall to its left, 90 on a wall to its right,
// 180 hangs from a ceiling. The vertical scale is the length the spike sticks out. Air spikes and
// their warnings have their origin at their centre.

// ---------------------------------------------------------------- warnings

// What both warnings share: the lead time and the frame chosen from the countdown.
// The creator sets countdown timer 0 and `delay` to the same lead time right after creation and
// then raises user operation 0 (the validation) and reads `destroy_this_obj` before anything else.
// When countdown timer 0 ends, the warning removes itself and creates its spike on "Traps" at its
// own point with its angle and scales.
class timed_warning : public Instance {
public:
    // The total countdown in frames (1 until the creator sets it).
    double delay = 1;

    void on_alarm(int n) override;
    // Picks the frame from the frames left on countdown timer 0 (its stage and the blink).
    void step() override;

    // The stage of the countdown, 0 to 3: the whole part of (1 - left / delay) x 4.
    int stage() const;

protected:
    // The frame for `left` frames still to count.
    virtual int frame_for(int left) const = 0;
    // Creates the spike this warning becomes.
    virtual Instance* make_spike() = 0;
};

// The warning on a wall surface; becomes a `spike`. Eight frames: four stages, each unlit and lit
// (frame 2 x stage, + 1 while left mod 10 < 5, blinking with a period of 10 frames).
// User operation 0: validate_spike_warning.
class spikewarning : public timed_warning {
public:
    void create() override;
    void user(int n) override;

protected:
    int frame_for(int left) const override;
    Instance* make_spike() override;
};

// The warning in open air; becomes a `cat`. Five frames (frame stage, + 1 while left mod 10 >= 5).
// While `save_fuse_spike_warnings` is false it is scrambled at creation: random scales in [-2, 2),
// a random angle, a random frame; the cat takes the scales and angle on.
// User operation 0: validate_cat_warning.
class catwarning : public timed_warning {
public:
    void create() override;
    void user(int n) override;

protected:
    int frame_for(int left) const override;
    Instance* make_spike() override;
};

// The validation of a `spikewarning` (its user operation 0): slides the warning along its surface
// until both probes, 30 px away and 20 degrees into the support on either side, lie inside a
// `wall` (at most 100 steps of 2 px in all), then refuses it when another spike warning, spike,
// permanent spike or no-spike zone has a bounding box overlapping the 40 x 40 square around it,
// when its support point (30 px along a + 270) lies inside a `destructable_wall`, or when it stands
// within 40 px of a room edge; otherwise plays the warning sound. Writes the answer into
// `destroy_this_obj` (true: refused) and returns it.
bool validate_spike_warning(Instance& warning);
// The validation of a `catwarning`: only the room-edge refusal; otherwise the warning sound. Writes
// `destroy_this_obj` and returns it.
bool validate_cat_warning(Instance& warning);

// The creator's whole protocol in one call: creates the warning (a `spikewarning` with the given
// angle, or a `catwarning`) on `layer`, sets countdown timer 0 and `delay` to `lead_frames` (at
// least 1), runs its validation and removes it when refused. The warning, or nullptr when refused.
Instance* create_spike_warning(Game& g, double x, double y, double angle, int lead_frames,
                               const std::string& layer = "Spikes");
Instance* create_cat_warning(Game& g, double x, double y, int lead_frames, const std::string& layer = "Spikes");

// ---------------------------------------------------------------- timed spikes

// What `spike` and `cat` share: lethal while `timer` > 0, counting down in their step unless
// `landed_kill` (set by the snail's collision operation when this spike killed it), then
// retracting by 0.1 of their length a frame and removed at 0. The room reset sets `timer` 0 and
// `landed_kill` false on all of them.
class timed_spike : public Instance {
public:
    int timer = 30;
    bool landed_kill = false;

protected:
    // Steps 2 and 3 of the frame: the timer, then growing (below 1) or retracting. False when the
    // spike removed itself.
    bool advance();
    // The timer of a new spike: 30 frames, 10 while the spike-limit fuse is broken.
    void start_timer();
};

// The timed spike that grows out of a surface. Created white (`shine` 1) with its spike sound; its
// sprite animates one frame per game frame; under water it takes its underwater sprite.
// Each frame: user operation 0, `shine` x 0.8, then the timer and the length.
class spike : public timed_spike {
public:
    double shine = 1;

    void create() override;
    void step() override;
    // Recolour: `col_traps` mixed with white by `shine`.
    void user(int n) override;
};

// The timed air spike. Both scales follow the vertical one every frame.
class cat : public timed_spike {
public:
    void create() override;
    void step() override;
};

// ---------------------------------------------------------------- standing spikes

// Always lethal to the snail. Countdown 0 (first one frame after creation) follows the palette:
// `col_traps` mixed 15 % toward `col_wall_outline`, again every 15 to 30 frames. Countdown 1 (one
// frame after creation) takes the underwater sprite in an underwater room.
class spike_permanent : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
};

// The rusty spike of dark levels: always lethal, fading with the distance to the snail (invisible
// beyond 800 px). Outside a dark level it never fades below a dim black silhouette.
class rusty_spike : public Instance {
public:
    void create() override;
    void step() override;
};

// A rusty spike that exists only while fixed jump height is off: while `save_fixed_jump_height` is
// true it stands at x = -10000, outside the room; the frame after the setting goes off it is back
// at its start. Lethal as a permanent spike.
class rusty_spike_lowjump : public Instance {
public:
    void create() override;
    void step() override;
};

// A strip of tiny spikes in the trap colour, lethal as a permanent spike. Recoloured every 5
// frames while a disco level styler exists.
class tiny_spikes : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
};

// The same strip in the snail's colour; harmless to the snail.
class tiny_spikes_player : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
};

// A zone where no spike warning may stand (only its bounding box counts). Invisible, no behaviour.
class no_spike_spawning_zone : public Instance {
public:
    no_spike_spawning_zone() { visible = false; }
    void create() override;
};

// ---------------------------------------------------------------- trailer trigger

// Where the trailer trigger places its warning. Invisible, no behaviour.
class spike_spawn_pos_trailer : public Instance {
public:
    spike_spawn_pos_trailer() { visible = false; }
};

// On the first touch of the snail while `enabled` is false: `enabled` true, a `spikewarning` at the
// `spike_spawn_pos_trailer` marker on "Traps" with `delay` and countdown 0 both 65, and its
// validation, whose answer is not read (the warning stays even when refused). Further touches do
// nothing until the room reset arms it again.
class spike_trigger_trailer : public Instance {
public:
    spike_trigger_trailer() { visible = false; }
    bool enabled = false;
    void create() override;
    void touch(Instance& snail);
};

// ---------------------------------------------------------------- sounds and sprites

// The warning sound at (x, y), gain 0.3, pitch 0.9 to 1.1 (the underwater one in an underwater room).
void play_spike_warning_sound(Game& g, double x, double y);
// One of the five spike sounds at (x, y), gain 0.6 (the underwater ones in an underwater room).
void play_spike_sound(Game& g, double x, double y);

// Paints and registers every sprite of the kinds above (spike_sprites.cpp); once per game.
void register_spike_sprites(Game& g);

// Registers every kind above with its named fields and sprites, the lethal rows of the low-jump
// rusty spike and the tiny spikes, and the trailer trigger's contact with the player. Runs after
// the player is registered and before the player's collisions are bound.
void register_spikes(Game& g);

}  // namespace vk
