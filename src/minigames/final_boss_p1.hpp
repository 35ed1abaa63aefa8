#pragma once
#include "minigames/minigames.hpp"

namespace vk {

// The tuning of the drone by difficulty.
struct FinalBossP1Tuning {
    double hp, laser_reaction_time, projectile_amount, chase_speed_multi;
};
FinalBossP1Tuning final_boss_p1_tuning(int difficulty, bool water_run);
// The cycle 4, 0, 1, 2, 3 and the frames each pattern lasts (it ends once its counter exceeds them).
int final_boss_p1_next_pattern(int pattern);
double final_boss_p1_pattern_length(int pattern);
// Where `music_pitch` heads: 1 above a quarter of the hit points, up to 1.5 at none.
double final_boss_music_pitch_target(double hp, double hp_max);

// Squid's drone. Waits for the AI (the snail's first sideways move), then runs its patterns.
class boss : public Instance {
public:
    double hp = 1000, hp_max = 1000, flash = 0, new_try_timer = 0;
    bool enabled = false;
    int attack_pattern = 4;
    double pattern_active_for = 0;
    double laser_reaction_time = 120, projectile_amount = 0.3, chase_speed_multi = 0.5;
    double boost_hue = 0, boost_power = 0;
    double thrust_power = 0;  // the thrusters' sound, from the speed

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void end_step() override;
    void room_end() override;
    void clean_up() override;
    void draw() override;
    void draw_gui() override;
    void hit_by_shot(Instance& shot);

private:
    LoopVoice thruster_left_, thruster_right_;
    void steal(int gun, const char* next_kind, const char* marker, const char* line);
    void defeat();
};

class boss_missle : public Instance {
public:
    double diroffset = 0, speed_multi = 0.25, damping = 0.99, hp = 1;
    void create() override;
    void step() override;
    void draw() override;
    void hit_by_shot(Instance& shot);
    void pop();
};

class stolen_gun : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

class endboss_transition_1 : public Instance {
public:
    double total_size = 0, time = 0, delay = 300;
    void create() override;
    void step() override;
    void room_end() override;  // the drone is gone by then: the wreck brings the music pitch back
    void draw() override;
};

// Where the drone drops the second and the third gun.
class boss_gun_spawn_1 : public Instance {
public:
    boss_gun_spawn_1() { visible = false; }
};
class boss_gun_spawn_2 : public Instance {
public:
    boss_gun_spawn_2() { visible = false; }
};

// The second phase's core: six layered rings turning against each other, the outer four at
// `pulse`, the inner two at `scale`, the middle pair mixed toward white by `flash`.
void draw_final_boss_core(Game& g, double x, double y, double pulse, double scale, double time, double flash = 0);

void register_final_boss_p1(Game& g);
void register_final_boss_sprites(Game& g);

}  // namespace vk
