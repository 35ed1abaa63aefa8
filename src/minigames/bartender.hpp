#pragma once
#include <cstdint>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// The bartender's room: a drink of 1200 points, lowered by 200 at each of the room's six order
// buttons. Every order answers with a burst of cherries from the spawner and a fan of seven laser
// warnings from the bartender's eyes aimed at Squid's predicted point; between orders single
// cherries rain once the snail has come down into the room. The empty drink and a room clear of
// cherries and lasers win, after the closing line.

inline constexpr double bartender_drink = 1200;
inline constexpr double bartender_order = 200;

class bartender : public Instance {
public:
    double hp = bartender_drink, hp_max = bartender_drink;
    bool enabled = false;
    double lasereyes = -1;  // above 0 while the eyes are open, -1 once no laser or warning is left
    double flash = 0;
    double time = 0;
    bool closing_asked = false;  // the closing line was asked for in this clear
    uint32_t col = 0xFFFFFF;

    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: an order
};

// The drink's glass stage, 1 full .. 5 empty, from the drink left.
int bartender_glass_stage(double hp);
// Orders served so far, from the drink left: 6 - round(hp / hp_max * 6).
int bartender_orders(double hp, double hp_max);

class bartender_button : public Instance {
public:
    uint32_t col = 0xFFFFFF;
    void create() override;
    void step() override;
    void draw() override;
    void touch_player(Instance& p);
};

struct LaserEyesTuning {
    double reaction_time, laser_angles;
};
LaserEyesTuning laser_eyes_tuning(int difficulty);

class laser_eyes : public Instance {
public:
    double reaction_time = 120, laser_angles = 20;
    void create() override;
    void user(int n) override;  // 0: the fan of an order
};

struct CherryTuning {
    double cherry_rate, boom_amount;
};
CherryTuning jerry_spawner_tuning(int difficulty, bool water_run);

class jerry_spawner : public Instance {
public:
    double cherry_rate = 20, boom_amount = 20;
    double time = 0;
    LoopVoice glass;  // the glass loop at the spawner, silent once the drink is empty

    void create() override;
    void step() override;
    void user(int n) override;  // 0: the burst of an order
    void room_end() override;
    void clean_up() override;
};

class jerry : public Instance {
public:
    double bounces = 0;
    bool underwater = false;
    void create() override;
    void step() override;
    void draw() override;
};

// Creates one cherry at (x, y) on "Traps".
jerry* spawn_jerry(Game& g, double x, double y);

void register_bartender(Game& g);

}  // namespace vk
