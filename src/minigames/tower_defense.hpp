#pragma once
// Tower defence: the wave spawners with their tables, the enemies that walk the numbered paths
// toward the core, the core, the turrets the snail changes by landing on them, their homing
// projectiles, the two terminals, the money pickups and the tooltip.
#include <functional>
#include <string>
#include <vector>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"
#include "voice/notes.hpp"

namespace vk {

// The pace of tower defence, set by every spawner at its creation from the difficulty: the
// spawner's clock, the enemies' path speed, the gun's damage on enemies and the turrets' countdown
// are multiplied by it.
struct TowerDefenseGlobals {
    double tower_defense_speed = 1;
};
double& tower_defense_speed(Game& g);
double td_speed_for_difficulty(int difficulty);
// The enemies' HP factor by difficulty in story rooms.
double td_difficulty_hp_factor(int difficulty);
// The path numbers 0 to 15 by name ("td_path_NN").
std::string td_path_name(int number);

// ---------------------------------------------------------------- the wave spawners

class td_enemy_spawner : public Instance {
public:
    std::vector<double> li_time;
    std::vector<std::string> li_enemy;
    std::vector<int> li_path;
    std::vector<int> li_upcoming_previews;
    double timer = 0;
    bool enabled = false;
    double spawntime = 0;
    double equip_gun = 0;
    double enemy_hp_multi = 1;
    double enemy_hp_underw_multi = 0.75;
    bool allow_voice_lines_for_enemy_spawns = false;
    double released = 0;  // rows released since the table was built

    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: build the table, waiting

