#pragma once
#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// Squid's laser trap: a warning that marks a whole wall-to-wall line for a countdown, growing
// thicker and brighter, and then the lethal beam on the same line for 15 frames.
//
// Both kinds draw and collide as one straight strip, `ai_laser_strip_length` px long along its
// local vertical axis and anchored at its position. A spanned line has the position at its second
// end (`x2`, `y2`), the image angle at the line's direction + 90 and the vertical scale at its
// length / 60, so the strip runs from (`x2`, `y2`) to (`x1`, `y1`). The lethal width is
// `ai_laser_strip_width` times the beam's horizontal scale (1 when a warning spawns it).

inline constexpr double ai_laser_strip_length = 60;
inline constexpr double ai_laser_strip_width = 12;
// How far a span cast may run at most, and how far inside every room edge both ends of a line
// checked by the veto must lie.
inline constexpr double ai_laser_cast_distance = 10000;
inline constexpr double ai_laser_edge_margin = 40;
// The beam's life in frames.
inline constexpr int ai_laser_beam_frames = 15;
// The emitter's gain while it follows the snail: the warning's, the beam's.
inline constexpr double ai_laser_warning_gain = 0.09;
inline constexpr double ai_laser_beam_gain = 0.17;

// The looping hum of one warning or beam, positioned on the point of its line nearest the snail.
// Made with gain 0, falloff reference 150 px, maximum 2500 px, factor 0.4, height 50 and pitch 1
// plus a random 0 to 0.05; the loop plays at priority 0.75. Without an audio device (or when the
// hum loses the priority contest) `voice` is -1 and every call is harmless; `exists` still tells
// whether the emitter was made and not yet freed.
struct LaserEmitter {
    Emitter emitter;
    VoiceId voice = -1;
    bool exists = false;

    void create(Game& g, double x, double y);
    void move(Game& g, double x, double y);
    void set_gain(Game& g, double gain);
    void set_pitch(Game& g, double pitch);
    // Stops the loop; the emitter no longer exists. Safe to call twice.
    void free(Game& g);
};

// What the warning and the beam share: their line, the point of it nearest the snail, and the
// hum, freed when the instance is destroyed, when its room ends without being set aside, and when
// it leaves memory.
class ai_laser_line : public Instance {
public:
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double returnX = 0, returnY = 0;  // the point of the line nearest the snail
    LaserEmitter emitter;

    void destroy() override;
    void room_end() override;
    void clean_up() override;
};

// The warning. Created by a creator (see create_ai_laser_trap), spanned by user operation 0 or 1,
// counted down in its step; at 0 it spawns the beam and is destroyed. Harmless to the snail.
class ai_laser_warning : public ai_laser_line {
public:
    double countdown = 90;
    double countdown_max = 90;  // never 0: a 0 written by a creator is taken as the countdown
    double progress = 0;        // 1 - countdown / countdown_max, 0 to 1
    Handle laser;  // the beam it spawned

    void create() override;
    void step() override;
    void draw() override;
    // 0: span both ways with the veto (answer in the global `destroy_this_obj`);
    // 1: span one way, no veto.
    void user(int n) override;
};

// The beam: lethal through the player's collision operation for `ai_laser` while it lasts.
// Countdown timer 0 (15 frames, set at creation) destroys it.
class ai_laser : public ai_laser_line {
public:
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// True when (x, y) lies closer than the margin to an edge of a room of the given size: an end
// exactly 40 px inside passes, one 39.9 px inside does not.
bool ai_laser_end_outside_margin(double x, double y, double room_w, double room_h);

// User operation 0: casts along the image angle to the first wall (`x1`, `y1`), then back along
// the angle + 180 through the start to the wall behind (`x2`, `y2`), where the warning now stands.
// When either end lies outside the margin the answer is true (refused) and the warning keeps its
// vertical scale and angle; otherwise it spans the line. Sets `destroy_this_obj` to the answer
// and returns it.
bool ai_laser_warning_span_both(ai_laser_warning& w);
// User operation 1: from the position to the first wall along the image angle; never refuses and
// leaves `destroy_this_obj` as it was.
void ai_laser_warning_span_one_way(ai_laser_warning& w);

// The creator's side, in one operation: a warning at (x, y) on the layer "Spikes", its image angle
// at `aim_angle_deg` (the direction from the point to the target), `countdown` and `countdown_max`
// at `countdown`, then user operation 0 (`veto`) or 1. A refused warning is destroyed at once and
// nullptr returned; otherwise the spanned warning, which begins counting in the next step phase.
Instance* create_ai_laser_trap(Game& g, double x, double y, double aim_angle_deg, int countdown, bool veto);

// Registers both kinds, their named fields and their painted sprites.
void register_ai_lasers(Game& g);

}  // namespace vk
