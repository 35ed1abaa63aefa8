#pragma once
#include "runtime/game.hpp"

namespace vk {

// The visual detail (1 to 3) a light placed at (x, y) needs: (|k| mod 3) + 1 with k the nearest
// integer to (x 2234 - y 1231 + x y 1.2) / 79 (halves away from zero). A fixed hash of the placed
// position, so a room always shows the same subset: about a third at detail 1, all at detail 3.
int light_required_visual_detail(double x, double y);

// A swaying disco light. Hidden until its first beat (countdown 0, one frame after creation, runs
// the beat once). Every step below its detail requirement it hides and does nothing else; otherwise
// it sways ±30 degrees around its placed rotation, or points at the snail while `lookatplayer`.
// User operation 0, the beat (raised by the styler on every disco light): opacity
// `col_disco_light_alpha`, shown on a coin flip, a hue near the styler's `hue` (outside the water
// run) spread by `col_disco_light_hue_spread`, and it looks at a snail nearer than 400 px.
class disco_light : public Instance {
public:
    double start_angle = 0;
    double time = 0;
    int required_visual_detail = 1;
    bool lookatplayer = false;
    double h = 0;
    int flicker = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;

protected:
    bool detail_met() const;
    void sway(double time_step);
    virtual void beat();
};

// Tinted like the snail and always at 0.3; the beat only flips its visibility. Sways at half speed.
class disco_light_unreactive : public disco_light {
public:
    void create() override;
    void step() override;

protected:
    void beat() override;
};

// Shown exactly when the visual detail reaches its requirement; a random hue at every beat.
class disco_light_performance_test : public disco_light {
public:
    void create() override;
    void step() override;

protected:
    void beat() override;
};

// A disco light that now and then (chance 0.01 a step) flickers for 30 frames, its visibility a
// fresh coin flip every frame.
class disco_light_flicker : public disco_light {
public:
    void step() override;
};

// A light that flies at 6 px per frame on both axes, bouncing off the room's edges and turning
// 1 degree per frame; drawn additively at 0.15, only at visual detail 2 or more.
class disco_lights : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

void register_disco_lights(Game& g);

}  // namespace vk
