#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The snowman gangs: snowmen facing right (light blue) and facing left (light red) throw snowballs
// once the snail has touched the trigger. A snowball flies straight, passes its own gang, knocks
// a rival out after one or two hits and kills the snail; the renderer draws every snowball's aim
// line toward the wall it will strike. Knocked-out snowmen are parked far outside the room until
// the next reset.

inline constexpr double snowman_parked_x = -100000;

struct SnowmanTuning {
    double fire_chance, fire_speed, hp_max, fire_at_player_chance;
};
SnowmanTuning mafia_snowman_tuning(int difficulty, bool water_run);

class mafia_snowman : public Instance {
public:
    bool enabled = false;
    double fire_chance = 0.0025, fire_speed = 6, hp_max = 1, fire_at_player_chance = 0;
    double hp = 1;
    bool next_fire_at_player = false;
    double next_fire_dir = 0;
    double arm_x = 0, arm_y = 0;
    double flash = 0;
    uint32_t col = 0xFFFFFF;

    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: knocked out
    // The gang: +1 facing right, -1 facing left.
    double gang() const { return image_xscale < 0 ? -1 : 1; }
    void choose_next_throw();
    void update_arm();
};

class snowman_shot : public Instance {
public:
    double team = -1;
    double xtarget = 0, ytarget = 0;
    bool aimed = false;

    void create() override;
    void on_alarm(int n) override;
    void outside_room() override;
    void draw() override;
    void touch_wall();
    void touch_snowman(mafia_snowman& s);
    // Removes the snowball with its hit particle.
    void remove_with_hit();
};

// Where a snowball at (x, y) flying along dir strikes: the first solid within 2000 px (or the
// point 2000 px ahead) plus 60 px further along its way.
void snowman_shot_aim(Game& g, const Instance& shot, double dir, double& tx, double& ty);
// The aim line's far end: toward the target, at most 300 px from the snowball.
void snowman_aim_line_end(double x, double y, double tx, double ty, double& ex, double& ey);

class snowman_trigger : public Instance {
public:
    void create() override;
    void touch_player(Instance& p);
};

class snowman_shot_renderer : public Instance {
public:
    void draw() override;
};

void register_snowman_mafia(Game& g);

}  // namespace vk
