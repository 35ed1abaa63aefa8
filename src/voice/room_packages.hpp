#pragma once
#include "runtime/game.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

// Squid's own comments in the challenge, puzzle and boss rooms: packages that answer the death
// consultation (several also watch a boss fight every frame, silent while their boss is absent),
// and regions for deaths inside them (the ball boss keeps its own package, `aivl_volleyball`), dangerous or secret stretches and places out of reach.

// The name of the kind that killed the snail last ("" for none).
std::string last_killer_name(Game& g);

class aivl_A03_hello_spikes : public aivl_package_parent {
public:
    bool has_played_intro = false;
    void step() override;
    void user(int n) override;
};

// The splitting boss: a tip for a snail that stopped jumping, and death lines by what is left.
class aivl_bouncy_boss : public aivl_package_parent {
public:
    bool has_played_tip = false;
    double input_analysis_time_since_last_jump = 0;
    void create() override;
    void step() override;
    void user(int n) override;
};
// The share of the splitting boss still alive (1 whole, each split halves a piece).
double splitting_boss_share(Game& g);

class aivl_dance_boss : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_water_boss : public aivl_package_parent {
public:
    double last_path_pos = 0;
    void step() override;
    void user(int n) override;
};
class aivl_td_boss : public aivl_package_parent {
public:
    double last_path_pos = 0;
    void step() override;
};
class aivl_chapterX : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_chapterX_bartender : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_finalboss : public aivl_package_parent {
public:
    void user(int n) override;
};
class aivl_spikes_for_reset : public aivl_package_parent {
public:
    void user(int n) override;
};

class aivl_t_fallintolasers : public aivl_trigger_parent {
public:
    aivl_t_fallintolasers() { into_trigger_delay = out_of_trigger_delay = 0; }
    void user(int n) override;
};
class aivl_t_endoflevel : public aivl_trigger_parent {
public:
    double deaths_in_this_trigger = 0;
    void user(int n) override;
};
class aivl_t_pointlessdeath : public aivl_trigger_parent {
public:
    double deaths_in_this_trigger = 0;
    aivl_t_pointlessdeath() { into_trigger_delay = out_of_trigger_delay = 0; }
    void user(int n) override;
};
class aivlt_narrow_laser_path : public aivl_trigger_parent {
public:
    void user(int n) override;
};
// The secret way of the low-jump room.
class aivl_t_secret_path_lvl3 : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// Lingering below something out of reach: one hint after a while inside.
class aivl_t_try_to_reach : public aivl_trigger_parent {
public:
    double try_to_reach_timer = 0;
    bool hasplayed = false;
    aivl_t_try_to_reach() { into_trigger_delay = out_of_trigger_delay = 5; }
    void user(int n) override;
};
class aivl_t_try_to_reach_button : public aivl_trigger_parent {
public:
    double try_to_reach_timer = 0;
    bool hasplayed = false;
    aivl_t_try_to_reach_button() { into_trigger_delay = out_of_trigger_delay = 5; }
    void user(int n) override;
};
class aivl_t_try_to_reach_disco : public aivl_trigger_parent {
public:
    double try_to_reach_timer = 0;
    bool hasplayed = false;
    aivl_t_try_to_reach_disco() { into_trigger_delay = out_of_trigger_delay = 10; }
    void user(int n) override;
};

void register_room_packages(Game& g);

}  // namespace vk
