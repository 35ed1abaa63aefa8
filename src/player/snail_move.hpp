#pragma once
#include "runtime/collision.hpp"
#include "runtime/game.hpp"

namespace vk {

// The snail movement model: one frame of motion shared by every snail-like mover (the player, the
// adversary's predictors, the enemy snails). Its result depends only on the movement state, its
// inputs, the rules below and the world queries; everything that is not motion (sounds, particles,
// statistics, gun volleys) goes to a SnailEffects receiver, which only the player (snail type 0)
// passes. A type-1 call therefore draws no random number, creates nothing and plays nothing, so a
// predictor can replay it ahead of time and get the player's own path.
//
// The model computes this frame's speeds and already resolves contact with solid instances; it
// moves the snail only through contact moves and the step-up. The caller applies the speeds: the
// runtime's built-in motion for the player and the enemy snails, the predictor by itself.

// The movement fields every snail instance carries (kinds derive from this beside Instance).
struct SnailMotion {
    // Ground memory: 5 on every frame with ground within 10 px below, -1 after a jump, lowered by 1
    // each frame; a jump counts as a ground jump while it is 0 or more.
    int groundedremember = -1;
    // Jump buffer: 10 on a press, lowered by 1 each frame, -1 after a jump.
    int jumpremember = -1;
    int airjumps = 0;
    bool underwater = false;
    bool inbubble = false;
    // Frames since the last ground jump of type 0; for type 1 the calls since set-up.
    int timesincelastjump = 0;
    // The underwater current found at the snail's position in the last call (none: no handle).
    Handle water_current;
    // The arguments of the last call.
    double inputx = 0;
    bool inputjump = false, inputjumppress = false;
    int snailtype = 0;
    // Conveyor share of the horizontal speed in this frame; the owner zeroes it before the call.
    double bonus_speed_by_conveyor = 0;
    // A type-1 snail also steps up ramps (type 0 always does).
    bool simulte_movements_on_ramps = false;
};

// What one call advances: the movement fields plus position and speeds (y grows downward).
struct SnailState : SnailMotion {
    double x = 0, y = 0, hspeed = 0, vspeed = 0;
};

// The globals the model reads, gathered once per call by whoever builds the world.
struct SnailRules {
    // `conveyor_belt_speed` times the sign of `conveyor_belt_direction`.
    double conveyor_push = 0;
    // The small on-screen jump button is the last one touched (`isJumpSwitch` and not
    // `isBigJumpSwitch`): every jump is cut.
    bool small_jump_switch = false;
    // `save_fixed_jump_height`: no jump is ever cut.
    bool fixed_jump_height = false;
};

// The room as the model sees it, through the one collision shape of every snail. Implementations
// must not allocate in steady state; the predictors call the model up to a few dozen times a frame.
class SnailWorld {
public:
    virtual ~SnailWorld() = default;
    // The snail shape placed at (x, y) overlaps no solid instance.
    virtual bool free(double x, double y) = 0;
    // The snail shape placed at (x, y) overlaps a `conveyor_belt`.
    virtual bool on_conveyor(double x, double y) = 0;
    // The `underwater_current` whose exact shape holds the point (x, y): true with its image angle.
    virtual bool current_at(double x, double y, double& angle_deg, Handle& which) = 0;
    // Move to contact from (x, y) along dir (degrees, 0 right, 90 up): when (x, y) is not free
    // nothing happens; otherwise 1-px steps, at most 1000, stopping at the last free position.
    virtual void contact(double& x, double& y, double dir_deg) = 0;

