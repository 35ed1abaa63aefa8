#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

class levelstyler;

// Decoration that takes its colour from the styler's palette. Countdown 0 is armed for one frame
// at creation, so it runs out in the first frame, before that frame's step: the decoration shows
// in its palette colour from its first drawing on. `take_colour` runs then (and again where a kind
// follows the palette); without a styler the colour stays.
class palette_decoration : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;

protected:
    // Runs at each countdown 0 with the room's styler.
    virtual void take_colour(levelstyler& s) = 0;
    // Frames until the next countdown 0, or -1 for none.
    virtual int next_colour_frames() { return -1; }
    // The image drawn when the room gives none, and whether the tint starts black.
    virtual const char* default_sprite() const = 0;
    virtual bool starts_black() const { return false; }
    void use_sprite(const char* name);
};

// `col_wall_outline2` mixed 40% toward white, unless the room gave it a tint other than white.
class connection_cable : public palette_decoration {
protected:
    const char* default_sprite() const override { return "spr_connection_cable"; }
    void take_colour(levelstyler& s) override;
};

// `col_wall_outline2` mixed 30% toward white, taken again every 15 to 30 frames.
class arrow_tooltip : public palette_decoration {
protected:
    const char* default_sprite() const override { return "spr_arrow_tooltip"; }
    void take_colour(levelstyler& s) override;
    int next_colour_frames() override;
};

// The three gradients pulse their opacity between 0.2 and 0.25 with a period of 200 frames.
class gradient_decoration : public palette_decoration {
public:
    double time = 0;
    void create() override;
    void step() override;

protected:
    const char* default_sprite() const override { return "spr_goal_gradient"; }
    bool starts_black() const override { return true; }
};
// In `col_snail`, taken again every 60 frames.
class goal_gradient : public gradient_decoration {
protected:
    void take_colour(levelstyler& s) override;
    int next_colour_frames() override { return 60; }
};
// An even mix of blue and yellow: a mid grey.
class secret_gradient : public gradient_decoration {
protected:
    void take_colour(levelstyler& s) override;
};
class antigoal_gradient1 : public gradient_decoration {
protected:
    void take_colour(levelstyler& s) override;
};

// In `col_traps`, every step; half transparent on the layer "BackDecoration".
class laser_wire : public Instance {
public:
    void create() override;
    void step() override;
};

class cat_sticker : public palette_decoration {
protected:
    const char* default_sprite() const override { return "spr_cat_sticker"; }
    bool starts_black() const override { return true; }
    void take_colour(levelstyler& s) override;
};

// In `col_back_in_darkness`.
class justBlack : public palette_decoration {
protected:
    const char* default_sprite() const override { return "spr_just_black"; }
    bool starts_black() const override { return true; }
    void take_colour(levelstyler& s) override;
};

// `col_snail` mixed halfway toward dark grey.
class cage_tile : public palette_decoration {
protected:
    const char* default_sprite() const override { return "spr_cage_tile"; }
    void take_colour(levelstyler& s) override;
};

// Turned by a random quarter turn at creation; a random mix of the two AI colours.
class tech_01 : public palette_decoration {
public:
    double rotation_speed = 0;
    void create() override;
    void step() override;

protected:
    const char* default_sprite() const override { return "spr_tech_01"; }
    void take_colour(levelstyler& s) override;
};

// Covers the whole 1920 x 1080 screen area of the room in `col_back_in_darkness`, one unit deeper
// than placed.
class make_screen_black : public Instance {
public:
    void create() override;
    void draw() override;
};

// The gradients' opacity after `time` steps: a triangle wave from 0.25 down to 0.2 and back.
double gradient_alpha(double time);

void register_decoration(Game& g);

}  // namespace vk
