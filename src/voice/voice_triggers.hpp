#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// A voice trigger region. Every kind derived from it is one logical region per room: its
// instances are the rectangles (top-left at the position, scales times 60 px), and the kind's first
// instance keeps the visit state and runs the operations, with its own fields, whichever rectangle
// holds the player.
//
// Step, every instance: the player inside its rectangle (edges included) writes it into the first
// instance's `in_trigger_id`. End step, the first instance only: the visit bookkeeping, and the
// entry (user 0) or inside (user 1) operation once `in_trigger_time` > `into_trigger_delay`; a
// visit ends after more than `out_of_trigger_delay` frames outside. User 2: the snail died while the
// kind's `in_trigger_time` was above 0 (run by the death comments). Nothing without a player.
class aivl_trigger_parent : public Instance {
public:
    aivl_trigger_parent() { visible = false; }

    double into_trigger_delay = 20;
    double out_of_trigger_delay = 100;
    double in_trigger_id = -1;  // creation number of the rectangle holding the player, or -1
    double in_trigger_time = 0;
    double out_of_trigger_time = 100000;

    void step() override;
    void end_step() override;

    // The first instance of this instance's own kind (which keeps the state), or this one.
    aivl_trigger_parent& tracker();
    bool holds_player(double px, double py) const;
    double top() const { return y; }
    double bottom() const { return y + image_yscale * 60; }
};

// Keys played when the snail enters: the first at every entry until it played, the second only at
// entries once the first played. With `ifplayercomesfromBot` the region is silent while the snail
// has been above it since it was last more than 240 px below it.
class general_vl_trigger : public aivl_trigger_parent {
public:
    std::string vl_keyword;
    std::string vl_keyword_2nd;
    bool playedvl = false;
    bool playedvl2 = false;
    double minplayerY = 0;
    bool ifplayercomesfromBot = false;

    void create() override;
    void begin_step() override;
    void user(int n) override;
    bool come_from_below_allows() const;
};

// Interrupts with `vl_keyword` at entry; never retries.
class general_vl_trigger_interrupt : public aivl_trigger_parent {
public:
    std::string vl_keyword;
    void user(int n) override;
};

// Queues `vl_keyword` at entry; never retries.
class general_vl_trigger_queue : public aivl_trigger_parent {
public:
    std::string vl_keyword;
    void user(int n) override;
};

// A voice package: consulted before a generic comment. User 0 a death, 1 a level start, 2 a player
// action (a dialog read to its end, a glitch start). A hook claims the moment by setting
// `voice_lines_override`.
class aivl_package_parent : public Instance {
public:
    aivl_package_parent() { visible = false; }
};

// Speaks the room's introduction line as soon as Squid is silent, once.
class aivl_basics_package : public aivl_package_parent {
public:
    std::string vl_intro = "X";
    bool has_played_intro = false;
    void step() override;
};

// Blockers: the death hook (aivl_block_vls), the player-action hook (aivl_block_glitch_vls), or all
// three (aivl_block_vls_all) claim the moment.
class aivl_block_vls : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_block_glitch_vls : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_block_vls_all : public aivl_package_parent {
public:
    void user(int n) override;
};

// The consultations. Each sets `voice_lines_override` false, runs the hooks, and answers whether a
// handler claimed the moment.
// Death inside a region: user 2 of every region kind whose first instance has `in_trigger_time` > 0.
bool consult_regions_on_death(Game& g);
// User operation `hook` of every package, in instance order.
bool consult_packages(Game& g, int hook);

void register_voice_triggers(Game& g);

}  // namespace vk
