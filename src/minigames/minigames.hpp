#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// The boss fights and one-room games, and the player's gun that most of them are fought with.
// Registered by one call from setup_game; each kind handles the shots that hit it in its own
// collision operation.

// ---------------------------------------------------------------- the player's gun

// A shot of the snail's gun, flying by built-in motion as the player set it.
class sh_projectile : public Instance {
public:
    bool rotated = false;       // set by the player for horizontal shots (scales swapped)
    bool underwater = false;    // the room plays underwater, fixed at creation
    double udw_damping = 0.95;  // speed kept per frame under water
    double stronger = 0;        // 1 after passing a glitch hole

    void create() override;
    void step() override;
    void outside_room() override;
    void draw() override;
    // Removes the shot with its hit particle one frame ahead.
    void remove_with_hit();
};

// The damping of an underwater shot from a draw `r` in 0..0.05 at difficulty d.
double shot_udw_damping(double r, int difficulty);
// Whether a shot with these speeds may damage a wall that reacts only to straight shots.
bool shot_flies_straight(double hspeed, double vspeed);

// A gun pickup: `sh_gun` gives gun 1; the kinds below give 2, 3 and 4; the editor's gives
// `guntype` + 1. The player's touch takes it.
class sh_gun : public Instance {
public:
    bool destroy_after_collection = false;
    bool dont_despawn = false;
    uint32_t col_snail_shell = 0xFFFFFF, col_snail_outline = 0x000000;
    double time = 0;  // frames lived, for the glow

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

protected:
    virtual int drawn_gun() const { return 1; }
};
class sh_gun2 : public sh_gun { int drawn_gun() const override { return 2; } };
class sh_gun3 : public sh_gun { int drawn_gun() const override { return 3; } };
class sh_gun4 : public sh_gun { int drawn_gun() const override { return 4; } };
class sh_guneditor : public sh_gun {
public:
    double guntype = 0;  // -1 no gun, 0..2 guns 1..3, 4 gun 5

protected:
    int drawn_gun() const override { return guntype < 0 ? 0 : static_cast<int>(guntype) + 1; }
};

// The editor's hand-overs of a placed gun: `dont_despawn` is the negation of "despawn", and
// "guntype" 0 to 3 becomes 0, 1, 2 and 4 (guns 1, 2, 3 and 5); the no-gun entry gives -1.
void prepforplay_gun(sh_guneditor& gun, const std::map<std::string, double>& props);
void prepforplay_gun_none(sh_guneditor& gun, const std::map<std::string, double>& props);

// ---------------------------------------------------------------- shooter enemies

// A bouncing blob that soaks up shots.
class sh_enemy_normy : public Instance, public Wobble {
public:
    double hp = 30, hp_max = 30, total_speed = 0.5;
    double flash = 0.6;
    double colour_in = 0;

    void create() override;
    void step() override;
    void user(int n) override;  // the damage rule
    void draw() override;
    void hit_by_shot(Instance& shot);
    void hit_by_block();
};

// The difficulty tables: hit points and speed of a campaign blob.
struct BlobTuning {
    double hp, total_speed;
};
BlobTuning normy_tuning(int difficulty, bool water_run);
BlobTuning splitty_tuning(int difficulty, bool water_run);

// Creates one enemy at its position (one frame after creation and on user operation 0).
class sh_enemy_spawnpoint_normy : public Instance {
public:
    sh_enemy_spawnpoint_normy() { visible = false; }
    double hp = -1, total_speed = -1;  // community levels only; below 0 means none
    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;
};
class sh_enemy_spawnpoint : public Instance {
public:
    sh_enemy_spawnpoint() { visible = false; }
    void create() override;
    void user(int n) override;
};

// ---------------------------------------------------------------- the splitting boss