    SnailRules rules;
};

// Everything of a call that is not motion; only the player (type 0) passes one. Each operation
// runs at its place in the call, with the state as it stands there.
class SnailEffects {
public:
    virtual ~SnailEffects() = default;
    // Step 3: inside a current or not (the ground memory still holds the previous frame's value).
    virtual void current(const SnailState& s, bool inside) = 0;
    // Step 6: the snail stands on a conveyor.
    virtual void conveyor(const SnailState& s) = 0;
    // Step 7: ground found; `conveyor_below` whether a belt lies 5 px below.
    virtual void ground(const SnailState& s, bool conveyor_below) = 0;
    // Step 9: the snail left its bubble by a jump.
    virtual void bubble_left_by_jump(const SnailState& s) = 0;
    // Step 10: a jump begins (before the speeds change); `air` for an air jump.
    virtual void jump_begins(const SnailState& s, bool air) = 0;
    // Step 10: the jump's speed is set: gun volley, bubbles and flares.
    virtual void jump_done(const SnailState& s) = 0;
    // Step 12: landing with `speed` (before the contact move).
    virtual void landing(const SnailState& s, double speed) = 0;
    // Step 12: the bubble burst at a ceiling.
    virtual void bubble_burst(const SnailState& s) = 0;
    // Step 12: the snail rose into a ceiling at `speed` (after the contact move).
    virtual void ceiling(const SnailState& s, double speed) = 0;
};

// The set-up values of the movement state (`move_like_a_snail_ini`). `underwater` says whether an
// underwater level styler exists now (underwater_styler_exists).
void move_like_a_snail_ini(SnailMotion& m, bool underwater);
// One frame of motion (`move_like_a_snail`): inputx is clamped to -1..1; type 0 for the player, 1
// for any other snail. `fx` is used only for type 0 and may be null.
void move_like_a_snail(SnailState& s, SnailWorld& w, double inputx, bool jump_held, bool jump_pressed, int type,
                       SnailEffects* fx = nullptr);
// Halves both speeds unless already in a bubble, then sets `inbubble` (`enter_bubble`).
void enter_bubble(SnailState& s);

// ---- the running instance's side ----

// The collision shape every snail uses: about 20 px above and below the position, 36 px wide.
inline constexpr const char* spr_snail_mask = "spr_snail_mask";
inline constexpr double snail_mask_width = 36, snail_mask_height = 40;
// Registers the snail shape unless registered already.
void register_snail_mask(Game& g);

// The world of a snail instance: queries through `self`, which must carry the snail shape as its
// mask. Contact moves place `self` at the start point first (so its index entry follows).
class InstanceSnailWorld final : public SnailWorld {
public:
    explicit InstanceSnailWorld(Instance& self);
    bool free(double x, double y) override;
    bool on_conveyor(double x, double y) override;
    bool current_at(double x, double y, double& angle_deg, Handle& which) override;
    void contact(double& x, double& y, double dir_deg) override;

private:
    Instance& self_;
    KindId conveyor_, current_;
};

// The world of a snail replayed ahead of time (the predictors): the same answers as an
// InstanceSnailWorld of `self`, for as long as nothing in the room changes, which holds within one
// instance's step. The mask is taken once, the kinds that have no instances now are never asked
// about, and contact moves leave `self` where it is. Made at the start of each pass.
class HeldSnailWorld final : public SnailWorld {
public:
    explicit HeldSnailWorld(Instance& self);
    bool free(double x, double y) override;
    bool on_conveyor(double x, double y) override;
    bool current_at(double x, double y, double& angle_deg, Handle& which) override;
    void contact(double& x, double& y, double dir_deg) override;

private:
    Collision& col_;
    HeldMask mask_;
    KindId conveyor_, current_;
};

// The rules as the game's globals stand now.
SnailRules snail_rules(Game& g);

// One frame of motion for a snail instance whose movement fields are `m` (usually the instance
// itself): copies position and speeds in, runs the model in an InstanceSnailWorld, writes back.
void move_like_a_snail(Instance& self, SnailMotion& m, double inputx, bool jump_held, bool jump_pressed, int type,
                       SnailEffects* fx = nullptr);
void enter_bubble(Instance& self, SnailMotion& m);

// Wall stops for other movers (`dont_move_through_walls`): the solid stop, then the walk-through
// stop. The first: per axis, a blocked step moves to contact and zeroes that speed; a blocked
// diagonal zeroes the horizontal speed. The second stops the instance in front of `wall_walkthrough`
// blocks, which the snail model passes once they stop being solid.
void dont_move_through_walls(Instance& self);
void dont_move_through_solid_walls(Instance& self);
void dont_move_through_walkthrough_walls(Instance& self);
// Free of solid instances and of `wall_walkthrough` at (px, py) (`place_free_walkthrough`).
bool place_free_walkthrough(const Instance& self, double px, double py);

}  // namespace vk
