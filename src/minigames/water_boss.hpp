#pragma once
// The water boss: a mother squid that rides a fixed path through its level once the snail has
// made its first move, killing a snail that falls more than 50 px behind it. Eight tentacles of six
// segments wave around it; shot segments break off with everything beyond them, and the stumps of
// four of them spurt ink that dims the light around the snail (bad balls in the water run).
#include <array>

#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"

namespace vk {

struct WaterBossTuning {
    double movespeed, hp_max, tentacle_hp;
};
WaterBossTuning waterboss_tuning(int difficulty, bool water_run);
// Where `music_pitch` heads at this path position: 1 up to 0.6, then up to 1.5 at the end.
double waterboss_pitch_target(double path_position);
// The fixed seed of every tentacle build, so that the tentacles wave the same way after each.
inline constexpr uint64_t waterboss_tentacle_seed = 2352435;
// The name of the path a water boss rides in a room: "pth_waterboss_" + the room's name.
std::string waterboss_path_name(const std::string& room);

class tentacle : public Instance {
public:
    int part = 1, tentacle_length = 6;
    Handle parent, child;
    double length = 160, base_rotation = 0, cration_curvature = 0, rotation = 0;
    double hp = 150, hp_max = 150;
    double time = 0, flash = 0, shake = 0;
    bool water_run = false;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;  // 0 build, 1 lay out, 2 break, 3 emit
    void draw() override;
    void hit_by_shot(Instance& shot);

private:
    void build();
    void lay_out();
    void break_off();
    void emit();
    void take_damage_look();
};

class waterboss : public Instance {
public:
    double hp = 750, hp_max = 750, hp_last = 750;
    double movespeed = 1.25;
    int ink_cooldown = 10;
    double time = 0, flash = 0, looky = 0, looky_target = 0;
    // tentacle_up, tentacle_down, pretect_tentacle_up, pretect_tentacle_down, attack_tentacle_up,
    // attack_tentacle_down, t_decoration_up, t_decoration_down
    std::array<Handle, 8> roots{};

    void create() override;
    void step() override;
    void user(int n) override;  // 0 builds the eight tentacles
    void draw() override;
    void room_end() override;
    void clean_up() override;
    void hit_by_shot(Instance& shot);

private:
    LoopVoice voice_;
    double tentacle_hp_ = 150;
    void defeat();
};

class ink : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

class tentacle_destroyed : public Instance {
public:
    double spin = 0;
    void create() override;
    void step() override;
};

void register_water_boss(Game& g);
void register_water_boss_art(Game& g);

}  // namespace vk
