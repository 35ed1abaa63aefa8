#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// Two small games built from placed objects. The shark chase: a submarine wakes at the snail's
// first move, fires a salvo of torpedoes and then homes in on the snail, launching torpedoes while
// the snail is to its left and baby sharks while it is to its right; all three kill on touch (the
// player's lethal table). The remote dodge: the snail's offset from a controller steers an avatar
// that must dodge enemies falling from a spawner, while the room's adversary AI is enabled.

struct SharkTuning {
    double movespeed, torpedo_count_multi;
};
SharkTuning shark_tuning(int difficulty, bool water_run);
// The opening salvo's torpedo count: 50 x the multiplier, a half rounded to the even neighbour.
int shark_salvo_count(double torpedo_count_multi);
// The submarine's speed at a distance from the snail.
inline double shark_speed(double distance, double movespeed) { return distance / 200 * movespeed; }
// The smaller angle between two directions in degrees, 0 to 180.
double angle_between(double a, double b);
// A baby shark's launch speed.
double baby_shark_speed(int difficulty, bool underwater);

class shark_submarine : public Instance {
public:
    double movespeed = 1, torpedo_count_multi = 1;
    bool enabled = false;
    double xscale_start = 1, yscale_start = 1;
    uint32_t col = 0x9B32FF;  // RGB 255, 50, 155 until the first frame
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;  // 0: the opening salvo
    void draw() override;

private:
    void launch(const char* kind);
};

class torpedo : public Instance {
public:
    double rotation_speed = 0, acceleration = 0.05;
    uint32_t col = 0xFFFFFF;
    void create() override;
    void step() override;
    void outside_room() override;
    void draw() override;
};

class baby_shark : public Instance {
public:
    double timer = 40;
    uint32_t col = 0xFFFFFF;
    void create() override;
    void step() override;
    void outside_room() override;
    void draw() override;
};

class sd_controller : public Instance {
public:
    uint32_t col = 0x000000;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

class sd_player : public Instance {
public:
    uint32_t col = 0x000000;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void hit(Instance& enemy);
};

class sd_enemie_spawner : public Instance {
public:
    sd_enemie_spawner() { visible = false; }
    double time = 0;
    double width = 540;
    void step() override;
};

class sd_enemy : public Instance {
public:
    void create() override;
    void draw() override;
};

void register_shark_chase(Game& g);

}  // namespace vk
