#pragma once
#include <cstdint>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

// The ball boss: a volleyball match against a battery-driven robot on the right half of its room.
// The robot foresees where the ball comes down and drives there, paying for every pixel with its
// battery; a charger at its end refills it, more weakly with every frame of charging. A snail that
// crosses toward the robot's side is burned by the laser of its antenna once the laser has charged.

// What a difficulty sets of the robot (the water run has its own, weaker efficiency).
struct BasketbossTuning {
    double charging_speed, energy_efficiency, movespeed, punishment_speed;
};
BasketbossTuning basketboss_tuning(int difficulty, bool water_run);

// The ball's flight foreseen from (x, y) at (h, v) in a room `room_w` wide: the x at which it
// first drops below y 720 (or after 300 steps), bouncing off the walls 170 px inside the room's
// edges and its ceiling.
double basketboss_predict_x(double x, double y, double h, double v, double room_w, double bouncefactor,
                            double bouncefactorother, bool underwater);
// Where the robot drives for a foreseen x: under the ball on its own side, else to the charger
// (the room's right edge) when it needs charge, else three quarters across.
double basketboss_target_x(double predicted_x, double room_w, double energy, bool charging, bool water_run);

// The laser's grace line and its faster line, in room x.
inline constexpr double basketboss_line_x = 880;
inline constexpr double basketboss_fast_line_x = 1040;

class basketboss : public Instance {
public:
    double energy = 100, energy_lowpoint = 100;
    bool energy_empty_vl_played = false;
    double charging_speed = 1.2, charging_speed_max = 1.2, energy_efficiency = 0.6, movespeed = 0.8,
           punishment_speed = 0.5;
    bool charging = false, lastcharging = false, has_charged_before = false;
    double time_since_last_charging = 0;
    double predict_ball_x = 0, predict_ball_y = 0, predict_ball_hspeed = 0, predict_ball_vspeed = 0;
    double predict_ball_x_last_time = 0;
    double anticheat_charge = 0, anticheat_antenna = 0, anticheat_mercy = 100;
    bool charging_anticheat = false, in_line_of_sight = false, laserkill = false;
    double ant_x = 0, ant_y = 0;
    double antenna_yoffset = -180;
    double lastx = 0, time = 0;
    double centre_x = 0, centre_y = 0;  // the ball's return reads them
    double move_gain = 0, move_pitch = 1, charge_gain = 0, charge_pitch = 1, warn_gain = 0, warn_pitch = 1;
    uint32_t col = 0xFFFFFF, battery_col = 0xFFFF00;
    LoopVoice move_loop, charge_loop, warn_loop;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;  // 1: reset, 2: defeat
    void draw() override;
    void room_end() override;
    void clean_up() override;

private:
    void stop_loops();
    void laser(Game& g);
    void sounds(Game& g);
};

class basketboss_charger : public Instance {
public:
    double fillstate = 100;
    uint32_t col = 0xFFFFFF;

    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// The room's own voice package: a comment when the ball has stayed on the snail's side for long,
// and death comments that know whether the robot's battery is empty. It never claims a death, so
// the general comments may follow. At creation it turns the room's intro into the rematch line
// once the room has been beaten and its first intro heard.
class aivl_volleyball : public aivl_package_parent {
public:
    double ball_on_player_side_timer = 0;
    void create() override;
    void step() override;
    void user(int n) override;
};

void register_ball_boss(Game& g);

}  // namespace vk
