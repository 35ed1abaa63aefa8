#pragma once
#include "minigames/minigames.hpp"

namespace vk {

struct FinalBossP2Tuning {
    double difficulty, setting_dash_charge_time, dash_aim_speed;
};
FinalBossP2Tuning final_boss_p2_tuning(int difficulty, bool water_run);
// 2^(1 - 2 x hp / hp_max) x difficulty: the movement and attack multipliers.
double final_boss_p2_multi(double hp, double hp_max, double difficulty);
// A shot's damage: 10, 30 when strengthened, times 0.75 at or below a third of the hit points.
double final_boss_p2_shot_damage(double stronger, double hp, double hp_max);
// Whether a mortar kills a snail `distance` px from its point at this `delay`.
bool boss_mortar_kills(double delay, double distance, double range);

// Squid's core. Inert until the player holds a gun.
class boss_p2 : public Instance {
public:
    double hp = 2000, hp_max = 2000, hp_last = 2000;
    double difficulty = 0.3, setting_dash_charge_time = 120, dash_aim_speed = 0.25;
    int movement_pattern = 0, attack_pattern = 0;
    double movement_pattern_time = 0, attack_pattern_time = 0;
    double movespeed_multi = 0, attack_multi = 0;
    double jump_to_x = -1, jump_to_y = -1, teleport_timing = 1000;
    double dash_to_x = -1, dash_to_y = -1;
    double flash = 0, new_try_timer = 0, time = 0;

    void create() override;
    void step() override;
    void room_end() override;
    void clean_up() override;
    void draw() override;
    void draw_gui() override;
    void hit_by_shot(Instance& shot);

private:
    LoopVoice swirl_;
    void new_movement();
    void defeat();
};

class boss_mortar : public Instance {
public:
    double delay = 60, delay_max = 60, range = 60, time = 0;
    double spawnx = 0, spawny = 0;
    void create() override;
    void step() override;
    void draw() override;
};

class endboss_transition_2 : public Instance {
public:
    double total_size = 0, time = 0, delay = 300;
    void create() override;
    void step() override;
    void room_end() override;  // the core is gone by then: the wreck brings the music pitch back
    void draw() override;
};

void register_final_boss_p2(Game& g);

}  // namespace vk
