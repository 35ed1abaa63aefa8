#pragma once
#include "minigames/minigames.hpp"
#include "player/snail_move.hpp"

namespace vk {

// clamp((0.5 + (1 - hp / hp_max)) x (0.2 x save_difficulty + 0.4), 0, 1).
double boss_p2_old_difficulty(double hp, double hp_max, int save_difficulty);
// The balls of its circle pattern: the nearest whole number to 20 x difficulty.
int boss_p2_old_ball_count(double difficulty);
double boss_p2_old_pattern_length(int pattern);

// The older core: a fixed cycle of six patterns; placed by a room, never recreated by the reset.
class boss_p2_old : public Instance {
public:
    double hp = 1375, hp_max = 1375, hp_last = 1375;
    int attack_pattern = 0;
    double pattern_active_for = 0, difficulty = 0.2;
    double jump_to_x = -1, jump_to_y = -1, start_x = -1, start_y = -1;
    double circle_angle = 0, circle_distance = 0;
    double flash = 0, new_try_timer = 0, time = 0;

    void create() override;
    void step() override;
    void room_end() override;
    void draw() override;
    void draw_gui() override;
    void hit_by_shot(Instance& shot);
};

// A ball that homes on the boss that made it (or, placed alone, on the current core) for 190 frames.
class badball_boss_p2 : public Instance {
public:
    Handle creator;
    uint32_t base_colour = 0xFFFFFF;
    double time = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// A snail that wanders and hops at random under the snail movement model; a shot turns it into a
// firework.
class enemy_snail : public Instance, public SnailMotion {
public:
    double movex = 1, flip = 1;
    void create() override;
    void step() override;
    void draw() override;
    void hit_by_shot(Instance& shot);
};

void register_final_boss_p2_old(Game& g);

}  // namespace vk
