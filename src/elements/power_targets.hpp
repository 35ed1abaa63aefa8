#pragma once
#include "elements/power_grid.hpp"
#include "player/wall.hpp"
#include "runtime/audio.hpp"

namespace vk {

// A shootable node: it may ride a play path (`path_id`), takes damage through target_damage, and
// when its hit points run out breaks into six pieces and a tip and becomes a power source. The
// wire that hung on it then follows the tip. Countdown 0 looks its path up (one frame after
// creation and after each reset); countdown 1 (two frames after creation) notes whether a linked
// node shows wires. User operation 1: back to whole at its start (no grid update).
class target : public powerable_parent {
public:
    target();
    double hp_max = 100;
    double hp = 100;
    bool destroyed = false;
    double flash = 0;
    int path_id = -1;
    PathId path = -1;
    double pspeed = 3;
    int end_action = 0;
    bool kill_player_at_end = false;
    bool on_path = false;
    bool has_a_visible_connection = false;
    Handle my_tip;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;

    // Damage from a hit: nothing once destroyed; else `hp` down, the flash, a hit sound, and the
    // hitter removed when asked (and given).
    void target_damage(double amount, bool remove_hitter = true, Instance* hitter = nullptr);

private:
    void break_apart();
};

// True while the target is not destroyed (the tower-defence turrets' filter).
bool td_see_if_target_target_valid(const Instance& t);

// A piece of a broken target: spins and drifts away, and vanishes after countdown 1 with a flicker.
// `piece` 0 is a quarter (drawn with its insides), 1 a propeller.
class target_shard : public Instance {
public:
    double angle_speed = 0;
    int piece = 0;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

protected:
    void vanish();
};

// The tip that carries the wire of a broken target; vanishes only when told (countdown 2).
class target_tip : public target_shard {
public:
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// The story door: no node, but a wall block that follows the power of its nearest antenna. Width
// along its image angle, height (its vertical scale, 60 px a unit) along the image angle - 90. While
// the antenna is powered it shrinks by 0.05 a step (20 steps from a height of 1); when the power
// goes it slams back to its full height at once, cutting the antenna wires it now blocks. A door in
// a room without any antenna stays closed.
class door : public wall {
public:
    Handle connected_to;
    double connectionfinder_x = 0, connectionfinder_y = 0;
    double yscale = 1;
    bool opening = false;
    double xxconnect = 0, yyconnect = 0;
    double opening_sound_target = 0, opening_sound_vol = 0;
    VoiceId opening_sound = -1;
    // Drawing state: the slam shake, eased by the drawing.
    double shake = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;

    // The antenna it follows, or nullptr.
    powerable_parent* antenna_of() const;
    bool fully_open() const { return image_yscale <= 0; }

private:
    bool looked_for_antenna_ = false;
    void slam();
    void step_sound();
};

void register_target_kinds(Game& g);
// The targets' collision operations with the hitting kinds registered by now (each bound once).
void bind_target_collisions(Game& g);

}  // namespace vk
