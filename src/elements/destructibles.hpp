#pragma once
#include <cstdint>

#include "player/wall.hpp"
#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// Level pieces that are solid or shoot but are not the room's plain walls: the destructible wall
// and its falling block, the explosive wall, glass, the scripted door, the adversary's gun head
// and the anger game's cash cow.

class destructable_block_drop;

// A wall block with hit points. Damage sources lower `hp`, set `drop_dir` and run user operation 0
// (the helpers below do exactly that); the wall then refreshes its cracks and colour and, once
// `hp` is 0 or less, breaks: it releases a `destructable_block_drop` flying along `drop_dir`,
// stops being solid and is parked at x = -10000000 with `hp` 10000 (which no explosion touches).
// The room reset brings it back (start x, `hp_max`, user operation 0, solid).
//
// Its create operation runs the wall block's first, then picks `hp` by difficulty (8, 6, 4, 3;
// 1 in editor levels until the editor's preparation sets it). Countdown 1 recolours it, first one
// frame after creation, then every 15 to 30 frames; the wall block's flicker (countdown 0) does
// not apply, since its colour shows its hit points.
class destructable_wall : public wall {
public:
    double hp = 8;
    double hp_max = 8;
    double drop_dir = 270;
    bool only_react_to_straight_shots = false;
    // Editor levels only: handed to the released block. Below 0 means "not set" (campaign rooms).
    double speedup = -1;
    double delay = -1;

    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;
    void draw() override;

    // The falling block's touch (the wall's collision operation): `hp` -1, `drop_dir` the block's
    // direction, user operation 0; the block breaks.
    void collide_block(destructable_block_drop& block);

protected:
    // Step 1 of user operation 0: frame and colour from the hit points.
    void refresh_look();
    // Steps 2.1 and 2.3: marks the wall broken and releases its block; `extra_delay` is added to
    // the block's delay before its path flash. Returns the block (nullptr when none was made).
    Instance* release_block(double extra_delay);
    // Step 2.5: out of play until the reset.
    void park();
    bool has_editor_values() const { return speedup >= 0; }
};

// A destructible wall that sets off an `explosion` (on "Spots", `dir` = `drop_dir`) when broken,
// so rows of them go off in a chain. No bubbles, flare or sound of its own; its block starts one
// frame later than a plain wall's.
class explosive_wall : public destructable_wall {
public:
    double explosive_scale = 1;  // editor levels: the explosion's scale
    void create() override;
    void user(int n) override;
};

// The lethal block a broken wall releases (layer "Spikes"). It waits `delay` frames (solid while
// waiting in underwater campaign rooms and in editor levels with a delay), then flies along its
// direction, gaining `speedup` per frame up to 30 (x 0.9 each frame under water), and breaks on the
// first solid or walk-through wall it overlaps, breaking destructible walls it hits on the way.
//
// User operation 0: compute and start the path flash; user operation 1: break (particles, sound,
// flare, removal). The path flash and the shake fade in the end step, so drawing only reads them.
class destructable_block_drop : public Instance {
public:
    double speedup = 0.1;
    double delay = 0;
    bool underwater = false;
    double xendup = 0, yendup = 0;
    double checkdir = 0;
    double dropwarningflash = 0;
    double dropwarningflash_fade = 0.99;
    double flash = 1;
    // Drawing state, advanced by the end step.
    bool path_shown = false;
    double shake_x = 0, shake_y = 0;

    void create() override;
    void step() override;
    void end_step() override;
    void user(int n) override;
    void draw() override;

    // Collision operations with the jumping enemy and the bomb (bound when those kinds exist).
    void collide_enemy(Instance& enemy);
    void collide_bomb(Instance& bomb);
};

// A solid block drawn as a frame in `col_doors`; the player's shots pass it (the shot decides).
// Countdown 0 takes the colour one frame after creation, and every 5 frames while a disco styler
// exists.
class glass : public Instance {
public:
    glass() { solid = true; }
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// A sliding door's looping sound: its volume follows `target` by 0.1 a frame and its pitch the
// door's height; it starts while audible and stops once silent.
void step_door_slide_sound(Game& g, VoiceId& sound, double& vol, double target, double yscale);

// A wall-like door that other objects' code opens and closes through `open`. Open: it shrinks by
// 0.1 of its scale (6 px) per frame toward its hinge with a looping grind; closed: back to its full
// length `yscale` in one frame. It extends from its position by image_yscale x 60 px along
// image_angle - 90 (downward at angle 0), and its mask follows, so an open door lets the snail by.
//
// A door told to close while the snail overlaps its closed extent stays as it is until the snail
// has left that extent, then closes in one frame: a door shut by a script must never crush or trap
// the player inside it.
class manual_door : public wall {
public:
    bool open = false;
    double yscale = 1;
    VoiceId opening_sound = -1;
    double opening_sound_vol = 0;
    double opening_sound_target = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;

    // The far end of the door at its current length (where the bottom piece is drawn).
    double far_end_x() const;
    double far_end_y() const;

private:
    bool snail_in_closed_extent();
    void step_sound();
};

// The adversary's wall-mounted gun head. Each step it points at the player, or along
// `override_image_angle` while `override_image_angle_timer` (lowered by 1 each step) is 0 or more:
// the AI sets 30 after a shot, so the gun follows its shot for 30 steps.
class gun : public Instance {
public:
    double override_image_angle = 0;
    double override_image_angle_timer = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// The anger game's bonus: hidden for `cooldown` frames (3000 at the start and after each
// collection) and until the anger game reaches `unlock_at_level`; then it bobs and grows, and a
// touch once its scale is past 0.8 bursts it into 21 `smily_collictible_bonus` on "Traps".
class cashcow_powerup : public Instance {
public:
    double cooldown_max = 3000;
    double cooldown = 3000;
    double unlock_at_level = 40;
    void create() override;
    void step() override;
    void touch(Instance& player);

private:
    bool was_visible_ = false;
};

// ---- damage, for the shots, ice spikes and explosions of other subsystems ----
// Each lowers the wall's `hp`, sets its `drop_dir` and runs its user operation 0.

// The player's shot with speeds (hspeed, vspeed): 1 hit point, 0.75 for a shot fired under water;
// nothing when the wall reacts only to straight shots and the shot flies diagonally. The block
// flies back toward the shooter: the shot's direction to the nearest 90 degrees, minus 180.
void damage_destructable_wall_by_shot(Instance& wall, double shot_hspeed, double shot_vspeed, bool underwater_shot);
// A falling ice spike: 2 hit points; the block falls down (270).
void damage_destructable_wall_by_ice_spike(Instance& wall);
// An explosion with direction `dir`: walls below 100 hit points break at once, their block flying
// along `dir`; broken walls (10000) are left alone.
void damage_destructable_wall_by_explosion(Instance& wall, double dir);

// The falling block's collision operations with kinds of later subsystems (`enemy`, `bomb`),
// bound for those registered by now; each is bound once, so calling it again after registering
// them binds only what is new. register_destructibles calls it.
void bind_destructable_block_drop_collisions(Game& g);

// The door colour: the styler's `col_doors`, or a light steel grey without a styler.
uint32_t col_doors(Game& g);

// Registers the kinds, their named fields, their painted sprites and sounds' users, and the
// collision operations with the player (which must be registered first).
void register_destructibles(Game& g);
// The painted sprites (destructible_sprites.cpp); registered once.
void register_destructible_sprites(Game& g);

}  // namespace vk
