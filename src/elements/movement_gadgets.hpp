#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The gadgets that change how the snail moves without killing it. They hold the data and the
// looks; the pushing is done by the movers that read them (the snail movement model for belts,
// bubbles and currents; the player's step for the speed boost).

// One 60-px conveyor segment. Every belt of a room runs the same way at the same speed: the globals
// `conveyor_belt_direction` and `conveyor_belt_speed`. Countdown 0 (one frame after creation) takes
// the colour and frame speed, adds end pieces at open ends and, outside editor levels, lowers the
// belt 9 px into the floor it lies on. Not solid: a snail standing on the floor under it overlaps it.
class conveyor_belt : public Instance {
public:
    void create() override;
    void on_alarm(int n) override;
};

// The end piece at an open end of a row of belts; recoloured with the belts.
class conveyor_belt_ending : public Instance {};

// A floating bubble that catches the player (the player's collision operation); it shrinks after a
// catch (`collectedFx`) and catches again once `cooldown` has run out.
class bubble : public Instance {
public:
    double cooldown = -1;
    double collectedFx = 0;
    double time = 0;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// Turns into a bubble once the anger game's level reaches `unlock_at_level`.
class bubble_spawner : public Instance {
public:
    bubble_spawner() { visible = false; }
    double unlock_at_level = 20;
    void step() override;
};

// Pushes snails whose position lies inside it along its image angle. Removes itself in a room that
// is not under water; fades with the distance to the player in dark rooms.
class underwater_current : public Instance {
public:
    underwater_current() { visible = false; }
    bool in_dark_lvl = false;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
};

// The jump pad (`uplifter`) and the speed pad (`speedbooster`): hidden and inert while `cooldown`
// is above 0 (10 frames after the room starts, `s_cooldown` after each use) or while locked by the
// anger game's level; mirrored by the side the player is on.
class movement_pad : public Instance {
public:
    double cooldown = 10;
    double s_cooldown = 600;
    double unlock_at_level = 10;
    void create() override;
    void step() override;
    virtual void touch(Instance& player) = 0;

protected:
    virtual const char* sprite_name() const = 0;
    bool was_visible_ = false;
};

class uplifter : public movement_pad {
public:
    void touch(Instance& player) override;

protected:
    const char* sprite_name() const override { return "spr_uplifter"; }
};

class speedbooster : public movement_pad {
public:
    speedbooster() { unlock_at_level = 2; }
    void touch(Instance& player) override;

protected:
    const char* sprite_name() const override { return "spr_speedbooster"; }
};

// The visual companion of underwater rooms: a translucent plane in the wall colour tinted green.
class water_plane : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

// The belts' frame speed in frames per second: 12 x `conveyor_belt_speed` / 8 x room speed / 60.
double conveyor_belt_image_speed(Game& g);
// After every change of the shared direction or speed: every belt takes that frame speed, the
// sprite of the direction and the belt colour; every end piece the colour.
void update_conveyor_visuals(Game& g);

struct ConveyorGlobals {
    double conveyor_belt_image_speed = 0;  // the last value update_conveyor_visuals computed
};

// Registers the gadget kinds, their fields and sprites, and the pads' collision operations with
// the player (which must be registered first).
void register_movement_gadgets(Game& g);

}  // namespace vk
