#pragma once
// The game objects of editor levels that the play load makes from trigger areas and from the
// power and puzzle entries: the zoom, action (dance prompt) and music areas, the player trigger,
// the fuse, the ball basket, the path point, the anchor and the powered door. The AI area lives
// with the editor AI (ai/ai_level_editor), the plain wall with the play load.
//
// Every area is an open rectangle from its top-left corner, 60 px per cell of its scales: a snail
// exactly on an edge is outside. Each power object is a node of the power grid and is wired by the
// level's wires at play start.
#include <cstdint>

#include "ai/ai_level_editor.hpp"
#include "elements/power_grid.hpp"

namespace vk {

// On entry: the camera's zoom target, target offsets, speeds and per-axis locks on the area's
// centre. The values stay until another zoom area is entered.
class lt_zoom_trigger : public lvledtior_trigger_parent {
public:
    double zoom = 100, cam_off_x = 0, cam_off_y = 0, cam_speed = 0.05, cam_zoom_speed = 0.04;
    double cam_lock_x = 0, cam_lock_y = 0;
    double cam_angle_target = 0;  // kept, unread: the camera has no target angle
    void user(int n) override;
};

// On entry: enabled, the dance-prompt driver `d_main` is made (or the running one kept) and tuned
// to the area's interval, falling speed and generosity; disabled, every driver goes.
class lt_action_trigger : public lvledtior_trigger_parent {
public:
    double enabled = 1, interval = 2, spd = 5, generous = 0;
    // Kept, unread: the prompt driver draws its directions evenly.
    double left_weight = 100, right_weight = 100, jump_weight = 0;
    void user(int n) override;
};

// On entry: 0 moves the running editor music to the area's pitch; n plays editor track n - 1 at
// that pitch (a controller already playing it stays, and the new one removes itself).
class lt_music_trigger : public lvledtior_trigger_parent {
public:
    double music_to_change = 1, music_to_pitch = 1;
    void user(int n) override;
};

// The player trigger: from the snail's first move, entering it makes it a generator until the
// room reset. With `stopwhenexit`, leaving it ends the generation.
class lvledtior_trigger_powerable : public powerable_parent {
public:
    lvledtior_trigger_powerable();
    bool player_is_in_trigger = false;
    double doPlayerCollisions = 1, doPathCollisions = 0, doBallCollisions = 0, doPredictCollisions = 0;
    bool stopwhenexit = false;
    void step() override;
    bool holds(double px, double py) const;
};

// The editor fuse: touching it while active kills the snail and blows it; at the snail's next life
// it flips its output (a normal fuse starts feeding power, an inverted one stops) for good.
class fuse_editor : public powerable_parent {
public:
    fuse_editor();
    bool active = true, waiting_for_respawn = false;
    double redfade = 0, time = 0, invert = 0;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;
};

// The ball basket: a ball dropped into it from high above within `droprange` px is caught; two
// frames after the last catching frame the basket scores and becomes a generator until the reset.
class basket_leveleditor : public powerable_parent {
public:
    basket_leveleditor();
    double flash = 0, droprange = 60, score_countdown = -1;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;

private:
    bool started_wire_end_ = false;
};

// A point of an editor path: the first object riding the path past it makes it a generator that
// passes power, until the room reset.
class path_anchor : public powerable_parent {
public:
    path_anchor();
    double path_id = 0, index = 0;
    void create() override;
    void draw() override;
    void user(int n) override;
};

// A wire junction, optionally a generator, optionally hidden (then its wires are hidden too). Its
// colour follows its first powered or corrupted link.
class anchor : public powerable_parent {
public:
    anchor();
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// The powered door: solid over its current length (0 open to `yscale` shut, in cells along
// angle - 90). Powered (unpowered when inverted) it opens at `door_speed` cells a frame and passes
// power only once fully open (inverted: only while shut); otherwise it slams shut at once, killing
// a snail caught inside.
class door_leveleditor : public powerable_parent {
public:
    door_leveleditor();
    double yscale = 1, door_speed = 0.05, glass = 0, invert = 0;
    bool opening = false;
    double shake = 0, opening_sound_vol = 0, opening_sound_target = 0;
    VoiceId opening_sound = -1;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;
    // Back to its start at the room reset.
    void reset();

private:
    bool started_ = false;
    void slam();
    void kill_caught_snail();
};

void register_level_objects(Game& g);

}  // namespace vk
