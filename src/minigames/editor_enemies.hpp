#pragma once
// The enemies and tower-defence pieces of editor levels: the powered snowman and its snowball, the
// wave spawner and the turret whose type the author chooses.
//
// The snowman throws only while powered; it falls, rides conveyor belts and drifts in water, and
// the snail's plain gun shots cost it a quarter hit point each. A knocked-out snowman comes back
// with the room reset, as the story snowmen do.
//
// The spawner waits for power, counts down (on even if the power goes), announces and releases its
// wave along an editor path, and once every enemy of the wave has left play it becomes a power
// source, so authors can chain waves and doors. The small and big bubble types release bubbles.
//
// The turret cycles basic, splash and sniper when the snail lands on it, unless the author locked
// it (a cross is drawn on it then). The room reset re-enables it and returns it to its placed type.
#include <vector>

#include "elements/power_grid.hpp"
#include "minigames/snowman_mafia.hpp"
#include "minigames/tower_defense.hpp"

namespace vk {

class mafia_snowman_editor : public powerable_parent {
public:
    mafia_snowman_editor();
    double hp = 2, hp_max = 2;
    double fire_chance = 0.01, fire_speed = 10, fire_at_player_chance = 0.5;
    bool enabled = false, dead = false;
    bool next_fire_at_player = false;
    double next_fire_dir = 0;
    double arm_x = 0, arm_y = 0;
    double flash = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 1: knock-out effect, 2: hit reaction
    double team() const { return image_xscale < 0 ? -1 : 1; }
    void choose_next_throw();
    // A shot of the snail's gun (its plain kind only) touched it.
    void hit_by_gun(Instance& shot);
    // Back to its start, whole, at the room reset.
    void reset();
};

// Flies, ends and kills as the snowman game's snowball does; its aim line is drawn by the renderer.
class snowman_shot_editor : public snowman_shot {
public:
    void touch_editor_snowman(mafia_snowman_editor& s);
};

class editor_enemy_spawner : public powerable_parent {
public:
    editor_enemy_spawner();
    double act_time = 10, enemy_type = 0, path_id = 0, enemies_to_spawn = 1, spawn_delay = 20;
    double enemy_hp_multi = 1, enemy_speed = 1;
    double time = -1, timer = 0;
    bool timer_started = false, has_activated = false;
    std::string enemy_type_to_spawn = "td_enemy";
    double enemies_to_spawn_init = 1;
    std::vector<Handle> spawned_enemies;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 14: spawn one enemy, 15: reset
    // The countdown text for the frames left ("0:09").
    std::string countdown_text() const;
    // The enemy kind of an "enemy_type".
    static const char* kind_of_type(double type);
};

class td_turret_editor : public td_turret_parent {
public:
    double can_be_changed = 1, turret_type = 0, default_turret_type = -1;
    uint32_t cross_color = 0;

    void create() override;
    void on_alarm(int n) override;
    void draw() override;
    void user(int n) override;  // 0: colours, 1: type set-up, 2: base values
    void touch_player(Instance& p) override;
};

void register_level_enemies(Game& g);

}  // namespace vk