class sh_enemy_splitty : public Instance, public Wobble {
public:
    double hp = 35, hp_max = 35, hp_of_biggest = 35, portion_of_total = 1, total_speed = 0.4;
    double flash = 0.6;
    double pose = 0, pose_in = 30;
    bool water_run = false;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void outside_room() override;
    void user(int n) override;  // the damage rule
    void draw() override;
    void hit_by_shot(Instance& shot);
    void touch_spike();
    void touch_block();
    void touch_wall(Instance& wall);
};
// Whether a blob of this `hp_max` bursts into two pieces.
bool splitty_splits(double hp_max, double hp_of_biggest);

// A final boss's sinking wreck: the defeat sequence follows it, and its growth (returned, up to 2)
// shakes the screen and the pad.
double wreck_carries_the_defeat(Game& g, Instance& wreck, double total_size);

// ---------------------------------------------------------------- the defeat sequence

class destroyed_boss_parent : public Instance {
public:
    bool glitchy = false;
    double victory_delay = 450;
    double time = 0;
    double explosion_scale = 0;
    double voice_in = 300;

    void create() override;
    void step() override;
    void draw() override;
};

class destroyed_boss_part : public Instance {
public:
    double rot = 0;
    double breakin = 60, explodein = 150;
    SpriteId spr_break_into = -1;

    void create() override;
    void step() override;

private:
    void burst(bool breaking);
};

// How a boss ends its fight, in one frame: the player's victory, the sequence at (x, y) with its
// delay and glitch, the jingle ("music_BossVictory" unless named). Nothing while the player is
// dead or already winning; returns the sequence, or nullptr.
destroyed_boss_parent* start_boss_defeat(Game& g, double x, double y, double victory_delay = 450, bool glitchy = false,
                                         const char* jingle = "music_BossVictory");
// The victory line of the current room, tried in order at importance 3 and falling through to
// the general lines; true when one was accepted.
bool play_boss_victory_line(Game& g);
// The keys tried for a room, in order, before the general ones.
std::vector<std::string> boss_victory_keys(const std::string& room);

// ---------------------------------------------------------------- health bars

// What a bar reads of its boss.
struct BossBar {
    double hp = 0, hp_max = 1, flash = 0;
    double* new_try_timer = nullptr;  // the top bar counts it down
};
// The top bar in GUI units (decreases *new_try_timer by one).
void draw_boss_hp(Game& g, double fraction, BossBar b);
// Whether the top bar shows the ghost of the last attempt this frame, given its timer (after the
// decrease).
bool boss_hp_ghost_shown(double new_try_timer);
// The dark-red low-hit-point tint applies this frame.
bool boss_hp_tint_phase(double new_try_timer);
void draw_boss_hp_local(Game& g, double x, double y, double flash, double hp, double hp_max);
void draw_boss_hp_local_color(Game& g, double x, double y, double flash, double hp, double hp_max, uint32_t colour);

// ---------------------------------------------------------------- setup

void register_minigame_sprites(Game& g);
void register_minigame_sounds(Game& g);
void register_minigames(Game& g);
// The sprites and sounds of the bartender, the snowman gangs and the anger room.
void register_party_rooms_art(Game& g);
// The boss rooms' intro lines, Squid's mood there and the second phase's look ahead.
void register_boss_rooms(Game& g);

// Shared little helpers of this folder.
double mg_random(Game& g, double n);  // play randomness
int mg_difficulty(Game& g);
bool mg_water_run(Game& g);
void mg_sound(Game& g, const char* name, double gain, double pitch);
// Creates a kind by name on a layer (or at a depth without one); nullptr when not registered.
Instance* mg_create(Game& g, const char* kind, double x, double y, LayerId layer, double depth);
void mg_burst_shooter_kill(Game& g, double x, double y, int count);
void mg_flare(Game& g, double x, double y, uint32_t colour, double scale, double alpha, double decay);
// Bounces `self` off the solids it would enter next frame; true when it was blocked.
bool mg_bounce_solid(Instance& self);

}  // namespace vk
