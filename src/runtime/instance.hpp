#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/handle.hpp"
#include "runtime/tracked.hpp"
#include "runtime/value.hpp"

namespace vk {

class Game;
struct HttpReply;
using KindId = int32_t;
using SpriteId = int32_t;
using LayerId = int32_t;
using PathId = int32_t;
inline constexpr KindId no_kind = -1;
inline constexpr SpriteId no_sprite = -1;
inline constexpr int alarm_count = 12;

// What an instance does when its path ends.
enum class PathEnd { stop = 0, restart = 1, continue_from_end = 2, reverse = 3 };

// An object instance. Kinds derive from this (or from their parent kind's class) and override the
// lifecycle operations they use. The constructor sets the kind's defaults (sprite, depth, solid,
// visible, persistent); `create` is the create operation and runs once the instance is placed.
//
// Each frame the room runs, for every live instance in creation order: begin_step, the countdown
// timers (alarm), step, built-in motion (friction, gravity, path, position) with the collision
// operations, end_step, outside_room, the animation advance (animation_end); then draw in depth
// order and the three GUI draws. An instance removed during a phase is skipped by every later call
// at once; its memory is reclaimed at the next commit point, so pointers stay valid until then.
class Instance {
public:
    struct Box { double left, top, right, bottom; };
    // ---- for the runtime ----
    struct RuntimeData {
        Game* game = nullptr;
        KindId kind = no_kind;
        Handle handle;
        int64_t id = 0;
        bool removed = false;
        bool index_dirty = false;
        bool was_outside = false;
        bool in_index = false;
        int32_t index_cells[4] = {0, 0, -1, -1};  // cell range last indexed: x0, y0, x1, y1
        int32_t room_id = -1;                      // the room this instance belongs to
        uint32_t ops = 0;                          // the kind's kind_ops, set at creation
        const uint32_t* sprite_generation = nullptr;  // the game's Sprites::generation()
    };

private:
    // First, with the fields below that every frame reads for every instance, so that the frame's
    // passes over all instances touch few cache lines of each.
    RuntimeData rt_;

public:
    Instance();
    virtual ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // ---- identity (set by the runtime) ----
    Game& game() const { return *rt_.game; }
    KindId kind() const { return rt_.kind; }
    Handle handle() const { return rt_.handle; }
    // Creation number: unique for the run and increasing, so it orders instances by creation.
    int64_t id() const { return rt_.id; }
    bool removed() const { return rt_.removed; }
    bool alive() const { return !rt_.removed; }
    // True when this instance is of kind k or of a kind descending from it.
    bool is(KindId k) const;
    template <class K>
    bool is() const;
    template <class K>
    K* as();  // nullptr unless this is a K

    // ---- built-in fields ----
    // (In the order the frame's passes read them: position and motion, path, timers, sprite.)
    Tracked<double> x{this}, y{this};
    double xprevious = 0, yprevious = 0;
    double hspeed = 0, vspeed = 0;
    double friction = 0;
    double gravity = 0, gravity_direction = 270;
    // Path following (see paths.hpp): position along the path as a fraction 0..1.
    PathId path_index = -1;
    double path_position = 0, path_positionprevious = 0;
    // Countdown timers in frames: a positive value counts down and fires on reaching 0; 0 and -1
    // are off. A handler may arm its own timer again.
    std::array<int, alarm_count> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    mutable uint32_t box_generation_ = 0;  // the sprites' generation the boxes were computed at; 0: none
    mutable Box bbox_{0, 0, 0, 0}, draw_box_{0, 0, 0, 0};

public:
    Tracked<SpriteId> sprite_index{this, no_sprite};
    Tracked<SpriteId> mask_index{this, no_sprite};  // no_sprite: the sprite's own mask
    double image_index = 0, image_speed = 1;
    double depth = 0;
    LayerId layer = -1;
    bool visible = true;
    bool persistent = false;
    Tracked<double> image_xscale{this, 1.0}, image_yscale{this, 1.0}, image_angle{this, 0.0};
    uint32_t image_blend = 0xFFFFFF;  // red in the low byte
    double image_alpha = 1;
    // Tracked too: the collision index keeps solid instances in a grid of their own.
    Tracked<bool> solid{this, false};
    double xstart = 0, ystart = 0;
    // Room configuration entry that placed this instance (-1 when none).
    int config = -1;

    double path_speed = 0, path_scale = 1;
    double path_orientation = 0;
    PathEnd path_endaction = PathEnd::stop;
    bool path_absolute = true;
    double path_xstart = 0, path_ystart = 0;  // offset for relative paths

    // Speed and direction are kept in step with hspeed and vspeed.
    double speed() const { return std::sqrt(hspeed * hspeed + vspeed * vspeed); }
    double direction() const;
    void set_speed(double s);
    void set_direction(double deg);
    void motion_set(double deg, double s);
    void motion_add(double deg, double s);

    // Sprite frames: the count for the current sprite (1 without a sprite).
    int image_number() const;
    // Bounding box of the collision mask in room pixels (left, top, right, bottom inclusive of
    // the right and bottom edges as real coordinates). Computed from the sprite's box alone, which
    // the per-frame outside-room test can afford for every instance; it equals the collision
    // module's mask_box to rounding.
    // Kept until the instance moves, turns, scales or changes sprite or mask (or a sprite's shape
    // changes), so the frame's outside-room test and the view's culling read it for free.
    Box bbox() const {
        if (!boxes_current()) compute_boxes();
        return bbox_;
    }
    // The box the default drawing covers: the current sprite's whole image with the instance's
    // transform (empty, left above right, without a sprite). Kept as bbox is.
    Box draw_box() const {
        if (!boxes_current()) compute_boxes();
        return draw_box_;
    }

    // ---- lifecycle operations ----
    virtual void create() {}
    virtual void begin_step() {}
    virtual void on_alarm(int n) {}
    virtual void step() {}
    virtual void end_step() {}
    virtual void outside_room() {}
    virtual void animation_end() {}
    virtual void draw();  // default: the sprite at the instance
    virtual void draw_gui_begin() {}
    virtual void draw_gui() {}
    virtual void draw_gui_end() {}
    virtual void room_start() {}
    virtual void room_end() {}
    // Runs when the instance is removed by instance_destroy (not at room end).
    virtual void destroy() {}
    // Runs once whenever the instance leaves memory: removed, room left, game ended.
    virtual void clean_up() {}
    // Numbered operations other objects invoke (0 to 15).
    virtual void user(int n) {}
    // A reply to an asynchronous request this instance made (HTTP, downloads).
    virtual void on_http(const HttpReply& reply) {}
    // The path ended (after its end action was applied).
    virtual void path_end() {}

    // Collision shortcuts for this instance (see collision.hpp for the full set of queries).
    bool place_free(double px, double py) const;
    bool place_meeting(double px, double py, KindId k) const;
    Instance* instance_place(double px, double py, KindId k) const;
    bool move_contact_solid(double dir_deg, double maxdist);
    bool move_outside_solid(double dir_deg, double maxdist);

    // Draws the current sprite with the instance's transform, blend and alpha.
    void draw_self();
    // Removes this instance (runs destroy, then clean_up).
    void instance_destroy();

    RuntimeData& rt() { return rt_; }
    const RuntimeData& rt() const { return rt_; }
    // The kept boxes are computed again at their next use.
    void forget_boxes() { box_generation_ = 0; }

private:
    friend class Game;
    double direction_ = 0;  // kept when speed is 0
    void compute_boxes() const;
    bool boxes_current() const { return rt_.sprite_generation && box_generation_ == *rt_.sprite_generation; }
};

}  // namespace vk
