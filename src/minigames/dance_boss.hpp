#pragma once
// The dance boss of the disco chapter: a head with two legs, two arms, two eyes and a mouth, whose
// jumps, poses and attacks follow the beat of the music (the level styler's beat, user operation 0
// of the head). Also the homing missile (which Mr Dance fires too), the falling dance drone, the
// trigger zone that starts the fight with its always-on laser, and the older head kind.
#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"

namespace vk {

// The head's tuning by difficulty, chosen once at creation.
struct DanceBossTuning {
    double hp_max, projectile_chance, projectile_speed, movespeed, gravvity, jumpheight, max_missile_count;
};
DanceBossTuning danceboss_tuning(int difficulty, bool water_run);
// The damage of one shot from the hit points before it: 5 at a quarter or less, 7.5 at half or
// less, else 10.
double danceboss_damage(double hp, double hp_max);
// The phase reached from `phase` at the hit-point share `ratio` (phases only advance, one per hit).
int danceboss_next_phase(int phase, double ratio);
// Whether the beat with this counter fires the limbs' bad balls in phase 3.
bool danceboss_firing_beat(int jumpcounter, double projectile_chance, bool water_run);

class danceboss_head : public Instance, public Wobble {
public:
    double hp = 600, hp_max = 600;
    int phase = 1;
    bool enabled = false;
    int jumpcounter = 6;
    int shootdelay = 60;
    double flash = 0;
    double projectile_chance = 0.25, projectile_speed = 5, movespeed = 0.3, gravvity = 0.45, jumpheight = 0.75;
    double max_missile_count = 6;
    bool water_run = false;
    Handle mouth, eye1, eye2, leg1, leg2, arm1, arm2;

    void create() override;
    void step() override;
    void end_step() override;
    void user(int n) override;  // 0 the beat, 1 the reset
    void draw() override;
    void clean_up() override;
    void room_end() override;
    void hit_by_shot(Instance& shot);

    // Creates the seven parts at the head (the ones of the room removed first).
    void build_parts();

private:
    LoopVoice killerkopter_;  // the helicopter phase's looping sound
    void beat();
    void reset();
    void defeat();
    void say_phase(int phase);
};

// The older head: dance modes instead of phases, flat damage, stacked jumps.
class danceboss_head_old : public Instance, public Wobble {
public:
    double hp = 1100, hp_max = 1100;
    int mode = 0;
    bool enabled = false;
    int jumpcounter = 0;
    double flash = 0;
    double bad_ball_speed = 6, fire_share = 0.25, sideways = 0.6, gravity_old = 0.3, jump_force = 0.5;
    Handle mouth, eye1, eye2, leg1, leg2, arm1, arm2;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void end_step() override;
    void user(int n) override;  // 0 and 2 the beat, 1 the reset
    void draw() override;
    void hit_by_shot(Instance& shot);

private:
    void beat();
    void defeat();
};

// A limb (leg or arm): turns toward its target angle, spins in the helicopter phase.
class danceboss_leg : public Instance {
public:
    int side = 1;
    double default_angle = 0, yoffset = 0, target_angle = 0, drawn_angle = 0;
    Handle head;  // the head that made it

    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;  // 0 follow the head, 1 a new pose
    void draw() override;
};

class danceboss_eyes : public Instance, public Wobble {
public:
    int side = 1;
    double xoffset = 0, yoffset = 0;
    Handle head;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;
};

class danceboss_mouth : public Instance, public Wobble {
public:
    double xoffset = 0, yoffset = 0;
    Handle head;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;
    void draw() override;
};

// A homing missile; a shot pops it, walls do not stop it, the room's edges hold it in.
class missile : public Instance {
public:
    double damping = 0.97, diroffset = 0, randspeed = 0.05;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void end_step() override;
    void draw() override;
    void hit_by_shot(Instance& shot);
};

// A falling drone that steers toward a point beside the snail; only where a room places one.
class dance_drone : public Instance {
public:
    double attspeed = 0.003, damping = 0.93, xtarget = 0;

    void create() override;
    void step() override;
    void draw() override;
};

// The zone that starts the fight; it leaves the room's reach once touched.
class enable_danceboss : public Instance {
public:
    enable_danceboss() { visible = false; }
    void create() override;
    void touch_player(Instance& p);
};

// Holds the always-on laser of the fight: its vertical scale is the laser's length in cells.
class danceboss_laser : public Instance {
public:
    danceboss_laser() { visible = false; }
    Handle laser;
    void step() override;
};

void register_dance_boss(Game& g);
void register_dance_boss_art(Game& g);

}  // namespace vk
