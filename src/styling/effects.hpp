#pragma once
#include <functional>

#include "runtime/game.hpp"

namespace vk {

// Effect objects: short-lived effects that are more than a particle. The code that causes an
// effect creates it (on the layer "Fx" unless it says otherwise), sets its fields right after and
// never touches it again; the effect then moves and fades by itself every step and removes itself
// below its threshold. Everything here is cosmetic: random draws come from `fx_rng`, and the draw
// pass only reads what the step left. None reads an instance that has gone: a followed instance is
// held by a handle that reads as none once it is removed.

// Seams to the collision grid of the player's subsystem; the defaults test wall instances pixel by
// pixel, so effects run alone in tests.
struct EffectHooks {
    // Moves the instance along dir (degrees) by up to maxdist, stopping just before a wall.
    std::function<void(Instance&, double dir_deg, double maxdist)> point_move_contact;
    // True when a wall covers the point.
    std::function<bool(Game&, double x, double y)> wall_at;
};

// A gib of the exploded snail: it bounces through the room, shrinking by `size_multi` a step and
// turning from white to `col_snail_death`, and draws a smear over its last two moves.
class fx_death : public Instance {
public:
    double xspeed = 0, yspeed = 0;
    double damping = 0.93, gravityy = 0.8, size_multi = 0.94;
    double blend = 0, blendspeed = 0.02;
    double bubbletime = 20, time = 0;
    double x2ago = 0, y2ago = 0;        // the position two moves ago
    double xframe = 0, yframe = 0;      // the position at the start of this step

    void create() override;
    void step() override;
    void draw() override;
};

// A flash: opacity times `decay` each step (a start above 1 holds full brightness for a while);
// while `follow` names a living instance (by its creation number; -1 none) it stands on it.
class fx_flare : public Instance {
public:
    double decay = 0.9;
    double follow = -1;

    void create() override;
    void step() override;
    void draw() override;

private:
    double followed_id_ = -1;
    Handle followed_;
};

// A flickering bolt: shown with probability `life`, at a random angle and frame; `life` falls by
// 0.05 a step and the bolt goes at 0 or less.
class fx_lightning : public Instance {
public:
    double life = 1;
    void create() override;
    void step() override;
};

// A spinning spark of a respawn that the new snail drags along when near.
class fx_respawn_sparks : public Instance {
public:
    double rotation = 0;  // spin per step, degrees
    double alpha_decay = 0.83;
    void create() override;
    void step() override;
    void draw() override;
};

// A sparkle that curves into the snail, faster and faster, and goes on arrival.
class fx_exploralosion : public Instance {
public:
    double damping = 0.99, timespeed = 1, tilt = 0, time = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// The cut power link: a puzzle laser between its ends that shrinks toward its middle and fades.
class fx_destroyed_connection : public Instance {
public:
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void step() override;
    void draw() override;
};

// A red paper snippet of an unwrapped present: it falls, spins and fades.
class fx_present_paper_snippet : public Instance {
public:
    double spin = 0;
    void create() override;
    void step() override;
};

// Stands in rooms; user operation 0 bursts gibs at its position (0, 5, 25, 75 at visual detail 0-3).
class detath_particle_spawner : public Instance {
public:
    LayerId fx_layer = -1;
    void create() override;
    void user(int n) override;
};

// The editor's outline animations: the picker's outline shrinks into the level cursor, the
// placer's grows from the cursor into the target box; both last 25 steps, their border thinning
// to nothing in the last quarter.
class fx_square_to_mouse : public Instance {
public:
    uint32_t color = 0xFFFFFF;
    double line_width = 4;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double fade_speed = 0, fade_speed_acc = 0.04;
    void create() override;
    void step() override;
    void draw() override;

protected:
    virtual void aim(double& ax1, double& ay1, double& ax2, double& ay2) const;
};

class fx_mouse_to_square : public fx_square_to_mouse {
public:
    double x1_target = 0, y1_target = 0, x2_target = 0, y2_target = 0;
    void create() override;

protected:
    void aim(double& ax1, double& ay1, double& ax2, double& ay2) const override;
};

// Kinds with no creator yet, each a small fading sprite.
class fx_constant : public Instance {
public:
    void create() override;
    void step() override;
};
class fx_sparks : public Instance {
public:
    void create() override;
    void step() override;
};
class fx_jump : public fx_sparks {
public:
    void create() override;
};
class fx_jump_air : public fx_sparks {
public:
    void create() override;
};
class fx_bubble : public Instance {
public:
    double rise = 0.3;
    double counter = 0;
    void create() override;
    void step() override;
};
class fx_death_bounce : public Instance {
public:
    void step() override;
};

// A burst of `count` gibs at (x, y): each at (random below 1) squared x 40 in a random direction,
// plus a push of random(power) toward `direction_deg` (a new random one per gib when negative),
// plus `hspeed`.
void fx_death_burst(Game& g, double x, double y, int count, double direction_deg, double power, double hspeed);

// The instance whose creation number is `id`, or nullptr.
Instance* instance_by_id(Game& g, double id);

void register_effects(Game& g);

}  // namespace vk