    void td_spawn_enemy(double delay, const std::string& kind, int path);
    void pause(double units) { spawntime += units; }
    void calculate_upcoming_previews();

protected:
    // The kind's settings and rows; the base kind's is the first table.
    virtual void build_table(int difficulty, bool water_run);
};
class td_enemy_spawner_2 : public td_enemy_spawner {
protected:
    void build_table(int difficulty, bool water_run) override;
};
class td_enemy_spawner_3 : public td_enemy_spawner {
protected:
    void build_table(int difficulty, bool water_run) override;
};
class td_enemy_spawner_boss : public td_enemy_spawner {
protected:
    void build_table(int difficulty, bool water_run) override;
};
class td_bubble_spawner : public td_enemy_spawner {
protected:
    void build_table(int difficulty, bool water_run) override;
};

// The remaining seconds a preview shows for r units left at a pace ("0:25").
std::string td_preview_text(double units_left, double speed);
// Whether a preview box is drawn for a row of that kind with that many units left.
bool td_preview_drawn(const std::string& kind, double units_left);

// ---------------------------------------------------------------- enemies and the core

class td_enemy : public Instance {
public:
    double hp = 10, hp_max = 10;
    double movespeed = 2;
    bool invulnerable = false;
    double flash = 0;
    double pathy = 0;
    // Set by an editor level's spawner: the play path to ride (instead of the numbered story path)
    // and the spawner whose wave this enemy belongs to.
    PathId play_path = -1;
    Handle spawner = no_handle;
    double screenshake_destroy = 40, particle_count_death = 12, destroy_sound_volume = 1, mysize = 20;
    double spin = 1;
    bool started = false;
    bool at_end = false;
    uint32_t base_col = 0xFFFFFF, col_hpbar = 0xFFFFFF;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: hit; 1: the kind's death addition
    void path_end() override { at_end = true; }
    void hit_by_shot(Instance& shot);
    // True when the enemy stands at the end its run leads to (the core's end of its path).
    bool arrived() const;

protected:
    virtual void setup() {}
    virtual void death_addition() {}
    void draw_body(double scale, uint32_t tint);
    void draw_hp_bar();
};
class td_enemy_small : public td_enemy {
protected:
    void setup() override;
};
class td_enemy_big : public td_enemy {
protected:
    void setup() override;
    void death_addition() override;
};
class td_enemy_jammer : public td_enemy {
public:
    double jamcooldown = -1;
    std::vector<Handle> li_turrets_in_range;
    double piu_fx = 0;
    void on_alarm(int n) override;
    void draw() override;

protected:
    void setup() override;
    void death_addition() override;
};
class td_bubble_small : public td_enemy {
protected:
    void setup() override;
};
class td_bubble_big : public td_enemy {
protected:
    void setup() override;
    void death_addition() override;
};
class td_enemy_boss : public td_enemy {
public:
    double fire_reload = 0;
    double attkwarning = 0;
    double angle_step = 20, reload_low = 600, warning_time = 120;
    double time = 0;
    void begin_step() override;
    void step() override;
    void end_step() override;
    void draw() override;

protected:
    void setup() override;
    void death_addition() override;
};

struct TdBossTuning {
    double angle_step, half_width, reload_at_no_hp, reload_at_full_hp, warning_time;
};
TdBossTuning td_boss_tuning(int difficulty);

class td_core : public Instance {
public:
    double hp = 100;
    double size = 1;
    double t = 0;
    LoopVoice hum;
    uint32_t col = 0xFFFFFF;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void clean_up() override;
    void touch_enemy(td_enemy& e);
};
// The core's damage frame for its HP.
int td_core_frame(double hp);

class td_explosion_warning : public Instance {
public:
    double time = 0;
    void create() override;
    void step() override;
    void draw() override;
};
// The ring of a warning: how many balls and how fast, in a story room or with the level's values.
int td_ring_count(Game& g);

class td_enemy_boss_waiting : public Instance {
public:
    double time = 0;
    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: burst
};

// ---------------------------------------------------------------- turrets and projectiles

// The instance of `kind` chosen by a turret at (x, y): the least key (the length of the path it
// rides times its position along it), within range, accepted by the filter and in sight; the
// earlier instance on a tie; nullptr for none.
Instance* instance_nearest_with_line_of_sight(Game& g, double x, double y, KindId kind, double range,
                                              const std::function<bool(const Instance&)>& filter = {});

class td_turret_parent : public Instance {
public:
    double range = 500, projectile_speed = 12, cooldown_max = 20, change_cooldown = 10, damage = 1;
    std::string projectile = "td_basic_projectile";
    double cooldown = -1;
    bool enabled = true;
    double jam_protection_timer = -1;
    double canswitchin = 20;
    std::string nextturrettype = "td_turret_spash";
    std::string vl_on_transition;
    double switchpitch = 2;
    double angle = 0, angle_speed = 0, flash = 0;
    uint32_t base_color = 0xFFFFFF;
    double drawrange = -1;
    bool hasfiredatleastonce = false;
    std::string colour_name = "col_td_turret_1";
    double level = 1, levelup_progress = 0;  // written by the room reset; no level-ups here

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 0: colour from the palette
    virtual void touch_player(Instance& p);

protected:
    virtual void setup() {}
    virtual double* uptime_stat() { return nullptr; }
};
class td_turret_basic : public td_turret_parent {
protected:
    void setup() override;
    double* uptime_stat() override;
};
class td_turret_spash : public td_turret_parent {
protected:
    void setup() override;
    double* uptime_stat() override;
};
class td_turret_sniper : public td_turret_parent {
protected:
    void setup() override;
    double* uptime_stat() override;
};

class td_projectile_parent : public Instance {
public:
    Handle target = no_handle;
    double damage = 1;
    double bonus_damage_vs_low_hp = 0;
    uint32_t col = 0xFFFFFF;
    double splash_radius = 100;
    bool burst_done = false;
    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;  // 5: a power-grid target took the hit
    void touch_enemy(td_enemy& e);
    void direction_to(double tx, double ty);

protected:
    virtual double* damage_stat() { return nullptr; }
    virtual void hit_wall();
    virtual void take_hit();
};
class td_basic_projectile : public td_projectile_parent {
protected:
    double* damage_stat() override;
    void hit_wall() override;
};
class td_sniper_projectile : public td_projectile_parent {
public:
    void draw() override;

protected:
    double* damage_stat() override;
};
class td_spasher_projectile : public td_projectile_parent {
protected:
    double* damage_stat() override;
    void hit_wall() override;
    void take_hit() override;

public:
    void burst();
};
class td_splash_fx : public Instance {
public:
    uint32_t col = 0xFFFFFF;
    void create() override;
    void animation_end() override { instance_destroy(); }
    void draw() override;
};

// ---------------------------------------------------------------- consoles, money, tooltip

class td_console : public secret_file_reworked {
public:
    void create() override;
    void step() override;

protected:
    void build_node() override;
};
class td_console_main : public secret_file_reworked {
public:
    void create() override;
    void step() override;

protected:
    void build_node() override;
};
// The debug shortcut of the consoles: every console becomes a basic turret. Only a debug build
// reads the key.
void td_consoles_to_basic_turrets(Game& g);

class td_tooltip : public Instance {
public:
    void draw() override;
};
class td_money : public Instance {
public:
    Handle follow = no_handle;
    void create() override;
    void end_step() override;
    void draw() override;
};
class td_draw_money : public Instance {
public:
    void draw() override;
};

void register_tower_defense(Game& g);
void register_tower_defense_art(Game& g);
void register_tower_defense_paths(Game& g);

}  // namespace vk
